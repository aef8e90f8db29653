// A recursive reader over the code positions of one expression, with C's
// precedence, that works out types only: the usual arithmetic conversions,
// pointers and the elements, members and results they lead to. What depends
// on the machine (an int literal beyond 16 bits, a long beside an unsigned)
// and every syntax it does not follow (a statement expression, a compound
// literal) give no type. Nesting deeper than max_depth gives none either, so
// that no input can exhaust the stack.
#include "structure/know/expression_types.h"

#include "structure/know/declared_types.h"
#include "structure/read/tokens.h"

namespace vorn {

namespace {

// Each parenthesis costs two levels, one in primary() and one from binary() to unary(), so 74
// nested parentheses around a name are read and the 75th makes unary() fail at depth 151.
constexpr std::size_t max_depth = 150;

// The level of a binary operator, from 1 for "||" to 10 for "*"; a higher one binds tighter. 0
// means the token is none, which ends the loop in binary(): "=", "?" and "," get 0 and so are left
// to assignment(), conditional() and expression().
int binary_precedence(std::string_view op)
{
    if (op.size() == 1) {
        switch (op[0]) {
        case '*':
        case '/':
        case '%':
            return 10;
        case '+':
        case '-':
            return 9;
        case '<':
        case '>':
            return 7;
        case '&':
            return 5;
        case '^':
            return 4;
        case '|':
            return 3;
        default:
            return 0;
        }
    }
    if (op == "<<" || op == ">>")
        return 8;
    if (op == "<=" || op == ">=")
        return 7;
    if (op == "==" || op == "!=")
        return 6;
    if (op == "&&")
        return 2;
    if (op == "||")
        return 1;
    return 0;
}

bool is_assignment(std::string_view op)
{
    return op == "=" || op == "+=" || op == "-=" || op == "*=" || op == "/=" || op == "%=" || op == "&=" || op == "|="
           || op == "^=" || op == "<<=" || op == ">>=";
}

// The type of an object-like macro's body, read once: "0x10", "(-1)",
// "((unsigned long) ~0L)". A macro met again while its body is being read
// has no type.
std::optional<Type> macro_type(const Macro& m, const Tables& tables)
{
    // A null pointer means the body has not been read yet; a pointer to an empty optional means it
    // has no type, or is being read right now.
    if (m.value)
        return *m.value;
    // Set before the body is read, so that "#define A (A + 1)" finds an empty value at the inner A
    // and stops. It also stands as the answer for the early returns below.
    m.value = std::make_shared<const std::optional<Type>>();
    if (m.body.empty())
        return std::nullopt;
    Buffer scratch;
    scratch.lines.emplace_back(m.body);
    if (tokenize_code(scratch.lines.front(), 0, 0, scratch.tokens) != LexState::Code || scratch.tokens.empty())
        return std::nullopt;
    CodeStorage storage;
    const Code code(scratch, scratch.tokens, 0, scratch.tokens.size() - 1, storage);
    for (std::size_t pos = 0; pos < code.size(); ++pos) {
        if (code.kind(pos) == TokenKind::Punctuator && (code.text(pos) == "#" || code.text(pos) == "##"))
            return std::nullopt;
    }
    // The lookup has no reader and no list of unknown names, so names in the body are sought among
    // macros and globals alone. The answer is kept for every later use of the macro and must not
    // depend on the scope of the first one.
    std::optional<Type> t = expression_type(code, Range{0, code.size()}, NameLookup(tables, nullptr, nullptr));
    m.value = std::make_shared<const std::optional<Type>>(t);
    return t;
}

// Each reading method takes the position of its first token and moves it past what it read. There
// are two ways to have no type: an empty result with `failed` unset means the syntax was followed
// and reading can go on; with `failed` set the position means nothing any more. The code and the
// names are held by reference and must outlive the reader.
class Typer {
public:
    Typer(const Code& code, const NameLookup& names, std::size_t end) : code(code), names(names), end(end) {}

    std::optional<Type> expression(std::size_t& pos, std::size_t depth);
    // Never cleared once set. Methods may still return a type after a nested failure, so the
    // caller must test this before using a result.
    bool failed = false;

private:
    std::optional<Type> assignment(std::size_t& pos, std::size_t depth);
    std::optional<Type> conditional(std::size_t& pos, std::size_t depth);
    std::optional<Type> binary(std::size_t& pos, int min_precedence, std::size_t depth);
    std::optional<Type> unary(std::size_t& pos, std::size_t depth);
    std::optional<Type> postfix(std::size_t& pos, std::size_t depth);
    std::optional<Type> primary(std::size_t& pos, std::size_t depth);
    std::optional<Type> combine(std::string_view op, const std::optional<Type>& a, const std::optional<Type>& b) const;
    std::optional<Type> cast_type(std::size_t open, std::size_t close) const;
    bool is_cast(std::size_t open, std::size_t close) const;
    std::optional<Type> resolved(const std::optional<Type>& t) const
    {
        // The qualified name is needed: inside the class this method hides the free function.
        return t ? std::optional<Type>(vorn::resolved(names.tables, *t)) : std::nullopt;
    }

    // The range is tested first, so that a token after the expression is never taken for a part of
    // it.
    bool at(std::size_t pos, char c) const { return pos < end && code.is_punctuator(pos, c); }
    bool at(std::size_t pos, std::string_view op) const
    {
        return pos < end && code.kind(pos) == TokenKind::Punctuator && code.text(pos) == op;
    }
    // The partner of the bracket at `pos`, when it lies in the range.
    std::size_t close_of(std::size_t pos) const
    {
        const std::size_t close = code.partner(pos);
        return close != no_position && close > pos && close < end ? close : no_position;
    }
    std::optional<Type> fail()
    {
        failed = true;
        return std::nullopt;
    }

    const Code& code;
    const NameLookup& names;
    std::size_t end;
};

std::optional<Type> Typer::expression(std::size_t& pos, std::size_t depth)
{
    std::optional<Type> t = assignment(pos, depth);
    while (!failed && at(pos, ',')) {
        ++pos;
        t = assignment(pos, depth);
    }
    return t;
}

// An assignment has the type of its left side. The right side is read only to move the position,
// and by recursion, so "a = b = c" groups from the right; the added depth bounds a long chain.
std::optional<Type> Typer::assignment(std::size_t& pos, std::size_t depth)
{
    const std::optional<Type> left = conditional(pos, depth);
    if (!failed && pos < end && code.kind(pos) == TokenKind::Punctuator && is_assignment(code.text(pos))) {
        ++pos;
        assignment(pos, depth + 1);
    }
    return left;
}

std::optional<Type> Typer::conditional(std::size_t& pos, std::size_t depth)
{
    const std::optional<Type> condition = binary(pos, 1, depth);
    if (failed || !at(pos, '?'))
        return condition;
    ++pos;
    // Between "?" and ":" a whole expression may stand, commas and assignments included. After ":"
    // only a conditional is read, which leaves a following "=" or "," to the callers.
    const std::optional<Type> a = expression(pos, depth + 1);
    if (failed || !at(pos, ':'))
        return fail();
    ++pos;
    const std::optional<Type> b = conditional(pos, depth + 1);
    const std::optional<Type> ra = resolved(a);
    const std::optional<Type> rb = resolved(b);
    // Compared with typedef names followed, so two names for one type agree. This also gives a
    // type to equal structs and pointers, and the result keeps the first operand's own spelling.
    if (ra && rb && *ra == *rb)
        return a;
    return usual_conversions(ra, rb);
}

// Reads operators of at least `min_precedence`. In "a - b * c - d" the first "-" has level 9, so
// its right side is read with minimum 10: it takes "b * c" and stops at the second "-". The loop
// then subtracts d from that result, which groups equal operators from the left.
std::optional<Type> Typer::binary(std::size_t& pos, int min_precedence, std::size_t depth)
{
    if (depth > max_depth)
        return fail();
    std::optional<Type> left = unary(pos, depth + 1);
    while (!failed && pos < end && code.kind(pos) == TokenKind::Punctuator) {
        const std::string_view op = code.text(pos);
        const int precedence = binary_precedence(op);
        if (precedence == 0 || precedence < min_precedence)
            break;
        ++pos;
        const std::optional<Type> right = binary(pos, precedence + 1, depth + 1);
        left = combine(op, left, right);
    }
    return left;
}

std::optional<Type> Typer::combine(std::string_view op, const std::optional<Type>& a, const std::optional<Type>& b) const
{
    const int precedence = binary_precedence(op);
    // Tested before the operands are looked at: "x == y" is an int even when neither type is
    // known.
    if (precedence == 7 || precedence == 6 || precedence == 2 || precedence == 1)
        return int_type(); // comparisons and logical operators
    const std::optional<Type> ra = resolved(a);
    const std::optional<Type> rb = resolved(b);
    // A shift has the promoted type of its left operand alone; the right one takes no part, unlike
    // in the usual conversions.
    if (op == "<<" || op == ">>")
        return ra && is_integer(*ra) ? promoted(*ra) : std::nullopt;
    if (op == "+" || op == "-") {
        // An array counts as a pointer here, since it becomes one in arithmetic. A pointer beside
        // an operand of unknown type reaches the last test and gets no type.
        const bool a_pointer = ra && (ra->is_pointer() || ra->is_array());
        const bool b_pointer = rb && (rb->is_pointer() || rb->is_array());
        if (a_pointer && rb && is_integer(*rb))
            return decayed(*a);
        if (op == "+" && b_pointer && ra && is_integer(*ra))
            return decayed(*b);
        if (a_pointer || b_pointer)
            return std::nullopt; // a difference of pointers: ptrdiff_t
    }
    return usual_conversions(ra, rb);
}

std::optional<Type> Typer::unary(std::size_t& pos, std::size_t depth)
{
    if (depth > max_depth || pos >= end)
        return fail();
    if (code.kind(pos) == TokenKind::Punctuator) {
        const std::string_view op = code.text(pos);
        if (op == "-" || op == "+" || op == "~") {
            ++pos;
            const std::optional<Type> t = resolved(unary(pos, depth + 1));
            if (!t || !is_arithmetic(*t) || (op == "~" && !is_integer(*t)))
                return std::nullopt;
            return promoted(*t);
        }
        if (op == "!") {
            ++pos;
            unary(pos, depth + 1);
            return int_type();
        }
        if (op == "*") {
            ++pos;
            const std::optional<Type> t = resolved(unary(pos, depth + 1));
            if (!t)
                return std::nullopt;
            if (t->is_pointer() || t->is_array())
                return t->inner();
            // Applying "*" to a function gives the function again, so "(*f)(x)" and "(**f)(x)" are
            // calls just like "f(x)".
            if (t->is_function())
                return t;
            return std::nullopt;
        }
        if (op == "&") {
            ++pos;
            const std::optional<Type> t = unary(pos, depth + 1);
            return t ? std::optional<Type>(pointer_to(*t)) : std::nullopt;
        }
        if (op == "++" || op == "--") {
            ++pos;
            return unary(pos, depth + 1);
        }
        if (op == "(") {
            // When the group is no type name, control falls through to postfix(), which reads it
            // as a parenthesized expression.
            const std::size_t close = close_of(pos);
            if (close != no_position && is_cast(pos, close)) {
                std::optional<Type> t = cast_type(pos, close);
                pos = close + 1;
                // The operand does not change the type of the cast, but must be read to find where
                // it ends. Reading it as a unary expression makes "(long) a + b" a cast of a
                // alone.
                unary(pos, depth + 1);
                return t;
            }
        }
    } else if (code.is(pos, "sizeof")) {
        ++pos;
        // A parenthesis after sizeof may hold a type name or begin an operand: "sizeof (a)[0]"
        // must be read through the subscript. The result has the same type either way.
        const std::size_t close = at(pos, '(') ? close_of(pos) : no_position;
        if (close != no_position && is_cast(pos, close))
            pos = close + 1;
        else
            unary(pos, depth + 1);
        return size_type();
    }
    return postfix(pos, depth);
}

// "(" at `open` begins a type name: a type word, a tag, a typedef name or
// a macro whose body is a type name comes first, or a name unknown here
// stands alone ("(size_t) n") or before stars ("(FILE *) p").
bool Typer::is_cast(std::size_t open, std::size_t close) const
{
    const std::size_t first = open + 1;
    if (first >= close || !code.is_identifier(first))
        return false;
    const std::string_view word = code.text(first);
    const Word w = classify_word(word);
    if (w == Word::Type || w == Word::Tag || w == Word::Qualifier)
        return true;
    if (w != Word::Other)
        return false;
    if (names.tables.typedef_names.contains(word))
        return true;
    // A name that can be a variable makes the group an operand, so "(n) - 1" stays a subtraction.
    // This must come before the guesses below, which take a name found nowhere for a type.
    if (names.is_unknown(word) || names.variable(word) != nullptr)
        return false;
    if (const Macro* m = names.tables.types.macro(word))
        return kind_of_macro(names.tables, *m) == MacroKind::Known; // "(off64) v", with "#define off64 long"
    std::size_t pos = first + 1;
    while (pos < close && code.is_punctuator(pos, '*'))
        ++pos;
    if (pos != close)
        return false;
    if (pos > first + 1)
        return true; // "(FILE *)"
    // "(name)" is a cast when an operand follows it.
    const std::size_t next = close + 1;
    if (next >= end)
        return false;
    const TokenKind k = code.kind(next);
    if (k == TokenKind::Identifier || k == TokenKind::Number || k == TokenKind::String
        || k == TokenKind::CharConstant)
        return true;
    // Only operators that can begin an operand count. With T found nowhere, "(T) -1" is a cast,
    // while "(T) / 2" and "(T)[0]" are a name in parentheses.
    const std::string_view op = code.text(next);
    return op == "(" || op == "-" || op == "+" || op == "~" || op == "!" || op == "*" || op == "&";
}

std::optional<Type> Typer::cast_type(std::size_t open, std::size_t close) const
{
    const std::size_t first = open + 1;
    const Tables& tables = names.tables;
    const Word w = code.word(first);
    // A macro that names a type comes here too. The name is kept as written and followed only when
    // the type is resolved.
    if (w == Word::Other && !tables.typedef_names.contains(code.text(first))) {
        // An unknown type name, perhaps with stars.
        Type t;
        t.base = Base::Typedef;
        t.spelling = std::string(code.text(first));
        // New steps go in one by one, so "(FILE **)" gives two.
        for (std::size_t pos = first + 1; pos < close; ++pos)
            t.steps.insert(t.steps.begin(), Step{});
        return t;
    }
    const Declaration d = read_declaration(code, tables.typedef_names, first, close, Form::TypeName);
    if (d.end != close)
        return std::nullopt;
    // A bare "(unsigned long)" has no declarator; an empty one adds no steps and leaves the base
    // type.
    if (d.declarators.empty())
        return declared_type(code, tables, d, Declarator{});
    if (d.ending != Ending::None || d.declarators.size() != 1 || d.declarators.front().name != no_position)
        return std::nullopt;
    return declared_type(code, tables, d, d.declarators.front());
}

// Applies subscripts, calls, members and "++" from left to right to the type so far. An unknown
// type does not stop the loop: the tokens are still stepped over, so the rest of the expression
// can be read.
std::optional<Type> Typer::postfix(std::size_t& pos, std::size_t depth)
{
    std::optional<Type> t = primary(pos, depth);
    while (!failed && pos < end) {
        if (at(pos, '[')) {
            const std::size_t close = close_of(pos);
            if (close == no_position)
                return fail();
            // The index is read with a position of its own, which must end exactly at the closing
            // bracket; tokens left over before it are syntax this reader does not follow.
            std::size_t inner = pos + 1;
            const std::optional<Type> index = resolved(expression(inner, depth + 1));
            if (failed || inner != close)
                return fail();
            const std::optional<Type> r = resolved(t);
            if (r && (r->is_pointer() || r->is_array()))
                t = r->inner();
            else if (index && (index->is_pointer() || index->is_array()) && r && is_integer(*r))
                t = index->inner(); // i[a]
            else
                t = std::nullopt;
            pos = close + 1;
        } else if (at(pos, '(')) {
            // Arguments are skipped by the bracket's partner and never read, as they do not affect
            // the type of the result.
            const std::size_t close = close_of(pos);
            if (close == no_position)
                return fail();
            const std::optional<Type> r = resolved(t);
            if (r && r->is_function())
                t = r->inner();
            else if (r && r->is_pointer() && r->steps.size() > 1 && r->steps[1].kind == Step::Kind::Function)
                t = r->inner().inner();
            else
                t = std::nullopt;
            pos = close + 1;
        } else if (at(pos, '.') || at(pos, "->")) {
            const bool arrow = !at(pos, '.');
            if (pos + 1 >= end || !code.is_identifier(pos + 1))
                return fail();
            std::optional<Type> r = resolved(t);
            // What the pointer leads to is resolved again, since it may itself be a typedef name,
            // as with "N *p" where N names a struct. aggregate_of() finds nothing for a type that
            // still has steps.
            if (r && arrow)
                r = r->is_pointer() || r->is_array() ? resolved(r->inner()) : std::nullopt;
            const Aggregate* a = r ? aggregate_of(names.tables, *r) : nullptr;
            const Type* m = a != nullptr ? member_type(names.tables, *a, code.text(pos + 1)) : nullptr;
            t = m != nullptr ? std::optional<Type>(*m) : std::nullopt;
            pos += 2;
        } else if (at(pos, "++") || at(pos, "--")) {
            ++pos;
        } else {
            break;
        }
    }
    return t;
}

std::optional<Type> Typer::primary(std::size_t& pos, std::size_t depth)
{
    if (pos >= end)
        return fail();
    const TokenKind kind = code.kind(pos);
    if (kind == TokenKind::Number || kind == TokenKind::CharConstant)
        return literal_type(code.text(pos++), kind);
    if (kind == TokenKind::String) {
        // Adjacent literals form one operand. A literal that does not begin with a quote has a
        // prefix, as in L"x", and its elements are not plain chars.
        const bool plain = code.text(pos).front() == '"';
        while (pos < end && code.kind(pos) == TokenKind::String)
            ++pos;
        if (!plain)
            return std::nullopt;
        Type t = make_type(Base::Char, "char");
        t.steps.push_back(Step{Step::Kind::Array, "", nullptr});
        return t;
    }
    if (kind == TokenKind::Identifier) {
        const std::string_view name = code.text(pos);
        // A keyword cannot be an operand, so the whole expression fails rather than going on
        // without a type.
        if (classify_word(name) != Word::Other)
            return fail();
        ++pos;
        // The caller's list of unknown names outranks the tables: it is asked before any macro or
        // variable of that name.
        if (names.is_unknown(name))
            return std::nullopt;
        // Macros come before variables, as the preprocessor replaces a name before any declaration
        // counts. The arguments of a macro's call are stepped over, and the type comes from its
        // body.
        if (const Macro* m = names.tables.types.macro(name)) {
            if (m->function_like && at(pos, '(')) {
                const std::size_t close = close_of(pos);
                if (close == no_position)
                    return fail();
                pos = close + 1;
            }
            return macro_type(*m, names.tables);
        }
        const Type* t = names.variable(name);
        return t != nullptr ? std::optional<Type>(*t) : std::nullopt;
    }
    if (at(pos, '(')) {
        const std::size_t close = close_of(pos);
        if (close == no_position)
            return fail();
        std::size_t inner = pos + 1;
        const std::optional<Type> t = expression(inner, depth + 1);
        if (failed || inner != close)
            return fail();
        pos = close + 1;
        return t;
    }
    return fail();
}

} // namespace

const Type* NameLookup::variable(std::string_view name) const
{
    // Without a reader there are no scopes to ask about and only globals are searched. With one,
    // the callback lets the tables tell whether the scope a variable was declared in is still
    // open.
    const Declared* d =
        reader == nullptr
            ? tables.types.global_declared(name)
            : tables.types.variable(name, [&](std::size_t depth, std::uint32_t serial) { return reader->is_open(depth, serial); });
    return d != nullptr ? &type_of(tables, *d) : nullptr;
}

bool NameLookup::is_unknown(std::string_view name) const
{
    if (unknown == nullptr)
        return false;
    for (std::string_view n : *unknown) {
        if (n == name)
            return true;
    }
    return false;
}

// `understood` tells the two kinds of empty result apart. For "f(1)", with f found nowhere, the
// whole range is read, so it is true though there is no type; for an empty range or a syntax not
// followed it is false.
std::optional<Type> expression_type(const Code& code, Range range, const NameLookup& names, bool* understood)
{
    if (understood != nullptr)
        *understood = false;
    if (range.empty())
        return std::nullopt;
    Typer typer(code, names, range.end);
    std::size_t pos = range.first;
    std::optional<Type> t = typer.expression(pos, 0);
    // Tokens left over count as a failure: in "a b" reading stops after a, and the type of a must
    // not pass for that of the whole range.
    if (typer.failed || pos != range.end)
        return std::nullopt;
    if (understood != nullptr)
        *understood = true;
    return t;
}

} // namespace vorn
