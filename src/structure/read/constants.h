// The value of an integer constant expression written with digits,
// parentheses and the arithmetic operators: "2 * (N0 + 1)" has none, since
// N0 is a name, while "(3 + 1) * 2" is 8. Array extents and designated
// indexes are read with it; a macro, sizeof or a character constant gives
// no value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "structure/read/code.h"

namespace vorn {

// The value of code positions [from, end), when they are such an
// expression whole.
std::optional<std::int64_t> integer_constant(const Code& code, std::size_t from, std::size_t end);

} // namespace vorn
