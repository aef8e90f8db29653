// What setting an object element by element needs to know of its type, read
// from the type tables: a scalar, a structure or union with its members in
// order, or an array of either.
//     struct pt { int x, y; };   struct pt: a record of the scalars x and y
//     typedef int vec[3];        vec: an array of 3 scalars
//     struct pt grid[2][3];      grid: 2 arrays of 3 records
// A structure whose members are not known for sure (a directive among them,
// one that cannot be read, a tag defined again with other members) is a
// record with unknown members; a typedef name defined again as something
// else, or one of a header not read, has an unknown shape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "structure/know/tables.h"
#include "structure/know/types.h"

namespace vorn {

// One array dimension, as written between its brackets.
struct Extent {
    std::size_t count = 0;
    bool known = false; // count holds the number of elements
    bool empty = false; // "[]"
    std::string text;   // the extent as written, when its count is not known: "N + 1"
};

// The type of an object, as far as initialising it goes.
struct Shape {
    enum class Base : unsigned char {
        Scalar,  // arithmetic, enum or pointer
        Record,  // a structure or union
        Unknown, // a type VORN does not know
    };
    Base base = Base::Unknown;
    const Aggregate* record = nullptr; // for Base::Record: which one, when its member list was read
    std::vector<Extent> extents;       // array dimensions, outermost first; none for no array

    bool is_array() const { return !extents.empty(); }
    bool is_scalar() const { return extents.empty() && base == Base::Scalar; }
    bool is_record() const { return extents.empty() && base == Base::Record; }
};

struct Member {
    std::string name;
    Shape shape;
};

struct MemberRecord {
    bool is_union = false;
    bool members_known = false; // false while incomplete, or when its members are not known for sure
    std::vector<Member> members;
};

class Shapes {
public:
    explicit Shapes(const Tables& tables) : tables(tables) {}

    // The shape of an object of type `type`, its typedef names followed;
    // nothing for a function.
    std::optional<Shape> of(const Type& type) const;
    // The members of `record` in order, read the first time they are asked
    // for. The reference stays valid while others are read.
    const MemberRecord& members(const Aggregate& record);

private:
    struct Cached {
        std::uint32_t generation = 0;
        MemberRecord record;
    };

    const Tables& tables;
    std::unordered_map<const Aggregate*, Cached> cache;
};

} // namespace vorn
