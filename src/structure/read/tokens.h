// The tokenizer of the structure stage: cuts the lines the passes wrote into
// identifiers, numbers, literals, punctuators, comments and directive lines,
// carrying what is still open at the end of one line (a block comment, a
// literal or a directive continued with a backslash) into the next.
//     static int f(int a) /* x */    gives    static, int, f, (, int, a, ), /* x */
// Tokens point into their lines by position; no text is copied. A directive
// line is one token: only the stage looks inside a #define body.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "structure/read/words.h"

namespace vorn {

enum class TokenKind : unsigned char {
    Identifier,
    Number,
    String,       // with its prefix (L, u, U, u8) and both quotes
    CharConstant, // the same for character constants
    Punctuator,   // one operator or separator: "(", "...", "->", "==", ...
    Comment,      // a /* */ or // comment, or the part of one on this line
    Directive,    // a whole directive line, or one continued line of it
};

struct Token {
    TokenKind kind = TokenKind::Punctuator;
    bool continues = false; // goes on on the next line (comment, literal, directive)
    bool continued = false; // came from the previous line
    char lead = '\0';       // its first character, '\0' when it is empty
    KeywordId keyword = 0;  // for an identifier: the keyword it is (structure/read/words.h), 0 for none
    std::size_t line = 0;   // index of the line in the caller's buffer
    std::size_t begin = 0;  // first column
    std::size_t end = 0;    // one past the last column
};

// What is open at the boundary between two lines.
enum class LexState : unsigned char {
    Code,
    InBlockComment,
    InString,
    InCharConstant,
    InDirective, // the previous directive line ended with a backslash
};

// Appends the tokens of `text`, the line with index `line`, to `out`, and
// updates `state` to what is open at its end. A line that begins in code
// with '#' after blanks is a directive.
void tokenize_line(std::string_view text, std::size_t line, LexState& state, std::vector<Token>& out);

// Appends the tokens of `text` as code, whatever it looks like: for the body
// of a #define, which the stage reads like any other code. Columns count from
// `offset`. Returns what is left open at the end of the text.
LexState tokenize_code(std::string_view text, std::size_t line, std::size_t offset, std::vector<Token>& out);

} // namespace vorn
