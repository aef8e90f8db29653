// An initializer read as C99 reads it, designators and all, into the value
// each member and element of its object gets; then written as K&R C can
// take it: a positional list, or the assignments that set every member.
//     struct pt ps[3] = { [2].y = f(), [0] = { 1 } }
// gives ps[0].x the 1 and ps[2].y the f(): positionally
// "{ { 1 }, { 0 }, { 0, f() } }"; an unsized array has as many elements as
// its largest index says, and a GNU range "[0 ... 2] = 7" sets each of them.
// Used for the initializers that C89 cannot write (designated ones, "{}")
// and for compound literals; members come from the type tables. Read in
// initializer_tree.cpp, written in initializer_tree_writing.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "structure/know/expression_types.h"
#include "structure/know/shapes.h"
#include "structure/know/tables.h"
#include "structure/read/code.h"
#include "structure/read/declaration.h"

namespace vorn {

// Whether code `r` is a brace list whole: "{ 1, 2 }".
bool is_braced(const Code& code, Range r);
// The elements of the brace list at `open`, cut at its commas; a comma
// after the last one gives no element.
std::vector<Range> initializer_elements(const Code& code, std::size_t open);
// One or more string literals side by side.
bool is_string(const Code& code, Range r);
// The characters the string literals in `r` give, their final NUL counted.
std::size_t string_size(const Code& code, Range r);
// The characters the text of one string literal gives, its final NUL left
// out: 2 for "a\n".
std::size_t literal_length(std::string_view literal);
// True when an element can stand in a static initializer: it names no
// object or function, only literals, operators, keywords and type names.
bool is_constant(const Code& code, const Tables& tables, Range r);

// What an element without braces, where the structure or union `shape`
// stands, is to it: that object whole, a value for its first member, or a
// value whose type cannot be told.
enum class ElementOf : unsigned char { Whole, Part, Unknown };
ElementOf element_of(const Code& code, const Shapes& shapes, const NameLookup& names, const Shape& shape, Range r);

// The first reason given for failing, by a reading or writing that goes
// on no further: "return failure.fail(...)".
struct FirstFailure {
    std::string reason;
    bool fail(std::string why)
    {
        if (reason.empty())
            reason = std::move(why);
        return false;
    }
};

// What one member or element of the object gets.
struct InitNode {
    enum class Kind : unsigned char {
        Unset,  // nothing: zero
        Value,  // a scalar's value
        Whole,  // a structure or union copied whole from a value of its type
        String, // a character array's string literal
        List,   // an aggregate, some of its members or elements set
    };
    Shape shape;
    Kind kind = Kind::Unset;
    Range value;                   // for Value, Whole and String: its code positions
    bool constant = false;         // the value names no object or function
    std::size_t member = 0;        // for a union's List: the member its only child is
    std::vector<InitNode> children; // for a List: its members or elements in order
};

// What reading an initializer gave.
struct InitTree {
    bool ok = false;
    InitNode root;
    bool designated = false; // it names members or elements by designators
    std::string failure;     // why it cannot be read, when not ok
};

// Reads the initializer `init` (a brace list, or a string for a character
// array) of an object of shape `shape`; the types of its elements are
// those `names` gives where it stands.
InitTree read_initializer_tree(const Code& code, const Tables& tables, Shapes& shapes, const NameLookup& names,
                               const Shape& shape, Range init);

// True when the brace list or an inner one in code `r` names a member or
// element by a designator, or is empty ("{}"): C89 cannot write it.
bool needs_tree(const Code& code, Range r);

// The text of a value, given its code positions.
using RenderValue = std::function<std::string(Range)>;

// One assignment that sets a member or element: "p[1].x", and its value.
struct TreeAssignment {
    std::string target;
    std::string value;
};

// Writes the tree of the object `name` as a positional list. With
// `assignments`, a value that is not constant (or a structure copied whole)
// is written as 0 (or { 0 }) and set by an assignment added there, as a
// template needs; a union member other than the first is then set by
// assignments too. Without, every value is written as it stands, and such
// a union member fails. Returns false, with `failure`, when it cannot.
bool write_positional(Shapes& shapes, const InitNode& root, const std::string& name, const RenderValue& render,
                      std::vector<TreeAssignment>* assignments, std::string& text, std::string& failure);

// Writes the assignments that set every scalar member and element of the
// object `name` from the tree: its value, or 0 where it has none; a string
// into a character array one character at a time ("name[1] = \"ab\"[1]"), a
// structure copied whole by one assignment. Fails past `limit` assignments.
bool write_every_member(Shapes& shapes, const InitNode& root, const std::string& name, const RenderValue& render,
                        std::size_t limit, std::vector<TreeAssignment>& assignments, std::string& failure);

// The number of elements of the outermost array of a tree read for an
// unsized one.
std::size_t tree_count(const Code& code, const InitNode& root);

} // namespace vorn
