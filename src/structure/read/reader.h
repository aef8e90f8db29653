// The declaration reader: follows the token stream and cuts it into pieces,
// each running from a possible start of a declaration or statement to the
// ";", "{" or "}" that ends it outside parentheses:
//     static int f(int a,        one piece, ended by its "{", which opens a
//                  char *b) {    function body
// It keeps the braces open around the current piece (a function body, a
// member list, an initializer, an extern "C" block), so that each piece
// knows where it stands, and it reads the conditional directives so that
// every branch of an #if starts from the braces open at the #if.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "structure/read/buffer.h"

namespace vorn {

// What a "{" opens.
enum class BraceKind : unsigned char {
    Linkage,     // extern "C" {: its declarations stand as at file scope
    Aggregate,   // the member list of a struct or union
    Body,        // a function body or a block inside one
    Initializer, // the brace list of an initializer
    EnumList,    // the member list of an enum left as it is (-e)
};

// Where a piece stands.
enum class Scope : unsigned char {
    File,        // outside every function body
    Members,     // in a struct or union member list
    Block,       // in a function body
    Initializer, // in an initializer brace list, cut at its commas
    EnumList,    // in an enum member list that is not converted, cut the same way
};

// What a piece goes on with.
enum class Lead : unsigned char {
    Fresh,        // it begins a declaration or statement
    Declarators,  // it goes on after a member list or initializer: "} x, *y;"
    KrParameters, // it declares a parameter of a K&R header
};

struct Piece {
    std::size_t first = 0; // its first code token
    std::size_t last = 0;  // its last token: the one that ends it
    Scope scope = Scope::File;
    Lead lead = Lead::Fresh;
    char end = 0;                       // ';', '{', '}' or ','
    BraceKind opens = BraceKind::Body;  // what its "{" opens
    bool typedef_head = false;          // for Declarators: the declaration began with typedef
    bool enum_list = false;             // it holds a whole enum member list
    std::size_t depth = 0;              // braces open around it
    std::uint32_t late_blocks = 0;      // for a "}": the blocks opened in what it closes (open_late_block)
};

// Receives each piece as it ends, and the reader's own warnings.
class PieceSink {
public:
    virtual void piece(const Piece& piece) = 0;
    // A warning about the construct that begins on held line `line`.
    virtual void warn_on_line(std::size_t line, std::string message) = 0;
    // True when the initializer brace list that opens at token `brace`, in
    // a block, is to stay inside the piece begun at token `first`, which
    // then ends at the ";" after it: a declaration whose initializer a
    // rewrite needs whole. Other lists are cut at their commas.
    virtual bool keeps_initializer(std::size_t first, std::size_t brace)
    {
        (void) first;
        (void) brace;
        return false;
    }
    // True when `word` names a type, so that "(word ...){" opens a
    // compound literal.
    virtual bool names_type(std::string_view word) const
    {
        (void) word;
        return false;
    }

protected:
    ~PieceSink() = default;
};

class DeclarationReader {
public:
    // With `buffer_enums`, an enum member list stays inside its piece, which
    // then ends at the ";" after it, so that it can be converted whole.
    explicit DeclarationReader(bool buffer_enums) : buffer_enums(buffer_enums) {}

    // Reads buffer.tokens from `from` on.
    void read(const Buffer& buffer, std::size_t from, PieceSink& sink);
    // Follows the directive `text`, held line `line`, when it was not
    // tokenized: a conditional restores or checks the braces.
    void directive(std::string_view text, std::size_t line, PieceSink& sink);

    // True while a piece has begun and not ended.
    bool piece_open() const { return open; }
    // True while a piece whose tokens are held is open.
    bool piece_held() const { return open && !dropped; }
    // What the open piece goes on with.
    Lead lead_of_piece() const { return next_lead; }
    // The first token of the open piece.
    std::size_t piece_first() const { return first; }
    // The held tokens are about to be dropped: forget the open piece, which
    // is then never handed on, but follow its braces to its end.
    void drop_tokens();

    // True when no piece is open and the next one starts afresh or declares
    // a K&R parameter: a line of whole, plain pieces then changes nothing.
    bool at_rest() const { return !open && next_lead != Lead::Declarators; }
    // True while the pieces declare the parameters of a K&R header.
    bool in_kr_parameters() const { return next_lead == Lead::KrParameters; }

    // For a line read without tokens: a "}" that closes the innermost body
    // or block, and a "{" that opens a block in a body, as their pieces do.
    bool innermost_is_body() const { return !braces.empty() && braces.back().kind == BraceKind::Body; }
    // The scope once the innermost brace is closed.
    Scope scope_outside() const;
    void close_body();
    void open_block();

    // Says what the next pieces go on with (the stage knows a K&R header).
    void set_lead(Lead lead) { next_lead = lead; }
    std::size_t depth() const { return braces.size(); }
    Scope scope() const;
    // How many conditional directives it has followed: a change tells that
    // one stands between two pieces.
    std::size_t conditionals_seen() const { return conditional_count; }

    // Every brace opened gets a number of its own: a name declared inside
    // the brace at `depth` (1 for the outermost) numbered `serial` is in
    // scope while that brace is open.
    std::uint32_t serial_at(std::size_t depth) const { return depth >= 1 && depth <= braces.size() ? braces[depth - 1].serial : 0; }
    bool is_open(std::size_t depth, std::uint32_t serial) const
    {
        return depth >= 1 && depth <= braces.size() && braces[depth - 1].serial == serial;
    }
    // True when a function body is open around the current piece.
    bool in_body() const;

    // What the rewrite of declarations after statements keeps of each block
    // of a body, the brace at `depth` (1 for the outermost): whether a
    // statement stands in it before the current piece, since its "{" or
    // since the last block opened in it for such a declaration, and how many
    // of those it has opened, to close before its "}". The conditionals
    // carry them as they carry the braces. That rewrite runs last on a
    // piece: to the rewrites before it, a declaration in a block with a
    // statement before it begins a new block, its declarations' start.
    bool statement_before(std::size_t depth) const { return has_brace(depth) && braces[depth - 1].statements; }
    std::uint32_t late_blocks(std::size_t depth) const { return has_brace(depth) ? braces[depth - 1].late_blocks : 0; }
    void note_statement(std::size_t depth)
    {
        if (has_brace(depth) && braces[depth - 1].kind == BraceKind::Body)
            braces[depth - 1].statements = true;
    }
    void open_late_block(std::size_t depth)
    {
        if (has_brace(depth)) {
            ++braces[depth - 1].late_blocks;
            braces[depth - 1].statements = false;
        }
    }

private:
    Scope scope_below(std::size_t count) const;
    struct Brace {
        BraceKind kind;
        bool typedef_head;    // the declaration that opened it began with typedef
        std::uint32_t serial; // its number among the braces opened
        bool statements = false;       // see statement_before
        std::uint32_t late_blocks = 0; // see late_blocks
    };
    // The structure at an #if, and at the end of its first branch: each
    // branch also starts from what the pieces went on with at the #if (the
    // declarations of a K&R header in one branch are not the other's).
    struct Conditional {
        std::vector<Brace> at_if;
        std::size_t nest_at_if = 0;
        std::size_t enum_nest_at_if = 0;
        Lead lead_at_if = Lead::Fresh;
        bool lead_typedef_at_if = false;
        bool seen_else = false;
        std::vector<Brace> first_branch;
        std::size_t nest_first_branch = 0;
        std::size_t enum_nest_first_branch = 0;
        Lead lead_first_branch = Lead::Fresh;
        bool lead_typedef_first_branch = false;
        bool late_blocks_differ = false; // see merge_branch
    };

    bool has_brace(std::size_t depth) const { return depth >= 1 && depth <= braces.size(); }
    static bool merge_branch(std::vector<Brace>& into, const std::vector<Brace>& branch);
    void token(const Buffer& buffer, std::size_t index, PieceSink& sink);
    void punctuator(const Buffer& buffer, std::size_t index, PieceSink& sink);
    void end_piece(std::size_t index, char end, BraceKind opens, PieceSink& sink);
    void close_brace();
    BraceKind kind_of_brace(const Buffer& buffer, std::size_t brace) const;
    bool opens_compound_literal(const Buffer& buffer, std::size_t brace, const PieceSink& sink) const;
    // The code token of the open piece before token `i`, or npos.
    std::size_t code_before(const Buffer& buffer, std::size_t i) const;
    // The "(" that the ")" at token `close` closes, or npos.
    std::size_t group_open(const Buffer& buffer, std::size_t close) const;

    bool buffer_enums;
    bool open = false;          // a piece has begun
    bool dropped = false;       // the open piece's tokens were dropped
    std::size_t first = 0;      // first token of the open piece
    std::size_t floor = 0;      // no token of the open piece lies before this one
    std::size_t nest = 0;       // "(" and "[" open in the piece
    std::size_t enum_nest = 0;  // braces open in a buffered enum member list or kept initializer
    bool enum_list = false;     // the open piece holds an enum member list
    bool saw_typedef = false;   // the open piece holds typedef
    Lead next_lead = Lead::Fresh;
    bool lead_typedef = false;  // a Declarators lead continues a typedef
    std::vector<Brace> braces;  // innermost last
    std::uint32_t braces_opened = 0; // the serial of the last brace opened
    std::vector<Conditional> conditionals; // innermost last
    std::size_t untracked_conditionals = 0; // levels beyond the limit, not followed
    std::size_t conditional_count = 0;      // conditional directives followed so far
};

} // namespace vorn
