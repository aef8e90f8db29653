// The members of Rewriter (dispatch.h) besides its two lists of rewrites in
// dispatch.cpp: the steps those lists take that are more than a call, and
// what every directive line notes. Outside function bodies a piece is a
// declaration or a definition; in a body it is a declaration only when it
// starts like one (a type, a known typedef name, or a name followed by a
// declarator) and never with a statement keyword; everything else is an
// expression, where only the type names of casts and sizeof change. The
// C99 forms of a piece are read with the function and the declaration
// around them, and a #define body is read into tokens with its parameters.
#include "structure/dispatch.h"

#include <algorithm>
#include <string>

#include "driver/text.h"
#include "structure/read/chars.h"
#include "structure/read/code.h"
#include "structure/read/declaration.h"
#include "structure/read/line_search.h"
#include "structure/rewrite/rewrites.h"
#include "structure/triggers.h"

namespace vorn {

namespace {

bool has_type_word(const Code& code, const Tables& tables, const ParameterList& list)
{
    for (std::size_t pos = list.open + 1; pos < list.close; ++pos) {
        if (!code.is_identifier(pos))
            continue;
        const Word w = code.word(pos);
        if (w == Word::Type || w == Word::Tag || tables.typedef_names.contains(code.text(pos)))
            return true;
    }
    return false;
}

} // namespace

bool Rewriter::declares(std::string_view word) const
{
    return is_declaration_word(word, tables);
}

DirectiveNeed Rewriter::need_of(std::string_view line, const DirectiveHead& head) const
{
    if (line.empty() || line.back() == '\\')
        return DirectiveNeed::Tokens; // it goes on
    // A comment that closes at the end of the line, "#define X 1 /* one */",
    // is no part of the body; any other may run on. It cannot begin before
    // the keyword's end, as '/' is no name character.
    if (const std::size_t comment = find_pair(line, '/', '*', 0); comment != std::string_view::npos) {
        const std::size_t close = find_pair(line, '*', '/', comment + 2);
        if (close == std::string_view::npos || skip_blanks(line, close + 2) != line.size())
            return DirectiveNeed::Tokens;
        line = line.substr(0, comment);
    }
    if (head.kind == DirectiveHead::Kind::Conditional)
        return DirectiveNeed::Reader;
    if (is_stdarg_include(line, head)
        || (head.kind == DirectiveHead::Kind::Include && stdbool_end(line, head) != std::string_view::npos))
        return DirectiveNeed::Tokens;
    if (head.kind != DirectiveHead::Kind::Define)
        return DirectiveNeed::Nothing;
    // A body with # or ## is warned about once what the stage expands is.
    if (may_define_expanded_macro(line, head, tables) || line.find('#', head.end) != std::string_view::npos)
        return DirectiveNeed::Tokens;
    const std::size_t body = define_body_after(line, head);
    return body != std::string::npos && !may_need_rewriting(line.substr(body), tables) ? DirectiveNeed::Nothing
                                                                                         : DirectiveNeed::Tokens;
}

// What a conditional or an #include tells of the C99 forms: out of line,
// since the loop of the passes inlines what it calls of the stage.
[[gnu::noinline]] void Rewriter::note_c99_directive(std::string_view line, const DirectiveHead& head)
{
    if (head.kind == DirectiveHead::Kind::Conditional && !tables.variadic_macros.empty())
        warn_macro_tests(buffer, tables, line);
    if (head.kind == DirectiveHead::Kind::Include && stdbool_end(line, head) != std::string_view::npos)
        learner.stdbool_included();
}

void Rewriter::note_directive(std::string_view line, const DirectiveHead& head, std::size_t held_line)
{
    aggregates.directive(line, head, held_line);
    if (head.kind == DirectiveHead::Kind::Conditional || head.kind == DirectiveHead::Kind::Include)
        note_c99_directive(line, head);
    const bool define = head.kind == DirectiveHead::Kind::Define;
    if (!define && head.kind != DirectiveHead::Kind::Undef)
        return;
    const std::size_t start = head.name_begin;
    const std::size_t stop = head.name_end;
    if (stop == start)
        return;
    const std::string_view name = line.substr(start, stop - start);
    if (!define) {
        tables.types.undefine_macro(name);
        tables.variadic_macros.undefine(name);
        return;
    }
    const bool function_like = stop < line.size() && line[stop] == '(';
    // The type of a body is read when the name is met as an argument; most
    // bodies are short, and longer ones are no argument's type.
    constexpr std::size_t max_body = 64;
    std::string_view body = line.substr(stop);
    body = body.substr(0, find_pair(body, '/', '*', 0));
    // A body that is a brace list, whatever its length, is an initializer.
    const std::size_t after_name = define_body_after(line, head);
    const std::size_t body_start = after_name == std::string_view::npos ? after_name : skip_blanks(line, after_name);
    const bool brace_list = body_start < line.size() && line[body_start] == '{';
    if (function_like || line.back() == '\\' || body.size() > max_body)
        body = {};
    // "#define FLAG _Bool": the declarations that name FLAG declare bools.
    for (std::size_t at = body.find("_Bool"); at != std::string_view::npos; at = body.find("_Bool", at + 1)) {
        if (is_whole_word(body, at, 5))
            tables.booleans.keyword = true;
    }
    tables.types.define_macro(name, function_like, body, brace_list);
}

// The C99 forms and the values stored into bools, for a piece: they need to
// know where it stands, the function around it, and the declaration it is.
void Rewriter::c99_forms(const Construct& c, const Piece& piece, const DeclarationReader& reader, const Triggers& t,
                         bool anonymous)
{
    const Code& code = c.code;
    const Range content{0, content_end(code, piece)};
    const NameLookup names(tables, &reader, nullptr);
    const Declaration* d = nullptr;
    if (piece.lead == Lead::Fresh && t.declares) {
        if (piece.scope == Scope::Block) {
            d = block_declaration(code, piece, true, reader);
        } else if (piece.scope == Scope::File) {
            const Declaration& file = read(code, 0, content.end, Form::Full);
            d = file.ending == Ending::Unexpected ? nullptr : &file;
        }
    }
    const Learner::Function* f = learner.function(reader);
    if (t.c99 || t.variable_extent || anonymous) {
        const FormsPlace place{piece.scope, false, &names, f != nullptr ? &f->name : nullptr, f != nullptr && f->from_macro,
                               d, anonymous, &assertions};
        if (t.c99)
            rewrite_c99_forms(c, content, place);
        warn_unconverted(c, content, place);
    }
    if (!t.booleans)
        return;
    convert_bool_casts(c, content);
    if (piece.scope == Scope::Members)
        return;
    if (piece.scope == Scope::Initializer) {
        if (bool_list.active())
            bool_list.element(c, names, content, piece.end);
        return;
    }
    store_booleans(c, content, BoolPlace{names, d, f != nullptr && f->returns_bool});
    if (d != nullptr && piece.end == '{' && piece.opens == BraceKind::Initializer && !d->declarators.empty())
        begin_bool_list(c, *d, d->declarators.back());
}

// The initializer list, read element by element, of an object whose type
// involves bool.
void Rewriter::begin_bool_list(const Construct& c, const Declaration& d, const Declarator& dr)
{
    const Type type = declared_type(c.code, tables, d, dr);
    if (involves_boolean(tables, type))
        bool_list.begin(tables, type, dr.name != no_position ? std::string(c.code.text(dr.name)) : std::string());
}

const Declaration& Rewriter::read(const Code& code, std::size_t from, std::size_t to, Form form)
{
    if (read_from != from || read_to != to || read_form != form) {
        read_declaration(code, tables.typedef_names, from, to, form, read_cache);
        read_from = from;
        read_to = to;
        read_form = form;
    }
    return read_cache;
}

// In a body a piece is a declaration when it starts like one and reads as
// one to its end; else it is a statement, whose calls are all cast. The
// calls of a declaration are those of its initializers.
void Rewriter::types_and_casts(const Construct& c, const Piece& piece, const DeclarationReader& reader,
                               bool enumeration, bool declares, bool calls)
{
    const Code& code = c.code;
    const std::size_t to = content_end(code, piece);
    if (enumeration)
        learner.enum_constants(code, Range{0, to});
    const Declaration* d = nullptr;
    bool statement = false;
    switch (piece.lead) {
    case Lead::Declarators:
        d = &read(code, 0, to, Form::Declarators);
        learner.declaration(code, piece, *d, reader);
        break;
    case Lead::KrParameters:
        learner.kr_parameters(code, read(code, 0, code.size(), Form::Full));
        return;
    case Lead::Fresh:
        switch (piece.scope) {
        case Scope::File:
        case Scope::Members:
            if (declares) {
                d = &read(code, 0, to, Form::Full);
                if (d->ending == Ending::Unexpected && piece.end == '{' && piece.opens == BraceKind::Body) {
                    const std::vector<Range> segments = cut_at_directives(code, 0, to);
                    if (learner.branch_headers(code, segments, reader))
                        return;
                    // The declarator after an #if that splits the return type:
                    // "#ifdef T / char * / #else / static char * / #endif / grab(unsigned n) {".
                    if (segments.size() > 1)
                        d = &read(code, segments.back().first, to, Form::Full);
                }
                learner.declaration(code, piece, *d, reader);
                if (d->ending == Ending::KrParameters) {
                    // "int f(a) long a;": the first parameter declaration ends the piece.
                    const std::size_t rest = d->end;
                    learner.kr_parameters(code, read(code, rest, code.size(), Form::Full));
                    return;
                }
            }
            break;
        case Scope::Block:
            d = block_declaration(code, piece, declares, reader);
            if (d != nullptr)
                learner.declaration(code, piece, *d, reader);
            statement = d == nullptr;
            break;
        case Scope::EnumList:
            learner.enum_element(code);
            return;
        case Scope::Initializer:
            statement = reader.in_body();
            break;
        }
        break;
    }
    if (!calls || (!statement && piece.scope != Scope::Block))
        return;
    const NameLookup names(tables, &reader, nullptr);
    if (statement) {
        cast_call_arguments(c, Range{0, to}, names, nullptr);
        return;
    }
    for (const Declarator& dr : d->declarators) {
        if (dr.has_initializer)
            cast_call_arguments(c, dr.initializer, names, nullptr);
    }
}

// The declaration a piece in a body holds, read as statement() reads it, or
// null when the piece is a statement. Before the first statement of its
// block it is read as standing where only declarations stand, as the
// stage's short cut reads the line it is on from its text.
const Declaration* Rewriter::block_declaration(const Code& code, const Piece& piece, bool declares,
                                               const DeclarationReader& reader)
{
    if (!declares)
        return nullptr;
    std::size_t pos = 0;
    while (code.is_identifier(pos) && code.word(pos) == Word::Other && code.is_punctuator(pos + 1, ':'))
        pos += 2;
    if (!code.is_identifier(pos))
        return nullptr;
    const Word w = code.word(pos);
    if (w == Word::Statement)
        return nullptr;
    const std::size_t to = content_end(code, piece);
    if (w != Word::Other || tables.typedef_names.contains(code.text(pos)))
        return &read(code, pos, to, Form::Full);
    const bool declarator_follows = code.is_identifier(pos + 1) || code.is_punctuator(pos + 1, '*')
                                    || (code.is_punctuator(pos + 1, '(') && code.is_punctuator(pos + 2, '*'));
    if (!declarator_follows)
        return nullptr;
    const Form form = reader.statement_before(piece.depth) ? Form::Full : Form::Leading;
    const Declaration& d = read(code, pos, to, form);
    if (d.ending != Ending::Semicolon || d.declarators.empty())
        return nullptr;
    for (const Declarator& dr : d.declarators) {
        if (dr.name == no_position)
            return nullptr;
        for (const ParameterList& list : dr.lists) {
            if (list.close != list.open + 1 && !has_type_word(code, tables, list))
                return nullptr; // "foo (*p)(x);": a call as much as a declaration
        }
    }
    return &d;
}

// Where the declaration a piece of a block holds begins, past its labels,
// as a token of the buffer; no_position when the piece is a statement (an
// asm statement, or "free (*p);", which is taken for the call it more often
// is) or goes on with a declaration begun before it.
std::size_t Rewriter::late_declaration(const Code& code, const Piece& piece, bool declares,
                                      const DeclarationReader& reader)
{
    if (piece.scope != Scope::Block || piece.lead != Lead::Fresh || piece.end == '}')
        return no_position;
    const Declaration* d = block_declaration(code, piece, declares, reader);
    if (d == nullptr)
        return no_position;
    const std::size_t first = d->first;
    const KeywordId k = code.keyword(first);
    if (k == keyword("asm") || k == keyword("__asm") || k == keyword("__asm__"))
        return no_position;
    const bool unknown = code.word(first) == Word::Other && !tables.typedef_names.contains(code.text(first));
    const bool lists = std::any_of(d->declarators.begin(), d->declarators.end(),
                                   [](const Declarator& dr) { return !dr.lists.empty(); });
    if (unknown && code.is_punctuator(first + 1, '(') && !lists)
        return no_position;
    return code.all_index(first);
}

std::size_t Rewriter::expand_uses(std::size_t line, std::size_t from, LexState start, LexState& lex)
{
    // Most files define no variadic macro: their lines cost this test.
    if (tables.variadic_macros.empty() && !uses.holding()
        && (from == buffer.tokens.size() || buffer.tokens[from].kind != TokenKind::Directive))
        return from;
    return uses.line(line, from, start, lex);
}

// The parameters of the #define whose first token is `first`, and
// __VA_ARGS__ after them; none for an object-like macro.
std::vector<std::string_view> Rewriter::define_parameters(std::size_t first) const
{
    std::vector<std::string_view> parameters;
    const std::string_view head = buffer.lines[buffer.tokens[first].line];
    std::size_t pos = skip_blanks(head, skip_blanks(head, 0) + 1) + 6; // past "define"
    pos = skip_blanks(head, pos);
    while (pos < head.size() && is_name_char(head[pos]))
        ++pos;
    if (pos < head.size() && head[pos] == '(') {
        const std::size_t close = head.find(')', pos);
        for (std::size_t i = pos + 1; i < close && close != std::string_view::npos;) {
            if (is_name_char(head[i])) {
                std::size_t j = i;
                while (j < close && is_name_char(head[j]))
                    ++j;
                parameters.push_back(head.substr(i, j - i));
                i = j;
            } else {
                ++i;
            }
        }
        parameters.push_back("__VA_ARGS__");
    }
    return parameters;
}

// The calls of a #define body get their casts as a body's do, its
// parameters taken as of unknown type; a body that pastes or quotes its
// parameters ("#x", "a##b") is left as it is. Its (void) casts go as a
// body's do.
void Rewriter::define_casts(const Construct& c, const std::vector<std::string_view>& parameters)
{
    const Code& code = c.code;
    bool pastes = false;
    for (std::size_t pos = 0; pos < code.size() && !pastes; ++pos)
        pastes = code.kind(pos) == TokenKind::Punctuator && (code.text(pos) == "#" || code.text(pos) == "##");
    if (pastes && buffer.void_casts.empty())
        return;
    const NameLookup names(tables, nullptr, &parameters);
    if (!buffer.void_casts.empty())
        remove_void_casts(c, Range{0, code.size()}, names, false);
    if (!pastes)
        cast_call_arguments(c, Range{0, code.size()}, names, &parameters);
}

// The code tokens of a #define's body, over all its lines: false when the
// directive is no #define, or when a comment or literal in it runs from one
// of its lines into the next, which is then left as it is.
bool Rewriter::define_body(std::size_t first, std::size_t last, std::vector<Token>& body) const
{
    const std::string& head = buffer.lines[buffer.tokens[first].line];
    std::size_t pos = define_body_start(head);
    if (pos == std::string::npos)
        return false;
    bool worth_reading = false;
    for (std::size_t i = first; i <= last && !worth_reading; ++i)
        worth_reading = may_need_rewriting(std::string_view(buffer.lines[buffer.tokens[i].line]).substr(i == first ? pos : 0), tables);
    if (!worth_reading)
        return false;
    for (std::size_t i = first; i <= last; ++i) {
        const Token& t = buffer.tokens[i];
        const std::string& text = buffer.lines[t.line];
        const std::size_t start = i == first ? pos : 0;
        const std::size_t stop = t.continues ? text.size() - 1 : text.size();
        if (start > stop)
            continue;
        const LexState open = tokenize_code(std::string_view(text).substr(start, stop - start), t.line, start, body);
        if (open != LexState::Code && i != last)
            return false;
    }
    return true;
}

void Rewriter::declaration(const Construct& c, const Piece& piece, Form form, std::size_t from)
{
    const Code& code = c.code;
    const std::size_t to = content_end(code, piece);
    const Declaration& d = read(code, from, to, form);
    if (d.ending == Ending::Unexpected) {
        if (form == Form::Full && piece.end == '{' && piece.opens == BraceKind::Body && piece.scope == Scope::File
            && !varargs.split_definition(c, from, piece.depth, pending_floats))
            rewrite_split_definition(c, from, pending_floats);
        return;
    }
    if (d.is_typedef || piece.typedef_head) {
        for (const Declarator& dr : d.declarators) {
            if (dr.name != no_position)
                tables.typedef_names.add(code.text(dr.name));
        }
    }
    if (d.ending == Ending::KrParameters) {
        kr_header = true;
        parameter_declaration(c, d.end);
        return;
    }
    if (d.ending == Ending::Brace && piece.opens == BraceKind::Body) {
        if (!varargs.definition(c, d, piece.depth, pending_floats))
            rewrite_definition(c, d, pending_floats);
        return;
    }
    // A name and a list with no type before them is a macro's call ("LIST_HEAD(free, item);"),
    // not a declaration of implicit int.
    if (form == Form::Full && d.specifiers_end == from && !d.known_type && !d.guessed_type)
        return;
    rewrite_declaration(c, d);
}

void Rewriter::parameter_declaration(const Construct& c, std::size_t from)
{
    const Declaration& d = read(c.code, from, c.code.size(), Form::Full);
    if (d.ending == Ending::Unexpected)
        return;
    // A name and a list with no type before them, "UNUSED(char *p);", is a
    // macro's call that declares the parameter.
    if (d.specifiers_end == from && !d.known_type && !d.guessed_type)
        return;
    rewrite_declaration(c, d);
    collect_float_parameters(d, c.code, pending_floats);
}

void Rewriter::statement(const Construct& c, const Piece& piece)
{
    const Code& code = c.code;
    std::size_t pos = 0;
    // Labels: "done: return f(x);".
    while (code.is_identifier(pos) && code.word(pos) == Word::Other && code.is_punctuator(pos + 1, ':'))
        pos += 2;
    if (!code.is_identifier(pos))
        return;
    const Word w = code.word(pos);
    if (w == Word::Statement)
        return;
    if (w != Word::Other || tables.typedef_names.contains(code.text(pos))) {
        declaration(c, piece, Form::Full, pos);
        return;
    }
    // An unknown name: a declaration when a declarator follows it.
    const bool declarator_follows = code.is_identifier(pos + 1) || code.is_punctuator(pos + 1, '*')
                                    || (code.is_punctuator(pos + 1, '(') && code.is_punctuator(pos + 2, '*'));
    if (!declarator_follows)
        return;
    const Declaration& d = read(code, pos, content_end(code, piece), Form::Full);
    if (d.ending != Ending::Semicolon)
        return;
    bool open_question = false;
    bool lists = false;
    for (const Declarator& dr : d.declarators) {
        for (const ParameterList& list : dr.lists) {
            if (list.close == list.open + 1)
                continue;
            lists = true;
            open_question = open_question || !has_type_word(code, tables, list);
        }
    }
    if (!lists)
        return;
    if (open_question) {
        c.warn("Declaration or expression? Not converted");
        return;
    }
    rewrite_declaration(c, d);
}

void Rewriter::enter_body(const Piece& piece, const DeclarationReader& reader)
{
    learner.body_opened(reader);
    if (pending_floats.empty())
        return;
    float_parameters = std::move(pending_floats);
    pending_floats.clear();
    float_depth = piece.depth + 1;
}

void Rewriter::check_float_uses(const Construct& c)
{
    const Code& code = c.code;
    for (std::size_t pos = 0; pos + 1 < code.size(); ++pos) {
        std::size_t operand = no_position;
        if (code.is_punctuator(pos, '&')) {
            // Unary only: after an operand it is a bitwise and.
            const bool after_operand = pos > 0
                                       && (code.is_identifier(pos - 1) || code.kind(pos - 1) == TokenKind::Number
                                           || code.is_punctuator(pos - 1, ')') || code.is_punctuator(pos - 1, ']'));
            if (!after_operand)
                operand = pos + 1;
        } else if (code.is(pos, "sizeof")) {
            operand = code.is_punctuator(pos + 1, '(') && code.is_punctuator(pos + 3, ')') ? pos + 2 : pos + 1;
        }
        if (operand == no_position || !code.is_identifier(operand))
            continue;
        for (const std::string& name : float_parameters) {
            if (code.text(operand) == name)
                c.warn(std::string("Address or size of float parameter ")
                           .append(name)
                           .append(": a K&R definition receives it as double"));
        }
    }
}

} // namespace vorn
