// The types strict mode learns from the declarations it reads, so that a
// call can keep the meaning its prototype gave it once the prototype is
// gone:
//     void move(long dx, int dy);     gives move: function (long, int) returning void
//     struct pt { int x; char *s[4]; } gives the members x (int) and s (array [4] of pointer to char)
// A type is kept as declared: its base as written (a type word, a tag, a
// typedef name) and the steps of its declarator from the name outwards;
// typedef names are followed only when a type is looked at. The tables hold
// typedef names, struct and union members in order, the functions and
// variables of file scope, the parameters and locals in scope, and the
// macros defined; they grow with the names declared, never with the text,
// and the locals of a function are dropped when its body ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "structure/name_filter.h"

namespace vorn {

// What a type's base is. The arithmetic kinds are C's own; an enumeration
// is an int.
enum class Base : unsigned char {
    Unknown, // a base this stage cannot name: long long, _Bool, a typeof
    Void,
    Char,
    SignedChar,
    UnsignedChar,
    Short,
    UnsignedShort,
    Int,
    Unsigned,
    Long,
    UnsignedLong,
    Float,
    Double,
    LongDouble,
    Struct,
    Union,
    Typedef, // a typedef name, known or not: `spelling` is the name
};

struct Prototype;

// One step of a declarator, read from the declared name outwards:
// "char *argv[]" is an array of pointers, "int (*f)(int)" a pointer to a
// function.
struct Step {
    enum class Kind : unsigned char { Pointer, Array, Function };
    Kind kind = Kind::Pointer;
    std::string extent;                         // for an array: its extent as written, "" for "[]"
    std::shared_ptr<const Prototype> prototype; // for a function: its parameters, null without a prototype
};

struct Type {
    Base base = Base::Unknown;
    std::string spelling;    // the base as the translation writes it: "unsigned long", "struct node", "size_t"
    std::uint32_t aggregate = 0; // a struct or union: 1 + its number in the tables, 0 when not known
    std::vector<Step> steps; // from the name outwards; none for the base itself

    bool is_function() const { return !steps.empty() && steps.front().kind == Step::Kind::Function; }
    bool is_pointer() const { return !steps.empty() && steps.front().kind == Step::Kind::Pointer; }
    bool is_array() const { return !steps.empty() && steps.front().kind == Step::Kind::Array; }
    // The type one step further out: the pointee, the element, the result.
    Type inner() const;
};

// The parameter types of a prototype, as declared.
struct Prototype {
    std::vector<Type> parameters; // empty for "(void)"
    bool variadic = false;        // it ends in "..."
};

bool operator==(const Step& a, const Step& b);
bool operator==(const Type& a, const Type& b);

// One member of a struct or union, as declared.
struct Member {
    std::string name;
    std::string type_text;            // its type as written without its name: "char [16]", "struct pt *"
    std::vector<std::string> extents; // its array extents as written, outermost first ("" for "[]")
    bool aggregate = false;           // past its extents it is a struct or union (through typedefs), whose
                                      // members members_of(member) gives
    Type type;
};

// A struct or union: its members in order.
struct Aggregate {
    bool is_union = false;
    std::string tag; // empty for an anonymous one
    std::vector<Member> members;
    bool complete = false; // its member list has been read to its "}"
};

// What a macro is, as far as a call is concerned.
struct Macro {
    bool function_like = false;
    std::optional<Type> value; // an object-like macro whose body is one literal: its type
};

// How a function of file scope was declared.
struct Function {
    Type type;                // steps.front() is its Function step
    bool conflicting = false; // it was declared with prototypes that differ
    bool from_input = false;  // a prototype came from the input, not from the built-in library table
};

class TypeTables {
public:
    TypeTables();

    // Learning. Each takes the type as declared.
    void add_typedef(std::string_view name, Type type);
    // Declares a function or variable of file scope (or an extern one in a
    // block): a second prototype that differs marks the function as
    // conflicting; a declaration without one keeps what is known.
    void add_global(std::string_view name, Type type);
    // A parameter or local of the innermost block: `depth` is the depth of
    // braces around it, `serial` the number of the brace that opened its
    // block, so that it is forgotten once that block is closed (when
    // `is_open(depth, serial)` turns false).
    template <typename IsOpen>
    void add_local(std::string_view name, Type type, std::size_t depth, std::uint32_t serial, IsOpen is_open)
    {
        auto it = locals.find(name);
        if (it == locals.end())
            it = locals.emplace(std::string(name), std::vector<Local>()).first;
        std::vector<Local>& shadows = it->second;
        while (!shadows.empty() && !is_open(shadows.back().depth, shadows.back().serial))
            shadows.pop_back();
        note_prototyped(name, type);
        shadows.push_back(Local{std::move(type), depth, serial});
    }
    // Forgets every parameter and local: the function body has ended.
    void end_function();
    // A struct or union whose member list begins; its number for the calls below.
    std::size_t begin_aggregate(bool is_union, std::string_view tag);
    void add_member(std::size_t aggregate, std::string_view name, Type type);
    void end_aggregate(std::size_t aggregate);
    // The number of the aggregate a tag names, declared or not yet.
    std::size_t aggregate_of_tag(bool is_union, std::string_view tag);
    void define_macro(std::string_view name, Macro macro);
    void undefine_macro(std::string_view name);
    // A function of the C89 library, looked up only when the input declares
    // no function or variable of that name; a prototype from the input
    // takes its place.
    void add_builtin(std::string_view name, Type type);

    // Looking up.
    // The type a typedef name stands for, or nothing.
    const Type* typedef_type(std::string_view name) const;
    // The type with its typedef names followed to what they stand for,
    // as far as they are known.
    Type resolved(const Type& type) const;
    // The type of an ordinary name in scope: a parameter or local whose
    // block is still open (`is_open(depth, serial)` says so), else a
    // function or variable of file scope, else a built-in function.
    template <typename IsOpen>
    const Type* variable_type(std::string_view name, IsOpen is_open) const
    {
        if (const auto it = locals.find(name); it != locals.end()) {
            for (auto local = it->second.rbegin(); local != it->second.rend(); ++local) {
                if (is_open(local->depth, local->serial))
                    return &local->type;
            }
        }
        return global_type(name);
    }
    // The same at file scope: a function or variable, else a built-in.
    const Type* global_type(std::string_view name) const;
    const Function* function(std::string_view name) const;
    const Macro* macro(std::string_view name) const;
    // True when some member, variable or function of this name, in scope or
    // not, ever had a prototype: a call through it may need casts.
    bool may_be_prototyped(std::string_view name) const
    {
        return prototyped_filter.marked(name) && prototyped_names.find(name) != prototyped_names.end();
    }

    // The members of a struct or union, in order, for a tag ("pt" for
    // "struct pt") or a typedef name that stands for one; nothing when it is
    // not known or its member list has not been read.
    const std::vector<Member>* members_of_tag(std::string_view tag) const;
    const std::vector<Member>* members_of_typedef(std::string_view name) const;
    // The members of a member that is itself an aggregate (arrays of one too).
    const std::vector<Member>* members_of(const Member& member) const;
    // The aggregate a type (resolved, without steps) is, or nothing.
    const Aggregate* aggregate_of(const Type& type) const;

private:
    // Looks up a std::string_view without making a std::string of it.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <typename Value>
    using NameMap = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

    struct Local {
        Type type;
        std::size_t depth;
        std::uint32_t serial;
    };

    void note_prototyped(std::string_view name, const Type& type);

    NameMap<Type> typedefs;
    NameMap<Function> globals;
    NameMap<Type> builtins;
    NameMap<std::vector<Local>> locals; // innermost last
    NameMap<Macro> macros;
    NameMap<std::size_t> tags;
    std::vector<std::unique_ptr<Aggregate>> aggregates;
    NameMap<bool> prototyped_names;
    NameFilter prototyped_filter;
};

// Whether a type, through its typedefs, holds a prototype where a call
// would use one: a function, or a pointer to one.
const Prototype* prototype_of_callee(const Type& resolved_type);

// The type as a type name, unchanged: "char [16]", "struct pt *",
// "int (*)()"; empty when its base has no spelling.
std::string type_name(const Type& type);

// The type name a cast to a parameter of this type writes: "long",
// "char **" for "char *argv[]", "int (*)[3]" for "int m[][3]", "int (*)()"
// for a function; nothing for a type that cannot be cast to (a struct or
// union, a base without a spelling).
std::optional<std::string> cast_type_name(const Type& declared, const Type& resolved);

} // namespace vorn
