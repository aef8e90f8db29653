// Text primitives that every pass is built from: identifier characters,
// insertion, plain substring search and a splitter that does not skip runs of
// separators. Positions are indices into std::string, with std::string::npos
// for "not found".
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// What the character tests below look up, one entry per byte value: they run
// on nearly every character of the input, so they are one load and a mask.
inline constexpr unsigned char ident_class = 1;
inline constexpr unsigned char white_class = 2;

inline constexpr std::array<unsigned char, 256> char_classes = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            table[static_cast<std::size_t>(c)] = ident_class;
    }
    for (char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        table[static_cast<unsigned char>(c)] = white_class;
    return table;
}();

// True for the 63 characters of C identifiers: ASCII letters, digits and '_'.
constexpr bool is_ident_char(char c)
{
    return (char_classes[static_cast<unsigned char>(c)] & ident_class) != 0;
}

// True for space, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool is_white(char c)
{
    return (char_classes[static_cast<unsigned char>(c)] & white_class) != 0;
}

// The value of a digit of a literal in any base up to 16, either case; 99
// for any other character, so that `digit_value(c) < base` tells a digit.
inline int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// The value of the integer literal whose digits begin `text` (decimal,
// octal after "0", hexadecimal after "0x"), negated when `negative`, with
// `suffix` set to what follows the digits, which the caller judges. Nothing
// when no digit begins `text` or the value does not fit in a long long.
std::optional<long long> integer_value(std::string_view text, bool negative, std::string_view& suffix);

// Inserts `text` in front of position `pos` (pos == line.size() appends).
void insert_text(std::string& line, std::size_t pos, std::string_view text);

// Position of the first occurrence of `needle` at or after `from`, or npos.
// An empty haystack has no occurrence of anything, not even the empty needle.
std::size_t find_text(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// True when the `length` characters at `pos` stand as a whole word: neither
// the character before nor the one after is an identifier character.
bool is_whole_word(std::string_view line, std::size_t pos, std::size_t length);

// The splitter's position in the text it is splitting. A default cursor has
// no text, and next_token on it yields nothing.
struct TokenCursor {
    TokenCursor() = default;
    explicit TokenCursor(std::string_view text_to_split) : text(text_to_split), active(true) {}

    std::string_view text;
    std::size_t pos = 0;
    bool active = false;
};

// Yields the text up to the next separator (or to the end) and steps past
// that one separator. Separators are not skipped first, so two in a row give
// an empty token between them; after the last token it yields nothing.
std::optional<std::string_view> next_token(TokenCursor& cursor, std::string_view separators);

} // namespace vorn
