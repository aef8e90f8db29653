#include <gtest/gtest.h>

#include <vector>

#include "structure/strict.h"
#include "support/harness.h"

namespace vorn {
namespace {

// The pass edits the line in place, so it gets a copy. `start` stands for the state an earlier
// line left behind, such as an open comment or string.
std::string expand(const std::string& line, ScanState start = ScanState::Code)
{
    test::TestContext t;
    t.ctx.file.scan_state = start;
    std::string result = line;
    expand_predefined_macros(t.ctx, result);
    return result;
}

TEST(PredefinedMacros, ReplacesEveryWholeIdentifier)
{
    // Names are replaced inside comments and #define bodies too, but only as whole identifiers:
    // __LINE____LINE__ is one long identifier and stays.
    const std::vector<test::LineCase> rows = {
        {"x = __LINE__;", "x = 12;"},
        {"printf(__FILE__);", "printf(\"main.c\");"},
        {"char d[] = __DATE__;", "char d[] = \"Mar 05 1991\";"},
        {"char t[] = __TIME__;", "char t[] = \"09:07:04\";"},
        {"f(__LINE__, __LINE__);", "f(12, 12);"},
        {"__TIME__ __DATE__ __LINE__ __FILE__", "\"09:07:04\" \"Mar 05 1991\" 12 \"main.c\""},
        {"#define HERE __LINE__", "#define HERE 12"},
        {"/* line __LINE__ */", "/* line 12 */"},
        {"s = \"a\" __FILE__ \"b\";", "s = \"a\" \"main.c\" \"b\";"},
        {"a+__LINE__-1", "a+12-1"},
        // Part of a longer identifier, or not quite the name.
        {"MY__LINE__X", "MY__LINE__X"},
        {"__LINE__X __LINE____LINE__", "__LINE__X __LINE____LINE__"},
        {"X__FILE__", "X__FILE__"},
        {"__line__ __LINE_", "__line__ __LINE_"},
    };
    // The lambda supplies the default start state, which a pointer to expand would not carry.
    test::expect_conversions(rows, [](const std::string& line) { return expand(line); });
}

// A directive's macro name is a name: "#ifdef 12" would be no directive.
TEST(PredefinedMacros, LeavesTheMacroNamesOfDirectives)
{
    const std::vector<test::LineCase> rows = {
        {"#ifndef __FILE__", "#ifndef __FILE__"},
        {"#define __LINE__ 0", "#define __LINE__ 0"},
        {"#undef __DATE__", "#undef __DATE__"},
        {"#if defined(__LINE__) && __LINE__ > 10", "#if defined(__LINE__) && 12 > 10"},
        {"#define WHERE __FILE__", "#define WHERE \"main.c\""},
    };
    test::expect_conversions(rows, [](const std::string& line) { return expand(line); });
}

TEST(PredefinedMacros, LeavesLiteralsAlone)
{
    struct Row {
        std::string line;
        ScanState start;
        std::string expected;
    };
    const auto C = ScanState::Code;
    // An escaped quote does not end a string, so the first __LINE__ in the third row stays and the
    // one after the real closing quote becomes 12. The last two rows begin in the middle of a
    // string or comment: text up to the closing quote is kept, while comment text is expanded like
    // code.
    const std::vector<Row> rows = {
        {"puts(\"at __TIME__\");", C, "puts(\"at __TIME__\");"},
        {"c = '__LINE__';", C, "c = '__LINE__';"},
        {R"(p("\"__LINE__"); q(__LINE__);)", C, R"(p("\"__LINE__"); q(12);)"},
        {"still __LINE__\" + __LINE__", ScanState::InString, "still __LINE__\" + 12"},
        {"in comment __LINE__ */ __LINE__", ScanState::InBlockComment, "in comment 12 */ 12"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(expand(row.line, row.start), row.expected);
    }
}

TEST(PredefinedMacros, ExpandsManyOccurrencesOnALongLine)
{
    std::string line;
    std::string expected;
    // Builds a line of 400,000 characters in which names to replace alternate with quoted ones.
    // Shifting or rescanning the rest of the line at each of the 20,000 replacements would make
    // the time grow with the square of the length.
    for (int i = 0; i < 20000; ++i) {
        line += "__LINE__,\"__LINE__\",";
        expected += "12,\"__LINE__\",";
    }
    EXPECT_EQ(expand(line), expected);
}

TEST(PredefinedMacros, UsesTheCurrentFileState)
{
    test::TestContext t;
    t.ctx.file.message_file_name = "sub/defs.h";
    // The number is above 32767, so it would not fit a signed 16-bit integer.
    t.ctx.file.line_number = 40000;
    std::string line = "where(__FILE__, __LINE__);";
    expand_predefined_macros(t.ctx, line);
    EXPECT_EQ(line, "where(\"sub/defs.h\", 40000);");

    // Through the loop: every line counts, empty ones too.
    EXPECT_EQ(test::translate_text("a\n\n__LINE__\n").output, "a\n\n3\n");
}

// Each input is a whole file; the output shows what __LINE__ and __FILE__
// became on the lines after a #line or a marker.
TEST(PredefinedMacros, CountOnFromALineDirective)
{
    const std::vector<test::LineCase> rows = {
        {"#line 1000\n#if 1000 != __LINE__\n#error\n#endif\n",
         "#line 1000\n#if 1000 != 1000\n#error\n#endif\n"},
        {"#line 1000 \"gen.c\"\n__LINE__ __FILE__\n\n__LINE__\n",
         "#line 1000 \"gen.c\"\n1000 \"gen.c\"\n\n1002\n"},
        {"a\n#line 7\nb\n#line 1 \"x.c\"\n#line 40\n__FILE__ __LINE__\n",
         "a\n#line 7\nb\n#line 1 \"x.c\"\n#line 40\n\"x.c\" 40\n"}, // a later #line keeps the name
        {"#line 3 \"dir\\\\a\\\"b.c\"\n__FILE__\n", "#line 3 \"dir\\\\a\\\"b.c\"\n\"dir\\\\a\\\"b.c\"\n"}, // as written
        {"#line 5 \"\"\n__FILE__\n", "#line 5 \"\"\n\"\"\n"},
        {"  #  line  010\"a.c\" /* moved */ // here\n__LINE__\n",
         "#line  010\"a.c\" /* moved */ /* here */\n10\n"},
        {"#line /* where */ 8 /* runs on\n__LINE__\n", "#line /* where */ 8 /* runs on\n8\n"},
        {"#line 2147483647\n__LINE__\n__LINE__\n", "#line 2147483647\n2147483647\n2147483648\n"},
        // The markers preprocessors write; flags after the name say nothing.
        {"# 1000 \"gen.c\"\n__LINE__ __FILE__\n", "#1000 \"gen.c\"\n1000 \"gen.c\"\n"},
        {"# 1 \"f.h\" 1 3 4\n__LINE__ __FILE__\n", "#1 \"f.h\" 1 3 4\n1 \"f.h\"\n"},
        {"#50\n__LINE__\n", "#50\n50\n"},
        {"#lines 10\n#line10\n__LINE__\n", "#lines 10\n#line10\n3\n"},
        {"/*\n#line 10\n*/ __LINE__\n", "/*\n#line 10\n*/ 3\n"}, // commented out
        {"x = 1; #line 10\n__LINE__\n", "x = 1; #line 10\n2\n"},
    };
    test::expect_conversions(rows, [](const std::string& input) { return test::translate_text(input).output; });
}

// A #line may name object-like macros whose bodies are a number and a
// string, as a compiler expands them.
TEST(PredefinedMacros, CountOnFromALineDirectiveWithMacros)
{
    const std::vector<test::LineCase> rows = {
        {"#define L 1000\n#line L\n__LINE__\n", "#define L 1000\n#line L\n1000\n"},
        {"#define F \"gen.c\" /* made */\n#define L 7\n#line L F\n__LINE__ __FILE__\n",
         "#define F \"gen.c\" /* made */\n#define L 7\n#line L F\n7 \"gen.c\"\n"},
        {"#define F \"gen.c\"\n#line 20 F\n__FILE__\n", "#define F \"gen.c\"\n#line 20 F\n\"gen.c\"\n"},
        {"#define L 5\n#define L 9\n#line L\n__LINE__\n", "#define L 5\n#define L 9\n#line L\n9\n"},
    };
    test::expect_conversions(rows, [](const std::string& input) { return test::translate_text(input).output; });
    // Strict mode reads them the same way.
    test::expect_conversions(rows, [](const std::string& input) { return test::strict(input).output; });
}

// Where the operands cannot be read, __LINE__ and __FILE__ are left to the
// compiler from there on, with a warning, rather than given a wrong value.
TEST(PredefinedMacros, LeavesTheLineAndNameAfterALineDirectiveNotRead)
{
    const std::vector<std::string> unread = {
        "#line N",
        "#line 10 F",
        "#define N 10 \"a.c\"\n#line N",   // a body of two operands is not kept
        "#define N (10)\n#line N",
        "#define N(x) 10\n#line N",
        "#define N 10\n#undef N\n#line N",
        "#define N 10\n#define N M\n#line N",
        "#define N \\\n10\n#line N",
        "#define F \"a.c\" x\n#line 10 F",
        "#define L 1000\n#line 3 L",          // a number where the name goes
        "#define L 1000\n#1 L",               // a marker names no macros
        "#line 10 \"a.c\" 3",
        "#line 10 \"a.c\" \"b.c\"",
        "#line 10 \"a.c",
        "#line 0x10",
        "#line 10abc",
        "#line 1.5",
        "#line -1",
        "#line",
        "#line 2147483648",
        "#line 99999999999999999999999",
        "# 1 \"f.h\" x",
    };
    for (const std::string& directives : unread) {
        SCOPED_TRACE(directives);
        const test::TranslateRun run = test::translate_text(directives + "\n__LINE__ __FILE__\n");
        EXPECT_TRUE(run.output.ends_with("\n__LINE__ __FILE__\n")) << run.output;
        EXPECT_TRUE(run.messages.ends_with("WARNING: #line not read: __LINE__ and __FILE__ left as written\n"))
            << run.messages;
        EXPECT_EQ(run.exit_status, 0);
    }

    // A later #line that can be read gives the line again; __FILE__ comes
    // back with the name of one that gives a name.
    const std::vector<test::LineCase> rows = {
        {"#line N\n#line 40\n__LINE__ __FILE__\n#line 7 \"b.c\"\n__LINE__ __FILE__\n",
         "#line N\n#line 40\n40 __FILE__\n#line 7 \"b.c\"\n7 \"b.c\"\n"},
        {"#line 3 \"a.c\"\n#line N\n__FILE__\n", "#line 3 \"a.c\"\n#line N\n__FILE__\n"},
    };
    test::expect_conversions(rows, [](const std::string& input) { return test::translate_text(input).output; });
    const std::string warned = "#line N\nmain.c:2: WARNING: #line not read: __LINE__ and __FILE__ left as written\n";
    EXPECT_EQ(test::translate_text("x\n#line N\n").messages, warned);
    const test::TranslateRun strict = test::strict("x\n#line N\n__LINE__\n");
    EXPECT_EQ(strict.output, "x\n#line N\n__LINE__\n");
    EXPECT_EQ(strict.messages, warned);
}

TEST(PredefinedMacros, DiagnosticsKeepTheRealFileAndLine)
{
    test::TranslateRun run = test::translate_text("#line 500 \"gen.c\"\nenum e {\nx = __LINE__;\n");
    EXPECT_EQ(run.output, "#line 500 \"gen.c\"\nenum e {\nx = 501;\n");
    EXPECT_EQ(run.messages, "enum e {\nmain.c:2: WARNING: Multi-line enum not converted\n");
}

} // namespace
} // namespace vorn
