// The hand-offs between the three parts of the aggregate rewrite: the walk
// over a block's declarations (aggregates.cpp, and aggregate_placing.cpp
// for what moves), which reads each of them into a Held and each
// initialised declarator into an Item; the reading of an initializer
// against the shape of its object (initializer_walk.cpp); and the writing
// of the templates, copies and assignments that take the initializers'
// place (aggregate_writing.cpp).
//     int a[2] = { 1, n };   an Item: an aggregate, the template holding
//                            { 1, 0 }, and the assignment a[1] = n
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "structure/know/expression_types.h"
#include "structure/know/shapes.h"
#include "structure/know/tables.h"
#include "structure/read/buffer.h"
#include "structure/read/code.h"
#include "structure/read/declaration.h"
#include "structure/rewrite/aggregate_conditions.h"
#include "structure/rewrite/initializer_tree.h"

namespace vorn {

// An element that the template holds as zero: "0" for a scalar, "{ 0 }"
// for a structure or union whole.
struct Zero {
    Range range;
    bool whole = false;
};
// The same as tokens of the buffer.
struct HeldZero {
    std::size_t first = 0;
    std::size_t last = 0;
    bool whole = false;
};
// One element or initializer whose value is set by an assignment.
struct Assignment {
    std::string target;      // "p[0]", "q.x"
    std::size_t first = 0;   // its expression, as tokens of the buffer
    std::size_t last = 0;
};
// One initialised declarator.
struct Item {
    enum class Kind : unsigned char {
        Scalar,    // its value can be assigned
        Aggregate, // it can be converted
        Failed,    // an aggregate it cannot convert, for `reason`
        Fixed,     // a scalar whose initializer cannot leave the declaration
    };
    Kind kind = Kind::Scalar;
    std::string name;
    bool is_array = false;
    bool last = false;              // the declaration's last declarator
    std::size_t name_token = 0;
    std::size_t declarator_first = 0; // its declarator, as tokens
    std::size_t declarator_last = 0;
    std::size_t comma = no_position;  // the "," before it, no_position for the declaration's first declarator
    std::size_t before_equals = 0;  // the token before its "="
    std::size_t init_first = 0;     // its initializer, as tokens
    std::size_t init_last = 0;
    std::size_t cast_first = no_position; // the "(type)" of a compound literal whose list is the initializer
    std::size_t cast_last = no_position;
    std::size_t value_first = 0;    // a scalar's value: the initializer without its braces
    std::size_t value_last = 0;
    std::size_t open_bracket = no_position; // an empty "[]" to fill with `count`
    std::size_t close_bracket = no_position;
    std::size_t count = 0;
    std::shared_ptr<const InitNode> tree; // a designated initializer read as a tree, its values as tokens
    std::string value_text;         // a scalar's value when it is none of its tokens: "0" for "{}"
    bool verbatim = false;          // the template takes the initializer as written: a macro, directives among it
    bool template_first = false;    // the template is declared first, the object after it, sized from it
    std::vector<HeldZero> zeroes;   // elements the template holds as zero
    std::vector<Assignment> assignments;
    std::string reason;             // why it failed
};
// One declaration of the block.
struct Held {
    std::size_t first = 0;          // its tokens
    std::size_t last = 0;
    std::size_t line = 0;           // its first held line
    bool has_specifiers = false;    // none after a member list
    std::size_t specifiers_first = 0; // its specifiers, as tokens
    std::size_t specifiers_last = 0;
    std::vector<std::size_t> dropped_from_type; // tokens among them a template does not take: auto, static
    std::string type_name;          // after a member list: the list's type
    std::size_t made_static = no_position; // the token "static" the aggregate pass put there
    std::string made_static_removed;
    bool untouched = false;         // static, extern, typedef, register, or unread
    std::vector<Item> items;
    std::vector<std::size_t> names; // the name token of each of its declarators
    bool stays = false;             // its aggregates stay as the classic rule leaves them
    Condition condition;            // the conditional branches it stands in
};

// Where the statements that set the values go: before token `token`, or,
// when that is no_position, at the start of held line `line`, before the
// directive there.
struct Place {
    std::size_t token = no_position;
    std::size_t line = 0;
};

// What reading an initializer against its object's shape found.
struct InitializerWalk {
    bool ok = false;
    std::vector<Zero> zeroes;                               // elements the template holds as zero
    std::vector<std::pair<std::string, Range>> assignments; // what each of them sets: "p[1]", "q.x"
    std::size_t count = 0;                                  // elements of the outermost array
    bool count_known = false;
    std::string failure; // why it cannot be converted, when not ok
};

// initializer_walk.cpp: reads the initializer `init` of the object `name`
// of shape `shape`, as C does; the types of its elements are those `names`
// gives where it stands.
InitializerWalk walk_initializer(const Code& code, const Tables& tables, Shapes& shapes, const NameLookup& names,
                                 const Shape& shape, const std::string& name, Range init);
// initializer_walk.cpp: whether the elements of code `r`, at every level
// of its braces, are all constant and none is designated: a static
// template can hold them as they stand.
bool is_constant_list(const Code& code, const Tables& tables, Range r);

// The templates of a run, named _V1, _V2, ... in the order written.
struct Templates {
    bool has_memcpy = false; // <string.h> was included: the copies may call memcpy
    std::size_t named = 0;
};

// aggregate_writing.cpp: converts the held declarations of a block from
// item `first_item` of declaration `first_held` on, each that neither is
// untouched nor stays: the initializers leave them, and the statements that
// set the values go to `at`, which stands in the branches `at_condition`,
// each under its declaration's condition. They are indented as held line
// `indent_line` when that is no no_position, else as the line of `at`.
void write_block(Buffer& buffer, Shapes& shapes, const std::vector<Held>& declarations, std::size_t first_held,
                 std::size_t first_item, Place at, const Condition& at_condition, std::size_t indent_line,
                 Templates& templates);

} // namespace vorn
