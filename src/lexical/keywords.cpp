// The keywords K&R C lacks: const, signed and volatile are deleted with the
// white space after them, a parameter list (void) loses its word, every other
// void becomes int (unless -v), and each enumeration is handed to
// convert_enumeration (unless -e):
//     static const void *copy(void);     becomes     static int *copy();
// Words inside string literals and character constants are data and stay;
// an enum inside a comment stays too, the other keywords there are converted.
// A (void) cast is an ordinary void: (void) close(fd) becomes (int) close(fd).
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "driver/scan.h"
#include "driver/text.h"
#include "driver/translator.h"
#include "lexical/enumerations.h"

namespace vorn {

namespace {

std::vector<Region> classify(const Context& ctx, const std::string& line)
{
    std::vector<Region> regions;
    scan_line(line, ctx.file.scan_state, regions);
    return regions;
}

// Calls `act(pos)` for every whole-word occurrence of `word` in `line` that
// `wanted` accepts, left to right. `act` returns where the search goes on.
// None of the five keywords can overlap itself, so going on after an
// occurrence finds what a search resumed one character into it would find.
template <typename Wanted, typename Act>
void for_each_word(const std::string& line, std::string_view word, Wanted wanted, Act act)
{
    std::size_t pos = find_text(line, word);
    while (pos != std::string::npos) {
        std::size_t next = pos + word.size();
        if (is_whole_word(line, pos, word.size()) && wanted(pos))
            next = act(pos);
        pos = find_text(line, word, next);
    }
}

// Where an edit of one occurrence ends in the old line, and where the
// search for the next occurrence goes on.
struct Edit {
    std::size_t end;
    std::size_t resume;
};

// Rebuilds `line` in one sweep. For each whole-word `word` that `wanted`
// accepts, `edit(pos, result)` appends what replaces the old text from `pos`
// to `result` and says where that text ends, or gives nothing to keep the
// occurrence as it stands. Returns whether anything changed.
template <typename Wanted, typename EditFn>
bool rewrite_words(std::string& line, std::string_view word, Wanted wanted, EditFn edit)
{
    std::string result;
    std::size_t copied = 0;
    bool changed = false;
    for_each_word(line, word, wanted, [&](std::size_t pos) {
        const std::size_t kept = result.size();
        result.append(line, copied, pos - copied);
        const std::optional<Edit> done = edit(pos, result);
        if (!done) {
            result.resize(kept);
            return pos + word.size();
        }
        copied = done->end;
        changed = true;
        return done->resume;
    });
    if (!changed)
        return false;
    result.append(line, copied);
    line.swap(result);
    return true;
}

// Deletes every whole-word `word` outside literals together with the white
// space after it. The white space before it stays.
void delete_qualifier(const Context& ctx, std::string& line, std::string_view word)
{
    if (find_text(line, word) == std::string::npos)
        return;
    const std::vector<Region> regions = classify(ctx, line);
    rewrite_words(
        line, word, [&](std::size_t pos) { return !is_literal(regions[pos]); },
        [&](std::size_t pos, std::string&) {
            std::size_t end = pos + word.size();
            while (end < line.size() && is_white(line[end]))
                ++end;
            // The scan goes on one character into what now stands at the
            // keyword's place, so "const const int" keeps its second word.
            return std::optional<Edit>(Edit{end, end + 1});
        });
}

// Position of the ")" after a parenthesised void at `pos`, or npos when the
// word does not stand alone between parentheses.
std::size_t closing_paren_of_void(std::string_view line, std::size_t pos)
{
    if (pos == 0)
        return std::string::npos;
    std::size_t before = pos - 1;
    while (before > 0 && is_white(line[before]))
        --before;
    if (line[before] != '(')
        return std::string::npos;
    std::size_t after = pos + 4;
    while (after < line.size() && is_white(line[after]))
        ++after;
    return after < line.size() && line[after] == ')' ? after : std::string::npos;
}

bool is_parenthesised_void(std::string_view line, std::size_t pos)
{
    return closing_paren_of_void(line, pos) != std::string::npos;
}

// True when what follows the ")" at `close` can begin an operand, which makes
// the parentheses a cast rather than a parameter list.
bool is_cast(std::string_view line, std::size_t close)
{
    std::size_t next = close + 1;
    while (next < line.size() && is_white(line[next]))
        ++next;
    if (next == line.size())
        return false;
    const char c = line[next];
    return is_ident_char(c) || std::string_view("(*&!~-+\"'").find(c) != std::string_view::npos;
}

// True when a "*" follows the void at `pos`, after blanks.
bool is_void_pointer(std::string_view line, std::size_t pos)
{
    std::size_t after = pos + 4;
    while (after < line.size() && is_white(line[after]))
        ++after;
    return after < line.size() && line[after] == '*';
}

// A parameter list (void) loses the word; every other void becomes int when
// convert_voids is set. The white space around the word stays. In strict
// mode "void *" becomes "char *", K&R C's generic pointer, -v or not: an
// int pointer cannot hold every byte address on a word-addressed machine.
void convert_void(const Context& ctx, std::string& line)
{
    if (find_text(line, "void") == std::string::npos)
        return;
    const std::vector<Region> regions = classify(ctx, line);
    rewrite_words(
        line, "void", [&](std::size_t pos) { return !is_literal(regions[pos]); },
        [&](std::size_t pos, std::string& result) -> std::optional<Edit> {
            // A cast, not a parameter list: (void) close(fd) must stay compilable.
            const bool remove = is_parenthesised_void(line, pos) && !is_cast(line, closing_paren_of_void(line, pos));
            if (!remove && ctx.options.strict && is_void_pointer(line, pos)) {
                result += "char";
                return Edit{pos + 4, pos + 4};
            }
            if (!remove && !ctx.options.convert_voids)
                return std::nullopt;
            if (!remove)
                result += "int";
            return Edit{pos + 4, pos + 4};
        });
}

// Hands every enumeration in code to convert_enumeration, which says what
// replaces it and where the line goes on.
void convert_enumerations(Context& ctx, std::string& line, std::ostream& out)
{
    if (!ctx.options.convert_enums || find_text(line, "enum") == std::string::npos)
        return;
    const std::vector<Region> regions = classify(ctx, line);
    // Strict mode's structure stage converts an enumeration that goes on past
    // the line, and that is no case for a warning.
    auto wanted = [&](std::size_t pos) {
        return regions[pos] == Region::Code
               && !(ctx.options.strict && goes_on_past_the_line(EnumerationSite{line, regions, pos}));
    };
    const bool changed = rewrite_words(
        line, "enum", wanted,
        [&](std::size_t pos, std::string& result) {
            const std::size_t end = convert_enumeration(ctx, {line, regions, pos}, result, out);
            return std::optional<Edit>(Edit{end, end});
        });
    if (changed && line.find_first_not_of(" \t\n\v\f\r") == std::string::npos)
        line.clear();
}

} // namespace

void convert_keywords(Context& ctx, std::string& line, std::ostream& out)
{
    // const goes first, so "const enum color c;" reaches the enumeration
    // conversion as "enum color c;"; enumerations go before void, so
    // "void f(enum color c)" has its parameter rewritten first.
    delete_qualifier(ctx, line, "const");
    convert_enumerations(ctx, line, out);
    delete_qualifier(ctx, line, "signed");
    convert_void(ctx, line);
    delete_qualifier(ctx, line, "volatile");
}

} // namespace vorn
