// The reading follows C99's rule of the current object: each brace list
// sets one object whole, its elements fill the members and elements in
// order, an element without braces where an aggregate stands goes on into
// its first member (the braces left out), and a designator moves the place
// within the innermost brace list, from where the next elements go on.
// A later value for the same member replaces an earlier one. Indexes are
// integer constants, enumerators and macros of such values included. The
// tree is written out in initializer_tree_writing.cpp.
#include "structure/rewrite/initializer_tree.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

#include "structure/know/constant_names.h"
#include "structure/read/buffer.h"
#include "structure/read/constants.h"
#include "structure/read/tokens.h"
#include "structure/read/words.h"

namespace vorn {

namespace {

// Lists nested deeper than this are not followed; trees larger than this,
// or ranges longer, are not built.
constexpr std::size_t max_nesting = 100;
constexpr std::size_t max_nodes = std::size_t{1} << 20;
constexpr std::int64_t max_range = std::int64_t{1} << 16;
// The size of an array that takes as many elements as come. No position reaches it, so max_nodes
// is what bounds such an array.
constexpr std::size_t unbounded = static_cast<std::size_t>(-1);

} // namespace

// Counts the characters a literal stands for, an escape as one and the terminating null left out.
// A prefix before the opening quote is skipped, and a literal too short to hold both quotes counts
// as 0.
std::size_t literal_length(std::string_view literal)
{
    const std::size_t open = literal.find('"');
    if (open == std::string_view::npos || literal.size() < open + 2)
        return 0;
    const std::string_view body = literal.substr(open + 1, literal.size() - open - 2);
    std::size_t count = 0;
    // Each round counts one character; an escape moves `i` on to its last character first, so its
    // other characters are not counted again.
    for (std::size_t i = 0; i < body.size(); ++i, ++count) {
        if (body[i] != '\\' || i + 1 >= body.size())
            continue;
        ++i;
        if (body[i] >= '0' && body[i] <= '7') {
            // An octal escape ends after three digits, whatever follows: the body \0123 is \012
            // and then 3, a count of 2.
            for (std::size_t digits = 1; digits < 3 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7';
                 ++digits)
                ++i;
        } else if (body[i] == 'x') {
            // A hexadecimal escape has no such limit and takes every hex digit after it: \x41b
            // counts as 1.
            while (i + 1 < body.size() && std::isxdigit(static_cast<unsigned char>(body[i + 1])))
                ++i;
        }
    }
    return count;
}

// Cuts the list opened at `open` at its own commas; those inside nested brackets belong to the
// element around them. "{ 1, { 2, 3 }, 4, }" gives three ranges, as a comma right before the "}"
// starts no further element, and "{}" gives none.
std::vector<Range> initializer_elements(const Code& code, std::size_t open)
{
    std::vector<Range> items;
    const std::size_t close = code.partner(open);
    if (close == no_position || close <= open)
        return items; // an unpaired brace: no elements to tell apart
    std::size_t start = open + 1;
    std::size_t pos = start;
    while (pos < close) {
        if (code.is_punctuator(pos, ',')) {
            items.push_back(Range{start, pos});
            start = ++pos;
            continue;
        }
        const std::size_t partner = code.partner(pos);
        // Only a partner ahead and inside this list is jumped to. A bracket without one is passed
        // as a single token, so the loop moves forward even when brackets do not pair.
        pos = partner != no_position && partner > pos && partner < close ? partner + 1 : pos + 1;
    }
    if (start < close)
        items.push_back(Range{start, close});
    return items;
}

namespace {

// One step of a designator: ".name", "[i]", or the GNU range "[a ... b]".
struct Step {
    // Tells which fields count: `name` when true, else `first` and `last`, both included and equal
    // for a plain "[i]".
    bool member = false;
    std::string_view name;
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// Builds the tree from the top down. list() turns each element into a path of positions below its
// own node, and at() and child() make the nodes on that path when first asked for. A reader serves
// one tree, since its node count and root are never reset.
class TreeReader {
public:
    TreeReader(const Code& code, const Tables& tables, Shapes& shapes, const NameLookup& names)
        : code(code), tables(tables), shapes(shapes), names(names), constants(tables)
    {
    }

    bool read(InitNode& root, Range init)
    {
        // size_of() compares addresses with this to tell the declared object from the arrays
        // inside it, so the root must stay where it is while the reading lasts.
        tree_root = &root;
        resolve_extents(root.shape);
        if (root.shape.is_array() && is_string(code, init)) {
            root.kind = InitNode::Kind::String;
            root.value = init;
            root.constant = true;
            return true;
        }
        if (!is_braced(code, init))
            return failure.fail("its initializer is neither a list nor a string");
        return list(root, init.first, 0);
    }

    // Set by a designator at any depth, not just in the outermost list.
    bool designated = false;
    FirstFailure failure;

private:

    // The brace list at `open` sets `node` whole.
    bool list(InitNode& node, std::size_t open, std::size_t depth)
    {
        // `depth` counts brace lists only; levels entered with their braces left out are bounded
        // in apply() by the length of the path.
        if (depth > max_nesting)
            return failure.fail("it is nested too deeply");
        const std::vector<Range> items = initializer_elements(code, open);
        // A brace list replaces all that was set in the object before: after "[0] = { 1, 2 }, [0]
        // = { 3 }" nothing of the 1 and 2 is left.
        node.children.clear();
        if (node.shape.is_scalar()) {
            // "{ 5 }" for a scalar: its one value.
            node.kind = InitNode::Kind::Unset;
            if (items.empty())
                return true;
            // The range of two tokens makes needs_tree() look only at what follows this "{", so a
            // designator inside a scalar's braces is refused along with a second element or a
            // second pair of braces.
            if (items.size() > 1 || is_braced(code, items.front()) || needs_tree(code, Range{open, open + 2}))
                return failure.fail("it has more elements than its type holds");
            return set_value(node, items.front());
        }
        // An empty list passes even here, as no member has to be known to place nothing.
        if (node.shape.base == Shape::Base::Unknown && !items.empty())
            return failure.fail("the members of its type are unknown");
        node.kind = InitNode::Kind::List;
        // Without a designator a union's list sets its first member; designate() changes this when
        // another is named.
        node.member = 0;
        // The place the next element takes, counted from `node`; it has more than one entry while
        // inside an aggregate whose braces are left out. For struct { int a[2]; int b; } and "{ 1,
        // 2, 3 }" the values land at {0,0}, {0,1} and {1}: after the 2 the path is {0,2}, which
        // leave_full_levels() turns into {1}.
        std::vector<std::size_t> path{0};
        for (Range item : items) {
            std::vector<Step> steps;
            if (!designators(item, steps))
                return false;
            if (!steps.empty()) {
                designated = true;
                // A designator counts from this list's own object, not from where the last element
                // ended. The path it leaves behind is where the next elements go on: in "{ .a[0] =
                // 1, 2 }" the 2 goes to a[1].
                path.clear();
                if (!designate(node, steps, 0, path, item, depth))
                    return false;
            } else {
                // Full levels are left only when another element comes, so a list that fills its
                // object exactly ends with the path one past the end and does not fail.
                if (!leave_full_levels(node, path) || !apply(node, path, item, depth))
                    return false;
            }
            ++path.back();
        }
        return true;
    }

    // Leaves the levels entered by braces left out whose members are all
    // set, for the next member after them.
    bool leave_full_levels(InitNode& node, std::vector<std::size_t>& path)
    {
        for (;;) {
            const InitNode* parent = at(node, path, path.size() - 1);
            if (parent == nullptr)
                return false;
            std::size_t size = 0;
            if (!size_of(*parent, size))
                return false;
            if (path.back() < size)
                return true;
            // The list's own object is full, and no level is left to return to.
            if (path.size() == 1)
                return failure.fail("it has more elements than its type holds");
            path.pop_back();
            // The place now names the aggregate just filled, so it moves on by one. The loop then
            // checks again, since that level may be full as well.
            ++path.back();
        }
    }

    // How many members or elements `n` takes in order.
    bool size_of(const InitNode& n, std::size_t& size)
    {
        if (n.shape.is_array()) {
            const Extent& e = n.shape.extents.front();
            if (e.known)
                size = e.count;
            else if (&n == tree_root && e.empty)
                size = unbounded;
            else
                return failure.fail("its size is unknown");
            return true;
        }
        if (n.shape.is_record()) {
            const MemberRecord& r = shapes.members(*n.shape.record);
            if (!r.members_known)
                return failure.fail("the members of its type are unknown");
            // In order, a union takes a single value; its other members are reached by designators
            // only.
            size = r.is_union ? 1 : r.members.size();
            return true;
        }
        size = 0;
        return true;
    }

    // The member or element at `pos` of `n`, which becomes a list.
    InitNode* child(InitNode& n, std::size_t pos)
    {
        // An object set earlier by a value, a string or a whole structure loses it once something
        // inside it is named.
        if (n.kind != InitNode::Kind::List) {
            n.kind = InitNode::Kind::List;
            n.children.clear();
            n.member = 0;
        }
        if (n.shape.is_array()) {
            std::size_t size = 0;
            if (!size_of(n, size))
                return nullptr;
            if (pos >= size) {
                failure.fail("it has more elements than its type holds");
                return nullptr;
            }
            if (pos >= n.children.size()) {
                // Counted before the children are made, so that "[5000000] = 1" fails here without
                // allocating. The count never goes down, even when children are cleared and made
                // again.
                nodes += pos + 1 - n.children.size();
                if (nodes > max_nodes) {
                    failure.fail("it is too large");
                    return nullptr;
                }
                // An element has one extent less than its array: the children of int a[2][3] have
                // the shape int [3].
                Shape element = n.shape;
                element.extents.erase(element.extents.begin());
                resolve_extents(element);
                const std::size_t old = n.children.size();
                // Growing may move the children already there, so no pointer from an earlier
                // child() or at() into this array may be kept across it. The callers find their
                // nodes anew from the path.
                n.children.resize(pos + 1);
                for (std::size_t i = old; i <= pos; ++i)
                    n.children[i].shape = element;
            }
            return &n.children[pos];
        }
        if (!n.shape.is_record()) {
            failure.fail("the members of its type are unknown");
            return nullptr;
        }
        const MemberRecord& r = shapes.members(*n.shape.record);
        if (!r.members_known) {
            failure.fail("the members of its type are unknown");
            return nullptr;
        }
        // A union's position is 0 whichever member is set; `n.member` tells which one it is.
        const std::size_t member = r.is_union ? n.member : pos;
        if ((r.is_union && pos > 0) || member >= r.members.size()) {
            failure.fail("it has more elements than its type holds");
            return nullptr;
        }
        // All members are made together, so a member's position is also its index in `children`. A
        // union gets one child, for the member chosen.
        if (n.children.empty()) {
            const std::size_t first = r.is_union ? member : 0;
            const std::size_t last = r.is_union ? member + 1 : r.members.size();
            nodes += last - first;
            for (std::size_t i = first; i < last; ++i) {
                InitNode c;
                c.shape = r.members[i].shape;
                resolve_extents(c.shape);
                n.children.push_back(std::move(c));
            }
        }
        return &n.children[r.is_union ? 0 : pos];
    }

    // The node at the first `levels` positions of `path` below `node`.
    InitNode* at(InitNode& node, const std::vector<std::size_t>& path, std::size_t levels)
    {
        InitNode* n = &node;
        // Not a mere lookup: child() makes missing nodes on the way and may turn a value into a
        // list. With `levels` 0 the answer is `node` itself.
        for (std::size_t k = 0; k < levels && n != nullptr; ++k)
            n = child(*n, path[k]);
        return n;
    }

    // Counts the extents written with enumerators and macros, "[N + 1]".
    void resolve_extents(Shape& shape) const
    {
        for (Extent& e : shape.extents) {
            if (e.known || e.text.empty())
                continue;
            // The extent's text is read as code of its own: with N being 3, "[N + 1]" gets the
            // count 4. Text that gives no constant, or a negative one, leaves the extent unknown,
            // which fails only if size_of() needs it.
            Buffer scratch;
            scratch.lines.emplace_back(e.text);
            if (tokenize_code(scratch.lines.front(), 0, 0, scratch.tokens) != LexState::Code || scratch.tokens.empty())
                continue;
            CodeStorage storage;
            const Code extent(scratch, scratch.tokens, 0, scratch.tokens.size() - 1, storage);
            const std::optional<std::int64_t> v = integer_constant(extent, 0, extent.size(), &constants);
            if (v && *v >= 0) {
                e.count = static_cast<std::size_t>(*v);
                e.known = true;
            }
        }
    }

    bool set_value(InitNode& n, Range value)
    {
        n.kind = InitNode::Kind::Value;
        n.value = value;
        n.constant = is_constant(code, tables, value);
        // What an earlier list put below this node must not outlive the value that replaces it.
        n.children.clear();
        return true;
    }

    // Sets the object at `path` from the element `value`: a brace list sets
    // it whole; else, where an aggregate stands, the value goes on into its
    // first member, the path going down with it.
    bool apply(InitNode& node, std::vector<std::size_t>& path, Range value, std::size_t depth)
    {
        // Each round looks one level further down, until the value finds an object it can set:
        // with braces, by a string, as a scalar or as a whole structure.
        for (;;) {
            InitNode* t = at(node, path, path.size());
            if (t == nullptr)
                return false;
            if (is_braced(code, value))
                return list(*t, value.first, depth + 1);
            // A string fills the innermost array only: for char a[2][4], "ab" first goes down from
            // `a` to a[0] and is set there.
            if (t->shape.is_array() && t->shape.extents.size() == 1 && t->shape.base == Shape::Base::Scalar
                && is_string(code, value)) {
                t->kind = InitNode::Kind::String;
                t->value = value;
                t->constant = true;
                t->children.clear();
                return true;
            }
            if (t->shape.is_scalar())
                return set_value(*t, value);
            if (t->shape.base == Shape::Base::Unknown)
                return failure.fail("the members of its type are unknown");
            if (t->shape.is_record()) {
                // A structure's element may be a value of that very structure or the first of its
                // members. The two readings place all later elements differently, so an unknown
                // type ends the reading rather than being taken for either.
                switch (element_of(code, shapes, names, t->shape, value)) {
                case ElementOf::Whole:
                    t->kind = InitNode::Kind::Whole;
                    t->value = value;
                    t->constant = false;
                    t->children.clear();
                    return true;
                case ElementOf::Part:
                    break;
                case ElementOf::Unknown:
                    return failure.fail("an element may be a whole structure");
                }
            }
            if (path.size() > max_nesting)
                return failure.fail("it is nested too deeply");
            path.push_back(0);
        }
    }

    // Reads the designators an element begins with into `steps`, and moves
    // `item` past their "=". "name: value", the old GNU form, names a
    // member too.
    bool designators(Range& item, std::vector<Step>& steps)
    {
        // This form has one step and no "=", so it is read apart from the others, and only when a
        // value follows the ":".
        if (code.is_identifier(item.first) && code.is_punctuator(item.first + 1, ':') && item.end > item.first + 2) {
            steps.push_back(Step{true, code.text(item.first), 0, 0});
            item.first += 2;
            return true;
        }
        std::size_t pos = item.first;
        while (pos < item.end) {
            if (code.is_punctuator(pos, '.') && code.is_identifier(pos + 1)) {
                steps.push_back(Step{true, code.text(pos + 1), 0, 0});
                pos += 2;
                continue;
            }
            if (!code.is_punctuator(pos, '['))
                break;
            const std::size_t close = code.partner(pos);
            if (close == no_position || close >= item.end)
                return failure.fail("it names members or elements by designators it cannot read");
            std::size_t dots = pos + 1;
            // Without "..." this stops at the "]", and the single index then serves as both ends
            // of the range.
            while (dots < close && !code.is(dots, "..."))
                ++dots;
            const std::optional<std::int64_t> first = integer_constant(code, pos + 1, dots, &constants);
            const std::optional<std::int64_t> last =
                dots < close ? integer_constant(code, dots + 1, close, &constants) : first;
            // The order matters: once `first` is not negative and `last` not below it, the
            // subtraction cannot overflow. "[0 ... 65535]" is the longest range from 0 that
            // passes.
            if (!first || !last || *first < 0 || *last < *first || *last - *first >= max_range)
                return failure.fail("a designator's index is no constant it can read");
            steps.push_back(Step{false, {}, *first, *last});
            pos = close + 1;
        }
        if (steps.empty())
            return true;
        // A designator must be followed by "=" and at least one token of value; "[2] 5" is
        // refused.
        if (!code.is_punctuator(pos, '=') || pos + 1 >= item.end)
            return failure.fail("it names members or elements by designators it cannot read");
        item.first = pos + 1;
        return true;
    }

    // Follows steps [k, end) from the object at `path` and sets what they
    // name from `value`; a range sets each element it covers. `path` ends
    // as the place of the last one set.
    bool designate(InitNode& node, const std::vector<Step>& steps, std::size_t k, std::vector<std::size_t>& path,
                   Range value, std::size_t depth)
    {
        // With an empty path this is the list's own object; each step followed goes one level
        // deeper.
        InitNode* x = at(node, path, path.size());
        if (x == nullptr)
            return false;
        const Step& step = steps[k];
        std::int64_t first = step.first;
        std::int64_t last = step.last;
        if (step.member) {
            if (!x->shape.is_record())
                return failure.fail("a designator names a member of what is no structure");
            const MemberRecord& r = shapes.members(*x->shape.record);
            if (!r.members_known)
                return failure.fail("the members of its type are unknown");
            const auto it = std::find_if(r.members.begin(), r.members.end(),
                                         [&](const Member& m) { return m.name == step.name; });
            if (it == r.members.end())
                return failure.fail("a designator names a member its type does not have");
            const std::size_t index = static_cast<std::size_t>(it - r.members.begin());
            // Naming another member of a union drops what the former one held, while naming the
            // same one again keeps it, so that ".u.a.x = 1, .u.a.y = 2" sets both.
            if (r.is_union && (x->kind != InitNode::Kind::List || x->member != index)) {
                x->kind = InitNode::Kind::List;
                x->children.clear();
                x->member = index;
            }
            first = last = r.is_union ? 0 : static_cast<std::int64_t>(index);
        } else if (!x->shape.is_array()) {
            return failure.fail("a designator names an element of what is no array");
        }
        const std::size_t level = path.size();
        for (std::int64_t i = first; i <= last; ++i) {
            // The steps below and apply() may have lengthened the path, so each element of a range
            // starts again from this level. After "[0 ... 2] = 1" the path ends in 2, and the next
            // element goes to 3.
            path.resize(level);
            path.push_back(static_cast<std::size_t>(i));
            const bool ok = k + 1 < steps.size() ? designate(node, steps, k + 1, path, value, depth)
                                                  : apply(node, path, value, depth);
            if (!ok)
                return false;
        }
        return true;
    }

    const Code& code;
    const Tables& tables;
    Shapes& shapes;
    const NameLookup& names;
    const TableConstants constants;
    const InitNode* tree_root = nullptr;
    std::size_t nodes = 0;
};

} // namespace

// The "}" of the first "{" must be the last token of the range: "{ 1 }, { 2 }" begins and ends
// with braces but is not one list. A compound literal begins with "(" and is none either.
bool is_braced(const Code& code, Range r)
{
    return r.end >= r.first + 2 && code.is_punctuator(r.first, '{') && code.partner(r.first) == r.end - 1;
}

// Adjacent literals, which C joins into one, count as a string; an empty range or a string in
// parentheses does not.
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

// The elements an array needs to hold the string, with one terminating null for all its pieces:
// "ab" "c" gives 4.
std::size_t string_size(const Code& code, Range r)
{
    std::size_t count = 1;
    for (std::size_t pos = r.first; pos < r.end; ++pos)
        count += literal_length(code.text(pos));
    return count;
}

// Judged by the words alone, with nothing evaluated: keywords, typedef names and tags pass, and
// any other name makes the value not constant, even where its address alone is taken.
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

// Tells whether a value without braces sets the whole structure `shape` or goes on into its first
// member. Two structures are the same when they share one record, whatever their members look
// like.
ElementOf element_of(const Code& code, const Shapes& shapes, const NameLookup& names, const Shape& shape, Range r)
{
    const std::optional<Type> type = expression_type(code, r, names);
    if (!type)
        return ElementOf::Unknown;
    if (type->is_function())
        return ElementOf::Part; // a function's name is a pointer to it
    const std::optional<Shape> value = shapes.of(*type);
    if (!value || value->base == Shape::Base::Unknown)
        return ElementOf::Unknown;
    if (!value->is_record())
        return ElementOf::Part; // a scalar, or an array that is a pointer to its first element
    if (value->record == nullptr || shape.record == nullptr)
        return ElementOf::Unknown;
    return value->record == shape.record ? ElementOf::Whole : ElementOf::Part;
}

// A designator can only stand right after a "{" or a ",", so the "." of "s.x" and the "[" of
// "t[1]" inside a value are not taken for one. Lists nested in the range are searched too.
bool needs_tree(const Code& code, Range r)
{
    for (std::size_t pos = r.first; pos + 1 < r.end; ++pos) {
        const bool element_begins = code.is_punctuator(pos, '{') || code.is_punctuator(pos, ',');
        if (!element_begins)
            continue;
        const std::size_t next = pos + 1;
        if (code.is_punctuator(next, '.') || code.is_punctuator(next, '[')
            || (code.is_identifier(next) && code.is_punctuator(next + 1, ':')))
            return true;
    }
    return false;
}

// When `ok` is false, `failure` holds the first reason and the root may be filled in part, so it
// is not to be written out.
InitTree read_initializer_tree(const Code& code, const Tables& tables, Shapes& shapes, const NameLookup& names,
                               const Shape& shape, Range init)
{
    InitTree tree;
    tree.root.shape = shape;
    TreeReader reader(code, tables, shapes, names);
    tree.ok = reader.read(tree.root, init);
    tree.designated = reader.designated;
    tree.failure = std::move(reader.failure.reason);
    return tree;
}

// For an array without a written size this is the size its initializer gives it: "{ [4] = 1, [0] =
// 2 }" gives 5, since child() makes the elements up to the highest one named. A string counts its
// terminating null.
std::size_t tree_count(const Code& code, const InitNode& root)
{
    if (root.kind == InitNode::Kind::String)
        return string_size(code, root.value);
    return root.kind == InitNode::Kind::List ? root.children.size() : 0;
}

} // namespace vorn
