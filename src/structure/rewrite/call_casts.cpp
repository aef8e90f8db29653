// Calls keep the meaning their prototype gave them: each argument that the
// prototype converted is cast to its parameter's type, since a K&R compiler
// only applies the default promotions.
//     void move(long dx, int dy);  ...  move(-1, n + 1)    becomes    move((long)-1, n + 1)
//     double half(double);         ...  half(n + 1)        becomes    half((double)(n + 1))
// An argument that already has the parameter's type, or promotes to it,
// keeps its text; one whose type cannot be told is cast. Left alone: struct
// and union parameters (a K&R compiler refuses such a cast), parameters of
// the library types that may be arrays or structs (va_list, jmp_buf, div_t,
// ...) when their header was not read, the variable
// arguments of a variadic call, the arguments from a macro's __VA_ARGS__
// on, a callee that is a macro, and, with a
// warning, calls to a name with differing prototypes, calls with another
// number of arguments than the prototype has, and calls through a name with
// a prototype somewhere whose type here cannot be found.
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "structure/know/declared_types.h"
#include "structure/read/chars.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

// The default argument promotions; nothing for an unsigned short, which
// becomes int or unsigned as the machine has it.
std::optional<Type> argument_promoted(const Type& t)
{
    if (!t.steps.empty())
        return t;
    switch (t.base) {
    case Base::Char:
    case Base::UnsignedChar:
    case Base::Short:
        return int_type();
    case Base::UnsignedShort:
        return std::nullopt;
    case Base::Float: {
        Type d;
        d.base = Base::Double;
        d.spelling = "double";
        return d;
    }
    default:
        return t;
    }
}

// The type a parameter has in the callee, or an argument as passed: an
// array is a pointer to its element, a function a pointer to it.
Type as_passed(Type t)
{
    if (t.is_array())
        t.steps.front() = Step{};
    else if (t.is_function())
        t.steps.insert(t.steps.begin(), Step{});
    return t;
}

// True when an argument of type `a` reaches a parameter of type `p` (both
// with their typedef names followed) as the prototype would have it.
bool arrives_unchanged(const Type& a, const Type& p)
{
    const Type arg = as_passed(a);
    const Type param = as_passed(p);
    if (!param.steps.empty() || !arg.steps.empty())
        return arg == param;
    if (arg.base == Base::Unknown || param.base == Base::Unknown || arg.base == Base::OtherArithmetic
        || param.base == Base::OtherArithmetic)
        return false;
    if (arg == param)
        return true; // its own type, char, short and float included
    const std::optional<Type> promoted = argument_promoted(arg);
    return promoted && *promoted == param;
}

// True when no operator of lower precedence than a cast stands outside
// the brackets of `range`: "-1", "*p", "s->name[i]", "f(x)" and "(int) c"
// take a cast as they are; "a + b" and "c ? x : y" need parentheses.
bool is_unary_expression(const Code& code, Range range)
{
    bool after_operand = false;
    for (std::size_t pos = range.first; pos < range.end; ++pos) {
        const TokenKind kind = code.kind(pos);
        if (kind != TokenKind::Punctuator) {
            after_operand = true;
            continue;
        }
        const std::string_view op = code.text(pos);
        if (op == "(" || op == "[") {
            const std::size_t close = code.partner(pos);
            if (close == no_position || close <= pos || close >= range.end)
                return false;
            pos = close;
            after_operand = true;
            continue;
        }
        if (op == "." || op == "->") {
            after_operand = false;
            continue;
        }
        if (op == "++" || op == "--")
            continue;
        if (after_operand)
            return false; // a binary operator, "?", "=" or ","
    }
    return true;
}

// The text with the blanks dropped but for those between two names:
// "int (*)()" gives "int(*)()", "unsigned long" stays.
std::string squeezed(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ') {
            out += text[i];
            continue;
        }
        if (!out.empty() && i + 1 < text.size() && is_name_char(out.back()) && is_name_char(text[i + 1]))
            out += ' ';
    }
    return out;
}

// True when the argument is a cast to `type_name` (squeezed) of all of
// it: "(size_t)(n * 2)", "(char *) p", written so or by a run before.
bool is_cast_to(const Code& code, Range argument, std::string_view type_name)
{
    if (!code.is_punctuator(argument.first, '('))
        return false;
    const std::size_t close = code.partner(argument.first);
    if (close == no_position || close <= argument.first || close + 1 >= argument.end
        || !is_unary_expression(code, argument))
        return false;
    std::string written;
    for (std::size_t pos = argument.first + 1; pos < close; ++pos) {
        const std::string_view text = code.text(pos);
        if (!written.empty() && is_name_char(written.back()) && is_name_char(text.front()))
            written += ' ';
        written += text;
    }
    return written == type_name;
}

bool is_control_word(std::string_view word)
{
    return word == "if" || word == "while" || word == "for" || word == "switch";
}

class CallCasts {
public:
    CallCasts(const Construct& c, const NameLookup& names, const std::vector<std::string_view>* macro_parameters)
        : c(c), code(c.code), names(names), tables(names.tables), types(names.tables.types),
          macro_parameters(macro_parameters)
    {
    }

    void run(Range range);

private:
    std::size_t callee_start(std::size_t last, std::size_t floor) const;
    std::string_view callee_name(std::size_t start, std::size_t open) const;
    void call(std::size_t start, std::size_t open, std::size_t close);
    void cast_argument(Range argument, const Type& parameter);
    std::size_t first_variable_argument(const std::vector<Range>& arguments) const;
    bool is_macro_parameter(std::string_view name) const;
    void warn_at(std::size_t pos, std::string message) const { c.buffer.warn(code.token(pos).line, std::move(message)); }

    const Construct& c;
    const Code& code;
    const NameLookup& names;
    const Tables& tables;
    const TypeTables& types;
    const std::vector<std::string_view>* macro_parameters;
};

void CallCasts::run(Range range)
{
    for (std::size_t open = range.first + 1; open < range.end; ++open) {
        if (!code.is_punctuator(open, '('))
            continue;
        const std::size_t close = code.partner(open);
        if (close == no_position || close <= open || close >= range.end)
            continue;
        const std::size_t before = open - 1;
        if (code.is_identifier(before)) {
            const std::string_view word = code.text(before);
            if (classify_word(word) != Word::Other || names.tables.typedef_names.contains(word))
                continue; // "if (", "sizeof (", a declarator
            // Most callees have no prototype and are no macro: nothing to do.
            const bool member = before > range.first && (code.is_punctuator(before - 1, '.') || code.is(before - 1, "->"));
            if (!types.may_be_prototyped(word) && (member || types.macro(word) == nullptr))
                continue;
        } else if (!code.is_punctuator(before, ')') && !code.is_punctuator(before, ']')) {
            continue;
        }
        const std::size_t start = callee_start(before, range.first);
        if (start != no_position)
            call(start, open, close);
    }
}

// Where the postfix expression that ends at `last` begins: "s.ops->put",
// "(*fp)", "tab[i]", "get(x)->next"; no_position when it is no callee (the
// condition of an if, a type name).
std::size_t CallCasts::callee_start(std::size_t last, std::size_t floor) const
{
    std::size_t pos = last;
    for (;;) {
        if (code.is_punctuator(pos, ')') || code.is_punctuator(pos, ']')) {
            const std::size_t open = code.partner(pos);
            if (open == no_position || open >= pos || open < floor)
                return no_position;
            if (open == floor)
                return open;
            const std::size_t before = open - 1;
            if (code.is_punctuator(pos, ']')) {
                pos = before; // an index: the array comes before it
                continue;
            }
            if (code.is_identifier(before)) {
                const std::string_view word = code.text(before);
                const Word w = classify_word(word);
                if (w == Word::Other && !names.tables.typedef_names.contains(word)) {
                    pos = before; // a call in the chain: "get(x)->next"
                    continue;
                }
                if (w != Word::Statement || is_control_word(word) || word == "sizeof")
                    return no_position; // a condition, a type name
                return open; // "return (*fp)(x)"
            }
            if (code.is_punctuator(before, ')') || code.is_punctuator(before, ']')) {
                pos = before;
                continue;
            }
            return open; // "= (*fp)(x)"
        }
        if (!code.is_identifier(pos) || code.word(pos) != Word::Other)
            return no_position;
        if (pos >= floor + 2 && (code.is_punctuator(pos - 1, '.') || code.is(pos - 1, "->"))) {
            pos -= 2;
            continue;
        }
        return pos;
    }
}

// The name a message gives the callee: the function, the member, or the
// pointer called through.
std::string_view CallCasts::callee_name(std::size_t start, std::size_t open) const
{
    if (code.is_identifier(open - 1))
        return code.text(open - 1);
    for (std::size_t pos = open; pos-- > start;) {
        if (code.is_identifier(pos) && code.word(pos) == Word::Other)
            return code.text(pos);
    }
    return {};
}

bool CallCasts::is_macro_parameter(std::string_view name) const
{
    if (macro_parameters == nullptr)
        return false;
    for (std::string_view p : *macro_parameters) {
        if (p == name)
            return true;
    }
    return false;
}

// The first of the arguments that holds a macro's variable arguments, or
// their count when none does.
std::size_t CallCasts::first_variable_argument(const std::vector<Range>& arguments) const
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        for (std::size_t pos = arguments[i].first; pos < arguments[i].end; ++pos) {
            if (code.is(pos, "__VA_ARGS__") || code.is(pos, "__VA_OPT__"))
                return i;
        }
    }
    return arguments.size();
}

std::string count_text(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + (n == 1 ? one : many);
}

void CallCasts::call(std::size_t start, std::size_t open, std::size_t close)
{
    const std::string_view name = callee_name(start, open);
    const bool simple = open == start + 1;
    if (simple) {
        if (is_macro_parameter(name))
            return;
        if (const Macro* m = types.macro(name)) {
            const Global* g = types.global(name);
            if (m->function_like && g != nullptr && g->prototyped)
                warn_at(start, std::string(name) + " is also a function-like macro: call not cast");
            return;
        }
    }
    bool understood = false;
    const std::optional<Type> callee = expression_type(code, Range{start, open}, names, &understood);
    if (!callee) {
        if (understood && !name.empty() && types.may_be_prototyped(name))
            warn_at(start, "Type of callee " + std::string(name) + " unknown: call not cast");
        return;
    }
    const Prototype* p = prototype_of_callee(resolved(tables, *callee));
    if (p == nullptr)
        return;
    if (simple) {
        const Global* g = types.global(name);
        if (g != nullptr && names.variable(name) == &type_of(tables, g->declared)
            && has_conflicting_prototypes(tables, *g)) {
            warn_at(start, "Conflicting prototypes of " + std::string(name) + ": call not cast");
            return;
        }
    }
    const std::vector<Range> arguments = list_items(code, ParameterList{open, close});
    const std::size_t n = arguments.size();
    const std::size_t m = p->parameters.size();
    // "fprintf(stderr, __VA_ARGS__)": a macro's variable arguments stand for
    // any number of arguments, so none from there on is cast, and the
    // count is not known.
    const std::size_t fixed = first_variable_argument(arguments);
    if (fixed < n) {
        for (std::size_t i = 0; i < std::min(m, fixed); ++i)
            cast_argument(arguments[i], p->parameters[i]);
        return;
    }
    if (n < m || (n > m && !p->variadic)) {
        warn_at(start, "Call of " + std::string(name) + " with " + count_text(n, " argument", " arguments")
                           + ", prototype has " + (p->variadic ? "at least " : "") + std::to_string(m)
                           + ": not cast");
        return;
    }
    for (std::size_t i = 0; i < m; ++i)
        cast_argument(arguments[i], p->parameters[i]);
}

// The types of the C library that are arrays or structs on some machines:
// va_list and jmp_buf may be arrays, which no cast can name, and a cast to
// a struct is refused. A parameter of one of them, when its header was not
// read, is left alone.
bool is_library_aggregate(std::string_view name)
{
    constexpr std::string_view names[] = {"va_list", "jmp_buf", "sigjmp_buf", "div_t", "ldiv_t", "fpos_t"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

void CallCasts::cast_argument(Range argument, const Type& parameter)
{
    if (argument.empty())
        return;
    const Type param = resolved(tables, parameter);
    if (param.steps.empty() && param.base == Base::Typedef && is_library_aggregate(param.spelling))
        return;
    // A bool parameter keeps what a bool keeps of its argument: 0 or 1.
    if (is_boolean(tables, param)) {
        store_bool_value(c, argument, names);
        return;
    }
    const std::optional<std::string> type_name = cast_type_name(parameter, param, c.options.convert_voids);
    if (!type_name || is_cast_to(code, argument, squeezed(*type_name)))
        return;
    bool understood = false;
    if (const std::optional<Type> arg = expression_type(code, argument, names, &understood)) {
        if (arrives_unchanged(resolved(tables, *arg), param))
            return;
    }
    if (!understood)
        return; // no expression this reader knows: perhaps no call at all
    const Token& first = code.token(argument.first);
    const Token& last = code.token(argument.end - 1);
    const std::string cast = "(" + *type_name + ")";
    const bool parenthesised =
        code.is_punctuator(argument.first, '(') && code.partner(argument.first) == argument.end - 1;
    // A macro's parameter may stand for any expression: an argument with
    // one in it is parenthesised whole.
    bool uses_parameter = false;
    for (std::size_t pos = argument.first; pos < argument.end && !uses_parameter; ++pos)
        uses_parameter = code.is_identifier(pos) && is_macro_parameter(code.text(pos));
    const bool wrap = !parenthesised && (uses_parameter || !is_unary_expression(code, argument));
    c.buffer.edit(first.line, first.begin, first.begin, wrap ? cast + "(" : cast);
    if (wrap)
        c.buffer.edit(last.line, last.end, last.end, ")");
}

} // namespace

void cast_call_arguments(const Construct& c, Range range, const NameLookup& names,
                         const std::vector<std::string_view>* macro_parameters)
{
    CallCasts(c, names, macro_parameters).run(range);
}

} // namespace vorn
