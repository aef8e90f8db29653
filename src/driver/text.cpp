// Text primitives over std::string. None of them knows anything of C beyond
// what an identifier character is: callers decide what a match means.
#include "driver/text.h"

#include <climits>

namespace vorn {

// Takes decimal, octal and hexadecimal by prefix: "017" gives 15 and "0x1F" gives 31. `suffix`
// stays untouched when there is no leading digit or the magnitude overflows, but is already set
// when the final range check fails.
std::optional<long long> integer_value(std::string_view text, bool negative, std::string_view& suffix)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return std::nullopt;
    std::size_t i = 0;
    unsigned base = 10;
    if (text.size() > 1 && text[0] == '0') {
        base = 8;
        if (text.size() > 2 && (text[1] == 'x' || text[1] == 'X') && digit_value(text[2]) < 16) {
            base = 16;
            i = 2;
        }
    }
    unsigned long long magnitude = 0;
    for (; i < text.size() && static_cast<unsigned>(digit_value(text[i])) < base; ++i) {
        const unsigned digit = static_cast<unsigned>(digit_value(text[i]));
        // Tested before multiplying, since unsigned arithmetic would wrap round silently.
        if (magnitude > (ULLONG_MAX - digit) / base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
    }
    suffix = text.substr(i);
    const unsigned long long limit = static_cast<unsigned long long>(LLONG_MAX);
    if (magnitude <= limit)
        return negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    // The magnitude of LLONG_MIN is one more than LLONG_MAX, so it cannot be made by negating a
    // positive long long.
    if (negative && magnitude == limit + 1)
        return LLONG_MIN;
    return std::nullopt;
}

void insert_text(std::string& line, std::size_t pos, std::string_view text)
{
    line.insert(pos, text);
}

// A `from` at the end finds nothing, even for an empty needle, which std::string_view::find would
// match there.
std::size_t find_text(std::string_view haystack, std::string_view needle, std::size_t from)
{
    if (from >= haystack.size())
        return std::string::npos;
    return haystack.find(needle, from);
}

// Looks only at the neighbours of the range; either edge of the line counts as a boundary.
bool is_whole_word(std::string_view line, std::size_t pos, std::size_t length)
{
    if (pos > 0 && is_ident_char(line[pos - 1]))
        return false;
    std::size_t end = pos + length;
    return end >= line.size() || !is_ident_char(line[end]);
}

// Adjacent separators give empty tokens, but a trailing one does not: "a,,b," split at commas
// gives "a", "" and "b".
std::optional<std::string_view> next_token(TokenCursor& cursor, std::string_view separators)
{
    if (!cursor.active || cursor.pos >= cursor.text.size())
        return std::nullopt;
    std::size_t start = cursor.pos;
    std::size_t stop = cursor.text.find_first_of(separators, start);
    if (separators.empty() || stop == std::string_view::npos) {
        cursor.pos = cursor.text.size();
        return cursor.text.substr(start);
    }
    cursor.pos = stop + 1;
    return cursor.text.substr(start, stop - start);
}

} // namespace vorn
