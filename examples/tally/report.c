/*
 * report.c: one line per pupil, then how many earned each grade.
 */
#include "tally.h"

#if defined(WIDE)
#define NAME_WIDTH 16
#elif defined(NARROW)
#define NAME_WIDTH 6
#else
#define NAME_WIDTH 10
#endif

static void print_bar(int total);

void print_report(const struct pupil *pupils, int count)
{
    int i;

    for (i = 0; i < count; i++) {
        const struct pupil *p = &pupils[i];
        int sum = total(p);

        printf("%-*s %3d %3d %3d  %3d ", NAME_WIDTH, p->name,
               p->marks[0], p->marks[1], p->marks[2], sum);
        print_bar(sum);
        printf(" %s\n", grade_name(grade_of(sum)));
    }
}

int count_grade(const struct pupil *pupils, int count, enum grade g)
{
    int i, n = 0;

    for (i = 0; i < count; i++)
        if (grade_of(total(&pupils[i])) == g)
            n++;
    return n;
}

// One mark of the bar for every 30 points, between brackets.
static void print_bar(int total)
{
    char ends[2] = { '\x5B', '\x5D' };
    int i;

    putchar(ends[0]);
    for (i = 0; i < 10; i++) {
        if (i < total / 30)
            putchar('#');
        else
            putchar('.');
    }
    putchar(ends[1]);
}
