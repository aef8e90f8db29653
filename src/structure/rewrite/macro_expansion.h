// The expansion of the macros that strict mode expands where they are
// used (see know/variadic_macros.h), on tokens, as the preprocessor expands
// them: the hand-offs between macro_expansion.cpp, which expands, and
// variadic_macros.cpp, which finds the uses on the held lines and writes
// the expansions there.
//     LOG ( "%d" , n )    with LOG(fmt, ...) printf(fmt, __VA_ARGS__)    gives    printf ( "%d" , n )
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "structure/know/variadic_macros.h"

namespace vorn {

inline bool is_punctuator(const MacroToken& t, std::string_view p)
{
    return t.kind == TokenKind::Punctuator && t.text == p;
}

// Why an expansion was refused: the macro whose use could not be
// expanded, and the reason a warning gives.
struct ExpansionFailure {
    std::string name;
    std::string reason;
    bool depends_on_outer = false; // only a use of the macro around it could expand it
};

// Expands every use in `in` into `out`: the arguments first, the result
// read again, a macro never within its own expansion. `outer`, for the
// body of another macro's #define, are that macro's parameters: an
// expansion that would quote, paste or capture one of them is refused,
// since the preprocessor substitutes them first. False, with `failure`
// set, when a use in `in` cannot be expanded.
bool expand_macros(const VariadicMacros& macros, const std::vector<std::string>* outer,
                   const std::vector<MacroToken>& in, std::vector<MacroToken>& out, ExpansionFailure& failure);

// The tokens as text: one blank where blanks stood, and where two tokens
// would otherwise read as others.
std::string spelled(const std::vector<MacroToken>& tokens);

// True when text ending in `a` written right before text beginning with `b`
// could read as other tokens: two names or numbers, a number and a ".",
// two operators ("- -1", "/ *"), a prefix before a literal ("L" "'a'"), an
// exponent before a sign (after a number, `number_before`).
bool would_join(char a, char b, bool number_before);

} // namespace vorn
