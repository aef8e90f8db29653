// What the aggregate rewrite knows of the types a declaration can name, as
// far as setting an object of them element by element goes: a scalar, a
// structure or union with its members in order, or an array of either.
//     struct pt { int x, y; };    gives a record of two scalar members x, y
//     typedef int vec[3];         gives vec an array of 3 scalars
// It learns them from the pieces the reader cuts: member lists of the file
// and its blocks, typedefs, and the standard's scalar typedef names. A
// member list with a conditional directive among its members is known by
// its tag, not by its members, since they depend on the branch.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "structure/code.h"
#include "structure/declaration.h"
#include "structure/reader.h"
#include "structure/tables.h"

namespace vorn {

// One array dimension, as written between its brackets.
struct Extent {
    std::size_t count = 0;
    bool known = false; // count holds the number of elements
    bool empty = false; // "[]"
};

// The type of an object, as far as initialising it goes.
struct Shape {
    enum class Base : unsigned char {
        Scalar,  // arithmetic, enum or pointer
        Record,  // a structure or union
        Unknown, // a name VORN does not know
    };
    Base base = Base::Unknown;
    std::size_t record = 0;      // for Record: which one, in MemberReader's numbering
    std::vector<Extent> extents; // array dimensions, outermost first; none for no array

    bool is_array() const { return !extents.empty(); }
    bool is_scalar() const { return extents.empty() && base == Base::Scalar; }
    bool is_record() const { return extents.empty() && base == Base::Record; }
};

struct Member {
    std::string name;
    Shape shape;
};

struct Record {
    bool is_union = false;
    bool members_known = false; // false while incomplete, or when its members depend on a branch
    std::vector<Member> members;
};

// What a declarator declares: its shape, and where the brackets of its
// outermost array dimension stand.
struct Declared {
    Shape shape;
    std::size_t open_bracket = no_position;  // code position of that "[", when the declarator writes it
    std::size_t close_bracket = no_position; // and of its "]"
};

// The brace list closed last: what the declarators after its "}" declare.
struct ClosedList {
    bool member_list = false; // a structure's, union's or enum's list, not an initializer's
    Shape shape;
    std::string type_name;    // "struct tag", "union tag" or "enum tag"; empty for a list without a tag
    bool plain = false;       // its declaration named no storage class but auto, and no typedef
    bool static_first = false; // its declaration named only static, as its first word
    std::size_t opener = 0;   // the first token of the piece that opened it,
    std::size_t opener_flushes = 0; // while the buffer's flushes count this
    std::size_t depth = 0;    // braces open around its declaration
};

class MemberReader {
public:
    // True when `piece` teaches it something, `typedefs` telling whether
    // the piece holds the word typedef: a member list opened or closed, a
    // member, the declarators after a list, a typedef.
    static bool wants(const Piece& piece, bool typedefs);
    // Learns from `piece`; `conditionals` counts the conditional
    // directives the reader has followed so far.
    void learn(const Code& code, const Tables& tables, const Piece& piece, std::size_t conditionals);
    // An initializer's brace list closed: what follows its "}" is no
    // member list's.
    void initializer_closed() { closed = ClosedList{}; }

    // The shape of the type named by the specifiers in code [from, to).
    Shape base_of(const Code& code, const Tables& tables, std::size_t from, std::size_t to) const;
    // What `d` declares on the type `base`; nothing for a function or a
    // declarator without a name.
    std::optional<Declared> declared(const Code& code, const Declarator& d, const Shape& base) const;
    const Record& record(std::size_t index) const { return records[index]; }
    const ClosedList& last_closed() const { return closed; }

private:
    struct OpenList {
        bool is_enum = false;
        std::string tag;              // empty for a list without one
        Record record;                // what it has read
        std::size_t conditionals = 0; // conditional directives followed when it opened
        bool readable = true;         // every member so far was read
        ClosedList list;
    };
    void open_list(const Code& code, const Piece& piece, std::size_t conditionals);
    void close_list(std::size_t conditionals);
    void add_members(const Code& code, const Tables& tables, const Piece& piece);
    void add_typedefs(const Code& code, const Tables& tables, const Piece& piece);
    void note_tags(const Code& code, std::size_t end);
    std::size_t slot_of_tag(const std::string& tag);
    static std::string signature(const Record& r);

    std::vector<Record> records;
    std::unordered_map<std::string, std::size_t> tags;     // struct and union tags: the slot of each
    std::unordered_map<std::string, std::size_t> untagged; // records without a tag, by their signature
    std::unordered_map<std::string, Shape> typedef_shapes;
    std::vector<OpenList> open; // member lists being read, innermost last
    ClosedList closed;
};

} // namespace vorn
