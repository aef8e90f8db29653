/*
 * buildinfo.c: reports how it was configured. The choices below are made
 * by the preprocessor alone, through chains of #elif and defined tests, the
 * way portable programs pick their platform and their features.
 * See https://example.org/portability/notes.html for the background.
 */
#include <stdio.h>

#define LEVEL 3
#define HAVE_COLOUR
#define VENDOR_B
#undef VENDOR_A
#define TABLE_SIZE 8

/*
#ifdef VENDOR_A
#define OLD_VENDOR_CODE
*/

#if defined(VENDOR_A)
#define VENDOR "vendor a"
#elif defined(VENDOR_B)
#define VENDOR "vendor b"
#elif defined VENDOR_C
#define VENDOR "vendor c"
#else
#define VENDOR "unknown vendor"
#endif

#if LEVEL == 1
#define LEVEL_NAME "basic"
#elif LEVEL == 2
#define LEVEL_NAME "standard"
#elif LEVEL == 3
#  if defined(HAVE_COLOUR)
#    define LEVEL_NAME "deluxe, in colour"
#  elif defined(HAVE_MONO)
#    define LEVEL_NAME "deluxe, mono"
#  else
#    define LEVEL_NAME "deluxe"
#  endif
#else
#define LEVEL_NAME "custom"
#endif

#if !defined(TABLE_SIZE)
#define TABLE_SIZE 4
#endif

#if ! defined NO_CHECKS
#define CHECKS 1
#else
#define CHECKS 0
#endif

#ifndef OLD_VENDOR_CODE
#define OLD_CODE "gone"
#else
#define OLD_CODE "kept"
#endif

   #   ifdef HAVE_COLOUR
#define PALETTE 16
   #   endif /* #if HAVE_COLOUR */

#if defined(HAVE_COLOUR) && !defined(HAVE_MONO)
#define DISPLAY "colour only"
#elif defined(HAVE_MONO) && !defined(HAVE_COLOUR)
#define DISPLAY "mono only"
#else
#define DISPLAY "both or neither"
#endif

static void report(const char *what, const char *value);
static int table_checksum(void);

static void report(const char *what, const char *value)
{
    printf("%-8s %s\n", what, value);
}

static int table_checksum(void)
{
    int table[TABLE_SIZE];
    int i;
    int sum = 0;

    for (i = 0; i < TABLE_SIZE; i++)
        table[i] = i * i + LEVEL;
    for (i = 0; i < TABLE_SIZE; i++)
        sum += table[i];
    return sum;
}

int main(void)
{
    char line[16];

    report("vendor", VENDOR);
    report("level", LEVEL_NAME);
    report("display", DISPLAY);
    report("old", OLD_CODE);
    report("file", __FILE__);
    report("date", __DATE__);
    report("time", __TIME__);
    sprintf(line, "%d", __LINE__);
    report("line", line);
    printf("checks %d, palette %d, table %d, checksum %d\n", CHECKS, PALETTE, TABLE_SIZE,
           table_checksum());
    printf("compiled at line %d of %s\n", __LINE__, __FILE__);
    return 0;
}
