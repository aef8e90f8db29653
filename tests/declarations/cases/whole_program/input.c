/* inventory.c: counts parts by colour and reports them. */
#include <stdio.h>
#include <string.h>

enum color { RED, GREEN = 5, BLUE };
/* NEXT follows -1 and is 0, so the values do not rise in the order written; LOW is octal, 8 in
   decimal. */
typedef enum { LOW = 010, HIGH = 0x10, TOP = -1, NEXT } level;
/* F_QUIET continues from 1 << 2 and is 5, not the next single bit. */
enum flags { F_NONE, F_LOUD = 1 << 2, F_QUIET };

struct part {
    const char *name;
    enum color shade;
    volatile int count;
};

static const char *const color_names = "red green blue";
static enum color current;

/* Prototypes */
static int count_parts(const struct part *parts, int n, enum color c);
static void report(const char *title, const struct part *parts, int n);
static int compare(const void *a, const void *b);
extern int apply(struct part *parts, int n, void (*visit)(struct part *, int));
void reset(void);

static int count_parts(const struct part *parts, int n, enum color c)
{
    int i;
    int total;

    total = 0;
    for (i = 0; i < n; i++)
        if (parts[i].shade == c)
            total += parts[i].count;
    return total;
}

static void report(const char *title, const struct part *parts, int n)
{
    printf("%s: %d red, %d blue\n", title,
           count_parts(parts, n, RED), count_parts(parts, n, BLUE));
}

static int compare(const void *a, const void *b)
{
    return strcmp(((const struct part *) a)->name, ((const struct part *) b)->name);
}

/* Visits in index order and returns n whatever the visits do; with n of 0 or less, visit is not
   called. */
int apply(struct part *parts, int n, void (*visit)(struct part *, int))
{
    int i;

    for (i = 0; i < n; i++)
        visit(&parts[i], i);
    return n;
}

/* Unlike the other definitions, this one has its brace on the header's line, a shape the header
   conversion leaves alone. */
void paint(struct part *p, enum color c) {
    p->shade = c;
}

void reset(void)
{
    current = RED;
    (void) fflush(stdout);
}

int main(int argc, char *argv[])
{
    enum color first = GREEN;
    level lv;

    lv = argc > 1 ? HIGH : LOW;
    current = first;
    /* With n of 0 count_parts does not enter its loop, so the null parts pointer is not read and
       both totals are 0. */
    report(argv[0], 0, 0);
    reset();
    return lv == TOP;
}
