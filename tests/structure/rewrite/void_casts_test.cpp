#include <gtest/gtest.h>

#include <string>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;

const std::string decls = "struct pt { int x; };\nstruct pt pop(void);\nstruct pt s;\nunion u { int a; } w;\n";
const std::string kr_decls = "struct pt { int x; };\nstruct pt pop();\nstruct pt s;\nunion u { int a; } w;\n";

TEST(VoidCasts, OneThatBeginsAStatementIsRemoved)
{
    expect_strict({
        {decls + "int g(int x) {\n    (void)pop();\n    ( void ) assert(x);\n    (void) x;\n}",
         kr_decls + "int g( x )\nint x;\n{\n    pop();\n    assert(x);\n    x;\n}"},
        // After labels and the heads of the statements around it.
        {decls + "int g(int x) {\n    if (x) (void)pop(); else (void)x;\n    while (x) (void)pop();\n"
                 "    do (void)pop(); while (0);\n    switch (x) { case 1 ? 2 : 3: (void)x; default: (void)x; }\n"
                 "end: (void)x;\n}",
         kr_decls + "int g( x )\nint x;\n{\n    if (x) pop(); else x;\n    while (x) pop();\n"
                    "    do pop(); while (0);\n    switch (x) { case 1 ? 2 : 3: x; default: x; }\nend: x;\n}"},
        // One written as (int) is left.
        {"int g(int x) {\n    (int) x;\n}", "int g( x )\nint x;\n{\n    (int) x;\n}"},
    });
}

TEST(VoidCasts, ElsewhereOnlyOneOfAStructUnionOrVoid)
{
    expect_strict({
        {decls + "int g(int x, char *p) {\n    x = ((void)pop(), (void)s, (void)w, (void)free(p), (void)x, 1);\n"
                 "    for (x = 0; x < 2; (void)x++) ;\n    return (void)p, x ? (void)s : (void)0, 0;\n}",
         kr_decls + "int g( x, p )\nint x;\nchar *p;\n{\n    x = (pop(), s, w, free(p), (int)x, 1);\n"
                    "    for (x = 0; x < 2; (int)x++) ;\n    return (int)p, x ? s : (int)0, 0;\n}"},
        // In a #define body a statement begins after a "{" or ";"; the body's
        // own start is no statement, and its parameters are of no known type.
        {decls + "#define DROP() (void)pop()\n#define IGN(x) (void)(x)\n#define ONCE(x) do { (void)(x); } while (0)",
         kr_decls + "#define DROP() pop()\n#define IGN(x) (int)(x)\n#define ONCE(x) do { (x); } while (0)"},
    });
}

TEST(VoidCasts, OneOnALineALaterPassChangedIsLeftWithAWarning)
{
    // Deleting volatile makes another "(int)": which is which is no longer known.
    test::expect_strict_warnings({
        {"int g(int x) {\n    (void)x; x = (volatile int)x;\n}",
         "int g( x )\nint x;\n{\n    (int)x; x = (int)x;\n}",
         "    (int)x; x = (int)x;\nmain.c:2: WARNING: (void) cast on a line changed since left as (int)\n"},
    });
}

TEST(VoidCasts, ClassicModeAndKeptVoidsLeaveThem)
{
    const std::string input = decls + "int g(void) {\n    (void)pop();\n}\n";
    EXPECT_EQ(test::translate_text(input, Options{}).output,
              kr_decls + "int g() {\n    (int)pop();\n}\n");
    Options keep_voids;
    keep_voids.convert_voids = false;
    expect_strict({{decls + "void g(void) {\n    (void)pop();\n}", kr_decls + "void g() {\n    (void)pop();\n}"}},
                  keep_voids);
}

} // namespace
} // namespace vorn
