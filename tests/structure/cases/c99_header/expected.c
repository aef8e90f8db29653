/* ANSI to K&R translation by VORN v1.08, by Tavrel */
#include "trace.h"

static struct settings current = { "main", !!(3) };

int enabled( s, loud )
struct settings *s;
int loud;
{
    return s->verbose || loud;
}

int main()
{
    current.verbose = !!(2);
    if (enabled(&current, !!(4)))
        printf("%s: verbose %d\n", "main", current.verbose);
    printf("%s: done\n", "main");
    return 0;
}
