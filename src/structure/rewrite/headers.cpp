// Function headers in any layout. A prototype definition keeps its names on
// their lines; the parameter declarations, one per line, and then the "{"
// with whatever followed it, come after the ")":
//     static int                    static int
//     parse(char *s,   /* text */   parse( s,
//           int len) {                    len )
//                                   char *s; /* text */
//                                   int len;
//                                   {
// A comment goes with the parameter before it on its line, or, alone on its
// line, with the next one. A parameter written as a macro's call,
// "UNUSED(char *p)", is named from inside. The "..." of a variadic
// definition becomes what its caller says (varargs.cpp: "va_alist",
// declared by "va_dcl"), or goes with its comma. A declaration loses every
// parameter list. Left alone: K&R headers, "()" lists, lists that a macro
// builds ("f OF((int))"), and, with a warning, lists split by #if, and a
// list right after a list ("A(b)(int c)(int d)").
#include <string>
#include <string_view>

#include "driver/text.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

// One parameter of a definition header.
struct Parameter {
    Range range;                       // its code positions
    Declaration declaration;           // as read, with one declarator
    Declaration inner;                 // for "UNUSED(char *p)": the declaration in the macro's call
    std::vector<std::size_t> comments; // tokens of the comments that go with it
    const VariadicTail* tail = nullptr; // for the "...": its name and declaration

    // The declaration that names the parameter, and its declarator.
    const Declaration& typed() const { return inner.declarators.empty() ? declaration : inner; }
    const Declarator& declarator() const { return typed().declarators[0]; }
};

bool is_blank(std::string_view text)
{
    for (char c : text) {
        if (!is_white(c))
            return false;
    }
    return true;
}

bool reads_whole(const Declaration& d, std::size_t end)
{
    return d.ending == Ending::None && d.end == end && d.declarators.size() == 1
           && d.declarators[0].name != no_position;
}

// A parameter written as a macro's call, "UNUSED(char *p)": no type before
// the macro's name, and one named parameter declaration, with its type,
// as the argument. The name is the argument's.
bool names_from_macro_call(const Construct& c, Parameter& p)
{
    const Declarator& call = p.declaration.declarators[0];
    if (call.lists.size() != 1 || call.steps.size() != 1 || call.macro_name || call.wrapped)
        return false;
    const ParameterList& args = call.lists[call.own];
    Declaration inner = read_declaration(c.code, c.tables.typedef_names, args.open + 1, args.close, Form::Parameter);
    if (!reads_whole(inner, args.close) || inner.specifiers_end == inner.first)
        return false;
    p.inner = std::move(inner);
    return true;
}

// Reads the items of the list as parameters; false, with a warning, when
// one of them is no parameter declaration this rewrite can move.
bool read_parameters(const Construct& c, const std::vector<Range>& items, const VariadicTail& tail,
                     std::vector<Parameter>& params)
{
    for (const Range& item : items) {
        if (item.end == item.first + 1 && c.code.is(item.first, "...")) {
            if (!tail.name.empty()) {
                Parameter& p = params.emplace_back();
                p.range = item;
                p.tail = &tail;
            }
            continue;
        }
        Parameter& p = params.emplace_back();
        p.range = item;
        p.declaration = read_declaration(c.code, c.tables.typedef_names, item.first, item.end, Form::Parameter);
        if (!reads_whole(p.declaration, item.end)) {
            c.warn("Parameter list not converted");
            return false;
        }
        // Without a type before it, a name with a list is a macro's call.
        if (p.declaration.specifiers_end == item.first && p.declarator().own != no_position
            && !names_from_macro_call(c, p)) {
            c.warn("Parameter list not converted");
            return false;
        }
    }
    return true;
}

// Gives each one-line comment in the list to its parameter: the one before
// it on its line, comma or not, else the next one. What has neither, or
// runs over several lines, stays where it is.
void attach_comments(const Code& code, const ParameterList& own, std::vector<Parameter>& params)
{
    const std::vector<Token>& tokens = code.all_tokens();
    std::size_t param = 0;
    std::size_t pos = own.open + 1;
    std::size_t last_line = no_position;
    std::vector<std::size_t> waiting;
    for (std::size_t i = code.all_index(own.open) + 1; i < code.all_index(own.close); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Comment) {
            if (t.continues || t.continued)
                continue;
            if (t.line == last_line)
                params[param].comments.push_back(i);
            else
                waiting.push_back(i);
            continue;
        }
        if (t.kind == TokenKind::Directive)
            continue;
        while (param + 1 < params.size() && pos >= params[param + 1].range.first)
            ++param;
        if (!code.is_punctuator(pos, ',')) {
            for (std::size_t w : waiting)
                params[param].comments.push_back(w);
            waiting.clear();
        }
        last_line = t.line;
        ++pos;
    }
    // In a list over several lines, a comment after the ")" on the last
    // parameter's line is that parameter's too.
    const Token& close = code.token(own.close);
    if (close.line == code.token(own.open).line || last_line != close.line)
        return;
    for (std::size_t i = code.all_index(own.close) + 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Comment || t.line != close.line)
            break;
        if (!t.continues)
            params.back().comments.push_back(i);
    }
}

std::string parameter_name(const Code& code, const Parameter& p)
{
    return std::string(p.tail != nullptr ? p.tail->name : code.text(p.declarator().name));
}

// Puts the names where the parameters were: "( a, b )" for a list on one
// line; over several lines each name stays on its line and the rest of its
// parameter goes, with the comments that moved to the declarations.
void write_names(const Construct& c, const ParameterList& own, const std::vector<Parameter>& params)
{
    const Code& code = c.code;
    const Token& open = code.token(own.open);
    const Token& close = code.token(own.close);
    if (open.line == close.line) {
        std::string names = " ";
        for (std::size_t i = 0; i < params.size(); ++i)
            names.append(i > 0 ? ", " : "").append(parameter_name(code, params[i]));
        c.buffer.edit(open.line, open.end, close.begin, names + " ");
        return;
    }
    for (const Parameter& p : params) {
        const std::size_t name_line = code.token(p.tail != nullptr ? p.range.first : p.declarator().name).line;
        for (std::size_t pos = p.range.first; pos < p.range.end;) {
            const std::size_t line = code.token(pos).line;
            const std::size_t begin = code.token(pos).begin;
            while (pos < p.range.end && code.token(pos).line == line)
                ++pos;
            const std::size_t end = code.token(pos - 1).end;
            const std::string& text = c.buffer.lines[line];
            const bool whole = line != name_line && is_blank(std::string_view(text).substr(0, begin))
                               && is_blank(std::string_view(text).substr(end));
            c.buffer.edit(line, whole ? 0 : begin, whole ? text.size() : end,
                          line == name_line ? parameter_name(code, p) : "");
        }
        for (std::size_t i : p.comments) {
            const Token& t = code.all_tokens()[i];
            const std::string& text = c.buffer.lines[t.line];
            std::size_t begin = t.begin;
            std::size_t end = t.end;
            while (begin > 0 && is_white(text[begin - 1]))
                --begin;
            // The blanks on one side go with it; on both when it stood alone.
            if (begin == 0 || begin == t.begin) {
                while (end < text.size() && is_white(text[end]))
                    ++end;
            }
            c.buffer.edit(t.line, begin, end, "");
        }
    }
}

// The text between newlines, so that it stands on lines of its own.
std::string on_lines_of_their_own(const std::string& text)
{
    std::string result(1, '\n');
    result.append(text).append(1, '\n');
    return result;
}

// Writes the declarations after the ")" and what stands after it on its
// line (an attribute, a comment), or, when the "{" is on that line, between
// them. `stop` is the code position after the header: its "{", or, for a
// header in an #if branch, the first one after the directive that ends the
// branch, where the declarations go before that directive.
void write_declarations(const Construct& c, const std::string& declarations, std::size_t stop, bool in_branch)
{
    const Code& code = c.code;
    const Token& b = code.token(stop);
    const Token& last = code.token(stop - 1);
    if (last.line == b.line && !in_branch) {
        // Comments between the header and the "{" stay on the header's line.
        std::size_t start = last.end;
        for (std::size_t i = code.all_index(stop - 1) + 1; i < code.all_index(stop); ++i) {
            if (code.all_tokens()[i].line == b.line)
                start = code.all_tokens()[i].end;
        }
        c.buffer.edit(b.line, start, b.begin, on_lines_of_their_own(declarations));
        return;
    }
    // Right after the header's last line, unless a comment runs on from it.
    bool comment_runs_on = false;
    std::size_t directive = no_position;
    for (std::size_t i = code.all_index(stop - 1) + 1; i < code.all_index(stop); ++i) {
        const Token& t = code.all_tokens()[i];
        if (t.line == last.line && t.continues)
            comment_runs_on = true;
        if (t.kind == TokenKind::Directive && directive == no_position)
            directive = t.line;
    }
    const std::size_t end = c.buffer.lines[last.line].size();
    if (!comment_runs_on)
        c.buffer.edit(last.line, end, end, std::string(1, '\n').append(declarations));
    else if (in_branch)
        c.buffer.edit(directive, 0, 0, declarations + "\n");
    else if (is_blank(std::string_view(c.buffer.lines[b.line]).substr(0, b.begin)))
        c.buffer.edit(b.line, 0, b.begin, declarations + "\n");
    else
        c.buffer.edit(b.line, b.begin, b.begin, on_lines_of_their_own(declarations));
}

// Empties the lists of the declarator that are not the function's own list
// nor inside it: those of a returned function pointer.
void empty_other_lists(const Construct& c, const Declarator& f)
{
    const ParameterList& own = f.lists[f.own];
    for (const ParameterList& list : f.lists) {
        if (list.open < own.open || list.open > own.close)
            empty_parameter_list(c.code, c.buffer, list);
    }
}

// A declarator with a list right after a list, "A(b)(int c)(int d)", is
// left. The warning names the line of the first list that holds something
// to convert, and is not given when none does.
void warn_unclear(const Construct& c, const Declarator& dr)
{
    for (const ParameterList& list : dr.lists) {
        if (list.close != list.open + 1) {
            c.buffer.warn(c.code.token(list.open).line, "Function name from a macro not converted");
            return;
        }
    }
}

// Deletes the "..." that no name replaces and the comma before it, in a
// list over several lines: on one line the names replace the whole list.
void drop_variadic_item(const Construct& c, const ParameterList& own, std::size_t pos)
{
    const Code& code = c.code;
    if (code.token(own.open).line == code.token(own.close).line)
        return;
    const Token& comma = code.token(pos - 1);
    const Token& dots = code.token(pos);
    if (comma.line == dots.line) {
        c.buffer.edit(comma.line, comma.begin, dots.end, "");
        return;
    }
    c.buffer.edit(comma.line, comma.begin, comma.end, "");
    c.buffer.edit(dots.line, dots.begin, dots.end, "");
}

bool is_void_alone(const Code& code, const std::vector<Range>& items)
{
    return items.size() == 1 && items[0].end == items[0].first + 1 && code.is(items[0].first, "void");
}

// Converts the header `d`, which `stop` follows (see write_declarations).
void convert_header(const Construct& c, const Declaration& d, std::size_t stop, bool in_branch,
                    std::vector<std::string>& float_parameters, const VariadicTail& tail)
{
    if (d.declarators.size() != 1 || d.declarators[0].own == no_position)
        return;
    const Declarator& f = d.declarators[0];
    if (f.unclear) {
        warn_unclear(c, f);
        return;
    }
    const ParameterList& own = f.lists[f.own];
    const std::vector<Range> items = list_items(c.code, own);
    if (items.empty() || is_void_alone(c.code, items)) {
        empty_parameter_list(c.code, c.buffer, own);
        empty_other_lists(c, f);
        return;
    }
    if (is_identifier_list(c.code, c.tables.typedef_names, own))
        return; // K&R already
    if (c.code.directive_between(own.open, own.close)) {
        c.warn("Parameter list split by #if not converted");
        return;
    }
    std::vector<Parameter> params;
    if (!read_parameters(c, items, tail, params))
        return;
    if (params.empty()) { // "(...)" that loses its "..."
        empty_parameter_list(c.code, c.buffer, own);
        empty_other_lists(c, f);
        return;
    }
    attach_comments(c.code, own, params);

    std::string declarations;
    for (const Parameter& p : params) {
        if (!declarations.empty())
            declarations += '\n';
        if (p.tail != nullptr)
            declarations += p.tail->declaration;
        else
            declarations += text_with_empty_lists(c.code, p.range, p.declarator().lists, c.tables.booleans.stdbool)
                            + ';';
        for (std::size_t i : p.comments)
            declarations.append(" ").append(c.buffer.text(c.code.all_tokens()[i]));
        if (p.tail == nullptr && p.typed().float_type && p.declarator().plain)
            float_parameters.push_back(parameter_name(c.code, p));
    }
    write_names(c, own, params);
    if (tail.name.empty() && c.code.is(own.close - 1, "..."))
        drop_variadic_item(c, own, own.close - 1);
    write_declarations(c, declarations, stop, in_branch);
    empty_other_lists(c, f);
}

bool holds_parenthesis(const Code& code, Range range)
{
    for (std::size_t pos = range.first; pos < range.end; ++pos) {
        if (code.is_punctuator(pos, '('))
            return true;
    }
    return false;
}

} // namespace

void rewrite_definition(const Construct& c, const Declaration& d, std::vector<std::string>& float_parameters,
                        const VariadicTail& tail)
{
    const std::size_t brace = c.code.size() - 1;
    std::size_t stop = brace;
    // "int f(int a) / #ifdef X / ATTR / #endif / {": the declarations follow
    // the header in the text its list ends, outside the branch after it.
    if (d.declarators.size() == 1 && d.declarators[0].own != no_position) {
        const std::size_t close = d.declarators[0].lists[d.declarators[0].own].close;
        if (c.code.directive_between(close, brace)) {
            for (const Range& segment : cut_at_directives(c.code, d.first, brace)) {
                if (segment.first <= close && close < segment.end)
                    stop = segment.end;
            }
        }
    }
    convert_header(c, d, stop, stop != brace, float_parameters, tail);
}

void rewrite_split_definition(const Construct& c, std::size_t from, std::vector<std::string>& float_parameters,
                              const VariadicTail& tail)
{
    const Code& code = c.code;
    const std::size_t brace = code.size() - 1;
    const std::vector<Range> segments = cut_at_directives(code, from, code.size());
    if (segments.size() == 1)
        return; // no directive: a header this rewrite cannot read
    // Each header is read whole, in its branch or before the "{"; none
    // when a directive stands inside brackets.
    std::vector<Declaration> headers;
    std::vector<std::size_t> stops;
    bool readable = !segments.empty();
    for (const Range& segment : segments) {
        const bool last = segment.end == code.size();
        if (!holds_parenthesis(code, segment))
            continue; // "static char *", "{": what the declarator goes on from
        Declaration d = read_declaration(code, c.tables.typedef_names, segment.first, segment.end, Form::Full);
        const std::size_t stop = last ? brace : segment.end;
        const bool whole = d.ending == (last ? Ending::Brace : Ending::None) && d.end == stop
                           && d.declarators.size() == 1 && d.declarators[0].own != no_position;
        readable = readable && whole;
        headers.push_back(std::move(d));
        stops.push_back(stop);
    }
    if (!readable || headers.empty()) {
        c.warn("Function header split by #if not converted");
        return;
    }
    for (std::size_t i = 0; i < headers.size(); ++i)
        convert_header(c, headers[i], stops[i], stops[i] != brace, float_parameters, tail);
}

void rewrite_declaration(const Construct& c, const Declaration& d)
{
    for (const Declarator& dr : d.declarators) {
        if (dr.wrapped)
            continue;
        if (dr.unclear) {
            warn_unclear(c, dr);
            continue;
        }
        for (const ParameterList& list : dr.lists)
            empty_parameter_list(c.code, c.buffer, list);
    }
}

void collect_float_parameters(const Declaration& d, const Code& code, std::vector<std::string>& names)
{
    if (!d.float_type)
        return;
    for (const Declarator& dr : d.declarators) {
        if (dr.plain && dr.name != no_position)
            names.emplace_back(code.text(dr.name));
    }
}

} // namespace vorn
