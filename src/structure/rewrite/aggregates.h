// Strict mode's rewrite of initialised automatic arrays, structures and
// unions, which K&R C cannot initialise. The declaration keeps its storage
// class and loses its initialiser; a static template of the same type holds
// the constant part, and statements where the block's declarations end copy
// it into the object and assign what is not constant:
//     int *p[2] = { &x, 0 };        int *p[2]; static int *_V1[2] = { 0, 0 };
//     n = 1;                        memcpy(p, _V1, sizeof p);
//                                   p[0] = &x;
//                                   n = 1;
// From the first aggregate it converts, every later initialised declaration
// of the block becomes a declaration and an assignment in that sequence, so
// that the initialisers run in the order written; a declaration in a
// conditional branch has its statements written under the same conditions
// (aggregate_conditions.h). Left as the classic rule leaves them: static,
// extern and register declarations, those at file scope, and, with a
// warning, aggregates whose size or members it cannot know. This class
// walks a block's declarations (aggregates.cpp) and decides what moves
// (aggregate_placing.cpp); reading an initializer and writing the
// templates are the other two parts (aggregate_items.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "structure/know/learning.h"
#include "structure/know/shapes.h"
#include "structure/know/tables.h"
#include "structure/read/buffer.h"
#include "structure/read/directive_head.h"
#include "structure/read/reader.h"
#include "structure/rewrite/aggregate_conditions.h"
#include "structure/rewrite/aggregate_items.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

class AggregateRewrite {
public:
    AggregateRewrite(Buffer& buffer, const Tables& tables, Shapes& shapes, const Learner& learner)
        : buffer(buffer), tables(tables), shapes(shapes), learner(learner)
    {
    }

    // True when `piece` is one it must read: any piece of the block whose
    // declarations it holds; else a declaration in a block with an "="
    // (`equals`) or on a line the aggregate pass made static.
    bool wants(const Piece& piece, bool equals) const;
    // Reads one piece of a block: a declaration it may convert, or the
    // statement or "}" that ends the block's declarations; `names` looks
    // up the names where it stands.
    void piece(const Construct& c, const Piece& piece, const NameLookup& names);
    // Follows a directive line with `head`, the held line `held_line` or
    // no_position when the stage wrote it at once: the conditional ones,
    // and the #define and #undef lines that may change what they mean.
    void directive(std::string_view line, const DirectiveHead& head, std::size_t held_line);
    // True when `piece` opens or closes a member list: what the
    // declarators after a "}" may be depends on the declaration that opened
    // it, which list_piece follows.
    static bool wants_list(const Piece& piece);
    void list_piece(const Code& code, const Piece& piece);
    // An initializer's brace list closed: what follows its "}" is no
    // member list's.
    void initializer_closed() { closed = ClosedList{}; }
    // True while it holds the lines from the first aggregate it converts in
    // a block to the block's first statement.
    bool holding() const { return hold.active; }
    // The held line where the declarations it holds begin.
    std::size_t hold_line() const { return hold.line; }
    // The stage writes the held lines out as they stand: nothing is converted.
    void abandon();
    // For the reader: true when the initializer list at token `brace`, in
    // the piece that began at token `first`, belongs to a declaration this
    // rewrite converts, which needs it whole.
    bool keeps_initializer(std::size_t first, std::size_t brace, Lead lead, std::size_t depth);
    // The translation has included <string.h>: the copies may call memcpy.
    void string_h_included() { templates.has_memcpy = true; }

private:
    struct Hold {
        bool active = false;
        std::size_t depth = 0;        // braces open in the block
        std::size_t line = 0;
        std::vector<Held> declarations;
        // Set once the place of the statements is found where the block's
        // first statement is not seen in every branch the place is: the
        // lines are held until a statement that is, so that a declaration
        // that would follow the statements is seen.
        bool closing = false;
        Place place;
        Condition place_condition;
        bool block_end = false;       // the statements go before the block's "}"
        std::size_t first_held = 0;   // the declaration and item the conversion begins with
        std::size_t first_item = 0;
    };
    // How far keeps_initializer has read the words of the open piece, so
    // that a piece of many initialised declarators is read once, not once
    // for each of its lists. The tokens only grow until the buffer flushes.
    struct WordScan {
        std::size_t first = no_position; // the piece's first token
        std::size_t flushes = 0;         // the buffer's flushes count then
        std::size_t next = 0;            // the first token not read yet
        bool keeps = true;               // no word read so far rules the lists out
    };
    // The declaration that opened the brace list closed last, for the
    // declarators after its "}".
    struct ClosedList {
        bool member_list = false;  // a structure's, union's or enum's list, not an initializer's
        bool is_enum = false;
        std::string type_name;     // "struct tag", "union tag" or "enum tag"; empty for a list without a tag
        bool plain = false;        // its declaration named no storage class but auto, and no typedef
        bool static_first = false; // its declaration named only static, as its first word
        std::size_t opener = 0;    // the first token of the piece that opened it,
        std::size_t opener_flushes = 0; // while the buffer's flushes count this
        std::size_t depth = 0;     // braces open around its declaration
    };

    bool may_declare(const Piece& piece) const;
    const MadeStatic* opener_made_static() const;
    bool converts_after_list(std::size_t depth) const;
    Type type_after_list() const;
    Held read_held(const Construct& c, const Piece& piece, const NameLookup& names);
    void read_item(const Code& code, const Declaration& d, std::size_t i, bool after_list, const Type& base,
                   bool directive, const NameLookup& names, Held& held);
    bool balanced(const Held& held) const;
    void leave(const Held& held);
    std::string name_declared_after(const std::vector<Held>& held, std::size_t first_held,
                                    std::size_t first_item) const;
    void finish(std::size_t at, bool block_end);
    std::string find_place(std::size_t at);
    void give_up(const std::string& reason);
    void write_held();

    Buffer& buffer;
    const Tables& tables;
    Shapes& shapes;
    const Learner& learner; // what the member list closed last is
    Hold hold;
    WordScan scan;
    std::vector<ClosedList> open_lists; // member lists open, innermost last
    ClosedList closed;
    Templates templates;
    Conditions conditions;
};

} // namespace vorn
