#include <gtest/gtest.h>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;

TEST(StrictKeywords, InlineAndRestrictAreDeleted)
{
    expect_strict({
        {"static inline int g(char *restrict p,\n                    int n);", "static int g(\n                    );"},
        {"static __inline int twice(int n) {", "static int twice( n )\nint n;\n{"},
        {"extern inline int f();", "extern int f();"},
        {"int f() {\n    char *restrict p = q;\n}", "int f() {\n    char *p = q;\n}"},
        {"#define INLINE static inline", "#define INLINE static "},
        {"int inlined, restricted;", "int inlined, restricted;"},
        {"char *s = \"inline restrict\";", "char *s = \"inline restrict\";"},
    });
}

TEST(StrictKeywords, WarnsAboutWhatHasNoKAndRSpelling)
{
    expect_strict_warnings({
        {"inline int h(int a,\n             int b);", "inline int h(\n             );",
         "inline int h(int a,\nmain.c:1: WARNING: inline without static or extern not converted\n"},
        {"long long total;", "long long total;", "long long total;\nmain.c:1: WARNING: long long not converted\n"},
        {"typedef _Bool flag;", "typedef _Bool flag;", "typedef _Bool flag;\nmain.c:1: WARNING: _Bool not converted\n"},
    });
}

} // namespace
} // namespace vorn
