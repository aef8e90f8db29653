// The escape sequences that K&R C lacks become ones it knows: "\?" loses its
// backslash, a hexadecimal escape of at most two digits becomes a three-digit
// octal escape, and the alert and vertical-tab escapes become octal too:
//     "\a\x41\v\?"        becomes        "\007\101\013?"
// An escaped backslash is a pair of its own, so "C:\\apps" and "\\x41" keep
// their text. The sequences are converted wherever they stand on the line,
// in comments too (not in strict mode, which keeps a comment's text);
// escapes that K&R C has ("\n", "\t", "\0") stay.
#include <string_view>

#include "driver/scan.h"
#include "driver/text.h"
#include "driver/translator.h"

namespace vorn {

namespace {

// Value 0 to 15 of a hexadecimal digit of either case, or -1 for any other
// character.
int hex_digit_value(char c)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    std::size_t place = digits.find(c);
    return place == std::string_view::npos ? -1 : static_cast<int>(place);
}

// Appends a backslash and three octal digits for `value` (0 to 255).
void append_octal_escape(std::string& out, int value)
{
    out += '\\';
    out += static_cast<char>('0' + value / 64);
    out += static_cast<char>('0' + value / 8 % 8);
    out += static_cast<char>('0' + value % 8);
}

// Converts the hexadecimal escape whose "x" stands at `x_pos`: at most two
// digits are taken, none giving 0, and any further digits stay as ordinary
// characters after the octal escape. Returns the position after the digits.
std::size_t convert_hex_escape(std::string_view line, std::size_t x_pos, std::string& out)
{
    std::size_t pos = x_pos + 1;
    int value = 0;
    for (int taken = 0; taken < 2 && pos < line.size(); ++taken, ++pos) {
        int digit = hex_digit_value(line[pos]);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    append_octal_escape(out, value);
    return pos;
}

} // namespace

void convert_escapes(Context& ctx, std::string& line)
{
    if (!has_trigger(ctx, line, Trigger::Backslash))
        return;
    // One sweep does all four conversions: none of them makes a backslash
    // that could pair with a neighbour, so the result is the same as four
    // sweeps in turn.
    std::string& converted = ctx.spare_line;
    converted.clear();
    std::size_t copied = 0;
    bool changed = false;
    for (std::size_t pos = line.find('\\'); pos != std::string::npos && pos + 1 < line.size();
         pos = line.find('\\', pos)) {
        if (is_strict_comment(ctx, line, pos)) {
            ++pos; // strict mode keeps a comment's text
            continue;
        }
        const char next = line[pos + 1];
        if (next != '?' && next != 'x' && next != 'a' && next != 'v') {
            // Any other escape, "\\" included, is kept whole, so the
            // second backslash of a pair never starts a sequence.
            pos += 2;
            continue;
        }
        converted.append(line, copied, pos - copied);
        if (next == '?') {
            converted += '?';
            pos += 2;
        } else if (next == 'x') {
            pos = convert_hex_escape(line, pos + 1, converted);
        } else {
            converted += next == 'a' ? "\\007" : "\\013";
            pos += 2;
        }
        copied = pos;
        changed = true;
    }
    if (!changed)
        return;
    converted.append(line, copied);
    line.swap(converted);
    line_changed(ctx);
}

} // namespace vorn
