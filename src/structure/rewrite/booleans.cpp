// A bool holds 0 or 1 whatever is stored into it; once it is an int
// (newer_keywords.cpp), each value stored into one is made 0 or 1 where it
// is written: assignments, initialisers (of bool members and elements too),
// the returns of a bool function, casts to bool, and, asked by
// call_casts.cpp, the arguments of bool parameters:
//     bool ok = n;  ok += 2;  return count;  (bool) x
//     int ok = !!(n);  ok = !!(ok + (2));  return !!(count);  (int)!!x
// A value known to be 0 or 1 (a comparison, !, && and ||, 0, 1, true,
// false, a bool) stays as written. Left with a warning: a compound store
// through an expression it cannot repeat, members it cannot follow.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "structure/know/declared_types.h"
#include "structure/read/line_search.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

constexpr std::size_t max_nesting = 64;

bool is_operand_end(const Code& code, std::size_t pos)
{
    switch (code.kind(pos)) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::CharConstant:
        return true;
    case TokenKind::Identifier:
        return code.word(pos) == Word::Other;
    default:
        return code.is_punctuator(pos, ')') || code.is_punctuator(pos, ']');
    }
}

bool is_parenthesised(const Code& code, Range r)
{
    return !r.empty() && code.is_punctuator(r.first, '(') && code.partner(r.first) == r.end - 1;
}

bool is_brace_list(const Code& code, Range r)
{
    return !r.empty() && code.is_punctuator(r.first, '{') && code.partner(r.first) == r.end - 1;
}

Range without_parentheses(const Code& code, Range r)
{
    while (is_parenthesised(code, r))
        r = Range{r.first + 1, r.end - 1};
    return r;
}

// The value of an integer constant, as far as telling 0 and 1 needs.
bool is_zero_or_one_constant(std::string_view number)
{
    while (!number.empty() && std::string_view("uUlL").find(number.back()) != std::string_view::npos)
        number.remove_suffix(1);
    if (number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X'))
        number.remove_prefix(2);
    while (number.size() > 1 && number.front() == '0')
        number.remove_prefix(1);
    return number == "0" || number == "1";
}

// The assignment operators, "=" and the compound ones.
bool is_assignment(std::string_view op)
{
    if (op.empty() || op.back() != '=')
        return false;
    return op.size() == 1 || op == "<<=" || op == ">>="
           || (op.size() == 2 && std::string_view("+-*/%&|^").find(op.front()) != std::string_view::npos);
}

// A cast's parenthesised type name at `open`, to bool: "(bool)", "(_Bool)",
// "(flag_t)" for a typedef of bool, followed by its operand.
bool is_bool_cast(const Code& code, const Tables& tables, std::size_t open, std::size_t end)
{
    const std::size_t close = code.partner(open);
    if (close == no_position || close <= open + 1 || close + 1 >= end)
        return false;
    if (open > 0 && (is_operand_end(code, open - 1) || code.is(open - 1, "sizeof")))
        return false; // a call's list, a parenthesised expression, or sizeof's type
    bool boolean = false;
    for (std::size_t pos = open + 1; pos < close; ++pos) {
        if (!code.is_identifier(pos))
            return false;
        const std::string_view word = code.text(pos);
        if (code.word(pos) == Word::Qualifier)
            continue;
        if (word == "_Bool" || tables.typedef_names.contains(word)) {
            Type t;
            t.base = Base::Typedef;
            t.spelling = std::string(word);
            boolean = word == "_Bool" || is_boolean(tables, t);
            continue;
        }
        return false;
    }
    const std::size_t next = close + 1;
    return boolean && (!code.is(next, ")") && !code.is(next, ",") && !code.is(next, ";") && !code.is(next, "]")
                       && !code.is(next, "}") && !code.is(next, "="));
}

// Reads the values a store writes and tells which are 0 or 1 already.
class Values {
public:
    Values(const Code& code, const NameLookup& names) : code(code), names(names), tables(names.tables) {}

    bool zero_or_one(Range r, std::size_t nesting = 0) const;

private:
    bool has_bool_type(Range r) const
    {
        const std::optional<Type> t = expression_type(code, r, names);
        return t && is_boolean(tables, *t);
    }
    bool single(std::size_t pos) const;

    const Code& code;
    const NameLookup& names;
    const Tables& tables;
};

bool Values::single(std::size_t pos) const
{
    if (code.kind(pos) == TokenKind::Number)
        return is_zero_or_one_constant(code.text(pos));
    if (!code.is_identifier(pos))
        return false;
    const std::string_view word = code.text(pos);
    if (tables.booleans.stdbool && (word == "true" || word == "false"))
        return true;
    if (const Macro* m = tables.types.macro(word); m != nullptr && !m->function_like) {
        std::string_view body = m->body;
        while (!body.empty() && (body.front() == ' ' || body.front() == '\t'))
            body.remove_prefix(1);
        while (!body.empty() && (body.back() == ' ' || body.back() == '\t'))
            body.remove_suffix(1);
        if (body == "0" || body == "1")
            return true;
    }
    return has_bool_type(Range{pos, pos + 1});
}

bool Values::zero_or_one(Range r, std::size_t nesting) const
{
    r = without_parentheses(code, r);
    if (r.empty() || nesting > max_nesting)
        return false;
    if (r.end == r.first + 1)
        return single(r.first);
    // The operators outside brackets, the one of lowest precedence deciding.
    std::size_t comma = no_position;
    std::size_t question = no_position;
    std::size_t logical = no_position;
    std::size_t bitwise = no_position; // the last |, else ^, else binary &
    int bitwise_rank = 0;
    bool comparison = false;
    bool other_binary = false;
    bool assignment = false;
    bool after_operand = false;
    for (std::size_t pos = r.first; pos < r.end; ++pos) {
        if (code.is_punctuator(pos, '(') || code.is_punctuator(pos, '[')) {
            const std::size_t close = code.partner(pos);
            if (close == no_position || close >= r.end)
                return false;
            pos = close;
            after_operand = true;
            continue;
        }
        if (code.kind(pos) != TokenKind::Punctuator) {
            after_operand = is_operand_end(code, pos);
            continue;
        }
        const std::string_view op = code.text(pos);
        if (op == "++" || op == "--")
            continue; // postfix after an operand, prefix before one
        if (!after_operand)
            continue; // a unary operator
        after_operand = false;
        if (op == ",")
            comma = pos;
        else if (op == "?" && question == no_position)
            question = pos;
        else if (op == "||" || op == "&&")
            logical = pos;
        else if (is_assignment(op))
            assignment = true;
        else if (op == "|" || op == "^" || op == "&") {
            const int rank = op == "|" ? 3 : op == "^" ? 2 : 1;
            if (rank >= bitwise_rank) {
                bitwise_rank = rank;
                bitwise = pos;
            }
        } else if (op == "==" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=")
            comparison = true;
        else if (op != ":")
            other_binary = true;
    }
    if (comma != no_position)
        return zero_or_one(Range{comma + 1, r.end}, nesting + 1);
    if (assignment)
        return has_bool_type(r);
    if (question != no_position) {
        std::size_t colon = no_position;
        std::size_t open = 0;
        for (std::size_t pos = question + 1; pos < r.end && colon == no_position; ++pos) {
            if (code.is_punctuator(pos, '(') || code.is_punctuator(pos, '[')) {
                pos = code.partner(pos);
                continue;
            }
            if (code.is_punctuator(pos, '?'))
                ++open;
            else if (code.is_punctuator(pos, ':') && open-- == 0)
                colon = pos;
        }
        return colon != no_position && zero_or_one(Range{question + 1, colon}, nesting + 1)
               && zero_or_one(Range{colon + 1, r.end}, nesting + 1);
    }
    if (logical != no_position)
        return true;
    if (bitwise != no_position)
        return zero_or_one(Range{r.first, bitwise}, nesting + 1) && zero_or_one(Range{bitwise + 1, r.end}, nesting + 1);
    if (comparison)
        return true;
    if (other_binary)
        return false;
    // A unary expression: a cast keeps a value of 0 or 1 what it is.
    if (code.is_punctuator(r.first, '!') || is_bool_cast(code, tables, r.first, r.end))
        return true;
    if (code.is_punctuator(r.first, '(') && code.is_identifier(r.first + 1)
        && (code.word(r.first + 1) == Word::Type || tables.typedef_names.contains(code.text(r.first + 1))))
        return zero_or_one(Range{code.partner(r.first) + 1, r.end}, nesting + 1);
    return has_bool_type(r);
}

// The edits of one construct's stores.
class Stores {
public:
    Stores(const Construct& c, const NameLookup& names) : c(c), code(c.code), values(c.code, names), names(names) {}

    void run(Range range, const BoolPlace& place);
    // Writes the value in `r` as !!(...) unless it is 0 or 1 already.
    void store(Range r);
    void initializer(const Declarator& dr, const Declaration& d);

private:
    std::size_t lvalue_start(std::size_t last, std::size_t floor) const;
    std::size_t postfix_end(std::size_t first, std::size_t end) const;
    std::size_t value_end(std::size_t first, std::size_t end) const;
    bool is_simple(Range lvalue) const;
    bool is_bool(Range r) const
    {
        const std::optional<Type> t = expression_type(code, r, names);
        return t && is_boolean(c.tables, *t);
    }
    std::string text_of(Range r) const;
    void append_after(std::size_t pos, const std::string& text) const { add_to_token(pos, "", text); }
    void prepend_to(std::size_t pos, const std::string& text) const { add_to_token(pos, text, ""); }
    void add_to_token(std::size_t pos, const std::string& before, const std::string& after) const;
    void replace(std::size_t pos, std::string text) const
    {
        const Token& t = code.token(pos);
        c.buffer.edit(t.line, t.begin, t.end, std::move(text));
    }
    void assignment(std::size_t op, std::size_t end);
    void step(std::size_t op, std::size_t end);

    const Construct& c;
    const Code& code;
    Values values;
    const NameLookup& names;
};

// Where the lvalue that ends at `last` begins: "s.flags[i]", "*p",
// "(*p)->on"; no_position when none ends there.
std::size_t Stores::lvalue_start(std::size_t last, std::size_t floor) const
{
    std::size_t pos = last;
    std::size_t start = no_position;
    for (;;) {
        if (code.is_punctuator(pos, ')') || code.is_punctuator(pos, ']')) {
            const std::size_t open = code.partner(pos);
            if (open == no_position || open < floor || open > pos)
                return no_position;
            if (code.is_punctuator(pos, ']') || (open > floor && is_operand_end(code, open - 1))) {
                if (open == floor)
                    return no_position;
                pos = open - 1; // an index or a call: what comes before it goes on
                continue;
            }
            start = open;
        } else if (code.is_identifier(pos) && code.word(pos) == Word::Other) {
            start = pos;
        } else if ((code.is(pos, "++") || code.is(pos, "--")) && pos > floor && is_operand_end(code, pos - 1)) {
            --pos; // "p++->on": a postfix step goes on to its operand
            continue;
        } else {
            return no_position;
        }
        if (start >= floor + 2 && (code.is_punctuator(start - 1, '.') || code.is(start - 1, "->"))) {
            pos = start - 2;
            continue;
        }
        break;
    }
    while (start > floor && code.is_punctuator(start - 1, '*') && (start - 1 == floor || !is_operand_end(code, start - 2)))
        --start;
    return start;
}

// Where the postfix expression that begins at `first` ends.
std::size_t Stores::postfix_end(std::size_t first, std::size_t end) const
{
    std::size_t pos = first;
    if (code.is_punctuator(pos, '(')) {
        pos = code.partner(pos);
        if (pos == no_position || pos >= end)
            return no_position;
    } else if (!code.is_identifier(pos)) {
        return no_position;
    }
    ++pos;
    for (;;) {
        if (pos < end && (code.is_punctuator(pos, '[') || code.is_punctuator(pos, '('))) {
            const std::size_t close = code.partner(pos);
            if (close == no_position || close >= end)
                return no_position;
            pos = close + 1;
        } else if (pos + 1 < end && (code.is_punctuator(pos, '.') || code.is(pos, "->")) && code.is_identifier(pos + 1)) {
            pos += 2;
        } else {
            return pos;
        }
    }
}

// Where the value of an assignment that begins at `first` ends: at a ",",
// ";" or closing bracket outside brackets, or at the ":" of a conditional
// that began before it.
std::size_t Stores::value_end(std::size_t first, std::size_t end) const
{
    std::size_t open_questions = 0;
    for (std::size_t pos = first; pos < end; ++pos) {
        if (code.is_punctuator(pos, '(') || code.is_punctuator(pos, '[') || code.is_punctuator(pos, '{')) {
            const std::size_t close = code.partner(pos);
            if (close == no_position || close >= end)
                return end;
            pos = close;
            continue;
        }
        if (code.is_punctuator(pos, '?')) {
            ++open_questions;
        } else if (code.is_punctuator(pos, ':')) {
            if (open_questions == 0)
                return pos;
            --open_questions;
        } else if (code.is_punctuator(pos, ',') || code.is_punctuator(pos, ';') || code.is_punctuator(pos, ')')
                   || code.is_punctuator(pos, ']') || code.is_punctuator(pos, '}')) {
            return pos;
        }
    }
    return end;
}

// An lvalue that can be written twice with the same meaning: names, members
// and indexes by a name or a constant, with "*" before them.
bool Stores::is_simple(Range lvalue) const
{
    for (std::size_t pos = lvalue.first; pos < lvalue.end; ++pos) {
        if (code.is_identifier(pos) || code.is_punctuator(pos, '.') || code.is(pos, "->") || code.is_punctuator(pos, '*'))
            continue;
        if (code.is_punctuator(pos, '[') && pos + 2 < lvalue.end && code.is_punctuator(pos + 2, ']')
            && (code.is_identifier(pos + 1) || code.kind(pos + 1) == TokenKind::Number)) {
            pos += 2;
            continue;
        }
        return false;
    }
    return true;
}

std::string Stores::text_of(Range r) const
{
    std::string text;
    for (std::size_t pos = r.first; pos < r.end; ++pos) {
        if (pos > r.first && code.is_identifier(pos) && code.is_identifier(pos - 1))
            text += ' ';
        text += code.text(pos);
    }
    return text;
}

// Puts `before` and `after` around the token at `pos` as a replacement of
// that token, which a replacement of more (the aggregate rewrite's 0 for an
// element it assigns) drops whole and a rewrite that copies the text takes
// along; a replacement of that token made already gets them added.
void Stores::add_to_token(std::size_t pos, const std::string& before, const std::string& after) const
{
    const Token& t = code.token(pos);
    for (HeldEdit& e : c.buffer.edits) {
        if (e.line == t.line && e.begin == t.begin && e.end == t.end) {
            e.text = before + e.text + after;
            return;
        }
    }
    c.buffer.edit(t.line, t.begin, t.end, before + std::string(c.buffer.text(t)) + after);
}

void Stores::store(Range r)
{
    if (r.empty() || values.zero_or_one(r))
        return;
    if (is_parenthesised(code, r)) {
        prepend_to(r.first, "!!");
        return;
    }
    prepend_to(r.first, "!!(");
    append_after(r.end - 1, ")");
}

// An assignment, "=" or compound, at `op`.
void Stores::assignment(std::size_t op, std::size_t end)
{
    if (op == 0)
        return;
    const std::size_t start = lvalue_start(op - 1, 0);
    if (start == no_position || !is_bool(Range{start, op}))
        return;
    const Range value{op + 1, value_end(op + 1, end)};
    if (value.empty())
        return;
    const std::string_view o = code.text(op);
    if (o == "=" || o == "|=" || o == "*=") {
        store(value); // b | !!e and b * !!e are what a bool keeps of b | e and b * e
        return;
    }
    if (o == "&=" || (o == "^=" && values.zero_or_one(value)))
        return; // b & e is 0 or 1 for a b of 0 or 1
    if (!is_simple(Range{start, op})) {
        c.buffer.warn(code.token(op).line, "Compound assignment to a bool not converted");
        return;
    }
    const std::string lvalue = text_of(Range{start, op});
    const Token& t = code.token(op);
    const Token& next = code.token(value.first);
    c.buffer.edit(t.line, t.begin, next.line == t.line ? next.begin : t.end,
                  "= !!(" + lvalue + " " + std::string(o.substr(0, o.size() - 1)) + " (");
    append_after(value.end - 1, "))");
}

// "++" or "--" at `op`, before or after a bool.
void Stores::step(std::size_t op, std::size_t end)
{
    const bool postfix = op > 0 && is_operand_end(code, op - 1);
    Range lvalue;
    if (postfix) {
        lvalue = Range{lvalue_start(op - 1, 0), op};
        if (lvalue.first == no_position)
            return;
    } else {
        lvalue = Range{op + 1, postfix_end(op + 1, end)};
        if (lvalue.end == no_position || lvalue.empty())
            return;
    }
    if (!is_bool(lvalue))
        return;
    if (!is_simple(lvalue)) {
        c.buffer.warn(code.token(op).line, "Increment or decrement of a bool not converted");
        return;
    }
    const std::string b = text_of(lvalue);
    const bool increment = code.is(op, "++");
    if (postfix) {
        // The old value, then 1 for "++" and the other value for "--".
        prepend_to(lvalue.first, "(");
        replace(op, increment ? " ? 1 : (" + b + " = 1, 0))" : " = !" + b + ", !" + b + ")");
    } else {
        replace(op, "(");
        append_after(lvalue.end - 1, increment ? " = 1)" : " = !" + b + ")");
    }
}

void Stores::run(Range range, const BoolPlace& place)
{
    std::vector<std::size_t> initializer_equals;
    if (place.declaration != nullptr) {
        for (const Declarator& dr : place.declaration->declarators) {
            if (!dr.has_initializer || dr.initializer.empty())
                continue;
            initializer_equals.push_back(dr.initializer.first - 1);
            initializer(dr, *place.declaration);
        }
    }
    for (std::size_t pos = range.first; pos < range.end; ++pos) {
        if (code.kind(pos) == TokenKind::Identifier) {
            if (place.returns_bool && code.is(pos, "return"))
                store(Range{pos + 1, value_end(pos + 1, range.end)});
            continue;
        }
        if (code.kind(pos) != TokenKind::Punctuator)
            continue;
        const std::string_view op = code.text(pos);
        if (op == "++" || op == "--")
            step(pos, range.end);
        else if (is_assignment(op) && std::find(initializer_equals.begin(), initializer_equals.end(), pos) == initializer_equals.end())
            assignment(pos, range.end);
    }
}

// An initialiser of a bool, or a list whose members or elements may be
// bools: it is read as the reader reads a list it cuts into elements.
void Stores::initializer(const Declarator& dr, const Declaration& d)
{
    const Range init = dr.initializer;
    if (code.is_punctuator(init.first, '{') && code.partner(init.first) == no_position)
        return; // a list read element by element, as the dispatcher follows it
    const Type type = declared_type(code, c.tables, d, dr);
    if (is_boolean(c.tables, type)) {
        Range value = init;
        while (is_brace_list(code, value))
            value = Range{value.first + 1, value.end - 1};
        store(value);
        return;
    }
    if (!is_brace_list(code, init) || !involves_boolean(c.tables, type) || resolved(c.tables, type).is_function())
        return;
    BoolInitializer list;
    list.begin(c.tables, type, dr.name != no_position ? std::string(code.text(dr.name)) : std::string());
    std::size_t start = init.first + 1;
    for (std::size_t pos = start; pos < init.end; ++pos) {
        if (code.is_punctuator(pos, '(') || code.is_punctuator(pos, '[')) {
            pos = code.partner(pos) == no_position ? pos : code.partner(pos);
        } else if (code.is_punctuator(pos, ',') || code.is_punctuator(pos, '}')) {
            list.element(c, names, Range{start, pos}, code.is_punctuator(pos, ',') ? ',' : '}');
            start = pos + 1;
        } else if (code.is_punctuator(pos, '{')) {
            list.element(c, names, Range{start, pos + 1}, '{');
            start = pos + 1;
        }
    }
}

} // namespace

std::size_t stdbool_end(std::string_view line, const DirectiveHead& head)
{
    constexpr std::string_view name = "<stdbool.h>";
    const std::size_t open = skip_blanks(line, head.end);
    return line.substr(open).starts_with(name) ? open + name.size() : std::string_view::npos;
}

void rewrite_stdbool_include(Buffer& buffer, std::size_t line, const DirectiveHead& head)
{
    const std::string& text = buffer.lines[line];
    const std::size_t end = stdbool_end(text, head);
    if (end != std::string_view::npos)
        buffer.edit(line, skip_blanks(text, 0), end, "#define bool int\n#define true 1\n#define false 0");
}

void store_booleans(const Construct& c, Range range, const BoolPlace& place)
{
    Stores(c, place.names).run(range, place);
}

void store_bool_value(const Construct& c, Range value, const NameLookup& names)
{
    Stores(c, names).store(value);
}

bool stores_zero_or_one(const Code& code, Range range, const NameLookup& names)
{
    return Values(code, names).zero_or_one(range);
}

void convert_bool_casts(const Construct& c, Range range)
{
    const Code& code = c.code;
    for (std::size_t pos = range.first; pos < range.end; ++pos) {
        if (code.is_punctuator(pos, '(') && is_bool_cast(code, c.tables, pos, range.end)) {
            const Token& close = code.token(code.partner(pos));
            c.buffer.edit(close.line, close.end, close.end, "!!");
        }
    }
}

} // namespace vorn
