// In strict mode a comment is text that no pass rewrites: neither the
// stage nor the line passes before it touch what stands inside one.
#include <gtest/gtest.h>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::LineCase;

TEST(StrictComments, NoPassRewritesTheirText)
{
    expect_strict({
        // A prototype in a comment is not emptied, on the comment's own line or among its lines.
        {"/* part of the API (yet); */", "/* part of the API (yet); */"},
        {"/*\n * part of the API (yet);\n * int h(int a);\n */", "/*\n * part of the API (yet);\n * int h(int a);\n */"},
        {"int g(void); /* void (*f)(int); */", "int g(); /* void (*f)(int); */"},
        // The words of the keyword pass, the predefined macros, escapes, labels, aggregates.
        {"/* const void signed volatile __LINE__ __FILE__ */", "/* const void signed volatile __LINE__ __FILE__ */"},
        {"/* a\n   const data, void result,\n   signed x; */", "/* a\n   const data, void result,\n   signed x; */"},
        {"// const here, f(int a);", "/* const here, f(int a); */"},
        {"/* rings the bell (\\a), \\x41 */", "/* rings the bell (\\a), \\x41 */"},
        {"int f() {\n/*\n   Returns:\n    int a[] = { 1 };\n */\n}", "int f() {\n/*\n   Returns:\n    int a[] = { 1 };\n */\n}"},
        {"int f() {\n    int a[2]; /* = { 1, 2 } */\n}", "int f() {\n    int a[2]; /* = { 1, 2 } */\n}"},
        // Code around a comment is converted as ever.
        {"const int x = __LINE__; /* __LINE__ */", "int x = 1; /* __LINE__ */"},
        {"char *s = \"\\a\"; /* \\a */", "char *s = \"\\007\"; /* \\a */"},
        // A ";" in a comment ends no declaration: the header is a definition's.
        {"int f(int a) /* returns a; */\n{", "int f( a ) /* returns a; */\nint a;\n{"},
    });
}

TEST(StrictComments, ClassicModeRewritesThemAsEver)
{
    const test::TranslateRun run = test::translate_text("/*\n * part of the API (yet);\n * const void __LINE__\n */\n");
    EXPECT_EQ(run.output, "/*\n * part of the API ();\n * int 3\n */\n");
}

} // namespace
} // namespace vorn
