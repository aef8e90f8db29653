/*
 * automatic.c: local arrays, structures and unions with initialisers, whose
 * results change if any of them is shared between calls: a scratch buffer
 * written and read again at every call, a recursive walk that keeps its
 * path in a local array, a table of pointers to locals, records set from
 * parameters, and initialisers that must run in the order written.
 */
#include <stdio.h>

struct span {
    int lo;
    int hi;
};

struct entry {
    char name[8];
    struct span range;
    int *counter;
};

union cell {
    int number;
    char bytes[4];
};

typedef struct {
    int x, y;
} point;

static int ticks = 0;

static int tick(void)
{
    return ++ticks;
}

/* Writes "#<prefix><n>" into a fresh buffer and returns its length: a
 * shared one would keep the digits of a longer number written before. */
static int label(const char *prefix, int n)
{
    char buf[16] = "#";
    int length = 1;
    int digits[8] = {0};
    int count = 0;

    while (*prefix != '\0' && length < 10)
        buf[length++] = *prefix++;
    do {
        digits[count++] = n % 10;
        n /= 10;
    } while (n > 0 && count < 8);
    while (count > 0 && length < 15)
        buf[length++] = (char) ('0' + digits[--count]);
    printf("label %s (%d)\n", buf, length);
    return length;
}

/* Counts the different remainders among the values: a shared table would
 * remember the ones of earlier calls. */
static int remainders(const int *values, int n)
{
    int seen[5] = {0};
    int different = 0;
    int i;

    for (i = 0; i < n; i++) {
        if (seen[values[i] % 5]++ == 0)
            different++;
    }
    return different;
}

/* Walks a tree of depth levels; each activation keeps its own path. */
static int walk(int depth, int branch)
{
    int path[3] = { depth, branch, 0 };
    int total = 0;

    if (depth > 0) {
        total += walk(depth - 1, 0);
        total += walk(depth - 1, 1);
    }
    path[2] = total;
    printf("%*swalk %d.%d -> %d\n", 3 - depth, "", path[0], path[1], path[2] + path[0] * 10 + path[1]);
    return path[2] + 1;
}

/* A table of pointers to the locals of this call. */
static int spread(int a, int b)
{
    int low = a;
    int high = b;
    int *slots[3] = { &low, &high, 0 };
    int i;

    for (i = 0; slots[i] != 0; i++)
        *slots[i] *= 2;
    return low * 100 + high;
}

/* Records set from the parameters. */
static int measure(int lo, int hi, int *counter)
{
    struct span s = { lo, hi };
    struct entry e = { "span", { lo, hi + 1 }, counter };
    point corner = { hi, lo };
    union cell c = { hi - lo };

    ++*e.counter;
    printf("measure %s %d..%d (%d..%d) corner %d,%d cell %d\n", e.name, s.lo, s.hi, e.range.lo, e.range.hi,
           corner.x, corner.y, c.number);
    return s.hi - s.lo;
}

/* Initialisers run in the order written, the scalars among them too. */
static int ordered(void)
{
    int first = tick();
    int pair[2] = { first, tick() };
    int later = pair[1] * 10 + tick();
    char word[] = "abc";
    int last = word[2] + tick();

    printf("ordered %d %d %d %d %d %s %d\n", first, pair[0], pair[1], later, last - 'c', word, ticks);
    word[0] = 'x';
    return later;
}

/* A nested block has its own aggregates, fresh each time round. */
static int nested(int rounds)
{
    int sum = 0;
    int i;

    for (i = 0; i < rounds; i++) {
        int row[3] = { i, i * i };

        row[2] += row[0] + row[1];
        sum += row[2];
        {
            struct span inner = { sum, i };

            sum += inner.hi - inner.lo + row[2];
        }
    }
    return sum;
}

int main(void)
{
    int values[6] = { 1, 6, 11, 2, 3, 3 };
    int counter = 0;
    int pass;

    for (pass = 0; pass < 2; pass++) {
        label("run", 407 - pass * 400);
        printf("remainders %d %d\n", remainders(values, 3), remainders(values + 3, 3));
        printf("spread %d\n", spread(3 + pass, 4));
        measure(2 + pass, 9, &counter);
        printf("ordered returns %d\n", ordered());
        printf("nested %d\n", nested(3 + pass));
    }
    printf("walk total %d\n", walk(2, 0));
    printf("counter %d\n", counter);
    return 0;
}
