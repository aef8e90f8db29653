// The names a directive line defines, undefines or tests, found from the
// line's head: "#undef signed" names `signed`, "#if defined(const) && X"
// names `const` (X it only uses). A line that begins inside a comment or a
// literal is no directive and names nothing.
#include "directives/macro_names.h"

#include "driver/scan.h"
#include "driver/text.h"

namespace vorn {

namespace {

bool is_blank(std::string_view line, const std::vector<Region>& regions, std::size_t pos)
{
    return is_white(line[pos]) || is_comment(regions[pos]);
}

// Where the run of characters from `pos` that `in_run` accepts ends.
std::size_t end_of_run(std::string_view line, std::size_t pos, bool (*in_run)(char))
{
    while (pos < line.size() && in_run(line[pos]))
        ++pos;
    return pos;
}

// Where the blanks (white space and comments) that end right before `pos`
// begin.
std::size_t blanks_before(std::string_view line, const std::vector<Region>& regions, std::size_t pos)
{
    while (pos > 0 && is_blank(line, regions, pos - 1))
        --pos;
    return pos;
}

} // namespace

MacroNames::MacroNames(std::string_view line, const std::vector<Region>& regions) : line(line), regions(regions)
{
    const std::size_t hash = end_of_run(line, 0, is_white);
    if (hash == line.size() || line[hash] != '#' || regions[hash] != Region::Code)
        return;
    const std::size_t word = end_of_run(line, hash + 1, is_white);
    const std::size_t word_end = end_of_run(line, word, is_ident_char);
    const std::string_view directive = line.substr(word, word_end - word);
    if (directive == "if" || directive == "elif") {
        kind = Kind::Condition;
    } else if (directive == "ifdef" || directive == "ifndef" || directive == "define" || directive == "undef") {
        kind = Kind::Name;
        name = word_end;
        while (name < line.size() && is_blank(line, regions, name))
            ++name;
    }
}

bool MacroNames::names_macro(std::size_t pos) const
{
    switch (kind) {
    case Kind::None:
        return false;
    case Kind::Name:
        return pos == name;
    case Kind::Condition:
        return follows_defined(pos);
    }
    return false;
}

// True when "defined" or "defined (" stands right before `pos`, blanks
// between them passed over.
bool MacroNames::follows_defined(std::size_t pos) const
{
    std::size_t end = blanks_before(line, regions, pos);
    if (end > 0 && line[end - 1] == '(' && regions[end - 1] == Region::Code)
        end = blanks_before(line, regions, end - 1);
    constexpr std::string_view defined = "defined";
    if (end < defined.size())
        return false;
    const std::size_t start = end - defined.size();
    return line.substr(start, defined.size()) == defined && regions[start] == Region::Code
           && (start == 0 || !is_ident_char(line[start - 1]));
}

} // namespace vorn
