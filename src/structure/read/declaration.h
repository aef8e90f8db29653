// Reading a declaration out of a piece's code: its specifiers, then each
// declarator with the parameter lists inside it, an initializer's extent,
// and how it ends. The rewrites decide what to do with what it finds:
//     static int (*pick(int n))(char *) = 0, x;
// gives the specifiers "static int", a declarator named pick whose own list
// is "(int n)" and which holds a second list "(char *)", and a declarator x.
// Names that are neither keywords nor known typedef names are taken for
// macros or types when their place says so: "LUA_API int", "size_t n",
// "CJSON_PUBLIC(double) value(...)", "char * ZEXPORT name(...)",
// "BZ_API(compress) (...)". A group is a parameter list only when its items
// are parameter declarations: the "(s+1)" of "a(b(*(s+1)))" is none.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "structure/read/code.h"
#include "structure/read/typedef_names.h"
#include "structure/read/words.h"

namespace vorn {

// A "(" and its ")", as code positions.
struct ParameterList {
    std::size_t open = 0;
    std::size_t close = 0;
};

// [first, end) in code positions.
struct Range {
    std::size_t first = 0;
    std::size_t end = 0;
    bool empty() const { return first >= end; }
};

// One step of a declarator, read from its name outwards: "*p[3]" is an
// array, then a pointer; "(*p)[3]" a pointer, then an array.
struct DeclaratorStep {
    enum class Kind : unsigned char { Pointer, Array, Function };
    Kind kind = Kind::Pointer;
    std::size_t open = 0;  // an array's "[" or a function's "(", as a code position
    std::size_t close = 0; // its partner
};

struct Declarator {
    std::size_t first = 0;             // its first code position
    std::size_t end = 0;               // one past its last, before attributes and initializer
    std::size_t name = no_position;    // the declared name
    std::vector<ParameterList> lists;  // every parameter list in it, inner ones first
    std::size_t own = no_position;     // in lists: the one right after the name
    Range initializer;                 // after its "=", up to the "," or the end
    bool has_initializer = false;
    bool wrapped = false;              // its list is a macro's argument: "f OF((int a))"
    bool macro_name = false;           // a macro's arguments make the name: "PREFIX(f)(int a)", "NS(x)[]"
    bool unclear = false;              // a list right after a list, which no C type has: "A(b)(int c)(int d)"
    bool plain = true;                 // a bare name: no "*", "[]" or list
    std::vector<DeclaratorStep> steps; // what it makes of the type before it, from the name outwards
};

enum class Ending : unsigned char {
    None,         // the range ended
    Semicolon,    // at a ";"
    Brace,        // at a "{"
    KrParameters, // after a K&R header: its parameter declarations follow at `end`
    Unexpected,   // at something no declaration has there
};

enum class Form : unsigned char {
    Full,        // specifiers, then declarators
    Leading,     // the same where only declarations stand, at the start of a block (see specifiers)
    Declarators, // declarators only, after "}" or ","
    Parameter,   // one parameter: specifiers, then an optional, possibly abstract declarator
    TypeName,    // specifiers and an abstract declarator, as in a cast
};

struct Declaration {
    std::size_t first = 0; // where it was read from: its specifiers begin there
    std::size_t specifiers_end = 0;
    bool known_type = false;   // a type word, a tag or a known typedef name among the specifiers
    bool guessed_type = false; // a name taken for a type or a macro by its place
    bool is_typedef = false;
    bool static_or_extern = false;
    bool float_type = false;   // float and no other type word
    std::vector<Declarator> declarators;
    Ending ending = Ending::None;
    std::size_t end = 0; // where reading stopped
};

// Reads the code positions [from, to) in the given form.
Declaration read_declaration(const Code& code, const TypedefNames& typedef_names, std::size_t from, std::size_t to, Form form);
// The same into `d`, whose room is used again.
void read_declaration(const Code& code, const TypedefNames& typedef_names, std::size_t from, std::size_t to, Form form,
                      Declaration& d);

// The items of a parameter list, cut at its commas outside brackets; an
// empty list has none.
std::vector<Range> list_items(const Code& code, const ParameterList& list);

// The code positions [from, to) cut where a directive line stands between
// two of them, outside brackets; nothing when one stands inside brackets.
std::vector<Range> cut_at_directives(const Code& code, std::size_t from, std::size_t to);

// True when every item of a non-empty list is one name that is no keyword
// and no typedef name: the list of a K&R header.
bool is_identifier_list(const Code& code, const TypedefNames& typedef_names, const ParameterList& list);

// True when the code at `pos` can begin a declaration: a keyword of one, a
// typedef name, or a name followed by a name or "*".
bool starts_declaration(const Code& code, const TypedefNames& typedef_names, std::size_t pos);

// True when the code at `pos` is a K&R parameter's declaration written as a
// macro's call, as a first translation writes "UNUSED(char *p);": a name
// that is no typedef name, and a group that begins like a declaration and
// ends the declaration.
bool starts_macro_parameter(const Code& code, const TypedefNames& typedef_names, std::size_t pos);

} // namespace vorn
