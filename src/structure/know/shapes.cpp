// Shapes are read from the types the tables keep: the array steps nearest a
// name are its dimensions, counted when their extents are integer constants
// written with digits (a macro's extent stays unknown); any step after them
// makes a scalar, a pointer; what is left is the base, through typedef
// names and macros whose bodies name types ("#define NUM long", "NUM n"
// is a scalar), as the casts read them.
#include "structure/know/shapes.h"

#include <array>

#include "structure/know/declared_types.h"
#include "structure/read/buffer.h"
#include "structure/read/code.h"
#include "structure/read/constants.h"
#include "structure/read/tokens.h"

namespace vorn {

namespace {

constexpr int max_typedef_chain = 64;

// Typedef names of the standard headers that name scalars, for files that
// use them without reading those headers.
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

// The dimension an extent written as `text` gives.
Extent extent_of(std::string_view text)
{
    Extent e;
    if (text.empty()) {
        e.empty = true;
        return e;
    }
    Buffer scratch;
    scratch.lines.emplace_back(text);
    tokenize_code(scratch.lines.front(), 0, 0, scratch.tokens);
    if (scratch.tokens.empty())
        return e;
    CodeStorage storage;
    const Code code(scratch, scratch.tokens, 0, scratch.tokens.size() - 1, storage);
    const std::optional<std::int64_t> v = integer_constant(code, 0, code.size());
    if (v && *v >= 0) {
        e.count = static_cast<std::size_t>(*v);
        e.known = true;
    } else {
        e.text = text;
    }
    return e;
}

} // namespace

std::optional<Shape> Shapes::of(const Type& declared) const
{
    Type t = declared;
    Shape shape;
    for (int i = 0; i < max_typedef_chain && t.base == Base::Typedef; ++i) {
        if (tables.types.typedef_redefined(t.spelling)) {
            t.base = Base::Unknown; // which of its meanings holds is not known
            break;
        }
        const Type* named = nullptr;
        if (const Declared* meaning = tables.types.typedef_declared(t.spelling))
            named = &type_of(tables, *meaning);
        else if (const Macro* macro = tables.types.macro(t.spelling))
            named = type_named_by_macro(tables, *macro); // "#define NUM long", "NUM n"
        if (named != nullptr) {
            t.base = named->base;
            t.spelling = named->spelling;
            t.aggregate = named->aggregate;
            t.steps.insert(t.steps.end(), named->steps.begin(), named->steps.end());
        } else if (is_standard_scalar(t.spelling)) {
            t.base = Base::Int;
        } else {
            break;
        }
    }
    std::size_t i = 0;
    for (; i < t.steps.size() && t.steps[i].kind == Step::Kind::Array; ++i)
        shape.extents.push_back(extent_of(t.steps[i].extent));
    if (i < t.steps.size()) {
        if (i == 0 && t.steps[i].kind == Step::Kind::Function)
            return std::nullopt;
        shape.base = Shape::Base::Scalar; // a pointer
        return shape;
    }
    switch (t.base) {
    case Base::Struct:
    case Base::Union:
        t.steps.clear();
        shape.record = aggregate_of(tables, t);
        shape.base = shape.record != nullptr ? Shape::Base::Record : Shape::Base::Unknown;
        return shape;
    case Base::Typedef:
    case Base::Unknown:
        shape.base = Shape::Base::Unknown;
        return shape;
    default:
        shape.base = Shape::Base::Scalar;
        return shape;
    }
}

const MemberRecord& Shapes::members(const Aggregate& a)
{
    Cached& c = cache[&a];
    if (c.generation == a.generation && c.generation != 0)
        return c.record;
    c.generation = a.generation;
    c.record = MemberRecord{};
    c.record.is_union = a.is_union;
    c.record.members_known = a.complete && !a.uncertain && !a.redefined;
    for (const Aggregate::Member& m : a.members) {
        if (const std::optional<Shape> s = of(type_of(tables, m.declared)))
            c.record.members.push_back(Member{std::string(m.name), *s});
    }
    return c.record;
}

} // namespace vorn
