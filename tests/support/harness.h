// Helpers that run the translator's pieces on text in memory, each with a
// fresh Context: the file main.c at line 12, on 5 March 1991 at 09:07:04.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/translator.h"

namespace vorn::test {

// A fresh Context whose diagnostics go to `messages`, and a stream for the
// lines that passes write of their own.
struct TestContext {
    explicit TestContext(const Options& options = {});

    std::ostringstream messages;
    std::ostringstream out;
    Context ctx;
};

// What one pass did to one line.
struct PassRun {
    std::string line;     // the line as the pass left it
    std::string written;  // lines the pass wrote before it
    std::string messages; // diagnostics
    int exit_status = 0;
};

using Pass = std::function<void(Context&, std::string&, std::ostream&)>;

PassRun run_pass(const Pass& pass, std::string line, const Options& options = {});

// What translate_file made of a whole text.
struct TranslateRun {
    std::string output;
    std::string messages;
    int exit_status = 0;
};

TranslateRun translate_text(std::string_view input, const Options& options = {});

// One row of a table: a line and what a conversion must make of it.
struct LineCase {
    std::string line;
    std::string expected;
};

// Checks `convert` (line in, converted line out) against every row, naming
// the row's line when it fails.
template <typename Convert>
void expect_conversions(const std::vector<LineCase>& rows, Convert convert)
{
    for (const LineCase& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(convert(row.line), row.expected);
    }
}

} // namespace vorn::test
