/*
 * main.c: the tally of one class. The marks are part of the program, so
 * that it prints the same report wherever it runs.
 */
#include "tally.h"

static struct pupil class_list[] = {
    { "Ada", { 91, 88, 79 } },
    { "Brendan", { 45, 52, 38 } },
    { "Chiara", { 77, 69, 81 } },
    { "Dmitri", { 60, 55, 49 } },
    { "Eun-ji", { 98, 95, 90 } },
};

static int pupil_count(void)
{
    return (int) (sizeof class_list / sizeof class_list[0]);
}

int main(void)
{
    enum grade g;

    printf("Tally of %d pupils\n", pupil_count());
    print_report(class_list, pupil_count());
    for (g = FAIL; g <= DISTINCTION; g++) {
        int n = count_grade(class_list, pupil_count(), g);

        if (n == 0)
            continue;
        printf("%s: %d\n", grade_name(g), n);
    }
    return 0;
}
