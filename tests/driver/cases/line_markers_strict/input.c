/*
 * Array and struct initialisers and adjacent strings that strict translation has to rewrite.
 */
#include <string.h>
struct pt { int x, y; };
int sum(int a,
        int b)
{
    int v[2] = { a, b };
    struct pt p = { 1, 2 };
    return v[0] + v[1] + p.x;
}
static const char *names[] = {
    "a"
    "b",
};
