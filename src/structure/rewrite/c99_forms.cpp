// The smaller forms of C99 and C11 get K&R spellings of the same meaning:
//     __func__, L'A', u8"s", &f      "main", 65, "s", f    (f a function)
//     char data[];  (a member)       char data[1];  (with a warning)
//     int a[static 4]                int a[]    (a parameter's brackets)
//     _Static_assert(e, "m");        extern char _A1[(e) ? 1 : -1];
//     0x1.8p1                        3.0
// Left with a warning: a wide string literal, a wide character constant of
// more than one character, __func__ where no function's name can be told.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "driver/text.h"
#include "structure/read/line_search.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

bool is_wide_prefix(std::string_view prefix)
{
    return prefix == "L" || prefix == "u" || prefix == "U" || prefix == "u8";
}

// The code point a UTF-8 sequence at `pos` of `text` encodes, stepping past
// it; nothing for bytes that are no sequence.
std::optional<unsigned long> utf8_point(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || pos + length > text.size())
        return std::nullopt;
    unsigned long value = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return value;
}

// The value of the escape sequence whose backslash is at `pos`, stepping
// past it.
std::optional<unsigned long> escape_value(std::string_view body, std::size_t& pos)
{
    if (pos + 1 >= body.size())
        return std::nullopt;
    const char c = body[pos + 1];
    pos += 2;
    switch (c) {
    case 'n': return 10;
    case 't': return 9;
    case 'v': return 11;
    case 'b': return 8;
    case 'r': return 13;
    case 'f': return 12;
    case 'a': return 7;
    case '\\': case '\'': case '"': case '?': return static_cast<unsigned char>(c);
    default: break;
    }
    unsigned long value = 0;
    if (c >= '0' && c <= '7') {
        value = static_cast<unsigned long>(c - '0');
        for (int digits = 1; digits < 3 && pos < body.size() && body[pos] >= '0' && body[pos] <= '7'; ++digits)
            value = value * 8 + static_cast<unsigned long>(body[pos++] - '0');
        return value;
    }
    const std::size_t limit = c == 'u' ? 4 : c == 'U' ? 8 : c == 'x' ? 8 : 0;
    if (limit == 0)
        return std::nullopt;
    std::size_t digits = 0;
    for (; pos < body.size() && digits < limit && digit_value(body[pos]) < 16; ++digits)
        value = value * 16 + static_cast<unsigned long>(digit_value(body[pos++]));
    if (digits == 0 || (c != 'x' && digits != limit))
        return std::nullopt;
    return value;
}

// The value of a wide character constant of one character, "L'A'" or
// "L'\n'"; nothing for more than one.
std::optional<unsigned long> wide_char_value(std::string_view literal)
{
    const std::size_t quote = literal.find('\'');
    if (quote == std::string_view::npos || literal.size() < quote + 3 || literal.back() != '\'')
        return std::nullopt;
    const std::string_view body = literal.substr(quote + 1, literal.size() - quote - 2);
    std::size_t pos = 0;
    const std::optional<unsigned long> value = body[0] == '\\' ? escape_value(body, pos) : utf8_point(body, pos);
    if (!value || pos != body.size())
        return std::nullopt;
    return value;
}

// A hexadecimal floating constant as the shortest decimal one that reads
// back as the same value of its type; nothing for one out of range.
template <typename Float>
std::optional<std::string> decimal_of(std::string_view digits, std::string_view suffix)
{
    Float value{};
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::hex);
    if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size())
        return std::nullopt;
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    if (written.ec != std::errc())
        return std::nullopt;
    std::string result(text, written.ptr);
    if (result.find_first_of(".eE") == std::string::npos)
        result += ".0";
    return result.append(suffix);
}

std::optional<std::string> decimal_constant(std::string_view number)
{
    std::string_view digits = number.substr(2); // past "0x"
    std::string_view suffix;
    if (!digits.empty() && std::string_view("fFlL").find(digits.back()) != std::string_view::npos) {
        suffix = digits.substr(digits.size() - 1);
        digits.remove_suffix(1);
    }
    if (suffix == "f" || suffix == "F")
        return decimal_of<float>(digits, suffix);
    if (suffix == "l" || suffix == "L")
        return decimal_of<long double>(digits, suffix);
    return decimal_of<double>(digits, suffix);
}

bool is_hex_float(std::string_view number)
{
    return number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X')
           && number.find_first_of("pP") != std::string_view::npos;
}

} // namespace

bool holds_parameter_words(const Code& code, std::size_t open)
{
    const std::size_t close = code.partner(open);
    if (close == no_position || close == open + 1)
        return false;
    if (code.is_punctuator(open + 1, '*') && close == open + 2)
        return true;
    return code.is(open + 1, "static") || (code.is_identifier(open + 1) && code.word(open + 1) == Word::Qualifier);
}

namespace {

class Forms {
public:
    Forms(const Construct& c, const FormsPlace& place) : c(c), code(c.code), place(place) {}

    void run(Range range)
    {
        if (code.is(range.first, "_Static_assert"))
            static_assertion(range);
        std::size_t depth = 0;
        for (std::size_t pos = range.first; pos < range.end; ++pos) {
            switch (code.kind(pos)) {
            case TokenKind::Identifier:
                if (code.is(pos, "__func__"))
                    function_name(pos);
                break;
            case TokenKind::CharConstant:
                wide_char(pos);
                break;
            case TokenKind::String:
                wide_string(pos);
                break;
            case TokenKind::Number:
                if (is_hex_float(code.text(pos)))
                    hex_float(pos);
                break;
            case TokenKind::Punctuator:
                if (code.is_punctuator(pos, '(')) {
                    ++depth;
                } else if (code.is_punctuator(pos, ')')) {
                    depth -= depth > 0 ? 1 : 0;
                } else if (code.is_punctuator(pos, '[')) {
                    bracket(pos, depth);
                } else if (code.is_punctuator(pos, '&')) {
                    address(pos);
                }
                break;
            default:
                break;
            }
        }
    }

private:
    void replace(std::size_t pos, std::string text) const
    {
        const Token& t = code.token(pos);
        c.buffer.edit(t.line, t.begin, t.end, std::move(text));
    }
    void warn_at(std::size_t pos, std::string message) const { c.buffer.warn(code.token(pos).line, std::move(message)); }
    void function_name(std::size_t pos);
    void wide_char(std::size_t pos);
    void wide_string(std::size_t pos);
    void hex_float(std::size_t pos);
    void bracket(std::size_t open, std::size_t depth);
    void address(std::size_t pos);
    void static_assertion(Range range);

    const Construct& c;
    const Code& code;
    const FormsPlace& place;
    bool warned_string = false;
};

void Forms::function_name(std::size_t pos)
{
    if (place.in_macro_body)
        warn_at(pos, "__func__ in a #define body not converted");
    else if (place.function_name == nullptr)
        warn_at(pos, "__func__ outside a function not converted");
    else if (place.function_from_macro)
        warn_at(pos, "__func__ in a function whose name a macro makes not converted");
    else
        replace(pos, "\"" + *place.function_name + "\"");
}

void Forms::wide_char(std::size_t pos)
{
    const std::string_view text = code.text(pos);
    const std::size_t quote = text.find('\'');
    if (quote == 0 || quote == std::string_view::npos || !is_wide_prefix(text.substr(0, quote)))
        return;
    if (const std::optional<unsigned long> value = wide_char_value(text))
        replace(pos, std::to_string(*value));
    else
        warn_at(pos, "Wide character constant " + std::string(text) + " not converted");
}

// A u8 string is a string of char already; the others are left.
void Forms::wide_string(std::size_t pos)
{
    const std::string_view text = code.text(pos);
    const std::size_t quote = text.find('"');
    if (quote == 0 || quote == std::string_view::npos || !is_wide_prefix(text.substr(0, quote)))
        return;
    if (text.substr(0, quote) == "u8") {
        const Token& t = code.token(pos);
        c.buffer.edit(t.line, t.begin, t.begin + 2, "");
    } else if (!warned_string) {
        warn_at(pos, "Wide string literal not converted");
        warned_string = true;
    }
}

void Forms::hex_float(std::size_t pos)
{
    if (const std::optional<std::string> decimal = decimal_constant(code.text(pos)))
        replace(pos, *decimal);
    else
        warn_at(pos, "Hexadecimal floating constant " + std::string(code.text(pos)) + " not converted");
}

// "char data[];" among members: the flexible array gets one element. A
// parameter's "[static 4]", "[*]" or "[restrict]" gives way to "[]".
void Forms::bracket(std::size_t open, std::size_t depth)
{
    const std::size_t close = code.partner(open);
    if (close == no_position)
        return;
    if (holds_parameter_words(code, open)) {
        const Token& a = code.token(open);
        const Token& z = code.token(close);
        if (a.line == z.line)
            c.buffer.edit(a.line, a.end, z.begin, "");
        return;
    }
    if (place.scope != Scope::Members || depth != 0 || close != open + 1 || place.in_macro_body || open == 0
        || !code.is_identifier(open - 1) || code.word(open - 1) != Word::Other || code.is(open - 1, "operator"))
        return; // "[]" after no member's name (C++'s "operator[]" in a header read whole)
    const Token& a = code.token(open);
    c.buffer.edit(a.line, a.end, a.end, "1");
    const std::string_view name = open > 0 && code.is_identifier(open - 1) ? code.text(open - 1) : "";
    warn_at(open, "Flexible array member " + std::string(name) + " declared with one element: the structure grows by one");
}

// "&f" of a function f: K&R compilers refuse the "&", and a function's
// name is its address already.
void Forms::address(std::size_t pos)
{
    if (place.names == nullptr || !code.is_identifier(pos + 1) || code.word(pos + 1) != Word::Other)
        return;
    if (pos > 0 && (code.is_identifier(pos - 1) ? code.word(pos - 1) == Word::Other
                                                 : code.kind(pos - 1) != TokenKind::Punctuator
                                                       || code.is_punctuator(pos - 1, ')') || code.is_punctuator(pos - 1, ']')))
        return; // a bitwise and
    const std::size_t after = pos + 2;
    if (code.is_punctuator(after, '(') || code.is_punctuator(after, '[') || code.is_punctuator(after, '.') || code.is(after, "->"))
        return;
    const std::string_view name = code.text(pos + 1);
    if (place.names->is_unknown(name))
        return;
    const Type* t = place.names->variable(name);
    if (t == nullptr || !t->is_function())
        return;
    const Token& amp = code.token(pos);
    const Token& f = code.token(pos + 1);
    c.buffer.edit(amp.line, amp.begin, amp.line == f.line ? f.begin : amp.end, "");
}

// "_Static_assert(e, "m");" becomes a declaration of an array whose size is
// negative when e is false; among members it would add one, and is left.
void Forms::static_assertion(Range range)
{
    const std::size_t open = range.first + 1;
    if (!code.is_punctuator(open, '('))
        return;
    const std::size_t close = code.partner(open);
    if (close == no_position || close >= range.end)
        return;
    if (place.scope == Scope::Members) {
        warn_at(range.first, "_Static_assert among members not converted");
        return;
    }
    std::size_t comma = no_position;
    for (std::size_t pos = open + 1; pos < close; ++pos) {
        if (code.is_punctuator(pos, '(') || code.is_punctuator(pos, '[')) {
            pos = code.partner(pos);
            if (pos == no_position || pos > close)
                return;
        } else if (code.is_punctuator(pos, ',')) {
            comma = pos;
        }
    }
    const std::size_t condition_end = comma == no_position ? close : comma;
    replace(range.first, "extern char _A" + std::to_string(++*place.assertions));
    replace(open, "[(");
    // The message goes, a line at a time, with the comments among it.
    const Token& from = code.token(condition_end);
    const Token& to = code.token(close);
    for (std::size_t line = from.line; line <= to.line; ++line) {
        const std::string& text = c.buffer.lines[line];
        const std::size_t begin = line == from.line ? from.begin : end_of_indentation(text);
        const std::size_t end = line == to.line ? to.end : text.size();
        std::string kept = line == from.line ? ") ? 1 : -1]" : "";
        for (std::size_t i = code.all_index(condition_end); i <= code.all_index(close); ++i) {
            const Token& t = code.all_tokens()[i];
            if (t.kind == TokenKind::Comment && t.line == line)
                kept.append(kept.empty() ? "" : " ").append(c.buffer.text(t));
        }
        c.buffer.edit(line, begin, end, std::move(kept));
    }
}

} // namespace

void rewrite_c99_forms(const Construct& c, Range range, const FormsPlace& place)
{
    Forms(c, place).run(range);
}

} // namespace vorn
