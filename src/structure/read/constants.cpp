// A small recursive reader over code positions, with C's precedence for
// "*", "/", "%" above "+" and "-". Numbers are kept small enough that a few
// operations on them cannot overflow.
#include "structure/read/constants.h"

namespace vorn {

namespace {

constexpr std::size_t max_expression_depth = 64;

// The value of an integer constant expression of digits, parentheses and
// the arithmetic operators, over code positions [pos, end); nothing for
// anything else (a macro, sizeof, a character constant).
class ConstantReader {
public:
    ConstantReader(const Code& code, std::size_t pos, std::size_t end) : code(code), pos(pos), end(end) {}

    std::optional<std::int64_t> whole()
    {
        const std::optional<std::int64_t> v = sum(0);
        if (!v || pos != end)
            return std::nullopt;
        return v;
    }

private:
    std::optional<std::int64_t> sum(std::size_t depth)
    {
        std::optional<std::int64_t> v = product(depth);
        while (v && pos < end && (code.is_punctuator(pos, '+') || code.is_punctuator(pos, '-'))) {
            const bool plus = code.is_punctuator(pos++, '+');
            const std::optional<std::int64_t> w = product(depth);
            if (!w)
                return std::nullopt;
            v = plus ? *v + *w : *v - *w;
        }
        return v;
    }

    std::optional<std::int64_t> product(std::size_t depth)
    {
        std::optional<std::int64_t> v = unary(depth);
        while (v && pos < end
               && (code.is_punctuator(pos, '*') || code.is_punctuator(pos, '/') || code.is_punctuator(pos, '%'))) {
            const char op = code.text(pos++)[0];
            const std::optional<std::int64_t> w = unary(depth);
            if (!w || ((op == '/' || op == '%') && *w == 0))
                return std::nullopt;
            v = op == '*' ? *v * *w : op == '/' ? *v / *w : *v % *w;
        }
        return v;
    }

    std::optional<std::int64_t> unary(std::size_t depth)
    {
        if (pos >= end || depth > max_expression_depth)
            return std::nullopt;
        if (code.is_punctuator(pos, '-') || code.is_punctuator(pos, '+')) {
            const bool minus = code.is_punctuator(pos++, '-');
            const std::optional<std::int64_t> v = unary(depth + 1);
            return v && minus ? std::optional<std::int64_t>(-*v) : v;
        }
        if (code.is_punctuator(pos, '(')) {
            ++pos;
            const std::optional<std::int64_t> v = sum(depth + 1);
            if (!v || !code.is_punctuator(pos, ')'))
                return std::nullopt;
            ++pos;
            return v;
        }
        if (code.kind(pos) != TokenKind::Number)
            return std::nullopt;
        return number(code.text(pos++));
    }

    // A decimal, octal or hexadecimal integer with its u and l suffixes;
    // small enough that arithmetic on a few of them cannot overflow.
    static std::optional<std::int64_t> number(std::string_view text)
    {
        std::size_t i = 0;
        int base = 10;
        if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            base = 16;
            i = 2;
        } else if (text.size() > 1 && text[0] == '0') {
            base = 8;
        }
        std::int64_t value = 0;
        std::size_t digits = 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0 || d >= base)
                break;
            value = value * base + d;
            if (value > (std::int64_t{1} << 31))
                return std::nullopt;
            ++digits;
        }
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c != 'u' && c != 'U' && c != 'l' && c != 'L')
                return std::nullopt;
        }
        if (digits == 0 && base != 8)
            return std::nullopt;
        return value;
    }

    const Code& code;
    std::size_t pos;
    std::size_t end;
};

} // namespace

std::optional<std::int64_t> integer_constant(const Code& code, std::size_t from, std::size_t end)
{
    return ConstantReader(code, from, end).whole();
}

} // namespace vorn
