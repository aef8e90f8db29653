#include <gtest/gtest.h>

#include <string>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;

TEST(StrictVarargs, DefinitionsInEveryLayout)
{
    expect_strict({
        {"int report(const char *fmt, ...)\n{\n    va_list ap;\n    va_start(ap, fmt);",
         "int report( fmt, va_alist )\nchar *fmt;\nva_dcl\n{\n    va_list ap;\n    va_start(ap);"},
        // The return type above, the "{" and the body on the header line.
        {"static long\nsum(int n, ...) { va_list ap; va_start(ap, n); }",
         "static long\nsum( n, va_alist )\nint n;\nva_dcl\n{ va_list ap; va_start(ap); }"},
        // Over several lines, va_alist stays where the "..." stood; the
        // comments go with their parameters.
        {"int say(int level,   /* how loud */\n        const char *fmt,\n        ... /* what */)\n{\n"
         "    va_list ap;\n    va_start(ap, fmt);\n}",
         "int say(level,\n        fmt,\n        va_alist)\nint level; /* how loud */\nchar *fmt;\nva_dcl /* what */\n{\n"
         "    va_list ap;\n    va_start(ap);\n}"},
        // The declarations come after the line that holds the ")", and after
        // a comment that runs on from it.
        {"int f(int a, ...) /* one\n   two */\n{ va_list ap; va_start(ap, a); }",
         "int f( a, va_alist ) /* one\n   two */\nint a;\nva_dcl\n{ va_list ap; va_start(ap); }"},
        {"int f(int a, ...) ATTR {\n    va_start(ap, a);\n}",
         "int f( a, va_alist ) ATTR\nint a;\nva_dcl\n{\n    va_start(ap);\n}"},
        // Lists inside it are emptied.
        {"void (*pick(int (*cmp)(int, ...), ...))(int) { va_list ap; va_start(ap, cmp); }",
         "int (*pick( cmp, va_alist ))()\nint (*cmp)();\nva_dcl\n{ va_list ap; va_start(ap); }"},
        // Declarations and function-pointer types lose their lists as any other.
        {"int report(const char *fmt, ...);\ntypedef int (*printer)(const char *, ...);",
         "int report();\ntypedef int (*printer)();"},
        // Headers that conditional directives cut: a return type split by
        // #ifdef, and a header written in each branch.
        {"#ifdef TESTING\nchar *\n#else\nstatic char *\n#endif\ngrab(unsigned n, const char *fmt, ...) {\n"
         "    va_list ap;\n    va_start(ap, fmt);\n}",
         "#ifdef TESTING\nchar *\n#else\nstatic char *\n#endif\ngrab( n, fmt, va_alist )\nunsigned n;\nchar *fmt;\n"
         "va_dcl\n{\n    va_list ap;\n    va_start(ap);\n}"},
        {"#if A\nint f(void *u, const char *s, ...)\n#else\nint f(void *u, int n, const char *s, ...)\n#endif\n{\n"
         "    va_list ap;\n    va_start(ap, s);\n}",
         "#if A\nint f( u, s, va_alist )\nchar *u;\nchar *s;\nva_dcl\n#else\nint f( u, n, s, va_alist )\nchar *u;\n"
         "int n;\nchar *s;\nva_dcl\n#endif\n{\n    va_list ap;\n    va_start(ap);\n}"},
        // K&R already, as a first run leaves it.
        {"int f( a, va_alist )\nint a;\nva_dcl\n{\n    va_list ap;\n    va_start(ap);",
         "int f( a, va_alist )\nint a;\nva_dcl\n{\n    va_list ap;\n    va_start(ap);"},
    });
}

TEST(StrictVarargs, ABodyThatCallsNoVaStartLosesTheDots)
{
    expect_strict({
        {"int stub(const char *fmt, ...) { return 0; }", "int stub( fmt )\nchar *fmt;\n{ return 0; }"},
        {"int stub(int a,\n         ...)\n{\n    return a;\n}", "int stub(a\n         )\nint a;\n{\n    return a;\n}"},
        {"int stub(int a, int b, ...) {\n}", "int stub( a, b )\nint a;\nint b;\n{\n}"},
        {"int stub(int a,\n         int b, ...) {\n}", "int stub(a,\n         b)\nint a;\nint b;\n{\n}"},
        // A comment before the "..." goes with the last parameter.
        {"int stub(int a,\n         /* more */\n         ...) {\n}",
         "int stub(a\n\n         )\nint a; /* more */\n{\n}"},
        {"int stub(...) {\n}", "int stub() {\n}"},
        {"#ifdef T\nchar *\n#else\nstatic char *\n#endif\nstub(unsigned n, ...) {\n    return 0;\n}",
         "#ifdef T\nchar *\n#else\nstatic char *\n#endif\nstub( n )\nunsigned n;\n{\n    return 0;\n}"},
        // The body ends where its braces close, whatever is inside.
        {"int stub(int a, ...) {\n    if (a) {\n        g(a);\n    }\n}\nint h(int b, ...) {\n    va_list ap;\n"
         "    va_start(ap, b);\n}",
         "int stub( a )\nint a;\n{\n    if (a) {\n        g(a);\n    }\n}\nint h( b, va_alist )\nint b;\nva_dcl\n{\n"
         "    va_list ap;\n    va_start(ap);\n}"},
    });
}

TEST(StrictVarargs, TheVaStartCallsOfTheBodyLoseTheirSecondArgument)
{
    expect_strict({
        // In inner blocks, twice, over two lines.
        {"int f(int n, ...)\n{\n    va_list ap;\n    if (n) {\n        va_start(ap, n);\n        va_end(ap);\n    }\n"
         "    va_start(ap,\n             n);\n}",
         "int f( n, va_alist )\nint n;\nva_dcl\n{\n    va_list ap;\n    if (n) {\n        va_start(ap);\n"
         "        va_end(ap);\n    }\n    va_start(ap\n             );\n}"},
        // Inside an expression, after the first call of a body.
        {"int f(int n, ...)\n{\n    va_list ap;\n    va_start(ap, n);\n    va_end(ap);\n"
         "    return (va_start(ap, n), va_arg(ap, int));\n}",
         "int f( n, va_alist )\nint n;\nva_dcl\n{\n    va_list ap;\n    va_start(ap);\n    va_end(ap);\n"
         "    return (va_start(ap), va_arg(ap, int));\n}"},
        // A call of a macro that calls va_start counts as a call: its own
        // va_start is left (with a warning when it has two arguments).
        {"#define START(ap) va_start(ap)\nint f(int n, ...)\n{\n    va_list ap;\n    START(ap);\n}",
         "#define START(ap) va_start(ap)\nint f( n, va_alist )\nint n;\nva_dcl\n{\n    va_list ap;\n    START(ap);\n}"},
        // Other names, and calls with one argument or more than two, stay.
        {"int f(int n, ...)\n{\n    my_va_start(ap, n);\n    va_start(ap);\n    va_start(ap, n, 1);\n}",
         "int f( n, va_alist )\nint n;\nva_dcl\n{\n    my_va_start(ap, n);\n    va_start(ap);\n    va_start(ap, n, 1);\n}"},
        {"int f(int n) {\n    va_start(ap);\n}", "int f( n )\nint n;\n{\n    va_start(ap);\n}"},
    });
}

TEST(StrictVarargs, WarnsAboutTheVaStartCallsItLeaves)
{
    expect_strict_warnings({
        {"#define START(ap, last) va_start(ap, last)", "#define START(ap, last) va_start(ap, last)",
         "#define START(ap, last) va_start(ap, last)\nmain.c:1: WARNING: va_start in a macro not converted\n"},
        {"#define START(ap, last) \\\n    va_start(ap, last)", "#define START(ap, last) \\\n    va_start(ap, last)",
         "#define START(ap, last) \\\nmain.c:1: WARNING: va_start in a macro not converted\n"},
        {"int f(int n)\n{\n    va_list ap;\n    va_start(ap, n);\n}",
         "int f( n )\nint n;\n{\n    va_list ap;\n    va_start(ap, n);\n}",
         "    va_start(ap, n);\nmain.c:4: WARNING: va_start outside a variadic definition not converted\n"},
        // Right after the body of a variadic definition: the next
        // definition's body is none of it.
        {"int v(int n, ...)\n{\n    va_start(ap, n);\n}\nint f(int n) {\n    va_start(ap, n);\n}",
         "int v( n, va_alist )\nint n;\nva_dcl\n{\n    va_start(ap);\n}\nint f( n )\nint n;\n{\n    va_start(ap, n);\n}",
         "    va_start(ap, n);\nmain.c:6: WARNING: va_start outside a variadic definition not converted\n"},
        // A header left as it stands leaves its body's calls too.
        {"int f(int,\n      ...)\n{\n    va_list ap;\n    va_start(ap, n);\n}",
         "int f(int,\n      ...)\n{\n    va_list ap;\n    va_start(ap, n);\n}",
         "int f(int,\nmain.c:1: WARNING: Parameter list not converted\n"},
        // An attribute macro's arguments before the name are no list: the
        // header converts.
        {"static void PRINTF_LIKE(1, 2)\ndie(const char *fmt, ...)\n{\n    va_start(ap, fmt);\n}",
         "static int PRINTF_LIKE(1, 2)\ndie( fmt, va_alist )\nchar *fmt;\nva_dcl\n{\n    va_start(ap);\n}", ""},
        // A K&R definition receives a float as a double.
        {"int f(float x, ...)\n{\n    va_list ap;\n    float *p = &x;\n    va_start(ap, x);\n}",
         "int f( x, va_alist )\nfloat x;\nva_dcl\n{\n    va_list ap;\n    float *p = &x;\n    va_start(ap);\n}",
         "    float *p = &x;\nmain.c:4: WARNING: Address or size of float parameter x: a K&R definition receives it as "
         "double\n"},
    });
}

TEST(StrictVarargs, StdargBecomesVarargs)
{
    expect_strict({
        {"#include <stdarg.h>", "#include <varargs.h>"},
        {"#  include  <stdarg.h> /* va_list */", "#include  <varargs.h> /* va_list */"},
        {"int f() {\n#include <stdarg.h>\n}", "int f() {\n#include <varargs.h>\n}"},
    });
    // A header of the file's own by that name, and other names, stay.
    expect_strict_warnings({
        {"#include \"stdarg.h\"\n#include <stdarg.hh>\n#define H <stdarg.h>",
         "#include \"stdarg.h\"\n#include <stdarg.hh>\n#define H <stdarg.h>",
         "#include \"stdarg.h\"\nmain.c:1: WARNING: Include file \"stdarg.h\" not found: its declarations are unknown\n"},
    });
}

TEST(StrictVarargs, CallsKeepTheCastsOfTheirFixedArguments)
{
    expect_strict({
        {"void note(long level, const char *fmt, ...);\nint main() {\n    note(1, \"%d\", 2);\n}\n"
         "void note(long level, const char *fmt, ...) {\n}\nint g() {\n    note(3, \"%s\", \"x\");\n}",
         "int note();\nint main() {\n    note((long)1, \"%d\", 2);\n}\n"
         "int note( level, fmt )\nlong level;\nchar *fmt;\n{\n}\nint g() {\n    note((long)3, \"%s\", \"x\");\n}"},
    });
}

TEST(StrictVarargs, ClassicModeLeavesThemAlone)
{
    const std::string input = "#include <stdarg.h>\nint f(int n, ...)\n{\n    va_list ap;\n    va_start(ap, n);\n}\n";
    const test::TranslateRun run = test::translate_text(input);
    EXPECT_EQ(run.output, input);
    EXPECT_EQ(run.messages, "");
}

TEST(StrictVarargs, AHeaderWaitingPastTheLimitIsLeft)
{
    std::string body;
    for (int i = 0; i < 1000; ++i)
        body += "    n += " + std::to_string(i) + ";\n";
    const std::string input = "int f(int n, ...)\n{\n    va_list ap;\n" + body + "    va_start(ap, n);\n}\n";
    const test::TranslateRun run = test::strict(input + "int g(int a, ...) {\n}\n");
    EXPECT_EQ(run.output, input + "int g( a )\nint a;\n{\n}\n");
    EXPECT_EQ(run.messages, "int f(int n, ...)\nmain.c:1: WARNING: Declaration too long, not converted\n");
}

} // namespace
} // namespace vorn
