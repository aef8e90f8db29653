// Runs strict mode over a text in memory, for the tables of the structure
// stage's tests: the same harness as the other tests, with --strict on.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/harness.h"

namespace vorn::test {

// The strict translation of `input`. Every strict test checks on the way
// that the stage's short cut changes nothing: the translation must be the
// same when every line goes through the tokens; and that a second run
// changes nothing: the translation, translated again, comes back as it is.
// The same without the second run, for the one construct a first run
// leaves with a warning and a second converts (see its test).
inline TranslateRun strict_once(std::string_view input, Options options = {});

inline TranslateRun strict(std::string_view input, Options options = {})
{
    const TranslateRun gated = strict_once(input, options);
    options.strict = true;
    if (gated.exit_status == 0) {
        EXPECT_EQ(translate_text(gated.output, options).output, gated.output) << "translated again";
    }
    return gated;
}

inline TranslateRun strict_once(std::string_view input, Options options)
{
    options.strict = true;
    const TranslateRun gated = translate_text(input, options);
    TestContext t(options);
    t.ctx.gate_passes = false;
    std::istringstream in{std::string(input)};
    translate_file(t.ctx, in, t.out);
    EXPECT_EQ(t.out.str(), gated.output) << "with every line tokenized";
    EXPECT_EQ(t.messages.str(), gated.messages) << "with every line tokenized";
    EXPECT_EQ(t.ctx.exit_status, gated.exit_status);
    return gated;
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

// The rows with `input` put before each text and `output` before each
// translation: the head of the function their lines stand in.
inline std::vector<LineCase> after_head(const std::string& input, const std::string& output, std::vector<LineCase> rows)
{
    for (LineCase& row : rows) {
        row.line.insert(0, input);
        row.expected.insert(0, output);
    }
    return rows;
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

// A second run over a translation changes nothing: what the first run
// converted is K&R already, and what it left it leaves again.
inline void expect_second_run_unchanged(const std::string& translation)
{
    SCOPED_TRACE("second run");
    EXPECT_EQ(strict(translation + "\n").output, translation + "\n");
}

// expect_strict and expect_strict_warnings, and a second run over each
// translation.
inline void expect_strict_twice(const std::vector<LineCase>& rows)
{
    expect_strict(rows);
    for (const LineCase& row : rows) {
        SCOPED_TRACE(row.line);
        expect_second_run_unchanged(row.expected);
    }
}

inline void expect_strict_warnings_twice(const std::vector<WarningCase>& rows)
{
    expect_strict_warnings(rows);
    for (const WarningCase& row : rows) {
        SCOPED_TRACE(row.text);
        expect_second_run_unchanged(row.expected);
    }
}

} // namespace vorn::test
