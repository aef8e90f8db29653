// A macro's body is cut into tokens and read as a constant expression in
// turn; a body that names a macro being read has no value, so that no
// definition can recurse without end.
#include "structure/know/constant_names.h"

#include "structure/read/buffer.h"
#include "structure/read/code.h"
#include "structure/read/tokens.h"

namespace vorn {

namespace {

constexpr std::size_t max_macro_depth = 16;

} // namespace

std::optional<std::int64_t> TableConstants::value(std::string_view name) const
{
    if (const std::optional<std::int64_t> v = tables.types.enumerator(name))
        return v;
    const Macro* m = tables.types.macro(name);
    if (m == nullptr || m->function_like || m->body.empty() || depth >= max_macro_depth)
        return std::nullopt;
    Buffer scratch;
    scratch.lines.emplace_back(m->body);
    if (tokenize_code(scratch.lines.front(), 0, 0, scratch.tokens) != LexState::Code || scratch.tokens.empty())
        return std::nullopt;
    CodeStorage storage;
    const Code code(scratch, scratch.tokens, 0, scratch.tokens.size() - 1, storage);
    ++depth;
    const std::optional<std::int64_t> v = integer_constant(code, 0, code.size(), this);
    --depth;
    return v;
}

} // namespace vorn
