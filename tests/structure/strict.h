// Runs strict mode over a text in memory, for the tables of the structure
// stage's tests: the same harness as the other tests, with --strict on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/harness.h"

namespace vorn::test {

inline TranslateRun strict(std::string_view input, Options options = {})
{
    options.strict = true;
    return translate_text(input, options);
}

// Checks the strict translation of each row's text (lines joined with
// "\n", the last one ended too) and that no warning was printed.
inline void expect_strict(const std::vector<LineCase>& rows, Options options = {})
{
    for (const LineCase& row : rows) {
        SCOPED_TRACE(row.line);
        const TranslateRun run = strict(row.line + "\n", options);
        EXPECT_EQ(run.output, row.expected + "\n");
        EXPECT_EQ(run.messages, "");
    }
}

// One row whose translation also prints a warning.
struct WarningCase {
    std::string text;
    std::string expected;
    std::string messages;
};

inline void expect_strict_warnings(const std::vector<WarningCase>& rows, Options options = {})
{
    for (const WarningCase& row : rows) {
        SCOPED_TRACE(row.text);
        const TranslateRun run = strict(row.text + "\n", options);
        EXPECT_EQ(run.output, row.expected + "\n");
        EXPECT_EQ(run.messages, row.messages);
        EXPECT_EQ(run.exit_status, 0);
    }
}

} // namespace vorn::test
