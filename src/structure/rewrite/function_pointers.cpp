// Function-pointer types lose their parameter lists wherever they stand, as
// K&R C has no parameter types:
//     typedef int (*cmp_fn)(char *, char *);   becomes   typedef int (*cmp_fn)();
//     f((int (*)(int)) g, sizeof(int (*)(int)))  becomes  f((int (*)()) g, sizeof(int (*)()))
// A list is emptied where it stands: a list over several lines keeps its
// lines, its comments and its directive lines. A parenthesised expression
// is never taken for a type name: it must begin with a type word, a tag, a
// known typedef name, or a name followed by "(*".
#include <string>
#include <string_view>

#include "driver/text.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

// True when the "(" at `pos` can open a type name: a type word, a tag, a
// qualifier or a known typedef name comes first.
bool starts_type_name(const Code& code, const Tables& tables, std::size_t pos)
{
    if (!code.is_identifier(pos))
        return false;
    const Word w = code.word(pos);
    return w == Word::Type || w == Word::Tag || w == Word::Qualifier || tables.typedef_names.contains(code.text(pos));
}

bool starts_type_name_or_name(const Code& code, const Tables& tables, std::size_t pos)
{
    return code.is_identifier(pos) && (code.word(pos) == Word::Other || starts_type_name(code, tables, pos));
}

bool has_inner_parenthesis(const Code& code, std::size_t open, std::size_t close)
{
    for (std::size_t pos = open + 1; pos < close; ++pos) {
        if (code.is_punctuator(pos, '('))
            return true;
    }
    return false;
}

// The lists of the type name between the "(" at `open` and its ")" `close`,
// or nothing when that is no type name.
std::vector<ParameterList> type_name_lists(const Code& code, const Tables& tables, std::size_t open,
                                           std::size_t close)
{
    std::size_t from = open + 1;
    if (!starts_type_name(code, tables, from)) {
        // An unknown type name before an abstract declarator: "(sighandler (*)(int))".
        if (!(code.is_identifier(from) && code.is_punctuator(from + 1, '(') && code.is_punctuator(from + 2, '*')))
            return {};
        ++from;
    }
    const Declaration d = read_declaration(code, tables.typedef_names, from, close, Form::TypeName);
    if (d.ending != Ending::None || d.end != close || d.declarators.size() != 1
        || d.declarators[0].name != no_position)
        return {};
    return d.declarators[0].lists;
}

bool is_restrict(std::string_view word)
{
    return word == "restrict";
}

bool is_inside(const std::vector<ParameterList>& lists, std::size_t pos)
{
    for (const ParameterList& list : lists) {
        if (pos > list.open && pos < list.close)
            return true;
    }
    return false;
}

bool closes_one_of(const std::vector<ParameterList>& lists, std::size_t pos)
{
    for (const ParameterList& list : lists) {
        if (pos == list.close)
            return true;
    }
    return false;
}

bool is_blank(std::string_view text)
{
    for (char c : text) {
        if (!is_white(c))
            return false;
    }
    return true;
}

} // namespace

std::string text_with_empty_lists(const Code& code, Range range, const std::vector<ParameterList>& lists,
                                  bool bool_is_int)
{
    std::string text;
    std::size_t previous = no_position;
    std::size_t emptied_to = no_position; // a parameter's "[static 4]" is written "[]"
    for (std::size_t pos = range.first; pos < range.end; ++pos) {
        if (emptied_to != no_position && pos < emptied_to)
            continue;
        if (code.is_punctuator(pos, '[') && holds_parameter_words(code, pos))
            emptied_to = code.partner(pos);
        if (is_inside(lists, pos) || is_restrict(code.text(pos)))
            continue;
        if (previous != no_position && !closes_one_of(lists, pos) && pos != emptied_to) {
            const Token& a = code.token(previous);
            const Token& b = code.token(pos);
            const std::string_view gap =
                a.line == b.line ? std::string_view(code.buffer.lines[a.line]).substr(a.end, b.begin - a.end)
                                 : std::string_view(" ");
            if (is_blank(gap))
                text += gap;
            else
                text += ' '; // a comment stood there
        }
        const std::string_view word = code.text(pos);
        const bool boolean = code.keyword(pos) == keyword("_Bool") || (bool_is_int && word == "bool");
        text += boolean ? "int" : word;
        previous = pos;
    }
    return text;
}

void empty_parameter_list(const Code& code, Buffer& buffer, const ParameterList& list)
{
    const Token& open = code.token(list.open);
    const Token& close = code.token(list.close);
    const std::vector<Token>& tokens = code.all_tokens();
    const std::size_t from = code.all_index(list.open) + 1;
    const std::size_t to = code.all_index(list.close);
    if (from == to && open.line == close.line && open.end == close.begin)
        return; // "()" already
    // What each line of the list keeps: its comments, or all of it when it
    // is a directive line.
    struct Kept {
        std::string comments;
        bool directive = false;
    };
    std::vector<Kept> kept(close.line - open.line + 1);
    for (std::size_t i = from; i < to; ++i) {
        Kept& k = kept[tokens[i].line - open.line];
        if (tokens[i].kind == TokenKind::Directive) {
            k.directive = true;
        } else if (tokens[i].kind == TokenKind::Comment) {
            if (!k.comments.empty())
                k.comments += ' ';
            k.comments += buffer.text(tokens[i]);
        }
    }
    for (std::size_t line = open.line; line <= close.line; ++line) {
        Kept& k = kept[line - open.line];
        if (k.directive)
            continue;
        const std::string& text = buffer.lines[line];
        std::size_t begin = line == open.line ? open.end : 0;
        std::size_t end = line == close.line ? close.begin : text.size();
        if (line != close.line && end > begin && text[end - 1] == '\\')
            --end; // the backslash that continues the line, in a #define above all

        // A later line keeps its indentation before the ")" or the comments it keeps.
        if (line != open.line && (line == close.line || !k.comments.empty())) {
            while (begin < end && is_white(text[begin]))
                ++begin;
        }
        if (std::string_view(text).substr(begin, end - begin) != k.comments)
            buffer.edit(line, begin, end, std::move(k.comments));
    }
}

void empty_type_name_lists(const Construct& c, Range range)
{
    const Code& code = c.code;
    for (std::size_t pos = range.first; pos < range.end; ++pos) {
        if (!code.is_punctuator(pos, '('))
            continue;
        const std::size_t close = code.partner(pos);
        if (close == no_position || close <= pos || close >= range.end || close < pos + 4
            || !starts_type_name_or_name(code, c.tables, pos + 1) || !has_inner_parenthesis(code, pos, close))
            continue; // no type name, or one without a list: "(int)", "(char *)"
        const std::vector<ParameterList> lists = type_name_lists(code, c.tables, pos, close);
        for (const ParameterList& list : lists)
            empty_parameter_list(code, c.buffer, list);
        if (!lists.empty())
            pos = close;
    }
}

} // namespace vorn
