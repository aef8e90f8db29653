// Member lists are learnt piece by piece: the piece that ends at a
// structure's "{" opens one, each member declaration adds its members, the
// "}" closes it, and the declarators after it (members of an outer list,
// variables, typedef names) take its shape. Array extents are counted when
// they are integer constants written with digits; a macro's extent is kept
// as unknown.
#include "structure/members.h"

#include <array>
#include <cstdint>

namespace vorn {

namespace {

// Typedef names of the standard headers that name scalars, for files that
// use them without inlining those headers.
constexpr std::array<std::string_view, 30> standard_scalars = {
    "size_t",  "ssize_t",  "ptrdiff_t", "wchar_t",   "wint_t",    "off_t",     "time_t",   "clock_t",
    "int8_t",  "int16_t",  "int32_t",   "int64_t",   "uint8_t",   "uint16_t",  "uint32_t", "uint64_t",
    "intptr_t", "uintptr_t", "intmax_t", "uintmax_t", "sig_atomic_t", "pid_t", "uid_t",    "gid_t",
    "mode_t",  "dev_t",    "ino_t",     "u_char",    "u_int",     "u_long",
};

bool is_standard_scalar(std::string_view name)
{
    for (std::string_view s : standard_scalars) {
        if (s == name)
            return true;
    }
    return false;
}

constexpr std::size_t max_expression_depth = 64;

// The value of an integer constant expression of digits, parentheses and
// the arithmetic operators, over code positions [pos, end); nothing for
// anything else (a macro, sizeof, a character constant).
class ConstantReader {
public:
    ConstantReader(const Code& code, std::size_t pos, std::size_t end) : code(code), pos(pos), end(end) {}

    std::optional<std::int64_t> whole()
    {
        const std::optional<std::int64_t> v = sum(0);
        if (!v || pos != end)
            return std::nullopt;
        return v;
    }

private:
    std::optional<std::int64_t> sum(std::size_t depth)
    {
        std::optional<std::int64_t> v = product(depth);
        while (v && pos < end && (code.is_punctuator(pos, '+') || code.is_punctuator(pos, '-'))) {
            const bool plus = code.is_punctuator(pos++, '+');
            const std::optional<std::int64_t> w = product(depth);
            if (!w)
                return std::nullopt;
            v = plus ? *v + *w : *v - *w;
        }
        return v;
    }

    std::optional<std::int64_t> product(std::size_t depth)
    {
        std::optional<std::int64_t> v = unary(depth);
        while (v && pos < end
               && (code.is_punctuator(pos, '*') || code.is_punctuator(pos, '/') || code.is_punctuator(pos, '%'))) {
            const char op = code.text(pos++)[0];
            const std::optional<std::int64_t> w = unary(depth);
            if (!w || ((op == '/' || op == '%') && *w == 0))
                return std::nullopt;
            v = op == '*' ? *v * *w : op == '/' ? *v / *w : *v % *w;
        }
        return v;
    }

    std::optional<std::int64_t> unary(std::size_t depth)
    {
        if (pos >= end || depth > max_expression_depth)
            return std::nullopt;
        if (code.is_punctuator(pos, '-') || code.is_punctuator(pos, '+')) {
            const bool minus = code.is_punctuator(pos++, '-');
            const std::optional<std::int64_t> v = unary(depth + 1);
            return v && minus ? std::optional<std::int64_t>(-*v) : v;
        }
        if (code.is_punctuator(pos, '(')) {
            ++pos;
            const std::optional<std::int64_t> v = sum(depth + 1);
            if (!v || !code.is_punctuator(pos, ')'))
                return std::nullopt;
            ++pos;
            return v;
        }
        if (code.kind(pos) != TokenKind::Number)
            return std::nullopt;
        return number(code.text(pos++));
    }

    // A decimal, octal or hexadecimal integer with its u and l suffixes;
    // small enough that arithmetic on a few of them cannot overflow.
    static std::optional<std::int64_t> number(std::string_view text)
    {
        std::size_t i = 0;
        int base = 10;
        if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            base = 16;
            i = 2;
        } else if (text.size() > 1 && text[0] == '0') {
            base = 8;
        }
        std::int64_t value = 0;
        std::size_t digits = 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0 || d >= base)
                break;
            value = value * base + d;
            if (value > (std::int64_t{1} << 31))
                return std::nullopt;
            ++digits;
        }
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c != 'u' && c != 'U' && c != 'l' && c != 'L')
                return std::nullopt;
        }
        if (digits == 0 && base != 8)
            return std::nullopt;
        return value;
    }

    const Code& code;
    std::size_t pos;
    std::size_t end;
};

// The dimension between the brackets at `open` and `close`.
Extent extent_between(const Code& code, std::size_t open, std::size_t close)
{
    Extent e;
    if (close == open + 1) {
        e.empty = true;
        return e;
    }
    const std::optional<std::int64_t> v = ConstantReader(code, open + 1, close).whole();
    if (v && *v >= 0) {
        e.count = static_cast<std::size_t>(*v);
        e.known = true;
    }
    return e;
}

bool is_storage_word(std::string_view word)
{
    return word == "typedef" || word == "static" || word == "extern" || word == "register";
}

} // namespace

bool MemberReader::wants(const Piece& piece, bool typedefs)
{
    if (piece.scope == Scope::Members || piece.lead == Lead::Declarators || typedefs)
        return true;
    if (piece.end == '{')
        return piece.opens == BraceKind::Aggregate || piece.opens == BraceKind::EnumList;
    return piece.end == '}' && piece.scope == Scope::EnumList;
}

void MemberReader::learn(const Code& code, const Tables& tables, const Piece& piece, std::size_t conditionals)
{
    if (piece.end == '}') {
        if (piece.scope == Scope::Members || piece.scope == Scope::EnumList)
            close_list(conditionals);
        return;
    }
    if (piece.scope == Scope::Members && piece.end == ';')
        add_members(code, tables, piece);
    else if (piece.scope != Scope::Members && piece.end != '{')
        add_typedefs(code, tables, piece);
    if (piece.end == '{' && (piece.opens == BraceKind::Aggregate || piece.opens == BraceKind::EnumList))
        open_list(code, piece, conditionals);
}

// The piece ends at the "{" of a member list: "typedef struct node {".
void MemberReader::open_list(const Code& code, const Piece& piece, std::size_t conditionals)
{
    OpenList list;
    list.conditionals = conditionals;
    list.list.member_list = true;
    list.list.plain = true;
    list.list.depth = piece.depth;
    list.list.opener = code.all_index(0);
    list.list.opener_flushes = code.buffer.flushes;
    std::size_t keyword = no_position;
    std::size_t storage = 0;
    for (std::size_t pos = 0; pos + 1 < code.size(); ++pos) {
        if (!code.is_identifier(pos))
            continue;
        const std::string_view word = code.text(pos);
        if (is_storage_word(word)) {
            list.list.plain = false;
            ++storage;
        } else if (word == "struct" || word == "union" || word == "enum") {
            keyword = pos;
        }
    }
    list.list.static_first = storage == 1 && code.is(0, "static");
    if (piece.lead == Lead::Declarators) {
        list.list.plain = false; // "} a, struct b {": not a shape this reader follows
        list.list.static_first = false;
    }
    std::size_t tag = keyword == no_position ? no_position : keyword + 1;
    while (tag != no_position && code.is_identifier(tag) && classify_word(code.text(tag)) == Word::Attribute) {
        ++tag;
        if (code.is_punctuator(tag, '(')) {
            const std::size_t close = code.partner(tag);
            tag = close == no_position ? no_position : close + 1;
        }
    }
    const bool tagged = tag != no_position && code.is_identifier(tag) && classify_word(code.text(tag)) == Word::Other
                        && code.is_punctuator(tag + 1, '{');
    list.is_enum = keyword != no_position && code.is(keyword, "enum");
    list.record.is_union = keyword != no_position && code.is(keyword, "union");
    list.list.shape.base = list.is_enum ? Shape::Base::Scalar : Shape::Base::Record;
    if (tagged) {
        list.tag = std::string(code.text(tag));
        list.list.type_name = std::string(code.text(keyword)).append(" ").append(list.tag);
    }
    open.push_back(std::move(list));
}

// A closed list takes the slot of its tag, so that a definition read again
// takes no room of its own; one without a tag shares the slot of an equal
// one read before.
void MemberReader::close_list(std::size_t conditionals)
{
    if (open.empty()) {
        closed = ClosedList{};
        return;
    }
    OpenList list = std::move(open.back());
    open.pop_back();
    if (!list.is_enum) {
        list.record.members_known = list.readable && list.conditionals == conditionals;
        std::size_t index = 0;
        if (!list.tag.empty()) {
            index = slot_of_tag(list.tag);
            records[index] = std::move(list.record);
        } else {
            std::string key = signature(list.record);
            const auto [it, added] = untagged.emplace(std::move(key), records.size());
            if (added)
                records.push_back(std::move(list.record));
            index = it->second;
        }
        list.list.shape.record = index;
    }
    closed = std::move(list.list);
}

// Gives each "struct tag" among the specifiers in code [0, end) a slot, so
// that a typedef or member of a structure defined later names it.
void MemberReader::note_tags(const Code& code, std::size_t end)
{
    for (std::size_t pos = 0; pos + 1 < end; ++pos) {
        if ((code.is(pos, "struct") || code.is(pos, "union")) && code.is_identifier(pos + 1)
            && classify_word(code.text(pos + 1)) == Word::Other && !code.is_punctuator(pos + 2, '{'))
            slot_of_tag(std::string(code.text(pos + 1)));
    }
}

std::size_t MemberReader::slot_of_tag(const std::string& tag)
{
    const auto [it, added] = tags.emplace(tag, records.size());
    if (added)
        records.emplace_back(); // known by its tag until its members are read
    return it->second;
}

// What tells two records apart: whether a union, and each member's name and
// shape.
std::string MemberReader::signature(const Record& r)
{
    std::string key = r.is_union ? "u" : "s";
    key += r.members_known ? '+' : '-';
    for (const Member& m : r.members) {
        key.append(m.name).append(1, ':');
        key += static_cast<char>('0' + static_cast<int>(m.shape.base));
        key.append(std::to_string(m.shape.record));
        for (const Extent& e : m.shape.extents)
            key.append(1, '[').append(e.known ? std::to_string(e.count) : e.empty ? "" : "?");
        key += ';';
    }
    return key;
}

void MemberReader::add_members(const Code& code, const Tables& tables, const Piece& piece)
{
    if (open.empty() || open.back().is_enum)
        return;
    const bool after_list = piece.lead == Lead::Declarators;
    const Declaration d = read_declaration(code, tables, 0, code.size(), after_list ? Form::Declarators : Form::Full);
    OpenList& list = open.back();
    if (d.ending != Ending::Semicolon) {
        list.readable = false; // past a member it cannot read, none is known by its place
        return;
    }
    if (!after_list)
        note_tags(code, d.specifiers_end);
    const Shape base = after_list ? closed.shape : base_of(code, tables, 0, d.specifiers_end);
    for (const Declarator& dr : d.declarators) {
        if (dr.name == no_position) {
            // An unnamed bit-field takes no initializer; an unnamed structure
            // would take one, under names this reader does not follow.
            if (base.base != Shape::Base::Scalar)
                list.readable = false;
            continue;
        }
        const std::optional<Declared> what = declared(code, dr, base);
        if (what)
            list.record.members.push_back(Member{std::string(code.text(dr.name)), what->shape});
    }
}

void MemberReader::add_typedefs(const Code& code, const Tables& tables, const Piece& piece)
{
    const bool after_list = piece.lead == Lead::Declarators;
    if (after_list && !piece.typedef_head)
        return;
    const Declaration d = read_declaration(code, tables, 0, code.size(), after_list ? Form::Declarators : Form::Full);
    if (!after_list && !d.is_typedef)
        return;
    if (!after_list)
        note_tags(code, d.specifiers_end);
    const Shape base = after_list ? closed.shape : base_of(code, tables, 0, d.specifiers_end);
    for (const Declarator& dr : d.declarators) {
        if (dr.name == no_position)
            continue;
        const std::optional<Declared> what = declared(code, dr, base);
        Shape shape;
        if (what)
            shape = what->shape;
        else
            shape.base = Shape::Base::Scalar; // a function type: no object has it
        typedef_shapes[std::string(code.text(dr.name))] = std::move(shape);
    }
}

Shape MemberReader::base_of(const Code& code, const Tables& tables, std::size_t from, std::size_t to) const
{
    Shape shape;
    for (std::size_t pos = from; pos < to && pos < code.size(); ++pos) {
        if (!code.is_identifier(pos))
            continue;
        const std::string_view word = code.text(pos);
        switch (classify_word(word)) {
        case Word::Type:
            shape.base = Shape::Base::Scalar;
            return shape;
        case Word::Tag: {
            if (word == "enum" || !code.is_identifier(pos + 1) || code.is_punctuator(pos + 2, '{')) {
                shape.base = word == "enum" ? Shape::Base::Scalar : Shape::Base::Unknown;
                return shape;
            }
            const auto tag = tags.find(std::string(code.text(pos + 1)));
            if (tag != tags.end()) {
                shape.base = Shape::Base::Record;
                shape.record = tag->second;
            }
            return shape;
        }
        case Word::Other: {
            const auto known = typedef_shapes.find(std::string(word));
            if (known != typedef_shapes.end())
                return known->second;
            if (tables.is_typedef(word))
                return shape;
            if (is_standard_scalar(word)) {
                shape.base = Shape::Base::Scalar;
                return shape;
            }
            break; // a macro, or a type of a header not read: a type word may follow
        }
        default:
            break;
        }
    }
    return shape;
}

// Applies the declarator's derivations to the name, innermost first: at
// each level of parentheses the brackets after the name, then a "*" before
// it, then the level around it. The first "*" ends the array dimensions
// (what is left is a pointer, a scalar); a parameter list first means a
// function.
std::optional<Declared> MemberReader::declared(const Code& code, const Declarator& d, const Shape& base) const
{
    if (d.name == no_position)
        return std::nullopt;
    Declared result;
    std::vector<Extent> extents;
    std::size_t left = d.name;      // the level read so far is [left, right)
    std::size_t right = d.name + 1;
    for (;;) {
        while (right < d.end && code.is_punctuator(right, '[')) {
            const std::size_t close = code.partner(right);
            if (close == no_position || close >= d.end)
                return std::nullopt;
            if (result.open_bracket == no_position) {
                result.open_bracket = right;
                result.close_bracket = close;
            }
            extents.push_back(extent_between(code, right, close));
            right = close + 1;
        }
        if (right < d.end && code.is_punctuator(right, '(')) {
            if (extents.empty())
                return std::nullopt; // a function
            result.shape.base = Shape::Base::Scalar; // an array of functions is no type; say scalar
            result.shape.extents = std::move(extents);
            return result;
        }
        bool pointer = false;
        std::size_t pos = left;
        while (pos > d.first && !code.is_punctuator(pos - 1, '(')) {
            --pos;
            pointer = pointer || code.is_punctuator(pos, '*');
        }
        if (pointer) {
            result.shape.base = Shape::Base::Scalar;
            result.shape.extents = std::move(extents);
            return result;
        }
        if (pos > d.first && code.partner(pos - 1) == right && right < d.end) {
            left = pos - 1;
            right = right + 1;
            continue;
        }
        break;
    }
    result.shape = base;
    extents.insert(extents.end(), base.extents.begin(), base.extents.end());
    result.shape.extents = std::move(extents);
    return result;
}

} // namespace vorn
