/* ANSI to K&R translation by VORN v1.08, by Tavrel */
#include <string.h>
#include "expr.h"

double twice( x )
double x;
{ return 2 * x; }

int arity_of( name, extra )
char *name;
int extra;
{
    /* The static copy holds the initializer with 0 in place of twice and 2 + extra; both are
       assigned after the memcpy. */
    te_item vars[2]; static te_item _V1[2] = { {"twice", 0, 1}, {"sum", 0, 0} };
    struct range r; static struct range _V2 = { 0, 10 };
    struct range all; static struct range _V3 = RANGE_ALL;
    int i;

    /* Copying comes before the assignments below, since a later copy would overwrite fn and arity
       with 0. */
    memcpy((char *) vars, (char *) _V1, sizeof vars);
    vars[0].fn = twice;
    vars[1].arity = 2 + extra;
    memcpy((char *) &r, (char *) &_V2, sizeof r);
    r.lo = extra;
    memcpy((char *) &all, (char *) &_V3, sizeof all);
    for (i = 0; i < 2; i++)
        if (strcmp(vars[i].name, name) == 0)
            return vars[i].arity + r.lo + all.hi;
    return -1;
}
