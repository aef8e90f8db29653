#include <gtest/gtest.h>

#include <vector>

#include "driver/translator.h"
#include "support/harness.h"

namespace vorn {
namespace {

TEST(BareLabel, LabelAloneOnItsLineGetsAnEmptyStatement)
{
    const std::vector<test::LineCase> rows = {
        {"done:", "done: ;"},
        {"    retry :", "    retry : ;"},
        {"  out:  ", "  out:   ;"},
        {"\tend_2:\t", "\tend_2:\t ;"},
        {"defaul:", "defaul: ;"},         // only the seven letters of "default" exempt a label
        {"Default:", "Default: ;"},
        {"9lives:", "9lives: ;"},         // any run of identifier characters is a word
        {"   Returns:", "   Returns: ;"},  // also inside a block comment: the pass cannot tell
    };
    test::expect_conversions(rows, [](std::string line) {
        convert_bare_label(line);
        return line;
    });
}

TEST(BareLabel, LeavesDefaultCaseAndLabelsWithMoreOnTheLine)
{
    const std::vector<std::string> lines = {
        "default:", "    default :", "default_case:", "case 1:", "done: return;", "done: /* end */",
        "x = y ? a : b;", "a:b:", "   : x", ":", "done", "done;", "    ", "",
    };
    for (const std::string& original : lines) {
        SCOPED_TRACE(original);
        std::string line = original;
        convert_bare_label(line);
        EXPECT_EQ(line, original);
    }
}

} // namespace
} // namespace vorn
