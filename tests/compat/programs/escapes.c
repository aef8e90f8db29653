/*
 * escapes.c: prints a table of character codes and a few strings that use
 * the escape sequences and trigraphs of ANSI C, the way a terminal
 * driver or a file-format reader spells its control characters.
 */
??=include <stdio.h>
#include <string.h>

??=define BELL '\a'
#define VTAB '\v'
#define ESCAPE '\x1b'

static const char bell_string[] = "ring\a";
static const char hex_string[] = "\x48\x49\x21";
static const char path[] = "C:\\apps\\vorn";
static const char not_hex[] = "\\x41 stays";
static const char question[] = "Who\? What\?\?! Why\?";
static const char site[] = "http://example.org/escapes"; // where the table came from
static const char brackets[] = "??(??)??<??>";
static const char others[] = "??' ??! ??- ??=";

static int checksum(const char *s);
static void show_codes(const char *label, const char *s);

// Adds the codes of a string, to show what its escapes became.
static int checksum(const char *s)
{
    int sum = 0;

    while (*s != '\0')
        sum = sum * 3 % 10007 + (unsigned char) *s++;
    return sum;
}

static void show_codes(const char *label, const char *s)
{
    printf("%-10s", label);
    while (*s != '\0')
        printf(" %d", (unsigned char) *s++);
    printf("\n");
}

int main(void)
{
    int codes[4] = ??< BELL, VTAB, ESCAPE, '\?' ??>;
    char spelled[8];
    int i;
    int flags = 5;

    for (i = 0; i < 4; i++)
        printf("code %d: %d\n", i, codes??(i??));
    printf("octal %d %d %d\n", '\101', '\0', '\177');
    printf("hex %d %d %d\n", '\x7', '\x0A', '\xff' & 0xff);
    show_codes("bell", bell_string);
    show_codes("hex", hex_string);
    printf("path %s\n", path);
    printf("not hex %s\n", not_hex);
    printf("question %s\n", question);
    printf("site %s (%d)\n", site, (int) strlen(site)); // http://example.org/ again
    printf("brackets %s\n", brackets);
    printf("others %s\n", others);
    printf("trigraph newline??/n");
    printf("or %d, not %d, xor %d\n", flags ??! 2, ??-flags, flags ??' 3);
    strcpy(spelled, "\x41\102\x43");
    printf("spelled %s, checksum %d\n", spelled, checksum(path));
    printf("tab\there, quote \" and apostrophe \'\n");
    return 0;
}
