// Directive lines: blanks around the '#' removed, #elif chains and single
// defined tests turned into what K&R preprocessors know, the nesting of
// conditionals tracked, #define operators warned about, #include handed on:
//     "  #  elif defined(C)"   becomes   "#else" (written first), "#ifdef C"
// A directive is known by the name right after its '#'; text elsewhere on the
// line never opens or closes a level. Compound conditions stay as written,
// and a line that begins inside a block comment is no directive at all.
#include <optional>
#include <ostream>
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

// Removes the blanks before the '#' at `hash` and those after it.
void normalise(std::string& line, std::size_t hash)
{
    std::size_t name = skip_white(line, hash + 1);
    if (hash == 0 && name == 1)
        return;
    std::string normalised = "#";
    normalised.append(line, name, std::string::npos);
    line.swap(normalised);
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

// The operators ## and # have no K&R form; the line is left as it is.
void warn_define_operators(Context& ctx, const std::string& line)
{
    constexpr std::size_t body = 7; // just after "#define"
    if (find_text(line, "##", body) != std::string::npos)
        report_warning(ctx, line, "'##' Token paste operator not converted");
    else if (find_text(line, "#", body) != std::string::npos)
        report_warning(ctx, line, "'#' String literal operator not converted");
}

} // namespace

void convert_directives(Context& ctx, std::string& line, std::ostream& out)
{
    // Commented-out code is no directive: it must neither nest nor be inlined.
    if (ctx.file.scan_state == ScanState::InBlockComment)
        return;
    std::size_t hash = skip_white(line, 0);
    if (hash == line.size() || line[hash] != '#')
        return;
    normalise(line, hash);

    std::string_view name = directive_name(line);
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        if (open_level(ctx, line) && name == "if")
            convert_defined(line);
    } else if (name == "elif") {
        convert_elif(ctx, line, out);
    } else if (name == "endif") {
        close_level(ctx, line, out);
    } else if (name == "include") {
        if (ctx.options.include_inline)
            inline_include(ctx, line, out);
    } else if (name == "define") {
        warn_define_operators(ctx, line);
    }
}

bool if_stack_balanced(const Context& ctx)
{
    return ctx.if_depth <= ctx.file.if_depth_at_start;
}

} // namespace vorn
