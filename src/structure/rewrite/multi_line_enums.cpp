// Enumerations whose member list runs over several lines become "#define"
// lines with the values C gives the members, as one-line ones do in the
// keyword pass, and what they declare becomes int:
//     typedef enum {              (empty)
//         RED,     /* first */    #define RED 0 /* first */
//         GREEN = 4,              #define GREEN 4
//         BLUE                    #define BLUE 5
//     } color;                    typedef int color;
// Each "#define" stands on the line of its member, comments stay on their
// lines, and the declaration goes on the line of the ";" (after what the
// caller asks to put before it: the "{" of a block it opens). A member list with
// a directive among its members is left as it is, with a warning: its later
// values would depend on the branch. An "enum tag" without a list becomes
// int, and a bit-field's is unsigned where no member of the tag is negative.
#include <climits>
#include <optional>
#include <string>
#include <unordered_map>

#include "driver/text.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

// A member's value: a number, or an initialiser's text with a count on top.
struct Value {
    std::string base;     // "(text)" of an initialiser that is no number; empty for a number
    long long offset = 0; // the number, or what has been counted on from base
};

std::string value_text(const Value& value)
{
    if (value.base.empty())
        return std::to_string(value.offset);
    if (value.offset == 0)
        return value.base;
    std::string text = "(";
    text.append(value.base).append(" + ").append(std::to_string(value.offset)).append(")");
    return text;
}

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
    for (char c : s) {
        if (c != 'u' && c != 'U' && c != 'l' && c != 'L')
            return false;
    }
    return s.size() <= 3;
}

// The value of an initialiser that is an integer literal with an optional
// sign; nothing for anything else or a value that does not fit.
std::optional<long long> literal_value(const Code& code, Range r)
{
    bool negative = false;
    if (r.end == r.first + 2 && (code.is_punctuator(r.first, '-') || code.is_punctuator(r.first, '+'))) {
        negative = code.is_punctuator(r.first, '-');
        ++r.first;
    }
    if (r.end != r.first + 1 || code.kind(r.first) != TokenKind::Number)
        return std::nullopt;
    std::string_view suffix;
    const std::optional<long long> value = integer_value(code.text(r.first), negative, suffix);
    return value && is_integer_suffix(suffix) ? value : std::nullopt;
}

struct Member {
    std::size_t name = 0;
    Range initializer;
};

// The members between "{" and "}": false when one is no "NAME" or
// "NAME = value".
bool read_members(const Code& code, const ParameterList& list, std::vector<Member>& members)
{
    const std::vector<Range> items = list_items(code, list);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Range& item = items[i];
        if (item.empty() && i + 1 == items.size())
            break; // a trailing comma
        if (item.empty() || !code.is_identifier(item.first))
            return false;
        Member m{item.first, {}};
        if (item.end > item.first + 1) {
            if (!code.is_punctuator(item.first + 1, '=') || item.end == item.first + 2)
                return false;
            m.initializer = Range{item.first + 2, item.end};
        }
        members.push_back(m);
    }
    return true;
}

// The "#define" line of each member, by the held line its name stands on.
// Each member's value goes into `enumerations`, and how they stand to 0
// into `sign`.
std::unordered_map<std::size_t, std::vector<std::string>> define_lines(const Code& code,
                                                                       const std::vector<Member>& members,
                                                                       Enumerations& enumerations, EnumSign& sign)
{
    std::unordered_map<std::size_t, std::vector<std::string>> by_line;
    std::unordered_map<std::string_view, Value> known;
    Value running;
    sign = EnumSign::NonNegative;
    for (const Member& m : members) {
        if (!m.initializer.empty()) {
            if (std::optional<long long> number = literal_value(code, m.initializer)) {
                running = Value{{}, *number};
            } else if (auto earlier = m.initializer.end == m.initializer.first + 1
                                          ? known.find(code.text(m.initializer.first))
                                          : known.end();
                       earlier != known.end()) {
                running = earlier->second;
            } else {
                std::string base = "(";
                base += text_with_empty_lists(code, m.initializer, {});
                base += ')';
                running = Value{std::move(base), 0};
            }
        }
        const std::string_view name = code.text(m.name);
        const std::string value = value_text(running);
        enumerations.values.set(name, value);
        sign = with_member(sign, running.base.empty(), running.offset);
        std::string define = "#define ";
        define.append(name).append(1, ' ').append(value);
        by_line[code.token(m.name).line].push_back(std::move(define));
        known.insert_or_assign(name, running);
        running = next_value(running);
    }
    return by_line;
}

bool is_blank(std::string_view text)
{
    for (char c : text) {
        if (!is_white(c))
            return false;
    }
    return true;
}

std::string indentation(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && is_white(line[i]))
        ++i;
    return std::string(line.substr(0, i));
}

// The comments of one held line within the construct: the end of one from
// above, those on the line, the start of one that goes on below.
struct LineComments {
    std::string from_above;
    std::string on_line;
    std::string to_below;
};

std::unordered_map<std::size_t, LineComments> comments_by_line(const Code& code)
{
    std::unordered_map<std::size_t, LineComments> by_line;
    const std::vector<Token>& tokens = code.all_tokens();
    for (std::size_t i = code.all_index(0); i <= code.all_index(code.size() - 1); ++i) {
        const Token& t = tokens[i];
        if (t.kind != TokenKind::Comment)
            continue;
        LineComments& lc = by_line[t.line];
        const std::string text(code.buffer.text(t));
        if (t.continued)
            lc.from_above = text;
        else if (t.continues)
            lc.to_below = text;
        else
            lc.on_line.append(lc.on_line.empty() ? "" : " ").append(text);
    }
    return by_line;
}

// Rewrites the lines from the construct's first token to its ";": the
// defines on their members' lines, the comments kept, the declaration last.
void write_lines(const Construct& c, const std::unordered_map<std::size_t, std::vector<std::string>>& defines,
                 const std::string& declaration)
{
    const Code& code = c.code;
    const Token& first = code.token(0);
    const Token& last = code.token(code.size() - 1);
    std::unordered_map<std::size_t, LineComments> comments = comments_by_line(code);
    for (std::size_t line = first.line; line <= last.line; ++line) {
        const std::string& text = c.buffer.lines[line];
        std::vector<std::string> out;
        bool last_is_define = false;
        auto add = [&](std::string s, bool define) {
            out.push_back(std::move(s));
            last_is_define = define;
        };
        const LineComments& lc = comments[line];
        if (!lc.from_above.empty())
            add(lc.from_above, false);
        if (auto d = defines.find(line); d != defines.end()) {
            for (const std::string& define : d->second)
                add(define, true);
        }
        if (!lc.on_line.empty()) {
            if (last_is_define)
                out.back().append(" ").append(lc.on_line);
            else
                add(indentation(text) + lc.on_line, false);
        }
        if (line == last.line && !declaration.empty())
            add(declaration, false);
        if (!lc.to_below.empty()) {
            if (!out.empty() && !last_is_define)
                out.back().append(" ").append(lc.to_below);
            else
                add(indentation(text) + lc.to_below, false);
        }
        std::size_t begin = line == first.line ? first.begin : 0;
        const std::size_t end = line == last.line ? last.end : text.size();
        if (is_blank(std::string_view(text).substr(0, begin)))
            begin = 0;
        std::string replacement;
        if (begin > 0 && !out.empty() && out.front().starts_with("#define"))
            replacement.push_back('\n'); // a directive must begin its line
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (i > 0)
                replacement += '\n';
            replacement += out[i];
        }
        if (end < text.size() && !is_blank(std::string_view(text).substr(end)) && last_is_define)
            replacement += '\n';
        c.buffer.edit(line, begin, end, std::move(replacement));
    }
}

// True when a bit-field's declarator begins at `pos`: "c : 8", or ": 4"
// without a name.
bool is_bit_field(const Code& code, std::size_t pos)
{
    if (code.is_identifier(pos))
        ++pos;
    return code.is_punctuator(pos, ':');
}

// The type that takes the enumeration's place before the declarator at
// `pos`: a bit-field of an enumeration with no negative value is unsigned,
// since an int bit-field may be signed (the member 200 of an 8-bit field
// would read back as -56).
std::string_view declared_type(const Construct& c, std::size_t pos, EnumSign sign)
{
    if (!is_bit_field(c.code, pos))
        return "int";
    if (sign == EnumSign::NonNegative)
        return "unsigned";
    if (sign == EnumSign::Unknown)
        c.warn("Enumerated bit-field written as int: its enumeration's values are unknown");
    return "int";
}

// The tag of the enum at `keyword`, or nothing.
std::string_view tag_of(const Code& code, std::size_t keyword)
{
    if (code.is_identifier(keyword + 1) && code.word(keyword + 1) == Word::Other)
        return code.text(keyword + 1);
    return {};
}

// Converts the member list of the enum at `keyword`, whose "{" is `open`.
EnumOutcome convert_list(const Construct& c, std::size_t keyword, std::size_t open, std::string_view opening,
                         Enumerations& enumerations)
{
    const Code& code = c.code;
    const std::size_t close = code.partner(open);
    const std::size_t semicolon = code.size() - 1;
    if (close == no_position || !code.is_punctuator(semicolon, ';')) {
        c.warn("Multi-line enum not converted");
        return EnumOutcome::Unchanged;
    }
    if (code.directive_between(open, close)) {
        c.warn("Enum with a directive among its members not converted");
        return EnumOutcome::Unchanged;
    }
    std::vector<Member> members;
    if (!read_members(code, ParameterList{open, close}, members)) {
        c.warn("Multi-line enum not converted");
        return EnumOutcome::Unchanged;
    }
    EnumSign sign = EnumSign::Unknown;
    const auto defines = define_lines(code, members, enumerations, sign);
    if (const std::string_view tag = tag_of(code, keyword); !tag.empty())
        enumerations.set_sign(tag, sign);
    const Declaration d = read_declaration(code, c.tables.typedef_names, close + 1, semicolon, Form::Declarators);
    std::vector<ParameterList> lists;
    for (const Declarator& dr : d.declarators)
        lists.insert(lists.end(), dr.lists.begin(), dr.lists.end());
    const std::string declarators = text_with_empty_lists(code, Range{close + 1, semicolon}, lists);
    std::string declaration;
    if (!is_blank(declarators)) {
        const std::string head = text_with_empty_lists(code, Range{0, keyword}, {});
        declaration = indentation(c.buffer.lines[code.token(0).line]).append(opening) + head + (head.empty() ? "" : " ");
        declaration.append(declared_type(c, close + 1, sign)).append(" ").append(declarators).append(";");
    }
    write_lines(c, defines, declaration);
    return declaration.empty() ? EnumOutcome::Vanished : EnumOutcome::Declares;
}

// "enum tag" without a member list becomes "int", or "unsigned" before a
// bit-field.
void replace_by_int(const Construct& c, std::size_t keyword, std::size_t tag, const Enumerations& enumerations)
{
    const Token& k = c.code.token(keyword);
    if (tag == no_position) {
        c.buffer.edit(k.line, k.begin, k.end, std::string(declared_type(c, keyword + 1, EnumSign::Unknown)));
        return;
    }
    const std::string type(declared_type(c, tag + 1, enumerations.sign_of(c.code.text(tag))));
    const Token& t = c.code.token(tag);
    if (t.line == k.line) {
        c.buffer.edit(k.line, k.begin, t.end, type);
    } else {
        c.buffer.edit(k.line, k.begin, k.end, type);
        c.buffer.edit(t.line, t.begin, t.end, "");
    }
}

} // namespace

EnumOutcome convert_enumerations(const Construct& c, std::string_view opening, Enumerations& enumerations)
{
    const Code& code = c.code;
    EnumOutcome outcome = EnumOutcome::Unchanged;
    bool list_seen = false;
    for (std::size_t pos = 0; pos < code.size(); ++pos) {
        // A _Generic selection stays as written, as the keyword pass leaves it.
        if (code.is(pos, "_Generic") && code.is_punctuator(pos + 1, '(') && code.partner(pos + 1) != no_position) {
            pos = code.partner(pos + 1);
            continue;
        }
        if (!code.is(pos, "enum"))
            continue;
        std::size_t next = pos + 1;
        std::size_t tag = no_position;
        if (code.is_identifier(next) && code.word(next) == Word::Other)
            tag = next++;
        if (!code.is_punctuator(next, '{')) {
            replace_by_int(c, pos, tag, enumerations);
        } else if (!list_seen) {
            list_seen = true;
            outcome = convert_list(c, pos, next, opening, enumerations);
        }
    }
    return outcome;
}

} // namespace vorn
