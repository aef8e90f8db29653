/*
 * A small stock keeper, written in ANSI C.
 * Translate it with:  build/vorn examples/inventory.c
 */
#include <stdio.h>
#include <string.h>

#if defined(DEBUG)
#define TRACE(msg) printf("trace: %s\n", msg)
#elif defined(QUIET)
#define TRACE(msg)
#else
#define TRACE(msg) puts(msg)
#endif

enum unit { PIECE, BOX = 10, PALLET = 0x40 };

struct item { const char *name; int count; enum unit unit; };

static int total(const struct item *items, int n);
void show(const struct item *it, int (*weigh)(int));

static int total(const struct item *items, int n)
{
    int sum = 0, i;
    for (i = 0; i < n; i++)
        sum += items[i].count; // plain count, see http://example.org/units
    return sum;
}

static int by_unit(int count)
{
    return count * BOX;
}

void show(const struct item *it, int (*weigh)(int))
{
    printf("%-8s %4d (%d)\a\n", it->name, it->count, weigh(it->count));
}

int main(void)
{
    struct item stock[3] = { { "bolts", 120, PIECE }, { "nuts", 80, BOX }, { "washers", 3, PALLET } };
    volatile int shown = 0;
    signed char mark = '\x2A';
    int i;

    printf("inventory of %s\n", __DATE__);
    for (i = 0; i < 3; i++) {
        if (stock[i].count == 0)
            goto done;
        show(&stock[i], by_unit);
        shown++;
    }
    printf("%c total %d??!\n", mark, total(stock, 3));
done:
}
