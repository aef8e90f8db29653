/* ANSI to K&R translation by VORN v1.08, by Tavrel */
/* #include "defs.h" */
/* defs.h: declarations spread over lines. */

#define LOW 0
#define HIGH 1

extern int clamp(
                 );
extern long long total(
                       );

int clamp(value,
          low, high)
int value;
int low;
int high;
{
    return value < low ? low : value > high ? high : value;
}
