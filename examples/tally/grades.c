/*
 * grades.c: the sum of a pupil's marks and the grade it earns.
 */
#include "tally.h"

int total(const struct pupil *p)
{
    int sum = 0, i;

    for (i = 0; i < SUBJECTS; i++)
        sum += p->marks[i]; // each mark is 0 to 100
    return sum;
}

enum grade grade_of(int total)
{
    if (total >= 240)
        return DISTINCTION;
    if (total >= 210)
        return MERIT;
    if (total >= 150)
        return PASS;
    return FAIL;
}

const char *grade_name(enum grade g)
{
    const char *names[4] = { "fail", "pass", "merit", "distinction" };

    switch (g) {
    case PASS:
        return names[1];
    case MERIT:
        return names[2];
    case DISTINCTION:
        return names[3];
    default:
        break;
    }
    return names[0];
}
