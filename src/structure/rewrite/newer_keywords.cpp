// The newer keywords K&R C lacks: restrict is deleted with the blanks after
// it, as the keyword pass deletes const, and so are inline and __inline in a
// declaration that says static or extern; _Bool, and bool once <stdbool.h>
// is included, become int (unsigned in a bit-field; booleans.cpp keeps the
// values stored in them 0 or 1):
//     static inline _Bool *copy(char *restrict s);   becomes   static int *copy(char *s);
// An inline without static or extern is left, with a warning (removing it
// would turn an inline definition into an external one), and so are
// long long, its constants and _Complex, which have no K&R spelling.
#include <string>
#include <string_view>

#include "driver/text.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

// Deletes the word at `pos` and the blanks after it on its line. Where a "/"
// of code stands right before it and a "/" or "*" after it, a blank stays, so
// that the two do not meet as a comment opener: "a /restrict* b" gives
// "a / * b".
void delete_word(const Construct& c, std::size_t pos)
{
    const Token& t = c.code.token(pos);
    const std::string& text = c.buffer.lines[t.line];
    std::size_t end = t.end;
    while (end < text.size() && is_white(text[end]))
        ++end;
    const bool slash_before = pos > 0 && c.code.token(pos - 1).line == t.line && c.code.token(pos - 1).end == t.begin
                              && text[t.begin - 1] == '/';
    if (!slash_before || end == text.size() || (text[end] != '/' && text[end] != '*')) {
        c.buffer.edit(t.line, t.begin, end, "");
    } else if (end > t.end) {
        c.buffer.edit(t.line, t.begin, end - 1, "");
    } else {
        c.buffer.edit(t.line, t.begin, end, " ");
    }
}

void replace_word(const Construct& c, std::size_t pos, std::string text)
{
    const Token& t = c.code.token(pos);
    c.buffer.edit(t.line, t.begin, t.end, std::move(text));
}

// A constant of type long long: its suffix, the letters u, U, l and L that
// end it (no digit of any base), holds "ll" or "LL".
bool is_long_long_constant(std::string_view number)
{
    std::size_t begin = number.size();
    while (begin > 0 && std::string_view("uUlL").find(number[begin - 1]) != std::string_view::npos)
        --begin;
    const std::string_view suffix = number.substr(begin);
    return suffix.find("ll") != std::string_view::npos || suffix.find("LL") != std::string_view::npos;
}

// True when the declarators after `pos` begin with a bit-field:
// "bool ready : 1;".
bool declares_bit_field(const Code& code, std::size_t pos, std::size_t end)
{
    for (; pos < end; ++pos) {
        if (code.is_punctuator(pos, ':'))
            return true;
        if (code.kind(pos) == TokenKind::Punctuator && !code.is_punctuator(pos, '*') && !code.is_punctuator(pos, ','))
            return false; // "=", "(", ";", ...
    }
    return false;
}

} // namespace

void rewrite_newer_keywords(const Construct& c, Range range)
{
    const Code& code = c.code;
    bool storage = false;
    bool warned_inline = false;
    bool warned_long_long = false;
    bool warned_complex = false;
    const bool bool_is_keyword = c.tables.booleans.stdbool;
    for (std::size_t pos = range.first; pos < range.end; ++pos) {
        if (code.kind(pos) == TokenKind::Number) {
            if (!warned_long_long && is_long_long_constant(code.text(pos))) {
                c.warn("long long not converted");
                warned_long_long = true;
            }
            continue;
        }
        if (!code.is_identifier(pos))
            continue;
        const std::string_view word = code.text(pos);
        if (word == "_Generic" && code.is_punctuator(pos + 1, '(') && code.partner(pos + 1) != no_position) {
            // Its associations name types as written: int for _Bool would
            // name int twice.
            pos = code.partner(pos + 1);
            continue;
        }
        if (word == "static" || word == "extern") {
            storage = true;
        } else if (word == "restrict") {
            delete_word(c, pos);
        } else if (word == "inline" || word == "__inline") {
            if (storage) {
                delete_word(c, pos);
            } else if (!warned_inline) {
                c.warn("inline without static or extern not converted");
                warned_inline = true;
            }
        } else if (word == "long" && code.is(pos + 1, "long") && pos + 1 < range.end && !warned_long_long) {
            c.warn("long long not converted");
            warned_long_long = true;
        } else if (word == "_Bool" || (bool_is_keyword && word == "bool")) {
            // A bit-field of one bit holds 0 and 1 only unsigned.
            replace_word(c, pos, declares_bit_field(code, pos + 1, range.end) ? "unsigned" : "int");
        } else if (word == "_Complex" && !warned_complex) {
            c.warn("_Complex not converted");
            warned_complex = true;
        }
    }
}

} // namespace vorn
