// Adjacent string literals are joined, since K&R C has no concatenation:
//     puts("usage: vorn"           puts(
//          " [--strict]\n");            "usage: vorn [--strict]\n");
// The joined literal stands where the last piece stood, so the line count
// stays; the emptied lines stay blank. An octal escape at the end of a piece
// is padded to three digits, so that it cannot take a digit of the next one
// ("\1" "2" gives "\0012"). Left alone, with a warning: pieces with a macro
// name beside them ("%" PRId32), which only the preprocessor can join, and
// pieces split by a directive line.
#include <optional>
#include <string>
#include <string_view>

#include "driver/text.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

bool is_octal(char c)
{
    return c >= '0' && c <= '7';
}

bool is_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A literal cut into its prefix ("", "L", "u8", ...) and what stands between
// its quotes.
struct Literal {
    std::string_view prefix;
    std::string_view body;
};

// Nothing when the literal runs over several lines or does not close.
std::optional<Literal> literal_of(const Code& code, std::size_t pos)
{
    const Token& t = code.token(pos);
    const std::string_view text = code.text(pos);
    const std::size_t quote = text.find('"');
    if (t.continues || t.continued || quote == std::string_view::npos || text.size() < quote + 2 || text.back() != '"')
        return std::nullopt;
    return Literal{text.substr(0, quote), text.substr(quote + 1, text.size() - quote - 2)};
}

// The body with an octal escape at its end padded to three digits; false
// when it ends in a hexadecimal escape, which would take the next piece's
// digits whatever is done.
bool pad_final_escape(std::string_view body, std::string& out)
{
    std::size_t i = 0;
    std::size_t octal_at = std::string_view::npos;
    std::size_t octal_digits = 0;
    while (i < body.size()) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            ++i;
            continue;
        }
        octal_at = std::string_view::npos;
        if (is_octal(body[i + 1])) {
            std::size_t j = i + 1;
            while (j < body.size() && j < i + 4 && is_octal(body[j]))
                ++j;
            octal_at = i;
            octal_digits = j - i - 1;
            i = j;
        } else if (body[i + 1] == 'x') {
            std::size_t j = i + 2;
            while (j < body.size() && is_hex(body[j]))
                ++j;
            if (j == body.size())
                return false;
            i = j;
        } else {
            i += 2;
        }
    }
    out.append(body);
    if (octal_at != std::string_view::npos && octal_at + 1 + octal_digits == body.size())
        out.insert(out.size() - octal_digits, 3 - octal_digits, '0');
    return true;
}

// Where the blanks after the token at `pos` end on its line.
std::size_t end_of_blanks_after(const Construct& c, std::size_t pos)
{
    const Token& t = c.code.token(pos);
    const std::string& text = c.buffer.lines[t.line];
    std::size_t end = t.end;
    while (end < text.size() && is_white(text[end]))
        ++end;
    return end;
}

// Joins the literals first..last, which stand side by side.
void join(const Construct& c, std::size_t first, std::size_t last)
{
    std::string_view prefix;
    std::string body;
    for (std::size_t pos = first; pos <= last; ++pos) {
        const std::optional<Literal> lit = literal_of(c.code, pos);
        if (!lit || (!prefix.empty() && !lit->prefix.empty() && lit->prefix != prefix)) {
            c.warn("String literals not joined");
            return;
        }
        if (prefix.empty())
            prefix = lit->prefix;
        if (pos == last) {
            body.append(lit->body);
        } else if (!pad_final_escape(lit->body, body)) {
            c.warn("String literals not joined: a hexadecimal escape ends one");
            return;
        }
    }
    for (std::size_t pos = first; pos < last; ++pos) {
        const Token& t = c.code.token(pos);
        const std::string& text = c.buffer.lines[t.line];
        const std::size_t end = end_of_blanks_after(c, pos);
        std::size_t begin = t.begin;
        while (begin > 0 && is_white(text[begin - 1]))
            --begin;
        // A line left with blanks alone is emptied.
        c.buffer.edit(t.line, begin == 0 && end == text.size() ? 0 : t.begin, end, "");
    }
    const Token& t = c.code.token(last);
    c.buffer.edit(t.line, t.begin, t.end, std::string(prefix) + '"' + body + '"');
}

bool is_macro_name(const Code& code, std::size_t pos)
{
    return code.is_identifier(pos) && code.word(pos) == Word::Other;
}

} // namespace

void join_strings(const Construct& c, Range range)
{
    const Code& code = c.code;
    bool warned_macro = false;
    bool warned_directive = false;
    std::size_t pos = range.first;
    while (pos < range.end) {
        if (code.kind(pos) != TokenKind::String) {
            ++pos;
            continue;
        }
        std::size_t last = pos;
        while (last + 1 < range.end && code.kind(last + 1) == TokenKind::String && !code.directive_between(last, last + 1))
            ++last;
        const std::size_t next = last + 1;
        if (next < range.end && code.kind(next) == TokenKind::String && !warned_directive) {
            c.warn("String literals around a directive not joined");
            warned_directive = true;
        }
        const bool macro_before = pos > range.first && is_macro_name(code, pos - 1);
        const bool macro_after = next < range.end && is_macro_name(code, next);
        if ((macro_before || macro_after) && !warned_macro) {
            c.warn(std::string("String literal beside macro ")
                       .append(code.text(macro_before ? pos - 1 : next))
                       .append(" not joined"));
            warned_macro = true;
        }
        if (last > pos)
            join(c, pos, last);
        pos = next;
    }
}

} // namespace vorn
