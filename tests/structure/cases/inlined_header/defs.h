/* defs.h: declarations spread over lines. */
enum level {
    LOW,
    HIGH
};
extern int clamp(int value,
                 int low, int high);
extern long long total(int count,
                       const int *values);
