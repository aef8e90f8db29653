// The character classes of C source, as one table lookup each: the stage
// looks at every character it is given, so its tokenizer and its scans of
// directive lines use these instead of the driver's out-of-line ones.
#pragma once

#include <array>

namespace vorn {

enum class CharClass : unsigned char { Other, Blank, Letter, Digit };

inline constexpr std::array<CharClass, 256> char_classes = [] {
    std::array<CharClass, 256> classes{};
    for (unsigned c = 0; c < 256; ++c) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            classes[c] = CharClass::Blank;
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
            classes[c] = CharClass::Letter;
        else if (c >= '0' && c <= '9')
            classes[c] = CharClass::Digit;
    }
    return classes;
}();

inline CharClass class_of(char c)
{
    return char_classes[static_cast<unsigned char>(c)];
}

// A letter, a digit or '_'.
inline bool is_name_char(char c)
{
    const CharClass k = class_of(c);
    return k == CharClass::Letter || k == CharClass::Digit;
}

// Space, tab, line feed, vertical tab, form feed or carriage return.
inline bool is_blank_char(char c)
{
    return class_of(c) == CharClass::Blank;
}

} // namespace vorn
