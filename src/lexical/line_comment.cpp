// A // comment becomes a block comment that opens at the same place and
// closes at the end of the line:
//     x = 1; // count        becomes        x = 1; /* count */
// A "//" inside a string literal, a character constant or a block comment
// (also one that opened on an earlier line) is left alone, so URLs survive.
// A "*/" in the comment's text would close the new comment early; it is
// written "* /".
#include <vector>

#include "driver/scan.h"
#include "driver/text.h"
#include "driver/translator.h"

namespace vorn {

namespace {

// Position of the "//" that starts a line comment, or npos.
std::size_t find_line_comment(const Context& ctx, const std::string& line)
{
    if (find_text(line, "//") == std::string::npos)
        return std::string::npos;
    std::vector<Region> regions;
    scan_line(line, ctx.file.scan_state, regions);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (regions[i] == Region::LineComment)
            return i;
    }
    return std::string::npos;
}

} // namespace

void convert_line_comment(const Context& ctx, std::string& line)
{
    std::size_t start = find_line_comment(ctx, line);
    if (start == std::string::npos)
        return;
    std::string converted;
    converted.reserve(line.size() + 3);
    converted.append(line, 0, start);
    converted += "/*";
    for (std::size_t i = start + 2; i < line.size(); ++i) {
        converted += line[i];
        if (line[i] == '*' && i + 1 < line.size() && line[i + 1] == '/')
            converted += ' ';
    }
    converted += " */";
    line.swap(converted);
}

} // namespace vorn
