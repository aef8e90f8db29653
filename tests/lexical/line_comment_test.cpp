/*
 * Checks the rewriting of // comments as block comments, one line at a time and then through a
 * whole translation. The single-line tests go through a helper that sets the scan state by hand,
 * while the last test needs that state to carry over from one input line to the next. Expected
 * strings are compared exactly, spacing included.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/harness.h"

namespace vorn {
namespace {

std::string convert(const std::string& line, ScanState start = ScanState::Code)
{
    test::TestContext t;
    // Must be set before the call: it stands in for what earlier lines would have left open.
    t.ctx.file.scan_state = start;
    std::string result = line;
    convert_line_comment(t.ctx, result);
    return result;
}

TEST(LineComment, BecomesBlockComment)
{
    const std::vector<test::LineCase> rows = {
        {"x = 1; // count", "x = 1; /* count */"},
        {"//", "/* */"},
        {"/// note", "/*/ note */"},
        {"a = b; /* old */ // new", "a = b; /* old */ /* new */"},
        {"p = q; // one // two", "p = q; /* one // two */"},
        {"// a */ b", "/* a * / b */"},          // the comment's "*/" must not close it early
        {"//*/", "/** / */"},
        {"// x */*/", "/* x * /* / */"},
        {"x = 1;", "x = 1;"},
        {"x = a / b / c;", "x = a / b / c;"},
    };
    // The lambda supplies the default start state, since a default argument is not part of a
    // function's type.
    test::expect_conversions(rows, [](const std::string& line) { return convert(line); });
}

TEST(LineComment, LeavesSlashesInLiteralsAndBlockComments)
{
    struct Row {
        std::string line;
        ScanState start;
        std::string expected;
    };
    const auto C = ScanState::Code;
    // In the last row the slashes come before the closing quote, so they are still string text;
    // started in Code, the same line would become a comment.
    const std::vector<Row> rows = {
        {R"(url = "http://example.org";)", C, R"(url = "http://example.org";)"},
        {R"(url = "http://x"; // site)", C, R"(url = "http://x"; /* site */)"},
        {R"(c = '/'; d = "\"//";)", C, R"(c = '/'; d = "\"//";)"},
        {"/* see http://x */", C, "/* see http://x */"},
        {" * https://example.org/licence", ScanState::InBlockComment, " * https://example.org/licence"},
        {"end */ x(); // done", ScanState::InBlockComment, "end */ x(); /* done */"},
        {R"(more //" y;)", ScanState::InString, R"(more //" y;)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(convert(row.line, row.start), row.expected);
    }
}

TEST(LineComment, MultiLineCommentWithUrlSurvivesTheLoop)
{
    // If the second line were scanned as Code, its URL would be cut at the slashes and turned into
    // a nested comment.
    const std::string input = "/*\n"
                              " * See https://example.org/licence\n"
                              " */\n"
                              "int x; // http://example.org\n"
                              "char *s = \"a//b\";\n";
    const std::string expected = "/*\n"
                                 " * See https://example.org/licence\n"
                                 " */\n"
                                 "int x; /* http://example.org */\n"
                                 "char *s = \"a//b\";\n";
    EXPECT_EQ(test::translate_text(input).output, expected);
}

} // namespace
} // namespace vorn
