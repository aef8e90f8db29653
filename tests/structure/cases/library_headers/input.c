/* Calls into a library whose headers are read, not inlined: types named
 * by macros, prototypes in ANSI spelling, casts that discard values,
 * variable macro arguments. A second run over the translation changes
 * nothing. */
#include <stdio.h>
#include <string.h>
#include "zconf.h"
#include "api.h"
#include "missing.h"

#define SAY(...) fprintf(stderr, __VA_ARGS__)
#define COPY(d, s, n) memcpy(d, s, (n) * sizeof(char))
#define IGNORE(x) (void)(x)

static void on_signal(int sig)
{
    (void)sig;
}

static struct state pop(struct state *s)
{
    return *s;
}

int run(int fd, char *buf, int n, struct state *st)
{
    z_off_t at = 0;
    (void) pop(st);
    seek_to(fd, 0);
    seek_to(fd, at);
    skip(fd, n);
    install(on_signal);
    install(0);
    fill(buf, -1, n);
    COPY(buf, "ab", 2);
    if (n > 2)
        SAY("%d\n", n);
    return n ? ((void) pop(st), 1) : ((void) n, 0);
}
