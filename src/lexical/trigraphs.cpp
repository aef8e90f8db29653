// Each of the nine trigraphs becomes the character it stands for, wherever it
// stands on the line (code, literals, comments, directives):
//     ??=define X a??(1??)        becomes        #define X a[1]
// After a "??" that starts no trigraph the scan moves on by one character, so
// "???=" gives "?#". With -t (convert_trigraphs clear) lines stay as written.
// This runs before the escape pass, so a backslash made from "??/" can start
// an escape sequence that is converted there.
#include <array>
#include <string_view>

#include "driver/text.h"
#include "driver/translator.h"

namespace vorn {

namespace {

struct Trigraph {
    char third;       // the character after "??"
    char replacement; // what the three characters become
};

constexpr std::array<Trigraph, 9> trigraph_table = {{
    {'=', '#'},
    {'(', '['},
    {'/', '\\'},
    {')', ']'},
    {'\'', '^'},
    {'<', '{'},
    {'!', '|'},
    {'>', '}'},
    {'-', '~'},
}};

// The character that "??" followed by `third` stands for, or 0 for none.
char trigraph_replacement(char third)
{
    for (const Trigraph& t : trigraph_table) {
        if (t.third == third)
            return t.replacement;
    }
    return 0;
}

} // namespace

void replace_trigraphs(Context& ctx, std::string& line)
{
    if (!ctx.options.convert_trigraphs || !has_trigger(ctx, line, Trigger::Question))
        return;
    std::string& replaced = ctx.spare_line;
    replaced.clear();
    std::size_t copied = 0;
    for (std::size_t pos = line.find("??"); pos != std::string::npos && pos + 2 < line.size();
         pos = line.find("??", pos)) {
        const char replacement = trigraph_replacement(line[pos + 2]);
        if (replacement == 0) {
            ++pos;
            continue;
        }
        replaced.append(line, copied, pos - copied);
        replaced += replacement;
        pos += 3;
        copied = pos;
    }
    if (copied == 0)
        return;
    replaced.append(line, copied);
    line.swap(replaced);
    line_changed(ctx);
}

} // namespace vorn
