/*
 * wordfreq.c: counts the words of a short text, sorts them two ways with a
 * comparison function passed as a parameter, and prints the most common.
 * Memory is managed by hand from one static arena, through void pointers.
 */
#include <stdio.h>
#include <string.h>

#define MAX_WORDS 48
#define ARENA_SIZE 512

struct word
{
    const char *text;
    int length;
    int count;
};

typedef enum { BY_COUNT, BY_TEXT } sort_order;

// Word texts lie here end to end and are not given back. The bytes carry no alignment, so blocks
// suit character data, which is all that add_word stores.
static char arena[ARENA_SIZE];
static int arena_used;
static struct word words[MAX_WORDS];
static int word_count;
static volatile signed int lookups;

static void *arena_alloc(int size);
static void *copy_bytes(void *dst, const void *src, int n);
static int is_letter(int c);
static int to_lower(int c);
static struct word *find_word(const char *text, int length);
static void add_word(const char *start, int length);
static int by_count(const struct word *a, const struct word *b);
static int by_text(const struct word *a, const struct word *b);
static void sort_words(int (*compare)(const struct word *, const struct word *));
static void print_top(int n, sort_order order);

static void *arena_alloc(int size)
{
    void *p;

    // The test precedes any change, so a request that does not fit returns null and leaves
    // arena_used as it was; a smaller one may still succeed.
    if (arena_used + size > ARENA_SIZE)
        return (void *) 0;
    p = &arena[arena_used];
    arena_used += size;
    return p;
}

static void *copy_bytes(void *dst, const void *src, int n)
{
    char *d = (char *) dst;
    const char *s = (const char *) src;

    while (n-- > 0)
        *d++ = *s++;
    return dst;
}

static int is_letter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'';
}

static int to_lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

static struct word *find_word(const char *text, int length)
{
    int i;

    lookups++;
    // The lengths must match first: text has no terminator, and strncmp alone would take "the" for
    // a longer stored word that starts with it.
    for (i = 0; i < word_count; i++)
        if (words[i].length == length && strncmp(words[i].text, text, length) == 0)
            return &words[i];
    return (struct word *) 0;
}

static void add_word(const char *start, int length)
{
    char lowered[32];
    char *copy;
    struct word *w;
    int i;

    // Words are cut to 31 characters, so longer ones that agree that far share one entry.
    if (length >= (int) sizeof lowered)
        length = (int) sizeof lowered - 1;
    for (i = 0; i < length; i++)
        lowered[i] = (char) to_lower(start[i]);
    // The lookup comes before the capacity tests, so known words are still counted when the table
    // or the arena is full; new ones are then dropped silently.
    w = find_word(lowered, length);
    if (w != (struct word *) 0) {
        w->count++;
        return;
    }
    if (word_count == MAX_WORDS)
        return;
    // One byte more than the length holds the terminator that strcmp and %s rely on: "fox" takes
    // 4.
    copy = (char *) arena_alloc(length + 1);
    if (copy == (char *) 0)
        return;
    (void) copy_bytes(copy, lowered, length);
    copy[length] = '\0';
    words[word_count].text = copy;
    words[word_count].length = length;
    words[word_count].count = 1;
    word_count++;
}

static int by_count(const struct word *a, const struct word *b)
{
    // The larger count sorts first. Both counts are positive, so the subtraction cannot overflow.
    if (a->count != b->count)
        return b->count - a->count;
    return strcmp(a->text, b->text);
}

static int by_text(const struct word *a, const struct word *b)
{
    return strcmp(a->text, b->text);
}

// An insertion sort: the lists are short, and it is stable.
static void sort_words(int (*compare)(const struct word *, const struct word *))
{
    int i;
    int j;
    struct word moving;

    // Entries before i are already in order. A copy in moving is needed because the shift
    // overwrites slot i, and the strict > 0 keeps equal entries in their order.
    for (i = 1; i < word_count; i++) {
        moving = words[i];
        for (j = i; j > 0 && (*compare)(&words[j - 1], &moving) > 0; j--)
            words[j] = words[j - 1];
        words[j] = moving;
    }
}

static void print_top(int n, sort_order order)
{
    int i;

    // Sorting rearranges the shared table itself, so a pointer from find_word may name another
    // word afterwards.
    sort_words(order == BY_COUNT ? by_count : by_text);
    printf("%s:\n", order == BY_COUNT ? "most common" : "first in order");
    for (i = 0; i < n && i < word_count; i++)
        printf("  %-8s %d\n", words[i].text, words[i].count);
}

int main(void)
{
    static const char *lines[] = {
        "The quick brown fox jumps over the lazy dog. The dog sleeps; the fox",
        "does not. A fox, a dog and the farmer's cat all sleep in the barn,",
        "and the cat dreams of the fox that jumps over the dog.",
    };
    const char *p;
    const char *start;
    int i;

    for (i = 0; i < 3; i++) {
        p = lines[i];
        while (*p != '\0') {
            while (*p != '\0' && !is_letter(*p))
                p++;
            start = p;
            while (is_letter(*p))
                p++;
            // After closing punctuation, as in "dog.", no letters follow and p equals start; an
            // empty word is not added.
            if (p > start)
                add_word(start, (int) (p - start));
        }
    }
    // For this text: 22 distinct words, 108 bytes with their terminators, and 41 lookups, one per
    // word read.
    printf("%d distinct words, %d bytes of arena, %d lookups\n", word_count, arena_used, lookups);
    print_top(6, BY_COUNT);
    print_top(4, BY_TEXT);
    return 0;
}
