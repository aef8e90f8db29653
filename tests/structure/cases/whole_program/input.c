/* A program written the way real code bases are, for strict mode. */
#include <stdio.h>

#define API
#define SIG_DFL ((void (*)(int))0)

typedef enum {
    SHAPE_SQUARE,   /* four equal sides */
    /* The next enumerator has no value of its own, so it counts on from here: SHAPE_POINT is 7 + 1
       = 8. */
    SHAPE_LINE = 7,
    SHAPE_POINT
} shape_kind;

typedef int (*visit_fn)(const char *name,
                        void *data);

struct shape_ops {
    const char *name;
    int (*area)(int w, int h);
    void *(*clone)(const void *src, unsigned size);
};

static inline int
square_area (int w,   /* width */
             int h)   /* height, unused */
{
    (void) h;
    return w * w;
}

API int (line_area) (int w, int h) {
    return 0;
}

extern int report(const char *fmt,
                  ...);

static void (*on_signal(int sig, void (*fn)(int)))(int) {
    return fn;
}

int log_line(const char *fmt, ...) {
    return 0;
}

static const char *help =
    "usage: shapes [-v]\n"
    "  -v  verbose\n";

int main(int argc, char **argv){
    /* An automatic struct with a braced initializer that mixes a string, a function address and a
       null pointer for clone. */
    struct shape_ops ops = { "square", square_area, 0 };
    int (*pick)(int, int) = (int (*)(int, int)) ops.area;
    long long big = 0;
    /* With an argument given, pick reaches square_area through ops.area, so pick(3, 4) yields 3 *
       3 = 9 and the pointer size is added to it. */
    if (argc > 1)
        return pick(3, 4) + (int) sizeof(void (*)(int));
    printf("%s" "%d\n", help, SHAPE_POINT);
    return 0;
}
