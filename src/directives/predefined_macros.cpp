// __FILE__, __LINE__, __DATE__ and __TIME__ replaced by their values, at every
// occurrence on the line:
//     printf("%s:%d", __FILE__, __LINE__);   becomes   printf("%s:%d", "main.c", 12);
// Only whole identifiers are replaced (MY__LINE__X stays), and never inside a
// string literal or a character constant: puts("at __TIME__") stays as it is.
// Comments and directive lines are expanded like any other text, but for the
// name a directive tests or defines: "#ifndef __FILE__" stays. After a #line,
// __LINE__ and __FILE__ count on from the line and name it gave, and after
// one that could not be read they stay as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "directives/macro_names.h"
#include "driver/scan.h"
#include "driver/text.h"
#include "driver/translator.h"

namespace vorn {

namespace {

std::string quoted(const std::string& text)
{
    return '"' + text + '"';
}

// The value of the predefined macro `word`, or nothing for any other word.
std::optional<std::string> macro_value(const Context& ctx, std::string_view word)
{
    // Both as a compiler gives them: after a #line, the line and the name it
    // set; after one that could not be read, left for the compiler to give.
    if (word == "__FILE__") {
        if (ctx.file.presumed_file_unknown)
            return std::nullopt;
        return quoted(ctx.file.presumed_file_name.value_or(ctx.file.message_file_name));
    }
    if (word == "__LINE__") {
        if (ctx.file.presumed_line_unknown)
            return std::nullopt;
        return std::to_string(ctx.file.line_number + ctx.file.presumed_line_offset);
    }
    if (word == "__DATE__")
        return quoted(ctx.date_text);
    if (word == "__TIME__")
        return quoted(ctx.time_text);
    return std::nullopt;
}

} // namespace

void expand_predefined_macros(Context& ctx, std::string& line)
{
    if (!has_trigger(ctx, line, Trigger::PredefinedMacro))
        return;
    const std::vector<Region>& regions = line_regions(ctx, line);
    const MacroNames macro_names(line, regions);

    // One sweep over the identifiers; a literal's quotes are no identifier
    // characters, so a word lies wholly inside a literal or wholly outside.
    std::string& expanded = ctx.spare_line;
    expanded.clear();
    std::size_t copied = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (!is_ident_char(line[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < line.size() && is_ident_char(line[end]))
            ++end;
        std::optional<std::string> value;
        if (!is_kept_text(ctx.options, regions[pos]) && !macro_names.names_macro(pos))
            value = macro_value(ctx, std::string_view(line).substr(pos, end - pos));
        if (value) {
            expanded.append(line, copied, pos - copied);
            expanded += *value;
            copied = end;
        }
        pos = end;
    }
    if (copied == 0)
        return;
    expanded.append(line, copied, std::string::npos);
    line.swap(expanded);
    line_changed(ctx);
}

} // namespace vorn
