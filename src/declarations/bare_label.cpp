// A label that stands alone on its line gets an empty statement, so that a
// label right before a closing brace still labels a statement:
//     done:        becomes        done: ;
// Left alone on purpose: "default" labels (and any label whose name begins
// with those seven letters), case labels, and every label followed on its
// line by anything but blanks, a comment included.
#include <string_view>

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
bool is_bare_label(std::string_view line)
{
    std::size_t pos = skip_white(line, 0);
    if (pos == line.size() || !is_ident_char(line[pos]))
        return false;
    if (line.substr(pos).starts_with("default"))
        return false;
    while (pos < line.size() && is_ident_char(line[pos]))
        ++pos;
    pos = skip_white(line, pos);
    if (pos == line.size() || line[pos] != ':')
        return false;
    return skip_white(line, pos + 1) == line.size();
}

} // namespace

void convert_bare_label(std::string& line)
{
    if (is_bare_label(line))
        line += " ;";
}

} // namespace vorn
