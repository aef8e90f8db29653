// Strict mode's rewrite of compound literals in blocks, which K&R C lacks.
// The literal's object is declared in a block that opens before the
// statement holding it and closes before the "}" of the block around it, so
// that it lives as long as C99 lets it; the literal becomes a comma
// expression that sets every member afresh, zero for those not given, and
// yields the object, its address where "&" took it, or the array:
//     f((struct pt){ 1, x });       { struct pt _C1; f((_C1.x = 1, _C1.y = x, _C1));
//     ...                           ...
//     }                             } }
// The finding of literals and the declaring of their objects serve the
// literals at file scope too (initializer_lists.h), whose objects are
// static.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "structure/know/expression_types.h"
#include "structure/know/shapes.h"
#include "structure/know/tables.h"
#include "structure/read/buffer.h"
#include "structure/read/code.h"
#include "structure/read/declaration.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

// One compound literal: "(type)" at code positions [open, close], then its
// brace list [list, list_end].
struct CompoundLiteral {
    std::size_t open = 0;
    std::size_t close = 0;
    std::size_t list = 0;
    std::size_t list_end = 0;
};

// The compound literals in code `r` that stand in no other one, in order.
std::vector<CompoundLiteral> find_compound_literals(const Code& code, const Tables& tables, Range r);

// True when the declaration `d` in a block names static or extern storage
// of its own: not the static that the aggregate pass put on its line.
bool declares_static(const Code& code, const Declaration& d);

// True when `literal` is of the structure or union type `declared`: as
// the initializer of such an object, its list is the object's.
bool literal_of_type(const Code& code, const Tables& tables, const Shapes& shapes, const CompoundLiteral& literal,
                     const Shape& declared);

// What declaring a literal's object takes: its shape, and its declaration
// as text around the name, "int " and "[3]" for "(int[]){ 1, 2, 3 }".
struct LiteralType {
    bool ok = false;
    Shape shape;
    std::string before_name; // the specifiers and what of the declarator stands before the name
    std::string after_name;  // the rest of the declarator; an unsized array's "[]" to be sized
    bool unsized = false;    // "[]" comes first after the name
};

// Reads the type of `literal`; `text` gives the text of code positions
// [first, end) as the other rewrites leave it.
LiteralType literal_type(const Code& code, const Tables& tables, const Shapes& shapes, const CompoundLiteral& literal,
                         const std::function<std::string(std::size_t, std::size_t)>& text);

// The names of the literals' objects, _C1, _C2, ... through the file.
struct LiteralNames {
    std::size_t named = 0;
    std::string next() { return "_C" + std::to_string(++named); }
};

class CompoundLiterals {
public:
    CompoundLiterals(Buffer& buffer, const Tables& tables, Shapes& shapes, LiteralNames& literal_names)
        : buffer(buffer), tables(tables), shapes(shapes), literal_names(literal_names)
    {
    }

    // Rewrites the literals of a piece in a block; a "}" that closes a block
    // in which it opened blocks for their objects closes those first.
    void piece(const Construct& c, const Piece& piece, const NameLookup& names);
    // True when the "}" of a block at `depth` must close the blocks it opened there.
    bool closes_blocks(std::size_t depth) const { return depth < closers.size() && closers[depth] > 0; }

private:
    bool rewrite(const Construct& c, const Piece& piece, const NameLookup& names,
                 const std::vector<CompoundLiteral>& literals, std::string& declarations);

    Buffer& buffer;
    const Tables& tables;
    Shapes& shapes;
    LiteralNames& literal_names;
    std::vector<std::size_t> closers; // for each depth of braces, the blocks opened in it to close
};

} // namespace vorn
