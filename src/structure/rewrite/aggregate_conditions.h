// The conditional groups open around the declarations of the aggregate
// rewrite, followed from the directive lines as they come, so that the
// statements that set a declaration's values can stand elsewhere in its
// block under the same conditions as the declaration:
//     #ifdef WIDE                     #ifdef WIDE
//         int w[2] = { n, 1 };            int w[2]; static int _V1[2] = { 0, 1 };
//     #endif                          #endif
//         f(w);                       #ifdef WIDE
//                                         memcpy((char *) w, (char *) _V1, sizeof w);
//                                         w[0] = n;
//                                     #endif
//                                         f(w);
// A branch is written again from its group's own lines: the #if, then each
// #elif and #else up to it. Conditions are not evaluated.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The directive lines of one conditional group, as far as they have come.
struct GroupLines {
    std::vector<std::string> lines;  // the #if line, then each #elif and #else line
    std::size_t repeatable = 0;      // how many of them, from the first, can be written again
    std::size_t defines_at_open = 0; // the #define and #undef lines followed before its #if
};

// One branch of a group.
struct Branch {
    std::shared_ptr<GroupLines> group;
    std::size_t index = 0; // 0 for the #if's own branch, one more for each #elif or #else

    bool operator==(const Branch& other) const { return group == other.group && index == other.index; }
};

// The branches open around a place, outermost first.
using Condition = std::vector<Branch>;

// True when `c` stands inside every branch of `outer`: `outer` begins it.
bool extends(const Condition& c, const Condition& outer);

// A conditional directive line held by the stage, with the branches open
// just before it.
struct ConditionMark {
    std::size_t line = 0;
    Condition before;
};

class Conditions {
public:
    // Follows the conditional directive `line`, whose keyword is `keyword`;
    // `held_line` is its index among the held lines, or no held line at
    // all (npos) when the stage wrote it at once, and `flushes` the count
    // of times the held lines were written.
    void conditional(std::string_view line, std::string_view keyword, std::size_t held_line, std::size_t flushes);
    // A #define or #undef line: a condition read again after it may mean
    // something else.
    void define_or_undef() { ++defines; }

    // The branches open now, after the lines followed so far.
    const Condition& now() const { return open; }
    // The branches open on held line `line` of the buffer written
    // `flushes` times.
    const Condition& at_line(std::size_t line, std::size_t flushes) const;
    // The held directive lines followed since the held lines were last
    // written, in order.
    const std::vector<ConditionMark>& marks(std::size_t flushes) const;
    // True when the branches of `c` from level `from` on can be written
    // again with the same meaning where it stands now: their lines are
    // whole, and no #define or #undef came after their #if.
    bool repeatable(const Condition& c, std::size_t from) const;

private:
    void keep_mark(std::size_t held_line, std::size_t flushes);

    Condition open;
    std::vector<ConditionMark> held_marks; // those of the held lines, in order
    const std::vector<ConditionMark> no_marks{};
    std::size_t marks_flushes = 0;
    std::size_t defines = 0;
    std::size_t untracked = 0; // groups opened beyond the limit, not followed
};

// One statement to write and the condition it stands under.
struct ConditionedStatement {
    const Condition* condition = nullptr;
    std::string text;
};

// The lines that write `statements` in order where the branches of their
// conditions up to level `from` are open already: each deeper branch is
// opened with its group's lines before the statements in it and closed with
// "#endif" after them, a branch that follows another of the same group
// going on from it. Statements are indented with `indent`.
std::vector<std::string> conditioned_lines(const std::vector<ConditionedStatement>& statements, std::size_t from,
                                           const std::string& indent);

} // namespace vorn
