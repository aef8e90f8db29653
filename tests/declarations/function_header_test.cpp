#include <gtest/gtest.h>

#include <vector>

#include "declarations/function_header.h"
#include "support/harness.h"

namespace vorn {
namespace {

struct HeaderRun {
    std::string line;
    std::vector<std::string> decls;
    bool pending = false;
};

HeaderRun convert(const std::string& line)
{
    test::TestContext t;
    HeaderRun run{line, {}, false};
    convert_function_header(t.ctx, run.line);
    run.decls = t.ctx.param_decls;
    run.pending = t.ctx.pending_decls;
    return run;
}

TEST(FunctionHeader, DefinitionHeadersBecomeKAndRHeaders)
{
    struct Row {
        std::string line;
        std::string expected;
        std::vector<std::string> decls;
    };
    const std::vector<Row> rows = {
        {"int f(int a, char *b)", "int f( a, b )", {"int a", "char *b"}},
        {"long  f  (  int a  ,  char * b  )", "long  f  ( a, b )", {"int a", "char * b"}},
        {"char **f(int n)", "char **f( n )", {"int n"}},
        {"    static char *copy(char *dst, register int n) /* copies */",
         "    static char *copy( dst, n ) /* copies */",
         {"char *dst", "register int n"}},
        {"int f(int a) /* begins a comment", "int f( a ) /* begins a comment", {"int a"}},
        {"int main(int argc, char *argv[])", "int main( argc, argv )", {"int argc", "char *argv[]"}},
        {"int m(int a[10][20], unsigned long n)", "int m( a, n )", {"int a[10][20]", "unsigned long n"}},
        {"int elsewhere(int a)", "int elsewhere( a )", {"int a"}}, // "else" inside a name
        {"int f(char *, int n)", "int f( , n )", {"char *", "int n"}},
        {"int f(int a,)", "int f( a )", {"int a"}},
        {"int f(int a, , int b)", "int f( a, , b )", {"int a", "", "int b"}},
        {"int f(int a) ;;", "int f() ;;", {}},
        // A ")" in the trailing comment is not the end of the list.
        {"int f(int a) /* (see g) */", "int f( a ) /* (see g) */", {"int a"}},
        // Function-pointer parameters: the comma inside them does not split,
        // the name is inside the first parentheses, the inner list is emptied.
        {"int f(int (*cb)(int), int n)", "int f( cb, n )", {"int (*cb)()", "int n"}},
        {"int sort(char **v, int (*cmp)(char *, char *))", "int sort( v, cmp )", {"char **v", "int (*cmp)()"}},
        {"int run(int (*table[4])(int, int))", "int run( table )", {"int (*table[4])()"}},
        {"int on(int sig, int (*(*h)(int))(char))", "int on( sig, h )", {"int sig", "int (*(*h)())()"}},
        {"int use(int cmp(int, int))", "int use( cmp )", {"int cmp()"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        HeaderRun run = convert(row.line);
        EXPECT_EQ(run.line, row.expected);
        EXPECT_EQ(run.decls, row.decls);
        EXPECT_EQ(run.pending, !row.decls.empty());
    }
}

TEST(FunctionHeader, DeclarationsLoseTheirParameterLists)
{
    struct Row {
        std::string line;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"int f(int a, char *b);", "int f();"},
        {"extern char *copy(char *dst, char *src);", "extern char *copy();"},
        {"int f( );", "int f();"},
        {"int f();", "int f();"},
        {"int a, f(int b);", "int a, f();"},
        {"int a; int f(int b);", "int a; int f();"},
        {"int lookup(int (*cmp)(int, int), int n);", "int lookup();"},
        // A ";" anywhere makes the line a declaration, one in a comment too.
        {"int f(int a) /* returns x; */", "int f() /* returns x; */"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        HeaderRun run = convert(row.line);
        EXPECT_EQ(run.line, row.expected);
        EXPECT_FALSE(run.pending);
        EXPECT_TRUE(run.decls.empty());
    }
}

// Each line breaks one rule of the header shape, or is no prototype; with
// that rule gone it would be converted.
TEST(FunctionHeader, LeavesLinesWithoutTheShapeAlone)
{
    const std::vector<std::string> lines = {
        "main(int argc, char **argv)",    // one word before the list
        "int*f(int a)",                   // two words joined by "*" alone
        "int printf(char *fmt, ...)",     // "." is not allowed in the list
        "int f(int a /* count */)",       // nor a comment
        "int f(int a = 1)",               // nor "="
        "int f(int a) {",                 // a body brace after the list
        "int f(int a)(int b)",            // a second parameter list
        "int f(int a) x",                 // a word after the list
        "typedef int (*fp)(int a);",      // the second word comes after the "("
        "    return g(int a, int b);",    // a return statement
        "    else g(int x);",             // an else branch
        "int f(int a) /* else */",        // else counts in a comment too
        "int f(int a,",                   // a list that goes on to the next line
        "        char *b)",               // and its last line
        "int f(a, b)",                    // already in K&R form
        "int f()",                        // nothing to convert
        "int f(  )",
        "int f(unsigned)",                // the first declaration has no name
        "int f(a, int b)",
        // A prototype that is a macro's argument: the macro drops it for K&R.
        "ZEXTERN int ZEXPORT deflate OF((z_streamp strm, int flush));",
        "int foo __P((int a, char *b));",
        "int foo __P( (int a, char *b) );",
        "int foo P((int a, char *b))",
        "int none OF(());",
        // A call after a declaration keeps its arguments: one word after the ";".
        "    int x; g(a, 1);",
        "    unsigned n; count(n, *p);",
        "    to the replacement character; otherwise (when the flag is set)", // the text of a comment
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        HeaderRun run = convert(line);
        EXPECT_EQ(run.line, line);
        EXPECT_FALSE(run.pending);
    }
}

TEST(FunctionHeader, ShapeTestCountsOnlyTheFirstElseAndReturn)
{
    EXPECT_TRUE(is_function_header("int elsewhere(int a) /* else */"));
    EXPECT_TRUE(is_function_header("int returned(int a) /* return */"));
    EXPECT_FALSE(is_function_header("int f(int elsewhere) /* else */ else"));
    EXPECT_TRUE(is_function_header("  int f(int a)"));
    EXPECT_FALSE(is_function_header("int f(int a) \v"));
}

TEST(FunctionHeader, ParameterName)
{
    struct Row {
        std::string decl;
        std::string name;
    };
    const std::vector<Row> rows = {
        {"char *argv[]", "argv"},
        {"int a[10][20]", "a"},
        {"register int n", "n"},
        {"char * b", "b"},
        {"char*", "char"},
        {"char *", ""},
        {"int (*cb)()", "cb"},
        {"void (*table[4])()", "table"},
        {"int (*(*h)())()", "h"},
        {"int (*)()", ""},
        {"int cmp()", "cmp"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.decl);
        EXPECT_EQ(parameter_name(row.decl), row.name);
    }
}

TEST(FunctionHeader, ConvertsAnyNumberOfParameters)
{
    std::string list;
    std::string names;
    std::vector<std::string> decls;
    for (int i = 0; i < 40; ++i) {
        const std::string n = "p" + std::to_string(i);
        list += (i ? ", int " : "int ") + n;
        names += (i ? ", " : "") + n;
        decls.push_back("int " + n);
    }
    HeaderRun run = convert("int f(" + list + ")");
    EXPECT_EQ(run.line, "int f( " + names + " )");
    EXPECT_EQ(run.decls, decls);
}

TEST(FunctionHeader, DeclarationsFollowTheHeaderInTheFirstColumn)
{
    const std::string input = "    static int f(int a, int (*cb)(int))\n"
                              "{\n"
                              "}\n"
                              "int g(int b)\n";
    const std::string expected = "    static int f( a, cb )\n"
                                 "int a;\n"
                                 "int (*cb)();\n"
                                 "{\n"
                                 "}\n"
                                 "int g( b )\n"
                                 "int b;\n";
    test::TranslateRun run = test::translate_text(input);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.messages, "");
}

} // namespace
} // namespace vorn
