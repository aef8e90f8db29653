/*
 * Returns x plus LOCAL, which local.h beside it sets to 7.
 */
#include "local.h"
int delta(int x, char *s)
{
    return x + LOCAL;
}
