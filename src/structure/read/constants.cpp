// A small recursive reader over code positions, with C's precedence for
// "*", "/", "%" above "+" and "-". Numbers are kept small enough that a few
// operations on them cannot overflow.
#include "structure/read/constants.h"

#include <array>
#include <utility>

namespace vorn {

namespace {

// Each sign and each "(" goes one level deeper, so this bounds the recursion: a longer run of them
// gives no value instead of using up the stack.
constexpr std::size_t max_expression_depth = 64;

// The value of an integer constant expression of digits, parentheses and
// the arithmetic operators, over code positions [pos, end); nothing for
// anything else (a macro, sizeof, a character constant).
class ConstantReader {
public:
    ConstantReader(const Code& code, std::size_t pos, std::size_t end, const ConstantNames* names)
        : code(code), pos(pos), end(end), names(names)
    {
    }

    std::optional<std::int64_t> whole()
    {
        const std::optional<std::int64_t> v = sum(0);
        // What is left over refuses the expression: "2 3" reads 2 and stops before the 3.
        if (!v || pos != end)
            return std::nullopt;
        return v;
    }

private:
    std::optional<std::int64_t> sum(std::size_t depth)
    {
        std::optional<std::int64_t> v = product(depth);
        // Looping here, rather than recursing on the right side, groups from the left: "8 - 3 - 2"
        // is 5, then 3.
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
            // A zero divisor gives no value, and is caught before the division below. That
            // division cuts toward zero, as C's does: "-7 / 2" is -3 and "-7 % 2" is -1.
            if (!w || ((op == '/' || op == '%') && *w == 0))
                return std::nullopt;
            v = op == '*' ? *v * *w : op == '/' ? *v / *w : *v % *w;
        }
        return v;
    }

    std::optional<std::int64_t> unary(std::size_t depth)
    {
        // The kind and text of a token are read without a bounds check, so the end is tested
        // first; "2 +" and an empty range give no value here.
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
            // This test looks past `end`, so a ")" just outside the range can match. It moves pos
            // beyond `end`, and whole() then refuses the expression.
            if (!v || !code.is_punctuator(pos, ')'))
                return std::nullopt;
            ++pos;
            return v;
        }
        if (names != nullptr && code.kind(pos) == TokenKind::Identifier) {
            const std::optional<std::int64_t> v = names->value(code.text(pos++));
            // Names keep to the bound that number() sets, but on both sides of zero, since a name
            // may stand for a negative value.
            return v && *v >= -(std::int64_t{1} << 31) && *v <= (std::int64_t{1} << 31) ? v : std::nullopt;
        }
        if (names != nullptr && code.kind(pos) == TokenKind::CharConstant)
            return character_value(code.text(pos++));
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
            // The leading 0 is read as the first octal digit, so "010" is 8; a lone "0" stays
            // decimal.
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
            // Tested after each digit, so the value cannot outgrow 64 bits however long the number
            // is. 2147483648 still passes, 2147483649 does not.
            if (value > (std::int64_t{1} << 31))
                return std::nullopt;
            ++digits;
        }
        // Whatever stopped the digits must be suffix letters to the end: "10UL" is 10, while
        // "1.5", "1e3" and "08" give no value.
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c != 'u' && c != 'U' && c != 'l' && c != 'L')
                return std::nullopt;
        }
        // Refuses "0x" with no digit after it.
        if (digits == 0 && base != 8)
            return std::nullopt;
        return value;
    }

    const Code& code;
    // The next position to read. It is not put back when a part fails, so a reader serves for one
    // expression.
    std::size_t pos;
    std::size_t end;
    const ConstantNames* names;
};

// The escapes of one letter and what they stand for.
constexpr std::array<std::pair<char, char>, 11> simple_escapes = {{
    {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'a', '\a'}, {'b', '\b'}, {'f', '\f'},
    {'v', '\v'}, {'\\', '\\'}, {'\'', '\''}, {'"', '"'}, {'?', '?'},
}};

int digit_in(char c, int base)
{
    // 99 lies above both bases used here, so a character that is no digit fails the same test as a
    // digit too large for the base.
    int d = 99;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < base ? d : -1;
}

// The value of the escape after a backslash: "n" is 10, "101" is 65.
std::optional<std::int64_t> escape_value(std::string_view escape)
{
    // A single character that is not in the table goes on to the octal reading, which makes "0"
    // the value 0. The caller passes at least one character.
    if (escape.size() == 1) {
        for (const auto& [letter, value] : simple_escapes) {
            if (letter == escape[0])
                return static_cast<unsigned char>(value);
        }
    }
    int base = 8;
    if (escape[0] == 'x') {
        base = 16;
        escape.remove_prefix(1);
    }
    // "101" goes 1, 8, 65, and "x41" goes 4, 65; an "x" alone is empty by now.
    if (escape.empty() || escape.size() > 3)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : escape) {
        const int d = digit_in(c, base);
        if (d < 0)
            return std::nullopt;
        value = value * base + d;
    }
    // Above 127 the value depends on whether char is signed.
    return value < 128 ? std::optional<std::int64_t>(value) : std::nullopt;
}

} // namespace

std::optional<std::int64_t> character_value(std::string_view constant)
{
    // The quotes must be the outermost characters, so a prefixed constant such as L'a' gives no
    // value, nor does an empty one.
    if (constant.size() < 3 || constant.front() != '\'' || constant.back() != '\'')
        return std::nullopt;
    const std::string_view body = constant.substr(1, constant.size() - 2);
    if (body[0] == '\\')
        return body.size() >= 2 ? escape_value(body.substr(1)) : std::nullopt;
    const unsigned char c = static_cast<unsigned char>(body[0]);
    // Refuses several characters in one constant, as in 'ab', and bytes outside printable ASCII.
    if (body.size() != 1 || c < 32 || c > 126)
        return std::nullopt;
    return c;
}

std::optional<std::int64_t> integer_constant(const Code& code, std::size_t from, std::size_t end,
                                             const ConstantNames* names)
{
    return ConstantReader(code, from, end, names).whole();
}

} // namespace vorn
