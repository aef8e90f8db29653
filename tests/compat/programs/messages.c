/*
 * messages.c: a report whose texts are built from adjacent string literals
 * over several lines, in a table, in a macro and in calls, with octal
 * escapes at the ends of pieces.
 */
#include <stdio.h>
#include <string.h>

#define VERSION_TEXT "report " \
                     "1.2"

static const char usage[] =
    "usage: report"
    " [options]\n"
    "  -v   show every line\n"
    "  -q   show the totals only\n";

static const char *levels[3] = {
    "quiet"
    " (totals)",
    "normal",
    "verbose"
    " (every"
    " line)",
};

static void show(const char *label, int count)
{
    printf("%-10s"
           " %3d item%s\n",
           label, count,
           count == 1 ? "" : "s");
}

int main(void)
{
    int i;

    fputs(usage, stdout);
    puts(VERSION_TEXT);
    for (i = 0; i < 3; i++)
        printf("level %d: %s\n", i, levels[i]);
    show("apples", 3);
    show("pears", 1);
    /* "\60" then "1" is "01", not the single character "\601". */
    printf("padded: %s, length %d\n", "\60" "1", (int) strlen("\60" "1"));
    printf("tab:[" "\11" "]" "\n");
    printf("%s\n", "one, "
                   "two, "
                   "three");
    return 0;
}
