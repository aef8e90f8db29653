// Text primitives that every pass is built from: identifier characters,
// insertion, plain substring search and a splitter that does not skip runs of
// separators. Positions are indices into std::string, with std::string::npos
// for "not found".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// True for the 63 characters of C identifiers: ASCII letters, digits and '_'.
bool is_ident_char(char c);

// True for space, tab, line feed, vertical tab, form feed and carriage return.
bool is_white(char c);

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
