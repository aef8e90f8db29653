/*
 * c99_log.c: a message buffer in the C99 style: a variadic logging macro
 * that names the function it is used in, helpers that answer with bool and
 * a table of bool flags, and a buffer whose text is a flexible array member.
 * Its declarations stand at the start of their blocks.
 */
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define LOG(fmt, ...) printf("[%s] " fmt "\n", __func__, ## __VA_ARGS__)
#define CHECK(cond, ...) \
    ((cond) ? 0 : printf("check failed: " __VA_ARGS__))
#define SHOW(flag) LOG("%s is %d", #flag, flag)

_Static_assert(sizeof(char) == 1, "a char is a byte");

struct buffer {
    unsigned used;
    unsigned size;
    bool full;
    char text[];
};

struct option {
    const char *name;
    bool on;
    int level;
};

static struct option options[] = {
    { "quiet", 0, 1 },
    { "verbose", 4, 2 },
    { "trace", true, 3 },
};
static bool flags[4];

static struct buffer *buffer_new(unsigned size)
{
    struct buffer *b = malloc(sizeof(struct buffer) + size);

    if (b == NULL)
        return NULL;
    b->used = 0;
    b->size = size;
    b->full = false;
    LOG("%u bytes", size);
    return b;
}

static bool buffer_add(struct buffer *b, const char *s)
{
    unsigned n = strlen(s);

    if (b->used + n + 1 > b->size) {
        b->full = n;
        LOG("no room for \"%s\" (%u bytes)",
            s,
            n);
        return false;
    }
    memcpy(b->text + b->used, s, n + 1);
    b->used += n;
    return b->used;
}

static bool is_vowel(char c)
{
    return strchr("aeiou", c) != NULL && c != '\0';
}

static int count_if(const char *s, bool (*test)(char))
{
    int n = 0;

    while (*s != '\0')
        n += test(*s++);
    return n;
}

static int sum4(const int v[static 4])
{
    return v[0] + v[1] + v[2] + v[3];
}

static void mark(int i, bool on)
{
    flags[i] = on;
}

static int flags_set(void)
{
    int i, n = 0;

    for (i = 0; i < 4; i++)
        n += flags[i];
    return n;
}

int main(void)
{
    struct buffer *b = buffer_new(16);
    int v[4] = { 1, 2, 3, 4 };
    bool seen = 7;
    int i;

    if (b == NULL)
        return 1;
    LOG("start");
    buffer_add(b, "hello ");
    printf("added: %d\n", buffer_add(b, "world"));
    printf("added: %d\n", buffer_add(b, "and more besides"));
    printf("full: %d, text: %s\n", b->full, b->text);
    LOG("%d vowels in \"%s\"", count_if(b->text, &is_vowel), b->text);
    mark(0, 5);
    mark(1, 0);
    mark(2, -3);
    mark(3, flags[0] + flags[2]);
    LOG("%d of 4 flags set, sum %d",
        flags_set(), sum4(v));
    seen += 3;
    SHOW(seen);
    seen++;
    seen--;
    SHOW(seen);
    seen ^= 2;
    SHOW(seen);
    printf("%d %d %d\n", (bool) 256, true + true, L'A');
    for (i = 0; i < 3; i++)
        LOG("%s: %d at level %d", options[i].name, options[i].on, options[i].level);
    CHECK(flags_set() == 3, "%d flags\n", flags_set());
    CHECK(seen, "seen is %d\n", seen);
    free(b);
    LOG("done");
    return 0;
}
