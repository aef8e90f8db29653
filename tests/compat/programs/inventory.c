/*
 * inventory.c: a small stock report whose functions start from local tables
 * and records given in initialisers over several lines, with several
 * declarators to a declaration, typedefs of arrays and structures, a local
 * structure type, and string functions beside them (so the copies may use
 * memcpy). Each call changes its tables, and the next call must find them
 * as written again.
 */
#include <stdio.h>
#include <string.h>

#define SLOTS 4

typedef int counts[SLOTS];

typedef struct {
    char code[6];
    int stock;
    int price;
} item;

struct shelf {
    item items[3];
    int used;
};

static int restock(int extra)
{
    struct shelf s = {
        {
            { "bolt", 40, 3 },
            { "nut", 10 + extra, 1 },
        },
        2
    };
    int i, total = 0;

    s.items[s.used].stock = extra * 2;
    strcpy(s.items[s.used].code, "gear");
    s.used++;
    for (i = 0; i < s.used; i++) {
        s.items[i].stock += 5;
        total += s.items[i].stock * s.items[i].price;
        printf("  %-5s %3d\n", s.items[i].code, s.items[i].stock);
    }
    return total;
}

static int tally(const char *sold, int bonus)
{
    counts per_slot = { 0, bonus };
    int a = 1, seen[SLOTS] = { 0 }, b = per_slot[1] + a, more[] = { bonus, bonus * 2, 3 };
    int sum = 0;
    int i;

    for (; *sold != '\0'; sold++) {
        per_slot[(*sold - 'a') % SLOTS]++;
        seen[(*sold - 'a') % SLOTS] = 1;
    }
    for (i = 0; i < SLOTS; i++)
        sum += per_slot[i] * (i + 1) + seen[i];
    return sum * 100 + b * 10 + (int) (sizeof more / sizeof more[0]) + more[1];
}

static void report(const char *title, int width)
{
    struct line {
        char text[24];
        int width;
    } head = { "== ", width }, *current = &head;
    auto char rule[] = "--------";

    strcat(current->text, title);
    rule[width < 8 ? width : 7] = '\0';
    printf("%s (%d) %s\n", head.text, current->width, rule);
}

int main(void)
{
    int round;

    for (round = 1; round <= 2; round++) {
        report("stock", 3 + round);
        printf("value %d\n", restock(round));
        printf("tally %d %d\n", tally("abcab", round), tally("dd", 0));
    }
    return 0;
}
