// One left-to-right sweep over the line makes its summary: the region of
// every character, the state at the end, where a line comment starts, the
// last character of code, and which trigger characters and words occur.
// Each state runs over the characters it does not act on with one table
// lookup each, and stops at the few that can change it. A backslash inside
// a literal takes the next character with it, so \" and \' never close one;
// outside literals a backslash is an ordinary character.
#include "driver/scan.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "driver/text.h"

namespace vorn {

namespace {

constexpr std::uint32_t bit(Trigger t)
{
    return static_cast<std::uint32_t>(t);
}

// The sweep's classes of characters, above the Trigger bits a character can
// carry itself. A *_stop bit marks where the loop of one state must stop.
constexpr std::uint32_t ident_bit = 1u << 24;
constexpr std::uint32_t code_stop = 1u << 25;    // '"', '\'', '/'
constexpr std::uint32_t comment_stop = 1u << 26; // '*'
constexpr std::uint32_t string_stop = 1u << 27;  // '"', '\\'
constexpr std::uint32_t char_stop = 1u << 28;    // '\'', '\\'
constexpr std::uint32_t end_stop = 1u << 29;     // only the end
constexpr std::uint32_t char_triggers = bit(Trigger::Hash) | bit(Trigger::Question) | bit(Trigger::Backslash) |
                                        bit(Trigger::Colon) | bit(Trigger::Equals) | bit(Trigger::OpenParen);

constexpr std::array<std::uint32_t, 256> sweep_classes = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::size_t c = 0; c < 256; ++c) {
        if (is_ident_char(static_cast<char>(c)))
            table[c] = ident_bit;
    }
    auto add = [&table](char c, std::uint32_t bits) { table[static_cast<unsigned char>(c)] |= bits; };
    add('#', bit(Trigger::Hash));
    add('?', bit(Trigger::Question));
    add('\\', bit(Trigger::Backslash) | string_stop | char_stop);
    add(':', bit(Trigger::Colon));
    add('=', bit(Trigger::Equals));
    add('(', bit(Trigger::OpenParen));
    add('"', code_stop | string_stop);
    add('\'', code_stop | char_stop);
    add('/', code_stop);
    add('*', comment_stop);
    // The terminator after the line's last character stops every loop, so
    // that they need no test of the position; a NUL inside the line stops
    // them too and is then passed over as an ordinary character.
    add('\0', code_stop | comment_stop | string_stop | char_stop | end_stop);
    return table;
}();

std::uint32_t class_of(char c)
{
    return sweep_classes[static_cast<unsigned char>(c)];
}

// The Trigger bit of the whole word `word`, or 0 for a word no pass looks for.
std::uint32_t word_trigger(const char* word, std::size_t length)
{
    switch (length) {
    case 4:
        if (std::memcmp(word, "enum", 4) == 0)
            return bit(Trigger::Enum);
        return std::memcmp(word, "void", 4) == 0 ? bit(Trigger::Void) : 0;
    case 5:
        return std::memcmp(word, "const", 5) == 0 ? bit(Trigger::Const) : 0;
    case 6:
        return std::memcmp(word, "signed", 6) == 0 ? bit(Trigger::Signed) : 0;
    case 8:
        if (word[0] != '_')
            return std::memcmp(word, "volatile", 8) == 0 ? bit(Trigger::Volatile) : 0;
        if (std::memcmp(word, "__FILE__", 8) == 0 || std::memcmp(word, "__LINE__", 8) == 0 ||
            std::memcmp(word, "__DATE__", 8) == 0 || std::memcmp(word, "__TIME__", 8) == 0)
            return bit(Trigger::PredefinedMacro);
        return 0;
    default:
        return 0;
    }
}

// Where the identifier starting at `pos` ends; what it is goes into `seen`.
std::size_t pass_word(const char* text, std::size_t pos, std::uint32_t& seen)
{
    std::size_t end = pos + 1;
    while (class_of(text[end]) & ident_bit)
        ++end;
    seen |= word_trigger(text + pos, end - pos);
    return end;
}

// Runs from `pos` to the first character of class `stop`, gathering the
// trigger characters and words on the way into `seen`. Words are taken
// whole whatever region they lie in, as a search for a whole word finds them.
template <std::uint32_t stop>
std::size_t run_to(const char* text, std::size_t pos, std::uint32_t& seen)
{
    for (;;) {
        const std::uint32_t k = class_of(text[pos]);
        if (k & (stop | ident_bit | char_triggers)) {
            if (k & stop)
                return pos;
            if (k & ident_bit) {
                pos = pass_word(text, pos, seen);
                continue;
            }
            seen |= k & char_triggers;
        }
        ++pos;
    }
}

// The state of one sweep: the line, where it has got to, and what it found.
struct Sweep {
    const char* text;
    std::size_t size;
    LineSummary& summary;
    std::uint32_t seen = 0;

    void mark(std::size_t from, std::size_t to, Region region)
    {
        std::fill(summary.regions.data() + from, summary.regions.data() + to, region);
    }

    void mark_code(std::size_t from, std::size_t to)
    {
        mark(from, to, Region::Code);
        for (std::size_t pos = to; pos > from; --pos) {
            if (!is_white(text[pos - 1])) {
                summary.last_code = pos - 1;
                return;
            }
        }
    }

    std::size_t code(std::size_t from, ScanState& state);
    std::size_t block_comment(std::size_t from, ScanState& state);
    std::size_t literal(std::size_t from, ScanState& state);
};

// From `from` in code to where code ends, and past the delimiter that ends it.
std::size_t Sweep::code(std::size_t from, ScanState& state)
{
    std::size_t pos = from;
    for (;;) {
        pos = run_to<code_stop>(text, pos, seen);
        const bool comment = text[pos] == '/' && (text[pos + 1] == '*' || text[pos + 1] == '/');
        if (pos == size || text[pos] == '"' || text[pos] == '\'' || comment)
            break;
        ++pos; // a '/' that starts no comment, or a NUL inside the line
    }
    mark_code(from, pos);
    if (pos == size)
        return pos;
    if (text[pos] == '"' || text[pos] == '\'') {
        const bool string = text[pos] == '"';
        summary.regions[pos] = string ? Region::String : Region::CharConstant;
        state = string ? ScanState::InString : ScanState::InCharConstant;
        return pos + 1;
    }
    if (text[pos + 1] == '*') {
        mark(pos, pos + 2, Region::BlockComment);
        state = ScanState::InBlockComment;
        return pos + 2;
    }
    // A line comment runs to the end; what it holds is gathered all the same.
    summary.line_comment = pos;
    seen |= bit(Trigger::LineComment);
    for (std::size_t end = pos + 2; (end = run_to<end_stop>(text, end, seen)) < size;)
        ++end;
    mark(pos, size, Region::LineComment);
    return size;
}

// From `from` inside a block comment to past its "*/", or to the end.
std::size_t Sweep::block_comment(std::size_t from, ScanState& state)
{
    std::size_t pos = from;
    for (;;) {
        pos = run_to<comment_stop>(text, pos, seen);
        if (pos == size)
            break;
        if (text[pos] == '*' && text[pos + 1] == '/') {
            pos += 2;
            state = ScanState::Code;
            break;
        }
        ++pos;
    }
    mark(from, pos, Region::BlockComment);
    return pos;
}

// From `from` inside a literal to past its closing quote, or to the end,
// where a final backslash leaves the state as it is and any other ends it.
std::size_t Sweep::literal(std::size_t from, ScanState& state)
{
    const bool string = state == ScanState::InString;
    const char quote = string ? '"' : '\'';
    std::size_t pos = from;
    for (;;) {
        pos = string ? run_to<string_stop>(text, pos, seen) : run_to<char_stop>(text, pos, seen);
        if (pos == size) {
            state = ScanState::Code;
            break;
        }
        if (text[pos] == quote) {
            ++pos;
            state = ScanState::Code;
            break;
        }
        if (text[pos] != '\\') {
            ++pos; // a NUL inside the line
            continue;
        }
        seen |= bit(Trigger::Backslash);
        if (++pos == size)
            break; // continued on the next line
        // The escaped character stays in the literal, but may begin a word.
        if (class_of(text[pos]) & ident_bit)
            pos = pass_word(text, pos, seen);
        else
            seen |= class_of(text[pos++]) & char_triggers;
    }
    mark(from, pos, string ? Region::String : Region::CharConstant);
    return pos;
}

} // namespace

void summarise_line(const std::string& line, ScanState start, LineSummary& summary)
{
    summary.regions.resize(line.size());
    summary.line_comment = std::string::npos;
    summary.last_code = std::string::npos;
    Sweep sweep{line.c_str(), line.size(), summary};
    ScanState state = start;
    std::size_t pos = 0;
    bool continued = false;
    while (pos < line.size()) {
        switch (state) {
        case ScanState::Code:
            pos = sweep.code(pos, state);
            break;
        case ScanState::InBlockComment:
            pos = sweep.block_comment(pos, state);
            break;
        case ScanState::InString:
        case ScanState::InCharConstant:
            pos = sweep.literal(pos, state);
            continued = state != ScanState::Code;
            break;
        }
    }
    // A literal that has not closed by the end of its line ends there.
    if (!continued && state != ScanState::InBlockComment)
        state = ScanState::Code;
    summary.end_state = state;
    summary.triggers = sweep.seen;
    summary.current = true;
}

ScanState scan_line(std::string_view line, ScanState start, std::vector<Region>& regions)
{
    LineSummary summary;
    summarise_line(std::string(line), start, summary);
    regions = std::move(summary.regions);
    return summary.end_state;
}

ScanState scan_end_state(std::string_view line, ScanState start)
{
    LineSummary summary;
    summarise_line(std::string(line), start, summary);
    return summary.end_state;
}

} // namespace vorn
