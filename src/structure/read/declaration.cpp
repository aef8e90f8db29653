// A small recursive reader over code positions. It never looks past the end
// it was given, and it gives up (Ending::Unexpected) on what it does not
// know rather than guess further; nesting deeper than max_nesting gives up
// too, so that no input can exhaust the stack.
#include "structure/read/declaration.h"

#include <array>
#include <cstdint>
#include <utility>

namespace vorn {

namespace {

constexpr std::size_t max_nesting = 200;

class Parser {
public:
    Parser(const Code& code, const TypedefNames& typedef_names, std::size_t end) : code(code), typedef_names(typedef_names), end(end) {}

    void specifiers(std::size_t& pos, Declaration& d, Form form) const;
    bool declarator(std::size_t& pos, Declarator& d, bool abstract, std::size_t depth);
    bool skip_group(std::size_t& pos) const;
    std::size_t skip_expression(std::size_t pos, bool braces) const;

    const Code& code;
    const TypedefNames& typedef_names;
    std::size_t end;

private:
    bool is_grouping(std::size_t pos, bool abstract) const;
    std::size_t after_macro_word(std::size_t pos) const;
    bool is_parameter_list(std::size_t open, std::size_t close) const;
    bool can_follow_name(std::size_t pos) const;
    Word word(std::size_t pos) const { return code.word(pos); }
    // Asked at nearly every step of a declarator: always inlined.
    [[gnu::always_inline]] bool at(std::size_t pos, char c) const { return pos < end && code.is_punctuator(pos, c); }
    bool name_at(std::size_t pos) const { return pos < end && code.is_identifier(pos); }
};

// Steps over the bracket group opening at `pos`; false when it has no
// partner within the range.
bool Parser::skip_group(std::size_t& pos) const
{
    const std::size_t close = code.partner(pos);
    if (close == no_position || close >= end)
        return false;
    pos = close + 1;
    return true;
}

// Where an initializer or a bit-field width that starts at `pos` ends: at
// the next ",", ";" or "{" outside brackets, or the end. An initializer's
// (`braces`) brace list whose "}" stands in the range is its own.
std::size_t Parser::skip_expression(std::size_t pos, bool braces) const
{
    const auto own_list = [&](std::size_t at_pos) {
        return braces && code.partner(at_pos) != no_position && code.partner(at_pos) < end;
    };
    while (pos < end && !at(pos, ',') && !at(pos, ';') && !(at(pos, '{') && !own_list(pos))) {
        const std::size_t close = code.partner(pos);
        pos = close != no_position && close < end && close > pos ? close + 1 : pos + 1;
    }
    return pos;
}

void Parser::specifiers(std::size_t& pos, Declaration& d, Form form) const
{
    const std::size_t start = pos;
    while (pos < end) {
        if (code.kind(pos) == TokenKind::String && pos > start && code.is(pos - 1, "extern")) {
            ++pos; // extern "C"
            continue;
        }
        if (!name_at(pos))
            break;
        const std::string_view text = code.text(pos);
        switch (code.word(pos)) {
        case Word::Storage:
            d.is_typedef = d.is_typedef || code.keyword(pos) == keyword("typedef");
            d.static_or_extern = d.static_or_extern || code.keyword(pos) == keyword("static")
                                 || code.keyword(pos) == keyword("extern");
            ++pos;
            continue;
        case Word::FunctionSpec:
        case Word::Qualifier:
            ++pos;
            continue;
        case Word::Type:
            d.known_type = true;
            ++pos;
            continue;
        case Word::Tag:
            d.known_type = true;
            ++pos;
            while (name_at(pos) && word(pos) == Word::Attribute) {
                ++pos;
                if (at(pos, '(') && !skip_group(pos))
                    return;
            }
            if (name_at(pos) && word(pos) == Word::Other)
                ++pos;
            if (at(pos, '{') && !skip_group(pos))
                return;
            continue;
        case Word::Attribute:
            ++pos;
            if (at(pos, '(') && !skip_group(pos))
                return;
            if (text == "typeof" || text == "__typeof__")
                d.known_type = true;
            continue;
        case Word::Statement:
            return;
        case Word::Other:
            break;
        }
        // After a macro ("local bin *f(...)") a known typedef name is still
        // the type; but where only declarations stand, one after a name
        // taken for a type that ends the first declarator or the
        // declaration is the declared name, since a declaration declares
        // something: "mode_t count;" hides the typedef name count. Before
        // "=" or "[" it stays the type, as in C++'s "using type = T;".
        const std::size_t after = pos + 1;
        const bool declared_name = form == Form::Leading && d.guessed_type
                                   && (at(after, ';') || at(after, ','));
        if (typedef_names.contains(text) && !d.known_type && !declared_name) {
            d.known_type = true;
            ++pos;
            continue;
        }
        // A name of unknown meaning: a macro or a type when something of the
        // declaration still follows it, else the declared name.
        const std::size_t next = pos + 1;
        const bool wrapper_follows = at(next + 1, '(') && at(next + 2, '(');
        // In a parameter, after the type, a name with one word after it
        // that ends the parameter is its name and an attribute macro:
        // "unsigned int flags UNUSED". Elsewhere the word before the name
        // is the macro: "typedef unsigned char FAR Bytef;".
        if (form == Form::Parameter && d.known_type && name_at(next) && word(next) == Word::Other && next + 1 >= end)
            break;
        if (name_at(next) && !(wrapper_follows && word(next) == Word::Other)) {
            d.guessed_type = true; // "LUA_API int", "size_t n"
            ++pos;
            continue;
        }
        // After a macro, a type before a parenthesised name:
        // "LUA_API size_t (to_number) (lua_State *L)".
        if (d.guessed_type && !d.known_type && at(next, '(') && name_at(next + 1) && at(next + 2, ')')
            && at(next + 3, '(')) {
            ++pos;
            continue;
        }
        if (at(next, '(') && !d.known_type && !d.guessed_type) {
            const std::size_t close = code.partner(next);
            if (close != no_position && close + 1 < end && name_at(close + 1)) {
                pos = close + 1; // "CJSON_PUBLIC(double) value(...)"
                d.guessed_type = true;
                continue;
            }
        }
        const bool pointer_follows = at(next, '*') || (at(next, '(') && at(next + 1, '*'));
        if (pointer_follows && !d.known_type) {
            d.guessed_type = true; // "FILE *fp", "handler (*fp)(int)"
            ++pos;
            continue;
        }
        break;
    }
    d.specifiers_end = pos;
}

bool Parser::is_grouping(std::size_t pos, bool abstract) const
{
    const std::size_t next = pos + 1;
    if (at(next, '*') || at(next, '(') || at(next, '^'))
        return true;
    // A group that another list or an array's bounds follow groups: no
    // function returns a function or an array. "int (ATTR *)(void)".
    const std::size_t close = code.partner(pos);
    if (close != no_position && close < end && (at(close + 1, '(') || at(close + 1, '[')))
        return true;
    if (!name_at(next))
        return false; // "()", "(...)": a list
    if (word(next) != Word::Other || typedef_names.contains(code.text(next)))
        return false; // "(int)", "(size_t)": a list
    // A parenthesised name, "(lua_gettop)"; among parameters only alone.
    return !abstract || at(next + 1, ')');
}

// True when what stands at `pos` can follow a macro word inside a
// declarator: a "*", or the name of a function whose list declares
// parameters with their types. A name and nothing else after it is the
// declarator's, the word after it an attribute macro: "char *p UNUSED".
bool Parser::can_follow_name(std::size_t pos) const
{
    if (at(pos, '*') || at(pos, '^'))
        return true;
    if (!name_at(pos) || word(pos) != Word::Other || typedef_names.contains(code.text(pos)) || !at(pos + 1, '(')
        || at(pos + 2, '('))
        return false; // "f OF((int a))": f is the name
    const std::size_t close = code.partner(pos + 1);
    if (close == no_position || close >= end)
        return false;
    const ParameterList list{pos + 1, close};
    return !is_identifier_list(code, typedef_names, list) && is_parameter_list(list.open, list.close);
}

// Where a macro word before a declarator's name ends, or no_position when
// `pos` holds none. No C declarator has a name before a "*" or before
// another name, so such a name is a macro that expands to an attribute or a
// calling convention: "crc_t FAR *p", "char * ZEXPORT name_of(int)",
// "(CDECL *alloc_fn)". With arguments that are no parameter list it must be
// followed by the declared name and that name's list:
// "void * ALLOC_SIZE(2) mem_alloc(unsigned n)". A word after the name is an
// attribute macro, "char *p UNUSED", and "f OF((int a))" a name whose list
// the macro makes.
std::size_t Parser::after_macro_word(std::size_t pos) const
{
    if (!name_at(pos) || word(pos) != Word::Other)
        return no_position;
    const std::size_t next = pos + 1;
    if (!at(next, '('))
        return can_follow_name(next) && !typedef_names.contains(code.text(pos)) ? next : no_position;
    // "fclose (FILE *fp) __nonnull ((1))" is the name, its list and an
    // attribute: the arguments of a macro word are no parameter list.
    const std::size_t close = code.partner(next);
    if (close == no_position || close >= end || !name_at(close + 1) || word(close + 1) != Word::Other
        || !at(close + 2, '(') || is_parameter_list(next, close) || typedef_names.contains(code.text(pos)))
        return no_position;
    return close + 1;
}

// True when the group between `open` and `close` can hold parameter
// declarations: "(int a, char *)", "(a, b)", "(...)", "(void (*)(int))"
// can, while "(s + 1)", "(1, 2)", "({ ... })" and "(x ? a : b)" cannot,
// so that an expression in brackets is never emptied. What a parameter
// declaration holds is names, "*", "^", brackets and "..."; what stands
// in an array's bounds, a member list after its tag or an attribute's
// group is not looked at. One sweep, reading no item as a declaration.
bool Parser::is_parameter_list(std::size_t open, std::size_t close) const
{
    bool item_empty = true;
    for (std::size_t pos = open + 1; pos < close; ++pos) {
        const Token& t = code.token(pos);
        if (t.kind == TokenKind::Identifier) {
            item_empty = false;
            if (word_of(t.keyword) == Word::Attribute && at(pos + 1, '(')) {
                const std::size_t group = code.partner(pos + 1);
                if (group == no_position || group >= close)
                    return false;
                pos = group;
            }
            continue;
        }
        if (t.kind != TokenKind::Punctuator)
            return false; // a number or a literal
        if (t.end - t.begin == 3 && code.text(pos) == "...") {
            item_empty = false;
            continue;
        }
        if (t.end - t.begin != 1)
            return false; // "->", "==", "::", ...
        switch (t.lead) {
        case '*':
        case '^':
        case '(':
        case ')':
            item_empty = false;
            continue;
        case ',':
            if (item_empty)
                return false;
            item_empty = true;
            continue;
        case '{':
            if (!code.is_identifier(pos - 1))
                return false; // a statement expression: "({ int r; ... })"
            [[fallthrough]];
        case '[': {
            const std::size_t partner = code.partner(pos);
            if (partner == no_position || partner >= close)
                return false;
            pos = partner;
            item_empty = false;
            continue;
        }
        default:
            return false;
        }
    }
    return !item_empty || close == open + 1;
}

bool Parser::declarator(std::size_t& pos, Declarator& d, bool abstract, std::size_t depth)
{
    if (depth > max_nesting)
        return false;
    std::size_t pointers = 0;
    while (pos < end) {
        if (at(pos, '*') || at(pos, '^')) {
            d.plain = false;
            ++pointers;
            ++pos;
        } else if (name_at(pos) && (word(pos) == Word::Qualifier || word(pos) == Word::FunctionSpec)) {
            ++pos;
        } else if (name_at(pos) && word(pos) == Word::Attribute) {
            ++pos;
            if (at(pos, '(') && !skip_group(pos))
                return false;
        } else if (const std::size_t after = after_macro_word(pos); after != no_position) {
            pos = after;
        } else {
            break;
        }
    }
    bool after_name = false;
    if (at(pos, '(') && is_grouping(pos, abstract)) {
        const std::size_t close = code.partner(pos);
        if (close == no_position || close >= end)
            return false;
        const bool only_a_name = close == pos + 2;
        const std::size_t saved = end;
        end = close;
        std::size_t inner = pos + 1;
        const bool ok = declarator(inner, d, abstract, depth + 1) && inner == close;
        end = saved;
        if (!ok)
            return false;
        pos = close + 1;
        after_name = only_a_name && d.name == close - 1;
    } else if (name_at(pos) && word(pos) == Word::Other) {
        d.name = pos++;
        after_name = true;
        if (name_at(pos) && word(pos) == Word::Other && at(pos + 1, '(') && at(pos + 2, '(')) {
            d.wrapped = true; // "f OF((int a))": the macro makes the list
            ++pos;
            const std::size_t group = pos;
            if (!skip_group(pos))
                return false;
            after_name = false;
            // The list inside is the prototype an ANSI compiler sees.
            if (code.partner(group + 1) == pos - 2)
                d.steps.push_back(DeclaratorStep{DeclaratorStep::Kind::Function, group + 1, pos - 2});
        }
    }
    // A group right after the name that a list or bounds follow holds the
    // arguments of a macro that makes the name: "BZ_API(compress) (int a)",
    // "NS(encodings)[]". It is no list and no step of the type.
    if (after_name && d.name != no_position && at(pos, '(')) {
        const std::size_t close = code.partner(pos);
        if (close != no_position && close < end && (at(close + 1, '(') || at(close + 1, '['))) {
            d.macro_name = true;
            pos = close + 1;
        }
    }
    std::size_t lists_after_name = 0;
    bool after_list = false;
    while (at(pos, '[') || at(pos, '(')) {
        const std::size_t open = pos;
        if (!skip_group(pos))
            return false;
        d.plain = false;
        if (code.is_punctuator(open, '[')) {
            d.steps.push_back(DeclaratorStep{DeclaratorStep::Kind::Array, open, pos - 1});
            after_name = false;
            after_list = false;
            continue;
        }
        if (!is_parameter_list(open, pos - 1))
            return false;
        // A list after a list: no function returns a function, so the name
        // or the lists are made by macros in a way this reader cannot tell.
        if (after_list)
            d.unclear = true;
        after_list = true;
        if (after_name) {
            if (lists_after_name == 0)
                d.own = d.lists.size();
            ++lists_after_name;
        }
        d.steps.push_back(DeclaratorStep{DeclaratorStep::Kind::Function, open, pos - 1});
        d.lists.push_back(ParameterList{open, pos - 1});
    }
    // The pointers before a declarator apply after what follows it.
    for (std::size_t i = 0; i < pointers; ++i)
        d.steps.push_back(DeclaratorStep{DeclaratorStep::Kind::Pointer, 0, 0});
    return true;
}

// The declarator `used` of `d`, empty, in the room of one read before
// when there is one: a declaration read into an old one allocates nothing
// its predecessor did not.
Declarator& fresh_declarator(Declaration& d, std::size_t used)
{
    if (used == d.declarators.size())
        return d.declarators.emplace_back();
    Declarator& dr = d.declarators[used];
    std::vector<ParameterList> lists = std::move(dr.lists);
    std::vector<DeclaratorStep> steps = std::move(dr.steps);
    dr = Declarator{};
    lists.clear();
    steps.clear();
    dr.lists = std::move(lists);
    dr.steps = std::move(steps);
    return dr;
}

// The declarators and how they end; returns how many of d.declarators it
// filled.
std::size_t read_declarators(Parser& p, Declaration& d, std::size_t pos, Form form)
{
    const bool abstract = form == Form::Parameter || form == Form::TypeName;
    if (form == Form::Declarators && p.code.is_punctuator(pos, ','))
        ++pos;
    std::size_t used = 0;
    for (;;) {
        Declarator& dr = fresh_declarator(d, used);
        dr.first = pos;
        if (!p.declarator(pos, dr, abstract, 0)) {
            d.ending = Ending::Unexpected;
            d.end = pos;
            return used;
        }
        dr.end = pos;
        if ((form == Form::Full || form == Form::Leading) && used == 0 && dr.own != no_position && pos < p.end
            && is_identifier_list(p.code, p.typedef_names, dr.lists[dr.own])
            && (starts_declaration(p.code, p.typedef_names, pos) || starts_macro_parameter(p.code, p.typedef_names, pos))) {
            d.ending = Ending::KrParameters;
            d.end = pos;
            return used + 1;
        }
        // Attributes and attribute macros after the declarator.
        while (pos < p.end && p.code.is_identifier(pos)) {
            const Word w = p.code.word(pos);
            if ((w != Word::Other && w != Word::Attribute) || p.typedef_names.contains(p.code.text(pos)))
                break;
            ++pos;
            if (p.code.is_punctuator(pos, '(') && !p.skip_group(pos)) {
                d.ending = Ending::Unexpected;
                d.end = pos;
                return used;
            }
        }
        if (p.code.is_punctuator(pos, ':') && pos < p.end)
            pos = p.skip_expression(pos + 1, false);
        if (p.code.is_punctuator(pos, '=') && pos < p.end) {
            dr.has_initializer = true;
            dr.initializer.first = pos + 1;
            pos = p.skip_expression(pos + 1, true);
            dr.initializer.end = pos;
        }
        ++used;
        d.end = pos;
        if (pos >= p.end) {
            d.ending = Ending::None;
            return used;
        }
        if (p.code.is_punctuator(pos, ',') && !abstract) {
            ++pos;
            continue;
        }
        d.ending = p.code.is_punctuator(pos, ';')   ? Ending::Semicolon
                   : p.code.is_punctuator(pos, '{') ? Ending::Brace
                                                    : Ending::Unexpected;
        return used;
    }
}

// True when the type words of the specifiers are "float" alone.
bool is_float_alone(const Code& code, std::size_t from, std::size_t to)
{
    bool seen_float = false;
    for (std::size_t pos = from; pos < to; ++pos) {
        const Word w = code.word(pos);
        if (code.keyword(pos) == keyword("float"))
            seen_float = true;
        else if (w == Word::Type || w == Word::Tag)
            return false;
    }
    return seen_float;
}

} // namespace

void read_declaration(const Code& code, const TypedefNames& typedef_names, std::size_t from, std::size_t to, Form form,
                      Declaration& d)
{
    std::vector<Declarator> declarators = std::move(d.declarators);
    d = Declaration{};
    d.declarators = std::move(declarators);
    Parser parser(code, typedef_names, std::min(to, code.size()));
    d.first = from;
    std::size_t pos = from;
    if (form != Form::Declarators)
        parser.specifiers(pos, d, form);
    d.specifiers_end = pos;
    d.float_type = is_float_alone(code, from, pos);
    std::size_t used = 0;
    if (form == Form::TypeName && pos == parser.end)
        d.end = pos; // the type alone: "(int)"
    else
        used = read_declarators(parser, d, pos, form);
    d.declarators.resize(used);
}

Declaration read_declaration(const Code& code, const TypedefNames& typedef_names, std::size_t from, std::size_t to, Form form)
{
    Declaration d;
    read_declaration(code, typedef_names, from, to, form, d);
    return d;
}

std::vector<Range> list_items(const Code& code, const ParameterList& list)
{
    std::vector<Range> items;
    std::size_t start = list.open + 1;
    std::size_t pos = start;
    while (pos < list.close) {
        if (code.is_punctuator(pos, ',')) {
            items.push_back(Range{start, pos});
            start = ++pos;
            continue;
        }
        const std::size_t close = code.partner(pos);
        pos = close != no_position && close > pos && close < list.close ? close + 1 : pos + 1;
    }
    if (start < list.close || !items.empty())
        items.push_back(Range{start, list.close});
    return items;
}

std::vector<Range> cut_at_directives(const Code& code, std::size_t from, std::size_t to)
{
    std::vector<Range> segments;
    std::size_t start = from;
    std::size_t depth = 0;
    const std::vector<Token>& tokens = code.all_tokens();
    for (std::size_t pos = from; pos < to; ++pos) {
        if (pos > from) {
            bool directive = false;
            for (std::size_t i = code.all_index(pos - 1) + 1; i < code.all_index(pos) && !directive; ++i)
                directive = tokens[i].kind == TokenKind::Directive;
            if (directive && depth > 0)
                return {};
            if (directive) {
                segments.push_back(Range{start, pos});
                start = pos;
            }
        }
        if (code.is_punctuator(pos, '(') || code.is_punctuator(pos, '['))
            ++depth;
        else if ((code.is_punctuator(pos, ')') || code.is_punctuator(pos, ']')) && depth > 0)
            --depth;
    }
    if (start < to)
        segments.push_back(Range{start, to});
    return segments;
}

bool is_identifier_list(const Code& code, const TypedefNames& typedef_names, const ParameterList& list)
{
    // The items as list_items cuts them, each to be one such name: a name
    // then a "," or the ")".
    if (list.close == list.open + 1)
        return false;
    for (std::size_t pos = list.open + 1; pos < list.close; pos += 2) {
        if (!code.is_identifier(pos) || code.word(pos) != Word::Other || typedef_names.contains(code.text(pos)))
            return false;
        if (pos + 1 != list.close && (!code.is_punctuator(pos + 1, ',') || pos + 2 == list.close))
            return false; // more than a name, or nothing after the last ","
    }
    return true;
}

bool starts_macro_parameter(const Code& code, const TypedefNames& typedef_names, std::size_t pos)
{
    if (!code.is_identifier(pos) || code.word(pos) != Word::Other || typedef_names.contains(code.text(pos))
        || !code.is_punctuator(pos + 1, '('))
        return false;
    const std::size_t close = code.partner(pos + 1);
    return close != no_position && starts_declaration(code, typedef_names, pos + 2)
           && (code.is_punctuator(close + 1, ';') || code.is_punctuator(close + 1, ','));
}

bool starts_declaration(const Code& code, const TypedefNames& typedef_names, std::size_t pos)
{
    if (!code.is_identifier(pos))
        return false;
    const Word w = code.word(pos);
    if (w == Word::Storage || w == Word::Type || w == Word::Tag || w == Word::Qualifier || w == Word::FunctionSpec)
        return true;
    if (w != Word::Other)
        return false;
    return typedef_names.contains(code.text(pos)) || code.is_identifier(pos + 1) || code.is_punctuator(pos + 1, '*');
}

} // namespace vorn
