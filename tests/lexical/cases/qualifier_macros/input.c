/* Configuration for compilers with and without the ANSI words: a K&R
   compiler reads the branches that define the qualifiers away. */
#ifndef STDC
#  ifndef const
#    define const
#  endif
#  if !defined(volatile)
#    define volatile
#  endif
#endif
#if defined(signed) || defined void
#undef signed
#undef void
#endif
#ifndef __FILE__
#define __FILE__ "config.h"
#endif
#define VOIDP void *

typedef unsigned char Byte;
const Byte *next_in;
volatile int interrupted;
static signed char delta(const char *s);
