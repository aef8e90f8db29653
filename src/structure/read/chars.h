// The character classes of C source, as one table lookup each: the stage
// looks at every character it is given, so its tokenizer and its scans of
// directive lines tell letters from digits with one load, from a table built
// on the driver's own character classes.
#pragma once

#include <array>

#include "driver/text.h"

namespace vorn {

enum class CharClass : unsigned char { Other, Blank, Letter, Digit };

inline constexpr std::array<CharClass, 256> token_char_classes = [] {
    std::array<CharClass, 256> classes{};
    for (unsigned c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        if (is_white(ch))
            classes[c] = CharClass::Blank;
        else if (c >= '0' && c <= '9')
            classes[c] = CharClass::Digit;
        else if (is_ident_char(ch))
            classes[c] = CharClass::Letter;
    }
    return classes;
}();

inline CharClass class_of(char c)
{
    return token_char_classes[static_cast<unsigned char>(c)];
}

// A letter, a digit or '_'.
inline bool is_name_char(char c)
{
    return is_ident_char(c);
}

// Space, tab, line feed, vertical tab, form feed or carriage return.
inline bool is_blank_char(char c)
{
    return is_white(c);
}

} // namespace vorn
