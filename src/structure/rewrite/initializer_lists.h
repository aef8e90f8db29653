// Strict mode's rewrite of the C99 forms of initializer lists that C89
// cannot read, in the objects of static storage (at file scope, and static
// or extern in a block): a designated list becomes positional, in member
// and index order with zeros between; "{}" becomes "{ 0 }"; a compound
// literal becomes a static object declared before the declaration (its
// name in the literal's place), or, as the value of a structure, its list:
//     static int t[] = { [2] = 5, [0] = 1 };   static int t[] = { 1, 0, 5 };
//     int *p = &(int){ 4 };                    static int _C1 = { 4 }; int *p = &_C1;
// The lines of a list are held from its declaration while it is short, so
// that a designator anywhere in it can be seen with all of it; a longer one
// whose C99 forms come late is left, with a warning. The automatic ones are
// the aggregate rewrite's (aggregates.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "structure/know/expression_types.h"
#include "structure/know/learning.h"
#include "structure/know/shapes.h"
#include "structure/know/tables.h"
#include "structure/know/types.h"
#include "structure/read/buffer.h"
#include "structure/read/reader.h"
#include "structure/rewrite/compound_literals.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

class StaticLists {
public:
    StaticLists(Buffer& buffer, const Tables& tables, Shapes& shapes, const Learner& learner,
                LiteralNames& literal_names)
        : buffer(buffer), tables(tables), shapes(shapes), learner(learner), literal_names(literal_names)
    {
    }

    // Notes each piece; true when it must read it: any while it follows a
    // list, one that opens or closes a list, one with a "{" before its end
    // (`braces`).
    bool follow(const Piece& piece, bool braces);
    void piece(const Construct& c, const Piece& piece, const NameLookup& names);
    // True while it holds the lines of a list, from held line hold_line().
    bool holding() const;
    std::size_t hold_line() const { return list.line; }
    // The stage writes the held lines out as they stand.
    void abandon() { list = List{}; }

private:
    // The list being followed, from its declaration's "{".
    struct List {
        bool active = false;
        bool c99 = false;            // a designator or a compound literal stands in it
        bool warned = false;         // it came when the lines were no longer held
        std::size_t flushes = 0;     // the buffer's flushes count when it began
        std::size_t declaration = 0; // the declaration's first token, no_position when it began no piece of it
        std::size_t declaration_line = 0;   // where that token stands
        std::size_t declaration_column = 0;
        std::size_t open = 0;        // its "{"
        std::size_t depth = 0;       // braces open around its declaration
        std::size_t line = 0;        // the held line of its "{"
        std::optional<Shape> shape;  // its object's, when known
    };

    void begin(const Construct& c, const Piece& piece);
    void finish(const Piece& piece, const NameLookup& names);
    void whole_piece(const Construct& c, const Piece& piece, const NameLookup& names);
    void fill_empty(const Code& code, std::size_t last);
    void retokenize(const Token& open, const Token& close, std::vector<Token>& out) const;

    Buffer& buffer;
    const Tables& tables;
    Shapes& shapes;
    const Learner& learner;
    LiteralNames& literal_names;
    List list;
    bool opened_list = false;     // the piece before ended with a list's "{"
    std::size_t opened_at = 0;    // that "{"
    std::size_t opened_flushes = 0;
    bool cut_empty = false;       // the piece is the "}" of a "{}" cut in two
    std::optional<Type> base;     // the base type of the declaration whose list closed last
};

} // namespace vorn
