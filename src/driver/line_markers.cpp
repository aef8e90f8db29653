// A marker names the file as the translation's diagnostics do, with the
// characters a string literal cannot hold as written escaped. The lines
// written are read as far as the conditional directives go: a directive is
// a line whose first character that is no blank is '#' outside comments
// and literals.
#include "driver/line_markers.h"

#include <algorithm>
#include <cstdio>

namespace vorn {

namespace {

// Groups nested deeper than this are not followed: after one, every group
// is taken to hold a marker.
constexpr std::size_t max_groups = 4096;

// `name` as the body of a string literal.
std::string quoted(std::string_view name)
{
    std::string text;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (u < 0x20 || u == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", u);
            text += escape;
        } else {
            text += c;
        }
    }
    return text;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

LineMarkers::LineMarkers(std::streambuf& destination) : counter(destination), out(&counter) {}

void LineMarkers::before(std::string_view name, std::int64_t number, std::int64_t lines_before, bool may_mark)
{
    const auto written = static_cast<std::int64_t>(counter.lines - marked_at);
    const std::int64_t presumed = marked + written + lines_before;
    const bool in_step = file_known && !counter.resync && presumed == number && file == name;
    if (in_step || !may_mark)
        return;
    const std::int64_t first = number - lines_before;
    if (first < 1)
        return; // no number fits the lines before it
    out << "#line " << first << " \"" << quoted(name) << "\"\n";
    ++counter.markers;
    counter.resync = false;
    file.assign(name);
    file_known = true;
    marked = first;
    marked_at = counter.lines;
}

void LineMarkers::Counter::read(char c)
{
    if (c == '\n') {
        if (state == State::Keyword)
            conditional();
        // A comment goes on; so does a literal or a directive whose line a
        // backslash continues.
        if (state == State::Comment)
            after_comment = State::Code;
        else if (previous != '\\' || state == State::LineComment)
            state = State::LineStart;
        previous = c;
        escaped = false;
        return;
    }
    switch (state) {
    case State::LineStart:
        if (c == '#')
            state = State::Hash;
        else if (!is_blank(c))
            state = State::Code;
        if (state == State::Code)
            read(c);
        break;
    case State::Hash:
        if (is_blank(c))
            break;
        keyword.clear();
        state = State::Keyword;
        [[fallthrough]];
    case State::Keyword:
        if (c >= 'a' && c <= 'z' && keyword.size() < 8) {
            keyword += c;
        } else {
            conditional();
            state = State::Code; // the rest of a directive is code, with its comments
            read(c);
        }
        break;
    case State::Code:
        if (c == '*' && previous == '/') {
            after_comment = State::Code;
            state = State::Comment;
            c = 0; // a "*/" right after is no end
        } else if (c == '/' && previous == '/') {
            state = State::LineComment;
        } else if (c == '"' || c == '\'') {
            quote = c;
            escaped = false;
            state = State::Literal;
        }
        break;
    case State::Comment:
        if (c == '/' && previous == '*') {
            state = after_comment;
            c = 0;
        }
        break;
    case State::Literal:
        if (escaped)
            escaped = false;
        else if (c == '\\')
            escaped = true;
        else if (c == quote)
            state = State::Code;
        break;
    case State::LineComment:
        break;
    }
    previous = c;
}

// The keyword of a directive line is read: a group that opens, changes
// branch or closes. A marker written since its branch began may not have
// been seen by the compiler, which skips a group it leaves out.
void LineMarkers::Counter::conditional()
{
    if (keyword == "if" || keyword == "ifdef" || keyword == "ifndef") {
        if (groups.size() < max_groups)
            groups.push_back(markers);
        else
            resync = true;
        return;
    }
    const bool middle = keyword == "else" || keyword == "elif";
    if (!middle && keyword != "endif")
        return;
    if (groups.empty()) {
        resync = true;
        return;
    }
    if (groups.back() != markers)
        resync = true;
    if (middle)
        groups.back() = markers;
    else
        groups.pop_back();
}

LineMarkers::Counter::int_type LineMarkers::Counter::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n')
        ++lines;
    read(ch);
    return destination.sputc(ch);
}

std::streamsize LineMarkers::Counter::xsputn(const char* s, std::streamsize n)
{
    for (std::streamsize i = 0; i < n; ++i) {
        if (s[i] == '\n')
            ++lines;
        read(s[i]);
    }
    return destination.sputn(s, n);
}

} // namespace vorn
