// A declaration that stands on one line and that no rewrite changes is read
// from its text, without tokens, for the type tables: its words, then
// declarators with no list but "()", up to the ";".
//     extern unsigned long count, *counts[4];   specifiers "extern unsigned long"; count, *counts[4]
//     GLAPI int APIENTRY glFlush ();            specifiers "GLAPI int APIENTRY"; glFlush ()
// Anything else on the line (a second statement, a list with something in
// it, a brace) makes it no such line, and it goes the way of every other.
#include "structure/read/plain_declarations.h"

#include "structure/read/chars.h"
#include "structure/read/declaration.h"
#include "structure/read/line_search.h"

namespace vorn {

namespace {

// A small lexer over one line that steps over blanks and closed comments.
class LineCursor {
public:
    LineCursor(std::string_view text, std::size_t pos) : text(text), pos(pos) {}

    // Moves to the next code character; false at the end of the line or
    // at a comment that does not close on it.
    bool skip()
    {
        // Mostly the cursor stands on code already.
        if (pos < text.size() && !is_blank_char(text[pos]) && text[pos] != '/')
            return true;
        return skip_blanks_and_comments();
    }
    bool skip_blanks_and_comments()
    {
        for (;;) {
            while (pos < text.size() && is_blank_char(text[pos]))
                ++pos;
            if (pos + 1 < text.size() && text[pos] == '/' && text[pos + 1] == '*') {
                const std::size_t close = find_pair(text, '*', '/', pos + 2);
                if (close == std::string_view::npos) {
                    open_comment = true;
                    pos = text.size();
                    return false;
                }
                pos = close + 2;
                continue;
            }
            return pos < text.size();
        }
    }
    bool at(char c)
    {
        return skip() && text[pos] == c;
    }
    // A name or number at the cursor, or an empty view.
    std::string_view word()
    {
        if (!skip() || class_of(text[pos]) != CharClass::Letter)
            return {};
        const std::size_t begin = pos;
        while (pos < text.size() && is_name_char(text[pos]))
            ++pos;
        return text.substr(begin, pos - begin);
    }
    // Steps over an initializer or a bit-field width: anything but
    // brackets, braces and a second literal, up to "," or ";".
    bool skip_expression()
    {
        while (skip()) {
            const char c = text[pos];
            if (c == ',' || c == ';')
                return true;
            if (c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' || c == '#' || c == '\\')
                return false;
            if (c == '"' || c == '\'') {
                std::size_t i = pos + 1;
                while (i < text.size() && text[i] != c)
                    i += text[i] == '\\' ? 2 : 1;
                if (i >= text.size())
                    return false;
                pos = i + 1;
                continue;
            }
            ++pos;
        }
        return false;
    }
    // Steps over an array extent after its "[": names, numbers and
    // operators up to the "]".
    bool skip_extent()
    {
        while (skip()) {
            const char c = text[pos];
            if (c == ']') {
                ++pos;
                return true;
            }
            if (c == '(' || c == ')' || c == '[' || c == '{' || c == '}' || c == '"' || c == '\'' || c == ';'
                || c == ',' || c == '#' || c == '\\')
                return false;
            ++pos;
        }
        return false;
    }

    std::string_view text;
    std::size_t pos;
    bool open_comment = false;
};

bool is_tag_word(std::string_view word)
{
    return is_word(word, "struct") || is_word(word, "union") || is_word(word, "enum");
}

// Reads the rest of a declarator whose name has been read: "[...]" and
// "()" after it, then a bit-field width or an initializer.
bool declarator_rest(LineCursor& c, PlainDeclaration::Item& item)
{
    item.name_end = c.pos;
    for (;;) {
        if (c.at('[')) {
            ++c.pos;
            if (!c.skip_extent())
                return false;
            continue;
        }
        if (c.at('(')) {
            const std::size_t open = c.pos++;
            if (!c.at(')'))
                return false;
            item.empty_list = open;
            ++c.pos;
            continue;
        }
        break;
    }
    item.end = c.pos;
    if (c.at(':') || c.at('=')) {
        ++c.pos;
        return c.skip_expression();
    }
    return true;
}

} // namespace

bool read_plain_declaration(std::string_view line, std::size_t first, PlainDeclaration& out)
{
    out.declarators.clear();
    out.is_typedef = false;
    LineCursor c(line, first);
    // The words before the first declarator: the last of them is the name
    // unless a "*" follows them.
    out.specifiers_first = first;
    std::size_t words = 0;
    std::size_t last_begin = 0;
    std::size_t before_last_end = first;
    std::string_view previous;
    std::string_view last;
    for (;;) {
        c.skip();
        const std::size_t begin = c.pos;
        const std::string_view w = c.word();
        if (w.empty())
            break;
        if (words == 0 && classify_word(w) == Word::Statement)
            return false;
        out.is_typedef = out.is_typedef || is_word(w, "typedef");
        before_last_end = words > 0 ? last_begin + last.size() : first;
        previous = last;
        last = w;
        last_begin = begin;
        ++words;
    }
    if (words == 0)
        return false;
    PlainDeclaration::Item item;
    if (c.at('*')) {
        out.specifiers_end = last_begin + last.size();
        item.first = c.pos;
        while (c.at('*') || !c.word().empty()) {
            if (c.at('*'))
                ++c.pos;
        }
        // The name is the last word of "* const *name".
        const std::string_view declarator = line.substr(item.first, c.pos - item.first);
        std::size_t end = declarator.size();
        while (end > 0 && is_blank_char(declarator[end - 1]))
            --end;
        std::size_t begin = end;
        while (begin > 0 && is_name_char(declarator[begin - 1]))
            --begin;
        if (begin == end)
            return false;
        item.name_begin = item.first + begin;
        if (!declarator_rest(c, item))
            return false;
        item.name_end = item.name_begin + (end - begin);
    } else {
        if (words < 2 || is_tag_word(previous)) {
            // "struct tag;", "FOO;": no declarator.
            if (words < 2 || !c.at(';'))
                return false;
            ++c.pos;
            return !c.skip();
        }
        out.specifiers_end = before_last_end;
        item.first = item.name_begin = last_begin;
        if (!declarator_rest(c, item))
            return false;
        item.name_end = last_begin + last.size();
    }
    if (classify_word(line.substr(item.name_begin, item.name_end - item.name_begin)) != Word::Other)
        return false;
    out.declarators.push_back(item);
    // More declarators after commas.
    while (c.at(',')) {
        ++c.pos;
        PlainDeclaration::Item more;
        c.skip();
        more.first = c.pos;
        while (c.at('*'))
            ++c.pos;
        c.skip();
        more.name_begin = c.pos;
        const std::string_view name = c.word();
        if (name.empty() || classify_word(name) != Word::Other)
            return false;
        if (!declarator_rest(c, more))
            return false;
        more.name_end = more.name_begin + name.size();
        out.declarators.push_back(more);
    }
    if (!c.at(';'))
        return false;
    ++c.pos;
    // Nothing but comments may follow.
    return !c.skip();
}

} // namespace vorn
