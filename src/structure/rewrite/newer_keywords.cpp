// The newer keywords K&R C lacks: restrict is deleted with the blanks after
// it, as the keyword pass deletes const, and so are inline and __inline in a
// declaration that says static or extern:
//     static inline int *copy(char *restrict s);   becomes   static int *copy(char *s);
// An inline without static or extern is left, with a warning (removing it
// would turn an inline definition into an external one), and so are
// long long and _Bool, which have no K&R spelling.
#include <string>
#include <string_view>

#include "driver/text.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

// Deletes the word at `pos` and the blanks after it on its line.
void delete_word(const Construct& c, std::size_t pos)
{
    const Token& t = c.code.token(pos);
    const std::string& text = c.buffer.lines[t.line];
    std::size_t end = t.end;
    while (end < text.size() && is_white(text[end]))
        ++end;
    c.buffer.edit(t.line, t.begin, end, "");
}

} // namespace

void rewrite_newer_keywords(const Construct& c, Range range)
{
    const Code& code = c.code;
    bool storage = false;
    bool warned_inline = false;
    bool warned_long_long = false;
    bool warned_bool = false;
    for (std::size_t pos = range.first; pos < range.end; ++pos) {
        if (!code.is_identifier(pos))
            continue;
        const std::string_view word = code.text(pos);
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
        } else if (word == "_Bool" && !warned_bool) {
            c.warn("_Bool not converted");
            warned_bool = true;
        }
    }
}

} // namespace vorn
