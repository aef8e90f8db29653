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
// line, with the next one. A declaration loses every parameter list. Left
// alone: K&R headers, "()" lists, lists that a macro builds ("f OF((int))"),
// and, with a warning, variadic definitions, lists split by #if, and names
// that come from macro arguments.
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
    std::vector<std::size_t> comments; // tokens of the comments that go with it
};

bool is_blank(std::string_view text)
{
    for (char c : text) {
        if (!is_white(c))
            return false;
    }
    return true;
}

// Reads the items of the list as parameters; false, with a warning, when
// one of them is no parameter declaration this rewrite can move.
bool read_parameters(const Construct& c, const std::vector<Range>& items, std::vector<Parameter>& params)
{
    for (const Range& item : items) {
        if (item.end == item.first + 1 && c.code.is(item.first, "...")) {
            c.warn("Variadic function definition not converted");
            return false;
        }
        Parameter p{item, read_declaration(c.code, c.tables.typedef_names, item.first, item.end, Form::Parameter), {}};
        if (p.declaration.ending != Ending::None || p.declaration.end != item.end
            || p.declaration.declarators.size() != 1 || p.declaration.declarators[0].name == no_position) {
            c.warn("Parameter list not converted");
            return false;
        }
        params.push_back(std::move(p));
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
    return std::string(code.text(p.declaration.declarators.front().name));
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
        const std::size_t name_line = code.token(p.declaration.declarators.front().name).line;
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
// them.
void write_declarations(const Construct& c, const std::string& declarations)
{
    const Code& code = c.code;
    const std::size_t brace = code.size() - 1;
    const Token& b = code.token(brace);
    const Token& last = code.token(brace - 1);
    if (last.line == b.line) {
        // Comments between the header and the "{" stay on the header's line.
        std::size_t start = last.end;
        for (std::size_t i = code.all_index(brace - 1) + 1; i < code.all_index(brace); ++i) {
            if (code.all_tokens()[i].line == b.line)
                start = code.all_tokens()[i].end;
        }
        c.buffer.edit(b.line, start, b.begin, on_lines_of_their_own(declarations));
        return;
    }
    // Right after the header's last line, unless a comment runs on from it.
    bool comment_runs_on = false;
    for (std::size_t i = code.all_index(brace - 1) + 1; i < code.all_index(brace); ++i) {
        const Token& t = code.all_tokens()[i];
        if (t.line == last.line && t.continues)
            comment_runs_on = true;
    }
    const std::size_t end = c.buffer.lines[last.line].size();
    if (!comment_runs_on)
        c.buffer.edit(last.line, end, end, std::string(1, '\n').append(declarations));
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

bool is_void_alone(const Code& code, const std::vector<Range>& items)
{
    return items.size() == 1 && items[0].end == items[0].first + 1 && code.is(items[0].first, "void");
}

} // namespace

void rewrite_definition(const Construct& c, const Declaration& d, std::vector<std::string>& float_parameters)
{
    if (d.declarators.size() != 1 || d.declarators[0].own == no_position)
        return;
    const Declarator& f = d.declarators[0];
    if (f.macro_name) {
        c.warn("Function name from a macro not converted");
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
    if (!read_parameters(c, items, params))
        return;
    attach_comments(c.code, own, params);

    std::string declarations;
    for (const Parameter& p : params) {
        if (!declarations.empty())
            declarations += '\n';
        declarations += text_with_empty_lists(c.code, p.range, p.declaration.declarators.front().lists,
                                              c.tables.booleans.stdbool)
                        + ';';
        for (std::size_t i : p.comments)
            declarations.append(" ").append(c.buffer.text(c.code.all_tokens()[i]));
        if (p.declaration.float_type && p.declaration.declarators.front().plain)
            float_parameters.push_back(parameter_name(c.code, p));
    }
    write_names(c, own, params);
    write_declarations(c, declarations);
    empty_other_lists(c, f);
}

void rewrite_declaration(const Construct& c, const Declaration& d)
{
    for (const Declarator& dr : d.declarators) {
        if (dr.wrapped)
            continue;
        if (dr.macro_name) {
            c.warn("Function name from a macro not converted");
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
