/*
 * Checks how strict mode rewrites newer C words for a K&R compiler: each row pairs an input with
 * its expected output, and the warning rows add the exact message text. Words that can be dropped
 * are deleted, while constructs with no older equivalent stay in the output and are reported.
 */
#include <gtest/gtest.h>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;

TEST(StrictKeywords, InlineAndRestrictAreDeleted)
{
    // Only whole words outside strings are deleted, and a blank after the word goes with it, so
    // "*restrict p" becomes "*p". In the #define nothing follows the word, so the blank before it
    // stays at the line's end. An L or UL suffix alone is left as it is.
    expect_strict({
        {"static inline int g(char *restrict p,\n                    int n);", "static int g(\n                    );"},
        {"static __inline int twice(int n) {", "static int twice( n )\nint n;\n{"},
        {"extern inline int f();", "extern int f();"},
        {"int f() {\n    char *restrict p = q;\n}", "int f() {\n    char *p = q;\n}"},
        {"#define INLINE static inline", "#define INLINE static "},
        {"int inlined, restricted;", "int inlined, restricted;"},
        {"char *s = \"inline restrict\";", "char *s = \"inline restrict\";"},
        {"long n = 10L, m = 0x1Lu; unsigned long u = 5ul;", "long n = 10L, m = 0x1Lu; unsigned long u = 5ul;"},
    });
}

// A deleted word leaves a blank where a "/" before it and a "/" or "*" after
// it would meet as a comment opener; after a comment's "*/" nothing can.
TEST(StrictKeywords, DeletingLeavesNoCommentOpener)
{
    // In the second row the blank that deletion would normally take has to stay, or "/restrict /b"
    // would turn into "//b".
    expect_strict({
        {"x = a /restrict* b;", "x = a / * b;"},
        {"x = a /restrict /b;", "x = a / /b;"},
        {"x = a /restrict/* c */ b;", "x = a / /* c */ b;"},
        {"char * /* c */restrict/* d */ p;", "char * /* c *//* d */ p;"},
    });
}

TEST(StrictKeywords, WarnsAboutWhatHasNoKAndRSpelling)
{
    // Plain inline is deleted and still warned about; the other rows keep their text. An LL suffix
    // is enough for the long long warning, even in a #define body.
    expect_strict_warnings({
        {"inline int h(int a,\n             int b);", "inline int h(\n             );",
         "inline int h(int a,\nmain.c:1: WARNING: inline without static or extern not converted\n"},
        {"long long total;", "long long total;", "long long total;\nmain.c:1: WARNING: long long not converted\n"},
        {"long long total = 1;", "long long total = 1;",
         "long long total = 1;\nmain.c:1: WARNING: long long not converted\n"}, // once for the construct
        {"long total = 1LL;", "long total = 1LL;", "long total = 1LL;\nmain.c:1: WARNING: long long not converted\n"},
        {"unsigned long big = 0x10ull;", "unsigned long big = 0x10ull;",
         "unsigned long big = 0x10ull;\nmain.c:1: WARNING: long long not converted\n"},
        {"#define BIG 1000000000000LL", "#define BIG 1000000000000LL",
         "#define BIG 1000000000000LL\nmain.c:1: WARNING: long long not converted\n"},
        {"double _Complex z;", "double _Complex z;", "double _Complex z;\nmain.c:1: WARNING: _Complex not converted\n"},
    });
}

} // namespace
} // namespace vorn
