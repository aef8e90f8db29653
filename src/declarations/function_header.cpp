// Prototype headers become K&R headers whose parameter declarations are
// written after the line, in the first column:
//     int f(int (*cb)(int), char *s)    becomes    int f( cb, s )
// followed by "int (*cb)();" and "char *s;". A declaration ("int f(int a);")
// only loses its parameter list. The header is recognised by its shape alone;
// a line without that shape (a body brace on the line, "...", a statement
// with else or return, a list already in K&R form) is left as it is, and so
// is a prototype wrapped in a macro that drops it for K&R, "f OF((int a));".
#include "declarations/function_header.h"

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <vector>

#include "driver/scan.h"
#include "driver/text.h"
#include "driver/translator.h"

namespace vorn {

namespace {

// The parameter list of a header: its first "(" and the ")" that closes it.
struct HeaderShape {
    std::size_t open;
    std::size_t close;
};

// What the shape test makes of each character.
enum class ShapeChar : unsigned char {
    Other, // ends the shape
    Word,  // an identifier character
    Blank, // white space
    Open,  // "("
    Close, // ")"
    Mark,  // one of "*,;[]", allowed anywhere in the shape
};

constexpr std::array<ShapeChar, 256> shape_chars = [] {
    std::array<ShapeChar, 256> table{};
    for (std::size_t c = 0; c < 256; ++c) {
        if (is_ident_char(static_cast<char>(c)))
            table[c] = ShapeChar::Word;
        else if (is_white(static_cast<char>(c)))
            table[c] = ShapeChar::Blank;
    }
    table['('] = ShapeChar::Open;
    table[')'] = ShapeChar::Close;
    for (char c : {'*', ',', ';', '[', ']'})
        table[static_cast<unsigned char>(c)] = ShapeChar::Mark;
    return table;
}();

ShapeChar shape_char(char c)
{
    return shape_chars[static_cast<unsigned char>(c)];
}

// True when what follows the closing parenthesis is only spaces, tabs, ";"
// and comments (the last one may run to the end of the line).
bool is_blank_tail(std::string_view tail)
{
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = tail[i];
        if (c == '/' && i + 1 < tail.size() && tail[i + 1] == '*') {
            const std::size_t end = tail.find("*/", i + 2);
            if (end == std::string_view::npos)
                return true;
            i = end + 1;
        } else if (c != ' ' && c != '\t' && c != ';' && c != '/') {
            return false;
        }
    }
    return true;
}

// True when the first occurrence of `word` in the line is a whole word.
bool first_is_whole_word(std::string_view line, std::string_view word)
{
    const std::size_t pos = find_text(line, word);
    return pos != std::string::npos && is_whole_word(line, pos, word.size());
}

// Statements such as "else g(x);" and "return g(a, b);" have the shape of a
// header too.
bool is_statement(std::string_view line)
{
    return first_is_whole_word(line, "else") || first_is_whole_word(line, "return");
}

// Where the run of characters of class `kind` from `pos` ends.
std::size_t skip_run(std::string_view line, std::size_t pos, ShapeChar kind)
{
    while (pos < line.size() && shape_char(line[pos]) == kind)
        ++pos;
    return pos;
}

// The position of the first "(" when two words stand apart before it, with
// nothing but blanks and "*,;[]" around them: "static int *f(" and "int f("
// qualify, "f(" and "x = f(" do not. The words are counted from the last
// ";": "int x; int f(" declares f, "int x; g(" calls g, and a call must
// keep its arguments.
std::size_t after_two_words(std::string_view line)
{
    bool first_word = false;
    bool gap = false;
    bool second_word = false;
    std::size_t i = 0;
    while (i < line.size()) {
        switch (shape_char(line[i])) {
        case ShapeChar::Word:
            if (!first_word)
                first_word = true;
            else if (gap)
                second_word = true;
            i = skip_run(line, i, ShapeChar::Word);
            continue;
        case ShapeChar::Blank:
            if (first_word && !second_word)
                gap = true;
            break;
        case ShapeChar::Open:
            return second_word ? i : std::string::npos;
        case ShapeChar::Mark:
            if (line[i] == ';')
                first_word = gap = second_word = false;
            break;
        case ShapeChar::Close:
        case ShapeChar::Other:
            return std::string::npos;
        }
        ++i;
    }
    return std::string::npos;
}

// True for the characters a parameter list may hold that neither open nor
// close a parenthesis.
constexpr std::array<bool, 256> list_plain = [] {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c < 256; ++c) {
        const ShapeChar kind = shape_chars[c];
        table[c] = kind == ShapeChar::Word || kind == ShapeChar::Blank || kind == ShapeChar::Mark;
    }
    return table;
}();

// The parameter list when the line has the shape of a header, whatever its
// first words are: two words, then a list of what shape_chars allows, then a
// blank tail.
std::optional<HeaderShape> match_shape(std::string_view line)
{
    const std::size_t open = after_two_words(line);
    if (open == std::string::npos)
        return std::nullopt;
    std::size_t depth = 1;
    for (std::size_t i = open + 1; i < line.size(); ++i) {
        while (list_plain[static_cast<unsigned char>(line[i])]) {
            if (++i == line.size())
                return std::nullopt;
        }
        switch (shape_char(line[i])) {
        case ShapeChar::Open:
            ++depth;
            break;
        case ShapeChar::Close:
            if (--depth == 0) {
                if (!is_blank_tail(line.substr(i + 1)))
                    return std::nullopt;
                return HeaderShape{open, i};
            }
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string_view trim_end(std::string_view text)
{
    while (!text.empty() && is_white(text.back()))
        text.remove_suffix(1);
    return text;
}

// Position of the ")" that closes the "(" at `open`, or npos.
std::size_t matching_paren(std::string_view text, std::size_t open)
{
    std::size_t depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// True when the "(" at `open` groups a declarator, as in "(*cb)", rather
// than opening a parameter list.
bool is_grouping_paren(std::string_view decl, std::size_t open)
{
    std::size_t next = open + 1;
    while (next < decl.size() && is_white(decl[next]))
        ++next;
    return next < decl.size() && (decl[next] == '*' || decl[next] == '(');
}

// The declaration with every parameter list inside it emptied, as K&R
// declarations have them: "int (*cb)(int, int)" gives "int (*cb)()".
std::string empty_inner_lists(std::string_view decl)
{
    std::string result;
    for (std::size_t i = 0; i < decl.size(); ++i) {
        const std::size_t close = decl[i] == '(' && !is_grouping_paren(decl, i) ? matching_paren(decl, i)
                                                                                 : std::string::npos;
        if (close == std::string::npos) {
            result += decl[i];
        } else {
            result += "()";
            i = close;
        }
    }
    return result;
}

// Cuts the parameter list into trimmed declarations at the commas outside
// parentheses. A list that ends in a blank item ("int a, ") does not store it.
std::vector<std::string_view> split_parameters(std::string_view list)
{
    std::vector<std::string_view> items;
    std::size_t pos = 0;
    while (pos < list.size()) {
        while (pos < list.size() && is_white(list[pos]))
            ++pos;
        if (pos == list.size())
            break;
        std::size_t end = pos;
        for (std::size_t depth = 0; end < list.size() && !(list[end] == ',' && depth == 0); ++end) {
            if (list[end] == '(')
                ++depth;
            else if (list[end] == ')' && depth > 0)
                --depth;
        }
        items.push_back(trim_end(list.substr(pos, end - pos)));
        pos = end + 1;
    }
    return items;
}

bool has_white(std::string_view text)
{
    for (char c : text) {
        if (is_white(c))
            return true;
    }
    return false;
}

// The header rebuilt with the parameter names alone between "( " and " )".
std::string rebuild_header(std::string_view line, const HeaderShape& shape, const std::vector<std::string>& decls)
{
    std::string result(line.substr(0, shape.open + 1));
    result += ' ';
    for (std::size_t i = 0; i < decls.size(); ++i) {
        if (i > 0)
            result += ", ";
        result += parameter_name(decls[i]);
    }
    result += " )";
    result.append(line.substr(shape.close + 1));
    return result;
}

// True when the parameter list is a macro's argument, as in
// "int deflate OF((z_streamp strm, int flush));": the macro itself drops the
// prototype for K&R compilers, and emptying its argument would leave
// "deflate OF();", which an ANSI compiler reads as "int deflate;".
bool is_wrapped_prototype(std::string_view line, const HeaderShape& shape)
{
    std::size_t next = shape.open + 1;
    while (next < shape.close && is_white(line[next]))
        ++next;
    return line[next] == '(';
}

// True when a ";" of the current line lies in code.
bool has_code_semicolon(Context& ctx, const std::string& line)
{
    const std::vector<Region>& regions = line_regions(ctx, line);
    for (std::size_t pos = line.find(';'); pos != std::string::npos; pos = line.find(';', pos + 1)) {
        if (regions[pos] == Region::Code)
            return true;
    }
    return false;
}

} // namespace

bool is_function_header(std::string_view line)
{
    return match_shape(line).has_value() && !is_statement(line);
}

std::string parameter_name(std::string_view decl)
{
    const std::size_t paren = decl.find('(');
    if (paren != std::string_view::npos && is_grouping_paren(decl, paren)) {
        // A parenthesised declarator: the name is the identifier inside it.
        std::size_t end = matching_paren(decl, paren);
        if (end == std::string_view::npos)
            end = decl.size();
        std::size_t start = paren;
        while (start < end && !is_ident_char(decl[start]))
            ++start;
        std::size_t stop = start;
        while (stop < end && is_ident_char(decl[stop]))
            ++stop;
        return std::string(decl.substr(start, stop - start));
    }
    // A parameter list or an array bound is no part of the name.
    std::string copy(decl.substr(0, std::min(decl.find('['), paren)));
    for (char& c : copy) {
        if (!is_ident_char(c))
            c = ' ';
    }
    // The splitter yields an empty token between two spaces, so "char *"
    // (copied as "char  ") declares no name, while "char*" names "char".
    TokenCursor cursor(copy);
    std::string_view name;
    while (std::optional<std::string_view> token = next_token(cursor, " "))
        name = *token;
    return std::string(name);
}

void convert_function_header(Context& ctx, std::string& line)
{
    if (!has_trigger(ctx, line, Trigger::OpenParen))
        return;
    const std::optional<HeaderShape> shape = match_shape(line);
    if (!shape || is_wrapped_prototype(line, *shape))
        return;
    // Only a line that holds a whole else or return can be such a statement.
    if ((has_trigger(ctx, line, Trigger::Else) || has_trigger(ctx, line, Trigger::Return)) && is_statement(line))
        return;
    // Strict mode keeps a comment's text, and a ";" in one ends no declaration.
    if (is_strict_comment(ctx, line, shape->open))
        return;
    if (ctx.options.strict ? has_code_semicolon(ctx, line) : line.find(';') != std::string::npos) {
        if (ctx.options.strict)
            ctx.erased_parameters =
                ErasedParameters{shape->open + 1, line.substr(shape->open + 1, shape->close - shape->open - 1)};
        line.erase(shape->open + 1, shape->close - shape->open - 1);
        line_changed(ctx);
        return;
    }
    // Strict mode's structure stage sees where a header ends, so it converts
    // definitions itself: "f(int a)" with "ATTR;" on the next line is none.
    if (ctx.options.strict)
        return;
    const std::vector<std::string_view> items =
        split_parameters(std::string_view(line).substr(shape->open + 1, shape->close - shape->open - 1));
    // An empty list, a list in K&R form ("a, b") or one whose first type has
    // no name ("unsigned") is no prototype to convert.
    if (items.empty() || !has_white(items.front()))
        return;
    std::vector<std::string> decls;
    decls.reserve(items.size());
    for (std::string_view item : items)
        decls.push_back(empty_inner_lists(item));
    line = rebuild_header(line, *shape, decls);
    line_changed(ctx);
    ctx.param_decls = std::move(decls);
    ctx.pending_decls = true;
}

void emit_pending_param_decls(Context& ctx, std::ostream& out)
{
    for (const std::string& decl : ctx.param_decls)
        out << decl << ";\n";
    ctx.param_decls.clear();
}

} // namespace vorn
