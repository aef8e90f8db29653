// The declarations the structure stage reads from a line's text alone: a
// line that no rewrite changes, but whose names the type tables must learn.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// One declaration on one line: where its specifiers stand, and each of
// its declarators, as columns of the line.
struct PlainDeclaration {
    struct Item {
        std::size_t first = 0;      // the declarator: "*counts[4]"
        std::size_t end = 0;        // before a bit-field width or an initializer
        std::size_t name_begin = 0; // the name it declares
        std::size_t name_end = 0;
        std::size_t empty_list = std::string::npos; // the "(" of a "()" in it
    };
    std::size_t specifiers_first = 0;
    std::size_t specifiers_end = 0;
    bool is_typedef = false;
    std::vector<Item> declarators; // none for "struct tag;"
};

// Reads `line` from `first` (its first character that is no blank) as one
// declaration of words, declarators with no list but "()", initializers
// and bit-field widths without brackets, and a ";", with only comments
// after it; false, with `out` left undefined, when it is no such line.
bool read_plain_declaration(std::string_view line, std::size_t first, PlainDeclaration& out);

} // namespace vorn
