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

// The sweep's classes of characters, one byte each. A *_stop bit marks where
// the loop of one state must stop; a character of none of the classes is
// passed over with one lookup.
constexpr unsigned char ident_bit = 1;     // identifier characters
constexpr unsigned char head_bit = 2;      // c e r s v _: they can begin a word some pass looks for
constexpr unsigned char trigger_bit = 4;   // trigger characters: see trigger_of
constexpr unsigned char code_stop = 8;     // '"', '\'', '/'
constexpr unsigned char comment_stop = 16; // '*'
constexpr unsigned char string_stop = 32;  // '"', '\\'
constexpr unsigned char char_stop = 64;    // '\'', '\\'
constexpr unsigned char end_stop = 128;    // only the end

constexpr std::array<unsigned char, 256> sweep_classes = [] {
    std::array<unsigned char, 256> table{};
    auto add = [&table](char c, unsigned char bits) { table[static_cast<unsigned char>(c)] |= bits; };
    for (std::size_t c = 0; c < 256; ++c) {
        if (is_ident_char(static_cast<char>(c)))
            table[c] = ident_bit;
    }
    for (char c : {'c', 'e', 'r', 's', 'v', '_'})
        add(c, head_bit);
    for (char c : {'#', '?', '\\', ':', '=', '('})
        add(c, trigger_bit);
    add('"', code_stop | string_stop);
    add('\'', code_stop | char_stop);
    add('/', code_stop);
    add('*', comment_stop);
    add('\\', string_stop | char_stop);
    // The terminator after the line's last character stops every loop, so
    // that they need no test of the position; a NUL inside the line stops
    // them too and is then passed over as an ordinary character.
    add('\0', code_stop | comment_stop | string_stop | char_stop | end_stop);
    return table;
}();

// The Trigger bit of each trigger character.
constexpr std::array<std::uint32_t, 256> trigger_of = [] {
    std::array<std::uint32_t, 256> table{};
    table['#'] = bit(Trigger::Hash);
    table['?'] = bit(Trigger::Question);
    table['\\'] = bit(Trigger::Backslash);
    table[':'] = bit(Trigger::Colon);
    table['='] = bit(Trigger::Equals);
    table['('] = bit(Trigger::OpenParen);
    return table;
}();

unsigned char class_of(char c)
{
    return sweep_classes[static_cast<unsigned char>(c)];
}

// The Trigger bit of the whole word `word`, or 0 for a word no pass looks for.
std::uint32_t word_trigger(const char* word, std::size_t length)
{
    const auto is = [word](const char* wanted, std::size_t n) { return std::memcmp(word, wanted, n) == 0; };
    switch (length) {
    case 4:
        if (is("enum", 4))
            return bit(Trigger::Enum);
        if (is("void", 4))
            return bit(Trigger::Void);
        return is("else", 4) ? bit(Trigger::Else) : 0;
    case 5:
        return is("const", 5) ? bit(Trigger::Const) : 0;
    case 6:
        if (is("signed", 6))
            return bit(Trigger::Signed);
        return is("return", 6) ? bit(Trigger::Return) : 0;
    case 8:
        if (word[0] != '_')
            return is("volatile", 8) ? bit(Trigger::Volatile) : 0;
        if (is("__FILE__", 8) || is("__LINE__", 8) || is("__DATE__", 8) || is("__TIME__", 8))
            return bit(Trigger::PredefinedMacro);
        return 0;
    default:
        return 0;
    }
}

// Where the identifier starting at `pos` ends; what it is goes into `seen`.
std::size_t pass_word(const char* text, std::size_t pos, std::uint32_t& seen)
{
    const bool head = (class_of(text[pos]) & head_bit) != 0;
    const std::size_t start = pos;
    do
        ++pos;
    while (class_of(text[pos]) & ident_bit);
    if (head)
        seen |= word_trigger(text + start, pos - start);
    return pos;
}

// Runs from `pos` to the first character of class `stop`, gathering the
// trigger characters and words on the way into `seen`. Words are taken
// whole whatever region they lie in, as a search for a whole word finds them.
template <unsigned char stop>
std::size_t run_to(const char* text, std::size_t pos, std::uint32_t& seen)
{
    for (;;) {
        const unsigned char k = class_of(text[pos]);
        if ((k & (stop | ident_bit | trigger_bit)) == 0) {
            ++pos;
        } else if (k & ident_bit) {
            pos = pass_word(text, pos, seen);
        } else if (k & stop) {
            return pos;
        } else {
            seen |= trigger_of[static_cast<unsigned char>(text[pos])];
            ++pos;
        }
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
            seen |= trigger_of[static_cast<unsigned char>(text[pos++])];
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
