#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict_twice;
using test::expect_strict_warnings_twice;
using test::LineCase;
using test::WarningCase;

// The rows below include <string.h>, so that the copies read as memcpy.
std::vector<LineCase> with_string_h(std::vector<LineCase> rows)
{
    for (LineCase& row : rows) {
        row.line = "#include <string.h>\n" + row.line;
        row.expected = "#include <string.h>\n" + row.expected;
    }
    return rows;
}

TEST(StrictAggregates, ArraysStayAutomatic)
{
    expect_strict_twice(with_string_h({
        // Sized, unsized, nested braces, partly initialised, braces left out.
        {"int f(int x)\n{\n    int seen[4] = {0};\n    return seen[x];\n}",
         "int f( x )\nint x;\n{\n    int seen[4]; static int _V1[4] = {0};\n    memcpy((char *) seen, (char *) _V1, sizeof seen);\n"
         "    return seen[x];\n}"},
        {"int f(int x)\n{\n    int t[2][2] = {{1, 2}, {3, x}};\n    int p[4] = { x };\n"
         "    int m[][2] = { 1, 2, 3, x };\n    return 0;\n}",
         "int f( x )\nint x;\n{\n    int t[2][2]; static int _V1[2][2] = {{1, 2}, {3, 0}};\n"
         "    int p[4]; static int _V2[4] = { 0 };\n    int m[2][2]; static int _V3[2][2] = { 1, 2, 3, 0 };\n"
         "    memcpy((char *) t, (char *) _V1, sizeof t);\n    t[1][1] = x;\n    memcpy((char *) p, (char *) _V2, sizeof p);\n    p[0] = x;\n"
         "    memcpy((char *) m, (char *) _V3, sizeof m);\n    m[1][1] = x;\n    return 0;\n}"},
        // Strings into char arrays: the size counts each escape as one
        // character, the pieces of a joined literal, and the final NUL.
        {"int f()\n{\n    char msg[] = \"hi\";\n    char esc[] = \"a\\tb\\001\";\n    char joined[] = \"ab\" \"cd\";\n"
         "    char braced[] = { \"xy\" };\n    char names[][4] = { \"ab\", \"c\" };\n    return 0;\n}",
         "int f()\n{\n    char msg[3]; static char _V1[3] = \"hi\";\n    char esc[5]; static char _V2[5] = \"a\\tb\\001\";\n"
         "    char joined[5]; static char _V3[5] = \"abcd\";\n    char braced[3]; static char _V4[3] = { \"xy\" };\n"
         "    char names[2][4]; static char _V5[2][4] = { \"ab\", \"c\" };\n    memcpy((char *) msg, (char *) _V1, sizeof msg);\n"
         "    memcpy((char *) esc, (char *) _V2, sizeof esc);\n    memcpy((char *) joined, (char *) _V3, sizeof joined);\n"
         "    memcpy((char *) braced, (char *) _V4, sizeof braced);\n    memcpy((char *) names, (char *) _V5, sizeof names);\n    return 0;\n}"},
        // Pointers to locals; an array of function pointers keeps its type.
        {"int f(int a)\n{\n    int b = a;\n    int *p[3] = { &a, &b };\n    int (*op[2])(int) = { g, 0 };\n"
         "    return *p[1];\n}",
         "int f( a )\nint a;\n{\n    int b = a;\n    int *p[3]; static int *_V1[3] = { 0, 0 };\n"
         "    int (*op[2])(); static int (*_V2[2])() = { 0, 0 };\n    memcpy((char *) p, (char *) _V1, sizeof p);\n    p[0] = &a;\n"
         "    p[1] = &b;\n    memcpy((char *) op, (char *) _V2, sizeof op);\n    op[0] = g;\n    return *p[1];\n}"},
        // A typedef of an array, and an "auto" that stays.
        {"typedef int vec[3];\nint f(int a)\n{\n    vec v = { 1, a };\n    auto int k[2] = { a };\n    return 0;\n}",
         "typedef int vec[3];\nint f( a )\nint a;\n{\n    vec v; static vec _V1 = { 1, 0 };\n"
         "    auto int k[2]; static int _V2[2] = { 0 };\n    memcpy((char *) v, (char *) _V1, sizeof v);\n    v[1] = a;\n"
         "    memcpy((char *) k, (char *) _V2, sizeof k);\n    k[0] = a;\n    return 0;\n}"},
    }));
}

TEST(StrictAggregates, StructuresAndUnions)
{
    expect_strict_twice(with_string_h({
        // Members set from parameters; a structure copied from another is
        // assigned once the declarations end.
        {"struct pt { int x, y; };\nint f(int a)\n{\n    struct pt q = { a, 1 };\n    struct pt r = q;\n"
         "    return r.x;\n}",
         "struct pt { int x, y; };\nint f( a )\nint a;\n{\n    struct pt q; static struct pt _V1 = { 0, 1 };\n"
         "    struct pt r;\n    memcpy((char *) &q, (char *) &_V1, sizeof q);\n    q.x = a;\n    r = q;\n    return r.x;\n}"},
        // Members that are arrays and structures, with and without braces;
        // an array of structures gets its size.
        {"struct span { int lo, hi; };\nstruct rec { char name[4]; struct span s[2]; int *p; };\nint f(int a)\n{\n"
         "    struct rec r = { \"ab\", { { 1, a } }, &a };\n    struct rec rs[] = { { \"x\" }, { \"y\", 1, 2, 3, a } };\n"
         "    return 0;\n}",
         "struct span { int lo, hi; };\nstruct rec { char name[4]; struct span s[2]; int *p; };\nint f( a )\nint a;\n"
         "{\n    struct rec r; static struct rec _V1 = { \"ab\", { { 1, 0 } }, 0 };\n"
         "    struct rec rs[2]; static struct rec _V2[2] = { { \"x\" }, { \"y\", 1, 2, 3, 0 } };\n"
         "    memcpy((char *) &r, (char *) &_V1, sizeof r);\n    r.s[0].hi = a;\n    r.p = &a;\n    memcpy((char *) rs, (char *) _V2, sizeof rs);\n"
         "    rs[1].s[1].hi = a;\n    return 0;\n}"},
        // A union sets its first member; a typedef of an unnamed structure
        // and one of a tag defined after it.
        {"union u { int i; char c[4]; };\ntypedef struct { int x, y; } point;\ntypedef struct later later_t;\n"
         "struct later { int a; int b; };\nint f(int a)\n{\n    union u w = { a };\n    point p = { 1, a };\n"
         "    later_t l = { 2, a };\n    return 0;\n}",
         "union u { int i; char c[4]; };\ntypedef struct { int x, y; } point;\ntypedef struct later later_t;\n"
         "struct later { int a; int b; };\nint f( a )\nint a;\n{\n    union u w; static union u _V1 = { 0 };\n"
         "    point p; static point _V2 = { 1, 0 };\n    later_t l; static later_t _V3 = { 2, 0 };\n"
         "    memcpy((char *) &w, (char *) &_V1, sizeof w);\n    w.i = a;\n    memcpy((char *) &p, (char *) &_V2, sizeof p);\n    p.y = a;\n"
         "    memcpy((char *) &l, (char *) &_V3, sizeof l);\n    l.b = a;\n    return 0;\n}"},
        // Members over several lines, a nested structure, an unnamed bit-field
        // (which takes no element), and a structure type of the block itself.
        {"struct cfg {\n    struct { int on; } flag;\n    int : 3;\n    int level : 4;\n};\nint f(int a)\n{\n"
         "    struct cfg c = { { a }, a + 1 };\n    struct loc {\n        int p, q;\n    } here = { a, 1 }, *hp = &here;\n"
         "    return c.level + hp->p;\n}",
         "struct cfg {\n    struct { int on; } flag;\n    int : 3;\n    int level : 4;\n};\nint f( a )\nint a;\n{\n"
         "    struct cfg c; static struct cfg _V1 = { { 0 }, 0 };\n    struct loc {\n        int p, q;\n"
         "    } here, *hp; static struct loc _V2 = { 0, 1 };\n    memcpy((char *) &c, (char *) &_V1, sizeof c);\n    c.flag.on = a;\n"
         "    c.level = a + 1;\n    memcpy((char *) &here, (char *) &_V2, sizeof here);\n    here.p = a;\n    hp = &here;\n"
         "    return c.level + hp->p;\n}"},
        // A structure defined inside another, after a comment, and used on
        // its own.
        {"struct outer { /* x */ struct inner { int a, b; } in; int n; };\nint f(int v)\n{\n"
         "    struct inner x = { 1, v };\n    struct outer o = { { v }, 2 };\n    return 0;\n}",
         "struct outer { /* x */ struct inner { int a, b; } in; int n; };\nint f( v )\nint v;\n{\n"
         "    struct inner x; static struct inner _V1 = { 1, 0 };\n"
         "    struct outer o; static struct outer _V2 = { { 0 }, 2 };\n    memcpy((char *) &x, (char *) &_V1, sizeof x);\n"
         "    x.b = v;\n    memcpy((char *) &o, (char *) &_V2, sizeof o);\n    o.in.a = v;\n    return 0;\n}"},
        // All constant: the members need not be known.
        {"int f()\n{\n    struct tm when = { 0, 30, 12 };\n    return when.tm_hour;\n}",
         "int f()\n{\n    struct tm when; static struct tm _V1 = { 0, 30, 12 };\n    memcpy((char *) &when, (char *) &_V1, sizeof when);\n"
         "    return when.tm_hour;\n}"},
        // The same for typedef names of types not read: literals, sizeof and
        // casts are constant, and braces tell the count of an unsized array.
        {"int f(int x)\n{\n    te_item vars[] = { {\"sum\", 0, 2}, {\"neg\", 0, 1} };\n"
         "    mystery m[2] = { {1, 2}, {3, 4} };\n"
         "    mystery_t t = { \"a\", sizeof(int), -1, 'c', (char *) 0 };\n    return 0;\n}",
         "int f( x )\nint x;\n{\n"
         "    te_item vars[2]; static te_item _V1[2] = { {\"sum\", 0, 2}, {\"neg\", 0, 1} };\n"
         "    mystery m[2]; static mystery _V2[2] = { {1, 2}, {3, 4} };\n"
         "    mystery_t t; static mystery_t _V3 = { \"a\", sizeof(int), -1, 'c', (char *) 0 };\n"
         "    memcpy((char *) vars, (char *) _V1, sizeof vars);\n"
         "    memcpy((char *) m, (char *) _V2, sizeof m);\n"
         "    memcpy((char *) &t, (char *) &_V3, sizeof t);\n    return 0;\n}"},
    }));
}

TEST(StrictAggregates, InitialisersRunInTheOrderWritten)
{
    expect_strict_twice(with_string_h({
        // f(), then g(), then the read of a[1]; what comes before the first
        // aggregate stays in its declaration.
        {"int h()\n{\n    int n = f();\n    int a[2] = { n, g() };\n    int m = a[1];\n    char *s = \"x\";\n"
         "    return m;\n}",
         "int h()\n{\n    int n = f();\n    int a[2]; static int _V1[2] = { 0, 0 };\n    int m;\n    char *s;\n"
         "    memcpy((char *) a, (char *) _V1, sizeof a);\n    a[0] = n;\n    a[1] = g();\n    m = a[1];\n    s = \"x\";\n"
         "    return m;\n}"},
        // Several declarators: the first stays, those after the aggregate
        // move; a template of one that is not last follows the ";".
        {"int h(int x)\n{\n    int y = 1, b[2] = { y, 2 }, z = b[0];\n    int c[2] = { x, 1 }, w = { 2 };\n"
         "    return 0;\n}",
         "int h( x )\nint x;\n{\n    int y = 1, b[2], z; static int _V1[2] = { 0, 2 };\n"
         "    int c[2], w; static int _V2[2] = { 0, 1 };\n    memcpy((char *) b, (char *) _V1, sizeof b);\n    b[0] = y;\n"
         "    z = b[0];\n    memcpy((char *) c, (char *) _V2, sizeof c);\n    c[0] = x;\n    w = 2;\n    return 0;\n}"},
        // A string literal in pieces over lines moves joined, once.
        {"int f(int x)\n{\n    int a[2] = { x, 1 };\n    char *m =\n        \"ab\"\n        \"cd\";\n"
         "    return a[0] + m[0];\n}",
         "int f( x )\nint x;\n{\n    int a[2]; static int _V1[2] = { 0, 1 };\n    char *m\n\n        ;\n"
         "    memcpy((char *) a, (char *) _V1, sizeof a);\n    a[0] = x;\n    m = \"abcd\";\n"
         "    return a[0] + m[0];\n}"},
        // An initializer over several lines keeps its lines and comments.
        {"int f(int x)\n{\n    int n = 1, list[] = {\n        x,      /* first */\n        2,\n    }, *p = list;\n"
         "    return p[0];\n}",
         "int f( x )\nint x;\n{\n    int n = 1, list[2]\n        /* first */\n\n    , *p;"
         " static int _V1[2] = { 0,      /* first */ 2, };\n    memcpy((char *) list, (char *) _V1, sizeof list);\n    list[0] = x;\n"
         "    p = list;\n    return p[0];\n}"},
    }));
}

TEST(StrictAggregates, WhereTheStatementsGo)
{
    expect_strict_twice(with_string_h({
        // After comments and blank lines, before the first statement; on its
        // line when it shares one; before the "}" of a block without one.
        {"int k(int x)\n{\n    int list[] = {\n        x,\n        2,\n    };\n    /* note */\n\n    return list[0];\n}",
         "int k( x )\nint x;\n{\n    int list[2]; static int _V1[2] = {\n        0,\n        2,\n    };\n    /* note */\n"
         "\n    memcpy((char *) list, (char *) _V1, sizeof list);\n    list[0] = x;\n    return list[0];\n}"},
        {"int k(int x)\n{\n    if (x) { int a[1] = { x }; return a[0]; }\n    {\n        int c[1] = { x };\n    }\n"
         "    return 0;\n}",
         "int k( x )\nint x;\n{\n    if (x) { int a[1]; static int _V1[1] = { 0 }; memcpy((char *) a, (char *) _V1, sizeof a); a[0] = x;"
         " return a[0]; }\n    {\n        int c[1]; static int _V2[1] = { 0 };\n        memcpy((char *) c, (char *) _V2, sizeof c);\n"
         "        c[0] = x;\n    }\n    return 0;\n}"},
        // A recursive function: each call has its own path.
        {"int walk(int depth)\n{\n    int path[2] = { depth, 0 };\n\n    if (depth > 0)\n"
         "        path[1] = walk(depth - 1);\n    return path[0] + path[1];\n}",
         "int walk( depth )\nint depth;\n{\n    int path[2]; static int _V1[2] = { 0, 0 };\n\n"
         "    memcpy((char *) path, (char *) _V1, sizeof path);\n    path[0] = depth;\n    if (depth > 0)\n"
         "        path[1] = walk(depth - 1);\n    return path[0] + path[1];\n}"},
        // A conditional group among the declarations that moves nothing.
        {"int f(int x)\n{\n    char buf[8] = \"\";\n#ifdef DEBUG\n    int trace;\n#endif\n    return buf[x];\n}",
         "int f( x )\nint x;\n{\n    char buf[8]; static char _V1[8] = \"\";\n#ifdef DEBUG\n    int trace;\n#endif\n"
         "    memcpy((char *) buf, (char *) _V1, sizeof buf);\n    return buf[x];\n}"},
    }));
}

TEST(StrictAggregates, AmongConditionalDirectives)
{
    expect_strict_twice(with_string_h({
        // An aggregate in each branch, later initialisers in a branch: each
        // copy and assignment under the branch of its declaration, the
        // branches of one group written as one, before the first statement.
        {"int f(int x)\n{\n#ifdef WIDE\n    int a[3] = { 1, x, 2 };\n#else\n    int a[2] = { x, 1 };\n"
         "#endif\n    int n = a[0];\n#ifdef TRACE\n    int m = n + 1;\n#endif\n    return a[0] + n;\n}",
         "int f( x )\nint x;\n{\n#ifdef WIDE\n    int a[3]; static int _V1[3] = { 1, 0, 2 };\n#else\n"
         "    int a[2]; static int _V2[2] = { 0, 1 };\n#endif\n    int n;\n#ifdef TRACE\n    int m;\n"
         "#endif\n#ifdef WIDE\n    memcpy((char *) a, (char *) _V1, sizeof a);\n    a[1] = x;\n#else\n"
         "    memcpy((char *) a, (char *) _V2, sizeof a);\n    a[0] = x;\n#endif\n    n = a[0];\n"
         "#ifdef TRACE\n    m = n + 1;\n#endif\n    return a[0] + n;\n}"},
        // The first statement inside a branch: the statements go before the
        // group, which holds no declaration but one of an inner block.
        {"int f(int x)\n{\n    char buf[4] = \"\";\n    int a[2] = { x, 1 };\n#ifdef TRACE\n"
         "    { int t = a[0]; trace(t); }\n#endif\n    return a[0];\n}",
         "int f( x )\nint x;\n{\n    char buf[4]; static char _V1[4] = \"\";\n"
         "    int a[2]; static int _V2[2] = { 0, 1 };\n    memcpy((char *) buf, (char *) _V1, sizeof buf);\n"
         "    memcpy((char *) a, (char *) _V2, sizeof a);\n    a[0] = x;\n#ifdef TRACE\n"
         "    { int t = a[0]; trace(t); }\n#endif\n    return a[0];\n}"},
        // #elif (which the directive rule writes as #else and #if) and a
        // group nested in a branch.
        {"int f(int x)\n{\n#if LEVEL > 1\n    int a[2] = { x, 1 };\n#elif LEVEL > 0\n"
         "    int a[2] = { 1, x };\n#  ifdef TRACE\n    int t = x;\n#  endif\n#else\n"
         "    int a[2] = { 2, 2 };\n#endif\n    return a[0];\n}",
         "int f( x )\nint x;\n{\n#if LEVEL > 1\n    int a[2]; static int _V1[2] = { 0, 1 };\n#else\n"
         "#if LEVEL > 0\n    int a[2]; static int _V2[2] = { 1, 0 };\n#ifdef TRACE\n    int t;\n#endif\n"
         "#else\n    int a[2]; static int _V3[2] = { 2, 2 };\n#endif\n#endif\n#if LEVEL > 1\n"
         "    memcpy((char *) a, (char *) _V1, sizeof a);\n    a[0] = x;\n#else\n#if LEVEL > 0\n"
         "    memcpy((char *) a, (char *) _V2, sizeof a);\n    a[1] = x;\n#ifdef TRACE\n    t = x;\n#endif\n"
         "#else\n    memcpy((char *) a, (char *) _V3, sizeof a);\n#endif\n#endif\n    return a[0];\n}"},
        // A first statement that shares its line: the directives take lines
        // of their own.
        {"int f(int x)\n{\n#ifdef EXTRA\n    int e[1] = { x };\n#endif\n    int b[1] = { x }; return b[0];\n"
         "}",
         "int f( x )\nint x;\n{\n#ifdef EXTRA\n    int e[1]; static int _V1[1] = { 0 };\n#endif\n"
         "    int b[1]; static int _V2[1] = { 0 };\n#ifdef EXTRA\n"
         "    memcpy((char *) e, (char *) _V1, sizeof e);\n    e[0] = x;\n#endif\n"
         "    memcpy((char *) b, (char *) _V2, sizeof b);\n    b[0] = x;\n    return b[0];\n}"},
        // Before the "}" of a block whose declarations all stand in one
        // branch: inside it, nothing repeated.
        {"int f(int x)\n{\n    if (x) {\n#ifdef A\n        int a[1] = { x };\n#endif\n    }\n    return 0;\n"
         "}",
         "int f( x )\nint x;\n{\n    if (x) {\n#ifdef A\n        int a[1]; static int _V1[1] = { 0 };\n"
         "        memcpy((char *) a, (char *) _V1, sizeof a);\n        a[0] = x;\n#endif\n    }\n"
         "    return 0;\n}"},
        // Directives inside an initializer stay in the template, declared
        // first, before the object: an unsized array takes its count from
        // it, and one that is not the last declarator ends its declaration.
        {"struct entry { char *name; int value; };\nint f(int x)\n{\n"
         "    struct entry table[] = { {\"a\", 1},\n#ifdef WITH_B\n        {\"b\", 2},\n#endif\n    };\n"
         "    int n = 1, list[2] = {\n#ifdef BIG\n        100,\n#else\n        1,\n#endif\n    }, k = x;\n"
         "    return table[0].value + list[0] + k;\n}",
         "struct entry { char *name; int value; };\nint f( x )\nint x;\n{\n"
         "    static struct entry _V1[] = { {\"a\", 1},\n#ifdef WITH_B\n        {\"b\", 2},\n#endif\n"
         "    }; struct entry table[sizeof _V1 / sizeof _V1[0]];\n    int n; static int _V2[2] = {\n"
         "#ifdef BIG\n        100,\n#else\n        1,\n#endif\n    }; int list[2], k;\n"
         "    memcpy((char *) table, (char *) _V1, sizeof table);\n    n = 1;\n"
         "    memcpy((char *) list, (char *) _V2, sizeof list);\n    k = x;\n"
         "    return table[0].value + list[0] + k;\n}"},
    }));
}

TEST(StrictAggregates, LeftAmongConditionalDirectives)
{
    expect_strict_warnings_twice({
        // In the other branch, the declaration would follow the statements.
        {"int f(int x)\n{\n    int a[2] = { x, 1 };\n#ifdef B\n    g();\n#else\n    int b = 1;\n#endif\n"
         "    return a[0];\n}",
         "int f( x )\nint x;\n{\n    static int a[2] = { x, 1 };\n#ifdef B\n    g();\n#else\n"
         "    int b = 1;\n#endif\n    return a[0];\n}",
         "    static int a[2] = { x, 1 };\n"
         "main.c:3: WARNING: Initialised aggregate a not converted: a declaration follows a conditional branch that"
         " holds the first statement of its block\n"},
        {"int f(int x)\n{\n#ifdef A\n    int a[1] = { x };\n#else\n    g();\n#endif\n    int n = 2;\n"
         "    return n;\n}",
         "int f( x )\nint x;\n{\n#ifdef A\n    static int a[1] = { x };\n#else\n    g();\n#endif\n"
         "    { int n = 2;\n    return n;\n} }",
         "    static int a[1] = { x };\n"
         "main.c:4: WARNING: Initialised aggregate a not converted: a declaration follows a conditional branch that"
         " holds the first statement of its block\n"},
        // A condition to repeat that goes on over lines, or that an #undef
        // may have changed.
        {"int f(int x)\n{\n#if defined(A) && \\\n    defined(B)\n    int a[2] = { x, 1 };\n#endif\n"
         "    int b[1] = { x };\n    return 0;\n}",
         "int f( x )\nint x;\n{\n#if defined(A) && \\\n    defined(B)\n    static int a[2] = { x, 1 };\n"
         "#endif\n    static int b[1] = { x };\n    return 0;\n}",
         "    static int a[2] = { x, 1 };\n"
         "main.c:5: WARNING: Initialised aggregate a not converted: the conditional directives of its block cannot be"
         " repeated where its declarations end\n"
         "    static int b[1] = { x };\n"
         "main.c:7: WARNING: Initialised aggregate b not converted: the conditional directives of its block cannot be"
         " repeated where its declarations end\n"},
        {"int f(int x)\n{\n#ifdef A\n    int a[1] = { x };\n#undef A\n#endif\n    int b[1] = { x };\n"
         "    return 0;\n}",
         "int f( x )\nint x;\n{\n#ifdef A\n    static int a[1] = { x };\n#undef A\n#endif\n"
         "    static int b[1] = { x };\n    return 0;\n}",
         "    static int a[1] = { x };\n"
         "main.c:4: WARNING: Initialised aggregate a not converted: the conditional directives of its block cannot be"
         " repeated where its declarations end\n"
         "    static int b[1] = { x };\n"
         "main.c:7: WARNING: Initialised aggregate b not converted: the conditional directives of its block cannot be"
         " repeated where its declarations end\n"},
        // The first statement in a branch after a declaration in it: no
        // place sees both declarations.
        {"int f(int x)\n{\n    int a[1] = { x };\n#ifdef A\n    int b[1] = { x }; return a[0];\n#endif\n"
         "    return 0;\n}",
         "int f( x )\nint x;\n{\n    static int a[1] = { x };\n#ifdef A\n"
         "    static int b[1] = { x }; return a[0];\n#endif\n    return 0;\n}",
         "    static int a[1] = { x };\n"
         "main.c:3: WARNING: Initialised aggregate a not converted: a conditional directive stands among the"
         " declarations of its block\n"
         "    static int b[1] = { x }; return a[0];\n"
         "main.c:5: WARNING: Initialised aggregate b not converted: a conditional directive stands among the"
         " declarations of its block\n"},
        // A directive inside an initializer whose elements are not all
        // constant: which element is which depends on the branch.
        {"int f(int x)\n{\n    int a[2] = {\n#ifdef X\n        x,\n#endif\n        1 };\n    return 0;\n}",
         "int f( x )\nint x;\n{\n    static int a[2] = {\n#ifdef X\n        x,\n#endif\n        1 };\n    return 0;\n}",
         "    static int a[2] = {\n"
         "main.c:3: WARNING: Initialised aggregate a not converted: a directive stands among its lines\n"},
    });
}

TEST(StrictAggregates, WholeStructureElements)
{
    // An element without braces where a structure stands is that structure
    // whole when the tables give it its type: a variable, a call, "*p".
    // Else it sets the first member, as a scalar does.
    expect_strict_twice(with_string_h({
        {"struct in { int a, b; };\nstruct outer { int n; struct in in; int m; };\n"
         "union u { struct in i; long l; };\nstruct in make(int);\nint f(int x, struct in inner)\n{\n"
         "    struct outer o = { 1, inner, 2 };\n    struct outer calls = { 1, make(x), 2 };\n"
         "    struct outer scalar = { 1, x, 2 };\n    union u w = { inner };\n"
         "    struct in pair[2] = { inner, { 1, 2 } };\n    struct in *p = &inner;\n"
         "    struct outer through = { x, *p };\n    return o.n;\n}",
         "struct in { int a, b; };\nstruct outer { int n; struct in in; int m; };\n"
         "union u { struct in i; long l; };\nstruct in make();\nint f( x, inner )\nint x;\n"
         "struct in inner;\n{\n    struct outer o; static struct outer _V1 = { 1, { 0 }, 2 };\n"
         "    struct outer calls; static struct outer _V2 = { 1, { 0 }, 2 };\n"
         "    struct outer scalar; static struct outer _V3 = { 1, 0, 2 };\n"
         "    union u w; static union u _V4 = { { 0 } };\n"
         "    struct in pair[2]; static struct in _V5[2] = { { 0 }, { 1, 2 } };\n    struct in *p;\n"
         "    struct outer through; static struct outer _V6 = { 0, { 0 } };\n"
         "    memcpy((char *) &o, (char *) &_V1, sizeof o);\n    o.in = inner;\n"
         "    memcpy((char *) &calls, (char *) &_V2, sizeof calls);\n    calls.in = make(x);\n"
         "    memcpy((char *) &scalar, (char *) &_V3, sizeof scalar);\n    scalar.in.a = x;\n"
         "    memcpy((char *) &w, (char *) &_V4, sizeof w);\n    w.i = inner;\n"
         "    memcpy((char *) pair, (char *) _V5, sizeof pair);\n    pair[0] = inner;\n    p = &inner;\n"
         "    memcpy((char *) &through, (char *) &_V6, sizeof through);\n    through.n = x;\n"
         "    through.in = *p;\n    return o.n;\n}"},
        // Types that macros name, directly and through a typedef: members
        // and values of "#define NUM long" are scalars, those of
        // "#define IN struct in" that structure.
        {"#define NUM long\n#define IN struct in\ntypedef NUM num_t;\nstruct in { int a, b; };\n"
         "struct rec { NUM n; num_t m; IN in; };\nint f(NUM x, num_t y, IN inner)\n{\n"
         "    struct rec r = { x, y, inner };\n    struct rec s = { 1, 2, x };\n    return 0;\n}",
         "#define NUM long\n#define IN struct in\ntypedef NUM num_t;\nstruct in { int a, b; };\n"
         "struct rec { NUM n; num_t m; IN in; };\nint f( x, y, inner )\nNUM x;\nnum_t y;\nIN inner;\n{\n"
         "    struct rec r; static struct rec _V1 = { 0, 0, { 0 } };\n"
         "    struct rec s; static struct rec _V2 = { 1, 2, 0 };\n"
         "    memcpy((char *) &r, (char *) &_V1, sizeof r);\n    r.n = x;\n    r.m = y;\n    r.in = inner;\n"
         "    memcpy((char *) &s, (char *) &_V2, sizeof s);\n    s.in.a = x;\n    return 0;\n}"},
        // Braces left out over an array of structures: x is an int.
        {"struct span { int lo, hi; };\nstruct rec { struct span s[2]; };\nint f(int x)\n{\n"
         "    struct rec r = { 1, 2, x };\n    return 0;\n}",
         "struct span { int lo, hi; };\nstruct rec { struct span s[2]; };\nint f( x )\nint x;\n{\n"
         "    struct rec r; static struct rec _V1 = { 1, 2, 0 };\n    memcpy((char *) &r, (char *) &_V1, sizeof r);\n"
         "    r.s[1].lo = x;\n    return 0;\n}"},
    }));
}

TEST(StrictAggregates, MacroInitializers)
{
    // A macro whose body is a brace list is a template's initializer as it
    // stands; an unsized array takes its count from the template.
    expect_strict_twice(with_string_h({
        {"#define PT_INIT { 0, 0 }\n#define PRIMES { 2, 3, 5, 7 }\n#define PT(a, b) { a, b }\n"
         "struct pt { int x, y; };\nint f(int x)\n{\n    struct pt q = PT_INIT;\n    return q.x;\n}\n"
         "int g(int x)\n{\n    int n = x;\n    int primes[] = PRIMES, *p = primes, k[2] = { 1, x };\n"
         "    auto int again[] = PRIMES;\n    struct pt r = PT(1, 2), s = PT_INIT;\n    return primes[0];\n"
         "}",
         "#define PT_INIT { 0, 0 }\n#define PRIMES { 2, 3, 5, 7 }\n#define PT(a, b) { a, b }\n"
         "struct pt { int x, y; };\nint f( x )\nint x;\n{\n"
         "    struct pt q; static struct pt _V1 = PT_INIT;\n"
         "    memcpy((char *) &q, (char *) &_V1, sizeof q);\n    return q.x;\n}\nint g( x )\nint x;\n{\n"
         "    int n = x;\n"
         "    static int _V2[] = PRIMES; int primes[sizeof _V2 / sizeof _V2[0]], *p, k[2];"
         " static int _V3[2] = { 1, 0 };\n"
         "    static int _V4[] = PRIMES; int again[sizeof _V4 / sizeof _V4[0]];\n"
         "    struct pt r, s; static struct pt _V6 = PT_INIT; static struct pt _V5 = PT(1, 2);\n"
         "    memcpy((char *) primes, (char *) _V2, sizeof primes);\n    p = primes;\n"
         "    memcpy((char *) k, (char *) _V3, sizeof k);\n    k[1] = x;\n"
         "    memcpy((char *) again, (char *) _V4, sizeof again);\n"
         "    memcpy((char *) &r, (char *) &_V5, sizeof r);\n"
         "    memcpy((char *) &s, (char *) &_V6, sizeof s);\n    return primes[0];\n}"},
    }));
    expect_strict_warnings_twice({
        // Arguments that are not constant; an unsized array whose template
        // cannot come first, after a member list; a name that is no macro
        // read is a structure's value, assigned as written.
        {"#define PT(a, b) { a, b }\n#define PRIMES { 2, 3, 5, 7 }\nstruct pt { int x, y; };\nint f(int x)\n"
         "{\n    struct pt q = PT(x, 2);\n    return q.x;\n}\nint g(int x)\n{\n"
         "    struct cell { int p; } list[] = PRIMES;\n    return list[0].p;\n}\nint h(int x)\n{\n"
         "    struct pt o = ORIGIN;\n    return o.x;\n}",
         "#define PT(a, b) { a, b }\n#define PRIMES { 2, 3, 5, 7 }\nstruct pt { int x, y; };\nint f( x )\n"
         "int x;\n{\n    struct pt q = PT(x, 2);\n    return q.x;\n}\nint g( x )\nint x;\n{\n"
         "    static struct cell { int p; } list[] = PRIMES;\n    return list[0].p;\n}\nint h( x )\nint x;\n{\n"
         "    struct pt o = ORIGIN;\n    return o.x;\n}",
         "    struct pt q = PT(x, 2);\n"
         "main.c:6: WARNING: Initialised aggregate q not converted: the arguments of its macro are not constant\n"
         "    static struct cell { int p; } list[] = PRIMES;\n"
         "main.c:11: WARNING: Initialised aggregate list not converted: its size is unknown\n"},
    });
}

TEST(StrictAggregates, DesignatedAndEmptyInitializers)
{
    // The template holds the list positionally, in member and index order:
    // designators out of order, with gaps, nested, GNU ranges, an unsized
    // array sized by its largest index, a union's other member assigned,
    // and "{}" zero.
    expect_strict_twice(with_string_h({
        {"struct pt { int x, y; };\nstruct line { struct pt a, b; int w; };\n"
         "union u { int i; char c[4]; };\nenum { OP_ADD, OP_SUB, OP_MUL = 5 };\nint f(int x)\n{\n"
         "    struct pt p = { .y = x, .x = 1 };\n    int t[] = { [3] = 7 };\n"
         "    int k[6] = { [1] = 2, 3, [OP_MUL] = x };\n"
         "    struct line l = { .b.y = 2, .a = { 1 }, .w = x };\n"
         "    struct pt ps[] = { [1].x = 2, [0] = { 3, 4 } };\n    int r[5] = { [1 ... 3] = 9 };\n"
         "    union u v = { .c = \"ab\" };\n    struct pt q = {};\n    int n = {};\n"
         "    return p.x + t[3] + q.x + n;\n}",
         "struct pt { int x, y; };\nstruct line { struct pt a, b; int w; };\n"
         "union u { int i; char c[4]; };\n#define OP_ADD 0\n#define OP_SUB 1\n#define OP_MUL 5\n\n"
         "int f( x )\nint x;\n{\n    struct pt p; static struct pt _V1 = { 1, 0 };\n"
         "    int t[4]; static int _V2[4] = { 0, 0, 0, 7 };\n"
         "    int k[6]; static int _V3[6] = { 0, 2, 3, 0, 0, 0 };\n"
         "    struct line l; static struct line _V4 = { { 1 }, { 0, 2 }, 0 };\n"
         "    struct pt ps[2]; static struct pt _V5[2] = { { 3, 4 }, { 2 } };\n"
         "    int r[5]; static int _V6[5] = { 0, 9, 9, 9 };\n    union u v; static union u _V7 = { 0 };\n"
         "    struct pt q; static struct pt _V8 = { 0 };\n    int n;\n"
         "    memcpy((char *) &p, (char *) &_V1, sizeof p);\n    p.y = x;\n"
         "    memcpy((char *) t, (char *) _V2, sizeof t);\n    memcpy((char *) k, (char *) _V3, sizeof k);\n"
         "    k[5] = x;\n    memcpy((char *) &l, (char *) &_V4, sizeof l);\n    l.w = x;\n"
         "    memcpy((char *) ps, (char *) _V5, sizeof ps);\n"
         "    memcpy((char *) r, (char *) _V6, sizeof r);\n"
         "    memcpy((char *) &v, (char *) &_V7, sizeof v);\n    v.c[0] = \"ab\"[0];\n"
         "    v.c[1] = \"ab\"[1];\n    v.c[2] = \"ab\"[2];\n    v.c[3] = 0;\n"
         "    memcpy((char *) &q, (char *) &_V8, sizeof q);\n    n = 0;\n    return p.x + t[3] + q.x + n;\n"
         "}"},
        // A compound literal of the object's own type: its list is the
        // object's.
        {"struct pt { int x, y; };\nint f(int x)\n{\n    struct pt p = (struct pt){ .y = x };\n"
         "    struct pt q = (struct pt){ 1, 2 }, r = (struct pt){ x, x };\n    return p.y + q.x + r.y;\n}",
         "struct pt { int x, y; };\nint f( x )\nint x;\n{\n"
         "    struct pt p; static struct pt _V1 = { 0, 0 };\n"
         "    struct pt q, r; static struct pt _V3 = { 0, 0 }; static struct pt _V2 = { 1, 2 };\n"
         "    memcpy((char *) &p, (char *) &_V1, sizeof p);\n    p.y = x;\n"
         "    memcpy((char *) &q, (char *) &_V2, sizeof q);\n"
         "    memcpy((char *) &r, (char *) &_V3, sizeof r);\n    r.x = x;\n    r.y = x;\n"
         "    return p.y + q.x + r.y;\n}"},
    }));
}

TEST(StrictAggregates, CopiesBytesWithoutStringH)
{
    expect_strict_twice({
        {"int f(int x)\n{\n    int seen[4] = { x };\n    struct pt q = { 1 };\n    return seen[0];\n}",
         "int f( x )\nint x;\n{\n    int seen[4]; static int _V1[4] = { 0 };\n"
         "    struct pt q; static struct pt _V2 = { 1 };\n"
         "    { char *_Vd = (char *) seen, *_Vs = (char *) _V1; unsigned _Vn = sizeof seen;"
         " while (_Vn-- > 0) *_Vd++ = *_Vs++; }\n    seen[0] = x;\n"
         "    { char *_Vd = (char *) &q, *_Vs = (char *) &_V2; unsigned _Vn = sizeof q;"
         " while (_Vn-- > 0) *_Vd++ = *_Vs++; }\n    return seen[0];\n}"},
        // Only an include outside every conditional counts.
        {"#ifdef HAVE_STRING_H\n#include <string.h>\n#endif\nint f()\n{\n    char s[2] = \"a\";\n    return s[0];\n}",
         "#ifdef HAVE_STRING_H\n#include <string.h>\n#endif\nint f()\n{\n    char s[2]; static char _V1[2] = \"a\";\n"
         "    { char *_Vd = (char *) s, *_Vs = (char *) _V1; unsigned _Vn = sizeof s;"
         " while (_Vn-- > 0) *_Vd++ = *_Vs++; }\n    return s[0];\n}"},
    });
}

TEST(StrictAggregates, WhatStaysAsItIs)
{
    expect_strict_twice({
        // File scope, indented or not (the classic rule still makes the
        // indented one static), and the storage classes other than auto.
        {"int a[2] = { 1, 2 };\n    int b[2] = { 3, 4 };", "int a[2] = { 1, 2 };\n    static int b[2] = { 3, 4 };"},
        {"int f(int x)\n{\n    static int keep[2] = { 1, 2 };\n    extern int ext[2];\n"
         "    register int r[2] = { 1, 2 };\n    typedef int pair[2];\n    int n = x;\n    return 0;\n}",
         "int f( x )\nint x;\n{\n    static int keep[2] = { 1, 2 };\n    extern int ext[2];\n"
         "    register int r[2] = { 1, 2 };\n    typedef int pair[2];\n    int n = x;\n    return 0;\n}"},
        // No aggregate: brackets after the "=", a pointer to an array (which
        // the classic rule makes static), a structure copied from another.
        {"int f(int x)\n{\n    char *s = name[0];\n    int (*pa)[3] = &arr;\n    auto int (*pb)[3] = &arr;\n"
         "    struct pt r = q;\n    return 0;\n}",
         "int f( x )\nint x;\n{\n    char *s = name[0];\n    int (*pa)[3] = &arr;\n    auto int (*pb)[3] = &arr;\n"
         "    struct pt r = q;\n    return 0;\n}"},
    });
    // Classic mode makes them static, as it always did.
    const test::TranslateRun classic = test::translate_text("int f(int x)\n{\n    int a[2] = { x, 1 };\n    return 0;\n}\n");
    EXPECT_EQ(classic.output, "int f( x )\nint x;\n{\n    static int a[2] = { x, 1 };\n    return 0;\n}\n");
}

TEST(StrictAggregates, WarnsAboutWhatItLeaves)
{
    const std::string open = "int f(int x)\n{\n";
    const std::string head = "int f( x )\nint x;\n{\n";
    expect_strict_warnings_twice({
        // Left as the classic rule leaves them: static when it made them so.
        {"struct pt { int x, y; };\n" + open + "    struct pt p = { .z = 1 };\n    int t[2] = { [2] = 1 };\n"
             "    int u[2] = { [x] = 1 };\n    return 0;\n}",
         "struct pt { int x, y; };\n" + head + "    static struct pt p = { .z = 1 };\n"
             "    static int t[2] = { [2] = 1 };\n    static int u[2] = { [x] = 1 };\n    return 0;\n}",
         "    static struct pt p = { .z = 1 };\n"
         "main.c:4: WARNING: Initialised aggregate p not converted: a designator names a member its type does not"
         " have\n"
         "    static int t[2] = { [2] = 1 };\n"
         "main.c:5: WARNING: Initialised aggregate t not converted: it has more elements than its type holds\n"
         "    static int u[2] = { [x] = 1 };\n"
         "main.c:6: WARNING: Initialised aggregate u not converted: a designator's index is no constant it can"
         " read\n"},
        {open + "    struct unknown v = { x, 2 };\n    return 0;\n}",
         head + "    static struct unknown v = { x, 2 };\n    return 0;\n}",
         "    static struct unknown v = { x, 2 };\n"
         "main.c:3: WARNING: Initialised aggregate v not converted: the members of its type are unknown\n"},
        {"struct span { int lo, hi; };\nstruct rec { struct span s[2]; };\n" + open
             + "    struct rec r = { 1, 2, y };\n    return 0;\n}",
         "struct span { int lo, hi; };\nstruct rec { struct span s[2]; };\n" + head
             + "    static struct rec r = { 1, 2, y };\n    return 0;\n}",
         "    static struct rec r = { 1, 2, y };\n"
         "main.c:5: WARNING: Initialised aggregate r not converted: an element may be a whole structure\n"},
        {open + "    mystery ms[] = { 1, 2 };\n    return 0;\n}", head + "    mystery ms[] = { 1, 2 };\n    return 0;\n}",
         "    mystery ms[] = { 1, 2 };\nmain.c:3: WARNING: Initialised aggregate ms not converted: its size is unknown\n"},
        {open + "    struct { int p; } anon = { x };\n    return 0;\n}",
         head + "    static struct { int p; } anon = { x };\n    return 0;\n}",
         "    static struct { int p; } anon = { x };\n"
         "main.c:3: WARNING: Initialised aggregate anon not converted: its type has no name\n"},
        // The struct's members depend on the branch.
        {"struct cfg {\n#ifdef WIDE\n    int wide;\n#endif\n    int b;\n};\n" + open
             + "    struct cfg c = { x };\n    return 0;\n}",
         "struct cfg {\n#ifdef WIDE\n    int wide;\n#endif\n    int b;\n};\n" + head
             + "    static struct cfg c = { x };\n    return 0;\n}",
         "    static struct cfg c = { x };\n"
         "main.c:9: WARNING: Initialised aggregate c not converted: the members of its type are unknown\n"},
        // A tag or typedef name defined again with other members: which
        // definition holds where is not followed.
        {"struct s { int p; char q[2]; };\nint f(int v)\n{\n    struct s { int r, p; } u;\n    return 0;\n}\n"
             "int g(int v)\n{\n    struct s w = { 1, v };\n    return 0;\n}",
         "struct s { int p; char q[2]; };\nint f( v )\nint v;\n{\n    struct s { int r, p; } u;\n    return 0;\n}\n"
             "int g( v )\nint v;\n{\n    static struct s w = { 1, v };\n    return 0;\n}",
         "    static struct s w = { 1, v };\n"
         "main.c:9: WARNING: Initialised aggregate w not converted: the members of its type are unknown\n"},
        {"#ifdef WIDE\ntypedef struct { long a; int b; } cell;\n#else\ntypedef struct { int b; } cell;\n#endif\n"
             + open + "    cell c = { x };\n    return 0;\n}",
         "#ifdef WIDE\ntypedef struct { long a; int b; } cell;\n#else\ntypedef struct { int b; } cell;\n#endif\n"
             + head + "    cell c = { x };\n    return 0;\n}",
         "    cell c = { x };\n"
         "main.c:8: WARNING: Initialised aggregate c not converted: the members of its type are unknown\n"},
        // An initializer that cannot move after one that would: the block
        // stays as the classic rule leaves it, since order would change.
        {open + "    int a[2] = { x, 1 };\n    mystery m = { a[0] };\n    return 0;\n}",
         head + "    static int a[2] = { x, 1 };\n    mystery m = { a[0] };\n    return 0;\n}",
         "    static int a[2] = { x, 1 };\n"
         "main.c:3: WARNING: Initialised aggregate a not converted: the initializer of m in its block cannot move\n"
         "    mystery m = { a[0] };\n"
         "main.c:4: WARNING: Initialised aggregate m not converted: the members of its type are unknown\n"},
        // One declarator left static keeps the whole declaration static;
        // the declarations after it still convert.
        {open + "    int a[2] = { x, 1 }, b[2] = { [x] = 1 };\n    int c[1] = { x };\n    return 0;\n}",
         head + "    static int a[2] = { x, 1 }, b[2] = { [x] = 1 };\n    int c[1]; static int _V1[1] = { 0 };\n"
             "    { char *_Vd = (char *) c, *_Vs = (char *) _V1; unsigned _Vn = sizeof c;"
             " while (_Vn-- > 0) *_Vd++ = *_Vs++; }\n    c[0] = x;\n    return 0;\n}",
         "    static int a[2] = { x, 1 }, b[2] = { [x] = 1 };\n"
         "main.c:3: WARNING: Initialised aggregate a not converted: the initializer of b in its declaration cannot move\n"
         "    static int a[2] = { x, 1 }, b[2] = { [x] = 1 };\n"
         "main.c:3: WARNING: Initialised aggregate b not converted: a designator's index is no constant it can read\n"},
        // Where the statements go, a name declared later in the block hides
        // the outer one the initializer saw; a member of that name does not.
        {"int n = 3;\n" + open + "    int a[2] = { x, n };\n    int b = a[0], n = 1;\n    return n;\n}",
         "int n = 3;\n" + head + "    static int a[2] = { x, n };\n    int b = a[0], n = 1;\n    return n;\n}",
         "    static int a[2] = { x, n };\n"
         "main.c:4: WARNING: Initialised aggregate a not converted: the initializer of a names n, which the block"
         " declares after it\n"},
        {"struct pt { int n; };\n" + open + "    struct pt p = { x };\n    int m = p.n, n = m;\n    return n;\n}",
         "struct pt { int n; };\n" + head + "    struct pt p; static struct pt _V1 = { 0 };\n    int m, n;\n"
             "    { char *_Vd = (char *) &p, *_Vs = (char *) &_V1; unsigned _Vn = sizeof p;"
             " while (_Vn-- > 0) *_Vd++ = *_Vs++; }\n    p.n = x;\n    m = p.n;\n    n = m;\n    return n;\n}",
         ""},
    });
}

TEST(StrictAggregates, DeclarationsPastTheLimitAreWrittenAsTheClassicRuleLeavesThem)
{
    std::string input = "int f(int x)\n{\n    int a[2] = { x, 1 };\n";
    std::string expected = "int f( x )\nint x;\n{\n    static int a[2] = { x, 1 };\n";
    for (int i = 0; i < 1000; ++i) {
        input += "    int n" + std::to_string(i) + ";\n";
        expected += "    int n" + std::to_string(i) + ";\n";
    }
    input += "    return a[0];\n}\nint g(int y)\n{\n    int b[1] = { y };\n    return b[0];\n}\n";
    expected += "    return a[0];\n}\nint g( y )\nint y;\n{\n    int b[1]; static int _V1[1] = { 0 };\n"
                "    { char *_Vd = (char *) b, *_Vs = (char *) _V1; unsigned _Vn = sizeof b;"
                " while (_Vn-- > 0) *_Vd++ = *_Vs++; }\n    b[0] = y;\n    return b[0];\n}\n";
    const test::TranslateRun run = test::strict(input);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.messages, "    static int a[2] = { x, 1 };\nmain.c:3: WARNING: Declaration too long, not converted\n");
}

} // namespace
} // namespace vorn
