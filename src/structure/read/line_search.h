// Small searches that the stage's scans of whole lines share, written so
// that they stay inline: a word told from a keyword by its length and one
// compare of known size, and a two-character delimiter ("/*", "*/") found
// with memchr, without the general substring search.
//     is_word(w, "typedef")             true for "typedef", false for "typedefs"
//     find_pair(line, '*', '/', from)   where the next "*/" begins, or npos
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "structure/read/chars.h"

namespace vorn {

// True when `word` is the keyword `literal`, letter for letter.
template <std::size_t N>
inline bool is_word(std::string_view word, const char (&literal)[N])
{
    return word.size() == N - 1 && std::memcmp(word.data(), literal, N - 1) == 0;
}

// Where the first `a` followed by `b` stands at or after `from`; npos when
// there is none.
inline std::size_t find_pair(std::string_view text, char a, char b, std::size_t from)
{
    while (from + 1 < text.size()) {
        const void* found = std::memchr(text.data() + from, a, text.size() - 1 - from);
        if (found == nullptr)
            return std::string_view::npos;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        if (text[at + 1] == b)
            return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

// Where the blanks that begin `line` end: indentation is read eight
// spaces at a time.
inline std::size_t end_of_indentation(std::string_view line)
{
    constexpr std::uint64_t spaces = 0x2020202020202020u;
    std::size_t first = 0;
    while (first + 8 <= line.size()) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + first, 8);
        if (word != spaces)
            break;
        first += 8;
    }
    while (first < line.size() && is_blank_char(line[first]))
        ++first;
    return first;
}

// The first position at or after `pos` that holds no blank.
inline std::size_t skip_blanks(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && is_blank_char(text[pos]))
        ++pos;
    return pos;
}

// The first run of name characters in `text` for which `wanted` holds, or
// an empty view: "#ifdef LOG" with wanted(w) = w is a variadic macro gives LOG.
template <typename Wanted>
inline std::string_view find_word(std::string_view text, Wanted wanted)
{
    for (std::size_t i = 0; i < text.size();) {
        if (!is_name_char(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && is_name_char(text[j]))
            ++j;
        if (wanted(text.substr(i, j - i)))
            return text.substr(i, j - i);
        i = j;
    }
    return {};
}

// Where the blanks that end `line` begin.
inline std::size_t end_of_text(std::string_view line)
{
    std::size_t i = line.size();
    while (i > 0 && is_blank_char(line[i - 1]))
        --i;
    return i;
}

} // namespace vorn
