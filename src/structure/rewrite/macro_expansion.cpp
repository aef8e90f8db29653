// A use is expanded as the preprocessor expands it: its arguments cut at
// the commas outside parentheses, each expanded first unless # or ## takes
// it as written, put into the body, the pastes made, and the result read
// again with the macro itself left alone there:
//     A(A(1)) with A(...) f(__VA_ARGS__)          gives    f(f(1))
//     S(x, y) with S(...) #__VA_ARGS__            gives    "x, y"
//     L("x")  with L(fmt, ...) p(fmt, ## __VA_ARGS__)   gives    p("x")
// An expansion that grows past a bound, or nests past one, is refused, so
// that no input can make it take more than that.
#include "structure/rewrite/macro_expansion.h"

#include <algorithm>

#include "structure/read/chars.h"
#include "structure/read/code.h"

namespace vorn {

namespace {

// An expansion that grows past this many tokens, or nests deeper, is left.
constexpr std::size_t max_tokens = 1 << 16;
constexpr std::size_t max_depth = 200;

bool is_literal(const MacroToken& t)
{
    return t.kind == TokenKind::String || t.kind == TokenKind::CharConstant;
}

bool is_operator_char(char c)
{
    return std::string_view("+-*/%<>=!&|^#:").find(c) != std::string_view::npos;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// "#x": the argument's spelling as a string literal, the quotes and
// backslashes of its literals escaped.
MacroToken stringified(const std::vector<MacroToken>& argument, bool space_before)
{
    std::string text = "\"";
    for (std::size_t i = 0; i < argument.size(); ++i) {
        const MacroToken& t = argument[i];
        if (i > 0 && t.space_before)
            text += ' ';
        if (!is_literal(t)) {
            text += t.text;
            continue;
        }
        for (char c : t.text) {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
    }
    text += '"';
    return MacroToken{std::move(text), TokenKind::String, space_before, false};
}

// What kind of token a pasted text is, as the tokenizer reads its start.
TokenKind kind_of_text(std::string_view text)
{
    std::vector<Token> tokens;
    tokenize_code(text, 0, 0, tokens);
    return tokens.empty() ? TokenKind::Punctuator : tokens.front().kind;
}

// The arguments of one use: the items between its parentheses, cut at the
// commas outside inner ones, which go to `commas`.
std::vector<std::vector<MacroToken>> arguments_of(const std::vector<MacroToken>& in, std::size_t open,
                                                  std::size_t close, std::vector<MacroToken>& commas)
{
    std::vector<std::vector<MacroToken>> arguments(1);
    std::size_t depth = 0;
    for (std::size_t i = open + 1; i < close; ++i) {
        const MacroToken& t = in[i];
        if (is_punctuator(t, "("))
            ++depth;
        else if (is_punctuator(t, ")"))
            --depth;
        if (depth == 0 && is_punctuator(t, ",")) {
            arguments.emplace_back();
            commas.push_back(t);
            continue;
        }
        arguments.back().push_back(t);
    }
    return arguments;
}

// One expansion of a use and of all it leads to (see expand_macros).
class Expansion {
public:
    Expansion(const VariadicMacros& macros, const std::vector<std::string>* outer) : macros(macros), outer(outer) {}

    // Expands `in` into `out`; false, with `failure` and the macro's name
    // set, when a use in it cannot be expanded.
    bool run(const std::vector<MacroToken>& in, std::vector<MacroToken>& out)
    {
        std::vector<std::string_view> hidden;
        return expand(in, hidden, out, 0);
    }

    std::string failed_name;
    std::string failure;
    bool depends_on_outer = false; // it failed for the parameters of the macro around it

private:
    // What one parameter of a use receives.
    struct Argument {
        const std::vector<MacroToken>* raw = nullptr;
        std::vector<MacroToken> expanded;
        bool expanded_done = false;
        bool absent = false; // variable arguments left out altogether
    };

    bool fail_outer(std::string_view name)
    {
        depends_on_outer = true;
        return fail(name, "its expansion depends on the parameters of the macro it is used in");
    }
    bool fail(std::string_view name, std::string reason)
    {
        if (failure.empty()) {
            failed_name = name;
            failure = std::move(reason);
        }
        return false;
    }
    bool is_outer(std::string_view name) const
    {
        return outer != nullptr && std::find(outer->begin(), outer->end(), name) != outer->end();
    }
    bool mentions_outer(const std::vector<MacroToken>& tokens) const
    {
        return std::any_of(tokens.begin(), tokens.end(),
                           [&](const MacroToken& t) { return t.kind == TokenKind::Identifier && is_outer(t.text); });
    }
    bool expand(const std::vector<MacroToken>& in, std::vector<std::string_view>& hidden, std::vector<MacroToken>& out,
                std::size_t depth);
    bool use(std::string_view name, const VariadicMacro& m, const std::vector<MacroToken>& in, std::size_t open,
             std::size_t close, std::vector<std::string_view>& hidden, std::vector<MacroToken>& out, std::size_t depth);
    bool substitute(std::string_view name, const VariadicMacro& m, std::vector<Argument>& args,
                    std::vector<std::string_view>& hidden, std::vector<MacroToken>& out, std::size_t depth);

    const VariadicMacros& macros;
    const std::vector<std::string>* outer;
    std::size_t produced = 0;
};

bool Expansion::expand(const std::vector<MacroToken>& in, std::vector<std::string_view>& hidden,
                       std::vector<MacroToken>& out, std::size_t depth)
{
    if (depth > max_depth)
        return fail(in.empty() ? "" : in.front().text, "it nests too deeply");
    for (std::size_t i = 0; i < in.size(); ++i) {
        const MacroToken& t = in[i];
        const VariadicMacro* m =
            t.kind == TokenKind::Identifier && !t.painted ? macros.find(t.text) : nullptr;
        if (m == nullptr || (!m->object_like && (i + 1 >= in.size() || !is_punctuator(in[i + 1], "(")))) {
            out.push_back(t);
            continue;
        }
        if (std::find(hidden.begin(), hidden.end(), t.text) != hidden.end()) {
            out.push_back(t);
            out.back().painted = true; // within its own expansion it stays a name
            continue;
        }
        if (m->object_like) {
            const std::size_t before = out.size();
            std::vector<Argument> none(1);
            std::vector<MacroToken> result;
            const std::vector<MacroToken> empty;
            none[0].raw = &empty;
            if (!substitute(t.text, *m, none, hidden, result, depth))
                return false;
            hidden.push_back(t.text);
            const bool ok = expand(result, hidden, out, depth + 1);
            hidden.pop_back();
            if (!ok)
                return false;
            if (out.size() > before)
                out[before].space_before = t.space_before;
            continue;
        }
        std::size_t close = i + 1;
        for (std::size_t level = 0; close < in.size(); ++close) {
            if (is_punctuator(in[close], "("))
                ++level;
            else if (is_punctuator(in[close], ")") && --level == 0)
                break;
        }
        if (close == in.size())
            return fail(t.text, "its arguments do not close");
        const std::size_t before = out.size();
        if (!use(t.text, *m, in, i + 1, close, hidden, out, depth))
            return false;
        if (out.size() > before)
            out[before].space_before = t.space_before;
        i = close;
    }
    produced += out.size();
    if (produced > max_tokens)
        return fail(in.empty() ? "" : in.front().text, "its expansion is too long");
    return true;
}

bool Expansion::use(std::string_view name, const VariadicMacro& m, const std::vector<MacroToken>& in,
                    std::size_t open, std::size_t close, std::vector<std::string_view>& hidden,
                    std::vector<MacroToken>& out, std::size_t depth)
{
    if (m.redefined)
        return fail(name, "it is defined more than once");
    std::vector<MacroToken> commas;
    std::vector<std::vector<MacroToken>> items = arguments_of(in, open, close, commas);
    const std::size_t named = m.parameters.size();
    // "LOG()" gives LOG(...) no variable arguments and LOG(fmt, ...) an empty fmt.
    if (items.size() < named)
        return fail(name, "too few arguments");
    if (!m.variadic && items.size() > std::max<std::size_t>(named, 1))
        return fail(name, "too many arguments");
    std::vector<Argument> args(named + 1);
    for (std::size_t i = 0; i < named; ++i)
        args[i].raw = &items[i];
    std::vector<MacroToken> rest;
    for (std::size_t i = named; i < items.size(); ++i) {
        if (i > named)
            rest.push_back(commas[i - 1]);
        rest.insert(rest.end(), items[i].begin(), items[i].end());
    }
    // Left out, not only empty: "LOG(fmt)", and "ALL()" for ALL(...), as
    // gcc has it outside its strict modes.
    args[named].absent = items.size() <= named || (named == 0 && items[0].empty());
    args[named].raw = &rest;
    std::vector<MacroToken> result;
    if (!substitute(name, m, args, hidden, result, depth))
        return false;
    hidden.push_back(name);
    const bool ok = expand(result, hidden, out, depth + 1);
    hidden.pop_back();
    return ok;
}

bool Expansion::substitute(std::string_view name, const VariadicMacro& m, std::vector<Argument>& args,
                           std::vector<std::string_view>& hidden, std::vector<MacroToken>& out, std::size_t depth)
{
    const std::vector<MacroToken>& body = m.body;
    const auto parameter = [&](const MacroToken& t) -> std::size_t {
        if (t.kind != TokenKind::Identifier)
            return no_position;
        if (m.variadic && t.text == m.rest)
            return m.parameters.size();
        const auto it = std::find(m.parameters.begin(), m.parameters.end(), t.text);
        return it == m.parameters.end() ? no_position : static_cast<std::size_t>(it - m.parameters.begin());
    };
    const auto pastes = [&](std::size_t i) { return i < body.size() && is_punctuator(body[i], "##"); };
    // Where ## stands in `out`: an empty operand leaves a placemarker, an
    // empty token, until the pastes are made.
    std::vector<std::size_t> paste_at;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const MacroToken& t = body[i];
        if (is_punctuator(t, "#") && i + 1 < body.size() && parameter(body[i + 1]) != no_position) {
            const Argument& a = args[parameter(body[i + 1])];
            if (mentions_outer(*a.raw))
                return fail_outer(name);
            out.push_back(stringified(*a.raw, t.space_before));
            ++i;
            continue;
        }
        if (is_punctuator(t, "##")) {
            paste_at.push_back(out.size());
            continue;
        }
        const std::size_t p = parameter(t);
        if (p == no_position) {
            if (t.kind == TokenKind::Identifier && is_outer(t.text))
                return fail_outer(name);
            out.push_back(t);
            continue;
        }
        Argument& a = args[p];
        // ", ## __VA_ARGS__": with the variable arguments left out the
        // comma goes, else they follow it as they are.
        if (m.variadic && p == m.parameters.size() && i >= 2 && pastes(i - 1) && is_punctuator(body[i - 2], ",")) {
            paste_at.pop_back();
            if (a.absent) {
                out.pop_back();
            } else {
                if (mentions_outer(*a.raw)
                    && std::all_of(a.raw->begin(), a.raw->end(), [&](const MacroToken& x) {
                           return is_punctuator(x, ",") || (x.kind == TokenKind::Identifier && is_outer(x.text));
                       }))
                    return fail_outer(name);
                out.insert(out.end(), a.raw->begin(), a.raw->end());
            }
            continue;
        }
        const bool operand = pastes(i + 1) || (i > 0 && pastes(i - 1));
        if (operand && mentions_outer(*a.raw))
            return fail_outer(name);
        if (!operand && !a.expanded_done) {
            if (!expand(*a.raw, hidden, a.expanded, depth + 1))
                return false;
            a.expanded_done = true;
        }
        const std::vector<MacroToken>& tokens = operand ? *a.raw : a.expanded;
        if (tokens.empty()) {
            if (operand)
                out.push_back(MacroToken{"", TokenKind::Punctuator, t.space_before, false});
            continue;
        }
        const std::size_t first = out.size();
        out.insert(out.end(), tokens.begin(), tokens.end());
        out[first].space_before = t.space_before;
    }
    // Each ## joins the token before it with the one after it.
    for (std::size_t k = paste_at.size(); k-- > 0;) {
        const std::size_t at = paste_at[k];
        if (at == 0 || at >= out.size())
            continue;
        MacroToken& left = out[at - 1];
        const MacroToken& right = out[at];
        left.text += right.text;
        left.kind = kind_of_text(left.text);
        left.painted = false;
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    std::erase_if(out, [](const MacroToken& t) { return t.text.empty(); });
    return true;
}

} // namespace

bool would_join(char a, char b, bool number_before)
{
    if (is_name_char(a) && (is_name_char(b) || b == '"' || b == '\''))
        return true;
    if (((is_digit(a) || a == '.') && b == '.') || (a == '.' && is_digit(b)))
        return true;
    if (number_before && (a == 'e' || a == 'E' || a == 'p' || a == 'P') && (b == '+' || b == '-'))
        return true;
    return is_operator_char(a) && is_operator_char(b);
}

std::string spelled(const std::vector<MacroToken>& tokens)
{
    std::string text;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const MacroToken& t = tokens[i];
        if (t.text.empty())
            continue;
        if (!text.empty()
            && (t.space_before
                || would_join(text.back(), t.text.front(), i > 0 && tokens[i - 1].kind == TokenKind::Number)))
            text += ' ';
        text += t.text;
    }
    return text;
}

bool expand_macros(const VariadicMacros& macros, const std::vector<std::string>* outer,
                   const std::vector<MacroToken>& in, std::vector<MacroToken>& out, ExpansionFailure& failure)
{
    Expansion expansion(macros, outer);
    const bool ok = expansion.run(in, out);
    failure.name = expansion.failed_name;
    failure.reason = expansion.failure;
    failure.depends_on_outer = expansion.depends_on_outer;
    return ok;
}

} // namespace vorn
