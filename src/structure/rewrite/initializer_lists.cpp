// A list is followed from the piece that opens it to the "}" that closes
// it, the reader cutting its elements at their commas; once closed, the
// whole of it is read again from the held tokens: a designated one as a
// tree (initializer_tree.h), written positionally in its place, the
// literals in it rewritten where they stand otherwise. A "{}" cut into
// pieces of its own is filled as its "}" comes.
#include "structure/rewrite/initializer_lists.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "structure/know/constant_names.h"
#include "structure/know/declared_types.h"
#include "structure/read/chars.h"
#include "structure/read/code.h"
#include "structure/read/constants.h"
#include "structure/read/declaration.h"
#include "structure/read/line_search.h"
#include "structure/read/tokens.h"
#include "structure/rewrite/held_edits.h"
#include "structure/rewrite/initializer_tree.h"

namespace vorn {

namespace {

// The lines a list's declaration holds while no C99 form has come.
constexpr std::size_t max_list_lines = 200;

// Writes the literals of a static initializer as C89 takes them, and the
// lists that hold designators positionally.
class StaticWriter {
public:
    StaticWriter(const Code& code, Buffer& buffer, const Tables& tables, Shapes& shapes, const NameLookup& names,
                 LiteralNames& literal_names)
        : code(code), tables(tables), shapes(shapes), names(names), literal_names(literal_names), edits(buffer)
    {
    }

    // The text of code [first, end), its literals rewritten.
    bool text(std::size_t first, std::size_t end, std::string& out)
    {
        if (first >= end)
            return true;
        std::vector<Swap> swaps;
        for (const CompoundLiteral& l : find_compound_literals(code, tables, Range{first, end})) {
            std::string replaced;
            if (!literal(l, replaced))
                return false;
            swaps.push_back(Swap{code.all_index(l.open), code.all_index(l.list_end), replaced});
        }
        out = edits.render(code.all_index(first), code.all_index(end - 1), swaps);
        return true;
    }

    // The text of the brace list [open, close] of an object of `shape`:
    // positional when it needs it.
    bool list_text(std::size_t open, std::size_t close, const std::optional<Shape>& shape, std::string& out)
    {
        const Range r{open, close + 1};
        if (!needs_tree(code, r))
            return text(open, close + 1, out);
        if (!shape)
            return failure.fail("the type of its object is unknown");
        const InitTree tree = read_initializer_tree(code, tables, shapes, names, *shape, r);
        if (!tree.ok)
            return failure.fail(tree.failure);
        bool inner_ok = true;
        const RenderValue render = [&](Range v) {
            std::string t;
            inner_ok = text(v.first, v.end, t) && inner_ok;
            return t;
        };
        std::string why;
        if (!write_positional(shapes, tree.root, "", render, nullptr, out, why))
            return failure.fail(why);
        return inner_ok;
    }

    // The literal's replacement: the name of a static object where an
    // address is taken or an array stands, else its list.
    bool literal(const CompoundLiteral& l, std::string& out)
    {
        const auto source = [&](std::size_t first, std::size_t end) {
            return first < end ? edits.render(code.all_index(first), code.all_index(end - 1), {}) : std::string();
        };
        const LiteralType type = literal_type(code, tables, shapes, l, source);
        if (!type.ok)
            return failure.fail("its type cannot be read");
        std::string list;
        if (!list_text(l.list, l.list_end, type.shape, list))
            return false;
        const bool address = l.open > 0 && code.is_punctuator(l.open - 1, '&');
        if (!address && !type.shape.is_array()) {
            out = list;
            return true;
        }
        const std::string name = literal_names.next();
        objects.push_back("static " + type.before_name + name + type.after_name + " = " + list + ";");
        out = name;
        return true;
    }

    // Writes the designated list at `open` of an object of `shape` where it
    // stands, when each designator names one member or element after the
    // one before, and no value goes on into an aggregate with its braces
    // left out: the designators give way to the zeros of what they skip,
    // each element keeping its line. False, with nothing written, when
    // the list is not such a one.
    bool designators_in_place(std::size_t open, const Shape& shape)
    {
        std::vector<std::pair<Range, std::string>> prefixes;
        if (!plan_in_place(open, shape, 0, prefixes))
            return false;
        for (const auto& [r, fill] : prefixes) {
            const std::size_t from = code.all_index(r.first);
            const std::size_t to = code.all_index(r.end);
            const Token& value = code.buffer.tokens[to];
            // The blanks after the "=" go with it; a line it held alone
            // is emptied.
            const Token& equals = code.buffer.tokens[to - 1];
            const Token& start = code.buffer.tokens[from];
            const bool alone = equals.line != value.line
                               && start.begin == end_of_indentation(code.buffer.lines[start.line]);
            edits.replace(from, alone ? 0 : start.begin, to - 1, "");
            if (equals.line == value.line)
                edits.add(value.line, equals.end, value.begin, fill);
            else
                edits.add(value.line, value.begin, value.begin, fill);
        }
        return true;
    }

    // Replaces each literal of the top level in [first, end) where it stands.
    bool literals_in_place(std::size_t first, std::size_t end)
    {
        for (const CompoundLiteral& l : find_compound_literals(code, tables, Range{first, end})) {
            std::string replaced;
            if (!literal(l, replaced))
                return false;
            const std::size_t from = code.all_index(l.open);
            edits.replace(from, code.buffer.tokens[from].begin, code.all_index(l.list_end), replaced);
        }
        return true;
    }

    void replace(std::size_t first, std::size_t last, const std::string& text)
    {
        const std::size_t from = code.all_index(first);
        edits.replace(from, code.buffer.tokens[from].begin, code.all_index(last), text);
    }
    void commit() { edits.commit(); }

    std::vector<std::string> objects; // the static objects to declare before the declaration
    FirstFailure failure;

private:

    // The shape of member or element `i` of `shape`, or nothing past its end
    // or where its members are unknown (or a union's other than the first).
    std::optional<Shape> part(const Shape& shape, std::size_t i) const
    {
        if (shape.is_array()) {
            const Extent& e = shape.extents.front();
            if (e.known && i >= e.count)
                return std::nullopt;
            Shape element = shape;
            element.extents.erase(element.extents.begin());
            return element;
        }
        if (!shape.is_record())
            return std::nullopt;
        const MemberRecord& r = shapes.members(*shape.record);
        if (!r.members_known || i >= r.members.size() || (r.is_union && i > 0))
            return std::nullopt;
        return r.members[i].shape;
    }

    // The place a designator of one step at the start of `item` names, and
    // where its value begins; nothing when it has none or another form.
    bool one_step(Range item, const Shape& shape, std::size_t& place, std::size_t& value) const
    {
        std::size_t after = no_position;
        if (code.is_identifier(item.first) && code.is_punctuator(item.first + 1, ':')) {
            after = item.first + 2;
        } else if (code.is_punctuator(item.first, '.') && code.is_identifier(item.first + 1)
                   && code.is_punctuator(item.first + 2, '=')) {
            after = item.first + 3;
        } else if (code.is_punctuator(item.first, '[')) {
            const std::size_t close = code.partner(item.first);
            if (close == no_position || close + 1 >= item.end || !code.is_punctuator(close + 1, '='))
                return false;
            const TableConstants constants(tables);
            const std::optional<std::int64_t> index = integer_constant(code, item.first + 1, close, &constants);
            if (!index || *index < 0 || !shape.is_array())
                return false;
            place = static_cast<std::size_t>(*index);
            value = close + 2;
            return value < item.end;
        }
        if (after == no_position || after >= item.end || !shape.is_record())
            return false;
        const std::string_view name = code.text(code.is_punctuator(item.first, '.') ? item.first + 1 : item.first);
        const MemberRecord& r = shapes.members(*shape.record);
        for (std::size_t i = 0; i < r.members.size(); ++i) {
            if (r.members[i].name == name) {
                place = i;
                value = after;
                return true;
            }
        }
        return false;
    }

    bool plan_in_place(std::size_t open, const Shape& shape, std::size_t depth,
                       std::vector<std::pair<Range, std::string>>& prefixes)
    {
        if (depth > 100)
            return false;
        std::size_t next = 0; // the place the next element without a designator takes
        for (const Range& item : initializer_elements(code, open)) {
            std::size_t place = next;
            std::size_t value = item.first;
            const bool designated = needs_tree(code, Range{item.first - 1, item.first + 1});
            if (designated && (!one_step(item, shape, place, value) || place < next))
                return false;
            const std::optional<Shape> target = part(shape, place);
            if (!target)
                return false;
            const Range v{value, item.end};
            if (is_braced(code, v)) {
                if (needs_tree(code, v) && !plan_in_place(v.first, *target, depth + 1, prefixes))
                    return false;
            } else if (!target->is_scalar()
                       && !(target->is_array() && target->extents.size() == 1 && is_string(code, v))) {
                return false; // braces left out: which member is which is the tree's to tell
            }
            if (designated) {
                std::string fill;
                for (std::size_t i = next; i < place; ++i) {
                    const std::optional<Shape> skipped = part(shape, i);
                    fill += skipped && skipped->is_scalar() ? "0, " : "{ 0 }, ";
                }
                prefixes.emplace_back(Range{item.first, value}, fill);
            }
            next = place + 1;
        }
        return true;
    }

    const Code& code;
    const Tables& tables;
    Shapes& shapes;
    const NameLookup& names;
    LiteralNames& literal_names;
    HeldEdits edits;
};

// Sets the held tokens aside for others while it lives.
class TokensSetAside {
public:
    TokensSetAside(Buffer& buffer, std::vector<Token>& other) : buffer(buffer), other(other)
    {
        buffer.tokens.swap(other);
    }
    ~TokensSetAside() { buffer.tokens.swap(other); }
    TokensSetAside(const TokensSetAside&) = delete;
    TokensSetAside& operator=(const TokensSetAside&) = delete;

private:
    Buffer& buffer;
    std::vector<Token>& other;
};

// True when nothing but blanks stands between the held tokens `a` and `z`.
bool only_blanks_between(const Buffer& b, std::size_t a, std::size_t z)
{
    const Token& from = b.tokens[a];
    const Token& to = b.tokens[z];
    for (std::size_t line = from.line; line <= to.line; ++line) {
        const std::string& text = b.lines[line];
        const std::size_t begin = line == from.line ? from.end : 0;
        const std::size_t end = line == to.line ? to.begin : text.size();
        for (std::size_t i = begin; i < end; ++i) {
            if (!is_blank_char(text[i]))
                return false;
        }
    }
    return true;
}

// True when the element piece `code` begins with a designator.
bool begins_designated(const Code& code)
{
    return (code.is_punctuator(0, '.') && code.is_identifier(1)) || code.is_punctuator(0, '[')
           || (code.is_identifier(0) && code.is_punctuator(1, ':'));
}

} // namespace

bool StaticLists::follow(const Piece& piece, bool braces)
{
    // The "}" right after the "{": no code token between them, which lines
    // let through without tokens could hold.
    cut_empty = opened_list && opened_flushes == buffer.flushes && piece.end == '}'
                && piece.scope == Scope::Initializer && piece.first == piece.last
                && only_blanks_between(buffer, opened_at, piece.last);
    opened_list = piece.end == '{' && piece.opens == BraceKind::Initializer;
    opened_at = piece.last;
    opened_flushes = buffer.flushes;
    if (piece.end == ';')
        base.reset();
    const bool designator = piece.scope == Scope::Initializer && piece.lead == Lead::Fresh
                            && (buffer.is(piece.first, ".") || buffer.is(piece.first, "[")
                                || (piece.first + 1 < piece.last && buffer.is(piece.first + 1, ":")));
    // Of the elements of a list followed, only those that may hold a C99
    // form, and the "}" that may close it, need reading.
    const bool closing = list.active && piece.end == '}';
    return opened_list || cut_empty || braces || designator || closing;
}

// While no C99 form has come, the lines are held no further than
// max_list_lines; once written out, never again. Told by the lines alone,
// whatever pieces were read.
bool StaticLists::holding() const
{
    return list.active && list.flushes == buffer.flushes && (list.c99 || buffer.lines.size() <= max_list_lines);
}

void StaticLists::piece(const Construct& c, const Piece& piece, const NameLookup& names)
{
    const Code& code = c.code;
    const std::size_t end = piece.end == ',' || piece.end == '}' || piece.end == '{' ? code.size() - 1 : code.size();
    if (cut_empty) {
        // "{}" cut into two pieces: the "}" comes alone after the "{".
        const Token& t = buffer.tokens[piece.last];
        const bool blank = t.begin > 0 && buffer.lines[t.line][t.begin - 1] == ' ';
        buffer.edit(t.line, t.begin, t.begin, blank ? "0 " : " 0 ");
    }
    fill_empty(code, end);
    if (list.active) {
        const bool c99 = (piece.scope == Scope::Initializer && piece.lead == Lead::Fresh && begins_designated(code))
                         || !find_compound_literals(code, tables, Range{0, end}).empty();
        if (c99 && !holding() && !list.warned) {
            c.warn("Initializer list not converted: it runs too long before its designators or compound literals");
            list.warned = true;
        }
        list.c99 = list.c99 || (c99 && holding());
        if (piece.end == '}' && piece.depth == list.depth + 1) {
            finish(piece, names);
            list = List{};
        }
        return;
    }
    if (piece.end == '{' && piece.opens == BraceKind::Initializer && piece.scope != Scope::Initializer) {
        begin(c, piece);
        return;
    }
    if (piece.lead == Lead::Fresh && (piece.scope == Scope::File || piece.scope == Scope::Block))
        whole_piece(c, piece, names);
    else if (piece.scope == Scope::Initializer && piece.lead == Lead::Fresh && begins_designated(code))
        c.warn("Initializer list not converted: the declaration it belongs to cannot be read");
}

// Inserts the zero of each "{}" in code [0, end) that is an initializer
// or a compound literal's list: in parentheses only the latter.
void StaticLists::fill_empty(const Code& code, std::size_t end)
{
    std::size_t parentheses = 0;
    for (std::size_t pos = 0; pos + 1 < end; ++pos) {
        if (code.is_punctuator(pos, '('))
            ++parentheses;
        else if (code.is_punctuator(pos, ')') && parentheses > 0)
            --parentheses;
        if (!code.is_punctuator(pos, '{') || !code.is_punctuator(pos + 1, '}'))
            continue;
        if (parentheses > 0 && (pos == 0 || !code.is_punctuator(pos - 1, ')')))
            continue;
        const Token& open = code.token(pos);
        const Token& close = code.token(pos + 1);
        if (open.line == close.line && open.end == close.begin)
            buffer.edit(close.line, close.begin, close.begin, " 0 ");
        else
            buffer.edit(close.line, close.begin, close.begin, "0 ");
    }
}

// A piece that opens the list of an object of static storage: the
// object's shape, and the lines held from the declaration on.
void StaticLists::begin(const Construct& c, const Piece& piece)
{
    const Code& code = c.code;
    const bool fresh = piece.lead == Lead::Fresh;
    const Declaration d = read_declaration(code, tables.typedef_names, 0, code.size() - 1,
                                           fresh ? Form::Full : Form::Declarators);
    if (d.declarators.empty())
        return;
    if (piece.scope != Scope::File && !(fresh && declares_static(code, d)))
        return; // an automatic object: the aggregate rewrite's
    const Declarator& dr = d.declarators.back();
    Type type;
    if (fresh) {
        type = declared_type(code, tables, d, dr);
        base = declared_type(code, tables, d, Declarator{});
    } else if (const Aggregate* a = tables.types.aggregate(learner.closed_aggregate())) {
        Type t;
        t.base = a->is_union ? Base::Union : Base::Struct;
        t.aggregate = static_cast<std::uint32_t>(learner.closed_aggregate() + 1);
        type = declared_on(code, tables, t, dr);
    } else if (base) {
        type = declared_on(code, tables, *base, dr);
    }
    list = List{};
    list.active = true;
    list.flushes = buffer.flushes;
    list.declaration = fresh ? code.all_index(0) : no_position;
    if (fresh) {
        list.declaration_line = code.token(0).line;
        list.declaration_column = code.token(0).begin;
    }
    list.open = piece.last;
    list.depth = piece.depth;
    list.line = buffer.tokens[piece.last].line;
    list.shape = shapes.of(type);
    if (list.shape && list.shape->base == Shape::Base::Unknown && list.shape->extents.empty())
        list.shape.reset();
}

void StaticLists::finish(const Piece& piece, const NameLookup& names)
{
    if (!list.c99)
        return;
    if (!holding())
        return; // warned already
    // Lines that needed no tokens were let through: the list is read again,
    // the held tokens set aside meanwhile.
    std::vector<Token> list_tokens;
    const Token open_brace = buffer.tokens[list.open];
    const Token close_brace = buffer.tokens[piece.last];
    retokenize(open_brace, close_brace, list_tokens);
    const TokensSetAside aside(buffer, list_tokens);
    std::size_t first = 0;
    while (first < buffer.tokens.size()
           && (buffer.tokens[first].line != open_brace.line || buffer.tokens[first].begin != open_brace.begin))
        ++first;
    std::size_t last = first;
    while (last < buffer.tokens.size()
           && (buffer.tokens[last].line != close_brace.line || buffer.tokens[last].begin != close_brace.begin))
        ++last;
    if (last >= buffer.tokens.size())
        return;
    CodeStorage storage;
    const Code code(buffer, buffer.tokens, first, last, storage);
    StaticWriter writer(code, buffer, tables, shapes, names, literal_names);
    const std::size_t end = code.size() - 1;
    if (code.partner(0) != end) {
        // Read again from the line's start, an unclosed literal or comment
        // can leave the list's brackets unpaired: nothing here to rewrite,
        // and a warning only where a designator asked for a rewrite (a
        // list without one may not even reach this point).
        if (needs_tree(code, Range{0, code.size()}))
            buffer.warn(list.line, "Initializer list not converted: its brackets do not pair");
        return;
    }
    bool ok = true;
    if (!needs_tree(code, Range{0, code.size()})
        || (list.shape && writer.designators_in_place(0, *list.shape))) {
        ok = writer.literals_in_place(0, code.size());
    } else {
        std::string text;
        ok = writer.list_text(0, end, list.shape, text);
        if (ok)
            writer.replace(0, end, text);
    }
    if (ok && !writer.objects.empty() && list.declaration == no_position) {
        ok = writer.failure.fail("its declaration does not begin the list");
    }
    if (!ok) {
        buffer.warn(list.line, "Initializer list not converted: " + writer.failure.reason);
        return;
    }
    writer.commit();
    if (!writer.objects.empty())
        buffer.edit(list.declaration_line, list.declaration_column, list.declaration_column,
                    join(writer.objects, " ") + " ");
}

// The tokens of the held lines from the "{" to the "}" of a list, read
// from the start of the first; a line may begin in a comment.
void StaticLists::retokenize(const Token& open, const Token& close, std::vector<Token>& out) const
{
    LexState state = LexState::Code;
    for (std::size_t i = 0; i < buffer.tokens.size(); ++i) {
        const Token& t = buffer.tokens[i];
        if (t.line == open.line) {
            if (t.continued && t.kind == TokenKind::Comment)
                state = LexState::InBlockComment;
            break;
        }
    }
    for (std::size_t line = open.line; line <= close.line; ++line)
        tokenize_line(buffer.lines[line], line, state, out);
}

// A declaration of static storage whose initializer is no list: the
// literals in it.
void StaticLists::whole_piece(const Construct& c, const Piece& piece, const NameLookup& names)
{
    const Code& code = c.code;
    if (piece.end != ';' || code.size() < 2 || !starts_declaration(code, tables.typedef_names, 0))
        return;
    const Declaration d = read_declaration(code, tables.typedef_names, 0, code.size(), Form::Full);
    if (d.ending != Ending::Semicolon || (piece.scope == Scope::Block && !declares_static(code, d)))
        return;
    if (find_compound_literals(code, tables, Range{0, code.size() - 1}).empty())
        return;
    StaticWriter writer(code, buffer, tables, shapes, names, literal_names);
    if (!writer.literals_in_place(0, code.size() - 1)) {
        c.warn("Initializer list not converted: " + writer.failure.reason);
        return;
    }
    writer.commit();
    if (!writer.objects.empty()) {
        const Token& t = code.token(0);
        buffer.edit(t.line, t.begin, t.begin, join(writer.objects, " ") + " ");
    }
}

} // namespace vorn
