/* ANSI to K&R translation by VORN v1.08, by Tavrel */
/* A program written the way real code bases are, for strict mode. */
#include <stdio.h>

#define API
#define SIG_DFL ((int (*)())0)


#define SHAPE_SQUARE 0 /* four equal sides */
#define SHAPE_LINE 7
#define SHAPE_POINT 8
typedef int shape_kind;

typedef int (*visit_fn)(
                        );

struct shape_ops {
    char *name;
    int (*area)();
    char *(*clone)();
};

static int
square_area (w,
             h)
int w; /* width */
int h; /* height, unused */
{
    h;
    return w * w;
}

API int (line_area) ( w, h )
int w;
int h;
{
    return 0;
}

extern int report(
                  );

static int (*on_signal( sig, fn ))()
int sig;
int (*fn)();
{
    return fn;
}

int log_line( fmt )
char *fmt;
{
    return 0;
}

static char *help =

    "usage: shapes [-v]\n  -v  verbose\n";

int main( argc, argv )
int argc;
char **argv;
{
    struct shape_ops ops; static struct shape_ops _V1 = { "square", 0, 0 };
    int (*pick)();
    long long big;
    { char *_Vd = (char *) &ops, *_Vs = (char *) &_V1; unsigned _Vn = sizeof ops; while (_Vn-- > 0) *_Vd++ = *_Vs++; }
    ops.area = square_area;
    pick = (int (*)()) ops.area;
    big = 0;
    if (argc > 1)
        return pick(3, 4) + (int) sizeof(int (*)());
    printf("%s%d\n", help, SHAPE_POINT);
    return 0;
}
