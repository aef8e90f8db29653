// Strict mode's _Generic selections, from the word through its ")", found
// line by line with the parentheses counted across lines:
//     r = _Generic(x, const int: 1,        (all of it stays as written, with
//                     int: 2);              the warning on the first line)
// Parentheses in comments and literals do not count. A selection in a
// directive ends with the directive's last line however it stands, so that a
// macro that leaves one open cannot hold the rest of the file.
#include "lexical/generic_selections.h"

#include "driver/scan.h"
#include "driver/text.h"

namespace vorn {

namespace {

constexpr std::string_view generic_keyword = "_Generic";

// Every line of strict mode is asked; the line's sweep has already told
// whether the word stands on it.
bool may_hold_selection(Context& ctx, const std::string& line)
{
    return ctx.options.strict && (ctx.file.generic_depth > 0 || has_trigger(ctx, line, Trigger::Generic));
}

// The next whole-word _Generic in code at or after `from`, or npos.
std::size_t find_keyword(std::string_view line, const std::vector<Region>& regions, std::size_t from)
{
    for (std::size_t pos = line.find(generic_keyword, from); pos != std::string_view::npos;
         pos = line.find(generic_keyword, pos + 1)) {
        if (regions[pos] == Region::Code && is_whole_word(line, pos, generic_keyword.size()))
            return pos;
    }
    return std::string_view::npos;
}

// Walks `line`, which begins at `depth` (see FileState::generic_depth), and
// returns the depth at its end. `span(first, end)` is called for each
// stretch in a selection, `opened(pos)` for each selection whose word stands
// at `pos`. A word that no "(" follows begins no selection.
template <typename Span, typename Opened>
int walk(std::string_view line, const std::vector<Region>& regions, int depth, Span span, Opened opened)
{
    std::size_t first = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (depth == 0) {
            first = find_keyword(line, regions, pos);
            if (first == std::string_view::npos)
                return 0;
            opened(first);
            depth = 1;
            pos = first + generic_keyword.size();
            continue;
        }
        const char c = line[pos];
        if (regions[pos] == Region::Code) {
            if (c == '(') {
                ++depth;
            } else if (c == ')' && depth > 1) {
                if (--depth == 1) {
                    span(first, pos + 1);
                    depth = 0;
                }
            } else if (depth == 1 && !is_white(c)) {
                span(first, pos);
                depth = 0;
                continue;
            }
        }
        ++pos;
    }
    if (depth > 0)
        span(first, line.size());
    return depth;
}

bool is_directive(std::string_view line, const std::vector<Region>& regions)
{
    std::size_t pos = 0;
    while (pos < line.size() && is_white(line[pos]))
        ++pos;
    return pos < line.size() && line[pos] == '#' && regions[pos] == Region::Code;
}

} // namespace

GenericSelections::GenericSelections(Context& ctx, const std::string& line, const std::vector<Region>& regions)
{
    if (!may_hold_selection(ctx, line))
        return;
    walk(
        line, regions, ctx.file.generic_depth,
        [this](std::size_t first, std::size_t end) { spans.emplace_back(first, end); }, [](std::size_t) {});
}

bool GenericSelections::covers(std::size_t pos) const
{
    for (const auto& [first, end] : spans) {
        if (pos >= first && pos < end)
            return true;
    }
    return false;
}

void follow_generic_selections(Context& ctx, const std::string& line)
{
    if (!may_hold_selection(ctx, line))
        return;
    const std::vector<Region>& regions = line_regions(ctx, line);
    bool opened_here = false;
    const int depth = walk(
        line, regions, ctx.file.generic_depth, [](std::size_t, std::size_t) {},
        [&](std::size_t) {
            opened_here = true;
            report_warning(ctx, line, "_Generic has no K&R form: left as written");
        });
    if (opened_here)
        ctx.file.generic_in_directive = is_directive(line, regions);
    const bool directive_ends = ctx.file.generic_in_directive && (line.empty() || line.back() != '\\');
    ctx.file.generic_depth = directive_ends ? 0 : depth;
    if (ctx.file.generic_depth == 0)
        ctx.file.generic_in_directive = false;
}

} // namespace vorn
