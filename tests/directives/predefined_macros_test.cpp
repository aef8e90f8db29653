#include <gtest/gtest.h>

#include <vector>

#include "support/harness.h"

namespace vorn {
namespace {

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
    t.ctx.file.line_number = 40000;
    std::string line = "where(__FILE__, __LINE__);";
    expand_predefined_macros(t.ctx, line);
    EXPECT_EQ(line, "where(\"sub/defs.h\", 40000);");

    // Through the loop: every line counts, empty ones too.
    EXPECT_EQ(test::translate_text("a\n\n__LINE__\n").output, "a\n\n3\n");
}

} // namespace
} // namespace vorn
