// Reads an initializer against the shape of its object, as C does: a brace
// list sets one object or member, and where braces are left out the
// elements fill the members and elements in order:
//     struct pt p[2] = { 1, f(), { 3, 4 } }
// sets p[0].x to 1 and p[0].y to f(), which the template holds as 0 and an
// assignment sets, and p[1] from its braces. An element without braces
// where a structure stands is that structure whole when the types of the
// tables say it is one of that type (the template holds { 0 } and an
// assignment copies it), and its first member otherwise. Elements whose
// type cannot be told there and types whose members are unknown leave the
// aggregate as it is, unless every element is constant. Designated
// initializers are read as a tree (initializer_tree.h) instead.
#include "structure/rewrite/aggregate_items.h"

#include <algorithm>
#include <string_view>

#include "structure/know/expression_types.h"
#include "structure/rewrite/initializer_tree.h"

namespace vorn {

namespace {

// Elements of an aggregate nested deeper than this are not followed.
constexpr std::size_t max_nesting = 100;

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
        count = string_size(code, r);
        count_known = true;
        return true;
    }

    // The brace list at `open` sets the object `shape` at `path` whole.
    bool braced(const Shape& shape, const std::string& path, std::size_t open, std::size_t depth, bool outermost)
    {
        if (depth > max_nesting)
            return fail("it is nested too deeply");
        Stream s{initializer_elements(code, open)};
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
            switch (element_of(code, shapes, names, shape, r)) {
            case ElementOf::Whole:
                ++s.next;
                zeroes.push_back(Zero{r, true});
                assignments.emplace_back(path, r);
                return true;
            case ElementOf::Part:
                break;
            case ElementOf::Unknown:
                return fail("an element may be a whole structure");
            }
        }
        return aggregate(shape, path, s, false, depth, filled);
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
    return !needs_tree(code, r) && is_constant(code, tables, r);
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
