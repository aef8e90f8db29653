// The types C's arithmetic gives, as far as this stage names them: those
// of literals, the integer promotions, and the usual arithmetic
// conversions.
//     'a'   int      10L   long      1.5f   float
//     char + short: int, int + long: long, long + unsigned: (depends on the machine)
#pragma once

#include <optional>
#include <string_view>

#include "structure/know/types.h"
#include "structure/read/tokens.h"

namespace vorn {

Type make_type(Base base, const char* spelling);
// The types this stage names for itself: int, and the size_t that sizeof gives.
Type int_type();
Type size_type();

bool is_integer(const Type& t);
bool is_floating(const Type& t);
bool is_arithmetic(const Type& t);
// The integer promotions; nothing where the machine decides (an unsigned
// short becomes int or unsigned as the machine has it).
std::optional<Type> promoted(const Type& t);
// The type both operands of a binary arithmetic operator are converted to;
// nothing where the machine decides.
std::optional<Type> usual_conversions(const std::optional<Type>& a, const std::optional<Type>& b);
// An array or function used as a value: a pointer to its element, or to it.
Type decayed(Type t);
Type pointer_to(Type t);

// The type of an integer, floating or character literal token, or nothing
// for one whose type depends on the machine (an int beyond 16 bits).
std::optional<Type> literal_type(std::string_view text, TokenKind kind);

} // namespace vorn
