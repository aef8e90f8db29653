// Follows the conditional directives line by line: an #if opens a group
// whose lines are kept while it is open (a branch of it that a held
// declaration stands in keeps them past its #endif), an #elif or #else
// turns to its next branch, an #endif closes it. Each held directive line
// leaves a mark with the branches open before it, so that the condition of
// any held line can be told after the lines that follow it were read.
#include "structure/rewrite/aggregate_conditions.h"

#include <algorithm>

#include "structure/read/chars.h"
#include "structure/read/line_search.h"

namespace vorn {

namespace {

// Groups open at once that are followed; deeper ones are not (the
// directive pass stops a file long before this).
constexpr std::size_t max_groups = 256;

// A directive line that can be written again as it stands: it goes on
// neither with a backslash nor in a comment.
bool is_whole(std::string_view line)
{
    if (!line.empty() && line.back() == '\\')
        return false;
    for (std::size_t open = find_pair(line, '/', '*', 0); open != std::string_view::npos;
         open = find_pair(line, '/', '*', open)) {
        const std::size_t close = find_pair(line, '*', '/', open + 2);
        if (close == std::string_view::npos)
            return false;
        open = close + 2;
    }
    return true;
}

void add_line(GroupLines& group, std::string_view line)
{
    group.lines.emplace_back(line);
    if (group.repeatable + 1 == group.lines.size() && is_whole(line))
        ++group.repeatable;
}

// How the keyword of a conditional directive moves the groups.
enum class Step : unsigned char { Opens, Turns, Closes, None };

Step step_of(std::string_view keyword)
{
    if (keyword == "if" || keyword == "ifdef" || keyword == "ifndef")
        return Step::Opens;
    if (keyword == "elif" || keyword == "else")
        return Step::Turns;
    return keyword == "endif" ? Step::Closes : Step::None;
}

} // namespace

bool extends(const Condition& c, const Condition& outer)
{
    return outer.size() <= c.size() && std::equal(outer.begin(), outer.end(), c.begin());
}

void Conditions::keep_mark(std::size_t held_line, std::size_t flushes)
{
    if (marks_flushes != flushes) {
        held_marks.clear();
        marks_flushes = flushes;
    }
    if (held_line != std::string_view::npos)
        held_marks.push_back(ConditionMark{held_line, open});
}

void Conditions::conditional(std::string_view line, std::string_view keyword, std::size_t held_line,
                             std::size_t flushes)
{
    keep_mark(held_line, flushes);
    switch (step_of(keyword)) {
    case Step::Opens: {
        if (open.size() >= max_groups) {
            ++untracked;
            return;
        }
        auto group = std::make_shared<GroupLines>();
        group->defines_at_open = defines;
        add_line(*group, line);
        open.push_back(Branch{std::move(group), 0});
        return;
    }
    case Step::Turns:
        if (untracked > 0 || open.empty())
            return;
        add_line(*open.back().group, line);
        open.back().index = open.back().group->lines.size() - 1;
        return;
    case Step::Closes:
        if (untracked > 0)
            --untracked;
        else if (!open.empty())
            open.pop_back();
        return;
    case Step::None:
        return;
    }
}

const Condition& Conditions::at_line(std::size_t line, std::size_t flushes) const
{
    if (marks_flushes != flushes)
        return open;
    const auto after = std::upper_bound(held_marks.begin(), held_marks.end(), line,
                                        [](std::size_t l, const ConditionMark& m) { return l < m.line; });
    return after == held_marks.end() ? open : after->before;
}

const std::vector<ConditionMark>& Conditions::marks(std::size_t flushes) const
{
    return marks_flushes == flushes ? held_marks : no_marks;
}

bool Conditions::repeatable(const Condition& c, std::size_t from) const
{
    for (std::size_t level = from; level < c.size(); ++level) {
        const GroupLines& g = *c[level].group;
        if (g.repeatable <= c[level].index || g.defines_at_open != defines)
            return false;
    }
    return true;
}

std::vector<std::string> conditioned_lines(const std::vector<ConditionedStatement>& statements, std::size_t from,
                                           const std::string& indent)
{
    std::vector<std::string> out;
    Condition now; // the branches opened in `out`, from level `from` on
    const auto close_to = [&](std::size_t levels) {
        while (now.size() > levels) {
            out.emplace_back("#endif");
            now.pop_back();
        }
    };
    for (const ConditionedStatement& s : statements) {
        const Condition& c = *s.condition;
        std::size_t level = 0; // levels shared with what is open
        while (level < now.size() && from + level < c.size() && now[level] == c[from + level])
            ++level;
        const bool turns = level < now.size() && from + level < c.size()
                           && now[level].group == c[from + level].group && now[level].index < c[from + level].index;
        if (turns) {
            // A later branch of a group open: its lines from the next one on.
            close_to(level + 1);
            const Branch& b = c[from + level];
            for (std::size_t i = now[level].index + 1; i <= b.index; ++i)
                out.push_back(b.group->lines[i]);
            now[level] = b;
            ++level;
        } else {
            close_to(level);
        }
        for (; from + level < c.size(); ++level) {
            const Branch& b = c[from + level];
            for (std::size_t i = 0; i <= b.index; ++i)
                out.push_back(b.group->lines[i]);
            now.push_back(b);
        }
        out.push_back(indent + s.text);
    }
    close_to(0);
    return out;
}

} // namespace vorn
