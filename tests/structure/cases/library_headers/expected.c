/* ANSI to K&R translation by VORN v1.08, by Tavrel */
/* Calls into a library whose headers are read, not inlined: types named
 * by macros, prototypes in ANSI spelling, casts that discard values,
 * variable macro arguments. A second run over the translation changes
 * nothing. */
#include <stdio.h>
#include <string.h>
#include "zconf.h"
#include "api.h"
#include "missing.h"

/* variadic macro SAY(...) expanded where used */
#define COPY(d, s, n) memcpy((char *)(d), (char *)(s), (size_t)((n) * sizeof(char)))
#define IGNORE(x) (int)(x)

static int on_signal( sig )
int sig;
{
    sig;
}

static struct state pop( s )
struct state *s;
{
    return *s;
}

int run( fd, buf, n, st )
int fd;
char *buf;
int n;
struct state *st;
{
    z_off_t at = 0;
    pop(st);
    seek_to(fd, (z_off_t)0);
    seek_to(fd, at);
    skip(fd, (z_off64_t)n);
    install(on_signal);
    install((int (*)())0);
    fill(buf, (char)-1, (unsigned)n);
    COPY(buf, "ab", 2);
    if (n > 2)
        fprintf(stderr, "%d\n", n);
    return n ? (pop(st), 1) : ((int) n, 0);
}
