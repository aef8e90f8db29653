// One sweep over a piece's tokens notes every trigger; a #define body is
// read as text, without tokens.
#include "structure/triggers.h"

#include <cstddef>

#include "structure/read/chars.h"
#include "structure/read/line_search.h"
#include "structure/read/words.h"

namespace vorn {

namespace {

// True when the identifier `t` is __declspec or a name that begins with
// __attribute ("__attribute__", "__attribute_pure__").
bool is_attribute_word(const Buffer& buffer, const Token& t)
{
    switch (t.keyword) {
    case keyword("__attribute__"):
    case keyword("__attribute"):
    case keyword("__declspec"):
        return true;
    case 0: // the keywords above are the only ones that begin so
        return t.lead == '_' && t.end - t.begin > 11 && buffer.text(t).starts_with("__attribute");
    default:
        return false;
    }
}

// True when `t` is the one-character punctuator `c`.
bool is_punctuator(const Token& t, char c)
{
    return t.kind == TokenKind::Punctuator && t.end - t.begin == 1 && t.lead == c;
}

// True when a piece that begins with the code tokens `first` and `second`
// may declare something: outside bodies anything that begins with a name;
// in a body what begins with a declaration's word, a typedef name, or a
// name followed by a declarator.
bool may_declare(const Buffer& buffer, const Tables& tables, const Piece& piece, const Token* first, const Token* second)
{
    if (piece.lead != Lead::Fresh)
        return true;
    if (first == nullptr || first->kind != TokenKind::Identifier)
        return false;
    const Word w = word_of(first->keyword);
    switch (piece.scope) {
    case Scope::File:
    case Scope::Members:
        return w != Word::Statement;
    case Scope::EnumList:
        return true;
    case Scope::Block: {
        if (w == Word::Statement)
            return false;
        if (w != Word::Other || tables.typedef_names.contains(buffer.text(*first)))
            return true;
        // An unknown name before a declarator, or a label before anything.
        return second != nullptr
               && (second->kind == TokenKind::Identifier || is_punctuator(*second, '*')
                   || is_punctuator(*second, '(') || is_punctuator(*second, ':'));
    }
    case Scope::Initializer:
        return false;
    }
    return false;
}

// True when a name that is no keyword is one of the C99 forms' words.
bool is_c99_word(const Buffer& buffer, const Token& token)
{
    if (token.lead != '_')
        return false;
    const std::string_view w = buffer.text(token);
    return is_word(w, "__func__") || is_word(w, "_Static_assert") || is_word(w, "_Pragma");
}

// True when a literal's text holds a backslash before u or U.
bool has_universal_escape(std::string_view text)
{
    for (std::size_t i = text.find('\\'); i != std::string_view::npos && i + 1 < text.size(); i = text.find('\\', i + 2)) {
        if (text[i + 1] == 'u' || text[i + 1] == 'U')
            return true;
    }
    return false;
}

// What a number asks for: a hexadecimal floating constant gets a decimal
// one, a long long constant a warning.
void note_number(std::string_view text, Triggers& t)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && text.find_first_of("pP") != std::string_view::npos)
        t.c99 = true;
    const char last = text.back();
    if (last == 'l' || last == 'L' || last == 'u' || last == 'U')
        t.newer = t.newer || text.find("ll") != std::string_view::npos || text.find("LL") != std::string_view::npos;
}

// Notes what one identifier of a piece asks for.
void note_word(const Buffer& buffer, const Tables& tables, const Token& token, bool tracking_floats, Triggers& t)
{
    switch (token.keyword) { // most names are no keyword
    case 0:
        if (is_c99_word(buffer, token)) {
            t.c99 = true;
        } else if (token.lead == 'b' && tables.booleans.stdbool && is_word(buffer.text(token), "bool")) {
            t.newer = true;
            t.booleans = true;
        }
        break;
    case keyword("inline"):
    case keyword("__inline"):
    case keyword("restrict"):
    case keyword("long"):
    case keyword("_Complex"):
        t.newer = true;
        break;
    case keyword("_Bool"):
        t.newer = true;
        t.booleans = true;
        t.bool_keyword = true;
        break;
    case keyword("enum"):
        t.enumeration = true;
        break;
    case keyword("typedef"):
        t.typedef_word = true;
        t.learn = true;
        break;
    case keyword("float"):
        t.learn = true;
        break;
    case keyword("sizeof"):
        t.float_use = t.float_use || tracking_floats;
        break;
    case keyword("for"):
        t.loop = true;
        break;
    default:
        break;
    }
}

} // namespace

// What a punctuator followed by `next` asks of the C99 forms: "&" before
// a name of a function, "(" before "{" (a statement expression), a "[" a
// member or a parameter fills, a backslash.
bool wants_c99(const Buffer& buffer, const Tables& tables, char c, const Token* next, Scope scope)
{
    if (c == '\\')
        return true;
    if (next == nullptr)
        return false;
    switch (c) {
    case '&': {
        if (next->kind != TokenKind::Identifier)
            return false;
        const Declared* d = tables.types.global_declared(buffer.text(*next));
        return d != nullptr && d->text.find('(') != std::string_view::npos; // perhaps a function
    }
    case '(':
        return is_punctuator(*next, '{');
    case '[':
        if (next->kind == TokenKind::Identifier)
            return next->keyword == keyword("static") || word_of(next->keyword) == Word::Qualifier;
        return (is_punctuator(*next, ']') && scope == Scope::Members) || (is_punctuator(*next, '*') && scope != Scope::Block);
    default:
        return false;
    }
}

// The code token after the one at `i` within the piece, or null.
const Token* next_code(const Buffer& buffer, const Piece& piece, std::size_t i)
{
    if (i < piece.last && buffer.tokens[i + 1].kind != TokenKind::Comment && buffer.tokens[i + 1].kind != TokenKind::Directive)
        return &buffer.tokens[i + 1]; // nearly always
    for (std::size_t j = i + 1; j <= piece.last; ++j) {
        const TokenKind kind = buffer.tokens[j].kind;
        if (kind != TokenKind::Comment && kind != TokenKind::Directive)
            return &buffer.tokens[j];
    }
    return nullptr;
}

Triggers triggers_of(const Buffer& buffer, const Tables& tables, const Piece& piece, bool tracking_floats,
                     bool returns_bool)
{
    Triggers t;
    const bool booleans = tables.booleans.declared;
    bool variable_extent = false; // a "[" before a name or a "(": perhaps a variable-length array
    std::size_t strings = 0;
    std::size_t depth = 0;
    TokenKind previous = TokenKind::Punctuator;
    const Token* previous_token = nullptr;
    // The parentheses of an attribute hold no list to empty: "__attribute__ ((pure))".
    bool attribute_next = false;
    std::size_t attribute_depth = 0;
    const Token* const tokens = buffer.tokens.data();
    for (std::size_t i = piece.first; i <= piece.last; ++i) {
        const Token& token = tokens[i];
        const TokenKind kind = token.kind;
        if (kind == TokenKind::Comment || kind == TokenKind::Directive)
            continue;
        const bool punctuator = kind == TokenKind::Punctuator && token.end - token.begin == 1;
        const char c = punctuator ? token.lead : '\0'; // a one-character punctuator, else '\0'
        if (c == '(' && previous_token != nullptr) {
            // A call whose callee may have a prototype.
            if (previous == TokenKind::Identifier)
                t.calls = t.calls || tables.types.may_be_prototyped(buffer.text(*previous_token));
            else if (previous == TokenKind::Punctuator)
                t.calls = t.calls || is_punctuator(*previous_token, ')') || is_punctuator(*previous_token, ']');
        }
        previous_token = &token;
        switch (kind) {
        case TokenKind::Punctuator:
            if (attribute_next || attribute_depth > 0) {
                if (c == '(')
                    ++attribute_depth;
                else if (c == ')' && attribute_depth > 0)
                    --attribute_depth;
                attribute_next = false;
                break;
            }
            switch (c) {
            case '[':
                if (!t.c99) {
                    const Token* next = next_code(buffer, piece, i);
                    if (piece.scope == Scope::Block && next != nullptr
                        && (next->kind == TokenKind::Identifier || is_punctuator(*next, '(')))
                        variable_extent = true;
                    else
                        t.c99 = wants_c99(buffer, tables, c, next, piece.scope);
                }
                break;
            case '\\':
                t.c99 = true;
                break;
            case '(':
                if (!t.c99 && i < piece.last && (tokens[i + 1].lead == '{' || tokens[i + 1].kind == TokenKind::Comment))
                    t.c99 = wants_c99(buffer, tables, c, next_code(buffer, piece, i), piece.scope);
                // "()" changes nothing; a "(" with something in it may.
                if (i < piece.last && !is_punctuator(tokens[i + 1], ')'))
                    t.list = true;
                if (depth++ > 0)
                    t.nested = true;
                break;
            case ')':
                if (depth > 0)
                    --depth;
                break;
            case '&':
                if (tracking_floats)
                    t.float_use = true;
                if (!t.c99)
                    t.c99 = wants_c99(buffer, tables, c, next_code(buffer, piece, i), piece.scope);
                break;
            case '=':
                t.equals = true;
                break;
            case '{':
                t.braces = t.braces || i < piece.last;
                break;
            default:
                break;
            }
            break;
        case TokenKind::Identifier:
            attribute_next = is_attribute_word(buffer, token);
            if (previous == TokenKind::String)
                t.strings = true;
            note_word(buffer, tables, token, tracking_floats, t);
            if (token.lead == 'v' && buffer.text(token) == "va_start")
                t.va_start = true;
            // A store into a bool names one, or returns from a bool function.
            if (booleans && !t.booleans)
                t.booleans = tables.booleans.names.marked(buffer.text(token))
                             || (returns_bool && token.keyword == keyword("return"));
            break;
        case TokenKind::String:
        case TokenKind::CharConstant:
            attribute_next = false;
            if (token.lead != '"' && token.lead != '\'')
                t.c99 = true; // a prefix: L, u, U or u8
            else if (!t.c99 && has_universal_escape(buffer.text(token)))
                t.c99 = true;
            if (kind == TokenKind::String && (++strings == 2 || previous == TokenKind::Identifier))
                t.strings = true;
            break;
        case TokenKind::Number:
            attribute_next = false;
            note_number(buffer.text(token), t);
            break;
        default:
            attribute_next = false;
            break;
        }
        previous = kind;
    }
    // The first two code tokens tell whether the piece may declare a name.
    const Token* first = nullptr;
    const Token* second = nullptr;
    for (std::size_t i = piece.first; i <= piece.last && second == nullptr; ++i) {
        const TokenKind kind = tokens[i].kind;
        if (kind == TokenKind::Comment || kind == TokenKind::Directive)
            continue;
        if (first == nullptr)
            first = &tokens[i];
        else
            second = &tokens[i];
    }
    t.declares = may_declare(buffer, tables, piece, first, second);
    t.variable_extent = variable_extent && t.declares;
    return t;
}

bool is_declaration_word(std::string_view word, const Tables& tables)
{
    const Word w = classify_word(word);
    return w == Word::Storage || w == Word::Type || w == Word::Tag || w == Word::Qualifier
           || w == Word::FunctionSpec || tables.typedef_names.contains(word);
}

bool may_need_rewriting(std::string_view body, const Tables& tables)
{
    const std::size_t n = body.size();
    bool first_word = true;
    bool after_paren = false;
    for (std::size_t i = 0; i < n;) {
        const char c = body[i];
        const CharClass k = class_of(c);
        if (c == '"')
            return true;
        if (k == CharClass::Letter) {
            std::size_t j = i + 1;
            while (j < n && is_name_char(body[j]))
                ++j;
            const std::string_view word = body.substr(i, j - i);
            const bool newer_keyword = (c == 'i' || c == 'r' || c == 'l' || c == '_')
                                       && (is_word(word, "inline") || is_word(word, "__inline") || is_word(word, "restrict")
                                           || is_word(word, "long") || is_word(word, "_Bool") || is_word(word, "_Complex"));
            // A C99 form: a word of its own, bool, or a literal's prefix.
            const bool c99 = (c == '_' && (is_word(word, "__func__") || is_word(word, "_Static_assert") || is_word(word, "_Pragma")))
                             || (tables.booleans.stdbool && is_word(word, "bool"))
                             || (j < n && (body[j] == '\'' || body[j] == '"')
                                 && (is_word(word, "L") || is_word(word, "u") || is_word(word, "U") || is_word(word, "u8")));
            if (newer_keyword || c99 || (c == 'v' && is_word(word, "va_start")) || tables.variadic_macros.find(word) != nullptr)
                return true;
            const std::size_t after = skip_blanks(body, j);
            if (after < n && body[after] == '(' && tables.types.may_be_prototyped(word))
                return true; // a call that may need casts
            if (!first_word && !after_paren) {
                i = j;
                continue;
            }
            const std::size_t next = skip_blanks(body, j);
            const bool declarator_next = next < n && (body[next] == '*' || is_name_char(body[next]));
            const std::size_t inside = next < n && body[next] == '(' ? skip_blanks(body, next + 1) : n;
            const bool pointer_list_next = inside < n && body[inside] == '*';
            if ((first_word || after_paren)
                && (is_declaration_word(word, tables) || pointer_list_next || (first_word && declarator_next)))
                return true;
            first_word = after_paren = false;
            i = j;
            continue;
        }
        if (k == CharClass::Digit) {
            const std::size_t start = i;
            while (i < n && (is_name_char(body[i]) || body[i] == '.'
                             || ((body[i] == '+' || body[i] == '-') && (body[i - 1] == 'p' || body[i - 1] == 'P'))))
                ++i;
            const std::string_view number = body.substr(start, i - start);
            if (number.find("ll") != std::string_view::npos || number.find("LL") != std::string_view::npos
                || (number.size() > 2 && (number[1] == 'x' || number[1] == 'X') && number.find_first_of("pP") != std::string_view::npos))
                return true; // a long long constant or a hexadecimal floating one
            first_word = after_paren = false;
            continue;
        }
        if (k != CharClass::Blank) {
            if ((c == ')' || c == ']') && skip_blanks(body, i + 1) < n && body[skip_blanks(body, i + 1)] == '(')
                return true; // a call through a pointer: "(*fp)(x)"
            if ((c == '{' || c == ',') && skip_blanks(body, i + 1) < n
                && (body[skip_blanks(body, i + 1)] == '.' || body[skip_blanks(body, i + 1)] == '['))
                return true; // a designator: "{ .x = 1 }"
            if (c == '\\' || (c == '(' && skip_blanks(body, i + 1) < n && body[skip_blanks(body, i + 1)] == '{'))
                return true; // a universal character name, a statement expression
            after_paren = c == '(';
            first_word = false;
        }
        ++i;
    }
    return false;
}

} // namespace vorn
