#include <gtest/gtest.h>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;

const std::string stdbool = "#include <stdbool.h>\n";
const std::string defines = "#define bool int\n#define true 1\n#define false 0\n";

// The rows' bodies inside a function with a bool b, an int n and a pointer p.
std::string in_body(const std::string& statements)
{
    return stdbool + "int f(int n, char *p) {\n    bool b = false;\n" + statements + "\n}";
}
std::string out_body(const std::string& statements)
{
    return defines + "int f( n, p )\nint n;\nchar *p;\n{\n    int b = false;\n" + statements + "\n}";
}

TEST(StrictBooleans, TheHeaderAndTheTypesBecomeInt)
{
    expect_strict({
        {"#include <stdbool.h> /* C99 */\nbool ready;\n_Bool on;", defines.substr(0, defines.size() - 1) + " /* C99 */\nint ready;\nint on;"},
        {"typedef _Bool flag;\nflag ok = 2;", "typedef int flag;\nflag ok = !!(2);"},
        {"#define FLAG _Bool\nunsigned sz = sizeof(_Bool);", "#define FLAG int\nunsigned sz = sizeof(int);"},
        // A bit-field of one bit keeps 1 only unsigned.
        {"struct s { _Bool on : 1, off : 1; _Bool x, *p; };", "struct s { unsigned on : 1, off : 1; int x, *p; };"},
        // The associations of _Generic name their types as written.
        // Without <stdbool.h> bool is any other name.
        {"int bool = 2;", "int bool = 2;"},
    });
    // Inside a _Generic selection, which stays as written, so that its
    // associations name no type twice.
    expect_strict_warnings({
        {"int k = _Generic(x, _Bool: 1, int: 2);", "int k = _Generic(x, _Bool: 1, int: 2);",
         "int k = _Generic(x, _Bool: 1, int: 2);\nmain.c:1: WARNING: _Generic has no K&R form: left as written\n"},
    });
}

TEST(StrictBooleans, EveryStoreKeepsZeroOrOne)
{
    expect_strict({
        // Assignments, the value written !!(...) unless it is 0 or 1 already.
        {in_body("    b = n;\n    b = n & 4;\n    b = (n);"), out_body("    b = !!(n);\n    b = !!(n & 4);\n    b = !!(n);")},
        {in_body("    b = n > 1;\n    b = !p;\n    b = n && p;\n    b = true;\n    b = 0;\n    b = b;\n    b = n ? 1 : 0;"),
         out_body("    b = n > 1;\n    b = !p;\n    b = n && p;\n    b = true;\n    b = 0;\n    b = b;\n    b = n ? 1 : 0;")},
        {in_body("    b = (n > 1) | (n < 0);\n    b = n ? 2 : 0;"), out_body("    b = (n > 1) | (n < 0);\n    b = !!(n ? 2 : 0);")},
        // Compound assignments and steps.
        {in_body("    b |= n;\n    b &= n;\n    b *= n;\n    b ^= true;\n    b ^= n;\n    b += 1;\n    b <<= n;"),
         out_body("    b |= !!(n);\n    b &= n;\n    b *= !!(n);\n    b ^= true;\n    b = !!(b ^ (n));\n    b = !!(b + (1));\n"
                  "    b = !!(b << (n));")},
        {in_body("    b++;\n    b--;\n    ++b;\n    --b;"),
         out_body("    (b ? 1 : (b = 1, 0));\n    (b = !b, !b);\n    (b = 1);\n    (b = !b);")},
        // Through pointers, arrays and members, and in initialisers.
        {stdbool + "struct s { bool on; int n; };\nint f(struct s *q, bool *bp) {\n    bool all[2];\n    bool c = q->n, d = 1;\n"
                   "    *bp = q->n;\n    all[1] = 5;\n    q->on = q->n;\n    q++->on = 2;\n    return 0;\n}",
         defines + "struct s { int on; int n; };\nint f( q, bp )\nstruct s *q;\nint *bp;\n{\n    int all[2];\n    int c = !!(q->n), d = 1;\n"
                   "    *bp = !!(q->n);\n    all[1] = !!(5);\n    q->on = !!(q->n);\n    q++->on = !!(2);\n    return 0;\n}"},
        // Casts, at the call of a bool parameter and the return of a bool function.
        {stdbool + "void set(bool on, int n);\nbool odd(int n) {\n    set(n, n);\n    set(n == 1, n);\n    return (bool) n + 1;\n}",
         defines + "int set();\nint odd( n )\nint n;\n{\n    set(!!(n), n);\n    set(n == 1, n);\n    return !!((int)!! n + 1);\n}"},
        {stdbool + "bool odd(int n) { if (n) return n % 2; return false; }",
         defines + "int odd( n )\nint n;\n{ if (n) return !!(n % 2); return false; }"},
        {"_Bool check(int n);\nint g(int n) { return n; }", "int check();\nint g( n )\nint n;\n{ return n; }"},
    });
}

// However a declaration comes to name bool, its stores are found: through
// macros, typedef names, anonymous structs and the structs that hold one.
TEST(StrictBooleans, StoresAreFoundHoweverTheTypeNamesBool)
{
    const auto in = [](const std::string& store) { return "int f(int n) {\n    " + store + " = n;\n    return 0;\n}"; };
    const auto out = [](const std::string& store) {
        return "int f( n )\nint n;\n{\n    " + store + " = !!(n);\n    return 0;\n}";
    };
    expect_strict({
        {"#define FLAG _Bool\nFLAG b;\n" + in("b"), "#define FLAG int\nFLAG b;\n" + out("b")},
        {stdbool + "#define FLAG bool\n#define AGAIN FLAG\nAGAIN b;\n" + in("b"),
         defines + "#define FLAG int\n#define AGAIN FLAG\nAGAIN b;\n" + out("b")},
        {stdbool + "typedef struct { bool on; } opt;\nstruct { struct { opt o; } in; } s;\n" + in("s.in.o.on"),
         defines + "typedef struct { int on; } opt;\nstruct { struct { opt o; } in; } s;\n" + out("s.in.o.on")},
        {stdbool + "struct in { struct { bool on; } x[2]; };\nstruct out { struct in i; } o;\n" + in("o.i.x[1].on"),
         defines + "struct in { struct { int on; } x[2]; };\nstruct out { struct in i; } o;\n" + out("o.i.x[1].on")},
        // What only points at a struct with a bool member is no bool.
        {stdbool + "struct in { bool on; };\nstruct { struct in *p; int n; } s;\n" + in("s.n"),
         defines + "struct in { int on; };\nstruct { struct in *p; int n; } s;\nint f( n )\nint n;\n{\n    s.n = n;\n    return 0;\n}"},
    });
}

TEST(StrictBooleans, InitialisersOfAggregatesKeepTheirBoolMembersZeroOrOne)
{
    const std::string opt = "struct opt { char *name; bool on; int n; };\n";
    const std::string opt_out = "struct opt { char *name; int on; int n; };\n";
    expect_strict({
        {stdbool + opt + "static struct opt table[] = {\n    { \"a\", 5, 2 },\n    \"b\", true, 3,\n};",
         defines + opt_out + "static struct opt table[] = {\n    { \"a\", !!(5), 2 },\n    \"b\", true, 3,\n};"},
        {stdbool + opt + "struct opt o = { .n = 4, .on = 2 };\nstatic bool seen[2][2] = { 1, 2, { 3 } };",
         defines + opt_out + "struct opt o = { 0, !!(2), 4 };\nstatic int seen[2][2] = { 1, !!(2), { !!(3) } };"},
        // An automatic one, whose initializer moves into its template.
        {stdbool + opt + "int f(int n) {\n    struct opt o = { \"x\", n, 1 };\n    return o.n;\n}",
         defines + opt_out + "int f( n )\nint n;\n{\n    struct opt o; static struct opt _V1 = { \"x\", 0, 1 };\n"
                             "    { char *_Vd = (char *) &o, *_Vs = (char *) &_V1; unsigned _Vn = sizeof o; while (_Vn-- > 0) *_Vd++ = *_Vs++; }\n"
                             "    o.on = !!(n);\n    return o.n;\n}"},
    });
}

TEST(StrictBooleans, WhatIsLeftWithAWarning)
{
    expect_strict_warnings({
        {in_body("    *p++ += 2;\n    *(p += 1) += 1;"), out_body("    *p++ += 2;\n    *(p += 1) += 1;"), ""}, // no bool
        {stdbool + "bool *next(void);\nint f(void) {\n    *next() += 2;\n    (*next())++;\n}",
         defines + "int *next();\nint f() {\n    *next() += 2;\n    (*next())++;\n}",
         "    *next() += 2;\nmain.c:4: WARNING: Compound assignment to a bool not converted\n"
         "    (*next())++;\nmain.c:5: WARNING: Increment or decrement of a bool not converted\n"},
        {stdbool + "struct opt { bool on; };\nstruct opt u = { .off = 4 };", defines + "struct opt { int on; };\nstruct opt u = { .off = 4 };",
         "struct opt u = { .off = 4 };\nmain.c:3: WARNING: Initialiser of u: the values of its bool members not converted\n"
         "struct opt u = { .off = 4 };\nmain.c:3: WARNING: Initializer list not converted: a designator names a member its "
         "type does not have\n"},
    });
}

} // namespace
} // namespace vorn
