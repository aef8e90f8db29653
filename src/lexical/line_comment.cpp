// A // comment becomes a block comment that opens at the same place and
// closes at the end of the line:
//     x = 1; // count        becomes        x = 1; /* count */
// A "//" inside a string literal, a character constant or a block comment
// (also one that opened on an earlier line) is left alone, so URLs survive.
// A "*/" in the comment's text would close the new comment early; it is
// written "* /".
#include "driver/translator.h"

namespace vorn {

void convert_line_comment(Context& ctx, std::string& line)
{
    if (!has_trigger(ctx, line, Trigger::LineComment))
        return;
    const std::size_t start = line_summary(ctx, line).line_comment;
    if (start == std::string::npos)
        return;
    std::string& converted = ctx.spare_line;
    converted.clear();
    converted.append(line, 0, start);
    converted += "/*";
    std::size_t copied = start + 2;
    for (std::size_t close; (close = line.find("*/", copied)) != std::string::npos; copied = close + 1) {
        converted.append(line, copied, close + 1 - copied);
        converted += ' ';
    }
    converted.append(line, copied);
    converted += " */";
    line.swap(converted);
    line_changed(ctx, Edit::NoTriggers);
}

} // namespace vorn
