/* ANSI to K&R translation by VORN v1.08, by Tavrel */
/* inventory.c: counts parts by colour and reports them. */
#include <stdio.h>
#include <string.h>

#define RED 0
#define GREEN 5
/* One more than GREEN, since the enum gives it no value: 5 + 1 = 6. */
#define BLUE 6

/* Octal 010 and hexadecimal 0x10 come out in decimal. */
#define LOW 8
#define HIGH 16
#define TOP -1
#define NEXT 0
typedef int level;
#define F_NONE 0
#define F_LOUD (1 << 2)
/* The inner parentheses matter: 1 << 2 + 1 would be 1 << 3, or 8, not 5. */
#define F_QUIET ((1 << 2) + 1)


struct part {
    char *name;
    int shade;
    int count;
};

static char *color_names = "red green blue";
static int current;

/* Prototypes */
static int count_parts();
static int report();
static int compare();
extern int apply();
int reset();

static int count_parts( parts, n, c )
struct part *parts;
int n;
int c;
{
    int i;
    int total;

    total = 0;
    for (i = 0; i < n; i++)
        if (parts[i].shade == c)
            total += parts[i].count;
    return total;
}

static int report( title, parts, n )
char *title;
struct part *parts;
int n;
{
    printf("%s: %d red, %d blue\n", title,
           count_parts(parts, n, RED), count_parts(parts, n, BLUE));
}

static int compare( a, b )
int *a;
int *b;
{
    return strcmp(((struct part *) a)->name, ((struct part *) b)->name);
}

int apply( parts, n, visit )
struct part *parts;
int n;
/* The callback keeps its return type, now int, but its parameter list is emptied. */
int (*visit)();
{
    int i;

    for (i = 0; i < n; i++)
        visit(&parts[i], i);
    return n;
}

/* The brace on the header's line keeps this one in prototype form, though void and enum still turn
   into int. */
int paint(struct part *p, int c) {
    p->shade = c;
}

int reset()
{
    current = RED;
    (int) fflush(stdout);
}

int main( argc, argv )
int argc;
char *argv[];
{
    int first = GREEN;
    level lv;

    lv = argc > 1 ? HIGH : LOW;
    current = first;
    report(argv[0], 0, 0);
    reset();
    return lv == TOP;
}
