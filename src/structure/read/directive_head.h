// The head of a directive line: its keyword, the kind of directive it
// names, and for #define and #undef the name it is about and where a
// #define's body begins.
//     "#  define MAX(a, b) ..."   define from column 3 to 9, the name MAX,
//                                 the body after "(a, b)"
#pragma once

#include <cstddef>
#include <string_view>

namespace vorn {

// The keyword of a directive line and what kind of directive it names:
// "#  define X 1" holds "define" from column 3 to 9.
struct DirectiveHead {
    enum class Kind : unsigned char { Conditional, Define, Undef, Include, Other };
    Kind kind = Kind::Other;
    std::size_t begin = 0; // where the keyword begins
    std::size_t end = 0;   // one past its last character
    // The name a #define or #undef is about, after the blanks that follow
    // the keyword; empty when none stands there.
    std::size_t name_begin = 0;
    std::size_t name_end = 0;
};

// The head of the directive on `line`, whose first character that is no
// blank, at `first`, is its '#'.
DirectiveHead directive_head(std::string_view line, std::size_t first);

// Where the body of the #define with `head` begins, after its name and its
// parameters; npos when no name can follow the keyword. `line` may end
// before the line's closing comment, which cannot begin inside the name.
std::size_t define_body_after(std::string_view line, const DirectiveHead& head);
// Where the body of the #define on `line` begins; npos when the line is no
// #define.
std::size_t define_body_start(std::string_view line);

} // namespace vorn
