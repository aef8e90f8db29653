// One left-to-right sweep over the line with a four-state machine. A
// backslash inside a literal takes the next character with it, so \" and \'
// never close one; outside literals a backslash is an ordinary character.
#include "driver/scan.h"

#include <cstddef>

namespace vorn {

namespace {

template <typename Mark>
ScanState sweep(std::string_view line, ScanState state, Mark mark)
{
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = line[i];
        switch (state) {
        case ScanState::Code:
            if (c == '"') {
                mark(i, Region::String);
                state = ScanState::InString;
            } else if (c == '\'') {
                mark(i, Region::CharConstant);
                state = ScanState::InCharConstant;
            } else if (c == '/' && i + 1 < n && line[i + 1] == '*') {
                mark(i++, Region::BlockComment);
                mark(i, Region::BlockComment);
                state = ScanState::InBlockComment;
            } else if (c == '/' && i + 1 < n && line[i + 1] == '/') {
                for (; i < n; ++i)
                    mark(i, Region::LineComment);
                return ScanState::Code;
            } else {
                mark(i, Region::Code);
            }
            break;
        case ScanState::InBlockComment:
            mark(i, Region::BlockComment);
            if (c == '*' && i + 1 < n && line[i + 1] == '/') {
                mark(++i, Region::BlockComment);
                state = ScanState::Code;
            }
            break;
        case ScanState::InString:
        case ScanState::InCharConstant: {
            const Region region = state == ScanState::InString ? Region::String : Region::CharConstant;
            const char quote = state == ScanState::InString ? '"' : '\'';
            mark(i, region);
            if (c == '\\') {
                if (i + 1 == n)
                    return state; // continued on the next line
                mark(++i, region);
            } else if (c == quote) {
                state = ScanState::Code;
            }
            break;
        }
        }
        ++i;
    }
    // A literal that has not closed by the end of its line ends there.
    return state == ScanState::InBlockComment ? state : ScanState::Code;
}

} // namespace

ScanState scan_line(std::string_view line, ScanState start, std::vector<Region>& regions)
{
    regions.resize(line.size());
    return sweep(line, start, [&regions](std::size_t i, Region r) { regions[i] = r; });
}

ScanState scan_end_state(std::string_view line, ScanState start)
{
    return sweep(line, start, [](std::size_t, Region) {});
}

} // namespace vorn
