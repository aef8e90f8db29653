/* Calls whose meaning rests on a prototype: each argument is converted to
 * its parameter's type, which a K&R compiler does not do. Every value that
 * needs the conversion is followed by another parameter, so that a value
 * passed at the wrong width also shifts the one after it. Each call carries
 * a tag that names it in the tests.
 *
 * The cases under WITH_FLOATING, tagged f1 and up, are built only where that
 * is defined: they pass floating-point values, which the MS-DOS library
 * lacks, and a struct by value, which its compiler passes wrongly. */
#include <stdio.h>
#include <string.h>

typedef long (*long_step)(long, int);

struct point {
    int x, y;
};

struct steps {
    long_step step;
    unsigned (*count)(unsigned, int);
};

long show_long(long v, int next);
unsigned show_unsigned(unsigned v, int next);
unsigned long show_ulong(unsigned long v, int next);
int show_char(char c, int next);
int show_short(short s, int next);
int show_int(int v, int next);
int show_pointer(char *p, int next);
long apply(long_step step, long v);
#ifdef WITH_FLOATING
double show_double(double d, int next);
double show_float(float f, int next);
int show_point(struct point p, int next);
#endif

#define SHOW_NEGATIVE(v) show_long(-(v), 99) /* c40 */

int main(void)
{
    char c = 'A';
    short s = 300;
    int i = 100;
    unsigned u = 40000u;
    long n = 5;
    long big = 70000L;
    char buf[8];
    void *vp = buf;
    struct point pt;
    struct steps table;
    struct steps *tp = &table;
    long_step steps[2];
    long (*through)(long, int) = show_long;

    pt.x = 3;
    pt.y = 4;
    table.step = show_long;
    table.count = show_unsigned;
    steps[0] = show_long;
    steps[1] = show_long;
    strcpy(buf, "abcdefg");

    show_long(1, 2); /* c1 */
    show_long(-1, 3); /* c2 */
    show_long('a', 4); /* c3 */
    show_long(i, 5); /* c4 */
    show_long(c, 6); /* c5 */
    show_long(s, 7); /* c6 */
    show_long(u, 8); /* c7 */
    show_long(i + 1, 9); /* c8 */
    show_long(-i * 3, 10); /* c9 */
    show_long(n, 11); /* c10 */
    show_long(big, 12); /* c11 */
    show_unsigned(40000, 2); /* c12 */
    show_unsigned(i, 3); /* c13 */
    show_unsigned(c, 4); /* c14 */
    show_unsigned(u, 5); /* c15 */
    show_ulong(7, 2); /* c16 */
    show_ulong(u, 3); /* c17 */
    show_ulong(big, 4); /* c18 */
    show_char(66, 2); /* c19 */
    show_char(c, 3); /* c20 */
    show_short(s, 2); /* c21 */
    show_short(301, 3); /* c22 */
    show_int(n, 2); /* c23 */
    show_int(big / 10, 3); /* c24 */
    show_int('x', 4); /* c25 */
    show_pointer(0, 2); /* c26 */
    show_pointer(buf, 3); /* c27 */
    show_pointer(vp, 4); /* c28 */
    show_long(c + 1, 13); /* c29 */
    show_ulong(i - 90, 6); /* c30 */
    table.step(-2, 2); /* c31 */
    tp->step(-3, 3); /* c32 */
    table.count(i, 4); /* c33 */
    steps[1](-4, 5); /* c34 */
    (*through)(-5, 6); /* c35 */
    apply(show_long, 6); /* c36 */
    memset(buf, 'x', 3); /* c37 */
    strncpy(buf + 3, "yz", 2); /* c38 */
    show_pointer(buf, 5); /* c39 */
    SHOW_NEGATIVE(i);
#ifdef WITH_FLOATING
    show_point(pt, 2); /* f9 */
    show_double(1, 2); /* f1 */
    show_double(i, 3); /* f2 */
    show_double(n, 4); /* f3 */
    show_double(pt.x, 5); /* f4 */
    show_float(2.5, 2); /* f5 */
    show_float(3, 3); /* f6 */
    show_int(2.75, 5); /* f7 */
    show_long(1e3, 6); /* f8 */
    {
        float half = 0.5f;
        show_float(half, 7); /* f10 */
        show_double(half, 8); /* f11 */
    }
#endif
    return 0;
}

long show_long(long v, int next)
{
    printf("long %ld, then %d\n", v, next);
    return v;
}

unsigned show_unsigned(unsigned v, int next)
{
    printf("unsigned %u, then %d\n", v, next);
    return v;
}

unsigned long show_ulong(unsigned long v, int next)
{
    printf("unsigned long %lu, then %d\n", v, next);
    return v;
}

int show_char(char c, int next)
{
    printf("char %c, then %d\n", c, next);
    return c;
}

int show_short(short s, int next)
{
    printf("short %d, then %d\n", s, next);
    return s;
}

int show_int(int v, int next)
{
    printf("int %d, then %d\n", v, next);
    return v;
}

int show_pointer(char *p, int next)
{
    printf("pointer %s, then %d\n", p == 0 ? "(null)" : p, next);
    return next;
}

long apply(long_step step, long v)
{
    return step(v * 2, 7);
}

#ifdef WITH_FLOATING
double show_double(double d, int next)
{
    printf("double %.2f, then %d\n", d, next);
    return d;
}

double show_float(float f, int next)
{
    printf("float %.2f, then %d\n", f, next);
    return f;
}

int show_point(struct point p, int next)
{
    printf("point %d,%d, then %d\n", p.x, p.y, next);
    return next;
}
#endif
