// What the aggregate rewrite knows of the types a declaration can name, as
// far as setting an object of them element by element goes: a scalar, a
// structure or union with its members in order, or an array of either.
//     struct pt { int x, y; };    gives a record of two scalar members x, y
//     typedef int vec[3];         gives vec an array of 3 scalars
// Typedefs and the tags of member lists are learnt from the pieces the
// reader cuts, as they come. The members are not: the text of each member
// list is kept as it passes, and read the first time an aggregate of its
// type needs them, so that member lines cost nothing else. A member list
// with a conditional directive among its members is known by its tag, not
// by its members, since they depend on the branch.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "structure/read/code.h"
#include "structure/read/declaration.h"
#include "structure/read/reader.h"
#include "structure/know/tables.h"

namespace vorn {

// One array dimension, as written between its brackets.
struct Extent {
    std::size_t count = 0;
    bool known = false; // count holds the number of elements
    bool empty = false; // "[]"
    bool operator==(const Extent&) const = default;
};

// The type of an object, as far as initialising it goes.
struct Shape {
    enum class Base : unsigned char {
        Scalar,  // arithmetic, enum or pointer
        Record,  // a structure or union
        Unknown, // a name VORN does not know
    };
    Base base = Base::Unknown;
    std::size_t record = 0;      // for Base::Record: which one, in MemberReader's numbering
    std::vector<Extent> extents; // array dimensions, outermost first; none for no array

    bool operator==(const Shape&) const = default;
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
    bool members_known = false; // false while incomplete, or when its members depend on a branch
    std::vector<Member> members;
};

// What a declarator declares: its shape, and where the brackets of its
// outermost array dimension stand.
struct DeclaredShape {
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
    explicit MemberReader(const Tables& tables) : tables(tables) {}

    // True when `piece` teaches it something: a member list opened or
    // closed, the typedef names after a list.
    static bool wants(const Piece& piece);
    // Learns from `piece`.
    void learn(const Code& code, const Piece& piece);
    // Learns the names of a typedef read from code position `from` on, the
    // reading of which the caller has made.
    void typedefs_declared(const Code& code, const Declaration& d, std::size_t from);
    // An initializer's brace list closed: what follows its "}" is no
    // member list's.
    void initializer_closed() { closed = ClosedList{}; }
    // True while a member list is open: every line the stage takes is then
    // handed to keep_line, for the list's text.
    bool keeping() const { return kept != no_text; }
    void keep_line(std::string_view line);

    // The shape of the type named by the specifiers in code [from, to).
    Shape base_of(const Code& code, std::size_t from, std::size_t to) const;
    // What `d` declares on the type `base`; nothing for a function or a
    // declarator without a name.
    std::optional<DeclaredShape> declared(const Code& code, const Declarator& d, const Shape& base) const;
    // Record `index`, its members read from its list's text on first use.
    // The reference stays valid while the reader lives.
    const MemberRecord& record(std::size_t index);
    const ClosedList& last_closed() const { return closed; }

private:
    static constexpr std::size_t no_text = static_cast<std::size_t>(-1);
    // A member list kept for a number of Shape::record.
    struct Slot {
        MemberRecord record;
        std::size_t text = no_text; // the kept text its members are read from
        bool read = true;           // record holds what that text says
        bool redefined = false;     // its tag was defined with other members too: which ones hold is unknown
    };
    struct OpenList {
        bool is_enum = false;
        bool tagged = false;
        std::size_t slot = no_position; // a tagged list's
        ClosedList list;
    };
    class TextReader;

    void open_list(const Code& code, const Piece& piece);
    void close_list();
    void start_keeping(const Code& code);
    std::size_t stop_keeping(bool untagged);
    void add_typedefs(const Code& code, const Piece& piece);
    void add_typedef_names(const Code& code, const Declaration& d, const Shape& base);
    void define_typedef(std::string_view name, Shape shape);
    void note_tags(const Code& code, std::size_t end);
    std::size_t slot_of_tag(std::string_view tag);
    void read_text(std::size_t text);

    // Looks up a std::string_view without making a std::string of it.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <typename T>
    using NameMap = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

    const Tables& tables;
    std::deque<Slot> slots;       // a deque: a slot added leaves the others where they are
    NameMap<std::size_t> tags;    // struct and union tags: the slot of each
    NameMap<Shape> typedef_shapes;
    std::vector<std::string> texts;           // the member lists kept, each from its first word on
    std::vector<std::size_t> root_of_text;    // the slot of each text's outermost list without a tag
    std::unordered_multimap<std::size_t, std::size_t> texts_by_hash; // to find a text kept before
    std::vector<OpenList> open;   // member lists open, innermost last
    std::size_t kept = no_text;   // the text being kept
    bool kept_whole = true;       // it is within the limit
    std::vector<std::pair<std::size_t, std::size_t>> kept_slots; // the tagged slots that read it, each with
                                                                 // the text it read before
    ClosedList closed;
};

} // namespace vorn
