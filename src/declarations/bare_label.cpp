// A label alone on its line gets an empty statement where a statement may
// begin, so that a label right before a closing brace still labels one:
//     done:        becomes        done: ;
// A statement may begin when the code above (empty lines, comments and
// directives passed over) ends with ";", "{", "}", a case label's ":" or a
// label that stood there itself, or when there is none. After "if (x)" the
// label is the statement's body, and in "y = c ?" / "a :" / "b;" it is no
// label at all: both are left alone, as are "default" labels (any label
// whose name begins with those letters), case labels, and every label with
// more than blanks after it on the line. In strict mode a line in a comment
// is no label.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/scan.h"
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

// True when the line holds nothing but a word, blanks and one ":".
bool has_label_shape(std::string_view line)
{
    std::size_t pos = skip_white(line, 0);
    if (pos == line.size() || !is_ident_char(line[pos]))
        return false;
    while (pos < line.size() && is_ident_char(line[pos]))
        ++pos;
    pos = skip_white(line, pos);
    if (pos == line.size() || line[pos] != ':')
        return false;
    return skip_white(line, pos + 1) == line.size();
}

bool is_bare_label(std::string_view line)
{
    return has_label_shape(line) && !line.substr(skip_white(line, 0)).starts_with("default");
}

// A directive line, or a line that a directive ending in a backslash goes on to.
bool is_directive_line(Context& ctx, const std::string& line)
{
    if (ctx.file.line_number == ctx.file.directive_continued_on)
        return true;
    if (!has_trigger(ctx, line, Trigger::Hash))
        return false;
    const std::size_t hash = skip_white(line, 0);
    return ctx.file.scan_state != ScanState::InBlockComment && hash < line.size() && line[hash] == '#';
}

// The line with every character outside code (comments, literals) blanked.
std::string code_of(Context& ctx, const std::string& line)
{
    const std::vector<Region>& regions = line_regions(ctx, line);
    std::string code(line);
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (regions[i] != Region::Code)
            code[i] = ' ';
    }
    return code;
}

// True for "case X:" and "default:"; a "?" on the line makes the last ":"
// part of a conditional instead.
bool is_case_label(std::string_view code)
{
    const std::size_t start = skip_white(code, 0);
    const std::string_view rest = code.substr(start);
    const bool keyword = (rest.starts_with("case") && is_whole_word(code, start, 4)) ||
                         (rest.starts_with("default") && is_whole_word(code, start, 7));
    return keyword && code.find('?') == std::string_view::npos;
}

// Whether the code of the line, already converted, ends where a statement may
// begin; nothing when the line holds no code, so that it is passed over.
std::optional<bool> ends_at_boundary(Context& ctx, const std::string& line)
{
    const std::size_t last_code = line_summary(ctx, line).last_code;
    if (last_code == std::string::npos)
        return std::nullopt;
    switch (line[last_code]) {
    case ';':
    case '{':
    case '}':
        return true;
    case ':': {
        const std::string code = code_of(ctx, line);
        return is_case_label(code) || (ctx.file.at_statement_boundary && has_label_shape(code));
    }
    default:
        return false;
    }
}

} // namespace

void convert_bare_label(Context& ctx, std::string& line)
{
    if (is_directive_line(ctx, line)) {
        if (line.ends_with('\\'))
            ctx.file.directive_continued_on = ctx.file.line_number + 1;
        return;
    }
    if (ctx.file.at_statement_boundary && has_trigger(ctx, line, Trigger::Colon) && is_bare_label(line)
        && !is_strict_comment(ctx, line, skip_white(line, 0))) {
        line += " ;";
        line_changed(ctx, Edit::NoTriggers);
    }
    if (std::optional<bool> boundary = ends_at_boundary(ctx, line))
        ctx.file.at_statement_boundary = *boundary;
}

} // namespace vorn
