#include <gtest/gtest.h>

#include <vector>

#include "support/harness.h"

namespace vorn {
namespace {

// Rows are raw strings: every backslash in them is one backslash of the line.
void check_rows(const std::vector<test::LineCase>& rows)
{
    test::expect_conversions(rows, [](std::string line) {
        test::TestContext t;
        convert_escapes(t.ctx, line);
        return line;
    });
}

TEST(Escapes, HexadecimalBecomesThreeOctalDigits)
{
    check_rows({
        {R"("\x41")", R"("\101")"},
        {R"('\x7')", R"('\007')"},
        {R"("\x0A")", R"("\012")"},
        {R"("\xFF\xff\xfF")", R"("\377\377\377")"},
        {R"("\x9a")", R"("\232")"},
        {R"("\x123")", R"("\0223")"},      // two digits at most; the "3" follows the escape
        {R"("\x4142")", R"("\10142")"},
        {R"("\xg")", R"("\000g")"},        // no digit gives the value 0
        {R"(\x)", R"(\000)"},
        {R"("\x\x41")", R"("\000\101")"},
        {R"("\X41")", R"("\X41")"},        // only a lower-case "x"
    });
}

TEST(Escapes, QuestionMarkAlertAndVerticalTab)
{
    check_rows({
        {R"("\?")", R"("?")"},
        {R"("\?\?=")", R"("??=")"},
        {R"('\a')", R"('\007')"},
        {R"('\v')", R"('\013')"},
        {R"("\a\v\a")", R"("\007\013\007")"},
        {R"("\?\a\x41\v")", R"("?\007\101\013")"},
        {R"(/* rings \a */)", R"(/* rings \007 */)"},   // also outside literals
    });
}

TEST(Escapes, LeavesEscapesKAndRHas)
{
    check_rows({
        {R"("\n\t\0\b\f\r\'\"")", R"("\n\t\0\b\f\r\'\"")"},
        {R"("\101\7")", R"("\101\7")"},
        {R"(end \)", R"(end \)"},          // a final backslash continues the line
        {R"(a ? b : c)", R"(a ? b : c)"},
        {"", ""},
    });
}

TEST(Escapes, EscapedBackslashStartsNothing)
{
    check_rows({
        {R"("C:\\apps")", R"("C:\\apps")"},
        {R"("\\x41")", R"("\\x41")"},
        {R"("\\a\\v\\?")", R"("\\a\\v\\?")"},
        {R"("\\\a")", R"("\\\007")"},      // a pair, then an alert
        {R"("\\\\x41")", R"("\\\\x41")"},
        {R"("\\\x41")", R"("\\\101")"},
        {R"('\\')", R"('\\')"},
    });
}

TEST(Escapes, LongLineIsConvertedWhole)
{
    std::string line;
    std::string expected;
    for (int i = 0; i < 10000; ++i) {
        line += R"(\a\x41\?\\a)";
        expected += R"(\007\101?\\a)";
    }
    test::TestContext t;
    convert_escapes(t.ctx, line);
    EXPECT_EQ(line, expected);
}

} // namespace
} // namespace vorn
