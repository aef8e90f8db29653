// A variadic #define is read as the preprocessor reads it: its name, the
// "(" right after it, the named parameters, "..." (or GNU "args...") last,
// and the body's tokens, comments counting as blanks.
#include "structure/know/variadic_macros.h"

#include <utility>

namespace vorn {

namespace {

bool is_punctuator(std::string_view text, const Token& t, std::string_view p)
{
    return t.kind == TokenKind::Punctuator && text.substr(t.begin, t.end - t.begin) == p;
}

// The blank before the first token is left out of the comparison, since it separates the body from
// the head. So "a  + b" equals "a + b", but "a+b" does not.
bool same_body(const VariadicMacro& a, const VariadicMacro& b)
{
    if (a.parameters != b.parameters || a.rest != b.rest || a.body.size() != b.body.size())
        return false;
    for (std::size_t i = 0; i < a.body.size(); ++i) {
        // Blanks count only where they stand, not how many there are.
        if (a.body[i].text != b.body[i].text || (i > 0 && a.body[i].space_before != b.body[i].space_before))
            return false;
    }
    return true;
}

} // namespace

std::optional<VariadicMacro> read_variadic_define(std::string_view directive)
{
    std::optional<VariadicMacro> m = read_define(directive);
    if (m && !m->variadic)
        return std::nullopt;
    return m;
}

std::optional<VariadicMacro> read_define(std::string_view directive)
{
    std::vector<Token> all;
    tokenize_code(directive, 0, 0, all);
    std::vector<Token> tokens;
    // Holds one entry per token in `tokens`, so both take the same index.
    std::vector<bool> spaced; // a blank or comment before each code token
    std::size_t end = 0;
    for (const Token& t : all) {
        if (t.kind == TokenKind::Comment)
            continue;
        spaced.push_back(tokens.empty() || t.begin > end);
        tokens.push_back(t);
        end = t.end;
    }
    const auto text = [&](std::size_t i) { return directive.substr(tokens[i].begin, tokens[i].end - tokens[i].begin); };
    if (tokens.size() < 3 || !is_punctuator(directive, tokens[0], "#") || text(1) != "define"
        || tokens[2].kind != TokenKind::Identifier)
        return std::nullopt;
    VariadicMacro m;
    // Tokens 0 to 3 are "#", "define", the name and "(", so 4 is the first token inside the
    // parentheses.
    std::size_t pos = 4;
    bool variadic = false;
    // The "(" opens a parameter list only when it touches the name: "#define A (x)" is object-like
    // with the body "( x )".
    if (tokens.size() == 3 || !is_punctuator(directive, tokens[3], "(") || tokens[3].begin != tokens[2].end) {
        m.object_like = true;
        m.variadic = false;
        m.head = text(2);
        pos = 2; // the body follows the name
    }
    // Each break leaves `pos` where the closing ")" must stand, which is checked after the loop.
    while (!m.object_like) {
        if (pos >= tokens.size())
            return std::nullopt;
        // Only an empty list may end here: in "(a,)" the ")" is met at 6, is no identifier, and
        // the directive is refused.
        if (is_punctuator(directive, tokens[pos], ")") && pos == 4)
            break; // "()"
        if (is_punctuator(directive, tokens[pos], "...")) {
            variadic = true;
            ++pos;
            break;
        }
        if (tokens[pos].kind != TokenKind::Identifier)
            return std::nullopt;
        if (pos + 1 < tokens.size() && is_punctuator(directive, tokens[pos + 1], "...")) {
            m.rest = std::string(text(pos)); // GNU "args..."
            variadic = true;
            pos += 2;
            break;
        }
        m.parameters.emplace_back(text(pos));
        if (pos + 1 < tokens.size() && is_punctuator(directive, tokens[pos + 1], ")")) {
            ++pos;
            break;
        }
        if (pos + 1 >= tokens.size() || !is_punctuator(directive, tokens[pos + 1], ","))
            return std::nullopt;
        pos += 2; // past the comma to the next parameter
    }
    if (!m.object_like) {
        // Refuses a list that runs on after its variable arguments, such as "(..., x)".
        if (pos >= tokens.size() || !is_punctuator(directive, tokens[pos], ")"))
            return std::nullopt;
        m.variadic = variadic;
        // Drops the default "__VA_ARGS__", which names nothing in a macro with a fixed parameter
        // list.
        if (!variadic)
            m.rest.clear();
        m.head = std::string(text(2)) + "(";
        for (std::size_t i = 0; i < m.parameters.size(); ++i)
            m.head.append(i > 0 ? ", " : "").append(m.parameters[i]);
        if (variadic)
            m.head += std::string(m.parameters.empty() ? "" : ", ") + (m.rest == "__VA_ARGS__" ? "..." : m.rest + "...");
        m.head += ")";
    }
    // `pos` is at the ")" or, for an object-like macro, at the name, so the body starts one
    // further on.
    for (std::size_t i = pos + 1; i < tokens.size(); ++i)
        m.body.push_back(MacroToken{std::string(text(i)), tokens[i].kind, spaced[i], false});
    if (!m.body.empty())
        m.body.front().space_before = false;
    return m;
}

// The transparent hash lets a view be looked up without building a string. The pointer holds until
// the entry is erased, even if the map grows.
const VariadicMacro* VariadicMacros::lookup(std::string_view name) const
{
    const auto it = macros.find(name);
    return it == macros.end() ? nullptr : &it->second;
}

// The first definition is kept when another follows; a differing one only sets `redefined`, which
// stays set until the entry is erased. The name must be marked in the filter, or `find` would
// return null for it.
void VariadicMacros::define(std::string_view name, VariadicMacro macro)
{
    filter.mark(name);
    const auto it = macros.find(name);
    if (it == macros.end()) {
        macros.emplace(std::string(name), std::move(macro));
        return;
    }
    if (!same_body(it->second, macro))
        it->second.redefined = true;
}

void VariadicMacros::define_other(std::string_view name)
{
    const auto it = macros.find(name);
    if (it != macros.end())
        it->second.redefined = true;
}

// The name stays marked in the filter, so a later `find` may reach `lookup`, which then returns
// null.
void VariadicMacros::undefine(std::string_view name)
{
    const auto it = macros.find(name);
    if (it != macros.end())
        macros.erase(it);
}

} // namespace vorn
