/*
 * branches.c: initialised local arrays and structures among conditional
 * directives, in functions called several times: each call must start from
 * the values its initialisers give, whichever branch declared them, a table
 * whose rows depend on the configuration takes its size from them, and the
 * statements a block begins with may stand in a branch of their own. Also
 * structures initialised from a macro's brace list and from another
 * structure, and a string in pieces over several lines.
 */
#include <stdio.h>
#include <string.h>

#define WIDE
#define LEVEL 1
#define PT_INIT { 3, 4 }

struct pt {
    int x, y;
};

struct box {
    int id;
    struct pt corner;
    int area;
};

struct entry {
    const char *name;
    int value;
};

static int calls = 0;

static int next(void)
{
    return ++calls;
}

/* The array is declared in one of two branches, and a later initialiser in
 * a third; every call changes the array, which must not carry over. */
static int bump(int n)
{
#ifdef WIDE
    int slots[3] = { 0, n, 0 };
#else
    int slots[2] = { n, 0 };
#endif
    int first = slots[1];
#ifdef TRACE
    int traced = first;
#endif
    slots[1] += 10;
    slots[0] += slots[1];
    return first * 100 + slots[0];
}

/* One row of three stands only in some configurations: the count comes
 * from the rows written. */
static int lookup(const char *key)
{
    struct entry table[] = {
        { "one", 1 },
#if LEVEL > 0
        { "two", 2 },
#endif
#ifdef NARROW
        { "three", 3 },
#endif
    };
    int i;
    int found = -1;

    for (i = 0; i < (int) (sizeof table / sizeof table[0]); i++) {
        if (strcmp(table[i].name, key) == 0)
            found = table[i].value;
        table[i].value += 50;
    }
    return found * 10 + (int) (sizeof table / sizeof table[0]);
}

/* The first statement stands in a branch. */
static int first_in_branch(int n)
{
    int seen[2] = { n, 0 };
#if LEVEL > 0
    seen[1] = next();
#endif
    seen[0] *= 2;
    return seen[0] * 10 + seen[1];
}

/* Three branches of one group, each with its own values. */
static int level(int n)
{
#if LEVEL > 1
    int k[2] = { n, 2 };
#elif LEVEL > 0
    int k[2] = { 1, n };
#else
    int k[2] = { 0, 0 };
#endif
    k[0] += 5;
    return k[0] * 10 + k[1];
}

/* A structure from a macro's list, and one that holds it whole. */
static int boxes(int id)
{
    struct pt origin = PT_INIT;
    struct box b = { id, origin, 0 };

    b.area = b.corner.x * b.corner.y + b.id;
    origin.x += 10;
    b.corner.y += origin.x;
    return b.area * 100 + b.corner.y;
}

/* A buffer filled at each call, and a message in pieces. */
static int greet(int n)
{
    char buf[12] = "";
    const char *msg =
        "hel"
        "lo";
    int length;

    strcpy(buf, msg);
    length = (int) strlen(buf);
    buf[length] = (char) ('0' + n);
    buf[length + 1] = '\0';
    printf("%s\n", buf);
    return length;
}

int main(void)
{
    int round;

    for (round = 1; round <= 3; round++) {
        printf("bump %d\n", bump(round));
        printf("lookup %d %d\n", lookup("two"), lookup("one"));
        printf("branch %d\n", first_in_branch(round));
        printf("level %d\n", level(round));
        printf("boxes %d\n", boxes(round));
        printf("greet %d\n", greet(round));
    }
    return 0;
}
