/*
 * diagnostics.c: the error reporting of a small library, written with
 * variadic functions: a reporter with fixed parameters that formats with
 * vsprintf, a logger whose level is a long and that prints with vfprintf,
 * functions that walk their arguments with va_arg (longs, strings, a mix
 * told by a format of their own), one that passes its va_list on, and one
 * that never looks at the arguments after its first.
 */
#include <stdio.h>
#include <stdarg.h>
#include <string.h>

static int errors;

/* The interface, declared before use as a header would. */
static void vreport(const char *where, const char *fmt, va_list ap);
int report(const char *file, int line, const char *fmt, ...);
long sum_longs(int count, ...);
static unsigned join(char *out, unsigned size, ...);
void note(long level, const char *fmt, ...);
static void show(const char *kinds, ...);
static int first_only(int keep, ...);

static int (*reporter)(const char *, int, const char *, ...) = report;

/* Takes the arguments of another function's call, as vprintf does. */
static void vreport(const char *where, const char *fmt, va_list ap)
{
    char message[128];

    vsprintf(message, fmt, ap);
    printf("%s: %s\n", where, message);
}

int report(const char *file,   /* where the fault lies */
           int line,           /* and on which line */
           const char *fmt,
           ...)
{
    va_list ap;
    char place[64];

    sprintf(place, "%s:%d", file, line);
    va_start(ap, fmt);
    vreport(place, fmt, ap);
    va_end(ap);
    return ++errors;
}

long sum_longs(int count, ...) {
    va_list ap;
    long total = 0;

    va_start(ap, count);
    while (count-- > 0)
        total += va_arg(ap, long);
    va_end(ap);
    return total;
}

/* Appends the strings up to a null pointer, as far as they fit. */
static unsigned
join(char *out, unsigned size, ...)
{
    va_list ap;
    const char *piece;
    unsigned used = 0;

    out[0] = '\0';
    va_start(ap, size);
    while ((piece = va_arg(ap, const char *)) != 0) {
        unsigned length = (unsigned) strlen(piece);
        if (used + length + 1 > size)
            break;
        strcpy(out + used, piece);
        used += length;
    }
    va_end(ap);
    return used;
}

void note(long level, const char *fmt, ...) /* prints from level 2 on,
                                               with its level first */
{
    va_list ap;

    if (level < 2)
        return;
    printf("[%ld] ", level);
    va_start(ap, fmt);
    vfprintf(stdout, fmt, ap);
    va_end(ap);
}

/* One argument for each letter: i an int, l a long, s a string, c a char. */
static void show(const char *kinds, ...)
{
    va_list ap;

    va_start(ap, kinds);
    printf("show");
    for (; *kinds != '\0'; ++kinds) {
        switch (*kinds) {
        case 'i':
            printf(" %d", va_arg(ap, int));
            break;
        case 'l':
            printf(" %ld", va_arg(ap, long));
            break;
        case 's':
            printf(" \"%s\"", va_arg(ap, char *));
            break;
        case 'c':
            printf(" '%c'", va_arg(ap, int));
            break;
        }
    }
    va_end(ap);
    printf("\n");
}

/* Declared variadic for its callers, but reads only its first. */
static int first_only(int keep, ...)
{
    return keep * 2;
}

int main(void)
{
    char buffer[32];
    unsigned used;

    report("main.c", 10, "no arguments");
    report("main.c", 20, "%d item%s", 1, "");
    report("io.c", 30, "%s: %ld bytes at %d", "read", 70000L, 12);
    reporter("io.c", 40, "%c%c %d", 'o', 'k', -5);

    printf("sum %ld\n", sum_longs(0));
    printf("sum %ld\n", sum_longs(1, 5L));
    printf("sum %ld\n", sum_longs(4, 100000L, -3L, 7L, 2000000L));

    used = join(buffer, sizeof buffer, "alpha", "-", "beta", (char *) 0);
    printf("join %u \"%s\"\n", used, buffer);
    used = join(buffer, 8, "toolong", "x", (char *) 0);
    printf("join %u \"%s\"\n", used, buffer);

    note(1, "hidden %d\n", 1);
    note(2, "shown %d %s\n", 2, "twice");
    note(70000L, "%ld and %d\n", 123456L, 7);

    show("");
    show("ilsc", 42, 99999L, "word", 'z');
    show("ssi", "a", "b", 3);

    printf("%d errors, first %d\n", errors, first_only(21, 1, 2L, "three"));
    return 0;
}
