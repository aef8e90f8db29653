/*
 * Looks a name up in a local table and adds range bounds; the aggregate initializers mix constants
 * with the run-time value extra.
 */
#include <string.h>
#include "expr.h"

double twice(double x) { return 2 * x; }

int arity_of(const char *name, int extra)
{
    te_item vars[] = { {"twice", twice, 1}, {"sum", 0, 2 + extra} };
    struct range r = { extra, 10 };
    struct range all = RANGE_ALL;
    int i;

    for (i = 0; i < 2; i++)
        if (strcmp(vars[i].name, name) == 0)
            return vars[i].arity + r.lo + all.hi;
    return -1;
}
