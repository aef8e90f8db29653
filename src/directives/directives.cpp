// Directive lines: blanks around the '#' removed, #elif chains and single
// defined tests turned into what K&R preprocessors know, the nesting of
// conditionals tracked, #define operators warned about, #include handed on,
// an enumerator's #define written again after its #undef, and the line
// number and file name that #line sets kept for __LINE__:
//     "  #  elif defined(C)"   becomes   "#else" (written first), "#ifdef C"
// A directive is known by the name right after its '#'; text elsewhere on the
// line never opens or closes a level. Compound conditions stay as written,
// and a line that begins inside a block comment is no directive at all.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "directives/directives.h"
#include "driver/text.h"
#include "driver/translator.h"

namespace vorn {

namespace {

std::size_t skip_white(std::string_view line, std::size_t pos)
{
    while (pos < line.size() && is_white(line[pos]))
        ++pos;
    return pos;
}

std::size_t skip_ident(std::string_view line, std::size_t pos)
{
    while (pos < line.size() && is_ident_char(line[pos]))
        ++pos;
    return pos;
}

// Removes the blanks before the '#' at `hash` and those after it; false
// when there are none.
bool normalise(std::string& line, std::size_t hash)
{
    std::size_t name = skip_white(line, hash + 1);
    if (hash == 0 && name == 1)
        return false;
    // What stands before the name but one character goes; that one becomes the '#'.
    line.erase(0, name - 1);
    line[0] = '#';
    return true;
}

// The identifier right after the '#' of a normalised line.
std::string_view directive_name(std::string_view line)
{
    return line.substr(1, skip_ident(line, 1) - 1);
}

// The macro named by a single, optionally negated test that makes up the
// whole condition, as in "!defined(X)" or "defined X /* note */".
struct DefinedTest {
    bool negated = false;
    std::string_view name;
    std::size_t end = 0; // where the text after the test begins
};

std::optional<DefinedTest> parse_defined_test(std::string_view line, std::size_t pos)
{
    DefinedTest test;
    pos = skip_white(line, pos);
    if (pos < line.size() && line[pos] == '!') {
        test.negated = true;
        pos = skip_white(line, pos + 1);
    }
    constexpr std::string_view keyword = "defined";
    if (line.substr(pos, keyword.size()) != keyword || !is_whole_word(line, pos, keyword.size()))
        return std::nullopt;
    pos = skip_white(line, pos + keyword.size());
    bool parenthesised = pos < line.size() && line[pos] == '(';
    if (parenthesised)
        pos = skip_white(line, pos + 1);
    std::size_t name_end = skip_ident(line, pos);
    if (name_end == pos || (line[pos] >= '0' && line[pos] <= '9'))
        return std::nullopt;
    test.name = line.substr(pos, name_end - pos);
    pos = name_end;
    if (parenthesised) {
        pos = skip_white(line, pos);
        if (pos >= line.size() || line[pos] != ')')
            return std::nullopt;
        ++pos;
    }
    test.end = pos;
    return test;
}

// True when nothing but blanks and a comment follows `pos`.
bool only_comment_follows(std::string_view line, std::size_t pos)
{
    std::string_view rest = line.substr(skip_white(line, pos));
    return rest.empty() || rest.starts_with("/*") || rest.starts_with("//");
}

// "#if defined(X)" becomes "#ifdef X", "#if !defined X" becomes "#ifndef X".
void convert_defined(std::string& line)
{
    constexpr std::size_t condition = 3; // just after "#if"
    std::optional<DefinedTest> test = parse_defined_test(line, condition);
    if (!test || !only_comment_follows(line, test->end))
        return;
    std::string converted = test->negated ? "#ifndef " : "#ifdef ";
    converted.append(test->name);
    converted.append(line, test->end, std::string::npos);
    line.swap(converted);
}

// Opens a level, saving the enclosing level's #elif count. False when the
// stack is full: then nothing else is done with the line.
bool open_level(Context& ctx, const std::string& line)
{
    if (ctx.if_depth >= max_if_depth) {
        report_error(ctx, line, "#if stack overflow");
        return false;
    }
    ctx.if_stack[static_cast<std::size_t>(ctx.if_depth)] = ctx.file.elif_count;
    ++ctx.if_depth;
    ctx.file.elif_count = 0;
    return true;
}

// "#elif" becomes "#else" on a line of its own and a nested "#if"; the
// level's closing #endif owes one more "#endif" for it.
void convert_elif(Context& ctx, std::string& line, std::ostream& out)
{
    out << "#else\n";
    line.erase(1, 2);
    ++ctx.file.elif_count;
    convert_defined(line);
}

// Writes the "#endif" lines owed to this level's #elif lines, then closes it.
void close_level(Context& ctx, const std::string& line, std::ostream& out)
{
    for (; ctx.file.elif_count > 0; --ctx.file.elif_count)
        out << "#endif\n";
    if (ctx.if_depth == 0) {
        report_error(ctx, line, "Too many #endifs");
        return;
    }
    --ctx.if_depth;
    ctx.file.elif_count = ctx.if_stack[static_cast<std::size_t>(ctx.if_depth)];
}

// The operators ## and # have no K&R form; the line is left as it is. In
// strict mode the structure stage warns instead, once it has expanded the
// macros whose uses it expands, operators and all.
void warn_define_operators(Context& ctx, const std::string& line)
{
    constexpr std::size_t body = 7; // just after "#define"
    const std::size_t hash = line.find('#', body);
    if (hash == std::string::npos || ctx.options.strict)
        return;
    if (line.find("##", hash) != std::string::npos)
        report_warning(ctx, line, "'##' Token paste operator not converted");
    else
        report_warning(ctx, line, "'#' String literal operator not converted");
}

// What a #line directive or a preprocessor's line marker says: the number of
// the next line and, when it names one, the file's name as written.
struct LineSetting {
    std::int64_t number = 0;
    std::optional<std::string_view> file_name;
};

// The largest line number compilers take; a larger one is left to them.
constexpr std::int64_t max_line_number = 2147483647;

// Passes over white space and comments; a comment that does not close on the
// line runs to its end.
std::size_t skip_blanks(std::string_view line, std::size_t pos)
{
    for (;;) {
        pos = skip_white(line, pos);
        if (pos + 1 >= line.size() || line[pos] != '/' || line[pos + 1] != '*')
            return pos;
        const std::size_t close = line.find("*/", pos + 2);
        if (close == std::string_view::npos)
            return line.size();
        pos = close + 2;
    }
}

// The decimal number at `pos`, which then moves past it. Nothing when the
// digits run on into a word ("100abc") or spell too large a number.
std::optional<std::int64_t> parse_decimal(std::string_view line, std::size_t& pos)
{
    std::size_t end = pos;
    std::int64_t value = 0;
    for (; end < line.size() && line[end] >= '0' && line[end] <= '9'; ++end) {
        value = value * 10 + (line[end] - '0');
        if (value > max_line_number)
            return std::nullopt;
    }
    if (end == pos || (end < line.size() && (is_ident_char(line[end]) || line[end] == '.')))
        return std::nullopt;
    pos = end;
    return value;
}

// The text between the quotes of the string literal at `pos`, which then
// moves past it; a backslash takes the next character with it.
std::optional<std::string_view> parse_file_name(std::string_view line, std::size_t& pos)
{
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    for (std::size_t end = pos + 1; end < line.size(); ++end) {
        if (line[end] == '\\') {
            ++end;
        } else if (line[end] == '"') {
            std::string_view name = line.substr(pos + 1, end - pos - 1);
            pos = end + 1;
            return name;
        }
    }
    return std::nullopt;
}

// Reads one operand of a #line at `pos` with `read` (parse_decimal or
// parse_file_name), moving `pos` past it: written as it is, or as the name of
// an object-like macro whose body it is (line_macros keeps every one whose
// body is a number or a string). Nothing for the name of any other macro.
template <typename Read>
auto read_operand(const Context& ctx, std::string_view line, std::size_t& pos, Read read)
    -> decltype(read(line, pos))
{
    if (pos >= line.size() || !is_ident_char(line[pos]) || (line[pos] >= '0' && line[pos] <= '9'))
        return read(line, pos);
    const std::size_t end = skip_ident(line, pos);
    const std::string_view* macro = ctx.line_macros.find(line.substr(pos, end - pos));
    pos = end;
    if (macro == nullptr)
        return std::nullopt;
    const std::string_view body = *macro;
    std::size_t in_body = 0;
    const auto value = read(body, in_body);
    if (in_body != body.size())
        return std::nullopt;
    return value;
}

// Reads "NUMBER" or "NUMBER "NAME"" from `pos` to the end of the line, each
// written as it is or as a macro's name. A marker, as preprocessors write
// them, names no macros and may carry numeric flags after the name
// ("# 1 "f.h" 1 3 4"); they say nothing about the lines that follow.
std::optional<LineSetting> parse_line_setting(const Context& ctx, std::string_view line, std::size_t pos,
                                              bool marker)
{
    const auto read_number = [](std::string_view text, std::size_t& at) { return parse_decimal(text, at); };
    const auto read_name = [](std::string_view text, std::size_t& at) { return parse_file_name(text, at); };
    LineSetting setting;
    pos = skip_blanks(line, pos);
    std::optional<std::int64_t> number = marker ? parse_decimal(line, pos) : read_operand(ctx, line, pos, read_number);
    if (!number)
        return std::nullopt;
    setting.number = *number;
    pos = skip_blanks(line, pos);
    if (pos < line.size()) {
        setting.file_name = marker ? parse_file_name(line, pos) : read_operand(ctx, line, pos, read_name);
        if (!setting.file_name)
            return std::nullopt;
        pos = skip_blanks(line, pos);
    }
    while (marker && pos < line.size()) {
        if (!parse_decimal(line, pos))
            return std::nullopt;
        pos = skip_blanks(line, pos);
    }
    if (pos < line.size())
        return std::nullopt;
    return setting;
}

bool is_decimal_text(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "#line 1000 "gen.c"" (or the marker "# 1000 "gen.c"") makes the next line
// line 1000 of gen.c for __LINE__ and __FILE__; diagnostics keep counting
// the lines as they are. A #line whose operands cannot be read, a macro's
// name among them whose body is not kept, leaves both to the compiler from
// here on: a wrong number would be worse.
void set_presumed_line(Context& ctx, const std::string& line, std::string_view name)
{
    // A marker's number is its "name"; a #line's operands follow the word.
    const bool marker = is_decimal_text(name);
    const std::size_t operands = marker ? 1 : 1 + name.size();
    std::optional<LineSetting> setting = parse_line_setting(ctx, line, operands, marker);
    if (!setting) {
        ctx.file.presumed_line_unknown = true;
        ctx.file.presumed_file_unknown = true;
        report_warning(ctx, line, "#line not read: __LINE__ and __FILE__ left as written");
        return;
    }
    ctx.file.presumed_line_offset = setting->number - (ctx.file.line_number + 1);
    ctx.file.presumed_line_unknown = false;
    if (setting->file_name) {
        ctx.file.presumed_file_name = std::string(*setting->file_name);
        ctx.file.presumed_file_unknown = false;
    }
}

// The bodies a #line may use are kept, each under its macro's name: a
// decimal number or a string literal, with nothing else but blanks and
// comments. Any other #define of the name forgets it.
void note_line_macro(Context& ctx, std::string_view line)
{
    // A file name, however long a path; a longer string is no #line's.
    constexpr std::size_t max_body = 4096;
    constexpr std::size_t after_define = 7;
    std::size_t pos = skip_white(line, after_define);
    const std::size_t name_end = skip_ident(line, pos);
    if (name_end == pos)
        return;
    const std::string_view name = line.substr(pos, name_end - pos);
    const std::size_t body = skip_blanks(line, name_end);
    std::size_t body_end = body;
    // Most bodies begin with neither a digit nor a quote, and are no #line's.
    const char first = body < line.size() ? line[body] : '\0';
    const bool function_like = name_end < line.size() && line[name_end] == '(';
    const bool kept = !function_like && ((first >= '0' && first <= '9') || first == '"')
                      && (parse_decimal(line, body_end) || parse_file_name(line, body_end))
                      && body_end - body <= max_body && skip_blanks(line, body_end) == line.size();
    if (kept)
        ctx.line_macros.set(name, line.substr(body, body_end - body));
    else
        ctx.line_macros.erase(name);
}

// "#undef L" forgets what L stood for. Where L is an enumerator that the
// enumeration conversion made a macro, the #undef uncovers the enumerator in
// C: its "#define" follows the line again.
void undefine(Context& ctx, std::string_view line)
{
    constexpr std::size_t after_undef = 6;
    const std::size_t pos = skip_white(line, after_undef);
    const std::string_view name = line.substr(pos, skip_ident(line, pos) - pos);
    if (name.empty())
        return;
    ctx.line_macros.erase(name);
    if (const std::string_view* value = ctx.enumerations.values.find(name))
        ctx.lines_after.push_back(std::string("#define ").append(name).append(" ").append(*value));
}

} // namespace

void convert_directives(Context& ctx, std::string& line, std::ostream& out)
{
    // Commented-out code is no directive: it must neither nest nor be inlined.
    if (ctx.file.scan_state == ScanState::InBlockComment || !has_trigger(ctx, line, Trigger::Hash))
        return;
    std::size_t hash = skip_white(line, 0);
    if (hash == line.size() || line[hash] != '#')
        return;
    if (normalise(line, hash))
        line_changed(ctx, Edit::NoTriggers);

    // The branches that may rewrite the line say so once they are done; all
    // but inlining only take text away ("#elif" to "#if", "defined(X)" to
    // "X" after "#ifdef").
    std::string_view name = directive_name(line);
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        if (open_level(ctx, line) && name == "if") {
            convert_defined(line);
            line_changed(ctx, Edit::NoTriggers);
        }
    } else if (name == "elif") {
        convert_elif(ctx, line, out);
        line_changed(ctx, Edit::NoTriggers);
    } else if (name == "endif") {
        close_level(ctx, line, out);
    } else if (name == "include") {
        if (ctx.options.include_inline) {
            inline_include(ctx, line, out);
            line_changed(ctx);
        }
    } else if (name == "define") {
        warn_define_operators(ctx, line);
        note_line_macro(ctx, line);
    } else if (name == "undef") {
        undefine(ctx, line);
    } else if (name == "line" || is_decimal_text(name)) {
        set_presumed_line(ctx, line, name);
    }
}

bool if_stack_balanced(const Context& ctx)
{
    return ctx.if_depth <= ctx.file.if_depth_at_start;
}

} // namespace vorn
