// The hand-offs between the stage and its rewrites: the construct a rewrite
// works on (its code, the buffer its edits and warnings go to, the tables),
// and the entry point of each rewrite, one file each in this folder. The
// dispatcher (structure/dispatch.cpp) decides which of them a piece or a
// #define body gets; a new rewrite is declared here and called from there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "driver/translator.h"
#include "structure/know/expression_types.h"
#include "structure/know/shapes.h"
#include "structure/know/tables.h"
#include "structure/read/buffer.h"
#include "structure/read/code.h"
#include "structure/read/declaration.h"
#include "structure/read/reader.h"

namespace vorn {

// One construct as a rewrite sees it: its code, the buffer its edits and
// warnings go to, the tables, and the held line its warnings name.
struct Construct {
    const Code& code;
    Buffer& buffer;
    Tables& tables;
    const Options& options;
    std::size_t line; // where the construct begins

    void warn(std::string message) const { buffer.warn(line, std::move(message)); }
};

// What the "..." of a variadic definition becomes: `name` where it stands,
// declared by `declaration` after the other parameters; with no name it
// goes, with the comma before it.
struct VariadicTail {
    std::string_view name;
    std::string_view declaration;
};

// headers.cpp: a prototype definition header becomes a K&R header followed
// by its parameter declarations, a "..." what `tail` says; the names of its
// float parameters are added to `float_parameters`.
void rewrite_definition(const Construct& c, const Declaration& d, std::vector<std::string>& float_parameters,
                        const VariadicTail& tail = {});
// headers.cpp: a definition header from code position `from` to its "{"
// that conditional directives cut, and that therefore does not read as one
// declaration: each branch that holds a whole header ("#if A / int f(int a)
// / #else / int f(long a) / #endif / {") is converted in its branch, or the
// declarator after the last directive ("#ifdef T / char * / #else / static
// char * / #endif / grab(unsigned n) {") before the "{"; else a warning.
// A "..." becomes what `tail` says, as in rewrite_definition.
void rewrite_split_definition(const Construct& c, std::size_t from, std::vector<std::string>& float_parameters,
                              const VariadicTail& tail = {});
// headers.cpp: every declarator of a declaration loses its parameter lists,
// "int f(int), (*g)(char *);" becoming "int f(), (*g)();".
void rewrite_declaration(const Construct& c, const Declaration& d);
// headers.cpp: the names of the float parameters a K&R parameter
// declaration declares.
void collect_float_parameters(const Declaration& d, const Code& code, std::vector<std::string>& names);

// function_pointers.cpp: empties one parameter list, keeping its comments
// and the directive lines among its lines.
void empty_parameter_list(const Code& code, Buffer& buffer, const ParameterList& list);
// function_pointers.cpp: the text of the code in `range` on one line, the
// contents of `lists` and the word restrict left out, comments made blanks:
// "int (*cb)(int)" with its list gives "int (*cb)()".
std::string text_with_empty_lists(const Code& code, Range range, const std::vector<ParameterList>& lists);
// function_pointers.cpp: empties the parameter lists in the type names of
// casts and sizeof within `range`: "(int (*)(int))p" becomes "(int (*)())p".
void empty_type_name_lists(const Construct& c, Range range);

// What convert_enumerations made of the declaration that holds a member list.
enum class EnumOutcome : unsigned char {
    Unchanged, // no list converted: the declaration stands as written
    Declares,  // written anew on the line of its ";", `opening` before it
    Vanished,  // it declared nothing but the members: "#define" lines are left
};
// multi_line_enums.cpp: an enum member list the keyword pass left, because
// it runs over several lines, becomes "#define" lines, and every
// "enum tag" without a list becomes int. What it makes of the members goes
// into `enumerations`.
EnumOutcome convert_enumerations(const Construct& c, std::string_view opening, Enumerations& enumerations);

// strings.cpp: joins the adjacent string literals in `range`.
void join_strings(const Construct& c, Range range);

// newer_keywords.cpp: deletes restrict, and inline after static or extern;
// warns about long long and _Bool.
void rewrite_newer_keywords(const Construct& c, Range range);

// void_casts.cpp: removes each (void) cast in `range` that the keyword
// pass made (int) and whose value may be no number: one that begins an
// expression statement (`statement`: the range is a statement of a body,
// or the statements after a "{" or ";" in it), or whose operand is a
// struct, a union or void. Names are looked up through `names`.
void remove_void_casts(const Construct& c, Range range, const NameLookup& names, bool statement);

// call_casts.cpp: every call in `range` whose callee has a prototype gets a
// cast on each argument whose conversion the prototype did: "move(-1, 2)"
// becomes "move((long)-1, 2)". Names are looked up through `names`; the
// parameters of a macro whose body `range` is are `macro_parameters`.
void cast_call_arguments(const Construct& c, Range range, const NameLookup& names,
                         const std::vector<std::string_view>* macro_parameters);

// What a piece of a block holds, for the rewrite of late declarations.
struct BlockPiece {
    std::size_t declaration = no_position; // the token where its declaration begins, past labels; none for a statement
    bool written = false; // a rewrite wrote the declaration anew, with the "{" asked for before it
    bool vanished = false; // a rewrite left nothing of the declaration but "#define" lines
};
// late_declarations.cpp: follows the statements of each block of a body; a
// declaration after one opens a block where it stands, which the "}" of the
// block around it closes first: "x = 1; int y = x; f(y); }" becomes
// "x = 1; { int y = x; f(y); } }". True from `opens_block` when the
// declaration of a piece opens one.
void rewrite_late_declaration(Buffer& buffer, const Piece& piece, const BlockPiece& held, DeclarationReader& reader);
inline bool opens_block(const Piece& piece, const BlockPiece& held, const DeclarationReader& reader)
{
    return piece.scope == Scope::Block && held.declaration != no_position && reader.statement_before(piece.depth);
}

// loop_declarations.cpp: warns about a for that declares in a #define body,
// which stays as it is: where its statement ends is known only where the
// macro is used.
void warn_about_loop_declarations(const Construct& c);

// loop_declarations.cpp: a for statement that declares what it counts with
// becomes a block that declares it and holds the loop, closed after the
// loop's statement: "for (int i = 0; i < n; i++) s;" becomes
// "{ int i; for (i = 0; i < n; i++) s; }". To find where that statement
// ends it follows the statements of a block piece by piece, from a for that
// it converts until that for ends.
class LoopDeclarations {
public:
    LoopDeclarations(Buffer& buffer, const Tables& tables, Shapes& shapes)
        : buffer(buffer), tables(tables), shapes(shapes)
    {
    }

    // True when it must read `piece`, one of a block: it holds a "for"
    // (`loop`), or a for it converted has not ended.
    bool wants(const Piece& piece, bool loop) const
    {
        return piece.scope == Scope::Block && (loop || !frames.empty());
    }
    // Reads one piece of a block.
    void piece(const Construct& c, const Piece& piece, bool loop);
    // True while a for it converted has not ended: it reads every piece,
    // so every line goes through the tokens.
    bool following() const { return !frames.empty(); }
    // True while it holds the lines from the end of an if, inside such a
    // for, to the next token, which tells whether an else follows.
    bool holding() const;
    // The held line where what it holds begins.
    std::size_t hold_line() const;
    // The stage writes the held lines out: the if is taken to end there.
    void abandon();

private:
    // A statement begun and not ended, innermost last.
    struct Frame {
        enum class Kind : unsigned char {
            Body,   // for, while, switch or else: it ends with its statement
            If,     // its statement may be followed by an else
            IfDone, // an if whose statement ended at `end`: an else may follow
            Do,     // its statement is followed by "while (...);"
            DoTail, // a do whose statement ended: "while (...);" follows
            Simple, // an expression statement that runs on past a "{"
        };
        Kind kind = Kind::Body;
        std::size_t depth = 0; // braces open around it
        bool braced = false;   // its statement is the block opened at depth + 1
        bool closes = false;   // a converted for: a "}" goes after its end
        std::size_t end = 0;   // for IfDone: the token that ends the if
    };

    void block_closed(const Piece& piece);
    void statement_piece(const Construct& c, const Piece& piece, bool loop);
    void statement(const Construct& c, const Piece& piece, std::size_t pos);
    void complete(std::size_t depth, std::size_t end);
    bool expects_statement(std::size_t depth) const;
    bool convert(const Construct& c, std::size_t keyword, std::size_t close);
    bool initializers_assign(const Construct& c, const Declaration& d) const;

    Buffer& buffer;
    const Tables& tables;
    Shapes& shapes;
    std::vector<Frame> frames;
};

} // namespace vorn
