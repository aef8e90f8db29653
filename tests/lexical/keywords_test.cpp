#include <gtest/gtest.h>

#include <vector>

#include "structure/strict.h"
#include "support/harness.h"

namespace vorn {
namespace {

struct Row {
    std::string line;
    std::string expected;
};

void expect_rows(const std::vector<Row>& rows, const Options& options = {})
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        test::PassRun run = test::run_pass(convert_keywords, row.line, options);
        EXPECT_EQ(run.line, row.expected);
        EXPECT_EQ(run.messages, "");
    }
}

// The keyword pass over `line` in `t`, the line starting in `start`.
std::string convert_starting_in(test::TestContext& t, ScanState start, std::string line)
{
    t.ctx.file.scan_state = start;
    convert_keywords(t.ctx, line, t.out);
    return line;
}

Options without_voids()
{
    Options options;
    options.convert_voids = false;
    return options;
}

TEST(Keywords, DeletesQualifiersWithTheWhiteSpaceAfterThem)
{
    expect_rows({
        {"const char *p;", "char *p;"},
        {"char *const p;", "char *p;"},
        {"char * const p;", "char * p;"},
        {"int f(const char *s, volatile int n)", "int f(char *s, int n)"},
        {"signed char c;", "char c;"},
        {"static const", "static "},
        {"const\tint x;", "int x;"},
        {"const const int x;", "const int x;"}, // the scan resumes one character into the second word
        {"const volatile signed int x;", "int x;"},
        {"unsigned u;", "unsigned u;"},
        {"x = constant; CONST my_const const_x;", "x = constant; CONST my_const const_x;"},
    });
}

// signed alone means signed int: deleting it would leave no type.
TEST(Keywords, SignedAloneBecomesInt)
{
    expect_rows({
        {"struct s { signed f0 : 5; signed f1:3; };", "struct s { int f0 : 5; int f1:3; };"},
        {"signed y = 3;", "int y = 3;"},
        {"x = (signed) x; n = sizeof(signed);", "x = (int) x; n = sizeof(int);"},
        {"static signed", "static int"}, // the type word, if any, is on a later line
        {"signed /* int */ x;", "int /* int */ x;"},
        {"static volatile signed g;", "static int g;"},
        {"int f(unsigned a, signed b)", "int f(unsigned a, int b)"},
        // Next to char, short, int or long it goes as before, with the blanks after it.
        {"signed char c;", "char c;"},
        {"signed long l; signed short s; signed  int i;", "long l; short s; int i;"},
        {"signed /* small */ char c;", "/* small */ char c;"},
        {"signed\tvolatile int v;", "int v;"}, // volatile goes too: it is no type
        {"long signed l; char signed c; int volatile signed i;", "long l; char c; int i;"},
        {"signed_t x; s = \"signed\";", "signed_t x; s = \"signed\";"},
    });
}

TEST(Keywords, VoidBecomesIntOrLeavesAParameterList)
{
    expect_rows({
        {"void f(void)", "int f()"},
        {"void *p;", "int *p;"},
        {"static void g( void );", "static int g(  );"},
        {"void (*fp)(void);", "int (*fp)();"},
        {"int (*g(void))(int)", "int (*g())(int)"},
        {"int f(void) {", "int f() {"},
        {"(void *)p", "(int *)p"},
        {"avoid void_t", "avoid void_t"},
        {"f(void", "f(int"}, // the ")" is on a later line
    });
    expect_rows({
        {"void f(void)", "void f()"},
        {"void *p;", "void *p;"},
        {"void (*fp)(void);", "void (*fp)();"},
    },
                without_voids());
}

// A parenthesised void followed by something that can begin an operand is
// a cast: removing the word would leave "() close(fd);".
TEST(Keywords, VoidCastStaysACast)
{
    expect_rows({
        {"(void) close(fd);", "(int) close(fd);"},
        {"(void)fflush(stdout);", "(int)fflush(stdout);"},
        {"x = (void) (y = 1);", "x = (int) (y = 1);"},
        {"(void) *p++;", "(int) *p++;"},
        {"(void) &x;", "(int) &x;"},
        {"(void) !x; (void) ~x; (void) -x; (void) +x;", "(int) !x; (int) ~x; (int) -x; (int) +x;"},
        {"(void) \"s\"; (void) 'c';", "(int) \"s\"; (int) 'c';"},
    });
    expect_rows({{"(void) close(fd);", "(void) close(fd);"}}, without_voids());
}

// After a name (not a keyword) a (void) is an empty parameter list, whatever
// follows it: an attribute, a macro, a second list.
TEST(Keywords, VoidAfterANameIsAParameterList)
{
    expect_rows({
        {"extern void foo (void) __attribute__((stdcall));", "extern int foo () __attribute__((stdcall));"},
        {"static void    configError           ( void )        NORETURN;",
         "static int    configError           (  )        NORETURN;"},
        {"return TE_FUN(void)();", "return TE_FUN()();"},
        {"int f(void) PURE { return 0; }", "int f() PURE { return 0; }"},
        {"x = g(void) - h (void) + k\t(void);", "x = g() - h () + k\t();"},
        {"#  define CALL f(void) + 1", "#  define CALL f() + 1"}, // not the macro's own name
        // After ")" or a keyword, or as a macro's replacement, the cast rule holds.
        {"if (x) (void) f();", "if (x) (int) f();"},
        {"return (void) g();", "return (int) g();"},
        {"return(void)g();", "return(int)g();"},
        {"void (*fp)(void);", "int (*fp)();"},
        {"x = 2 (void) y;", "x = 2 (int) y;"},
        {"#define NOTHING (void)0", "#define NOTHING (int)0"},
        {"#define CAST (void)", "#define CAST (int)"},
        {"  #  define  CAST(x) (void)(x)", "  #  define  CAST(x) (int)(x)"},
        {"#define DISCARD(void) x", "#define DISCARD(int) x"}, // still one parameter
    });
    expect_rows({{"extern void foo (void) ATTR;", "extern void foo () ATTR;"}}, without_voids());
}

TEST(Keywords, LeavesLiteralsAloneButConvertsComments)
{
    expect_rows({
        {"printf(\"const void\");", "printf(\"const void\");"},
        {"c = 'void'; s = \"a \\\" const \";", "c = 'void'; s = \"a \\\" const \";"},
        {"/* const data */", "/* data */"},
        {"x = 1; /* void here */ s = \"void\";", "x = 1; /* int here */ s = \"void\";"},
        {"/* enum color { RED }; */", "/* enum color { RED }; */"},
        {"s = \"enum { A }\";", "s = \"enum { A }\";"},
    });
}

TEST(Keywords, VoidAloneAfterAnOpenParenthesisGoes)
{
    const std::vector<test::LineCase> rows = {
        {"int vers(\nvoid\n);", "int vers(\n\n);"},
        {"int vers(\n    void\n    )\n{", "int vers(\n\n    )\n{"},
        // Comments around the word stay; lines without code between keep the "(" in view.
        {"int f( /* none */\n    void /* at all */\n);", "int f( /* none */\n    /* at all */\n);"},
        {"int f(\n\n/* nothing */\nvoid\n);", "int f(\n\n/* nothing */\n\n);"},
        // Anything else on the line, or no "(" ending the line before, leaves the usual rules.
        {"int f(\n    void *p\n);", "int f(\n    int *p\n);"},
        {"int f(\n    void)", "int f(\n    int)"},
        {"x = g(a);\nvoid\nh();", "x = g(a);\nint\nh();"},
        {"int f(a,\nvoid\n);", "int f(a,\nint\n);"},
        {"/* f(\n */\nvoid\nh();", "/* f(\n */\nint\nh();"},
    };
    for (const test::LineCase& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(test::translate_text(row.line + "\n").output, row.expected + "\n");
    }
    // With -v the word goes too: it is a parameter list's.
    Options keep_voids;
    keep_voids.convert_voids = false;
    EXPECT_EQ(test::translate_text("int vers(\nvoid\n);\n", keep_voids).output, "int vers(\n\n);\n");
}

// A word that goes without a trace must not make its neighbours one comment
// delimiter: "//" or "/*" out of code, or a "*/" that closes a comment early.
// The triggers the summary still claims must then cover the line as well.
TEST(Keywords, KeepsABlankWhereDeletingWouldMakeACommentDelimiter)
{
    struct JoinRow {
        std::string line;
        std::string expected;
        ScanState start = ScanState::Code;
    };
    const std::vector<JoinRow> rows = {
        {"/const/", "/ /"},
        {"a /const* b", "a / * b"},
        {"/* x *const/ y */", "/* x * / y */"},
        {"/* x *const / y */", "/* x * / y */"}, // the blank it deleted stays
        {"x = a /volatile\t/ b;", "x = a /\t/ b;"},
        {"a /signed/**/char", "a / /**/char"},
        {"/enum { A };/ x", "/ / x"},
        {"/enum { A }; enum { B };/", "/ /"},
        {"/*const/ x */ const int y;", "/* / x */ int y;", ScanState::InBlockComment},
        // A "*" that is a comment opener's own closes nothing, nor does a "*"
        // of code; a "/" that ends a comment starts none, nor does a "/*" in
        // one: those lines lose the word alone.
        {"/*const/ x */", "/*/ x */"},
        {"/* a *//*const/ b */", "/* a *//*/ b */"},
        {"int *const/**/p;", "int */**/p;"},
        {"/*x*/const/*y*/int a;", "/*x*//*y*/int a;"},
        {"/* a /const* b */", "/* a /* b */"},
        // After "/*/" the comment is open and its text goes on.
        {"/*/*const/ x */", "/*/* / x */"},
        {"/* *//*/*const/ x */", "/* *//*/* / x */"},
    };
    for (const JoinRow& row : rows) {
        SCOPED_TRACE(row.line);
        test::TestContext t;
        const std::string line = convert_starting_in(t, row.start, row.line);
        EXPECT_EQ(line, row.expected);
        LineSummary fresh;
        summarise_line(line, row.start, fresh);
        if (t.ctx.summary.triggers_known) {
            EXPECT_EQ(fresh.triggers & ~t.ctx.summary.triggers, 0u);
        }
    }
}

TEST(Keywords, LineStartingInsideAStringOrComment)
{
    struct StartRow {
        std::string line;
        ScanState start;
        std::string expected;
    };
    const std::vector<StartRow> rows = {
        {"const\" const int x;", ScanState::InString, "const\" int x;"},
        {" enum { A }; */ const int y;", ScanState::InBlockComment, " enum { A }; */ int y;"},
    };
    for (const StartRow& row : rows) {
        SCOPED_TRACE(row.line);
        test::TestContext t;
        EXPECT_EQ(convert_starting_in(t, row.start, row.line), row.expected);
        EXPECT_EQ(t.out.str(), "");
    }
}

// The name a directive defines, undefines or tests is a name, whatever it
// spells; the rest of its line is converted as usual.
TEST(Keywords, LeavesTheMacroNamesOfDirectives)
{
    expect_rows({
        {"#ifndef const", "#ifndef const"},
        {"#define const", "#define const"},
        {"#define volatile /* none */", "#define volatile /* none */"},
        {"#undef signed", "#undef signed"},
        {"#ifdef void", "#ifdef void"},
        {"#ifdef enum", "#ifdef enum"},
        {"#define /* away */ const", "#define /* away */ const"},
        {"#define signed int", "#define signed int"},
        {"#define const const", "#define const "},
        {"#define void void", "#define void int"},
        {"#define VOID void", "#define VOID int"},
        {"#define CSTR(x) (const char *) x", "#define CSTR(x) (char *) x"},
        {"#define SCHAR signed char", "#define SCHAR char"},
        {"#if defined(volatile) || defined const", "#if defined(volatile) || defined const"},
        {"#elif !defined ( signed ) && X", "#elif !defined ( signed ) && X"},
        {"#if defined(X) && sizeof(const int)", "#if defined(X) && sizeof(int)"},
        {"#if undefined(const)", "#if undefined()"}, // no defined: a call, converted
        {"#ifdef X const", "#ifdef X "},             // only the name stays
        // No directive: the words are code as usual.
        {"x; #undef const", "x; #undef "},
        {"int defined(const char *s);", "int defined(char *s);"},
    });
    // A line that begins inside a comment is no directive.
    test::TestContext t;
    t.ctx.file.scan_state = ScanState::InBlockComment;
    std::string line = "#undef const */";
    convert_keywords(t.ctx, line, t.out);
    EXPECT_EQ(line, "#undef */");
}

// Through the whole translation, classic and strict: the directive pass
// makes "#if !defined(const)" an #ifndef first.
TEST(Keywords, MacroNamesStayInBothModes)
{
    const std::vector<test::LineCase> rows = {
        {"#if !defined(const)\n#define const\n#endif\nconst int k;", "#ifndef const\n#define const\n#endif\nint k;"},
        {"#elif defined(volatile)\n#undef volatile", "#else\n#ifdef volatile\n#undef volatile"},
        {"#ifdef signed\n#undef signed\n#endif", "#ifdef signed\n#undef signed\n#endif"},
    };
    for (const test::LineCase& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(test::translate_text(row.line + "\n").output, row.expected + "\n");
    }
    test::expect_strict(rows);
}

TEST(Keywords, EnumerationsComeBetweenConstAndVoid)
{
    expect_rows({
        {"const enum color c;", "int c;"},
        {"void f(enum color c)", "int f(int c)"},
        {"void print(const enum color *c, volatile signed char n)", "int print(int *c, char n)"},
    });
    Options no_enums;
    no_enums.convert_enums = false;
    expect_rows({{"const enum color c;", "enum color c;"}, {"enum { A };", "enum { A };"}}, no_enums);
}

TEST(Keywords, StrictModeWritesCharPointersAndLeavesLongEnumerations)
{
    Options strict;
    strict.strict = true;
    Options strict_keep_voids = strict;
    strict_keep_voids.convert_voids = false;
    for (const Options& options : {strict, strict_keep_voids}) {
        SCOPED_TRACE(options.convert_voids ? "without -v" : "with -v");
        expect_rows({{"void *p; void**q;", "char *p; char**q;"}, {"x = (void *) y;", "x = (char *) y;"}}, options);
    }
    expect_rows({{"void f(void);", "int f();"}, {"x = (void) y;", "x = (int) y;"}}, strict);
    expect_rows({{"void f(void);", "void f();"}}, strict_keep_voids);
    // An enumeration that goes on past the line is the structure stage's, without a warning.
    expect_rows({{"enum color {", "enum color {"},
                 {"typedef enum /* kinds */", "typedef enum /* kinds */"},
                 {"enum a { X }; enum b {", "enum b {"}},
                strict);
}

// A _Generic selection has no K&R form, and converting the words of its
// associations would break it ("const int: 1, int: 2" would give two int:
// associations): strict mode leaves it as written, from the word through its
// ")", with a warning on the line where it begins.
TEST(Keywords, StrictModeLeavesGenericSelectionsAsWritten)
{
    const std::string warning = "WARNING: _Generic has no K&R form: left as written\n";
    test::expect_strict_warnings({
        {"x = _Generic(v, const int: 1, int: 2, void *: 3); const int k = 1;",
         "x = _Generic(v, const int: 1, int: 2, void *: 3); int k = 1;",
         "x = _Generic(v, const int: 1, int: 2, void *: 3); int k = 1;\nmain.c:1: " + warning},
        // Over several lines, in a macro too; parentheses in literals and comments do not count.
        {"#define NAME(x) _Generic((x), \\\n  const char *: \")\", /* ( */ \\\n  signed char: \"sc\")\nconst int k;",
         "#define NAME(x) _Generic((x), \\\n  const char *: \")\", /* ( */ \\\n  signed char: \"sc\")\nint k;",
         "#define NAME(x) _Generic((x), \\\nmain.c:1: " + warning},
        {"y = _Generic /* on */\n  (e, enum color: 1,\n   volatile int: 2) + (const int) z;",
         "y = _Generic /* on */\n  (e, enum color: 1,\n   volatile int: 2) + (int) z;", "y = _Generic /* on */\nmain.c:1: " + warning},
        {"a = _Generic(p, void *: 1) + _Generic(q, signed: 2);", "a = _Generic(p, void *: 1) + _Generic(q, signed: 2);",
         "a = _Generic(p, void *: 1) + _Generic(q, signed: 2);\nmain.c:1: " + warning
             + "a = _Generic(p, void *: 1) + _Generic(q, signed: 2);\nmain.c:1: " + warning},
        // The structure stage leaves its enum too.
        {"int f(int e) {\n  return _Generic(e, enum color: 1, int: 2);\n}",
         "int f( e )\nint e;\n{\n  return _Generic(e, enum color: 1, int: 2);\n}",
         "  return _Generic(e, enum color: 1, int: 2);\nmain.c:2: " + warning},
        // A directive ends a selection it leaves open; no "(" after the word, no selection.
        {"#define OPEN _Generic(x\nconst int k;", "#define OPEN _Generic(x\nint k;", "#define OPEN _Generic(x\nmain.c:1: " + warning},
        {"#define G _Generic\nconst int k;", "#define G _Generic\nint k;", "#define G _Generic\nmain.c:1: " + warning},
    });
    // Not a selection: the word in a literal or a comment, or in a longer name.
    test::expect_strict({{"s = \"_Generic(\"; /* _Generic( */ my_Generic(const_x); const int k;",
                          "s = \"_Generic(\"; /* _Generic( */ my_Generic(const_x); int k;"}});
    // Classic mode converts the words as on any line.
    EXPECT_EQ(test::translate_text("x = _Generic(v, const int: 1, int: 2);\n").output, "x = _Generic(v, int: 1, int: 2);\n");
}

} // namespace
} // namespace vorn
