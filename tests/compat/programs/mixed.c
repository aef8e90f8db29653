/* compat: c99 */
/*
 * mixed.c: code in the style C99 allows, declarations mixed with the
 * statements and loops that declare their counters: a sieve, a running
 * histogram, a matrix walked by nested loops, a tokenizer whose switch
 * declares in its cases, a retry loop with goto, and names that shadow
 * others only from their declaration on. The K&R translation must keep
 * every scope: a name declared late must not hide the outer one before
 * its declaration, nor live past its block.
 */
#include <stdio.h>
#include <string.h>

#define LIMIT 60

static int level = 100; // shadowed below, from a point on

static int sieve(int limit)
{
    char composite[LIMIT + 1];
    memset(composite, 0, sizeof composite);
    int count = 0;
    for (int n = 2; n <= limit; n++) {
        if (composite[n])
            continue;
        count++;
        for (int m = n * n; m <= limit; m += n)
            composite[m] = 1;
    }
    printf("primes up to %d: %d\n", limit, count);
    int last = limit;
    while (last > 1 && composite[last])
        last--;
    return last;
}

static void histogram(const char *text)
{
    int counts[4] = {0, 0, 0, 0};
    size_t length = strlen(text);
    for (size_t i = 0; i < length; i++)
        if (text[i] >= 'a' && text[i] <= 'z')
            counts[0]++;
        else if (text[i] >= '0' && text[i] <= '9')
            counts[1]++;
        else if (text[i] == ' ')
            counts[2]++;
        else
            counts[3]++;
    // The loop above ends before this comment; its i is gone.
    int i = 3;
    printf("letters %d digits %d blanks %d other %d (i %d)\n", counts[0], counts[1], counts[2], counts[3], i);
}

static long matrix(int size)
{
    long total = 0;
    for (int row = 0, weight = 1; row < size; row++, weight *= 2)
        for (int col = 0; col < size; col++) {
            int cell = row * size + col;
            if ((cell & 1) == 0)
                continue;
            long scaled = (long) cell * weight;
            total += scaled;
        }
    printf("matrix %d: %ld\n", size, total);
    long check = 0;
    for (char *p = "walk", *q = p + 3; p < q; p++, q--)
        check += *p - *q;
    return total + check;
}

static int tokens(const char *s)
{
    int words = 0, numbers = 0;
    for (const char *p = s; *p != '\0'; p++) {
        switch (*p) {
        case ' ':
            break;
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            numbers++;
            int value = 0;
            while (*p >= '0' && *p <= '9')
                value = value * 10 + (*p++ - '0');
            p--;
            printf("number %d\n", value);
            break;
        default:
            words++;
            const char *start = p;
            while (p[1] != '\0' && p[1] != ' ')
                p++;
            printf("word ");
            for (const char *c = start; c <= p; c++)
                putchar(*c);
            putchar('\n');
        }
    }
    int found = words + numbers;
    return found;
}

static int retries(int failures)
{
    int attempt = 0;
again:
    attempt++;
    int ok = attempt > failures;
    if (!ok)
        goto again;
    printf("succeeded after %d attempts\n", attempt);
    return attempt;
}

static int shadows(int level_in)
{
    int seen = level; // the file's level
    level = level_in;
    int level = 7;    // from here on, this one
    seen += level;
    {
        seen += level;
        int level = 1000;
        seen += level;
    }
    seen += level;
    for (int level = 0; level < 3; level++)
        seen += level;
    seen += level;
    return seen;
}

static int countdown(int from)
{
    int steps = 0;
    do
        for (int k = 0; k < 2; k++)
            steps++;
    while (--from > 0);
    for (int k = 0; k < 3; k++)
        if (k == 1)
            steps += 10;
    steps++;
    return steps;
}

int main(void)
{
    printf("mixed declarations\n");
    int last = sieve(LIMIT);
    printf("largest prime: %d\n", last);
    histogram("ab 12 cd!? 7");
    long m = matrix(4);
    printf("matrix check: %ld\n", m);
    int found = tokens("take 12 and 345 more");
    printf("tokens: %d\n", found);
    int tries = retries(3);
    printf("tries: %d\n", tries);
    int s = shadows(5);
    printf("shadows: %d, level now %d\n", s, level);
    int c = countdown(3);
    printf("countdown: %d\n", c);
    return 0;
}
