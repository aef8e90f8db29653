/*
 * The integers 3, 2 and 4 reach bool targets, so the expected translation normalises each with !!.
 */
#include "trace.h"

static struct settings current = { "main", 3 };

bool enabled(const struct settings *s, bool loud)
{
    return s->verbose || loud;
}

int main(void)
{
    current.verbose = 2;
    if (enabled(&current, 4))
        TRACE("verbose %d", current.verbose);
    TRACE("done");
    return 0;
}
