/*
 * Checks that the strict rewrite empties the parameter lists of function pointer types and
 * prototypes while leaving text that only resembles such a list unchanged. Each case pairs an
 * input with its exact expected output, so blanks and line breaks count too. Cases that expect a
 * message go through expect_strict_warnings, with the message text as a third string.
 */
#include <gtest/gtest.h>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;

TEST(StrictFunctionPointers, TypesLoseTheirParameterLists)
{
    // A line break inside an emptied list survives: the two-line list of open becomes "(", a
    // newline and the old indentation before ")", so later lines keep their numbers. Nested lists
    // vanish with the outer one, as in apply, while pick loses both its own list and that of the
    // pointer it returns. A void return type becomes int.
    expect_strict({
        {"typedef int (*cmp_fn)(const char *, const char *);", "typedef int (*cmp_fn)();"},
        {"typedef void (*table_t[4])(int);", "typedef int (*table_t[4])();"},
        {"static int (*handlers[3])(int, char *) = { 0 };", "static int (*handlers[3])() = { 0 };"},
        {"struct ops {\n    int (*open)(const char *name,\n                int mode);\n    void (*close)(int);\n};",
         "struct ops {\n    int (*open)(\n                );\n    int (*close)();\n};"},
        {"struct s { int (*f)(int); union { int (*g)(char); } u; } v, (*w)(int);",
         "struct s { int (*f)(); union { int (*g)(); } u; } v, (*w)();"},
        {"int (*pick(int n))(char *);", "int (*pick())();"},
        {"int apply(int (*f)(int (*)(int), int), int n);", "int apply();"},
        {"extern int (*signal(int, int (*)(int)))(int);", "extern int (*signal())();"},
        // In a body: declarations, casts and sizeof.
        {"int f() {\n    int (*fp)(int) = (int (*)(int)) 0;\n}", "int f() {\n    int (*fp)() = (int (*)()) 0;\n}"},
        {"int f() {\n    n = sizeof(int (*)(int)) + sizeof (int);\n}",
         "int f() {\n    n = sizeof(int (*)()) + sizeof (int);\n}"},
        {"int f() {\n    q = (struct s *(*)(int)) p;\n    r = (handler_t (*)(int)) p;\n}",
         "int f() {\n    q = (struct s *(*)()) p;\n    r = (handler_t (*)()) p;\n}"},
        {"int t[] = { sizeof(int (*)(int)),\n           2 };", "int t[] = { sizeof(int (*)()),\n           2 };"},
    });
}

TEST(StrictFunctionPointers, DefineBodiesAreCode)
{
    // The macro's own parameters, such as (name), stay; only lists in the body are emptied. The
    // backslash must survive with its line break, or the ")" would fall outside the macro.
    expect_strict({
        {"#define SIG_DFL ((void (*)(int))0)", "#define SIG_DFL ((int (*)())0)"},
        {"#define HANDLER void (*)(int)", "#define HANDLER int (*)()"},
        {"#define DECLARE(name) static int name(int a, \\\n                                      int b)",
         "#define DECLARE(name) static int name(\\\n                                      )"},
    });
}

TEST(StrictFunctionPointers, CallsAndExpressionsStay)
{
    // Brackets after brackets are not enough to make a list: (a)(b) has no type before it, so its
    // argument must stay.
    expect_strict({
        {"int f() {\n    (*fp)(x);\n    x = (a)(b);\n    y = (*tab[i])(x, y);\n}",
         "int f() {\n    (*fp)(x);\n    x = (a)(b);\n    y = (*tab[i])(x, y);\n}"},
        {"#define MAX(a, b) ((a) > (b) ? (a) : (b))", "#define MAX(a, b) ((a) > (b) ? (a) : (b))"},
        {"#define CALL(fp) (*fp)(x)", "#define CALL(fp) (*fp)(x)"},
        {"#define PAIR(a, b) (a, b)", "#define PAIR(a, b) (a, b)"},
        {"/* int (*f)(int); */", "/* int (*f)(int); */"},
        {"char *s = \"int (*f)(int);\";", "char *s = \"int (*f)(int);\";"},
    });
    // The "(int)" here is part of a file name, so the line stays whole and the one message
    // concerns the include not being found.
    expect_strict_warnings({
        {"#include \"x(int).h\"", "#include \"x(int).h\"",
         "#include \"x(int).h\"\nmain.c:1: WARNING: Include file \"x(int).h\" not found: its declarations are unknown\n"},
    });
}

} // namespace
} // namespace vorn
