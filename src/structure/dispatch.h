// The dispatcher of the structure stage: hands each piece the reader cuts,
// and each directive, to the rewrites that apply, and keeps what runs from
// one piece to the next (a K&R header's parameters, the float parameters of
// the function whose body is being read). Its two lists are in
// dispatch.cpp, its other members in dispatch_steps.cpp.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/translator.h"
#include "structure/know/learning.h"
#include "structure/know/shapes.h"
#include "structure/know/tables.h"
#include "structure/read/buffer.h"
#include "structure/read/code.h"
#include "structure/read/declaration.h"
#include "structure/read/directive_head.h"
#include "structure/read/reader.h"
#include "structure/rewrite/aggregates.h"
#include "structure/rewrite/compound_literals.h"
#include "structure/rewrite/initializer_lists.h"
#include "structure/rewrite/rewrites.h"
#include "structure/rewrite/varargs.h"
#include "structure/triggers.h"

namespace vorn {

// What a directive line needs of the stage.
enum class DirectiveNeed : unsigned char {
    Nothing, // written as it stands
    Reader,  // a conditional, which the reader follows from its text
    Tokens,  // a #define a rewrite may change, or a line a comment or the next line goes on from
};

class Rewriter {
public:
    Rewriter(const Options& options, Tables& tables, Buffer& buffer, Enumerations& enumerations)
        : options(options), tables(tables), buffer(buffer), enumerations(enumerations), learner(tables), shapes(tables),
          aggregates(buffer, tables, shapes, learner), varargs(buffer), loops(buffer, tables, shapes),
          lists(buffer, tables, shapes, learner, literal_names), literals(buffer, tables, shapes, literal_names),
          uses(buffer, tables)
    {
    }

    // Rewrites one piece that has just ended; tells the reader when K&R
    // parameter declarations follow. Its body is the list of the rewrites a
    // piece may get, in the order they run: a new one is called there.
    void piece(const Piece& piece, DeclarationReader& reader);
    // Rewrites the directive whose lines are the tokens first to last: the
    // list of the rewrites a #define body gets.
    void directive(std::size_t first, std::size_t last);
    // What the directive `line`, with its `head`, needs when no construct
    // is held around it.
    DirectiveNeed need_of(std::string_view line, const DirectiveHead& head) const;
    // Follows the first line of every directive: #define and #undef say
    // which names are macros, the conditional ones where the declarations
    // stand. `held_line` is the line's index among the held lines, or
    // no_position when it is written at once.
    void note_directive(std::string_view line, const DirectiveHead& head, std::size_t held_line);
    // True when `word` names a macro whose body is a brace list.
    bool is_brace_list_macro(std::string_view word) const
    {
        const Macro* m = tables.types.macro(word);
        return m != nullptr && m->brace_list;
    }
    // True when `word` is a keyword of a declaration or a typedef name.
    bool declares(std::string_view word) const;
    // False when no word can make a line need its tokens (needs_tokens is
    // false for every word): no macro is expanded where it is used and no
    // name of bool is declared.
    bool may_need_tokens_for_names() const
    {
        return !tables.variadic_macros.empty() || tables.booleans.declared || tables.booleans.stdbool
               || learner.last_function_returns_bool();
    }
    // True when a line that names `word` needs its tokens: it is a macro
    // whose uses are expanded, or it may store into a bool.
    bool needs_tokens(std::string_view word) const
    {
        return tables.variadic_macros.find(word) != nullptr || tables.booleans.may_name(word)
               || (tables.booleans.stdbool && word == "bool")
               || (learner.last_function_returns_bool() && word == "return");
    }
    // True when `word` names a parameter or local of the function being
    // read (or of one before it, which costs only a look at its tokens).
    bool names_local(std::string_view word) const
    {
        const Declared* d = tables.types.variable(word, [](std::size_t, std::uint32_t) { return true; });
        return d != nullptr && d != tables.types.global_declared(word);
    }
    // True when `word` is a function of file scope.
    bool names_function(std::string_view word) const
    {
        const Declared* d = tables.types.global_declared(word);
        return d != nullptr && type_of(tables, *d).is_function();
    }
    // True when a call of `word` may need casts: some function, variable or
    // member of that name has a prototype.
    bool may_be_prototyped(std::string_view word) const { return tables.types.may_be_prototyped(word); }
    // Learns the declaration a line of its own holds, read from its text:
    // the line needs nothing else (see plain_declarations.h).
    void plain_declaration(std::string_view line, const PlainDeclaration& p, const ErasedParameters* erased,
                           const DeclarationReader& reader)
    {
        learner.plain_declaration(line, p, erased, reader);
    }
    // True while the elements of an initializer list that may store into
    // bools are read.
    bool in_bool_list() const { return bool_list.active(); }
    // True while the uses of float parameters in a body are looked for.
    bool tracking_floats() const { return !float_parameters.empty() || !pending_floats.empty(); }

    // The hand-offs of the rewrites that hold lines: while the aggregate
    // rewrite holds a block's declarations, a variadic header waits for its
    // body, a converted loop waits after an if whose else may follow, or
    // the list rewrite holds a static list (from the held line hold_line()
    // on), every line is held, with its tokens but for a static list's,
    // which it reads again once the list ends; each drops what it holds
    // when the stage writes the lines out unconverted. The aggregate
    // rewrite also says which initializer lists the reader keeps whole, and
    // is told that <string.h> was included.
    bool holds_lines() const { return aggregates.holding() || varargs.holding() || loops.holding() || lists.holding(); }
    // True while the held lines need their tokens as they come.
    bool holds_tokens() const { return aggregates.holding() || varargs.holding() || loops.holding(); }
    std::size_t hold_line() const
    {
        std::size_t line = no_position;
        if (aggregates.holding())
            line = std::min(line, aggregates.hold_line());
        if (varargs.holding())
            line = std::min(line, varargs.hold_line());
        if (loops.holding())
            line = std::min(line, loops.hold_line());
        if (lists.holding())
            line = std::min(line, lists.hold_line());
        return line;
    }
    bool keeps_initializer(std::size_t first, std::size_t brace, Lead lead, std::size_t depth)
    {
        return aggregates.keeps_initializer(first, brace, lead, depth);
    }
    // True when the "}" of the block at `depth` closes blocks opened for
    // compound literals: its line needs tokens.
    bool closes_blocks(std::size_t depth) const { return literals.closes_blocks(depth); }
    void abandon_hold()
    {
        if (varargs.holding())
            float_parameters.clear(); // its header stays a prototype
        aggregates.abandon();
        varargs.abandon();
        loops.abandon();
        lists.abandon();
    }
    void string_h_included() { aggregates.string_h_included(); }
    // True while the loop rewrite follows the statements of a for it
    // converted: every line goes through the tokens.
    bool follows_statements() const { return loops.following(); }

    // The expansion of variadic macros, before the reader reads a line's
    // tokens (see MacroUses in rewrites.h): the first token to read, or
    // no_position while a use's arguments are open and the lines are held.
    std::size_t expand_uses(std::size_t line, std::size_t from, LexState start, LexState& lex);
    bool expanding() const { return uses.holding(); }
    std::size_t abandon_uses(LexState& lex) { return uses.abandon(lex); }

private:
    // The code positions before the piece's last token when that token ends
    // it ("}" or ","), else all of them.
    static std::size_t content_end(const Code& code, const Piece& piece)
    {
        return (piece.end == '}' || piece.end == ',') && code.size() > 0 ? code.size() - 1 : code.size();
    }
    void declaration(const Construct& c, const Piece& piece, Form form, std::size_t from);
    void parameter_declaration(const Construct& c, std::size_t from);
    void statement(const Construct& c, const Piece& piece);
    void enter_body(const Piece& piece, const DeclarationReader& reader);
    void check_float_uses(const Construct& c);
    bool define_body(std::size_t first, std::size_t last, std::vector<Token>& body) const;
    // The declaration in code positions [from, to) of the current piece,
    // read once however many times it is asked for.
    const Declaration& read(const Code& code, std::size_t from, std::size_t to, Form form);
    // What the piece declares goes into the tables, and its calls get their
    // casts.
    void types_and_casts(const Construct& c, const Piece& piece, const DeclarationReader& reader, bool enumeration,
                         bool declares, bool calls);
    const Declaration* block_declaration(const Code& code, const Piece& piece, bool declares,
                                         const DeclarationReader& reader);
    std::size_t late_declaration(const Code& code, const Piece& piece, bool declares, const DeclarationReader& reader);
    std::vector<std::string_view> define_parameters(std::size_t first) const;
    void define_casts(const Construct& c, const std::vector<std::string_view>& parameters);
    void c99_forms(const Construct& c, const Piece& piece, const DeclarationReader& reader, const Triggers& t,
                   bool anonymous);
    void begin_bool_list(const Construct& c, const Declaration& d, const Declarator& dr);
    void note_c99_directive(std::string_view line, const DirectiveHead& head);

    const Options& options;
    Tables& tables;
    Buffer& buffer;
    Enumerations& enumerations;              // what the enumeration conversions made, shared with the keyword pass
    bool kr_header = false;                  // the piece just read ended a K&R header
    std::vector<std::string> pending_floats; // float parameters of the header being read
    std::vector<std::string> float_parameters; // those of the body being read
    std::size_t float_depth = 0;             // braces open inside that body
    Learner learner;                         // what the declarations declare goes into the tables
    Declaration read_cache;                  // the declaration read last from the current piece
    std::size_t read_from = no_position;     // where it was read from, no_position when it is stale
    std::size_t read_to = 0;
    Form read_form = Form::Full;
    CodeStorage piece_code;                  // what the Code of a piece is read into
    CodeStorage define_code;                 // the same for a #define body
    std::vector<Token> define_tokens;        // the tokens of a #define body
    Shapes shapes;                           // the shapes of types, for the initializers
    LiteralNames literal_names;              // the compound literals' objects named so far
    AggregateRewrite aggregates;             // initialised automatic aggregates
    VarargsRewrite varargs;                  // variadic definitions and their va_start calls
    LoopDeclarations loops;                  // for statements that declare
    StaticLists lists;                       // the C99 lists of static objects
    CompoundLiterals literals;               // compound literals in blocks
    MacroUses uses;                          // the uses of variadic macros, expanded
    std::size_t assertions = 0;              // the static assertions named _A1, _A2, ... so far
    BoolInitializer bool_list;               // a list that may set bools, read element by element
};

} // namespace vorn
