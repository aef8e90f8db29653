#include <gtest/gtest.h>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;
using test::LineCase;
using test::WarningCase;

TEST(StrictHeaders, DefinitionsInEveryLayout)
{
    expect_strict({
        // The return type on the line above the name.
        {"static int\nadd(int a, int b)\n{", "static int\nadd( a, b )\nint a;\nint b;\n{"},
        // The "{" on the header line, after ")" with or without a blank, or after a comment.
        {"static int f (lua_State *L) {", "static int f ( L )\nlua_State *L;\n{"},
        {"int f(int a){ return a; }", "int f( a )\nint a;\n{ return a; }"},
        {"int f(int a) /* note */ {", "int f( a ) /* note */\nint a;\n{"},
        {"int f(int a)\n/* between */\n{", "int f( a )\nint a;\n/* between */\n{"},
        {"int f(int a) /* begins\n   ends */\n{", "int f( a ) /* begins\n   ends */\nint a;\n{"},
        // A declaration with its ";" on a later line is no header to convert.
        {"extern int f(int a)\n     __attribute__((pure));", "extern int f()\n     __attribute__((pure));"},
        // An attribute macro between ")" and "{" stays on the header line.
        {"int f(int a) ATTR {", "int f( a ) ATTR\nint a;\n{"},
        // A list over several lines: the names stay on their lines.
        {"int f(int a,\n      int b) { return a; }", "int f(a,\n      b)\nint a;\nint b;\n{ return a; }"},
        {"int f(\n    int a,\n    char *b\n)\n{", "int f(\n    a,\n    b\n)\nint a;\nchar *b;\n{"},
        {"int f(const char\n      *name) {", "int f(\n      name)\nchar *name;\n{"},
        // A parenthesised name, and a function-like macro among the specifiers.
        {"int (max)(int a, int b) {", "int (max)( a, b )\nint a;\nint b;\n{"},
        {"CJSON_PUBLIC(double) get_number(const item *p)\n{", "CJSON_PUBLIC(double) get_number( p )\nitem *p;\n{"},
        {"EXPORT int CALL run(struct job *j, unsigned n) {", "EXPORT int CALL run( j, n )\nstruct job *j;\nunsigned n;\n{"},
        // A macro, then a typedef name of the file or an unknown type name.
        {"typedef struct { int fd; } bin;\nlocal bin *bopen(char *name)\n{",
         "typedef struct { int fd; } bin;\nlocal bin *bopen( name )\nchar *name;\n{"},
        {"local uch *window(unsigned n)\n{", "local uch *window( n )\nunsigned n;\n{"},
        // A function returning a function pointer; inner lists are emptied.
        {"void (*handler(int sig, void (*fn)(int)))(int) {", "int (*handler( sig, fn ))()\nint sig;\nint (*fn)();\n{"},
        {"int sort(char **v, int (*cmp)(char *, char *),\n         int n) {",
         "int sort(v, cmp,\n         n)\nchar **v;\nint (*cmp)();\nint n;\n{"},
        {"int f(int (*table[4])(int, int), char *restrict s) {",
         "int f( table, s )\nint (*table[4])();\nchar * s;\n{"},
    });
    // -v keeps the voids, the return type's too.
    Options keep_voids;
    keep_voids.convert_voids = false;
    expect_strict({{"void (*handler(int sig, void (*fn)(int)))(int) {",
                    "void (*handler( sig, fn ))()\nint sig;\nvoid (*fn)();\n{"}},
                  keep_voids);
}

TEST(StrictHeaders, CommentsGoWithTheirParameters)
{
    expect_strict({
        // Before it on its line, comma or not; alone on a line: the next one.
        {"int\ncopy (char *dst,      /* where to */\n      const char *src, /* from */\n      /* how many */\n"
         "      unsigned n)\n{",
         "int\ncopy (dst,\n      src,\n\n      n)\nchar *dst; /* where to */\nchar *src; /* from */\n"
         "unsigned n; /* how many */\n{"},
        {"int f(int a /* x */, /* y */ int b) {", "int f( a, b )\nint a; /* x */ /* y */\nint b;\n{"},
        // After the ")" on the last parameter's line, in a list over several lines.
        {"int f(/* first */ int a,\n      int b) /* after */\n{", "int f(a,\n      b)\nint a; /* first */\nint b; /* after */\n{"},
        {"int f(int a,\n      int b) /* one */ /* two */ {", "int f(a,\n      b)\nint a;\nint b; /* one */ /* two */\n{"},
        // A comment over several lines stays where it is.
        {"int f(int a, /* one\n      two */ int b) {", "int f(a, /* one\n      two */ b)\nint a;\nint b;\n{"},
    });
}

TEST(StrictHeaders, VoidAloneOnItsLineEmptiesTheList)
{
    expect_strict({
        {"int vers(\nvoid\n);", "int vers(\n\n);"},
        {"int vers(\n    void\n    )\n{\n    return 1;\n}", "int vers(\n\n    )\n{\n    return 1;\n}"},
        {"static int\nvers (\n    void /* none */\n)\n{", "static int\nvers (\n    /* none */\n)\n{"},
    });
}

TEST(StrictHeaders, WhatStaysAsItIs)
{
    expect_strict({
        {"int g(x, y)\nint x; char *y;\n{", "int g(x, y)\nint x; char *y;\n{"},    // K&R already
        {"int f( a, b )\nint a;\nint b;\n{", "int f( a, b )\nint a;\nint b;\n{"},   // what the line pass makes
        {"int main() {", "int main() {"},
        {"int main(void) {", "int main() {"},
        {"int\nmain (void)\n{", "int\nmain ()\n{"},
        {"int f() {\n    return f(a * b);\n}", "int f() {\n    return f(a * b);\n}"},
        {"int f() {\n    if (x)\n        g(x);\n    else g(y);\n}", "int f() {\n    if (x)\n        g(x);\n    else g(y);\n}"},
        {"int f() {\n    x = (int) y + (char *) p;\n}", "int f() {\n    x = (int) y + (char *) p;\n}"},
        {"int x, y[4];\nint f();", "int x, y[4];\nint f();"},
        {"int f OF((int a,\n          int b));", "int f OF((int a,\n          int b));"},
        {"LIST_HEAD(free_list, item);", "LIST_HEAD(free_list, item);"}, // a macro's call, not implicit int
    });
}

TEST(StrictHeaders, DeclarationsInEveryLayout)
{
    expect_strict({
        {"extern int copy(char *dst,\n                char *src);", "extern int copy(\n                );"},
        {"int f(int), g(char *), x;", "int f(), g(), x;"},
        {"static void die(const char *fmt, ...) __attribute__((noreturn));",
         "static int die() __attribute__((noreturn));"},
        {"extern int fclose (FILE *__stream) __nonnull ((1));", "extern int fclose () __nonnull ((1));"},
        {"LUA_API int (lua_gettop) (lua_State *L);", "LUA_API int (lua_gettop) ();"},
        {"typedef int handler(int);", "typedef int handler();"},
        {"CJSON_PUBLIC(cJSON *) cJSON_Parse(const char *value);", "CJSON_PUBLIC(cJSON *) cJSON_Parse();"},
        // In a block, after a statement keyword nothing is a declaration.
        {"int f() {\n    extern int g(int a,\n                 int b);\n    return g(1, 2);\n}",
         "int f() {\n    extern int g(\n                 );\n    return g(1, 2);\n}"},
        {"int f() {\n    foo_t (*q)(int);\n}", "int f() {\n    foo_t (*q)();\n}"},
        // The lines of a list keep their comments and directives.
        {"int f(int a, /* count */\n#ifdef X\n      int b\n#endif\n      );",
         "int f(/* count */\n#ifdef X\n\n#endif\n      );"},
    });
}

TEST(StrictHeaders, WarnsAboutWhatItLeaves)
{
    expect_strict_warnings({
        {"int f(\n#ifdef WIDE\n      long a\n#else\n      int a\n#endif\n      ) {",
         "int f(\n#ifdef WIDE\n      long a\n#else\n      int a\n#endif\n      ) {",
         "int f(\nmain.c:1: WARNING: Parameter list split by #if not converted\n"},
        {"int PREFIX(f)(int a)(int b) {", "int PREFIX(f)(int a)(int b) {",
         "int PREFIX(f)(int a)(int b) {\nmain.c:1: WARNING: Function name from a macro not converted\n"},
        {"int A(b)(int c)(int d);", "int A(b)(int c)(int d);",
         "int A(b)(int c)(int d);\nmain.c:1: WARNING: Function name from a macro not converted\n"},
        // The warning stands on the line of the prototype.
        {"static int\nA(b)()(int d);", "static int\nA(b)()(int d);",
         "A(b)()(int d);\nmain.c:2: WARNING: Function name from a macro not converted\n"},
        // A parameter written as a macro's call without a typed declaration in it.
        {"static int f(int n, UNUSED(p)) {", "static int f(int n, UNUSED(p)) {",
         "static int f(int n, UNUSED(p)) {\nmain.c:1: WARNING: Parameter list not converted\n"},
        {"int f(int, char *p) {", "int f(int, char *p) {",
         "int f(int, char *p) {\nmain.c:1: WARNING: Parameter list not converted\n"},
        {"int f() {\n    foo (*r)(x);\n}", "int f() {\n    foo (*r)(x);\n}",
         "    foo (*r)(x);\nmain.c:2: WARNING: Declaration or expression? Not converted\n"},
        // A K&R definition receives a float as a double.
        {"int k(int a, float b) {\n    g(&b, sizeof b, sizeof(b), a & b);\n}",
         "int k( a, b )\nint a;\nfloat b;\n{\n    g(&b, sizeof b, sizeof(b), a & b);\n}",
         std::string(3, ' ') + " g(&b, sizeof b, sizeof(b), a & b);\n"
             "main.c:2: WARNING: Address or size of float parameter b: a K&R definition receives it as double\n"
             "    g(&b, sizeof b, sizeof(b), a & b);\n"
             "main.c:2: WARNING: Address or size of float parameter b: a K&R definition receives it as double\n"
             "    g(&b, sizeof b, sizeof(b), a & b);\n"
             "main.c:2: WARNING: Address or size of float parameter b: a K&R definition receives it as double\n"},
    });
}

TEST(StrictHeaders, NamesMadeByMacros)
{
    expect_strict({
        // The group after the name holds the macro's arguments; the list after it is the prototype.
        {"BZ_EXTERN int BZ_API(compress) ( bz_stream* strm, int action );", "BZ_EXTERN int BZ_API(compress) ();"},
        {"BZ_EXTERN int BZ_API(BZ2_bzCompressInit) (\n      bz_stream *strm,\n      int        blockSize100k\n   );",
         "BZ_EXTERN int BZ_API(BZ2_bzCompressInit) (\n\n\n   );"},
        {"int BZ_API(compress) ( bz_stream *strm, int action ) {",
         "int BZ_API(compress) ( strm, action )\nbz_stream *strm;\nint action;\n{"},
        {"int BZ_API(decompress)\n   ( bz_stream *strm,\n     int small )\n{",
         "int BZ_API(decompress)\n   ( strm,\n     small )\nbz_stream *strm;\nint small;\n{"},
        {"int PREFIX(f)(int a) {", "int PREFIX(f)( a )\nint a;\n{"},
        // Nothing to convert, and no word about it.
        {"extern int MACRO(x)();", "extern int MACRO(x)();"},
        {"FOO(bar)(baz);", "FOO(bar)(baz);"},
        // A macro-made array name is no list.
        {"static const char *NS(encodings)[] = { \"a\", \"b\" };", "static char *NS(encodings)[] = { \"a\", \"b\" };"},
        {"int NS(count)[3], NS(get)(int i);", "int NS(count)[3], NS(get)();"},
    });
}

TEST(StrictHeaders, MacroWordsAroundTheDeclarator)
{
    expect_strict({
        // A typedef, a macro word, then the declarator.
        {"typedef unsigned long crc_t;\nint f(crc_t FAR *p) {", "typedef unsigned long crc_t;\nint f( p )\ncrc_t FAR *p;\n{"},
        {"int f(foo FAR *p, unsigned FAR *q);", "int f();"},
        // A word between the "*" and the name.
        {"char * ZEXPORT name_of(int err) {", "char * ZEXPORT name_of( err )\nint err;\n{"},
        {"extern char * ZEXPORT name_of(int err);", "extern char * ZEXPORT name_of();"},
        // A word inside the declarator's brackets.
        {"struct s {\n    char *(CDECL *alloc_fn)(size_t sz);\n};", "struct s {\n    char *(CDECL *alloc_fn)();\n};"},
        {"typedef int (ATTR *fp)(void);", "typedef int (ATTR *fp)();"},
        // A parenthesised name after a type that is not known as one.
        {"LUA_API size_t (to_number) (lua_State *L, const char *s);", "LUA_API size_t (to_number) ();"},
        {"LUA_API size_t (to_number) (lua_State *L) {", "LUA_API size_t (to_number) ( L )\nlua_State *L;\n{"},
        // Attribute macros with arguments before the name keep them.
        {"void * ALLOC_SIZE(2) mem_alloc(void *pool, unsigned size);", "char * ALLOC_SIZE(2) mem_alloc();"},
        {"int PRINTF_LIKE(1, 2) log_to(const char *fmt, ...);", "int PRINTF_LIKE(1, 2) log_to();"},
        {"int PRINTF_LIKE(1, 2) log_to(int level, const char *fmt) {",
         "int PRINTF_LIKE(1, 2) log_to( level, fmt )\nint level;\nchar *fmt;\n{"},
        // After the list, an attribute macro's arguments stay.
        {"extern int fclose (FILE *fp) __nonnull ((1));", "extern int fclose () __nonnull ((1));"},
        {"int f(int a) WARN(x);", "int f() WARN(x);"},
        // A word after a parameter's name is an attribute macro; before a typedef's name, a macro word.
        {"int f(unsigned int flags UNUSED, char *p UNUSED) {",
         "int f( flags, p )\nunsigned int flags UNUSED;\nchar *p UNUSED;\n{"},
        {"int f(char *p __attribute__((unused))) {", "int f( p )\nchar *p __attribute__((unused));\n{"},
        {"typedef unsigned char FAR Bytef;\nint f(Bytef FAR *p, int FAR *q) {",
         "typedef unsigned char FAR Bytef;\nint f( p, q )\nBytef FAR *p;\nint FAR *q;\n{"},
    });
}

TEST(StrictHeaders, ParametersWrittenAsMacroCalls)
{
    expect_strict({
        {"static int f(int n, UNUSED(char *p))\n{", "static int f( n, p )\nint n;\nUNUSED(char *p);\n{"},
        // The call among K&R declarations is no declarator to empty: a second run keeps it.
        {"static int f( n, p )\nint n;\nUNUSED(char *p);\n{", "static int f( n, p )\nint n;\nUNUSED(char *p);\n{"},
        {"int g(UNUSED(void (*cb)(int)), int n) {", "int g( cb, n )\nUNUSED(int (*cb)());\nint n;\n{"},
        {"int h(int a,\n      UNUSED(struct s *q)) {", "int h(a,\n      q)\nint a;\nUNUSED(struct s *q);\n{"},
    });
}

TEST(StrictHeaders, OnlyParameterListsAreEmptied)
{
    expect_strict({
        // Expressions in brackets are no lists, whatever stands before them.
        {"int f() {\n    a(b(*(s+1)));\n    return g(h(*(int)x));\n}",
         "int f() {\n    a(b(*(s+1)));\n    return g(h(*(int)x));\n}"},
        {"typedef int fn;\n#define CALL(fn, p) (__extension__ (fn)(p))",
         "typedef int fn;\n#define CALL(fn, p) (__extension__ (fn)(p))"},
        {"#define IS_CONST(x) (__extension__ (__builtin_constant_p (x) ? 1 : 0))",
         "#define IS_CONST(x) (__extension__ (__builtin_constant_p (x) ? 1 : 0))"},
        {"DEFINE_TABLE(names, 3);", "DEFINE_TABLE(names, 3);"},
        // A group another list follows groups a declarator, an empty macro word in it kept.
        {"#define ATTR\n#define HOOK (int (ATTR *)(void))", "#define ATTR\n#define HOOK (int (ATTR *)())"},
        {"int f() {\n    q = (int (ATTR *)(int)) p;\n    n = sizeof(int (ATTR *)(void));\n}",
         "int f() {\n    q = (int (ATTR *)()) p;\n    n = sizeof(int (ATTR *)());\n}"},
    });
    // A statement expression is no list either; it has no K&R form.
    expect_strict_warnings({
        {"#define LOWER(c) __extension__ ({ int r; (r) = (c); r; })",
         "#define LOWER(c) __extension__ ({ int r; (r) = (c); r; })",
         "#define LOWER(c) __extension__ ({ int r; (r) = (c); r; })\nmain.c:1: WARNING: Statement expression not converted\n"},
    });
}

TEST(StrictHeaders, HeadersSplitByConditionals)
{
    expect_strict({
        // A header written twice: each branch gets its own declarations.
        {"#if A\nint f(void *u, const char *s, int n)\n#else\nint f(void *u, const char *s)\n#endif\n{",
         "#if A\nint f( u, s, n )\nchar *u;\nchar *s;\nint n;\n#else\nint f( u, s )\nchar *u;\nchar *s;\n#endif\n{"},
        // An #elif chain, a comment after one header and a list over several lines in another.
        {"#if A\nint f(int a) /* one */\n#elif B\nint f(int a,\n      long b)\n#else\nint f(void)\n#endif\n{",
         "#if A\nint f( a ) /* one */\nint a;\n#else\n#if B\nint f(a,\n      b)\nint a;\nlong b;\n#else\nint f()\n#endif\n#endif\n{"},
        // The return type split: the declarator after the #endif is the header.
        {"#ifdef TESTING\nchar *\n#else\nstatic char *\n#endif\ngrab(unsigned size, int line) {",
         "#ifdef TESTING\nchar *\n#else\nstatic char *\n#endif\ngrab( size, line )\nunsigned size;\nint line;\n{"},
        // Converted already: each branch's K&R declarations are its own.
        {"#if A\nint f( a, b )\nint a;\nlong b;\n#else\nint f( a )\nint a;\n#endif\n{",
         "#if A\nint f( a, b )\nint a;\nlong b;\n#else\nint f( a )\nint a;\n#endif\n{"},
        // A branch after the list: the declarations stay with the list.
        {"int g(int a)\n#ifdef Y\nATTR\n#endif\n{", "int g( a )\nint a;\n#ifdef Y\nATTR\n#endif\n{"},
    });
    // The split header's declarator is known: its calls get their casts.
    expect_strict({{"#ifdef T\nchar *\n#else\nstatic char *\n#endif\ngrab(long n) {\n    return grab(1);\n}",
                    "#ifdef T\nchar *\n#else\nstatic char *\n#endif\ngrab( n )\nlong n;\n{\n    return grab((long)1);\n}"}});
    // The name in the branches, the list after them: one header read through both.
    expect_strict({{"#ifdef X\nstatic int f\n#else\nint f\n#endif\n(int a) {",
                    "#ifdef X\nstatic int f\n#else\nint f\n#endif\n( a )\nint a;\n{"}});
    expect_strict_warnings({
        {"#if A\nint f(int a)\n#else\nint f(int a, int b\n#endif\n) {", "#if A\nint f(int a)\n#else\nint f(int a, int b\n#endif\n) {",
         "int f(int a)\nmain.c:2: WARNING: Function header split by #if not converted\n"},
        {"#if A\nint f(int a)\n#else\nint f(long a) ATTR(\n#endif\n) {", "#if A\nint f(int a)\n#else\nint f(long a) ATTR(\n#endif\n) {",
         "int f(int a)\nmain.c:2: WARNING: Function header split by #if not converted\n"},
        {"#ifdef X\nint f(int a)\n#else\nint f(int a) int\n#endif\n{", "#ifdef X\nint f(int a)\n#else\nint f(int a) int\n#endif\n{",
         "int f(int a)\nmain.c:2: WARNING: Function header split by #if not converted\n"},
    });
}

} // namespace
} // namespace vorn
