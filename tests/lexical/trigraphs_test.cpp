#include <gtest/gtest.h>

#include <vector>

#include "support/harness.h"

namespace vorn {
namespace {

// The literals below write "?\?" for two question marks, so that the compiler
// of this file sees no trigraphs of its own.

std::string replace(const std::string& line, const Options& options = {})
{
    test::TestContext t(options);
    std::string result = line;
    replace_trigraphs(t.ctx, result);
    return result;
}

TEST(Trigraphs, EachBecomesItsCharacter)
{
    const std::vector<test::LineCase> rows = {
        {"?\?=define SIZE 10", "#define SIZE 10"},
        {"a?\?(i?\?)", "a[i]"},
        {"?\?<?\?>", "{}"},
        {"x ?\?'= y ?\?! ?\?-z;", "x ^= y | ~z;"},
        {"s = \"?\?/n\";", "s = \"\\n\";"},
        {"c = '?\?/?\?/';", "c = '\\\\';"},
        {"end ?\?/", "end \\"},               // a backslash at the end of the line
        {"?\?=?\?=", "##"},
        {"/* what?\?! */", "/* what| */"},      // in comments too
    };
    test::expect_conversions(rows, [](const std::string& line) { return replace(line); });
}

TEST(Trigraphs, ScanMovesOnByOneAfterANonTrigraph)
{
    const std::vector<test::LineCase> rows = {
        {"?\?\?=", "?#"},
        {"?\?\?\?=", "?\?#"},
        {"?\?x", "?\?x"},
        {"?\?\?\?", "?\?\?\?"},
        {"what?\?", "what?\?"},
        {"?", "?"},
        {"a ? b : c", "a ? b : c"},
        {"?\?=?", "#?"},
    };
    test::expect_conversions(rows, [](const std::string& line) { return replace(line); });
}

TEST(Trigraphs, OffWhenTheOptionIsClear)
{
    Options options;
    options.convert_trigraphs = false;
    EXPECT_EQ(replace("?\?=define X a?\?(1?\?) ?\?/", options), "?\?=define X a?\?(1?\?) ?\?/");
}

TEST(Trigraphs, LongLineIsReplacedWhole)
{
    std::string line;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        line += "?\?(";
        expected += '[';
    }
    EXPECT_EQ(replace(line), expected);
}

TEST(Trigraphs, BackslashFromTrigraphStartsAnEscape)
{
    // Trigraphs come first on the line, so the escape pass sees the backslash.
    struct Row {
        std::string input;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"s = \"?\?/a\";\n", "s = \"\\007\";\n"},
        {"c = '?\?/v';\n", "c = '\\013';\n"},
        {"s = \"?\?/x41\";\n", "s = \"\\101\";\n"},
        {"s = \"?\?/?\";\n", "s = \"?\";\n"},
        {"s = \"?\?/?\?/a\";\n", "s = \"\\\\a\";\n"},    // an escaped backslash, then a plain "a"
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(test::translate_text(row.input).output, row.expected);
    }
}

TEST(Trigraphs, EscapedQuestionMarksDoNotFormATrigraph)
{
    EXPECT_EQ(test::translate_text("s = \"\\?\\?=\";\n").output, "s = \"?\?=\";\n");
    EXPECT_EQ(test::translate_text("s = \"?\\?=\";\n").output, "s = \"?\?=\";\n");
}

TEST(Trigraphs, OptionOffLeavesThemThroughTheWholeTranslation)
{
    Options options;
    options.convert_trigraphs = false;
    const std::string input = "?\?=define BELL \"?\?/a\"\n";
    EXPECT_EQ(test::translate_text(input, options).output, input);
}

} // namespace
} // namespace vorn
