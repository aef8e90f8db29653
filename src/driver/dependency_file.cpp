// Writing names in make's syntax. make, and ninja after it, split the words
// of a rule at blanks, begin a comment at '#' and expand '$': those three are
// escaped. A run of backslashes means itself, except in front of a blank,
// where 2N+1 of them stand for N backslashes and the blank, so such a run is
// doubled. A line feed always ends the rule, so no name may hold one.
#include "driver/dependency_file.h"

namespace vorn {

std::string quote_for_make(std::string_view name)
{
    std::string quoted;
    quoted.reserve(name.size());
    std::size_t backslashes = 0; // the run of backslashes just copied
    for (char c : name) {
        if (c == ' ')
            quoted.append(backslashes + 1, '\\');
        else if (c == '#')
            quoted += '\\';
        else if (c == '$')
            quoted += '$';
        quoted += c;
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return quoted;
}

std::optional<std::string> dependency_rule(std::string_view target, std::string_view input,
                                           const std::vector<std::string>& inlined)
{
    auto has_line_feed = [](std::string_view name) { return name.find('\n') != std::string_view::npos; };
    if (has_line_feed(target) || has_line_feed(input))
        return std::nullopt;
    std::string rule = quote_for_make(target) + ": " + quote_for_make(input);
    std::string empty_rules;
    for (const std::string& name : inlined) {
        if (has_line_feed(name))
            return std::nullopt;
        std::string quoted = quote_for_make(name);
        rule += ' ';
        rule += quoted;
        empty_rules += quoted;
        empty_rules += ":\n";
    }
    rule += '\n';
    return rule + empty_rules;
}

} // namespace vorn
