// The values the tables give names in integer constant expressions, for
// the designated indexes of initializers:
//     enum op { OP_ADD, OP_SUB = 5 };    OP_SUB is 5
//     #define SLOTS (OP_SUB + 1)        SLOTS is 6
// An enumerator has the value its list gives it; an object-like macro the
// value of its body, when that is such an expression. Anything else has
// none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "structure/know/tables.h"
#include "structure/read/constants.h"

namespace vorn {

class TableConstants final : public ConstantNames {
public:
    explicit TableConstants(const Tables& tables) : tables(tables) {}

    std::optional<std::int64_t> value(std::string_view name) const override;

private:
    const Tables& tables;
    mutable std::size_t depth = 0; // macro bodies being read, one inside another
};

} // namespace vorn
