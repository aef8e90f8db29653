// The variadic macros of the file and of the headers it reads, which K&R C
// cannot define: strict mode expands each use of one in place, so it keeps
// their parameters and bodies as tokens:
//     #define LOG(fmt, ...) fprintf(stderr, fmt, __VA_ARGS__)
//         LOG: the parameter fmt, the variable arguments as __VA_ARGS__,
//              and the body fprintf ( stderr , fmt , __VA_ARGS__ )
// So are the macros whose bodies use one in a way only a use can expand
// (#define SHOW(x) LOG(#x), with LOG quoting its arguments). One entry a
// name: #undef removes it, so what is kept is bounded by the distinct
// macros. The type tables' short macro bodies are another matter.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "driver/name_filter.h"
#include "structure/read/tokens.h"

namespace vorn {

// One preprocessing token of a macro's body or of a use's arguments.
struct MacroToken {
    std::string text;
    TokenKind kind = TokenKind::Punctuator;
    bool space_before = false; // blanks, a comment or a line break stood before it
    bool painted = false;      // a macro's name met within its own expansion: never expanded again
};

struct VariadicMacro {
    std::vector<std::string> parameters;   // the named ones, in order
    bool variadic = true;                  // "..." ends its parameters
    bool object_like = false;              // no parameter list at all
    std::string rest = "__VA_ARGS__";      // the name the body gives the variable arguments ("args" for "args...")
    std::vector<MacroToken> body;
    bool redefined = false;                // defined again otherwise: which definition a use means is not known
    std::string head;                      // "LOG(fmt, ...)", for the comment that takes the #define's place
};

// The variadic macro a #define's text defines, its continued lines joined
// ("#define LOG(fmt, ...) fprintf(stderr, fmt, __VA_ARGS__)"), or nothing
// for any other directive.
std::optional<VariadicMacro> read_variadic_define(std::string_view directive);
// The macro any #define defines, variadic or not.
std::optional<VariadicMacro> read_define(std::string_view directive);

class VariadicMacros {
public:
    // A #define of a variadic macro. Defined again with another body
    // without an #undef between, the macro is marked redefined.
    void define(std::string_view name, VariadicMacro macro);
    // A #define of `name` that is no variadic macro: one that was is then
    // marked redefined.
    void define_other(std::string_view name);
    void undefine(std::string_view name);
    // The filter answers most names at once.
    const VariadicMacro* find(std::string_view name) const
    {
        return macros.empty() || !filter.marked(name) ? nullptr : lookup(name);
    }
    bool empty() const { return macros.empty(); }

private:
    const VariadicMacro* lookup(std::string_view name) const;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, VariadicMacro, Hash, std::equal_to<>> macros;
    NameFilter filter;
};

} // namespace vorn
