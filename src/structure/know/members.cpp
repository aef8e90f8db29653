// Member lists are learnt piece by piece: the piece that ends at a
// structure's "{" opens one, each member declaration adds its members, the
// "}" closes it, and the declarators after it (members of an outer list,
// variables, typedef names) take its shape. Array extents are counted when
// they are integer constants written with digits; a macro's extent is kept
// as unknown.
#include "structure/know/members.h"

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

// A member list whose text runs past this many bytes is known by its tag
// alone.
constexpr std::size_t max_kept_text = 1 << 20;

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

bool MemberReader::wants(const Piece& piece)
{
    if (piece.lead == Lead::Declarators && piece.typedef_head)
        return true;
    if (piece.end == '{')
        return piece.opens == BraceKind::Aggregate || piece.opens == BraceKind::EnumList;
    return piece.end == '}' && (piece.scope == Scope::Members || piece.scope == Scope::EnumList);
}

void MemberReader::learn(const Code& code, const Piece& piece)
{
    if (piece.end == '}') {
        close_list();
        return;
    }
    if (piece.end != '{')
        add_typedefs(code, piece);
    else
        open_list(code, piece);
}

// The piece ends at the "{" of a member list: "typedef struct node {".
void MemberReader::open_list(const Code& code, const Piece& piece)
{
    OpenList list;
    ClosedList& l = list.list;
    l.member_list = true;
    l.plain = piece.lead != Lead::Declarators; // "} a, struct b {" is no shape this reader follows
    l.depth = piece.depth;
    l.opener = code.all_index(0);
    l.opener_flushes = code.buffer.flushes;
    std::size_t keyword = no_position;
    std::size_t storage = 0;
    for (std::size_t pos = 0; pos + 1 < code.size(); ++pos) {
        if (!code.is_identifier(pos))
            continue;
        const std::string_view word = code.text(pos);
        if (is_storage_word(word)) {
            l.plain = false;
            ++storage;
        } else if (word == "struct" || word == "union" || word == "enum") {
            keyword = pos;
        }
    }
    l.static_first = piece.lead != Lead::Declarators && storage == 1 && code.is(0, "static");
    std::size_t tag = keyword == no_position ? no_position : keyword + 1;
    while (tag != no_position && code.is_identifier(tag) && code.word(tag) == Word::Attribute) {
        ++tag;
        if (code.is_punctuator(tag, '(')) {
            const std::size_t close = code.partner(tag);
            tag = close == no_position ? no_position : close + 1;
        }
    }
    list.tagged = tag != no_position && code.is_identifier(tag) && code.word(tag) == Word::Other
                  && code.is_punctuator(tag + 1, '{');
    list.is_enum = keyword != no_position && code.is(keyword, "enum");
    l.shape.base = list.is_enum ? Shape::Base::Scalar : Shape::Base::Record;
    if (list.tagged)
        l.type_name = std::string(code.text(keyword)).append(" ").append(code.text(tag));
    if (!list.is_enum && !keeping())
        start_keeping(code);
    if (!list.is_enum && list.tagged) {
        list.slot = slot_of_tag(code.text(tag));
        Slot& slot = slots[list.slot];
        kept_slots.emplace_back(list.slot, slot.text);
        slot.record = MemberRecord{};
        slot.text = kept;
        slot.read = false;
        l.shape.record = list.slot;
    }
    open.push_back(std::move(list));
}

void MemberReader::close_list()
{
    if (open.empty()) {
        closed = ClosedList{};
        return;
    }
    OpenList list = std::move(open.back());
    open.pop_back();
    const bool outermost = open.empty() || !keeping();
    std::size_t root = no_position;
    if (keeping() && outermost)
        root = stop_keeping(!list.is_enum && !list.tagged);
    if (!list.is_enum && !list.tagged) {
        // What the declarators after an inner list declare is read with the
        // outer list's text; only the outermost needs a slot of its own.
        list.list.shape.base = root == no_position ? Shape::Base::Unknown : Shape::Base::Record;
        list.list.shape.record = root == no_position ? 0 : root;
    }
    closed = std::move(list.list);
}

// The text of a member list starts at the first word of the piece that
// opens it and takes each line after that, up to its "}".
void MemberReader::start_keeping(const Code& code)
{
    const Token& first = code.token(0);
    const std::vector<std::string>& lines = code.buffer.lines;
    std::string text = lines[first.line].substr(first.begin);
    for (std::size_t line = first.line + 1; line < lines.size(); ++line)
        text.append(1, '\n').append(lines[line]);
    kept = texts.size();
    texts.push_back(std::move(text));
    root_of_text.push_back(no_position);
    kept_whole = texts.back().size() <= max_kept_text;
    kept_slots.clear();
}

void MemberReader::keep_line(std::string_view line)
{
    std::string& text = texts[kept];
    if (!kept_whole || text.size() + line.size() + 1 > max_kept_text) {
        kept_whole = false;
        return;
    }
    text.append(1, '\n').append(line);
}

// Ends the text kept; an equal one kept before takes its place, so that a
// definition read again takes no more room. Returns the slot of the
// outermost list when it has no tag (`untagged`).
std::size_t MemberReader::stop_keeping(bool untagged)
{
    std::size_t text = kept;
    kept = no_text;
    if (!kept_whole) {
        texts[text].clear(); // too long to read: its members stay unknown
        for (const auto& [s, before] : kept_slots)
            slots[s].text = no_text;
    } else {
        const std::size_t hash = std::hash<std::string_view>{}(texts[text]);
        const auto [from, to] = texts_by_hash.equal_range(hash);
        bool found = false;
        for (auto it = from; it != to && !found; ++it) {
            if (texts[it->second] == texts[text]) {
                texts.pop_back();
                root_of_text.pop_back();
                text = it->second;
                for (const auto& [s, before] : kept_slots)
                    slots[s].text = text;
                found = true;
            }
        }
        // Each text is listed once: one listed again would make every
        // later look-up of it walk all its entries.
        if (!found) {
            texts_by_hash.emplace(hash, text);
            texts[text].shrink_to_fit(); // kept for the run: no room to grow
        }
    }
    // A tag defined again with other members, in a block or another branch
    // of an #if: which definition a later use means is not followed.
    for (const auto& [s, before] : kept_slots) {
        if (before != no_text && before != slots[s].text)
            slots[s].redefined = true;
    }
    if (!untagged)
        return no_position;
    if (root_of_text[text] == no_position) {
        root_of_text[text] = slots.size();
        slots.push_back(Slot{MemberRecord{}, texts[text].empty() ? no_text : text, texts[text].empty()});
    }
    return root_of_text[text];
}

// "} point;": the names after a member list of a typedef.
void MemberReader::add_typedefs(const Code& code, const Piece& piece)
{
    if (piece.lead != Lead::Declarators || !piece.typedef_head)
        return;
    // Most such pieces are a name and ";": those need no reading.
    if (code.size() == 2 && code.is_identifier(0) && code.is_punctuator(1, ';')) {
        define_typedef(code.text(0), closed.shape);
        return;
    }
    const Declaration d = read_declaration(code, tables.typedef_names, 0, code.size(), Form::Declarators);
    add_typedef_names(code, d, closed.shape);
}

void MemberReader::typedefs_declared(const Code& code, const Declaration& d, std::size_t from)
{
    note_tags(code, d.specifiers_end);
    add_typedef_names(code, d, base_of(code, from, d.specifiers_end));
}

void MemberReader::add_typedef_names(const Code& code, const Declaration& d, const Shape& base)
{
    for (const Declarator& dr : d.declarators) {
        if (dr.name == no_position)
            continue;
        const std::optional<DeclaredShape> what = declared(code, dr, base);
        Shape shape;
        if (what)
            shape = what->shape;
        else
            shape.base = Shape::Base::Scalar; // a function type: no object has it
        define_typedef(code.text(dr.name), std::move(shape));
    }
}

// A typedef name defined again as another type, in a block or another
// branch of an #if, is no type this reader follows.
void MemberReader::define_typedef(std::string_view name, Shape shape)
{
    const auto [it, added] = typedef_shapes.try_emplace(std::string(name), shape);
    if (!added && it->second != shape)
        it->second = Shape{};
}

// Gives each "struct tag" among the specifiers in code [0, end) a slot, so
// that a typedef or member of a structure defined later names it.
void MemberReader::note_tags(const Code& code, std::size_t end)
{
    for (std::size_t pos = 0; pos + 1 < end; ++pos) {
        if ((code.is(pos, "struct") || code.is(pos, "union")) && code.is_identifier(pos + 1)
            && code.word(pos + 1) == Word::Other && !code.is_punctuator(pos + 2, '{'))
            slot_of_tag(code.text(pos + 1));
    }
}

std::size_t MemberReader::slot_of_tag(std::string_view tag)
{
    const auto known = tags.find(tag);
    if (known != tags.end())
        return known->second;
    tags.emplace(std::string(tag), slots.size());
    slots.emplace_back(); // known by its tag, with no members, until its list is read
    return slots.size() - 1;
}

const MemberRecord& MemberReader::record(std::size_t index)
{
    Slot& slot = slots[index];
    if (!slot.read) {
        read_text(slot.text);
        if (!slot.read) {
            slot.read = true;
            slot.record.members_known = false;
        }
    }
    if (slot.redefined)
        slot.record.members_known = false;
    return slot.record;
}

// Reads a kept text again, as the stage reads lines: its member lists,
// those with a tag that still read this text and the outermost one, are
// filled in; lists without a tag inside them get slots of their own.
class MemberReader::TextReader final : public PieceSink {
public:
    TextReader(MemberReader& owner, std::size_t text) : owner(owner), text(text) {}

    void run()
    {
        std::string_view rest = owner.texts[text];
        LexState state = LexState::Code;
        for (;;) {
            const std::size_t newline = rest.find('\n');
            buffer.lines.emplace_back(rest.substr(0, newline));
            tokenize_line(buffer.lines.back(), buffer.lines.size() - 1, state, buffer.tokens);
            if (newline == std::string_view::npos)
                break;
            rest.remove_prefix(newline + 1);
        }
        reader.read(buffer, 0, *this);
    }

    void piece(const Piece& p) override;
    void warn_on_line(std::size_t, std::string) override {}

private:
    struct List {
        bool is_enum = false;
        std::string tag;
        MemberRecord record;
        std::size_t conditionals = 0;
        bool readable = true;
    };
    void add_members(const Code& code, const Piece& p);
    void close();

    MemberReader& owner;
    std::size_t text;
    Buffer buffer;
    DeclarationReader reader{true};
    CodeStorage storage;
    std::vector<List> lists;
    Shape closed_shape; // what the declarators after the list closed last declare
    bool root_done = false;
};

void MemberReader::TextReader::piece(const Piece& p)
{
    const Code code(buffer, buffer.tokens, p.first, p.last, storage);
    if (p.end == '{' && (p.opens == BraceKind::Aggregate || p.opens == BraceKind::EnumList)) {
        List list;
        list.conditionals = reader.conditionals_seen();
        std::size_t keyword = no_position;
        for (std::size_t pos = 0; pos + 1 < code.size(); ++pos) {
            if (code.is(pos, "struct") || code.is(pos, "union") || code.is(pos, "enum"))
                keyword = pos;
        }
        list.is_enum = keyword != no_position && code.is(keyword, "enum");
        list.record.is_union = keyword != no_position && code.is(keyword, "union");
        if (keyword != no_position && code.is_identifier(keyword + 1) && code.is_punctuator(keyword + 2, '{')
            && code.word(keyword + 1) == Word::Other)
            list.tag = std::string(code.text(keyword + 1));
        lists.push_back(std::move(list));
    } else if (p.end == '}' && (p.scope == Scope::Members || p.scope == Scope::EnumList)) {
        close();
    } else if (p.scope == Scope::Members && p.end == ';' && !lists.empty()) {
        add_members(code, p);
    }
}

void MemberReader::TextReader::add_members(const Code& code, const Piece& p)
{
    List& list = lists.back();
    if (list.is_enum)
        return;
    const bool after_list = p.lead == Lead::Declarators;
    const Declaration d =
        read_declaration(code, owner.tables.typedef_names, 0, code.size(), after_list ? Form::Declarators : Form::Full);
    if (d.ending != Ending::Semicolon) {
        list.readable = false; // past a member it cannot read, none is known by its place
        return;
    }
    if (!after_list)
        owner.note_tags(code, d.specifiers_end);
    const Shape base = after_list ? closed_shape : owner.base_of(code, 0, d.specifiers_end);
    for (const Declarator& dr : d.declarators) {
        if (dr.name == no_position) {
            // An unnamed bit-field takes no initializer; an unnamed structure
            // would take one, under names this reader does not follow.
            if (base.base != Shape::Base::Scalar)
                list.readable = false;
            continue;
        }
        const std::optional<DeclaredShape> what = owner.declared(code, dr, base);
        if (what)
            list.record.members.push_back(Member{std::string(code.text(dr.name)), what->shape});
    }
}

void MemberReader::TextReader::close()
{
    if (lists.empty())
        return;
    List list = std::move(lists.back());
    lists.pop_back();
    closed_shape = Shape{};
    if (list.is_enum) {
        closed_shape.base = Shape::Base::Scalar;
        return;
    }
    list.record.members_known = list.readable && list.conditionals == reader.conditionals_seen();
    std::size_t slot = no_position;
    if (!list.tag.empty()) {
        const auto known = owner.tags.find(list.tag);
        if (known != owner.tags.end() && owner.slots[known->second].text == text)
            slot = known->second;
    } else if (lists.empty() && !root_done) {
        slot = owner.root_of_text[text];
    } else {
        slot = owner.slots.size();
        owner.slots.emplace_back();
    }
    if (lists.empty())
        root_done = true;
    if (slot == no_position)
        return; // a list read again since, or one after the first
    Slot& s = owner.slots[slot];
    if (s.read && s.text == text)
        return;
    s.record = std::move(list.record);
    s.read = true;
    closed_shape.base = Shape::Base::Record;
    closed_shape.record = slot;
}

void MemberReader::read_text(std::size_t text)
{
    if (text == no_text || text >= texts.size() || texts[text].empty())
        return;
    TextReader reader(*this, text);
    reader.run();
}

Shape MemberReader::base_of(const Code& code, std::size_t from, std::size_t to) const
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
            const auto tag = tags.find(code.text(pos + 1));
            if (tag != tags.end()) {
                shape.base = Shape::Base::Record;
                shape.record = tag->second;
            }
            return shape;
        }
        case Word::Other: {
            const auto known = typedef_shapes.find(word);
            if (known != typedef_shapes.end())
                return known->second;
            if (tables.typedef_names.contains(word))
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
std::optional<DeclaredShape> MemberReader::declared(const Code& code, const Declarator& d, const Shape& base) const
{
    if (d.name == no_position)
        return std::nullopt;
    DeclaredShape result;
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
