#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;
using test::LineCase;
using test::WarningCase;

// Each row's text is the body of "int f(int x)" after its "{".
std::vector<LineCase> in_function(std::vector<LineCase> rows)
{
    return test::after_head("int g(int);\nint f(int x)\n{\n", "int g();\nint f( x )\nint x;\n{\n", std::move(rows));
}

TEST(StrictLateDeclarations, EachOpensABlockToTheEndOfItsOwn)
{
    expect_strict(in_function({
        // The example of the manual, on one line and on lines of their own.
        {"    x = 1; int y = x + 1; g(y); }", "    x = 1; { int y = x + 1; g(y); } }"},
        {"    x = 1;\n    int y = x + 1;\n    g(y);\n    return y;\n}",
         "    x = 1;\n    { int y = x + 1;\n    g(y);\n    return y;\n} }"},
        // Declarations in a row share a block; one after more statements
        // opens another inside it.
        {"    x++;\n    int a = x;\n    int b = a;\n    g(b);\n    int c = b;\n    return c;\n}",
         "    x++;\n    { int a = x;\n    int b = a;\n    g(b);\n    { int c = b;\n    return c;\n} } }"},
        // At the start of a block nothing moves, in nested blocks too; the
        // "}" of a nested block closes what was opened in it.
        {"    int a = x;\n    if (a) {\n        int b = a;\n        g(b);\n        int c = b;\n        g(c);\n    }\n"
         "    return a;\n}",
         "    int a = x;\n    if (a) {\n        int b = a;\n        g(b);\n        { int c = b;\n        g(c);\n    } }\n"
         "    return a;\n}"},
        // A block, an empty statement, a loop and a label are statements too.
        {"    { g(x); }\n    int a = x;\n    ;\n    int b = a;\n    while (b)\n        b--;\n    int c = b;\n"
         "    goto out;\nout:\n    int d = c;\n    return d;\n}",
         "    { g(x); }\n    { int a = x;\n    ;\n    { int b = a;\n    while (b)\n        b--;\n    { int c = b;\n"
         "    goto out;\nout: ;\n    { int d = c;\n    return d;\n} } } } }"},
    }));
}

TEST(StrictLateDeclarations, NamesKeepTheirScopes)
{
    expect_strict(in_function({
        // An inner x shadows the parameter from its declaration on, and the
        // block it is declared in ends where it did.
        {"    {\n        g(x);\n        int x = 2;\n        g(x);\n    }\n    return x;\n}",
         "    {\n        g(x);\n        { int x = 2;\n        g(x);\n    } }\n    return x;\n}"},
        // A typedef, a tag and a static keep their block too.
        {"    g(x);\n    typedef int count;\n    count n = x;\n    struct pair {\n        int a, b;\n    } p;\n"
         "    static int calls;\n    p.a = n + calls++;\n    return p.a;\n}",
         "    g(x);\n    { typedef int count;\n    count n = x;\n    struct pair {\n        int a, b;\n    } p;\n"
         "    static int calls;\n    p.a = n + calls++;\n    return p.a;\n} }"},
        // A statement that begins with a name is no declaration; an asm
        // statement neither, nor a call whose argument is in parentheses
        // as a declarator may be. A name before a declarator is a type.
        {"    g(x);\n    x = g(x);\n    asm(\"nop\");\n    free (*list);\n    return x;\n}",
         "    g(x);\n    x = g(x);\n    asm(\"nop\");\n    free (*list);\n    return x;\n}"},
        {"    g(x);\n    handle (*h)(int) = 0;\n    thing t, *p = &t;\n    return x;\n}",
         "    g(x);\n    { handle (*h)() = 0;\n    thing t, *p = &t;\n    return x;\n} }"},
    }));
}

TEST(StrictLateDeclarations, ATypedefNameAfterAnUnknownTypeIsDeclared)
{
    // Where only declarations stand, "mode_t count;" declares a local count
    // of a type from a header the tables never read, which hides the
    // typedef name: read as the type, the declaration would declare
    // nothing. So it is whether its line is read from its text or from its
    // tokens. A typedef name with a declarator after it is still the type.
    expect_strict(test::after_head("typedef int count;\nint g(int);\nint f(int x)\n{\n",
                                   "typedef int count;\nint g();\nint f( x )\nint x;\n{\n",
                                   {
                                       {"    mode_t count;\n    int y = x;\n    return y;\n}",
                                        "    mode_t count;\n    int y = x;\n    return y;\n}"},
                                       {"    CONST mode_t count, total = 0;\n    int y = x;\n    return y;\n}",
                                        "    CONST mode_t count, total = 0;\n    int y = x;\n    return y;\n}"},
                                       {"    if (x) {\n        mode_t count;\n        int y = x;\n        return y;\n    }\n"
                                        "    return x;\n}",
                                        "    if (x) {\n        mode_t count;\n        int y = x;\n        return y;\n    }\n"
                                        "    return x;\n}"},
                                       {"    g(x);\n    CONST count *p = 0;\n    int y = x;\n    return y;\n}",
                                        "    g(x);\n    { CONST count *p = 0;\n    int y = x;\n    return y;\n} }"},
                                   }));
}

// A statement whose first word, unknown, looks like a type and which holds
// a type word further on is no declaration to the parser; read from its
// text it must not be one either, or the declaration after it would not
// open its block. Not C, but the fuzzer's kind of input, and read alike
// whichever way its line goes.
TEST(StrictLateDeclarations, AnUnknownWordBeforeATypeWordIsReadFromTheTokens)
{
    expect_strict(in_function({
        {"    f*unsigned d;\n    l e;\n    return x;\n}", "    f*unsigned d;\n    { l e;\n    return x;\n} }"},
    }));
}

TEST(StrictLateDeclarations, LabelsStayInTheirSwitchAndFunction)
{
    expect_strict(in_function({
        // The case labels after it stand in the new block, still in the switch.
        {"    switch (x) {\n    case 1:\n        g(x);\n        int y = x * 2;\n        g(y);\n        break;\n"
         "    default:\n        g(0);\n    }\n    return 0;\n}",
         "    switch (x) {\n    case 1:\n        g(x);\n        { int y = x * 2;\n        g(y);\n        break;\n"
         "    default:\n        g(0);\n    } }\n    return 0;\n}"},
        // A declaration at the start of a switch body is no late one.
        {"    switch (x) {\n        int t;\n    case 1:\n        t = 1;\n        return t;\n    }\n    return 0;\n}",
         "    switch (x) {\n        int t;\n    case 1:\n        t = 1;\n        return t;\n    }\n    return 0;\n}"},
        // A goto into the new block and within it.
        {"    if (x)\n        goto done;\n    int y = x;\nagain:\n    y--;\n    if (y > 0)\n        goto again;\n"
         "done:\n    return 0;\n}",
         "    if (x)\n        goto done;\n    { int y = x;\nagain: ;\n    y--;\n    if (y > 0)\n        goto again;\n"
         "done: ;\n    return 0;\n} }"},
    }));
}

TEST(StrictLateDeclarations, AggregatesInTheNewBlockAreConverted)
{
    const std::string copy = "{ char *_Vd = (char *) a, *_Vs = (char *) _V1; unsigned _Vn = sizeof a; "
                             "while (_Vn-- > 0) *_Vd++ = *_Vs++; }";
    expect_strict(in_function({
        {"    g(x);\n    int a[2] = { 1, x };\n    g(a[1]);\n}",
         "    g(x);\n    { int a[2]; static int _V1[2] = { 1, 0 };\n    " + copy + "\n    a[1] = x;\n    g(a[1]);\n} }"},
        // The statements that set it come before the "}"s; the "{" is no
        // part of its type, unindented too.
        {"    g(x);\n    int a[2] = { 1, x };\n}",
         "    g(x);\n    { int a[2]; static int _V1[2] = { 1, 0 };\n    " + copy + "\n    a[1] = x;\n} }"},
        {"g(x);\nint a[2] = { 1, x };\ng(a[1]);\n}",
         "g(x);\n{ int a[2]; static int _V1[2] = { 1, 0 };\n" + copy + "\na[1] = x;\ng(a[1]);\n} }"},
    }));
}

TEST(StrictLateDeclarations, EnumerationsWrittenAsDefines)
{
    expect_strict(in_function({
        // The "{" goes before the declaration written on the line of the
        // ";"; a list that declares nothing else leaves no declaration.
        {"    x = 1;\n    enum shape {\n        ROUND,\n        SQUARE\n    } s = ROUND;\n    return s;\n}",
         "    x = 1;\n\n#define ROUND 0\n#define SQUARE 1\n    { int s = ROUND;\n    return s;\n} }"},
        {"    x = 1;\n    enum {\n        ONE = 1,\n        TWO\n    };\n    x = TWO;\n    int y = x;\n    return y;\n}",
         "    x = 1;\n\n#define ONE 1\n#define TWO 2\n\n    x = TWO;\n    { int y = x;\n    return y;\n} }"},
    }));
    Options keep_enums; // -e
    keep_enums.convert_enums = false;
    expect_strict(in_function({
        {"    x = 1;\n    enum shape {\n        ROUND,\n        SQUARE\n    } s = ROUND;\n    return s;\n}",
         "    x = 1;\n    { enum shape {\n        ROUND,\n        SQUARE\n    } s = ROUND;\n    return s;\n} }"},
    }),
                  keep_enums);
}

TEST(StrictLateDeclarations, ConditionalBranchesOpenTheirOwn)
{
    const std::string head = "int g();\nint f( x )\nint x;\n{\n";
    expect_strict_warnings({
        // Each branch opens its block; the "}" closes the one opened.
        {"int g(int);\nint f(int x)\n{\n    g(x);\n#ifdef WIDE\n    long y = x;\n#else\n    int y = x;\n#endif\n"
         "    return g(y);\n}",
         head + "    g(x);\n#ifdef WIDE\n    { long y = x;\n#else\n    { int y = x;\n#endif\n    return g(y);\n} }", ""},
        // A statement in one branch only: the declaration after it opens a
        // block, which changes nothing where it is no late one.
        {"int g(int);\nint f(int x)\n{\n#ifdef TRACE\n    g(x);\n#endif\n    int y = x;\n    return y;\n}",
         head + "#ifdef TRACE\n    g(x);\n#endif\n    { int y = x;\n    return y;\n} }", ""},
        // A declaration after a statement in one branch only: the blocks
        // cannot match in both.
        {"int g(int);\nint f(int x)\n{\n    g(x);\n#ifdef TRACE\n    int t = x;\n    g(t);\n#endif\n    return x;\n}",
         head + "    g(x);\n#ifdef TRACE\n    { int t = x;\n    g(t);\n#endif\n    return x;\n} }",
         "#endif\nmain.c:8: WARNING: #if branches open different blocks for declarations after statements\n"},
    });
}

} // namespace
} // namespace vorn
