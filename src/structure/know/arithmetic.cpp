// Literal types follow C89: an unsuffixed decimal that fits in 16 bits is
// an int everywhere, a larger one an int or a long as the machine has it.
#include "structure/know/arithmetic.h"

#include <climits>

#include "driver/text.h"

namespace vorn {

namespace {

std::optional<Type> floating_literal(std::string_view text)
{
    const char last = text.back();
    if (last == 'f' || last == 'F')
        return make_type(Base::Float, "float");
    if (last == 'l' || last == 'L')
        return make_type(Base::LongDouble, "long double");
    return make_type(Base::Double, "double");
}

} // namespace

Type make_type(Base base, const char* spelling)
{
    Type t;
    t.base = base;
    t.spelling = spelling;
    return t;
}

bool is_integer(const Type& t)
{
    if (!t.steps.empty())
        return false;
    switch (t.base) {
    case Base::Char:
    case Base::UnsignedChar:
    case Base::Short:
    case Base::UnsignedShort:
    case Base::Int:
    case Base::Unsigned:
    case Base::Long:
    case Base::UnsignedLong:
        return true;
    default:
        return false;
    }
}

bool is_floating(const Type& t)
{
    return t.steps.empty() && (t.base == Base::Float || t.base == Base::Double || t.base == Base::LongDouble);
}

bool is_arithmetic(const Type& t)
{
    return is_integer(t) || is_floating(t);
}

std::optional<Type> promoted(const Type& t)
{
    switch (t.base) {
    case Base::Char:
    case Base::UnsignedChar:
    case Base::Short:
        return t.steps.empty() ? std::optional<Type>(int_type()) : std::nullopt;
    case Base::UnsignedShort:
        return std::nullopt;
    default:
        return t;
    }
}

std::optional<Type> usual_conversions(const std::optional<Type>& a, const std::optional<Type>& b)
{
    if (!a || !b || !is_arithmetic(*a) || !is_arithmetic(*b))
        return std::nullopt;
    for (Base f : {Base::LongDouble, Base::Double, Base::Float}) {
        if (a->base == f)
            return *a;
        if (b->base == f)
            return *b;
    }
    const std::optional<Type> pa = promoted(*a);
    const std::optional<Type> pb = promoted(*b);
    if (!pa || !pb)
        return std::nullopt;
    const auto either = [&](Base x) { return pa->base == x || pb->base == x; };
    if (either(Base::UnsignedLong))
        return make_type(Base::UnsignedLong, "unsigned long");
    if (either(Base::Long) && either(Base::Unsigned))
        return std::nullopt; // long on a 16-bit machine, unsigned long on a 32-bit one
    if (either(Base::Long))
        return make_type(Base::Long, "long");
    if (either(Base::Unsigned))
        return make_type(Base::Unsigned, "unsigned");
    return int_type();
}

Type decayed(Type t)
{
    if (t.is_array())
        t.steps.front() = Step{};
    else if (t.is_function())
        t.steps.insert(t.steps.begin(), Step{});
    return t;
}

Type pointer_to(Type t)
{
    t.steps.insert(t.steps.begin(), Step{});
    return t;
}

Type int_type()
{
    return make_type(Base::Int, "int");
}

Type size_type()
{
    return make_type(Base::Typedef, "size_t");
}

std::optional<Type> literal_type(std::string_view text, TokenKind kind)
{
    if (text.empty())
        return std::nullopt;
    if (kind == TokenKind::CharConstant)
        return text.front() == '\'' ? std::optional<Type>(int_type()) : std::nullopt;
    const bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    for (char c : text) {
        if (c == '.' || (!hex && (c == 'e' || c == 'E')) || (hex && (c == 'p' || c == 'P')))
            return floating_literal(text);
    }
    unsigned base = 10;
    std::size_t i = 0;
    if (hex) {
        base = 16;
        i = 2;
    } else if (text[0] == '0') {
        base = 8;
    }
    unsigned long long value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && static_cast<unsigned>(digit_value(text[i])) < base; ++i, ++digits) {
        const unsigned digit = static_cast<unsigned>(digit_value(text[i]));
        if (value > (ULLONG_MAX - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    if (digits == 0 && base != 8)
        return std::nullopt;
    bool is_unsigned = false;
    int longs = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'u' || c == 'U')
            is_unsigned = true;
        else if (c == 'l' || c == 'L')
            ++longs;
        else
            return std::nullopt;
    }
    // Only what has the same type on a 16-bit and on a 32-bit machine.
    if (longs == 0 && !is_unsigned && value <= 0x7FFF)
        return int_type();
    if (longs == 0 && is_unsigned && value <= 0xFFFF)
        return make_type(Base::Unsigned, "unsigned");
    if (longs == 1 && !is_unsigned && value <= 0x7FFFFFFF)
        return make_type(Base::Long, "long");
    if (longs == 1 && is_unsigned && value <= 0xFFFFFFFF)
        return make_type(Base::UnsignedLong, "unsigned long");
    return std::nullopt;
}

} // namespace vorn
