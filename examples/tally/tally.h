/*
 * tally.h: what the parts of the tally program share. Each source file
 * includes it, and vorn -il copies its translation into each of them.
 */
#include <stdio.h>

#define SUBJECTS 3

enum grade { FAIL, PASS = 4, MERIT, DISTINCTION };

struct pupil
{
    const char *name;
    int marks[SUBJECTS];
};

// grades.c
int total(const struct pupil *p);
enum grade grade_of(int total);
const char *grade_name(enum grade g);

// report.c
void print_report(const struct pupil *pupils, int count);
int count_grade(const struct pupil *pupils, int count, enum grade g);
