// The keywords K&R C lacks: const, volatile and signed are deleted with the
// white space after them (a signed alone becomes int), a parameter list
// (void) loses its word, every other void becomes int (unless -v), and each
// enumeration is handed to convert_enumeration (unless -e):
//     static const void *copy(void);     becomes     static int *copy();
// Words in literals, a directive's macro names (#ifndef const) and, in strict
// mode, comments and _Generic selections stay; an enum inside a comment
// stays too, the other keywords there are converted in classic mode.
// A (void) cast is an ordinary void: (void) close(fd) becomes (int) close(fd)
// (strict mode tells its structure stage where, see VoidCasts); a (void)
// right after a name is always a list: f(void) NORETURN gives f() NORETURN,
// and so is a void alone on the line after one that ends with "(".
#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "directives/macro_names.h"
#include "driver/scan.h"
#include "driver/text.h"
#include "driver/translator.h"
#include "lexical/enumerations.h"
#include "lexical/generic_selections.h"

namespace vorn {

namespace {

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
struct Replaced {
    std::size_t end;
    std::size_t resume;
};

// True when the "/" at `slash`, which a "*" follows, opens a block comment
// rather than standing in one's text; the line starts in `start`. Just after
// a "*/" it opens if that "*/" closes, which it does unless its "*" is an
// opener's own ("/*/"): the walk goes back over such a run of "/" and "*".
bool opens_comment(std::string_view line, const std::vector<Region>& regions, ScanState start, std::size_t slash)
{
    bool opens = true;
    for (;;) {
        if (slash == 0)
            return (start == ScanState::Code) == opens;
        if (regions[slash - 1] != Region::BlockComment)
            return opens; // after code or a literal
        if (slash < 2 || line[slash - 1] != '/' || line[slash - 2] != '*')
            return !opens; // in a comment's text
        if (slash < 3 || line[slash - 3] != '/')
            return opens; // that "*/" closes the comment
        slash -= 3;
        opens = !opens;
    }
}

// True when deleting the old text between `left` and `right` would make the
// characters there one comment delimiter: a "/" of code and a "/" or "*"
// give "//" or "/*", and a "*" of a comment's text and a "/" close it.
bool would_join_delimiter(std::string_view line, const std::vector<Region>& regions, ScanState start,
                          std::size_t left, std::size_t right)
{
    const char before = line[left];
    const char after = line[right];
    if (before == '/' && regions[left] == Region::Code)
        return after == '/' || after == '*';
    if (before != '*' || after != '/' || regions[left] != Region::BlockComment)
        return false;
    return left == 0 || line[left - 1] != '/' || !opens_comment(line, regions, start, left - 1);
}

// Rebuilds `line` in one sweep. For each whole-word `word` that `wanted`
// accepts, outside a directive's macro names and strict mode's _Generic
// selections, `edit(pos, result)` appends what replaces the old text from
// `pos` to `result` and says where that text ends, or gives nothing to keep
// the occurrence as it stands. Where an edit writes nothing and the text on
// either side would meet as "//", "/*" or a comment's "*/" ("a /const* b"),
// a blank stays between: the last one it deleted, or a space. Returns whether
// anything changed. The summary (and the regions the callbacks read in it)
// stays as it is until the new line takes the old one's place.
template <typename Wanted, typename EditFn>
bool rewrite_words(Context& ctx, std::string& line, std::string_view word, Wanted wanted, EditFn edit)
{
    std::string& result = ctx.spare_line;
    result.clear();
    std::size_t copied = 0;
    bool changed = false;
    // "#ifndef const" tests a name, which stays whatever it spells; strict
    // mode leaves a _Generic selection as written, and the words of a
    // comment, which is text no pass rewrites.
    const std::vector<Region>& regions = line_regions(ctx, line);
    const MacroNames macro_names(line, regions);
    const GenericSelections selections(ctx, line, regions);
    const bool strict = ctx.options.strict;
    const auto converted = [&](std::size_t pos) {
        return !macro_names.names_macro(pos) && !selections.covers(pos) && !(strict && is_comment(regions[pos]))
               && wanted(pos);
    };
    std::size_t last_kept = std::string::npos; // where the last character of `result` stood, if it is old text
    for_each_word(line, word, converted, [&](std::size_t pos) {
        const std::size_t kept = result.size();
        const std::size_t kept_last = last_kept;
        result.append(line, copied, pos - copied);
        if (pos > copied)
            last_kept = pos - 1;
        const std::size_t before_edit = result.size();
        const std::optional<Replaced> done = edit(pos, result);
        if (!done) {
            result.resize(kept);
            last_kept = kept_last;
            return pos + word.size();
        }
        copied = done->end;
        if (result.size() != before_edit) {
            last_kept = std::string::npos;
        } else if (copied < line.size() && (line[copied] == '/' || line[copied] == '*')
                   && last_kept != std::string::npos
                   && would_join_delimiter(line, regions, ctx.file.scan_state, last_kept, copied)) {
            if (is_white(line[copied - 1]))
                --copied;
            else
                result += ' ';
            last_kept = std::string::npos;
        }
        changed = true;
        return done->resume;
    });
    if (!changed)
        return false;
    result.append(line, copied);
    line.swap(result);
    // What replaces a keyword is "int", "int ", "unsigned ", "char", nothing or a
    // blank, with a character that is no identifier character before it: no two
    // words are joined, and no "//" (nor any other comment delimiter) is made.
    line_changed(ctx, Edit::NoTriggers);
    return true;
}

// Deletes every whole-word `word` outside literals together with the white
// space after it. The white space before it stays.
void delete_qualifier(Context& ctx, std::string& line, std::string_view word, Trigger trigger)
{
    if (!has_trigger(ctx, line, trigger))
        return;
    const std::vector<Region>& regions = line_regions(ctx, line);
    rewrite_words(
        ctx, line, word, [&](std::size_t pos) { return !is_literal(regions[pos]); },
        [&](std::size_t pos, std::string&) {
            std::size_t end = pos + word.size();
            while (end < line.size() && is_white(line[end]))
                ++end;
            // The scan goes on one character into what now stands at the
            // keyword's place, so "const const int" keeps its second word.
            return std::optional<Replaced>(Replaced{end, end + 1});
        });
}

bool is_blank(std::string_view line, const std::vector<Region>& regions, std::size_t pos)
{
    return is_white(line[pos]) || is_comment(regions[pos]);
}

// The word that `signed` combines with: the next word after `pos` (or the
// previous one before it, going backwards), passing over blanks, comments and
// a volatile, which this pass deletes as well. Empty when there is none.
std::string_view neighbouring_word(std::string_view line, const std::vector<Region>& regions, std::size_t pos,
                                   bool forwards)
{
    for (;;) {
        std::size_t start = pos;
        std::size_t end = pos;
        if (forwards) {
            while (start < line.size() && is_blank(line, regions, start))
                ++start;
            end = start;
            while (end < line.size() && is_ident_char(line[end]))
                ++end;
        } else {
            while (end > 0 && is_blank(line, regions, end - 1))
                --end;
            start = end;
            while (start > 0 && is_ident_char(line[start - 1]))
                --start;
        }
        const std::string_view word = line.substr(start, end - start);
        if (word != "volatile")
            return word;
        pos = forwards ? end : start;
    }
}

// True when the signed at `pos` stands next to the type it modifies, as in
// "signed char" or "long signed"; alone it means signed int.
bool has_type_word(std::string_view line, const std::vector<Region>& regions, std::size_t pos)
{
    constexpr std::array<std::string_view, 4> type_words = {"char", "short", "int", "long"};
    const auto is_type_word = [&](std::string_view word) {
        return std::find(type_words.begin(), type_words.end(), word) != type_words.end();
    };
    return is_type_word(neighbouring_word(line, regions, pos + 6, true)) ||
           is_type_word(neighbouring_word(line, regions, pos, false));
}

// signed goes with the white space after it where a type word stands next to
// it; alone it becomes int, since deleting it would leave no type at all:
// "signed f0 : 5;" gives "int f0 : 5;", "(signed) x" gives "(int) x".
void convert_signed(Context& ctx, std::string& line)
{
    if (!has_trigger(ctx, line, Trigger::Signed))
        return;
    const std::vector<Region>& regions = line_regions(ctx, line);
    rewrite_words(
        ctx, line, "signed", [&](std::size_t pos) { return !is_literal(regions[pos]); },
        [&](std::size_t pos, std::string& result) {
            if (!has_type_word(line, regions, pos)) {
                result += "int";
                return std::optional<Replaced>(Replaced{pos + 6, pos + 6});
            }
            std::size_t end = pos + 6;
            while (end < line.size() && is_white(line[end]))
                ++end;
            return std::optional<Replaced>(Replaced{end, end + 1});
        });
}

// The parentheses around a void that stands alone between them.
struct VoidParens {
    std::size_t open;
    std::size_t close;
};

std::optional<VoidParens> parens_of_void(std::string_view line, std::size_t pos)
{
    if (pos == 0)
        return std::nullopt;
    std::size_t before = pos - 1;
    while (before > 0 && is_white(line[before]))
        --before;
    if (line[before] != '(')
        return std::nullopt;
    std::size_t after = pos + 4;
    while (after < line.size() && is_white(line[after]))
        ++after;
    if (after == line.size() || line[after] != ')')
        return std::nullopt;
    return VoidParens{before, after};
}

// The 32 keywords of C89: after one of them a "(" is no parameter list.
constexpr std::array<std::string_view, 32> c89_keywords = {
    "auto", "break", "case", "char", "const", "continue", "default", "do",
    "double", "else", "enum", "extern", "float", "for", "goto", "if",
    "int", "long", "register", "return", "short", "signed", "sizeof", "static",
    "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while",
};

bool is_c89_keyword(std::string_view word)
{
    return std::find(c89_keywords.begin(), c89_keywords.end(), word) != c89_keywords.end();
}

// True when the name starting at `start` is the one a #define defines.
bool is_defined_macro_name(std::string_view line, std::size_t start)
{
    std::size_t end = start;
    while (end > 0 && is_white(line[end - 1]))
        --end;
    constexpr std::string_view define = "define";
    if (end < define.size() || line.substr(end - define.size(), define.size()) != define)
        return false;
    std::size_t hash = end - define.size();
    while (hash > 0 && is_white(line[hash - 1]))
        --hash;
    return hash > 0 && line[hash - 1] == '#' && line.find_first_not_of(" \t\n\v\f\r") == hash - 1;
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

// What stands before the "(" of a parenthesised void, on the same line.
enum class Before {
    Name,      // a function's or a macro's name: the parentheses hold its parameters
    MacroName, // the name a #define defines: a (void) after it begins the replacement
    Other,     // a keyword, a ")", a number, nothing: what follows decides
};

Before what_precedes(std::string_view line, std::size_t open)
{
    std::size_t end = open;
    while (end > 0 && is_white(line[end - 1]))
        --end;
    std::size_t start = end;
    while (start > 0 && is_ident_char(line[start - 1]))
        --start;
    const std::string_view word = line.substr(start, end - start);
    if (word.empty() || (word[0] >= '0' && word[0] <= '9') || is_c89_keyword(word))
        return Before::Other;
    return is_defined_macro_name(line, start) ? Before::MacroName : Before::Name;
}

// True when the parenthesised void is an empty parameter list rather than a
// cast. A cast must stay one: (void) close(fd) must stay compilable.
bool is_empty_parameter_list(std::string_view line, const VoidParens& parens)
{
    switch (what_precedes(line, parens.open)) {
    case Before::Name:
        return true;
    case Before::MacroName:
        return false;
    case Before::Other:
        break;
    }
    return !is_cast(line, parens.close);
}

// True when a "*" follows the void at `pos`, after blanks.
bool is_void_pointer(std::string_view line, std::size_t pos)
{
    std::size_t after = pos + 4;
    while (after < line.size() && is_white(line[after]))
        ++after;
    return after < line.size() && line[after] == '*';
}

// Where each "(int)" in the code of `line` begins: "(", blanks, the word
// int, blanks, ")".
std::vector<std::size_t> int_casts(const std::string& line, const std::vector<Region>& regions)
{
    std::vector<std::size_t> found;
    for (std::size_t open = line.find('('); open != std::string::npos; open = line.find('(', open + 1)) {
        if (regions[open] != Region::Code)
            continue;
        std::size_t pos = open + 1;
        while (pos < line.size() && is_white(line[pos]))
            ++pos;
        if (line.compare(pos, 3, "int") != 0 || !is_whole_word(line, pos, 3))
            continue;
        pos += 3;
        while (pos < line.size() && is_white(line[pos]))
            ++pos;
        if (pos < line.size() && line[pos] == ')')
            found.push_back(open);
    }
    return found;
}

// Tells the structure stage which of the line's "(int)" were (void) casts:
// `casts` holds where their "(" stands, in order.
void note_void_casts(Context& ctx, const std::string& line, const std::vector<std::size_t>& casts)
{
    const std::vector<std::size_t> all = int_casts(line, line_regions(ctx, line));
    VoidCasts notes;
    notes.total = all.size();
    std::size_t i = 0;
    for (std::size_t at : casts) {
        while (i < all.size() && all[i] < at)
            ++i;
        if (i < all.size() && all[i] == at)
            notes.ordinals.push_back(i);
    }
    ctx.void_casts = std::move(notes);
}

// A parameter list (void) loses the word; every other void becomes int when
// convert_voids is set. The white space around the word stays. In strict
// mode "void *" becomes "char *", K&R C's generic pointer, -v or not: an
// int pointer cannot hold every byte address on a word-addressed machine.
void convert_void(Context& ctx, std::string& line)
{
    if (!has_trigger(ctx, line, Trigger::Void))
        return;
    const std::vector<Region>& regions = line_regions(ctx, line);
    std::vector<std::size_t> casts; // strict mode: where each (void) cast made (int) begins in the new line
    rewrite_words(
        ctx, line, "void", [&](std::size_t pos) { return !is_literal(regions[pos]); },
        [&](std::size_t pos, std::string& result) -> std::optional<Replaced> {
            const std::optional<VoidParens> parens = parens_of_void(line, pos);
            const bool remove = parens && is_empty_parameter_list(line, *parens);
            if (!remove && ctx.options.strict && is_void_pointer(line, pos)) {
                result += "char";
                return Replaced{pos + 4, pos + 4};
            }
            if (!remove && !ctx.options.convert_voids)
                return std::nullopt;
            if (!remove) {
                // Only blanks stand between the "(" and the word, which
                // `result` holds up to the word.
                if (parens && ctx.options.strict && regions[pos] == Region::Code)
                    casts.push_back(result.size() - (pos - parens->open));
                result += "int";
            }
            return Replaced{pos + 4, pos + 4};
        });
    if (!casts.empty())
        note_void_casts(ctx, line, casts);
}

// Hands every enumeration in code to convert_enumeration, which says what
// replaces it and where the line goes on.
void convert_enumerations(Context& ctx, std::string& line, std::ostream& out)
{
    if (!ctx.options.convert_enums || !has_trigger(ctx, line, Trigger::Enum))
        return;
    const std::vector<Region>& regions = line_regions(ctx, line);
    // Strict mode's structure stage converts an enumeration that goes on past
    // the line, and that is no case for a warning.
    auto wanted = [&](std::size_t pos) {
        return regions[pos] == Region::Code
               && !(ctx.options.strict && goes_on_past_the_line(EnumerationSite{line, regions, pos}));
    };
    const bool changed = rewrite_words(
        ctx, line, "enum", wanted,
        [&](std::size_t pos, std::string& result) {
            const std::size_t end = convert_enumeration(ctx, {line, regions, pos}, result, out);
            return std::optional<Replaced>(Replaced{end, end});
        });
    if (changed && line.find_first_not_of(" \t\n\v\f\r") == std::string::npos)
        line.clear();
}

// A line whose only code is the word void, after a line that ends with "(",
// is a parameter list's "(void)" written over three lines: the word goes
// (with -v too), since "(int)" would declare a parameter that the callers
// never pass. What is left of a line of blanks is nothing.
void remove_lone_void(Context& ctx, std::string& line)
{
    const std::vector<Region>& regions = line_regions(ctx, line);
    std::size_t first = 0;
    while (first < line.size() && (is_white(line[first]) || is_comment(regions[first])))
        ++first;
    if (line_summary(ctx, line).last_code != first + 3 || line.compare(first, 4, "void") != 0)
        return;
    std::size_t end = first + 4;
    while (end < line.size() && is_white(line[end]))
        ++end;
    line.erase(first, end - first);
    if (line.find_first_not_of(" \t\n\v\f\r") == std::string::npos)
        line.clear();
    line_changed(ctx);
}

// The five keywords of one line.
void convert_words(Context& ctx, std::string& line, std::ostream& out)
{
    if (ctx.file.after_open_paren && has_trigger(ctx, line, Trigger::Void))
        remove_lone_void(ctx, line);
    if (!has_trigger(ctx, line, Trigger::Const) && !has_trigger(ctx, line, Trigger::Enum) &&
        !has_trigger(ctx, line, Trigger::Signed) && !has_trigger(ctx, line, Trigger::Void) &&
        !has_trigger(ctx, line, Trigger::Volatile))
        return;
    // const goes first, so "const enum color c;" reaches the enumeration
    // conversion as "enum color c;"; enumerations go before void, so
    // "void f(enum color c)" has its parameter rewritten first.
    delete_qualifier(ctx, line, "const", Trigger::Const);
    convert_enumerations(ctx, line, out);
    convert_signed(ctx, line);
    convert_void(ctx, line);
    delete_qualifier(ctx, line, "volatile", Trigger::Volatile);
}

} // namespace

void convert_keywords(Context& ctx, std::string& line, std::ostream& out)
{
    convert_words(ctx, line, out);
    // A selection runs on over lines with no keyword on them as well.
    if (ctx.options.strict)
        follow_generic_selections(ctx, line);
}

} // namespace vorn
