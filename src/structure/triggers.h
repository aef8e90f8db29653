// The cheap tests that tell the dispatcher which rewrites a piece or a
// #define body may want, before any of them reads it: most pieces hold
// nothing they look for.
//     x = y + 1;            nothing: left at once
//     int f(int a);         a list with something in it
//     p = "a" "b";          strings side by side
#pragma once

#include <string_view>

#include "structure/know/tables.h"
#include "structure/read/buffer.h"
#include "structure/read/reader.h"

namespace vorn {

// What a piece holds that the rewrites look for.
struct Triggers {
    bool list = false;        // a "(" with something in it: a declaration's list, a cast
    bool nested = false;      // a "(" inside another: a type name with a list
    bool strings = false;     // a second literal, or one beside a name
    bool newer = false;       // inline, __inline, restrict, long, _Bool, bool, _Complex, a long long constant
    bool enumeration = false; // enum
    bool learn = false;       // typedef or float: names to learn
    bool float_use = false;   // "&" or sizeof while float parameters are in scope
    bool equals = false;      // "=": an initializer, for the aggregate rewrite
    bool typedef_word = false; // typedef, for the member tables
    bool calls = false;       // a "(" after a name that may have a prototype, or after ")" or "]"
    bool declares = false;    // it may declare a name whose type the tables keep
    bool va_start = false;    // a call of va_start may stand in it
    bool loop = false;        // for: a loop that may declare what it counts with
    bool braces = false;      // a "{" before its end: a compound literal, or a list kept whole
    bool c99 = false;         // __func__, a wide literal, &name, a "[" a C99 form may fill, "({", ...
    bool variable_extent = false; // a declaration in a body with a "[" before a name or a "("
    bool bool_keyword = false;    // _Bool
    bool booleans = false;    // a bool word, a name of a bool, or a return from a bool function

    bool any() const
    {
        return list || strings || newer || enumeration || learn || float_use || c99 || variable_extent || booleans;
    }
};

// The triggers of `piece`; `tracking_floats` while the uses of float
// parameters are looked for, `returns_bool` in the body of a function that
// returns bool.
Triggers triggers_of(const Buffer& buffer, const Tables& tables, const Piece& piece, bool tracking_floats,
                     bool returns_bool);

// True when a word can begin what a rewrite looks at: a keyword of a
// declaration or a typedef name.
bool is_declaration_word(std::string_view word, const Tables& tables);

// True when a #define body can need a rewrite: it holds a literal, one of
// the newer keywords or va_start, begins like a declaration, has a "("
// before a type name, or a designator. Most bodies are numbers, names and
// calls.
bool may_need_rewriting(std::string_view body, const Tables& tables);

} // namespace vorn
