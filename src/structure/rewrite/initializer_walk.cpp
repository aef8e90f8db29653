// Reads an initializer against the shape of its object, as C does: a brace
// list sets one object or member, and where braces are left out the
// elements fill the members and elements in order:
//     struct pt p[2] = { 1, f(), { 3, 4 } }
// sets p[0].x to 1 and p[0].y to f(), which the template holds as 0 and an
// assignment sets, and p[1] from its braces. An element without braces
// where a structure stands is that structure whole when the types of the
// tables say it is one of that type (the template holds { 0 } and an
// assignment copies it), and its first member otherwise. Designators,
// elements whose type cannot be told there and types whose members are
// unknown leave the aggregate as it is, unless every element is constant.
#include "structure/rewrite/aggregate_items.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "structure/know/expression_types.h"
#include "structure/read/words.h"

namespace vorn {

namespace {

// Elements of an aggregate nested deeper than this are not followed.
constexpr std::size_t max_nesting = 100;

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
    Walker(const Code& code, const Tables& tables, Shapes& shapes, const NameLookup& names)
        : code(code), tables(tables), shapes(shapes), names(names)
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

    std::vector<Zero> zeroes;                               // elements the template holds as zero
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
        if (shape.base == Shape::Base::Record && shape.record != nullptr && shapes.members(*shape.record).members_known) {
            const MemberRecord& record = shapes.members(*shape.record); // stays where it is while others are read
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
                zeroes.push_back(Zero{r, false});
                assignments.emplace_back(path, r);
            }
            return true;
        }
        if (shape.is_array() && is_string(code, r)) {
            ++s.next;
            return true;
        }
        // No braces: the elements go on into the first member or element,
        // unless this one is a structure of that type whole.
        std::size_t filled = 0;
        if (!shape.is_array() && !is_constant(code, tables, r)) {
            switch (element_of(shape, r)) {
            case Element::Whole:
                ++s.next;
                zeroes.push_back(Zero{r, true});
                assignments.emplace_back(path, r);
                return true;
            case Element::Part:
                break;
            case Element::Unknown:
                return fail("an element may be a whole structure");
            }
        }
        return aggregate(shape, path, s, false, depth, filled);
    }

    // What the element `r`, without braces where the structure or union
    // `shape` stands, is to it: that object whole, a value for its first
    // member, or a value whose type cannot be told.
    enum class Element : unsigned char { Whole, Part, Unknown };
    Element element_of(const Shape& shape, Range r) const
    {
        const std::optional<Type> type = expression_type(code, r, names);
        if (!type)
            return Element::Unknown;
        if (type->is_function())
            return Element::Part; // a function's name is a pointer to it
        const std::optional<Shape> value = shapes.of(*type);
        if (!value || value->base == Shape::Base::Unknown)
            return Element::Unknown;
        if (!value->is_record())
            return Element::Part; // a scalar, or an array that is a pointer to its first element
        if (value->record == nullptr || shape.record == nullptr)
            return Element::Unknown;
        return value->record == shape.record ? Element::Whole : Element::Part;
    }

    const Code& code;
    const Tables& tables;
    Shapes& shapes;
    const NameLookup& names;
    bool uncertain = false; // elements were given to a type whose members it does not know
};

} // namespace

bool is_constant_list(const Code& code, const Tables& tables, Range r)
{
    for (std::size_t pos = r.first; pos < r.end; ++pos) {
        const bool element_begins = code.is_punctuator(pos, '{') || code.is_punctuator(pos, ',');
        if (element_begins && pos + 1 < r.end && (code.is_punctuator(pos + 1, '.') || code.is_punctuator(pos + 1, '[')))
            return false;
    }
    return is_constant(code, tables, r);
}

bool is_braced(const Code& code, Range r)
{
    return r.end >= r.first + 2 && code.is_punctuator(r.first, '{') && code.partner(r.first) == r.end - 1;
}

InitializerWalk walk_initializer(const Code& code, const Tables& tables, Shapes& shapes, const NameLookup& names,
                                 const Shape& shape, const std::string& name, Range init)
{
    Walker walker(code, tables, shapes, names);
    InitializerWalk walk;
    walk.ok = walker.run(shape, name, init);
    walk.zeroes = std::move(walker.zeroes);
    walk.assignments = std::move(walker.assignments);
    walk.count = walker.count;
    walk.count_known = walker.count_known;
    walk.failure = std::move(walker.failure);
    return walk;
}

} // namespace vorn
