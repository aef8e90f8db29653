// Hands each piece to the rewrites that apply where it stands. Outside
// function bodies a piece is a declaration or a definition; in a body it is
// a declaration only when it starts like one (a type, a known typedef name,
// or a name followed by a declarator) and never with a statement keyword;
// everything else is an expression, where only the type names of casts and
// sizeof change. A piece with nothing the rewrites look for is left at once.
#include "structure/rewrite.h"

#include <string>

#include "driver/text.h"
#include "structure/code.h"
#include "structure/declaration.h"
#include "structure/structure.h"

namespace vorn {

namespace {

// True when the piece holds something a rewrite may change or learn from:
// a "(", a second string literal or one beside a name, or one of a few
// words.
bool worth_reading(const Buffer& buffer, const Piece& piece, bool tracking_floats)
{
    std::size_t strings = 0;
    TokenKind previous = TokenKind::Punctuator;
    for (std::size_t i = piece.first; i <= piece.last; ++i) {
        const Token& t = buffer.tokens[i];
        if (t.kind == TokenKind::Comment || t.kind == TokenKind::Directive)
            continue;
        const bool beside = (t.kind == TokenKind::String && previous == TokenKind::Identifier)
                            || (t.kind == TokenKind::Identifier && previous == TokenKind::String);
        previous = t.kind;
        if (beside || (t.kind == TokenKind::String && ++strings == 2))
            return true;
        if (t.kind == TokenKind::Punctuator && buffer.text(t) == "(")
            return true;
        if (t.kind == TokenKind::Identifier) {
            const std::string_view w = buffer.text(t);
            if (w == "typedef" || w == "float" || w == "inline" || w == "__inline" || w == "restrict"
                || w == "long" || w == "_Bool" || w == "enum")
                return true;
            if (tracking_floats && w == "sizeof")
                return true;
        }
        if (tracking_floats && t.kind == TokenKind::Punctuator && buffer.text(t) == "&")
            return true;
    }
    return piece.enum_list;
}

// The code positions before the piece's last token when that token ends
// it ("}" or ","), else all of them.
std::size_t content_end(const Code& code, const Piece& piece)
{
    return (piece.end == '}' || piece.end == ',') && code.size() > 0 ? code.size() - 1 : code.size();
}

std::size_t skip_blanks(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && is_white(text[pos]))
        ++pos;
    return pos;
}

bool has_type_word(const Code& code, const Tables& tables, const ParameterList& list)
{
    for (std::size_t pos = list.open + 1; pos < list.close; ++pos) {
        if (!code.is_identifier(pos))
            continue;
        const Word w = classify_word(code.text(pos));
        if (w == Word::Type || w == Word::Tag || tables.is_typedef(code.text(pos)))
            return true;
    }
    return false;
}

} // namespace

void Rewriter::piece(const Piece& piece, DeclarationReader& reader)
{
    if (!float_parameters.empty() && reader.depth() < float_depth)
        float_parameters.clear();
    const bool tracking = !float_parameters.empty() && piece.scope == Scope::Block;
    if (!worth_reading(buffer, piece, tracking)) {
        if (piece.end == '{' && piece.opens == BraceKind::Body)
            enter_body(piece);
        return;
    }
    const Code code(buffer, buffer.tokens, piece.first, piece.last);
    const Construct c{code, buffer, tables, options, buffer.tokens[piece.first].line};
    const Range content{0, content_end(code, piece)};
    rewrite_newer_keywords(c, content);
    join_strings(c, content);
    empty_type_name_lists(c, content);
    if (options.convert_enums)
        convert_enumerations(c);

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
    if (tracking)
        check_float_uses(c);
    if (piece.end == '{' && piece.opens == BraceKind::Body)
        enter_body(piece);
    if (kr_header) {
        reader.set_lead(Lead::KrParameters);
        kr_header = false;
    }
}

void Rewriter::directive(std::size_t first, std::size_t last)
{
    std::vector<Token> body;
    if (!define_body(first, last, body) || body.empty())
        return;
    const Code code(buffer, body, 0, body.size() - 1);
    const Construct c{code, buffer, tables, options, buffer.tokens[first].line};
    const Range all{0, code.size()};
    rewrite_newer_keywords(c, all);
    join_strings(c, all);
    empty_type_name_lists(c, all);
    // A body that is a declaration or a type: "#define HANDLER int (*)(int)".
    if (starts_declaration(code, tables, 0)) {
        const Declaration d = read_declaration(code, tables, 0, code.size(), Form::Full);
        if ((d.ending == Ending::None || d.ending == Ending::Semicolon) && d.specifiers_end > 0)
            rewrite_declaration(c, d);
    }
}

// The code tokens of a #define's body, over all its lines: false when the
// directive is no #define, or when a comment or literal in it runs from one
// of its lines into the next, which is then left as it is.
bool Rewriter::define_body(std::size_t first, std::size_t last, std::vector<Token>& body) const
{
    const std::string& head = buffer.lines[buffer.tokens[first].line];
    std::size_t pos = skip_blanks(head, 0);
    pos = skip_blanks(head, pos + 1); // the '#'
    if (std::string_view(head).substr(pos, 6) != "define" || pos + 6 >= head.size() || !is_white(head[pos + 6]))
        return false;
    pos = skip_blanks(head, pos + 6);
    while (pos < head.size() && is_ident_char(head[pos]))
        ++pos;
    if (pos < head.size() && head[pos] == '(') {
        pos = head.find(')', pos);
        if (pos == std::string::npos)
            return false;
        ++pos;
    }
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
    const Declaration d = read_declaration(code, tables, from, to, form);
    if (d.ending == Ending::Unexpected)
        return;
    if (d.is_typedef || piece.typedef_head) {
        for (const Declarator& dr : d.declarators) {
            if (dr.name != no_position)
                tables.add_typedef(code.text(dr.name));
        }
    }
    if (d.ending == Ending::KrParameters) {
        kr_header = true;
        parameter_declaration(c, d.end);
        return;
    }
    if (d.ending == Ending::Brace && piece.opens == BraceKind::Body) {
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
    const Declaration d = read_declaration(c.code, tables, from, c.code.size(), Form::Full);
    if (d.ending == Ending::Unexpected)
        return;
    rewrite_declaration(c, d);
    collect_float_parameters(d, c.code, pending_floats);
}

void Rewriter::statement(const Construct& c, const Piece& piece)
{
    const Code& code = c.code;
    std::size_t pos = 0;
    // Labels: "done: return f(x);".
    while (code.is_identifier(pos) && classify_word(code.text(pos)) == Word::Other && code.is_punctuator(pos + 1, ':'))
        pos += 2;
    if (!code.is_identifier(pos))
        return;
    const Word w = classify_word(code.text(pos));
    if (w == Word::Statement)
        return;
    if (w != Word::Other || tables.is_typedef(code.text(pos))) {
        declaration(c, piece, Form::Full, pos);
        return;
    }
    // An unknown name: a declaration when a declarator follows it.
    const bool declarator_follows = code.is_identifier(pos + 1) || code.is_punctuator(pos + 1, '*')
                                    || (code.is_punctuator(pos + 1, '(') && code.is_punctuator(pos + 2, '*'));
    if (!declarator_follows)
        return;
    const Declaration d = read_declaration(code, tables, pos, content_end(code, piece), Form::Full);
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

void Rewriter::enter_body(const Piece& piece)
{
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
                c.warn("Address or size of float parameter " + name + ": a K&R definition receives it as double");
        }
    }
}

} // namespace vorn
