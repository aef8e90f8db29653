// The stage's short cut: a line of whole, plain pieces needs no tokens, since
// no rewrite would change it; the stage only carries the lexer, the braces
// and the tables past it. One sweep over the line tells.
//     extern int f () __THROW;    plain: nothing in its list
//     } else if (n > 0) {         plain, in a body: it closes a block and opens one
//     int f(int a);               not plain: its list is for the rewrites
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "structure/dispatch.h"
#include "structure/read/reader.h"
#include "structure/read/tokens.h"

namespace vorn {

// What a plain line does: where it leaves the lexer, and whether it closes
// the innermost body or block first and opens a block last.
struct PlainLine {
    LexState after = LexState::Code;
    bool closes = false;
    bool opens = false;
    bool declares = false; // it may declare names, which its text tells the tables
    bool code = false;     // it holds code besides a "}" that closes a block first
};

// Where the reader stands for a line it may not see.
struct ReaderView {
    Scope scope;
    Scope scope_outside; // once the innermost brace is closed
    bool kr_parameters;  // the pieces declare K&R parameters
    bool braces;         // a "}" may close the innermost brace and a "{" open a block
    bool names;          // some word may need the tokens (Rewriter::needs_tokens); in most files none can
};

// What a line of whole, plain pieces does, or nothing when the line is no
// such line. It begins in code with no piece open and ends every piece it
// begins: its code ends with ";" (or, in a list cut at commas, ","), before
// a comment that may run on. It holds no directive, two literals side by
// side or one beside a name, no list with something in it (in a body: no
// nested one, none after a declaration's first words, no cast and no for
// that may declare), no word a rewrite looks for, and in a body no
// statement that begins with an attribute word (asm, typeof); in a body it
// may begin with the "}" of a block and end with the "{" of one.
// "extern int f () __THROW;" and, in a body, "} else if (n > 0) {" are such
// lines; "int f(int a);" is not.
std::optional<PlainLine> plain_line(std::string_view text, std::size_t first, const ReaderView& view,
                                    const Rewriter& rewriter);

} // namespace vorn
