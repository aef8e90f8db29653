// One-line enumerations become "#define" lines, written before the line, and
// what they declare becomes an int declaration (in strict mode an unsigned
// bit-field where no member is negative):
//     static enum color { RED, GREEN = 5, BLUE } *p;
// writes "#define RED 0", "#define GREEN 5", "#define BLUE 6" and leaves
//     static int *p;
// Members take the values C gives them, or their initialiser's text in
// parentheses. An enumeration with no declarator removes only its own text.
// A member list that does not close on its line, or that begins on a later
// one ("enum color" alone), is left alone with a warning.
#include "lexical/enumerations.h"

#include <climits>
#include <optional>
#include <ostream>
#include <unordered_map>

#include "driver/text.h"

namespace vorn {

namespace {

// A member's value: a number, or an initialiser's text with a count on top.
struct Value {
    std::string base;     // "(text)" of an initialiser that is no number; empty for a number
    long long offset = 0; // the number itself, or what has been counted on from base
};

std::string value_text(const Value& value)
{
    if (value.base.empty())
        return std::to_string(value.offset);
    if (value.offset == 0)
        return value.base;
    return "(" + value.base + " + " + std::to_string(value.offset) + ")";
}

// The value of the member after one with `value`.
Value next_value(Value value)
{
    if (value.offset == LLONG_MAX) {
        value.base = value_text(value);
        value.offset = 0;
    }
    ++value.offset;
    return value;
}

bool is_integer_suffix(std::string_view s)
{
    if (!s.empty() && (s.front() == 'u' || s.front() == 'U'))
        s.remove_prefix(1);
    else if (!s.empty() && (s.back() == 'u' || s.back() == 'U'))
        s.remove_suffix(1);
    return s.empty() || s == "l" || s == "L" || s == "ll" || s == "LL";
}

// The value of a decimal, octal or hexadecimal literal with an optional sign
// and suffix; nothing when `text` is not one or its value does not fit.
std::optional<long long> integer_literal_value(std::string_view text)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        i = 1;
        while (i < text.size() && is_white(text[i]))
            ++i;
    }
    std::string_view suffix;
    const std::optional<long long> value = integer_value(text.substr(i), negative, suffix);
    return value && is_integer_suffix(suffix) ? value : std::nullopt;
}

bool is_code(const EnumerationSite& site, std::size_t pos)
{
    return site.regions[pos] == Region::Code;
}

std::size_t skip_white(std::string_view line, std::size_t pos)
{
    while (pos < line.size() && is_white(line[pos]))
        ++pos;
    return pos;
}

// Passes over white space and comments.
std::size_t skip_blanks(const EnumerationSite& site, std::size_t pos)
{
    while (pos < site.line.size() && (is_white(site.line[pos]) || is_comment(site.regions[pos])))
        ++pos;
    return pos;
}

// Where the tag after the keyword ends; right after the keyword when there
// is no tag.
std::size_t end_of_tag(const EnumerationSite& site)
{
    const std::size_t after_keyword = site.keyword + 4;
    std::size_t pos = skip_blanks(site, after_keyword);
    if (pos == site.line.size() || !is_ident_char(site.line[pos]) || !is_code(site, pos))
        return after_keyword;
    while (pos < site.line.size() && is_ident_char(site.line[pos]))
        ++pos;
    return pos;
}

// The "{" of the member list, or npos. Only a "{" with nothing but blanks
// between it and the keyword or tag opens one: in "int f(enum color c) {"
// the brace is the function's body.
std::size_t find_member_list(const EnumerationSite& site, std::size_t after_tag)
{
    const std::size_t pos = skip_blanks(site, after_tag);
    if (pos < site.line.size() && site.line[pos] == '{' && is_code(site, pos))
        return pos;
    return std::string::npos;
}

// The first `wanted` in code at or after `from`, or npos.
std::size_t find_code_char(const EnumerationSite& site, char wanted, std::size_t from)
{
    for (std::size_t pos = from; pos < site.line.size(); ++pos) {
        if (site.line[pos] == wanted && is_code(site, pos))
            return pos;
    }
    return std::string::npos;
}

// Where the member starting at `from` ends: the next "," outside parentheses,
// or `close`.
std::size_t end_of_member(const EnumerationSite& site, std::size_t from, std::size_t close)
{
    std::size_t depth = 0;
    for (std::size_t pos = from; pos < close; ++pos) {
        if (!is_code(site, pos))
            continue;
        const char c = site.line[pos];
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        else if (c == ',' && depth == 0)
            return pos;
    }
    return close;
}

// The initialiser's text without its comments and outer white space.
std::string initialiser_text(const EnumerationSite& site, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t pos = from; pos < to; ++pos)
        text += is_comment(site.regions[pos]) ? ' ' : site.line[pos];
    const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\n\v\f\r") - first + 1);
}

using KnownMembers = std::unordered_map<std::string_view, Value>;

// The value an initialiser gives: an integer literal's C value, an earlier
// member's value, or the text itself in parentheses.
Value initial_value(const std::string& text, const KnownMembers& known, const Value& running)
{
    if (text.empty())
        return running;
    if (std::optional<long long> number = integer_literal_value(text))
        return {{}, *number};
    if (auto member = known.find(text); member != known.end())
        return member->second;
    return {"(" + text + ")", 0};
}

// Writes "#define NAME VALUE" for each member between `open` and `close`,
// and returns how their values stand to 0.
EnumSign write_members(Context& ctx, const EnumerationSite& site, std::size_t open, std::size_t close,
                       std::ostream& out)
{
    const std::string_view line = site.line;
    KnownMembers known;
    Value running;
    EnumSign sign = EnumSign::NonNegative;
    std::size_t pos = open + 1;
    for (;;) {
        while (pos < close && !(is_ident_char(line[pos]) && is_code(site, pos)))
            ++pos;
        if (pos >= close)
            return sign;
        std::size_t name_end = pos;
        while (name_end < close && is_ident_char(line[name_end]))
            ++name_end;
        const std::string_view name = line.substr(pos, name_end - pos);
        const std::size_t end = end_of_member(site, name_end, close);
        const std::size_t equals = skip_blanks(site, name_end);
        if (equals < end && line[equals] == '=')
            running = initial_value(initialiser_text(site, equals + 1, end), known, running);
        const std::string value = value_text(running);
        out << "#define " << name << ' ' << value << '\n';
        ctx.enumerations.values.set(name, value); // for an #undef of it
        sign = with_member(sign, running.base.empty(), running.offset);
        known.insert_or_assign(name, running);
        running = next_value(running);
        pos = end + 1;
    }
}

// Removes an enumeration that declares nothing: its text through the ";"
// that ends it, and the white space after it (or before it, at the end of
// the line), so "int x; enum { A };" keeps "int x;".
std::size_t remove_enumeration(const EnumerationSite& site, std::size_t end, std::string& result)
{
    const std::string_view line = site.line;
    if (end < line.size() && line[end] == '=') {
        end = find_code_char(site, ';', end);
        if (end == std::string::npos)
            end = line.size();
    }
    if (end < line.size() && line[end] == ';')
        ++end;
    end = skip_white(line, end);
    if (end == line.size()) {
        while (!result.empty() && is_white(result.back()))
            result.pop_back();
    }
    return end;
}

// The tag after the keyword, or nothing.
std::string_view tag_of(const EnumerationSite& site, std::size_t after_tag)
{
    const std::size_t tag = skip_blanks(site, site.keyword + 4);
    return tag < after_tag ? site.line.substr(tag, after_tag - tag) : std::string_view();
}

// True when the declarator at `pos` is a bit-field's: "c : 8", or ": 4"
// without a name.
bool is_bit_field(const EnumerationSite& site, std::size_t pos)
{
    while (pos < site.line.size() && is_ident_char(site.line[pos]))
        ++pos;
    pos = skip_blanks(site, pos);
    return pos < site.line.size() && site.line[pos] == ':' && is_code(site, pos);
}

// The type that takes the enumeration's place before the declarator at
// `pos`. In strict mode a bit-field whose enumeration has no negative value
// is unsigned: as an int bit-field, which a compiler may make signed, the
// member 200 of an 8-bit field would read back as -56.
std::string_view declared_type(Context& ctx, const EnumerationSite& site, std::size_t pos, EnumSign sign)
{
    if (!ctx.options.strict || !is_bit_field(site, pos))
        return "int ";
    if (sign == EnumSign::NonNegative)
        return "unsigned ";
    if (sign == EnumSign::Unknown) {
        const std::string line(site.line);
        report_warning(ctx, line, "Enumerated bit-field written as int: its enumeration's values are unknown");
    }
    return "int ";
}

// Leaves the rest of the line from the keyword as it stands, with a warning.
std::size_t leave_multi_line(Context& ctx, const EnumerationSite& site, std::string& result)
{
    result.append(site.line, site.keyword);
    report_warning(ctx, result, "Multi-line enum not converted");
    return site.line.size();
}

} // namespace

std::size_t convert_enumeration(Context& ctx, const EnumerationSite& site, std::string& result, std::ostream& out)
{
    const std::string_view line = site.line;
    const std::size_t after_tag = end_of_tag(site);
    // Nothing after the keyword or tag: the member list begins on a later
    // line, and removing "enum color" would leave a bare "{ A, B };".
    if (skip_blanks(site, after_tag) == line.size())
        return leave_multi_line(ctx, site, result);
    const std::size_t open = find_member_list(site, after_tag);
    const std::string_view tag = tag_of(site, after_tag);
    std::size_t declarator = skip_white(line, after_tag);
    EnumSign sign = tag.empty() ? EnumSign::Unknown : ctx.enumerations.sign_of(tag);
    if (open != std::string::npos) {
        const std::size_t close = find_code_char(site, '}', open + 1);
        if (close == std::string::npos)
            return leave_multi_line(ctx, site, result);
        sign = write_members(ctx, site, open, close, out);
        if (!tag.empty())
            ctx.enumerations.set_sign(tag, sign);
        declarator = skip_white(line, close + 1);
    }
    // The declarator keeps everything from its first character on, so a
    // pointer keeps its "*": "enum color *p;" becomes "int *p;".
    if (declarator < line.size() && line[declarator] != ';' && line[declarator] != '=') {
        result += declared_type(ctx, site, declarator, sign);
        return declarator;
    }
    return remove_enumeration(site, declarator, result);
}

bool goes_on_past_the_line(const EnumerationSite& site)
{
    const std::size_t after_tag = end_of_tag(site);
    const std::size_t open = find_member_list(site, after_tag);
    if (open != std::string::npos)
        return find_code_char(site, '}', open + 1) == std::string::npos;
    return skip_blanks(site, after_tag) == site.line.size();
}

} // namespace vorn
