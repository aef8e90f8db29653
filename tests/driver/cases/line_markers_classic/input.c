#include "colours.h"
enum mode { READ, WRITE = 4 };
/* a comment over
   two lines */
#if defined(A)
int a;
#elif defined(B)
int b;
#endif
int copy(const char *src, int n)
{
    return n;
}
#define LONG_MACRO(x) \
    ((x) + 1)
int last;
