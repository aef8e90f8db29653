// The lists of the rewrites, in the order they run, as translate_file lists
// the nine passes: Rewriter::piece for each piece the reader cuts (a piece
// with nothing the rewrites look for is left at once), Rewriter::directive
// for each directive the stage hands on (the #include lines it changes, a
// #define and its body). A new rewrite is called from one of them. Their
// steps that are more than a call (the declaration a piece holds, its C99
// forms, a #define body's tokens and parameters) and what every directive
// line notes are the members of Rewriter in dispatch_steps.cpp.
#include "structure/dispatch.h"

#include <algorithm>
#include <string>

#include "structure/read/code.h"
#include "structure/read/declaration.h"
#include "structure/read/line_search.h"
#include "structure/rewrite/initializer_tree.h"
#include "structure/rewrite/rewrites.h"
#include "structure/triggers.h"

namespace vorn {

void Rewriter::piece(const Piece& piece, DeclarationReader& reader)
{
    if (!float_parameters.empty() && reader.depth() < float_depth)
        float_parameters.clear();
    // The braces open around the piece: a header's own "{" is counted by the
    // reader already, a body's closing "}" no more.
    varargs.scope(std::min(piece.depth, reader.depth()));
    if (piece.end == '}')
        learner.brace_closed(reader);
    const bool tracking = !float_parameters.empty() && piece.scope == Scope::Block;
    const Learner::Function* f = learner.function(reader);
    Triggers t = triggers_of(buffer, tables, piece, tracking, f != nullptr && f->returns_bool);
    if (piece.scope == Scope::Initializer && bool_list.active())
        t.booleans = true; // an element of a list that may set bools
    if (piece.end == '}' && piece.scope == Scope::Initializer)
        aggregates.initializer_closed();
    const bool learns = AggregateRewrite::wants_list(piece);
    const bool initializes = aggregates.wants(piece, t.equals);
    const bool loop = loops.wants(piece, t.loop);
    const bool lists_follow = lists.follow(piece, t.braces);
    const bool closes = piece.end == '}' && literals.closes_blocks(piece.depth);
    if (!t.any() && !t.declares && !t.calls && !learns && !initializes && !loop && !lists_follow && !t.braces
        && !closes) {
        // No declaration: a statement, a "}", or no piece of a block.
        rewrite_late_declaration(buffer, piece, BlockPiece{}, reader);
        if (piece.end == '{' && piece.opens == BraceKind::Body)
            enter_body(piece, reader);
        return;
    }
    const Code code(buffer, buffer.tokens, piece.first, piece.last, piece_code);
    const Construct c{code, buffer, tables, options, buffer.tokens[piece.first].line};
    if (learns)
        aggregates.list_piece(code, piece);
    if (initializes)
        aggregates.piece(c, piece, NameLookup(tables, &reader, nullptr));
    // A list opens: its type is read while the tables still tell what the
    // member list closed last was.
    const bool opens_list = lists_follow && piece.end == '{' && piece.opens == BraceKind::Initializer;
    if (opens_list)
        lists.piece(c, piece, NameLookup(tables, &reader, nullptr));
    const Range content{0, content_end(code, piece)};
    read_from = no_position;
    BlockPiece held{late_declaration(code, piece, t.declares, reader)};
    const bool anonymous = piece.scope == Scope::Members && piece.lead == Lead::Declarators && piece.end == ';'
                           && code.size() == 1 && learner.closed_anonymous();
    if (t.bool_keyword)
        tables.booleans.keyword = true;
    if (t.c99 || t.variable_extent || t.booleans || anonymous)
        c99_forms(c, piece, reader, t, anonymous);
    if (code.size() > 0 && code.token(0).lead == '_' && code.is(0, "_Static_assert")) {
        // A declaration of nothing, and no call: in a block it opens a
        // block after a statement as any declaration does.
        if (piece.scope == Scope::Block && piece.lead == Lead::Fresh)
            held.declaration = code.all_index(0);
        rewrite_late_declaration(buffer, piece, held, reader);
        return;
    }
    if (t.any()) {
        if (t.newer)
            rewrite_newer_keywords(c, content);
        if (t.strings)
            join_strings(c, content);
        if (t.nested)
            empty_type_name_lists(c, content);
        if (t.enumeration && options.convert_enums) {
            const EnumOutcome e = convert_enumerations(c, opens_block(piece, held, reader) ? "{ " : "", enumerations);
            held.written = e == EnumOutcome::Declares;
            held.vanished = e == EnumOutcome::Vanished;
        }
        if (t.list || t.learn || t.enumeration) {
            switch (piece.lead) {
            case Lead::Declarators:
                declaration(c, piece, Form::Declarators, 0);
                break;
            case Lead::KrParameters:
                parameter_declaration(c, 0);
                break;
            case Lead::Fresh:
                if (piece.scope == Scope::File || piece.scope == Scope::Members)
                    declaration(c, piece, Form::Full, 0);
                else if (piece.scope == Scope::Block)
                    statement(c, piece);
                break;
            }
        }
        if (tracking && t.float_use)
            check_float_uses(c);
    }
    if (t.va_start || varargs.holding())
        varargs.calls(c, content);
    if (!buffer.void_casts.empty())
        remove_void_casts(c, content, NameLookup(tables, &reader, nullptr),
                          piece.scope == Scope::Block && piece.lead == Lead::Fresh);
    if (t.declares || t.calls || t.enumeration)
        types_and_casts(c, piece, reader, t.enumeration, t.declares, t.calls);
    // Last, so that the texts they write hold the edits of the others: the
    // C99 lists and literals, then the loops, which copy a declaration with
    // the edits made in it, and the blocks of late declarations.
    if (lists_follow || t.braces || closes) {
        const NameLookup names(tables, &reader, nullptr);
        if (lists_follow && !opens_list)
            lists.piece(c, piece, names);
        literals.piece(c, piece, names);
    }
    if (loop)
        loops.piece(c, piece, t.loop);
    rewrite_late_declaration(buffer, piece, held, reader);
    if (piece.end == '{' && piece.opens == BraceKind::Body)
        enter_body(piece, reader);
    if (kr_header) {
        reader.set_lead(Lead::KrParameters);
        kr_header = false;
    }
}

void Rewriter::directive(std::size_t first, std::size_t last)
{
    if (rewrite_stdarg_include(buffer, buffer.tokens[first].line))
        return;
    const std::string& head_line = buffer.lines[buffer.tokens[first].line];
    const DirectiveHead head = directive_head(head_line, skip_blanks(head_line, 0));
    if (head.kind == DirectiveHead::Kind::Include) {
        rewrite_stdbool_include(buffer, buffer.tokens[first].line, head);
        return;
    }
    if (head.kind != DirectiveHead::Kind::Define || rewrite_macro_define(buffer, tables, uses, first, last, head))
        return;
    warn_define_operators(buffer, buffer.tokens[first].line, head);
    std::vector<Token>& body = define_tokens;
    body.clear();
    if (!define_body(first, last, body) || body.empty())
        return;
    const Code code(buffer, body, 0, body.size() - 1, define_code);
    const Construct c{code, buffer, tables, options, buffer.tokens[first].line};
    const Range all{0, code.size()};
    const std::vector<std::string_view> parameters = define_parameters(first);
    const NameLookup names(tables, nullptr, &parameters);
    FormsPlace place;
    place.in_macro_body = true;
    place.names = &names;
    place.assertions = &assertions;
    rewrite_c99_forms(c, all, place);
    warn_unconverted(c, all, place);
    convert_bool_casts(c, all);
    rewrite_newer_keywords(c, all);
    join_strings(c, all);
    empty_type_name_lists(c, all);
    warn_about_loop_declarations(c);
    // The C99 lists of a body stand wherever the macro is used, which is
    // no place the list rewrites see.
    if (needs_tree(code, all) || !find_compound_literals(code, tables, all).empty())
        c.warn("Designated initializer or compound literal in a #define not converted");
    // A body that is a declaration or a type: "#define HANDLER int (*)(int)".
    if (starts_declaration(code, tables.typedef_names, 0)) {
        const Declaration d = read_declaration(code, tables.typedef_names, 0, code.size(), Form::Full);
        if ((d.ending == Ending::None || d.ending == Ending::Semicolon) && d.specifiers_end > 0)
            rewrite_declaration(c, d);
    }
    define_casts(c, parameters);
    varargs.macro(c, buffer.lines[buffer.tokens[first].line]);
}

} // namespace vorn
