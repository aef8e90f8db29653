/* ANSI to K&R translation by VORN v1.08, by Tavrel */
/* #include "colours.h" */
#line 1 "colours.h"
#define RED 1
int colour();
#line 1 "input.c"

#define READ 0
#define WRITE 4
#line 2 "input.c"

/* a comment over
   two lines */
#ifdef A
int a;
#else
#line 7 "input.c"
#ifdef B
int b;
#endif
#line 9 "input.c"
#endif
#line 10 "input.c"
int copy( src, n )
char *src;
int n;
#line 11 "input.c"
{
    return n;
}
#define LONG_MACRO(x) \
    ((x) + 1)
int last;
