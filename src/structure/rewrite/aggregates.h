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
// that the initialisers run in the order written. Left as the classic rule
// leaves them: static, extern and register declarations, those at file
// scope, and, with a warning, aggregates whose size or members it cannot
// know.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "structure/read/buffer.h"
#include "structure/know/members.h"
#include "structure/read/reader.h"
#include "structure/rewrite/rewrites.h"
#include "structure/know/tables.h"

namespace vorn {

class AggregateRewrite {
public:
    AggregateRewrite(Buffer& buffer, const Tables& tables, MemberReader& members)
        : buffer(buffer), tables(tables), members(members)
    {
    }

    // True when `piece` is one it must read: any piece of the block whose
    // declarations it holds; else a declaration in a block with an "="
    // (`equals`) or on a line the aggregate pass made static.
    bool wants(const Piece& piece, bool equals) const;
    // Reads one piece of a block: a declaration it may convert, or the
    // statement or "}" that ends the block's declarations.
    void piece(const Construct& c, const Piece& piece);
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
    void string_h_included() { has_memcpy = true; }

    // One element or initializer whose value is set by an assignment.
    struct Assignment {
        std::string target;      // "p[0]", "q.x"
        std::size_t first = 0;   // its expression, as tokens of the buffer
        std::size_t last = 0;
    };
    // One initialised declarator.
    struct Item {
        enum class Kind : unsigned char {
            Scalar,    // its value can be assigned
            Aggregate, // it can be converted
            Failed,    // an aggregate it cannot convert, for `reason`
            Fixed,     // a scalar whose initializer cannot leave the declaration
        };
        Kind kind = Kind::Scalar;
        std::string name;
        bool is_array = false;
        bool last = false;              // the declaration's last declarator
        std::size_t name_token = 0;
        std::size_t declarator_first = 0; // its declarator, as tokens
        std::size_t declarator_last = 0;
        std::size_t before_equals = 0;  // the token before its "="
        std::size_t init_first = 0;     // its initializer, as tokens
        std::size_t init_last = 0;
        std::size_t value_first = 0;    // a scalar's value: the initializer without its braces
        std::size_t value_last = 0;
        std::size_t open_bracket = no_position; // an empty "[]" to fill with `count`
        std::size_t close_bracket = no_position;
        std::size_t count = 0;
        std::vector<std::pair<std::size_t, std::size_t>> zeroes; // elements the template holds as 0
        std::vector<Assignment> assignments;
        std::string reason;             // why it failed
    };
    // One declaration of the block.
    struct Held {
        std::size_t first = 0;          // its tokens
        std::size_t last = 0;
        std::size_t line = 0;           // its first held line
        bool has_specifiers = false;    // none after a member list
        std::size_t specifiers_first = 0; // its specifiers, as tokens
        std::size_t specifiers_last = 0;
        std::vector<std::size_t> dropped_from_type; // tokens among them a template does not take: auto, static
        std::string type_name;          // after a member list: the list's type
        std::size_t made_static = no_position; // the token "static" the aggregate pass put there
        std::string made_static_removed;
        bool untouched = false;         // static, extern, typedef, register, or unread
        std::vector<Item> items;
        std::vector<std::size_t> names; // the name token of each of its declarators
    };

private:
    class BlockEdits;
    struct Hold {
        bool active = false;
        std::size_t depth = 0;        // braces open in the block
        std::size_t line = 0;
        std::vector<Held> declarations;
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

    bool may_declare(const Piece& piece) const;
    const MadeStatic* opener_made_static() const;
    bool converts_after_list(std::size_t depth) const;
    Held read_held(const Construct& c, const Piece& piece) const;
    void leave(const Held& held);
    bool branches_allow(const std::vector<Held>& held, std::size_t at) const;
    std::string name_declared_after(const std::vector<Held>& held, std::size_t first_held,
                                    std::size_t first_item) const;
    void finish(std::size_t at, bool block_end);
    std::string type_of(const Held& held, const BlockEdits& edits) const;
    void convert(const Held& held, std::size_t from_item, BlockEdits& edits, std::vector<std::string>& statements);
    void insert_statements(std::size_t at, std::size_t indent_line, const std::vector<std::string>& statements,
                           BlockEdits& edits);

    Buffer& buffer;
    const Tables& tables;
    MemberReader& members;
    Hold hold;
    WordScan scan;
    bool has_memcpy = false;  // <string.h> was included
    std::size_t templates = 0; // templates named so far
};

} // namespace vorn
