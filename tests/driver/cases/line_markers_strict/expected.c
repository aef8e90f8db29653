/* ANSI to K&R translation by VORN v1.08, by Tavrel */
#line 1 "input.c"
#include <string.h>
struct pt { int x, y; };
int sum(a,
        b)
int a;
int b;
#line 5 "input.c"
{
    int v[2]; static int _V1[2] = { 0, 0 };
    struct pt p; static struct pt _V2 = { 1, 2 };
#line 4 "input.c"
    memcpy((char *) v, (char *) _V1, sizeof v);
    v[0] = a;
    v[1] = b;
    memcpy((char *) &p, (char *) &_V2, sizeof p);
    return v[0] + v[1] + p.x;
}
static char *names[] = {

    "ab",
};
