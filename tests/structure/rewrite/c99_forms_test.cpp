/*
 * Table-driven checks of how strict translation treats constructs that K&R C lacks, from __func__
 * and hexadecimal floats to statement expressions. Each row is a separate source text handed to a
 * shared helper, with the exact output expected from it, so spacing, line breaks and kept comments
 * count as much as the tokens. The first test covers constructs that have an equivalent spelling.
 * The other two add a third string, the expected warnings: the offending line echoed, then its
 * position and the message. A row whose third string is empty demands that nothing is reported.
 */
#include <gtest/gtest.h>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;

// Several rows pair a construct with a lookalike that must survive, so a rewrite by token alone
// would fail. The & goes from &f where f names a function, but stays in &x, in the binary x &
// f(1), and in &f where a local int f hides the function.
TEST(StrictC99Forms, GetTheirKAndRSpelling)
{
    // Character constants become plain numbers: octal \101 is 1*64 + 0*8 + 1 = 65, and the two
    // UTF-8 bytes c3 a9 are one character, 233. A static assertion becomes an extern array of size
    // 1 or -1, so a false condition still stops compilation while no storage is defined; the
    // counter in _A1, _A2, _A3 runs on across scopes. Hexadecimal floats scale by powers of two:
    // 0x1.8p1 is 1.5 * 2 = 3.0. The f suffix matters to the shortest form, as 0.1f need only round
    // back to the same float.
    expect_strict({
        // __func__: the name of the function around it.
        {"int main(void) {\n    puts(__func__);\n}", "int main() {\n    puts(\"main\");\n}"},
        {"static int\nrun(int n)\n{\n    return log_at(__func__, n);\n}", "static int\nrun( n )\nint n;\n{\n    return log_at(\"run\", n);\n}"},
        // A wide character constant: its value.
        {"int a = L'A', n = L'\\n', o = L'\\101', e = L'\\u00e9', u = U'\xc3\xa9', s = u'x';",
         "int a = 65, n = 10, o = 65, e = 233, u = 233, s = 120;"},
        {"#define WIDE_A L'A'", "#define WIDE_A 65"},
        {"char *s = u8\"text\";", "char *s = \"text\";"},
        // A function's address is its name.
        {"int f(int);\nint (*p)() = &f;\nint g(void) {\n    int x, *q = &x;\n    p = & f;\n    return x & f(1);\n}",
         "int f();\nint (*p)() = f;\nint g() {\n    int x, *q = &x;\n    p = f;\n    return x & f(1);\n}"},
        {"int f(int);\nint g(void) {\n    int f = 1;\n    return &f != 0;\n}", "int f();\nint g() {\n    int f = 1;\n    return &f != 0;\n}"},
        // A parameter's brackets, in every layout of a definition.
        {"int sum(int n, int a[static 4]) { return a[0]; }", "int sum( n, a )\nint n;\nint a[];\n{ return a[0]; }"},
        {"int sum(int n,\n        int a[static 4], int m[*][3])\n{\n}", "int sum(n,\n        a, m)\nint n;\nint a[];\nint m[][3];\n{\n}"},
        // _Static_assert, at file scope and in a block, with and without its message.
        {"_Static_assert(sizeof(int) >= 2, \"int\");\nint f(void) {\n    _Static_assert(1,\n                   \"one\" /* always */);\n"
         "    _Static_assert(2 > 1);\n}",
         "extern char _A1[(sizeof(int) >= 2) ? 1 : -1];\nint f() {\n    extern char _A2[(1) ? 1 : -1]\n                   /* always */;\n"
         "    extern char _A3[(2 > 1) ? 1 : -1];\n}"},
        // A hexadecimal floating constant: the shortest decimal one of the same value.
        {"double h = 0x1.8p1, t = 0x1p-3, f = 0x1.99999ap-4f, big = 0x1.fffffffffffffp1023, l = 0xAp0L;",
         "double h = 3.0, t = 0.125, f = 0.1f, big = 1.7976931348623157e+308, l = 10.0L;"},
        {"#define THIRD 0x1.5555555555555p-2", "#define THIRD 0.3333333333333333"},
    });
}

// The flexible array is the one construct here that is both changed and warned about, since
// data[1] compiles but alters the structure's size. The rest stay as written: __func__, for
// instance, has no single known name at file scope, in a #define body or under NAME(f).
TEST(StrictC99Forms, WhatIsLeftWithAWarning)
{
    // The position in a warning counts lines of the input, not of the output, which can differ
    // once a header is split into parameter declarations.
    expect_strict_warnings({
        {"struct buf {\n    int n;\n    char data[];\n};", "struct buf {\n    int n;\n    char data[1];\n};",
         "    char data[];\nmain.c:3: WARNING: Flexible array member data declared with one element: the structure grows by one\n"},
        {"wchar_t *w = L\"wide\";", "wchar_t *w = L\"wide\";", "wchar_t *w = L\"wide\";\nmain.c:1: WARNING: Wide string literal not converted\n"},
        {"int m = L'ab';", "int m = L'ab';", "int m = L'ab';\nmain.c:1: WARNING: Wide character constant L'ab' not converted\n"},
        {"char *where = __func__;", "char *where = __func__;",
         "char *where = __func__;\nmain.c:1: WARNING: __func__ outside a function not converted\n"},
        {"#define HERE \\\n    __func__", "#define HERE \\\n    __func__",
         "    __func__\nmain.c:2: WARNING: __func__ in a #define body not converted\n"},
        {"int NAME(f)(int a) {\n    puts(__func__);\n}", "int NAME(f)( a )\nint a;\n{\n    puts(__func__);\n}",
         "    puts(__func__);\nmain.c:2: WARNING: __func__ in a function whose name a macro makes not converted\n"},
        {"struct s {\n    _Static_assert(1, \"x\");\n    int a;\n};", "struct s {\n    _Static_assert(1, \"x\");\n    int a;\n};",
         "    _Static_assert(1, \"x\");\nmain.c:2: WARNING: _Static_assert among members not converted\n"},
        {"double d = 0x1p99999;", "double d = 0x1p99999;",
         "double d = 0x1p99999;\nmain.c:1: WARNING: Hexadecimal floating constant 0x1p99999 not converted\n"},
    });
}

// Rows without a warning mark where detection must stop: sizeof n is constant although n is a
// parameter, and a macro, an enum constant or a quotient of sizeofs also gives a fixed array size.
TEST(StrictC99Forms, WhatHasNoKAndRFormIsLeftWithAWarning)
{
    expect_strict_warnings({
        {"int f(int n) {\n    char buf[sizeof n];\n    int a[n + 1];\n    return 0;\n}", "int f( n )\nint n;\n{\n    char buf[sizeof n];\n    int a[n + 1];\n    return 0;\n}",
         "    int a[n + 1];\nmain.c:3: WARNING: Variable-length array a not converted\n"},
        {"#define N 4\nenum { M = 2 };\nint f(void) {\n    int a[N], b[M * 2], c[sizeof(a) / sizeof(a[0])];\n}",
         "#define N 4\n#define M 2\n\nint f() {\n    int a[N], b[M * 2], c[sizeof(a) / sizeof(a[0])];\n}", ""},
        {"struct s {\n    union { int i; float f; };\n    struct { int x; } named;\n};",
         "struct s {\n    union { int i; float f; };\n    struct { int x; } named;\n};",
         "    union { int i; float f; };\nmain.c:2: WARNING: Anonymous structure or union member not converted\n"},
        {"int f(void) {\n    return ({ int t = g(); t * t; });\n}", "int f() {\n    return ({ int t = g(); t * t; });\n}",
         "    return ({ int t = g(); t * t; });\nmain.c:2: WARNING: Statement expression not converted\n"},
        {"#define SQ(x) ({ int t = (x); t * t; })", "#define SQ(x) ({ int t = (x); t * t; })",
         "#define SQ(x) ({ int t = (x); t * t; })\nmain.c:1: WARNING: Statement expression not converted\n"},
        {"_Pragma(\"pack(1)\") struct s { int a; };", "_Pragma(\"pack(1)\") struct s { int a; };",
         "_Pragma(\"pack(1)\") struct s { int a; };\nmain.c:1: WARNING: _Pragma operator not converted\n"},
        {"int caf\\u00e9 = 1;\nchar *e = \"\\u00e9\";\nchar *ok = \"\\\\u\";", "int caf\\u00e9 = 1;\nchar *e = \"\\u00e9\";\nchar *ok = \"\\\\u\";",
         "int caf\\u00e9 = 1;\nmain.c:1: WARNING: Universal character name not converted\n"
         "char *e = \"\\u00e9\";\nmain.c:2: WARNING: Universal character name not converted\n"},
    });
}

} // namespace
} // namespace vorn
