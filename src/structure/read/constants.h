// The value of an integer constant expression written with digits,
// parentheses and the arithmetic operators: "2 * (N0 + 1)" has none, since
// N0 is a name, while "(3 + 1) * 2" is 8. Array extents are read with it;
// a macro, sizeof or a character constant gives no value. Given the values
// of names (enumerators, macros), it reads those names and character
// constants too, as designated indexes need: "[OP_ADD]", "['a']".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "structure/read/code.h"

namespace vorn {

// The values of the names an integer constant expression may hold.
class ConstantNames {
public:
    // The value of `name`, or nothing when it has none known.
    virtual std::optional<std::int64_t> value(std::string_view name) const = 0;

protected:
    ~ConstantNames() = default;
};

// The value of code positions [from, end), when they are such an
// expression whole; with `names`, names and character constants count.
std::optional<std::int64_t> integer_constant(const Code& code, std::size_t from, std::size_t end,
                                             const ConstantNames* names = nullptr);

// The value of a character constant of one character in the basic set, a
// simple escape, or an octal or hexadecimal escape below 128: "'a'" is 97.
std::optional<std::int64_t> character_value(std::string_view constant);

} // namespace vorn
