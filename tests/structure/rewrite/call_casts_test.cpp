#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;
using test::LineCase;
using test::WarningCase;

TEST(CallCasts, ConstantsAndExpressionsTakeTheParameterType)
{
    const std::string proto = "void f(long a, unsigned b, double c, float d, char *e);\n";
    const std::string kr = "int f();\n";
    expect_strict({
        // Constants of each type; the negative one keeps its sign.
        {proto + "void g(void) { f(-1, -2, 3, 4.5, 0); }",
         kr + "int g() { f((long)-1, (unsigned)-2, (double)3, (float)4.5, (char *)0); }"},
        {proto + "void g(void) { f('a', 1L, 2L, 3.0f, \"s\"); }",
         kr + "int g() { f((long)'a', (unsigned)1L, (double)2L, 3.0f, \"s\"); }"},
        // Constants that already have the type, or promote to it. (A sizeof is
        // cast: its type is unsigned int on some machines, unsigned long on others.)
        {proto + "void g(void) { f(1L, 2u, 3.0, 4.0f, \"x\"); }", kr + "int g() { f(1L, 2u, 3.0, 4.0f, \"x\"); }"},
        // An expression is parenthesised, a cast of another type too.
        {proto + "void g(int i) { f(i + 1, i * 2, i / 3, i, (char *)i); }",
         kr + "int g( i )\nint i;\n{ f((long)(i + 1), (unsigned)(i * 2), (double)(i / 3), (float)i, (char *)i); }"},
        {proto + "void g(int i) { f((short)i, sizeof i, (long)i, -i, 0L); }",
         kr + "int g( i )\nint i;\n{ f((long)(short)i, (unsigned)sizeof i, (double)(long)i, (float)-i, (char *)0L); }"},
    });
}

TEST(CallCasts, VariablesOfKnownType)
{
    const std::string proto = "void f(long a, int b, char c, short s, float x, double y, char *p);\n";
    expect_strict({
        // Of the parameter's own type, or promoting to it: no cast.
        {proto + "long l; char ch; short sh; float fl; double db; char *cp;\n"
                 "void g(int i) { f(l, i, ch, sh, fl, db, cp); }",
         "int f();\nlong l; char ch; short sh; float fl; double db; char *cp;\n"
         "int g( i )\nint i;\n{ f(l, i, ch, sh, fl, db, cp); }"},
        // Of another type: cast; a local hides the global of the same name.
        {proto + "double l; long i;\nvoid g(void) { int l; unsigned char *q; f(l, i, l, l, i, l, q); }",
         "int f();\ndouble l; long i;\n"
         "int g() { int l; unsigned char *q; f((long)l, (int)i, (char)l, (short)l, (float)i, (double)l, (char *)q); }"},
        // Members and array elements, through a typedef of the struct.
        {proto + "typedef struct { long n; char name[8]; int v[4]; } rec;\n"
                 "void g(rec *r, rec s) { f(r->n, r->v[1], 0, 0, s.n, r->v[0], r->name); }",
         "int f();\ntypedef struct { long n; char name[8]; int v[4]; } rec;\n"
         "int g( r, s )\nrec *r;\nrec s;\n"
         "{ f(r->n, r->v[1], (char)0, (short)0, (float)s.n, (double)r->v[0], r->name); }"},
        // A local stays known in a block opened after what reads as no
        // function's header: an initializer whose brackets do not pair, and
        // in a body a K&R header, which no parameter declarations follow there.
        {proto + "double l;\nvoid g(void) {\nint l; int t[] = {{]}};\nif (l) {\nf(0, 0, 0, 0, l, l, 0);\n}\n}",
         "int f();\ndouble l;\nint g() {\nint l; int t[] = {{]}};\nif (l) {\n"
         "f((long)0, 0, (char)0, (short)0, (float)l, (double)l, (char *)0);\n}\n}"},
        {proto + "double l;\nvoid g(void) {\nint l;\n{ int w(m) long m; }\nif (l) {\nf(0, 0, 0, 0, l, l, 0);\n}\n}",
         "int f();\ndouble l;\nint g() {\nint l;\n{ int w(m) long m; }\nif (l) {\n"
         "f((long)0, 0, (char)0, (short)0, (float)l, (double)l, (char *)0);\n}\n}"},
    });
}

TEST(CallCasts, TheTypeNameIsTheParameterAsTranslated)
{
    expect_strict({
        // Arrays become pointers, functions function pointers, void * char *.
        {"void f(char *argv[], int m[][3], int fn(int), const void *p, register long r, enum e n);\n"
         "void g(void) { f(0, 0, 0, 0, 1, 0); }",
         "int f();\nint g() { f((char **)0, (int (*)[3])0, (int (*)())0, (char *)0, (long)1, 0); }"},
        // An array and a function of the parameter's type pass as they are.
        {"int h(int);\nvoid f(int *v, int (*fn)(int));\nvoid g(void) { int a[3]; f(a, h); }",
         "int h();\nint f();\nint g() { int a[3]; f(a, h); }"},
        // A struct parameter never takes a cast, by tag or typedef.
        {"struct pt { int x; };\ntypedef struct pt point;\nvoid f(struct pt a, point b, long c);\n"
         "void g(point p) { f(p, p, 1); }",
         "struct pt { int x; };\ntypedef struct pt point;\nint f();\n"
         "int g( p )\npoint p;\n{ f(p, p, (long)1); }"},
        // Nor one of a library type that may be a struct or an array, when
        // its header is not read; a typedef of the file's own is cast.
        {"typedef long my_t;\nvoid f(div_t d, jmp_buf b, va_list ap, fpos_t p, my_t m);\n"
         "void g(struct any *x) { f(mk(), x->env, x->ap, x->pos, x->m); }",
         "typedef long my_t;\nint f();\nint g( x )\nstruct any *x;\n{ f(mk(), x->env, x->ap, x->pos, (my_t)x->m); }"},
    });
}

TEST(CallCasts, MacrosThatNameTypes)
{
    const std::string off64 = "#define off64 long\nint skip(off64 len);\nint seek(off64 *pos);\n";
    const std::string kr = "#define off64 long\nint skip();\nint seek();\n";
    expect_strict({
        // The cast is spelt with the macro's name, and its body tells when one is needed.
        {off64 + "void g(int v, long l, off64 o) { skip(v); skip(l); skip(o); seek(0); skip((off64)v); }",
         kr + "int g( v, l, o )\nint v;\nlong l;\noff64 o;\n"
              "{ skip((off64)v); skip(l); skip(o); seek((off64 *)0); skip((off64)v); }"},
        // Its body may be a pointer type, or a name of a header not read.
        {"#define PTR char *\n#define z_off64_t off64_t\nint put(PTR p, z_off64_t at);\n"
         "void g(int v) { put(0, v); put((PTR)0, (z_off64_t)v); }",
         "#define PTR char *\n#define z_off64_t off64_t\nint put();\n"
         "int g( v )\nint v;\n{ put((PTR)0, (z_off64_t)v); put((PTR)0, (z_off64_t)v); }"},
        // Defined otherwise in each branch of an #if, it stands for a type not known: cast
        // but from its own type.
        {"#if A\n#define pos_t long\n#else\n#define pos_t int\n#endif\nint tell(pos_t p);\n"
         "void g(int v, pos_t w) { tell(v); tell(w); }",
         "#if A\n#define pos_t long\n#else\n#define pos_t int\n#endif\nint tell();\n"
         "int g( v, w )\nint v;\npos_t w;\n{ tell((pos_t)v); tell(w); }"},
        // A macro of no type before a name leaves an int named so.
        {"#define EMPTY\nint f(EMPTY len, EMPTY long n);\nvoid g(int v) { f(v, v); f(1L, 2); }",
         "#define EMPTY\nint f();\nint g( v )\nint v;\n{ f(v, (long)v); f((int)1L, (long)2); }"},
        // A parameter written as a macro's call is of the type its argument
        // declares, and of none known when that holds no type.
        {"#define UNUSED(x) x\nvoid f(int n, UNUSED(const char *p), long m);\nvoid h(UNUSED(p), long m);\n"
         "void g(void) { f(1, 0, 2); h(0, 2); }",
         "#define UNUSED(x) x\nint f();\nint h();\nint g() { f(1, (char *)0, (long)2); h(0, (long)2); }"},
        // A parameter's name is no type: prototypes that differ in it alone agree.
        {off64 + "int skip(off64 n) { return 0; }\nvoid g(int v) { skip(v); }",
         kr + "int skip( n )\noff64 n;\n{ return 0; }\nint g( v )\nint v;\n{ skip((off64)v); }"},
    });
}

TEST(CallCasts, CalleesThroughPointersMembersAndTypedefs)
{
    expect_strict({
        {"typedef void (*step)(long, int);\nstruct ops { step run; double (*half)(double); };\n"
         "void g(struct ops *o, struct ops s, step p) { step t[2]; o->run(1, 2); s.run(1, 2); (*p)(3, 4); "
         "t[0](5, 6); (*s.half)(7); }",
         "typedef int (*step)();\nstruct ops { step run; double (*half)(); };\n"
         "int g( o, s, p )\nstruct ops *o;\nstruct ops s;\nstep p;\n"
         "{ step t[2]; o->run((long)1, 2); s.run((long)1, 2); (*p)((long)3, 4); t[0]((long)5, 6); (*s.half)((double)7); }"},
        // Only the fixed parameters of a variadic function.
        {"int say(long n, ...);\nvoid g(void) { say(1, 2, 3.0); }", "int say();\nint g() { say((long)1, 2, 3.0); }"},
        // The C library is known without its headers.
        {"#include <stdio.h>\nvoid g(FILE *fp) { fseek(fp, 0, 0); sqrt(2); memset(fp, 0, 4); }",
         "#include <stdio.h>\nint g( fp )\nFILE *fp;\n{ fseek(fp, (long)0, 0); sqrt((double)2); memset((char *)fp, 0, (size_t)4); }"},
        // Written as translated: void * is char *, any other void int.
        {"#include <signal.h>\nstatic void stop(int s) { }\nvoid g(long h) { signal(2, h); signal(2, stop); atexit(h); }",
         "#include <signal.h>\nstatic int stop( s )\nint s;\n{ }\nint g( h )\nlong h;\n"
         "{ signal(2, (int (*)())h); signal(2, stop); atexit((int (*)())h); }"},
        // A function the file declares without a prototype gets none.
        {"long old();\nvoid g(void) { old(1); undeclared(2); }", "long old();\nint g() { old(1); undeclared(2); }"},
    });
}

TEST(CallCasts, AnArgumentCastToItsParameterTypeIsLeft)
{
    const std::string proto = "void f(long a, size_t n, char *p, int (*fn)(int));\n";
    expect_strict({
        // However it is spaced, and whatever its operand: a second run finds
        // the casts of the first.
        {proto + "void g(int i, int (*h)()) { f((long)i, (size_t)(i * sizeof(char)), (char*)i, (int(*)())h); }",
         "int f();\nint g( i, h )\nint i;\nint (*h)();\n"
         "{ f((long)i, (size_t)(i * sizeof(char)), (char*)i, (int(*)())h); }"},
        {proto + "#define F(x) f((long)(x), (size_t)((x) * 2), (char *)(x), (int (*)())(x))",
         "int f();\n#define F(x) f((long)(x), (size_t)((x) * 2), (char *)(x), (int (*)())(x))"},
        // A cast of a part of the argument, or to another type, is no such cast.
        {proto + "void g(int i) { f((short)i, (size_t)i * 2, (unsigned char *)i, 0); }",
         "int f();\nint g( i )\nint i;\n{ f((long)(short)i, (size_t)((size_t)i * 2), (char *)(unsigned char *)i, (int (*)())0); }"},
    });
}

TEST(CallCasts, MacroBodies)
{
    expect_strict({
        // The macro's parameters are of unknown type: cast.
        {"void f(long a, int b);\n#define TWICE(x) f(x, 2); f((x) * 2, 2)\n#define ONE f(1, 2)",
         "int f();\n#define TWICE(x) f((long)(x), 2); f((long)((x) * 2), 2)\n#define ONE f((long)1, 2)"},
        // A macro's value is of its body's type; a call to a macro is left.
        {"void f(long a, int b);\n#define BIG 7L\n#define CALL(a) f(a, 0)\nvoid g(void) { f(BIG, 1); CALL(1); }",
         "int f();\n#define BIG 7L\n#define CALL(a) f((long)(a), 0)\nint g() { f(BIG, 1); CALL(1); }"},
    });
    // A variadic macro is expanded where it is used, and the calls its uses
    // make get their casts there, its variable arguments too.
    expect_strict({
        {"void f(long a, long b, long c);\n#define AT(n, ...) f(n, __VA_ARGS__, 1)\nint g(int x) { AT(1, x); }",
         "int f();\n/* variadic macro AT(n, ...) expanded where used */\nint g( x )\nint x;\n"
         "{ f((long)1, (long)x, (long)1); }"},
    });
    // Bodies that paste or quote tokens are left as they are.
    expect_strict_warnings({
        {"void f(long a, int b);\n#define S(a) f(#a, 1)", "int f();\n#define S(a) f(#a, 1)",
         "#define S(a) f(#a, 1)\nmain.c:2: WARNING: '#' String literal operator not converted\n"},
        {"void f(long a, int b);\n#define T(a) f(a##1, 1)", "int f();\n#define T(a) f(a##1, 1)",
         "#define T(a) f(a##1, 1)\nmain.c:2: WARNING: '##' Token paste operator not converted\n"},
    });
}

TEST(CallCasts, CallsLeftWithAWarning)
{
    const std::string line = "void g(struct any *u) { f(1); u->cb(1); }";
    const std::string kr = "int g( u )\nstruct any *u;\n{ f(1); u->cb(1); }";
    expect_strict_warnings({
        {"#if A\nvoid f(long a);\n#else\nvoid f(int a);\n#endif\nvoid g(void) { f(1); }",
         "#if A\nint f();\n#else\nint f();\n#endif\nint g() { f(1); }",
         "int g() { f(1); }\nmain.c:6: WARNING: Conflicting prototypes of f: call not cast\n"},
        {"void f(long a, int b);\nvoid g(void) { f(1); f(1, 2, 3); }", "int f();\nint g() { f(1); f(1, 2, 3); }",
         "int g() { f(1); f(1, 2, 3); }\nmain.c:2: WARNING: Call of f with 1 argument, prototype has 2: not cast\n"
         "int g() { f(1); f(1, 2, 3); }\nmain.c:2: WARNING: Call of f with 3 arguments, prototype has 2: not cast\n"},
        {"#define f(x) other(x)\nvoid f(long a);\nvoid g(void) { f(1); }",
         "#define f(x) other(x)\nint f();\nint g() { f(1); }",
         "int g() { f(1); }\nmain.c:3: WARNING: f is also a function-like macro: call not cast\n"},
        // The type of u is unknown, but a member cb has a prototype.
        {"struct ops { void (*cb)(long); };\n" + line, "struct ops { int (*cb)(); };\n" + kr,
         "int g(struct any *u) { f(1); u->cb(1); }\nmain.c:2: WARNING: Type of callee cb unknown: call not cast\n"},
    });
}

TEST(CallCasts, DefinitionsWrittenInEachBranch)
{
    // Each header is a prototype: the same in both branches, calls are cast,
    // and so are those of the body, whose parameters the first names;
    // different, the calls are not, as for declarations that differ.
    expect_strict_warnings({
        {"void take(long n);\n#if A\nstatic int f(long off, int n)\n#else\nstatic int f(long off, int n) /* B */\n"
         "#endif\n{\n    take(n);\n    return 0;\n}\nint g(void) { return f(3, 1); }",
         "int take();\n#if A\nstatic int f( off, n )\nlong off;\nint n;\n#else\nstatic int f( off, n ) /* B */\n"
         "long off;\nint n;\n#endif\n{\n    take((long)n);\n    return 0;\n}\nint g() { return f((long)3, 1); }",
         ""},
        {"#if A\nstatic int f(long off, int n, const char *why)\n#else\nstatic int f(long off, int n)\n#endif\n"
         "{\n    return 0;\n}\nint g(void) { return f(3, 1); }",
         "#if A\nstatic int f( off, n, why )\nlong off;\nint n;\nchar *why;\n#else\nstatic int f( off, n )\n"
         "long off;\nint n;\n#endif\n{\n    return 0;\n}\nint g() { return f(3, 1); }",
         "int g() { return f(3, 1); }\nmain.c:9: WARNING: Conflicting prototypes of f: call not cast\n"},
    });
}

TEST(CallCasts, PrototypesFromAHeaderNotInlined)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn-call-casts-test";
    std::filesystem::create_directories(dir);
    {
        std::ofstream header(dir / "defs.h");
        header << "typedef struct { int x; } pt;\nvoid put(long v, pt p,\n         float f);\n#define LIM 10L\n"
                  "void *get(void *p, signed char c, const char *s);\nvoid on(void (*h)(int));\n"
                  "void each(void *(*f)(void *));\n";
    }
    std::filesystem::create_directories(dir / "sub");
    std::filesystem::create_directories(dir / "inc");
    {
        std::ofstream(dir / "sub" / "b.h") << "#include \"c.h\"\n#include \"gone.h\"\n";
        std::ofstream(dir / "sub" / "c.h") << "void deep(double d);\n";
        std::ofstream(dir / "inc" / "cfg.h") << "void conf(unsigned long u);\n";
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // The header is read, not written; one that is missing is named once.
    expect_strict_warnings({
        {"#include \"defs.h\"\n#include \"missing.h\"\n#include \"missing.h\"\n"
         "void g(pt v) { put(1, v, 2.0); put(LIM, v, 1.0f); }",
         "#include \"defs.h\"\n#include \"missing.h\"\n#include \"missing.h\"\n"
         "int g( v )\npt v;\n{ put((long)1, v, (float)2.0); put(LIM, v, 1.0f); }",
         "#include \"missing.h\"\nmain.c:2: WARNING: Include file \"missing.h\" not found: its declarations are unknown\n"},
        // A header's own headers are looked for beside it first; the
        // directories of --include-dir come after.
        {"#include \"sub/b.h\"\n#include \"cfg.h\"\nvoid g(int i) { deep(i); conf(i); }",
         "#include \"sub/b.h\"\n#include \"cfg.h\"\nint g( i )\nint i;\n{ deep((double)i); conf(i); }",
         "#include \"gone.h\"\nsub/b.h:2: WARNING: Include file \"gone.h\" not found: its declarations are unknown\n"
         "#include \"cfg.h\"\nmain.c:2: WARNING: Include file \"cfg.h\" not found: its declarations are unknown\n"},
    });
    Options include_dirs;
    include_dirs.include_dirs = {"elsewhere", (dir / "inc").string()};
    expect_strict({
        {"#include \"cfg.h\"\nvoid g(int i) { conf(i); }",
         "#include \"cfg.h\"\nint g( i )\nint i;\n{ conf((unsigned long)i); }"},
    }, include_dirs);
    expect_strict({
        // Its types are written as translated, and compared so: a function of
        // the file returning void returns int once translated.
        {"#include \"defs.h\"\nstatic void h(int s) { }\nvoid g(int i, long l) { get(i, 1, 0); on(l); on(h); each(0); }",
         "#include \"defs.h\"\nstatic int h( s )\nint s;\n{ }\nint g( i, l )\nint i;\nlong l;\n"
         "{ get((char *)i, (char)1, (char *)0); on((int (*)())l); on(h); each((char *(*)())0); }"},
    });
    Options keep_voids;
    keep_voids.convert_voids = false;
    expect_strict({
        {"#include \"defs.h\"\nvoid g(long l) { on(l); each(0); }",
         "#include \"defs.h\"\nvoid g( l )\nlong l;\n{ on((void (*)())l); each((char *(*)())0); }"},
    }, keep_voids);
    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);
}

TEST(CallCasts, ClassicModeLeavesCallsAlone)
{
    const test::TranslateRun run = test::translate_text("long f(long a);\nint g() { return f(1); }\n", Options{});
    EXPECT_EQ(run.output, "long f();\nint g() { return f(1); }\n");
}

} // namespace
} // namespace vorn
