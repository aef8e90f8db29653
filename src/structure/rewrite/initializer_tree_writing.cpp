// Writes the tree of an initializer (read by initializer_tree.cpp) as K&R
// C can take it: a positional list, with or without the assignments that a
// static template needs for what is not constant, or the assignments that
// set every scalar member and element one by one. For "struct pt ps[3]":
//     { [2].y = f(), [0] = { 1 } }   template { { 1 }, { 0 }, { 0, 0 } }
//                                    and ps[2].y = f();
//                                    one by one ps[0].x = 1; ps[0].y = 0; ...
// What the tree leaves unset is zero; a union's member other than its first
// is never written in a list.
#include "structure/rewrite/initializer_tree.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace vorn {

namespace {

// The default limit on the assignments: none.
constexpr std::size_t unbounded = static_cast<std::size_t>(-1);

// Writes trees as text, positionally or as assignments.
class TreeWriter {
public:
    TreeWriter(Shapes& shapes, const RenderValue& render) : shapes(shapes), render(render) {}

    bool positional(const InitNode& n, const std::string& path, std::vector<TreeAssignment>* assignments,
                    std::string& out)
    {
        switch (n.kind) {
        case InitNode::Kind::Unset:
            out += n.shape.is_scalar() ? "0" : "{ 0 }";
            return true;
        case InitNode::Kind::Value:
        case InitNode::Kind::Whole:
            if (assignments != nullptr && (!n.constant || n.kind == InitNode::Kind::Whole)) {
                out += n.kind == InitNode::Kind::Whole ? "{ 0 }" : "0";
                assignments->push_back(TreeAssignment{path, render(n.value)});
            } else {
                out += render(n.value);
            }
            return true;
        case InitNode::Kind::String:
            out += render(n.value);
            return true;
        case InitNode::Kind::List:
            break;
        }
        if (n.shape.is_record() && shapes.members(*n.shape.record).is_union && n.member != 0) {
            // Only a union's first member can be written in a list.
            if (assignments == nullptr)
                return failure.fail("it sets a member of a union other than its first");
            out += "{ 0 }";
            return n.children.empty() || set_members(n.children.front(), path + "." + member_name(n, 0), *assignments);
        }
        std::size_t end = n.children.size();
        while (end > 0 && n.children[end - 1].kind == InitNode::Kind::Unset)
            --end;
        if (end == 0) {
            out += "{ 0 }";
            return true;
        }
        out += "{ ";
        for (std::size_t i = 0; i < end; ++i) {
            if (i > 0)
                out += ", ";
            if (!positional(n.children[i], path + step(n, i), assignments, out))
                return false;
        }
        out += " }";
        return true;
    }

    // Assignments for what the tree sets, and nothing else.
    bool set_members(const InitNode& n, const std::string& path, std::vector<TreeAssignment>& out)
    {
        switch (n.kind) {
        case InitNode::Kind::Unset:
            return true;
        case InitNode::Kind::Value:
        case InitNode::Kind::Whole:
            out.push_back(TreeAssignment{path, render(n.value)});
            return true;
        case InitNode::Kind::String:
            return characters(n, path, out);
        case InitNode::Kind::List:
            break;
        }
        for (std::size_t i = 0; i < n.children.size(); ++i) {
            if (!set_members(n.children[i], path + step(n, i), out))
                return false;
        }
        return true;
    }

    // Assignments for every scalar of the object, 0 where the tree sets none.
    bool every_member(const InitNode& n, const std::string& path, std::vector<TreeAssignment>& out)
    {
        if (out.size() > limit)
            return failure.fail("it has too many members to set one by one");
        if (n.kind == InitNode::Kind::Value || n.kind == InitNode::Kind::Whole) {
            out.push_back(TreeAssignment{path, render(n.value)});
            return true;
        }
        if (n.kind == InitNode::Kind::String)
            return characters(n, path, out);
        if (n.shape.is_scalar()) {
            out.push_back(TreeAssignment{path, "0"});
            return true;
        }
        if (n.shape.is_array()) {
            const Extent& e = n.shape.extents.front();
            const std::size_t count = e.known ? e.count : n.children.size();
            if (!e.known && !e.empty)
                return failure.fail("its size is unknown");
            Shape element = n.shape;
            element.extents.erase(element.extents.begin());
            for (std::size_t i = 0; i < count; ++i) {
                if (!every_member(child_or_zero(n, i, element), path + "[" + std::to_string(i) + "]", out))
                    return false;
            }
            return true;
        }
        if (!n.shape.is_record() || !shapes.members(*n.shape.record).members_known)
            return failure.fail("the members of its type are unknown");
        const MemberRecord& r = shapes.members(*n.shape.record);
        if (r.is_union) {
            const std::size_t m = n.kind == InitNode::Kind::List ? n.member : 0;
            if (m >= r.members.size())
                return true;
            InitNode zero;
            zero.shape = r.members[m].shape;
            const InitNode& c = n.kind == InitNode::Kind::List && !n.children.empty() ? n.children.front() : zero;
            return every_member(c, path + "." + r.members[m].name, out);
        }
        for (std::size_t i = 0; i < r.members.size(); ++i) {
            if (!every_member(child_or_zero(n, i, r.members[i].shape), path + "." + r.members[i].name, out))
                return false;
        }
        return true;
    }

    std::size_t limit = unbounded;
    FirstFailure failure;

private:

    // The child at `i`, or a zero of `shape` where the tree holds none.
    const InitNode& child_or_zero(const InitNode& n, std::size_t i, const Shape& shape)
    {
        if (n.kind == InitNode::Kind::List && i < n.children.size())
            return n.children[i];
        zeros.emplace_back();
        zeros.back().shape = shape;
        return zeros.back();
    }

    // A string into a character array, one character at a time, 0 past it.
    bool characters(const InitNode& n, const std::string& path, std::vector<TreeAssignment>& out)
    {
        const Extent& e = n.shape.extents.front();
        const std::string literal = render(n.value);
        std::size_t length = literal_length(literal) + 1;
        const std::size_t count = e.known ? e.count : length;
        length = std::min(length, count);
        for (std::size_t i = 0; i < count; ++i) {
            if (out.size() > limit)
                return failure.fail("it has too many members to set one by one");
            const std::string index = std::to_string(i);
            out.push_back(TreeAssignment{path + "[" + index + "]", i < length ? literal + "[" + index + "]" : "0"});
        }
        return true;
    }

    std::string member_name(const InitNode& n, std::size_t i)
    {
        const MemberRecord& r = shapes.members(*n.shape.record);
        const std::size_t m = r.is_union ? n.member : i;
        return m < r.members.size() ? r.members[m].name : std::string();
    }

    std::string step(const InitNode& n, std::size_t i)
    {
        if (n.shape.is_array())
            return "[" + std::to_string(i) + "]";
        return "." + member_name(n, i);
    }

    Shapes& shapes;
    const RenderValue& render;
    std::deque<InitNode> zeros; // the zero nodes lent out, which stay where they are
};

} // namespace

bool write_positional(Shapes& shapes, const InitNode& root, const std::string& name, const RenderValue& render,
                      std::vector<TreeAssignment>* assignments, std::string& text, std::string& failure)
{
    TreeWriter writer(shapes, render);
    const bool ok = writer.positional(root, name, assignments, text);
    failure = std::move(writer.failure.reason);
    return ok;
}

bool write_every_member(Shapes& shapes, const InitNode& root, const std::string& name, const RenderValue& render,
                        std::size_t limit, std::vector<TreeAssignment>& assignments, std::string& failure)
{
    TreeWriter writer(shapes, render);
    writer.limit = limit;
    const bool ok = writer.every_member(root, name, assignments);
    failure = std::move(writer.failure.reason);
    return ok;
}

} // namespace vorn
