// Each use of a variadic macro, which K&R C cannot define, is expanded where
// it stands, before the reader reads the line, so that the other rewrites
// see the expansion as any other code:
//     #define LOG(fmt, ...) fprintf(stderr, fmt, ## __VA_ARGS__)
//     LOG("%d", n); LOG("done");    becomes    fprintf(stderr, "%d", n); fprintf(stderr, "done");
// and the #define a comment. The expansion is the preprocessor's (# and ##,
// the GNU comma, arguments expanded first, the result read again, no macro
// within its own expansion), on the line where the use begins. Left with a
// warning: a use whose list does not close or holds a directive, a macro
// defined twice, one passed on without its list.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "driver/text.h"
#include "structure/read/chars.h"
#include "structure/read/directive_head.h"
#include "structure/read/line_search.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

// An expansion that grows past this many tokens, or nests deeper, is left.
constexpr std::size_t max_tokens = 1 << 16;
constexpr std::size_t max_depth = 200;

bool is_punctuator(const MacroToken& t, std::string_view p)
{
    return t.kind == TokenKind::Punctuator && t.text == p;
}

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

// True when text ending in `a` written right before text beginning with `b`
// could read as other tokens: two names or numbers, a number and a ".",
// two operators ("- -1", "/ *"), a prefix before a literal ("L" "'a'"), an
// exponent before a sign.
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

// The tokens as text: one blank where blanks stood, and where two tokens
// would otherwise read as others.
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

// One expansion of a use and of all it leads to. `outer`, for a use in
// another macro's #define, are that macro's parameters: an expansion that
// would quote, paste or capture one of them is refused, since the
// preprocessor would substitute it first.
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

// True when `tokens` name the function they stand in.
bool names_function_in(const std::vector<MacroToken>& tokens)
{
    return std::any_of(tokens.begin(), tokens.end(),
                       [](const MacroToken& t) { return t.kind == TokenKind::Identifier && t.text == "__func__"; });
}

// The names of a #define's parameters, or nothing when the directive is no
// #define or its list cannot be read on its first line.
std::optional<std::vector<std::string>> define_parameters(std::string_view line, bool& variadic)
{
    const std::size_t hash = skip_blanks(line, 0);
    const DirectiveHead head = directive_head(line, hash);
    std::vector<std::string> names;
    variadic = false;
    if (head.kind != DirectiveHead::Kind::Define || head.name_end == head.name_begin)
        return std::nullopt;
    if (head.name_end >= line.size() || line[head.name_end] != '(')
        return names; // object-like
    const std::size_t close = line.find(')', head.name_end);
    if (close == std::string_view::npos)
        return std::nullopt;
    for (std::size_t i = head.name_end + 1; i < close;) {
        if (line.compare(i, 3, "...") == 0)
            variadic = true;
        if (!is_name_char(line[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < close && is_name_char(line[j]))
            ++j;
        names.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return names;
}

} // namespace

MacroUses::MacroUses(Buffer& buffer, Tables& tables) : buffer(buffer), tables(tables) {}

// True when the line whose tokens begin at `from` is a directive that names
// __func__: a directive line is one token.
bool MacroUses::directive_names_function(std::size_t from) const
{
    return from < buffer.tokens.size() && buffer.tokens[from].kind == TokenKind::Directive
           && buffer.text(from).find("__func__") != std::string_view::npos;
}

std::size_t MacroUses::line(std::size_t index, std::size_t from, LexState start, LexState& lex)
{
    promoted = no_position;
    if (!open) {
        if (tables.variadic_macros.empty() && !directive_names_function(from))
            return from;
        run_line = index;
        run_from = from;
        run_start = start;
        scan = from;
        state = State::Outside;
        found = false;
        uses.clear();
        directive_texts.clear();
        macro_parens.clear();
        previous = no_position;
    }
    sweep();
    if (state != State::Outside) {
        open = true;
        return no_position;
    }
    open = false;
    if (found)
        rewrite(lex);
    return run_from;
}

std::size_t MacroUses::abandon(LexState& lex)
{
    if (open && state == State::InArguments)
        warn_use(name, "its arguments do not close");
    open = false;
    state = State::Outside;
    if (found)
        rewrite(lex);
    return run_from;
}

void MacroUses::warn_use(std::size_t token, const std::string& reason)
{
    buffer.warn(buffer.tokens[token].line,
                "Variadic macro " + std::string(buffer.text(token)) + " not expanded: " + reason);
}

// Follows the tokens not yet looked at: the uses that close, the one whose
// arguments are still open, and the names passed on to another macro.
void MacroUses::sweep()
{
    const std::vector<Token>& tokens = buffer.tokens;
    for (; scan < tokens.size(); ++scan) {
        const Token& t = tokens[scan];
        if (t.kind == TokenKind::Comment)
            continue;
        if (t.kind == TokenKind::Directive) {
            if (state != State::Outside) {
                warn_use(name, "a directive stands among its arguments");
                state = State::Outside;
            }
            directive_line(scan);
            continue;
        }
        const bool punctuator = t.kind == TokenKind::Punctuator && t.end - t.begin == 1;
        switch (state) {
        case State::Outside:
            if (const VariadicMacro* m =
                    t.kind == TokenKind::Identifier ? tables.variadic_macros.find(buffer.text(t)) : nullptr) {
                found = true;
                if (m->object_like) {
                    uses.push_back(Use{scan, scan});
                } else {
                    name = scan;
                    state = State::AfterName;
                }
            } else if (punctuator && t.lead == '(') {
                const Macro* callee = previous != no_position && tokens[previous].kind == TokenKind::Identifier
                                          ? tables.types.macro(buffer.text(previous))
                                          : nullptr;
                macro_parens.push_back(callee != nullptr && callee->function_like);
            } else if (punctuator && t.lead == ')' && !macro_parens.empty()) {
                macro_parens.pop_back();
            }
            break;
        case State::AfterName:
            if (punctuator && t.lead == '(') {
                depth = 1;
                state = State::InArguments;
                break;
            }
            // A name without a list is no use; passed to another macro, it may
            // become one there, which the translation no longer can.
            if (std::find(macro_parens.begin(), macro_parens.end(), true) != macro_parens.end())
                warn_use(name, "it is passed on without arguments");
            state = State::Outside;
            --scan; // this token is looked at again
            continue;
        case State::InArguments:
            if (punctuator && t.lead == '(') {
                ++depth;
            } else if (punctuator && t.lead == ')' && --depth == 0) {
                uses.push_back(Use{name, scan});
                state = State::Outside;
            }
            break;
        }
        previous = scan;
    }
}

// The tokens of a use as the expansion reads them: their text, and whether
// blanks, a comment or a line break stood before each.
std::vector<MacroToken> MacroUses::tokens_of(std::size_t first, std::size_t last) const
{
    std::vector<MacroToken> out;
    const Token* before = nullptr;
    for (std::size_t i = first; i <= last; ++i) {
        const Token& t = buffer.tokens[i];
        if (t.kind == TokenKind::Comment) {
            before = nullptr;
            continue;
        }
        const bool space = out.empty() ? false : before == nullptr || before->line != t.line || before->end != t.begin;
        out.push_back(MacroToken{std::string(buffer.text(t)), t.kind, space, false});
        before = &t;
    }
    return out;
}

// Expands the uses in a #define's body on one of its lines, where the
// preprocessor would expand them when the macro is used; the body of a
// variadic macro is left, since its uses are expanded with it.
void MacroUses::directive_line(std::size_t token)
{
    const Token& t = buffer.tokens[token];
    std::size_t first = token;
    while (first > 0 && buffer.tokens[first].continued) {
        --first;
        while (first > 0 && buffer.tokens[first].kind != TokenKind::Directive)
            --first;
    }
    const std::string& head_line = buffer.lines[buffer.tokens[first].line];
    bool variadic = false;
    const std::optional<std::vector<std::string>> outer = define_parameters(head_line, variadic);
    if (!outer || variadic || buffer.tokens[first].continued)
        return;
    const std::string& text = buffer.lines[t.line];
    std::size_t begin = first == token ? define_body_start(text) : 0;
    const std::size_t end = t.continues ? text.size() - 1 : text.size();
    if (begin == std::string::npos || begin >= end)
        return;
    std::vector<Token> body;
    tokenize_code(std::string_view(text).substr(begin, end - begin), t.line, begin, body);
    bool any = false;
    bool names_function = false;
    for (const Token& b : body) {
        if (b.kind != TokenKind::Identifier)
            continue;
        any = any || tables.variadic_macros.find(buffer.text(b)) != nullptr;
        names_function = names_function || buffer.text(b) == "__func__";
    }
    if (!any && !names_function)
        return;
    // The body's tokens, in the buffer's terms, so that tokens_of reads them.
    std::vector<MacroToken> in;
    const Token* before = nullptr;
    for (const Token& b : body) {
        if (b.kind == TokenKind::Comment) {
            before = nullptr;
            continue;
        }
        const bool space = !in.empty() && (before == nullptr || before->end != b.begin);
        in.push_back(MacroToken{std::string(buffer.text(b)), b.kind, space, false});
        before = &b;
    }
    Expansion expansion(tables.variadic_macros, &*outer);
    std::vector<MacroToken> out;
    const bool expanded = expansion.run(in, out);
    // What only a use can give (the function around it, or the arguments
    // quoted or pasted) makes this macro one expanded where it is used.
    if ((expanded ? names_function_in(out) : expansion.depends_on_outer) && first == token && !t.continues) {
        if (std::optional<VariadicMacro> m = read_define(text)) {
            const DirectiveHead head = directive_head(text, skip_blanks(text, 0));
            tables.variadic_macros.define(text.substr(head.name_begin, head.name_end - head.name_begin), std::move(*m));
            promoted = t.line;
            return;
        }
    }
    if (!expanded) {
        buffer.warn(t.line, "Variadic macro " + expansion.failed_name + " not expanded: " + expansion.failure);
        return;
    }
    if (!any)
        return;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const VariadicMacro* m = out[i].kind == TokenKind::Identifier && !out[i].painted ? tables.variadic_macros.find(out[i].text) : nullptr;
        if (m != nullptr && !m->object_like && (i + 1 == out.size() || !is_punctuator(out[i + 1], "("))) {
            buffer.warn(t.line, "Variadic macro " + out[i].text + " not expanded: " + "it is passed on without arguments");
            return;
        }
    }
    std::string line = text.substr(0, begin);
    if (begin > 0 && !is_blank_char(text[begin - 1]))
        line += ' ';
    line += spelled(out);
    line.append(text, end);
    directive_texts.push_back(DirectiveText{t.line, std::move(line)});
    found = true;
}

// Writes the expansions into the lines of the run and cuts their tokens
// again.
void MacroUses::rewrite(LexState& lex)
{
    std::vector<std::string> expansions;
    std::vector<Use> done;
    for (const Use& u : uses) {
        Expansion expansion(tables.variadic_macros, nullptr);
        std::vector<MacroToken> out;
        if (!expansion.run(tokens_of(u.name, u.close), out)) {
            warn_use(u.name, expansion.failure);
            continue;
        }
        expansions.push_back(spelled(out));
        done.push_back(u);
    }
    if (done.empty() && directive_texts.empty())
        return;
    const std::size_t last_line = buffer.lines.size() - 1;
    for (const DirectiveText& d : directive_texts) {
        buffer.lines[d.line] = d.text;
        buffer.replaced_lines.push_back(d.line);
    }
    std::vector<std::string> lines(buffer.lines.begin() + static_cast<std::ptrdiff_t>(run_line),
                                   buffer.lines.end());
    compose(done, expansions, lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string& held = buffer.lines[run_line + i];
        if (held == lines[i])
            continue;
        held.swap(lines[i]);
        if (std::find(buffer.replaced_lines.begin(), buffer.replaced_lines.end(), run_line + i) == buffer.replaced_lines.end())
            buffer.replaced_lines.push_back(run_line + i);
    }
    std::sort(buffer.replaced_lines.begin(), buffer.replaced_lines.end());
    buffer.tokens.resize(run_from);
    LexState state = run_start;
    for (std::size_t l = run_line; l <= last_line; ++l)
        tokenize_line(buffer.lines[l], l, state, buffer.tokens);
    lex = state;
}

// The new text of the run's lines (`lines`, the first being the run's
// first): each use gives way to its expansion on its first line, and its
// other lines keep only their indentation and the comments that stood among
// its arguments.
void MacroUses::compose(const std::vector<Use>& done, const std::vector<std::string>& expansions,
                        std::vector<std::string>& lines)
{
    std::vector<Span> spans;
    for (std::size_t k = 0; k < done.size(); ++k)
        add_spans(done[k], expansions[k], spans);
    // The spans are in line order, and in column order on each line.
    std::size_t s = 0;
    while (s < spans.size()) {
        const std::size_t l = spans[s].line;
        const std::string& text = buffer.lines[l];
        std::string result;
        std::size_t copied = 0;
        const std::size_t first = s;
        for (; s < spans.size() && spans[s].line == l; ++s) {
            result.append(text, copied, spans[s].begin - copied);
            result += spans[s].text;
            spans[s].moved_to = result.size();
            copied = spans[s].end;
        }
        result.append(text, copied);
        lines[l - run_line] = std::move(result);
        move_erased(l, spans, first, s);
    }
}

// The spans a use replaces, one a line: its first line takes the
// expansion, each line keeps the comments that stood in the use on it.
void MacroUses::add_spans(const Use& use, const std::string& expansion, std::vector<Span>& spans) const
{
    const Token& a = buffer.tokens[use.name];
    const Token& z = buffer.tokens[use.close];
    for (std::size_t l = a.line; l <= z.line; ++l) {
        const std::string& text = buffer.lines[l];
        const std::size_t end = l == z.line ? z.end : text.size();
        std::string replacement = l == a.line ? expansion : std::string();
        for (std::size_t i = use.name; i <= use.close; ++i) {
            const Token& c = buffer.tokens[i];
            if (c.kind == TokenKind::Comment && c.line == l)
                replacement.append(replacement.empty() ? "" : " ").append(buffer.text(c));
        }
        // A later line keeps its indentation only before what it keeps.
        const bool keeps = !replacement.empty() || end_of_text(text) > end;
        const std::size_t begin = l == a.line ? a.begin : keeps ? end_of_indentation(text) : 0;
        if (l == a.line && !replacement.empty()) {
            if (begin > 0 && would_join(text[begin - 1], replacement.front(), false))
                replacement.insert(0, 1, ' ');
            if (l == z.line && end < text.size() && would_join(replacement.back(), text[end], false))
                replacement += ' ';
        }
        spans.push_back(Span{l, begin, end, std::move(replacement), 0});
    }
}

// The parameter lists the line passes emptied on line `line` move with the
// text after the spans [first, last); one that stood inside a span is gone.
void MacroUses::move_erased(std::size_t line, const std::vector<Span>& spans, std::size_t first, std::size_t last)
{
    std::erase_if(buffer.erased, [&](ErasedList& e) {
        if (e.line != line)
            return false;
        std::size_t column = e.column;
        for (std::size_t s = first; s < last; ++s) {
            if (e.column >= spans[s].begin && e.column < spans[s].end)
                return true;
            if (e.column >= spans[s].end)
                column = e.column - spans[s].end + spans[s].moved_to;
        }
        e.column = column;
        return false;
    });
}

} // namespace vorn
