// Variadic definitions become K&R varargs functions. The header is written
// both ways as soon as it is read, "( fmt, va_alist )" with "va_dcl" after
// the declarations and "( fmt )" alone, and the edits of one of the two go
// into the buffer once the body tells which: its first va_start call (or
// the call of a macro whose body calls va_start) picks the first, its end
// the second. Until then the stage holds the lines, as for any construct
// that runs on, and writes them as they stand past its limit. Only the
// calls written in that body change, "va_start(ap, fmt)" becoming
// "va_start(ap)"; those in macro bodies and other functions stay.
#include "structure/rewrite/varargs.h"

#include <algorithm>
#include <iterator>

#include "structure/read/chars.h"
#include "structure/read/line_search.h"

namespace vorn {

namespace {

constexpr VariadicTail with_alist{"va_alist", "va_dcl"};
constexpr VariadicTail without_alist{};

// True when the definition `d` ends its own parameter list with "...".
bool is_variadic(const Code& code, const Declaration& d)
{
    if (d.declarators.size() != 1 || d.declarators[0].own == no_position)
        return false;
    const Declarator& f = d.declarators[0];
    const ParameterList& own = f.lists[f.own];
    return own.close > own.open + 1 && code.is(own.close - 1, "...");
}

// True when a "..." stands right inside an outermost parenthesis of the
// code: a variadic header that the declaration was read otherwise from
// ("PRINTF_LIKE(1, 2) die(const char *fmt, ...)"), not a function-pointer
// parameter's ("int f(int (*cb)(int, ...))").
bool has_outer_dots(const Code& code)
{
    std::size_t depth = 0;
    for (std::size_t pos = 0; pos < code.size(); ++pos) {
        if (code.is_punctuator(pos, '('))
            ++depth;
        else if (code.is_punctuator(pos, ')') && depth > 0)
            --depth;
        else if (depth == 1 && code.is(pos, "..."))
            return true;
    }
    return false;
}

// The comma that ends the first argument of the call whose "(" is at
// `open`, when the call has exactly two arguments; no_position otherwise.
std::size_t second_argument(const Code& code, std::size_t open)
{
    const std::size_t close = code.partner(open);
    if (close == no_position || close < open)
        return no_position;
    std::size_t comma = no_position;
    for (std::size_t pos = open + 1; pos < close; ++pos) {
        if (code.is_punctuator(pos, '(') || code.is_punctuator(pos, '[')) {
            const std::size_t partner = code.partner(pos);
            if (partner == no_position || partner > close)
                return no_position;
            pos = partner;
        } else if (code.is_punctuator(pos, ',')) {
            if (comma != no_position)
                return no_position; // three or more
            comma = pos;
        }
    }
    return comma != no_position && comma + 1 < close ? comma : no_position;
}

// Deletes the code from position `from` to the one before `to`, line by
// line, with what stands between its tokens on each line.
void erase_code(const Construct& c, std::size_t from, std::size_t to)
{
    const Code& code = c.code;
    for (std::size_t pos = from; pos < to;) {
        const std::size_t line = code.token(pos).line;
        const std::size_t begin = code.token(pos).begin;
        while (pos < to && code.token(pos).line == line)
            ++pos;
        c.buffer.edit(line, begin, code.token(pos - 1).end, "");
    }
}

// Moves the edits made after the first `kept` to `out`.
void take_edits(Buffer& buffer, std::size_t kept, std::vector<HeldEdit>& out)
{
    out.assign(std::make_move_iterator(buffer.edits.begin() + static_cast<std::ptrdiff_t>(kept)),
               std::make_move_iterator(buffer.edits.end()));
    buffer.edits.resize(kept);
}

} // namespace

bool is_stdarg_include(std::string_view line, const DirectiveHead& head)
{
    if (head.kind != DirectiveHead::Kind::Include)
        return false;
    const std::size_t open = skip_blanks(line, head.end);
    return line.compare(open, 10, "<stdarg.h>") == 0;
}

bool rewrite_stdarg_include(Buffer& buffer, std::size_t line)
{
    const std::string& text = buffer.lines[line];
    const std::size_t first = skip_blanks(text, 0);
    if (first == text.size() || text[first] != '#')
        return false;
    const DirectiveHead head = directive_head(text, first);
    if (!is_stdarg_include(text, head))
        return false;
    const std::size_t name = skip_blanks(text, head.end) + 1;
    buffer.edit(line, name, name + 6, "varargs"); // "stdarg"
    return true;
}

void VarargsRewrite::scope(std::size_t depth)
{
    if (state == State::Outside || depth >= body_depth)
        return;
    if (state == State::Waiting)
        settle(false);
    state = State::Outside;
}

bool VarargsRewrite::definition(const Construct& c, const Declaration& d, std::size_t depth,
                                std::vector<std::string>& float_parameters)
{
    if (!is_variadic(c.code, d)) {
        // Left by rewrite_definition, with its warning: so are its calls.
        if (has_outer_dots(c.code)) {
            state = State::Left;
            body_depth = depth + 1;
        }
        return false;
    }
    hold_header(c, depth, float_parameters, [&](const VariadicTail& tail, std::vector<std::string>& floats) {
        rewrite_definition(c, d, floats, tail);
    });
    return true;
}

bool VarargsRewrite::split_definition(const Construct& c, std::size_t from, std::size_t depth,
                                      std::vector<std::string>& float_parameters)
{
    if (!has_outer_dots(c.code))
        return false;
    hold_header(c, depth, float_parameters, [&](const VariadicTail& tail, std::vector<std::string>& floats) {
        rewrite_split_definition(c, from, floats, tail);
    });
    return true;
}

template <typename Write>
void VarargsRewrite::hold_header(const Construct& c, std::size_t depth, std::vector<std::string>& float_parameters,
                                 Write write)
{
    body_depth = depth + 1;
    state = State::Left;
    // A header converted gets its declarations written; one left, with a
    // warning, gets no edit.
    const std::size_t edits = buffer.edits.size();
    write(with_alist, float_parameters);
    if (buffer.edits.size() == edits)
        return;
    take_edits(buffer, edits, with_va_alist);
    const std::size_t notices = buffer.notices.size();
    std::vector<std::string> same_floats;
    write(without_alist, same_floats);
    take_edits(buffer, edits, without);
    buffer.notices.resize(notices);
    state = State::Waiting;
    header_line = c.line;
}

void VarargsRewrite::calls(const Construct& c, Range range)
{
    const Code& code = c.code;
    for (std::size_t pos = range.first; pos + 1 < range.end; ++pos) {
        if (!code.is_identifier(pos) || !code.is_punctuator(pos + 1, '('))
            continue;
        const std::string_view word = code.text(pos);
        if (is_word(word, "va_start"))
            va_start_call(c, pos + 1);
        else if (state == State::Waiting && calls_va_start(word))
            settle(true);
    }
}

void VarargsRewrite::va_start_call(const Construct& c, std::size_t open)
{
    const std::size_t comma = second_argument(c.code, open);
    switch (state) {
    case State::Waiting:
        settle(true);
        [[fallthrough]];
    case State::Converted:
        if (comma != no_position)
            erase_code(c, comma, c.code.partner(open));
        break;
    case State::Left:
        break; // its header was left with a warning
    case State::Outside:
        if (comma != no_position)
            c.warn("va_start outside a variadic definition not converted");
        break;
    }
}

void VarargsRewrite::macro(const Construct& c, std::string_view head)
{
    const Code& code = c.code;
    bool calls = false;
    bool two_arguments = false;
    for (std::size_t pos = 0; pos + 1 < code.size(); ++pos) {
        if (code.is(pos, "va_start") && code.is_punctuator(pos + 1, '(')) {
            calls = true;
            two_arguments = two_arguments || second_argument(code, pos + 1) != no_position;
        }
    }
    if (!calls)
        return;
    if (two_arguments)
        c.warn("va_start in a macro not converted");
    const DirectiveHead h = directive_head(head, skip_blanks(head, 0));
    const std::string_view name = head.substr(h.name_begin, h.name_end - h.name_begin);
    if (!name.empty() && !calls_va_start(name))
        starting_macros.emplace_back(name);
}

bool VarargsRewrite::calls_va_start(std::string_view macro_name) const
{
    return std::find(starting_macros.begin(), starting_macros.end(), macro_name) != starting_macros.end();
}

void VarargsRewrite::settle(bool alist)
{
    std::vector<HeldEdit>& chosen = alist ? with_va_alist : without;
    buffer.edits.insert(buffer.edits.end(), std::make_move_iterator(chosen.begin()),
                        std::make_move_iterator(chosen.end()));
    with_va_alist.clear();
    without.clear();
    state = alist ? State::Converted : State::Outside;
}

void VarargsRewrite::abandon()
{
    if (state != State::Waiting)
        return;
    with_va_alist.clear();
    without.clear();
    state = State::Left;
}

} // namespace vorn
