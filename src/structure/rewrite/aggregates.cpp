// Holds a block's declarations from the first initialised aggregate it can
// convert to the first statement or the "}" of the block, then rewrites
// them all at once: each initialiser it moves leaves the declaration, and
// its value is set by statements inserted before that statement, in the
// order of the declarations:
//     int n = f();                      int n = f();
//     char msg[] = "hi";                char msg[3]; static char _V1[3] = "hi";
//     int m = msg[0];                   int m;
//     return n + m;                     memcpy((char *) msg, (char *) _V1, sizeof msg);
//                                       m = msg[0];
//                                       return n + m;
// The template keeps the initialiser's text, with 0 for each element that
// is not constant; those are assigned after the copy. The copy calls memcpy
// only when the file included <string.h>, and is a loop over bytes
// otherwise; memcpy's pointers are cast to char *, what a K&R memcpy takes,
// as the cast rule for calls would cast them. An initialiser to move inside a conditional branch, or a
// branch that changes among the held declarations, leaves the block as the
// classic rule does: the statements could not follow the branches.
#include "structure/rewrite/aggregates.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>

#include "structure/read/chars.h"

namespace vorn {

namespace {

// Elements of an aggregate nested deeper than this are not followed.
constexpr std::size_t max_nesting = 100;

using Item = AggregateRewrite::Item;
using Held = AggregateRewrite::Held;

std::size_t end_of_indentation(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && is_blank_char(line[i]))
        ++i;
    return i;
}

std::size_t end_of_text(std::string_view line)
{
    std::size_t i = line.size();
    while (i > 0 && is_blank_char(line[i - 1]))
        --i;
    return i;
}

// Whether code [r.first, r.end) is a brace list whole: "{ 1, 2 }".
bool is_braced(const Code& code, Range r)
{
    return r.end >= r.first + 2 && code.is_punctuator(r.first, '{') && code.partner(r.first) == r.end - 1;
}

// One or more string literals side by side.
bool is_string(const Code& code, Range r)
{
    if (r.empty())
        return false;
    for (std::size_t pos = r.first; pos < r.end; ++pos) {
        if (code.kind(pos) != TokenKind::String)
            return false;
    }
    return true;
}

// The characters a string literal's text gives, its final NUL left out.
std::size_t literal_length(std::string_view literal)
{
    const std::size_t open = literal.find('"');
    if (open == std::string_view::npos || literal.size() < open + 2)
        return 0;
    const std::string_view body = literal.substr(open + 1, literal.size() - open - 2);
    std::size_t count = 0;
    for (std::size_t i = 0; i < body.size(); ++i, ++count) {
        if (body[i] != '\\' || i + 1 >= body.size())
            continue;
        ++i;
        if (body[i] >= '0' && body[i] <= '7') {
            for (std::size_t digits = 1; digits < 3 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7';
                 ++digits)
                ++i;
        } else if (body[i] == 'x') {
            while (i + 1 < body.size() && std::isxdigit(static_cast<unsigned char>(body[i + 1])))
                ++i;
        }
    }
    return count;
}

// True when an element can stand in a static initializer: it names no
// object or function, only literals, operators, keywords and type names.
bool is_constant(const Code& code, const Tables& tables, Range r)
{
    for (std::size_t pos = r.first; pos < r.end; ++pos) {
        if (!code.is_identifier(pos))
            continue;
        const std::string_view word = code.text(pos);
        if (classify_word(word) != Word::Other || tables.typedef_names.contains(word))
            continue;
        if (pos > r.first && (code.is(pos - 1, "struct") || code.is(pos - 1, "union") || code.is(pos - 1, "enum")))
            continue; // a tag, in a cast or sizeof
        return false;
    }
    return true;
}

// ".x = 1", "[2] = 1", "x: 1": a member or element named by a designator.
bool is_designated(const Code& code, Range r)
{
    if (code.is_punctuator(r.first, '.') && code.is_identifier(r.first + 1))
        return true;
    if (code.is_punctuator(r.first, '[')) {
        const std::size_t close = code.partner(r.first);
        return close != no_position && close + 1 < r.end
               && (code.is_punctuator(close + 1, '=') || code.is(close + 1, "..."));
    }
    return code.is_identifier(r.first) && code.is_punctuator(r.first + 1, ':');
}

// Reads an initializer against the shape of its object, as C does: a brace
// list sets one object or member, and where braces are left out the
// elements fill the members and elements in order. It finds the elements
// that are no constants and the member or element each one sets.
class Walker {
public:
    Walker(const Code& code, const Tables& tables, MemberReader& members)
        : code(code), tables(tables), members(members)
    {
    }

    bool run(const Shape& shape, const std::string& name, Range init)
    {
        if (shape.is_array() && is_string(code, init))
            return string_count(init);
        if (!is_braced(code, init))
            return fail("its initializer is neither a list nor a string");
        return braced(shape, name, init.first, 0, true);
    }

    std::vector<Range> zeroes;                              // elements to hold as 0 in the template
    std::vector<std::pair<std::string, Range>> assignments; // what each of them sets
    std::size_t count = 0;                                  // elements of the outermost array
    bool count_known = false;
    std::string failure;

private:
    struct Stream {
        std::vector<Range> items;
        std::size_t next = 0;
        bool done() const { return next >= items.size(); }
        Range peek() const { return items[next]; }
    };

    bool fail(std::string reason)
    {
        if (failure.empty())
            failure = std::move(reason);
        return false;
    }

    bool string_count(Range r)
    {
        count = 1;
        for (std::size_t pos = r.first; pos < r.end; ++pos)
            count += literal_length(code.text(pos));
        count_known = true;
        return true;
    }

    // The elements of the brace list at `open`, cut at its commas.
    std::vector<Range> elements(std::size_t open) const
    {
        std::vector<Range> items;
        const std::size_t close = code.partner(open);
        std::size_t start = open + 1;
        std::size_t pos = start;
        while (pos < close) {
            if (code.is_punctuator(pos, ',')) {
                items.push_back(Range{start, pos});
                start = ++pos;
                continue;
            }
            const std::size_t partner = code.partner(pos);
            pos = partner != no_position && partner > pos && partner < close ? partner + 1 : pos + 1;
        }
        if (start < close)
            items.push_back(Range{start, close});
        return items;
    }

    // The brace list at `open` sets the object `shape` at `path` whole.
    bool braced(const Shape& shape, const std::string& path, std::size_t open, std::size_t depth, bool outermost)
    {
        if (depth > max_nesting)
            return fail("it is nested too deeply");
        Stream s{elements(open)};
        if (shape.is_array() && s.items.size() == 1 && is_string(code, s.items[0]))
            return !outermost || string_count(s.items[0]);
        std::size_t filled = 0;
        if (shape.is_scalar()) {
            if (!s.done() && !sub(shape, path, s, depth + 1))
                return false;
        } else if (!aggregate(shape, path, s, true, depth + 1, filled)) {
            return false;
        }
        if (!s.done())
            return fail("it has more elements than its type holds");
        if (outermost && shape.is_array()) {
            count = filled;
            count_known = !uncertain;
        }
        return true;
    }

    // Fills the members or elements of `shape` from `s`; `whole` when the
    // list is the object's own, so that it takes every element left.
    bool aggregate(const Shape& shape, const std::string& path, Stream& s, bool whole, std::size_t depth,
                   std::size_t& filled)
    {
        if (depth > max_nesting)
            return fail("it is nested too deeply");
        if (shape.is_array()) {
            const Extent extent = shape.extents.front();
            Shape element = shape;
            element.extents.erase(element.extents.begin());
            if (!extent.known && !whole)
                return fail("its size is unknown");
            std::size_t i = 0;
            for (; !s.done() && (!extent.known || i < extent.count); ++i) {
                if (!sub(element, path + "[" + std::to_string(i) + "]", s, depth + 1))
                    return false;
            }
            filled = i;
            return true;
        }
        if (shape.base == Shape::Base::Record && members.record(shape.record).members_known) {
            const MemberRecord& record = members.record(shape.record); // stays where it is while others are read
            const std::size_t n =
                record.is_union ? std::min<std::size_t>(1, record.members.size()) : record.members.size();
            for (std::size_t i = 0; i < n && !s.done(); ++i) {
                const Member& m = record.members[i];
                if (!sub(m.shape, path + "." + m.name, s, depth + 1))
                    return false;
            }
            return true;
        }
        // A type whose members it does not know: the elements left may all
        // be its own; the template holds them only if all are constant.
        if (!whole)
            uncertain = true;
        for (; !s.done(); ++s.next) {
            if (!is_constant(code, tables, s.peek()))
                return fail("the members of its type are unknown");
        }
        return true;
    }

    // Sets the member or element `shape` at `path` from the next elements.
    bool sub(const Shape& shape, const std::string& path, Stream& s, std::size_t depth)
    {
        const Range r = s.peek();
        if (is_designated(code, r))
            return fail("it names members or elements by designators");
        if (is_braced(code, r)) {
            ++s.next;
            return braced(shape, path, r.first, depth, false);
        }
        if (shape.is_scalar()) {
            ++s.next;
            if (!is_constant(code, tables, r)) {
                zeroes.push_back(r);
                assignments.emplace_back(path, r);
            }
            return true;
        }
        if (shape.is_array() && is_string(code, r)) {
            ++s.next;
            return true;
        }
        // No braces: the elements go on into the first member or element,
        // unless this one may be a structure of that type whole.
        std::size_t filled = 0;
        if (!shape.is_array() && !is_constant(code, tables, r))
            return fail("an element may be a whole structure");
        return aggregate(shape, path, s, false, depth, filled);
    }

    const Code& code;
    const Tables& tables;
    MemberReader& members;
    bool uncertain = false; // elements were given to a type whose members it does not know
};

// The first code token of a piece, as a declaration or a statement.
enum class Role : unsigned char { Declaration, Statement, BlockEnd };

Role role_of(const Code& code, const Tables& tables, const Piece& piece)
{
    if (piece.end == '}')
        return Role::BlockEnd;
    if (piece.lead == Lead::Declarators)
        return Role::Declaration;
    if (piece.end == '{' && piece.opens == BraceKind::Body)
        return Role::Statement;
    if (!code.is_identifier(0))
        return Role::Statement;
    const Word w = code.word(0);
    if (w == Word::Statement)
        return Role::Statement;
    if (w == Word::Attribute)
        return Role::Declaration;
    if (w == Word::Other && code.is_punctuator(1, ':'))
        return Role::Statement; // a label
    return starts_declaration(code, tables.typedef_names, 0) ? Role::Declaration : Role::Statement;
}

// A token and a text to write in place of the tokens [first, last].
struct Swap {
    std::size_t first = 0;
    std::size_t last = 0;
    std::string text;
};

// Applies `edits`, sorted, to columns [begin, end) of `text`; an edit inside
// one already made is dropped, as the stage drops it.
std::string apply_edits(std::string_view text, std::size_t begin, std::size_t end, std::vector<HeldEdit>& edits)
{
    std::stable_sort(edits.begin(), edits.end(), comes_before);
    std::string result;
    std::size_t copied = begin;
    for (const HeldEdit& e : edits) {
        if (e.begin < copied || e.end > end)
            continue;
        result.append(text.substr(copied, e.begin - copied));
        result += e.text;
        copied = e.end;
    }
    result.append(text.substr(copied, end - copied));
    return result;
}

// The edits of one block's conversion. It reads the stage's edits as the
// other rewrites left them, sorted once, so that each text it renders costs
// only the edits within it; what it writes is gathered and handed to the
// stage at the end, when the stage's edits inside what it replaced go.
} // namespace

class AggregateRewrite::BlockEdits {
public:
    explicit BlockEdits(Buffer& b) : b(b) { std::stable_sort(b.edits.begin(), b.edits.end(), comes_before); }

    // The text of the held tokens [first, last], with the stage's edits
    // among them applied and `swaps`, in token order, in place of what they
    // cover; its lines joined by one blank.
    std::string render(std::size_t first, std::size_t last, const std::vector<Swap>& swaps) const;
    // Replaces what stands from column `from` of token `first`'s line to the
    // end of token `last` by `text`, keeping the comments among it.
    void replace(std::size_t first, std::size_t from, std::size_t last, const std::string& text);
    void add(std::size_t line, std::size_t begin, std::size_t end, std::string text)
    {
        written.push_back(HeldEdit{line, begin, end, std::move(text)});
    }
    // Drops the stage's edits inside what was replaced, whose result the
    // texts rendered hold already, and hands over the new ones.
    void commit();

private:
    Buffer& b;
    std::vector<HeldEdit> written;
    std::vector<HeldEdit> replaced; // the spans replaced, their text unused
};

std::string AggregateRewrite::BlockEdits::render(std::size_t first, std::size_t last, const std::vector<Swap>& swaps) const
{
    const Token& a = b.tokens[first];
    const Token& z = b.tokens[last];
    std::string out;
    std::vector<HeldEdit> local;
    std::size_t next_swap = 0;
    for (std::size_t line = a.line; line <= z.line; ++line) {
        const std::string& text = b.lines[line];
        const std::size_t begin = line == a.line ? a.begin : end_of_indentation(text);
        const std::size_t end = line == z.line ? z.end : end_of_text(text);
        while (next_swap < swaps.size() && b.tokens[swaps[next_swap].last].line < line)
            ++next_swap;
        if (begin >= end)
            continue;
        local.clear();
        // The swaps first, so that one wins over an edit of the same span.
        for (std::size_t i = next_swap; i < swaps.size() && b.tokens[swaps[i].first].line <= line; ++i) {
            const Token& from = b.tokens[swaps[i].first];
            const Token& to = b.tokens[swaps[i].last];
            const std::size_t sb = std::max(begin, line == from.line ? from.begin : 0);
            const std::size_t se = std::min(end, line == to.line ? to.end : text.size());
            if (sb <= se)
                local.push_back(HeldEdit{line, sb, se, line == from.line ? swaps[i].text : std::string()});
        }
        const HeldEdit key{line, begin, begin, {}};
        auto e = std::lower_bound(b.edits.begin(), b.edits.end(), key, [](const HeldEdit& x, const HeldEdit& y) {
            return x.line != y.line ? x.line < y.line : x.begin < y.begin;
        });
        for (; e != b.edits.end() && e->line == line && e->begin < end; ++e) {
            if (e->end <= end)
                local.push_back(*e);
        }
        const std::string piece = apply_edits(text, begin, end, local);
        if (!out.empty() && !piece.empty())
            out += ' ';
        out += piece;
    }
    return out;
}

void AggregateRewrite::BlockEdits::replace(std::size_t first, std::size_t from, std::size_t last, const std::string& text)
{
    const std::size_t first_line = b.tokens[first].line;
    const std::size_t last_line = b.tokens[last].line;
    std::size_t token = first;
    for (std::size_t line = first_line; line <= last_line; ++line) {
        const std::size_t begin = line == first_line ? from : end_of_indentation(b.lines[line]);
        const std::size_t end = line == last_line ? b.tokens[last].end : b.lines[line].size();
        std::string kept = line == first_line ? text : std::string();
        for (; token <= last && b.tokens[token].line <= line; ++token) {
            const Token& t = b.tokens[token];
            if (t.line == line && t.kind == TokenKind::Comment && t.begin >= begin && t.end <= end) {
                if (!kept.empty())
                    kept += ' ';
                kept += b.text(t);
            }
        }
        replaced.push_back(HeldEdit{line, begin, end, {}});
        // A line left with nothing keeps no indentation either.
        const std::size_t from_column = line != first_line && kept.empty() && end == b.lines[line].size() ? 0 : begin;
        if (begin < end || !kept.empty())
            add(line, from_column, std::max(begin, end), std::move(kept));
    }
}

void AggregateRewrite::BlockEdits::commit()
{
    std::sort(replaced.begin(), replaced.end(), comes_before);
    // Whether edit `e` lies inside a replaced span: the last one that begins
    // at or before it is the only one that can hold it, spans not overlapping.
    const auto inside = [&](const HeldEdit& e) {
        if (e.begin == e.end)
            return false;
        auto span = std::upper_bound(replaced.begin(), replaced.end(), e, [](const HeldEdit& x, const HeldEdit& y) {
            return x.line != y.line ? x.line < y.line : x.begin < y.begin;
        });
        if (span == replaced.begin())
            return false;
        --span;
        return span->line == e.line && span->begin <= e.begin && e.end <= span->end;
    };
    std::erase_if(b.edits, inside);
    for (HeldEdit& e : written)
        b.edits.push_back(std::move(e));
    written.clear();
    replaced.clear();
}

namespace {

// Whether token `index` is the "static" the aggregate pass put on its line.
const MadeStatic* made_static_at(const Buffer& b, std::size_t index)
{
    const Token& t = b.tokens[index];
    if (t.kind != TokenKind::Identifier || b.text(t) != "static")
        return nullptr;
    for (const MadeStatic& m : b.made_static) {
        if (m.line == t.line && t.begin == end_of_indentation(b.lines[t.line])
            && b.lines[t.line].compare(t.begin, 7, "static ") == 0)
            return &m;
    }
    return nullptr;
}

// The name of a directive, from the text of its line: "ifdef" of "# ifdef X".
std::string_view directive_name(std::string_view text)
{
    std::size_t i = end_of_indentation(text);
    if (i < text.size() && text[i] == '#')
        ++i;
    while (i < text.size() && is_blank_char(text[i]))
        ++i;
    std::size_t end = i;
    while (end < text.size() && is_name_char(text[end]))
        ++end;
    return text.substr(i, end - i);
}

bool has_directive(const Buffer& b, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i <= last; ++i) {
        if (b.tokens[i].kind == TokenKind::Directive)
            return true;
    }
    return false;
}

std::string join(const std::vector<std::string>& parts, std::string_view between)
{
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty())
            out += between;
        out += p;
    }
    return out;
}

std::string copy_statement(const Item& item, const std::string& from, bool has_memcpy)
{
    const std::string to = item.is_array ? item.name : "&" + item.name;
    const std::string source = item.is_array ? from : "&" + from;
    if (has_memcpy)
        return "memcpy((char *) " + to + ", (char *) " + source + ", sizeof " + item.name + ");";
    return "{ char *_Vd = (char *) " + to + ", *_Vs = (char *) " + source + "; unsigned _Vn = sizeof " + item.name
           + "; while (_Vn-- > 0) *_Vd++ = *_Vs++; }";
}

} // namespace

bool AggregateRewrite::wants(const Piece& piece, bool equals) const
{
    if (piece.scope != Scope::Block)
        return false;
    if (hold.active)
        return piece.depth == hold.depth;
    if (!buffer.made_static.empty()
        && (made_static_at(buffer, piece.first) != nullptr
            || (piece.lead == Lead::Declarators && opener_made_static() != nullptr)))
        return true;
    return equals && (piece.lead == Lead::Declarators || may_declare(piece));
}

// Whether the piece begins as a declaration may, from its first two code
// tokens: most statements with an "=" are told from one at once.
bool AggregateRewrite::may_declare(const Piece& piece) const
{
    const Token& t = buffer.tokens[piece.first];
    if (t.kind != TokenKind::Identifier)
        return false;
    const std::string_view word = buffer.text(t);
    const Word w = classify_word(word);
    if (w != Word::Other)
        return w != Word::Statement;
    if (tables.typedef_names.contains(word))
        return true;
    std::size_t next = piece.first + 1;
    while (next <= piece.last && buffer.tokens[next].kind == TokenKind::Comment)
        ++next;
    if (next > piece.last)
        return false;
    const Token& n = buffer.tokens[next];
    return n.kind == TokenKind::Identifier || (n.kind == TokenKind::Punctuator && buffer.text(n) == "*");
}

// The "static" that the aggregate pass put before the declaration that
// opened the member list closed last, while its tokens are held.
const MadeStatic* AggregateRewrite::opener_made_static() const
{
    const ClosedList& closed = members.last_closed();
    if (!closed.static_first || closed.opener_flushes != buffer.flushes || closed.opener >= buffer.tokens.size())
        return nullptr;
    return made_static_at(buffer, closed.opener);
}

// The declarators after a member list may be converted: its declaration
// named no storage class, or only the static the aggregate pass put there.
bool AggregateRewrite::converts_after_list(std::size_t depth) const
{
    const ClosedList& closed = members.last_closed();
    return closed.member_list && closed.depth == depth && (closed.plain || opener_made_static() != nullptr);
}

bool AggregateRewrite::keeps_initializer(std::size_t first, std::size_t brace, Lead lead, std::size_t depth)
{
    if (lead == Lead::Declarators)
        return converts_after_list(depth);
    if (lead != Lead::Fresh)
        return false;
    if (scan.first != first || scan.flushes != buffer.flushes || scan.next > brace)
        scan = WordScan{first, buffer.flushes, first, true};
    for (; scan.next < brace && scan.keeps; ++scan.next) {
        const std::size_t i = scan.next;
        const Token& t = buffer.tokens[i];
        if (t.kind != TokenKind::Identifier)
            continue;
        const std::string_view word = buffer.text(t);
        if (word == "static" && i == first && made_static_at(buffer, i) != nullptr)
            continue;
        const Word w = classify_word(word);
        if (w == Word::Statement || (w == Word::Storage && word != "auto"))
            scan.keeps = false;
    }
    return scan.keeps;
}

void AggregateRewrite::abandon()
{
    hold = Hold{};
}

void AggregateRewrite::piece(const Construct& c, const Piece& piece)
{
    if (piece.scope != Scope::Block || (hold.active && piece.depth != hold.depth))
        return;
    const Role role = role_of(c.code, tables, piece);
    if (role != Role::Declaration) {
        if (hold.active)
            finish(c.code.all_index(0), role == Role::BlockEnd);
        return;
    }
    Held held = read_held(c, piece);
    if (hold.active) {
        hold.declarations.push_back(std::move(held));
        return;
    }
    const bool converts = !held.untouched && std::any_of(held.items.begin(), held.items.end(), [](const Item& i) {
        return i.kind == Item::Kind::Aggregate;
    });
    if (!converts) {
        leave(held);
        return;
    }
    hold.active = true;
    hold.depth = piece.depth;
    hold.line = held.line;
    hold.declarations.push_back(std::move(held));
}

AggregateRewrite::Held AggregateRewrite::read_held(const Construct& c, const Piece& piece) const
{
    const Code& code = c.code;
    Held held;
    held.first = code.all_index(0);
    held.last = code.all_index(code.size() - 1);
    held.line = buffer.tokens[held.first].line;
    const bool after_list = piece.lead == Lead::Declarators;
    const Declaration d =
        read_declaration(code, tables.typedef_names, 0, code.size(), after_list ? Form::Declarators : Form::Full);
    for (const Declarator& dr : d.declarators) {
        if (dr.name != no_position)
            held.names.push_back(code.all_index(dr.name));
    }
    if (d.ending != Ending::Semicolon) {
        held.untouched = true;
        return held;
    }
    Shape base;
    if (after_list) {
        const ClosedList& closed = members.last_closed();
        held.untouched = !converts_after_list(piece.depth);
        if (const MadeStatic* made = closed.plain ? nullptr : opener_made_static()) {
            held.made_static = closed.opener;
            held.made_static_removed = made->removed;
        }
        held.type_name = closed.type_name;
        base = closed.shape;
    } else {
        for (std::size_t pos = 0; pos < d.specifiers_end; ++pos) {
            if (!code.is_identifier(pos) || code.word(pos) != Word::Storage || code.is(pos, "auto"))
                continue;
            const MadeStatic* made = pos == 0 ? made_static_at(buffer, held.first) : nullptr;
            if (made == nullptr) {
                held.untouched = true;
                return held;
            }
            held.made_static = held.first;
            held.made_static_removed = made->removed;
        }
        held.has_specifiers = d.specifiers_end > 0;
        held.specifiers_first = held.first;
        held.specifiers_last = held.has_specifiers ? code.all_index(d.specifiers_end - 1) : held.first;
        for (std::size_t pos = 0; pos < d.specifiers_end; ++pos) {
            if (code.is(pos, "auto") || code.all_index(pos) == held.made_static)
                held.dropped_from_type.push_back(code.all_index(pos));
        }
        base = members.base_of(code, 0, d.specifiers_end);
    }
    if (held.untouched)
        return held;
    const bool directive = has_directive(buffer, held.first, held.last);
    for (std::size_t i = 0; i < d.declarators.size(); ++i) {
        const Declarator& dr = d.declarators[i];
        if (!dr.has_initializer || dr.initializer.empty() || dr.name == no_position || dr.initializer.first < 2)
            continue;
        const std::optional<DeclaredShape> declared = members.declared(code, dr, base);
        if (!declared)
            continue;
        Item item;
        item.name = std::string(code.text(dr.name));
        item.last = i + 1 == d.declarators.size();
        item.name_token = code.all_index(dr.name);
        item.declarator_first = code.all_index(dr.first);
        item.declarator_last = code.all_index(dr.end - 1);
        item.before_equals = code.all_index(dr.initializer.first - 2);
        item.init_first = code.all_index(dr.initializer.first);
        item.init_last = code.all_index(dr.initializer.end - 1);
        item.value_first = item.init_first;
        item.value_last = item.init_last;
        const Shape& shape = declared->shape;
        const bool braced = is_braced(code, dr.initializer);
        const bool aggregate =
            shape.is_array() || (!shape.is_scalar() && braced); // a structure copied from another is assigned
        if (directive) {
            item.kind = aggregate ? Item::Kind::Failed : Item::Kind::Fixed;
            item.reason = "a directive stands among its lines";
        } else if (aggregate) {
            Walker walk(code, tables, members);
            item.is_array = shape.is_array();
            item.kind = Item::Kind::Aggregate;
            if (!walk.run(shape, item.name, dr.initializer)) {
                item.kind = Item::Kind::Failed;
                item.reason = walk.failure;
            } else if (shape.is_array() && shape.extents.front().empty) {
                if (declared->open_bracket == no_position || !walk.count_known) {
                    item.kind = Item::Kind::Failed;
                    item.reason = "its size is unknown";
                } else {
                    item.open_bracket = code.all_index(declared->open_bracket);
                    item.close_bracket = code.all_index(declared->close_bracket);
                    item.count = walk.count;
                }
            }
            for (const Range& r : walk.zeroes)
                item.zeroes.emplace_back(code.all_index(r.first), code.all_index(r.end - 1));
            for (const auto& [target, r] : walk.assignments)
                item.assignments.push_back(Assignment{target, code.all_index(r.first), code.all_index(r.end - 1)});
            if (item.kind == Item::Kind::Aggregate && held.type_name.empty() && after_list) {
                item.kind = Item::Kind::Failed;
                item.reason = "its type has no name";
            }
        } else if (braced) {
            // A scalar in braces, "int n = { 5 };", takes the value inside.
            if (dr.initializer.end - dr.initializer.first < 3) {
                item.kind = Item::Kind::Fixed;
            } else {
                item.value_first = code.all_index(dr.initializer.first + 1);
                item.value_last = code.all_index(dr.initializer.end - 2);
            }
        }
        held.items.push_back(std::move(item));
    }
    return held;
}

// A declaration this rewrite leaves as the classic rule does: it warns
// about the aggregates it cannot convert, and a line the aggregate pass
// made static for brackets that declare no array goes back as written.
void AggregateRewrite::leave(const Held& held)
{
    bool failed = false;
    for (const Item& item : held.items) {
        if (item.kind != Item::Kind::Failed)
            continue;
        failed = true;
        buffer.warn(held.line, "Initialised aggregate " + item.name + " not converted: " + item.reason);
    }
    if (!failed && held.made_static != no_position) {
        const Token& t = buffer.tokens[held.made_static];
        buffer.edit(t.line, t.begin, t.end + 1, held.made_static_removed);
    }
}

// Where the conditional directives among the held declarations leave
// them: the level of each, counted from the first one, and whether a
// directive ends or changes the branch that the first one stands in.
// Statements inserted at level 0 run whatever the branches: only an
// initializer at that level can move there.
bool AggregateRewrite::branches_allow(const std::vector<Held>& held, std::size_t at) const
{
    std::size_t level = 0;
    std::size_t next = 0;
    for (std::size_t i = held.front().first; i < at; ++i) {
        if (next < held.size() && held[next].first == i) {
            if (level > 0 && !held[next].items.empty())
                return false;
            ++next;
        }
        const Token& t = buffer.tokens[i];
        if (t.kind != TokenKind::Directive || t.continued)
            continue;
        const std::string_view name = directive_name(buffer.text(t));
        if (name == "if" || name == "ifdef" || name == "ifndef") {
            ++level;
        } else if (name == "else" || name == "elif") {
            if (level == 0)
                return false;
        } else if (name == "endif") {
            if (level == 0)
                return false;
            --level;
        }
    }
    return level == 0;
}

void AggregateRewrite::finish(std::size_t at, bool block_end)
{
    Hold done = std::move(hold);
    hold = Hold{};
    // Where the declarations it moves begin: the first aggregate it converts.
    std::size_t first_held = 0;
    std::size_t first_item = 0;
    for (std::size_t k = 0; k < done.declarations.size(); ++k) {
        const Held& h = done.declarations[k];
        const auto it = std::find_if(h.items.begin(), h.items.end(),
                                     [](const Item& i) { return i.kind == Item::Kind::Aggregate; });
        if (!h.untouched && it != h.items.end()) {
            first_held = k;
            first_item = static_cast<std::size_t>(it - h.items.begin());
            break;
        }
    }
    // One that stays initialised in its declaration after it would be set
    // before the values set where the declarations end: then nothing moves.
    // (A static one is set before the program runs.)
    std::string reason;
    if (!branches_allow(done.declarations, at))
        reason = "a conditional directive stands among the declarations of its block";
    if (reason.empty())
        reason = name_declared_after(done.declarations, first_held, first_item);
    for (std::size_t k = first_held; k < done.declarations.size() && reason.empty(); ++k) {
        const Held& h = done.declarations[k];
        if (h.untouched || h.made_static != no_position)
            continue;
        for (std::size_t i = k == first_held ? first_item : 0; i < h.items.size(); ++i) {
            if (h.items[i].kind == Item::Kind::Failed || h.items[i].kind == Item::Kind::Fixed) {
                reason = "the initializer of " + h.items[i].name + " in its block cannot move";
                break;
            }
        }
    }
    if (!reason.empty()) {
        for (Held& h : done.declarations) {
            for (Item& item : h.items) {
                if (item.kind == Item::Kind::Aggregate) {
                    item.kind = Item::Kind::Failed;
                    item.reason = reason;
                }
            }
            if (!h.untouched)
                leave(h);
        }
        return;
    }
    BlockEdits edits(buffer);
    std::vector<std::string> statements;
    std::vector<const Held*> left; // left after the edits are handed over, which reads them sorted
    for (std::size_t k = 0; k < done.declarations.size(); ++k) {
        Held& h = done.declarations[k];
        if (h.untouched)
            continue;
        const auto stays = std::find_if(h.items.begin(), h.items.end(), [](const Item& i) {
            return i.kind == Item::Kind::Failed || i.kind == Item::Kind::Fixed;
        });
        if (k < first_held) {
            left.push_back(&h);
        } else if (stays != h.items.end() && h.made_static != no_position) {
            // The static the aggregate pass put there is the whole declaration's.
            const std::string why = "the initializer of " + stays->name + " in its declaration cannot move";
            for (Item& item : h.items) {
                if (item.kind == Item::Kind::Aggregate) {
                    item.kind = Item::Kind::Failed;
                    item.reason = why;
                }
            }
            left.push_back(&h);
        } else {
            convert(h, k == first_held ? first_item : 0, edits, statements);
        }
    }
    insert_statements(at, block_end ? done.line : no_position, statements, edits);
    edits.commit();
    for (const Held* h : left)
        leave(*h);
}

// An initializer that moves to where the declarations end would see the
// names declared after it in the block, where it saw outer ones, as the
// "n" of "int a[1] = { n }; int n = 2;" does. Returns the warning's reason
// for the first such name, or "" when there is none. Names after a "." or
// "->" are members, not variables.
std::string AggregateRewrite::name_declared_after(const std::vector<Held>& held, std::size_t first_held,
                                                  std::size_t first_item) const
{
    std::unordered_map<std::string_view, std::size_t> declared; // each name: its last name token
    for (std::size_t k = first_held; k < held.size(); ++k) {
        for (std::size_t token : held[k].names) {
            std::size_t& last = declared[buffer.text(token)];
            last = std::max(last, token);
        }
    }
    // The first name in tokens [first, last] declared after `declarator`.
    const auto names_later = [&](std::size_t first, std::size_t last, std::size_t declarator) -> std::string_view {
        bool member = false;
        for (std::size_t i = first; i <= last; ++i) {
            const Token& t = buffer.tokens[i];
            if (t.kind == TokenKind::Comment)
                continue;
            if (t.kind == TokenKind::Identifier && !member) {
                const auto it = declared.find(buffer.text(t));
                if (it != declared.end() && it->second > declarator)
                    return it->first;
            }
            const std::string_view text = buffer.text(t);
            member = t.kind == TokenKind::Punctuator && (text == "." || text == "->");
        }
        return {};
    };
    for (std::size_t k = first_held; k < held.size(); ++k) {
        const Held& h = held[k];
        const bool stays = std::any_of(h.items.begin(), h.items.end(), [](const Item& i) {
            return i.kind == Item::Kind::Failed || i.kind == Item::Kind::Fixed;
        });
        if (h.untouched || (stays && h.made_static != no_position)) // static as a whole: nothing moves
            continue;
        for (std::size_t i = k == first_held ? first_item : 0; i < h.items.size(); ++i) {
            const Item& item = h.items[i];
            std::string_view later;
            if (item.kind == Item::Kind::Scalar) {
                later = names_later(item.value_first, item.value_last, item.name_token);
            } else if (item.kind == Item::Kind::Aggregate) {
                for (const Assignment& a : item.assignments) {
                    if (later.empty())
                        later = names_later(a.first, a.last, item.name_token);
                }
            }
            if (!later.empty())
                return "the initializer of " + item.name + " names " + std::string(later)
                       + ", which the block declares after it";
        }
    }
    return "";
}

// The type of the declaration for its templates: its specifiers without
// auto and without the static the aggregate pass put there.
std::string AggregateRewrite::type_of(const Held& h, const BlockEdits& edits) const
{
    if (!h.has_specifiers)
        return h.type_name;
    std::vector<Swap> swaps;
    for (std::size_t token : h.dropped_from_type)
        swaps.push_back(Swap{token, token, ""});
    std::string type = edits.render(h.specifiers_first, h.specifiers_last, swaps);
    const std::size_t begin = type.find_first_not_of(' ');
    if (begin == std::string::npos)
        return "";
    return type.substr(begin, type.find_last_not_of(' ') + 1 - begin);
}

// Items before `from_item` stay as they are; from it on, each initializer
// leaves the declaration for the statements.
void AggregateRewrite::convert(const Held& h, std::size_t from_item, BlockEdits& edits,
                               std::vector<std::string>& statements)
{
    if (h.made_static != no_position) {
        const Token& t = buffer.tokens[h.made_static];
        edits.add(t.line, t.begin, t.end + 1, h.made_static_removed);
    }
    std::string type;
    bool type_read = false;
    std::string appended; // templates written after the declaration's ";"
    for (std::size_t i = 0; i < h.items.size(); ++i) {
        const Item& item = h.items[i];
        if (i < from_item) {
            if (item.kind == Item::Kind::Failed)
                buffer.warn(h.line, "Initialised aggregate " + item.name + " not converted: " + item.reason);
            continue;
        }
        const std::size_t after_declarator = buffer.tokens[item.before_equals].end;
        if (item.kind == Item::Kind::Scalar) {
            statements.push_back(item.name + " = " + edits.render(item.value_first, item.value_last, {}) + ";");
            edits.replace(item.before_equals, after_declarator, item.init_last, "");
            continue;
        }
        if (!type_read) {
            type = type_of(h, edits);
            type_read = true;
        }
        // Everything is read before the edits that take the stage's over.
        const std::string name = "_V" + std::to_string(++templates);
        const std::string size = "[" + std::to_string(item.count) + "]";
        std::vector<Swap> swaps{Swap{item.name_token, item.name_token, name}};
        if (item.open_bracket != no_position)
            swaps.push_back(Swap{item.open_bracket, item.close_bracket, size});
        const std::string declarator = edits.render(item.declarator_first, item.declarator_last, swaps);
        const std::string declaration = "static " + type + (type.empty() ? "" : " ") + declarator;
        std::vector<Swap> zeroes;
        for (const auto& [first, last] : item.zeroes)
            zeroes.push_back(Swap{first, last, "0"});
        statements.push_back(copy_statement(item, name, has_memcpy));
        for (const Assignment& a : item.assignments)
            statements.push_back(a.target + " = " + edits.render(a.first, a.last, {}) + ";");
        if (item.last) {
            // The initializer stays where it is, as the template's.
            for (const auto& [first, last] : item.zeroes)
                edits.replace(first, buffer.tokens[first].begin, last, "0");
            const Token& t = buffer.tokens[item.before_equals];
            edits.add(t.line, t.end, t.end, "; " + declaration);
        } else {
            const std::string init = edits.render(item.init_first, item.init_last, zeroes);
            edits.replace(item.before_equals, after_declarator, item.init_last, "");
            appended += " " + declaration + " = " + init + ";";
        }
        if (item.open_bracket != no_position) {
            const Token& open = buffer.tokens[item.open_bracket];
            const Token& close = buffer.tokens[item.close_bracket];
            edits.add(open.line, open.begin, close.end, size);
        }
    }
    if (!appended.empty()) {
        const Token& t = buffer.tokens[h.last];
        edits.add(t.line, t.end, t.end, appended);
    }
}

// Writes the statements before token `at`: on lines of their own when it
// begins its line, indented as it is (or, before the "}" of the block, as
// the line `indent_line`), else on its line before it.
void AggregateRewrite::insert_statements(std::size_t at, std::size_t indent_line,
                                         const std::vector<std::string>& statements, BlockEdits& edits)
{
    if (statements.empty())
        return;
    const Token& t = buffer.tokens[at];
    const std::string& text = buffer.lines[t.line];
    if (end_of_indentation(text) != t.begin) {
        edits.add(t.line, t.begin, t.begin, join(statements, " ") + " ");
        return;
    }
    const std::string own = text.substr(0, t.begin);
    const std::string indent = indent_line == no_position
                                   ? own
                                   : buffer.lines[indent_line].substr(0, end_of_indentation(buffer.lines[indent_line]));
    edits.add(t.line, 0, t.begin, indent + join(statements, "\n" + indent) + "\n" + own);
}

} // namespace vorn
