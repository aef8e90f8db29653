#include <gtest/gtest.h>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;

constexpr const char* log_comment = "/* variadic macro LOG(fmt, ...) expanded where used */";

TEST(StrictVariadicMacros, UsesAreExpandedWhereTheyStand)
{
    const std::string log = "#define LOG(fmt, ...) fprintf(stderr, fmt, __VA_ARGS__)\n";
    const std::string gnu = "#define LOG(fmt, ...) fprintf(stderr, fmt, ## __VA_ARGS__)\n";
    expect_strict({
        {log + "LOG(\"%d %s\\n\", n, s);", std::string(log_comment) + "\nfprintf(stderr, \"%d %s\\n\", n, s);"},
        // Without variable arguments: the comma stays unless ## takes it.
        {log + "LOG(\"x\");", std::string(log_comment) + "\nfprintf(stderr, \"x\",);"},
        {gnu + "LOG(\"x\"); LOG(\"%d\", 1);", std::string(log_comment) + "\nfprintf(stderr, \"x\"); fprintf(stderr, \"%d\", 1);"},
        {gnu + "LOG(\"x\",);", std::string(log_comment) + "\nfprintf(stderr, \"x\",);"}, // an empty one is no omitted one
        {"#define ALL(...) f(__VA_ARGS__)\nALL(); ALL(1, (2, 3));",
         "/* variadic macro ALL(...) expanded where used */\nf(); f(1, (2, 3));"},
        {"#define E(args...) k(0, ##args)\nE(); E(1, 2);", "/* variadic macro E(args...) expanded where used */\nk(0); k(0,1, 2);"},
        // # and ## of the named parameters and of the variable ones.
        {"#define S(x, ...) h(#x, #__VA_ARGS__)\nS(a \"b\\n\", c,  d );",
         "/* variadic macro S(x, ...) expanded where used */\nh(\"a \\\"b\\\\n\\\"\", \"c, d\");"},
        {"#define CAT(a, b, ...) a ## b(__VA_ARGS__)\nCAT(pu, ts, \"x\"); CAT(, f, 1);",
         "/* variadic macro CAT(a, b, ...) expanded where used */\nputs(\"x\"); f(1);"},
        // Arguments are expanded before they are put in, the result read
        // again, and a macro never expanded within its own expansion.
        {"#define A(...) f(__VA_ARGS__)\n#define B(...) A(__VA_ARGS__) + g(A(1))\nB(A(2));",
         "/* variadic macro A(...) expanded where used */\n/* variadic macro B(...) expanded where used */\n"
         "f(f(2)) + g(f(1));"},
        {"#define open(...) open(__VA_ARGS__, 0)\nopen(p);", "/* variadic macro open(...) expanded where used */\nopen(p, 0);"},
        // No two tokens of the expansion run together with each other or with what is around it.
        {"#define NEG(...) -__VA_ARGS__\nint a = -NEG(-1);", "/* variadic macro NEG(...) expanded where used */\nint a = - - -1;"},
    });
}

TEST(StrictVariadicMacros, TheLinesOfAUseAndOfADefinitionKeepTheirCount)
{
    expect_strict({
        // The expansion stands on the use's first line; its other lines keep their comments.
        {"#define LOG(fmt, ...) printf(fmt, __VA_ARGS__)\nint f() {\n    LOG(\"%d %d\",\n        a, /* b */\n        b); a++;\n}",
         "/* variadic macro LOG(fmt, ...) expanded where used */\nint f() {\n    printf(\"%d %d\", a, b)\n        /* b */\n        ; a++;\n}"},
        {"#define LOG(fmt, ...) printf(fmt, __VA_ARGS__)\nint f() {\n    LOG\n        (\"%d\", 1);\n}",
         "/* variadic macro LOG(fmt, ...) expanded where used */\nint f() {\n    printf(\"%d\", 1)\n        ;\n}"},
        // A definition over several lines, and its comments.
        {"#define LOG(fmt, ...) \\\n    printf(fmt, __VA_ARGS__) /* to stdout */\nLOG(\"%d\", 1);",
         std::string(log_comment) + "\n/* to stdout */\nprintf(\"%d\", 1);"},
        {"#define LOG(fmt, ...) printf(fmt, __VA_ARGS__) /* starts\n   ends */ LOG(\"%d\", 1);",
         std::string(log_comment) + " /* starts\n   ends */ printf(\"%d\", 1);"},
    });
}

TEST(StrictVariadicMacros, UsesInTheBodyOfAnotherMacro)
{
    expect_strict({
        {"#define LOG(fmt, ...) printf(fmt, __VA_ARGS__)\n#define SHOW(x) LOG(\"%d\\n\", x)\n#define HERE LOG(\"%s\", \"here\")",
         std::string(log_comment) + "\n#define SHOW(x) printf(\"%d\\n\", x)\n#define HERE printf(\"%s\", \"here\")"},
        // A variadic macro's body is expanded with it, where it is used.
        {"#define A(...) f(__VA_ARGS__)\n#define B(...) A(#__VA_ARGS__)\nB(x, y);",
         "/* variadic macro A(...) expanded where used */\n/* variadic macro B(...) expanded where used */\nf(\"x, y\");"},
        // Defined again after #undef, and no longer a variadic macro.
        {"#define A(...) f(__VA_ARGS__)\n#undef A\n#define A(...) g(__VA_ARGS__)\nA(1);\n#undef A\n#define A(x) h(x)\nA(2);",
         "/* variadic macro A(...) expanded where used */\n#undef A\n/* variadic macro A(...) expanded where used */\ng(1);\n"
         "#undef A\n#define A(x) h(x)\nA(2);"},
    });
}

TEST(StrictVariadicMacros, AMacroWhoseBodyOnlyAUseCanExpandIsExpandedAtItsUses)
{
    expect_strict({
        // What it is given is put in as it is: the #define stays.
        {"#define P(f, ...) f(__VA_ARGS__)\n#define CALL(f) P(g, f)",
         "/* variadic macro P(f, ...) expanded where used */\n#define CALL(f) g(f)"},
        // The preprocessor puts the macro's arguments in first where the
        // expansion quotes or pastes them or would take a name for one of
        // them, and __func__ names the function of the use.
        {"#define Q(...) #__VA_ARGS__\n#define SHOW(x) Q(x)\nchar *s = SHOW(a + b);",
         "/* variadic macro Q(...) expanded where used */\n/* macro SHOW(x) expanded where used */\nchar *s = \"a + b\";"},
        {"#define P(...) f(__VA_ARGS__)\n#define CALL(f) P(g)\nint x = CALL(h);",
         "/* variadic macro P(...) expanded where used */\n/* macro CALL(f) expanded where used */\nint x = f(g);"},
        {"#define LOG(fmt, ...) printf(\"%s: \" fmt, __func__, __VA_ARGS__)\n#define SHOW(x) LOG(\"%d\", x)\n"
         "int main(void) {\n    SHOW(1);\n}",
         "/* variadic macro LOG(fmt, ...) expanded where used */\n/* macro SHOW(x) expanded where used */\n"
         "int main() {\n    printf(\"%s: %d\", \"main\", 1);\n}"},
        {"#define WHERE() puts(__func__)\n#define HERE __func__\nint f(void) {\n    WHERE();\n    return HERE[0];\n}",
         "/* macro WHERE() expanded where used */\n/* macro HERE expanded where used */\nint f() {\n    puts(\"f\");\n"
         "    return \"f\"[0];\n}"},
    });
}

TEST(StrictVariadicMacros, WhatCannotBeExpandedIsLeftWithAWarning)
{
    const std::string log = "#define LOG(fmt, ...) printf(fmt, __VA_ARGS__)\n";
    expect_strict_warnings({
        {log + "int f() {\n    LOG(\"%d\", 1", std::string(log_comment) + "\nint f() {\n    LOG(\"%d\", 1",
         "    LOG(\"%d\", 1\nmain.c:3: WARNING: Variadic macro LOG not expanded: its arguments do not close\n"},
        {log + "LOG(\"%d\",\n#ifdef X\n1\n#else\n2\n#endif\n);",
         std::string(log_comment) + "\nLOG(\"%d\",\n#ifdef X\n1\n#else\n2\n#endif\n);",
         "LOG(\"%d\",\nmain.c:2: WARNING: Variadic macro LOG not expanded: a directive stands among its arguments\n"},
        {log + "#define APPLY(f, x) f(\"%d\", x)\nAPPLY(LOG, 1); s.LOG = 2;",
         std::string(log_comment) + "\n#define APPLY(f, x) f(\"%d\", x)\nAPPLY(LOG, 1); s.LOG = 2;",
         "APPLY(LOG, 1); s.LOG = 2;\nmain.c:3: WARNING: Variadic macro LOG not expanded: it is passed on without arguments\n"},
        {log + "#define CALL LOG", std::string(log_comment) + "\n#define CALL LOG",
         "#define CALL LOG\nmain.c:2: WARNING: Variadic macro LOG not expanded: it is passed on without arguments\n"},
        {"#define TWO(a, b, ...) f(a, b)\nTWO(1);", "/* variadic macro TWO(a, b, ...) expanded where used */\nTWO(1);",
         "TWO(1);\nmain.c:2: WARNING: Variadic macro TWO not expanded: too few arguments\n"},
        {"#ifdef DEBUG\n" + log + "#else\n#define LOG(fmt, ...)\n#endif\nLOG(\"%d\", 1);",
         "#ifdef DEBUG\n" + std::string(log_comment) + "\n#else\n/* variadic macro LOG(fmt, ...) expanded where used */\n#endif\n"
         "LOG(\"%d\", 1);",
         "LOG(\"%d\", 1);\nmain.c:6: WARNING: Variadic macro LOG not expanded: it is defined more than once\n"},
        {log + "#ifndef LOG\n#endif", std::string(log_comment) + "\n#ifndef LOG\n#endif",
         "#ifndef LOG\nmain.c:2: WARNING: Variadic macro LOG tested by a directive: the translation does not define it\n"},
        {"#define OPT(f, ...) g(f __VA_OPT__(,) __VA_ARGS__)", "#define OPT(f, ...) g(f __VA_OPT__(,) __VA_ARGS__)",
         "#define OPT(f, ...) g(f __VA_OPT__(,) __VA_ARGS__)\n"
         "main.c:1: WARNING: Variadic macro OPT not converted: its body uses __VA_OPT__\n"},
        // A #define over several lines whose body only its uses can expand.
        {"#define Q(...) #__VA_ARGS__\n#define SHOW(x) \\\n    Q(x)",
         "/* variadic macro Q(...) expanded where used */\n#define SHOW(x) \\\n    Q(x)",
         "    Q(x)\nmain.c:3: WARNING: Variadic macro Q not expanded: its expansion depends on the parameters "
         "of the macro it is used in\n"},
    });
}

TEST(StrictVariadicMacros, ExpansionsPastTheBoundsAreLeft)
{
    // Each D doubles what it is given: 2 to the 18th tokens.
    std::string doubling = "#define D(...) __VA_ARGS__ __VA_ARGS__\nint x = ";
    for (int i = 0; i < 18; ++i)
        doubling += "D(";
    doubling += "1" + std::string(18, ')') + ";";
    const test::TranslateRun wide = test::strict(doubling + "\n");
    EXPECT_NE(wide.messages.find("WARNING: Variadic macro D not expanded: its expansion is too long"), std::string::npos);
    std::string nested = "#define A(...) f(__VA_ARGS__)\nint y = ";
    for (int i = 0; i < 250; ++i)
        nested += "A(";
    nested += "1" + std::string(250, ')') + ";";
    const test::TranslateRun deep = test::strict(nested + "\n");
    EXPECT_NE(deep.messages.find("WARNING: Variadic macro A not expanded: it nests too deeply"), std::string::npos);
}

TEST(StrictVariadicMacros, AnOperatorOfADefinitionThatStaysIsWarnedAboutOnce)
{
    expect_strict_warnings({
        {"#define STR(x) #x", "#define STR(x) #x", "#define STR(x) #x\nmain.c:1: WARNING: '#' String literal operator not converted\n"},
        {"#define CAT(a, b) a ## b", "#define CAT(a, b) a ## b",
         "#define CAT(a, b) a ## b\nmain.c:1: WARNING: '##' Token paste operator not converted\n"},
        // Expanded where it is used, a variadic macro's operators go with it.
        {"#define Q(...) #__VA_ARGS__", "/* variadic macro Q(...) expanded where used */", ""},
    });
}

TEST(StrictVariadicMacros, ClassicModeLeavesThem)
{
    const test::TranslateRun run = test::translate_text("#define LOG(fmt, ...) printf(fmt, ## __VA_ARGS__)\nLOG(\"x\");\n");
    EXPECT_EQ(run.output, "#define LOG(fmt, ...) printf(fmt, ## __VA_ARGS__)\nLOG(\"x\");\n");
    EXPECT_NE(run.messages.find("'##' Token paste operator not converted"), std::string::npos);
}

} // namespace
} // namespace vorn
