/*
 * designated.c: C99 initializer lists on a compiler that knows none of them.
 * Tables indexed by enumerators and built by designators, out of order and
 * with gaps, nested, over GNU ranges and empty; local ones filled afresh at
 * every call; compound literals passed to functions, taken the address of
 * and made in loops, where each turn must see its own values; one of an
 * array at file scope that a table points to.
 */
#include <stdio.h>

enum op { OP_ADD, OP_SUB, OP_MUL, OP_NEG = 6, OP_COUNT };

struct point {
    int x, y;
};

struct segment {
    struct point from, to;
    int weight;
};

struct command {
    const char *name;
    const int *codes;
    int arity;
};

union value {
    int number;
    char letters[4];
};

/* Indexed by enumerators, written in another order, with a gap. */
static const char *op_names[OP_COUNT] = {
    [OP_SUB] = "sub",
    [OP_ADD] = "add",
    [OP_NEG] = "neg",
    [OP_MUL] = "mul",
};

/* Sized by its largest index, ranges repeated. */
static int weights[] = { [1 ... 3] = 7, [0] = 1, [5] = 9 };

static struct segment unit = { .to.x = 1, .to.y = 1, .weight = 2 };

static int empty[3] = {};

static struct command commands[] = {
    { .name = "move", .codes = (const int[]){ 10, 20, -1 }, .arity = 2 },
    { .arity = 0, .name = "stop" },
};

static int length(const struct segment *s)
{
    int dx = s->to.x - s->from.x;
    int dy = s->to.y - s->from.y;

    return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
}

static int sum_point(const struct point *p)
{
    return p->x + p->y;
}

/* A local table, designated, changed after use: every call starts anew. */
static int tally(int n)
{
    int counts[5] = { [4] = n, [1] = 2 };
    struct segment s = { .from = { n, 0 }, .to.y = n + 1, .weight = 1 };
    union value v = { .letters = "ab" };
    int total;

    counts[0] += 10;
    total = counts[0] + counts[1] + counts[4] + length(&s) + v.letters[1];
    counts[4] = 100;
    return total;
}

/* Compound literals: addresses, an array, values assigned, in a loop where
 * each turn sets its own afresh. */
static int literals(int n)
{
    int total = length(&(struct segment){ .to = { n, 2 * n } });
    int *row = (int[]){ n, n + 1, n + 2 };
    struct point q;
    int i;

    total += sum_point(&(struct point){ .y = 3 });
    for (i = 0; i < 3; i++) {
        struct point p = (struct point){ i, row[i] };
        q = (struct point){ .x = p.y };
        total += sum_point(&(struct point){ p.y, i }) * 10 + sum_point(&q);
        row[i] = 0;
    }
    return total + row[0];
}

int main(void)
{
    int i;
    int round;

    for (i = 0; i < OP_COUNT; i++)
        printf("%d:%s ", i, op_names[i] != NULL ? op_names[i] : "-");
    printf("\n");
    for (i = 0; i < (int) (sizeof weights / sizeof weights[0]); i++)
        printf("%d ", weights[i]);
    printf("| %d %d %d %d\n", length(&unit), unit.weight, empty[2], (int) (sizeof empty / sizeof empty[0]));
    for (i = 0; i < 2; i++) {
        const int *c;
        printf("%s/%d:", commands[i].name, commands[i].arity);
        for (c = commands[i].codes; c != NULL && *c >= 0; c++)
            printf(" %d", *c);
        printf("\n");
    }
    for (round = 1; round <= 3; round++)
        printf("tally %d literals %d\n", tally(round), literals(round));
    return 0;
}
