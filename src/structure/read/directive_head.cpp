// A directive's keyword is told by its length first, as most lines the
// stage reads are no directive it cares about.
#include "structure/read/directive_head.h"

#include <string>

#include "structure/read/chars.h"
#include "structure/read/line_search.h"

namespace vorn {

namespace {

// The kind of directive a keyword names, told by its length first.
DirectiveHead::Kind kind_of_directive(std::string_view keyword)
{
    using Kind = DirectiveHead::Kind;
    switch (keyword.size()) {
    case 2:
        return is_word(keyword, "if") ? Kind::Conditional : Kind::Other;
    case 4:
        return is_word(keyword, "else") || is_word(keyword, "elif") ? Kind::Conditional : Kind::Other;
    case 5:
        if (is_word(keyword, "ifdef") || is_word(keyword, "endif"))
            return Kind::Conditional;
        return is_word(keyword, "undef") ? Kind::Undef : Kind::Other;
    case 6:
        if (is_word(keyword, "ifndef"))
            return Kind::Conditional;
        return is_word(keyword, "define") ? Kind::Define : Kind::Other;
    case 7:
        return is_word(keyword, "include") ? Kind::Include : Kind::Other;
    default:
        return Kind::Other;
    }
}

} // namespace

DirectiveHead directive_head(std::string_view line, std::size_t first)
{
    DirectiveHead head;
    // The character at `first` is stepped over unread, then the blanks after it. A `first` at or
    // past the end leaves an empty keyword at line.size(), which counts as Other.
    head.begin = first < line.size() ? skip_blanks(line, first + 1) : line.size();
    head.end = head.begin;
    while (head.end < line.size() && is_name_char(line[head.end]))
        ++head.end;
    head.kind = kind_of_directive(line.substr(head.begin, head.end - head.begin));
    // For other kinds both name positions stay 0, so they mean something only after the kind is
    // known.
    if (head.kind == DirectiveHead::Kind::Define || head.kind == DirectiveHead::Kind::Undef) {
        head.name_begin = skip_blanks(line, head.end);
        head.name_end = head.name_begin;
        while (head.name_end < line.size() && is_name_char(line[head.name_end]))
            ++head.name_end;
    }
    return head;
}

std::size_t define_body_after(std::string_view line, const DirectiveHead& head)
{
    // Without a blank right after the keyword no name is looked for, so a bare "#define" gives
    // npos.
    if (head.end >= line.size() || !is_blank_char(line[head.end]))
        return std::string::npos;
    std::size_t pos = head.name_end;
    // Only a "(" touching the name opens parameters: in "#define F (x)" the body starts at 9, the
    // blank after F. In "#define MAX(a, b) x" the ")" is at 16, so the result is 17, with the
    // blank not skipped. An unclosed list gives npos.
    if (pos < line.size() && line[pos] == '(') {
        pos = line.find(')', pos);
        if (pos != std::string::npos)
            ++pos;
    }
    return pos;
}

std::size_t define_body_start(std::string_view line)
{
    const DirectiveHead head = directive_head(line, skip_blanks(line, 0));
    // The kind is tested first because define_body_after relies on name_end.
    return head.kind == DirectiveHead::Kind::Define ? define_body_after(line, head) : std::string::npos;
}

} // namespace vorn
