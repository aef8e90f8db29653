// The types strict mode learns from the declarations it reads, so that a
// call can keep the meaning its prototype gave it once the prototype is
// gone:
//     void move(long dx, int dy);      move: function (long, int) returning void
//     struct pt { int x; char *s[4]; } the members x (int) and s (array [4] of pointer to char)
// A type is kept as declared: its base as written (a type word, a tag, a
// typedef name) and the steps of its declarator from the name outwards;
// typedef names are followed only when a type is looked at. The tables keep
// what each name was declared with as text, which is read into a Type only
// when the name is looked at (most names never are): typedef names, struct
// and union members in order, the functions and variables of file scope,
// the parameters and locals in scope, and the macros defined. They grow with
// the names declared, never with the text, and the locals of a function are
// dropped when the next one begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "driver/name_filter.h"
#include "driver/name_table.h"

namespace vorn {

// What a type's base is. The arithmetic kinds are C's own; an enumeration
// is an int.
enum class Base : unsigned char {
    Unknown,         // a base this stage cannot read: a typeof, a declarator no C type has
    OtherArithmetic, // an arithmetic type the translation cannot name: long long, _Bool, _Complex
    Void,
    Char,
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
    std::string spelling;        // the base as the translation writes it: "unsigned long", "struct node", "size_t"
    std::uint32_t aggregate = 0; // a struct or union: 1 + its number in the tables, 0 when not known
    std::vector<Step> steps;     // from the name outwards; none for the base itself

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

// Two types are the same when their bases and steps are: array extents
// compare as written, function parameters not at all (a K&R compiler never
// sees those), and void is what the translation writes for it, char where
// a pointer points to it and int elsewhere. Typedef names are compared as
// names: follow them first.
bool operator==(const Step& a, const Step& b);
bool operator==(const Type& a, const Type& b);

// The type as a type name, unchanged: "char [16]", "struct pt *",
// "int (*)()"; empty when its base has no spelling.
std::string type_name(const Type& type);

// The type name a cast to a parameter of this type writes, as translated:
// "long", "char **" for "char *argv[]", "int (*)[3]" for "int m[][3]",
// "int (*)()" for a function, "char *" for "void *", "int (*)()" for
// "void (*)(int)" (with `voids_to_int`, else "void (*)()"); nothing for a
// type that cannot be cast to (a struct or union, a base without a
// spelling). `resolved` is `declared` with its typedef names followed.
std::optional<std::string> cast_type_name(const Type& declared, const Type& resolved, bool voids_to_int);

// The prototype a call through a value of this type (its typedef names
// followed) uses: a function's, or that of the function a pointer points
// to; null when there is none.
const Prototype* prototype_of_callee(const Type& resolved_type);

// What a declaration said of one name, kept as the text that declared it:
// "unsigned long *p[4]". The type is read from it when first asked for.
// Handed to the tables, the text may be any view; the tables keep a copy.
struct Declared {
    std::string_view text;       // the specifiers, then the declarator, parameter lists the line passes emptied put back
    std::uint32_t split = 0;     // where the declarator begins in `text`
    std::uint32_t aggregate = 0; // its base is the anonymous struct or union with this number + 1
    mutable std::shared_ptr<const Type> type; // read from the text on first use
};

// A struct or union: its members in order.
struct Aggregate {
    struct Member {
        std::string_view name;
        Declared declared;
    };
    bool is_union = false;
    std::string_view tag; // empty for an anonymous one
    std::vector<Member> members;
    bool complete = false;  // its member list has been read to its "}"
    bool uncertain = false; // a directive or a member that cannot be read stands among its members
    bool redefined = false; // its tag was defined again with other members: which ones a use means is not known
    std::uint32_t generation = 0; // changes whenever its members do
};

// What an object-like macro's body is among the specifiers of a
// declaration: "#define off64 long" makes "off64 len" a long named len.
enum class MacroKind : unsigned char {
    Unread, // not read yet
    None,  // no type: an empty body, qualifiers, attributes, a number
    Known, // a type name with a type word, a tag or a known typedef name: "long", "struct pos *"
    Name,  // one name this stage knows nothing of, perhaps a typedef of an unread header: "off64_t"
};

// What a macro is, as far as a call is concerned.
struct Macro {
    bool defined = true;  // false after an #undef: the entry stays for the next #define
    bool function_like = false;
    bool varies = false;   // defined again with another body without an #undef between: in
                           // another branch of an #if, so which body a use means is not known
    bool brace_list = false; // its body is a brace list, "{ 0, 0 }": an initializer, no value
    std::string_view body; // an object-like macro's body, when it is short and on one line
    // The type of that body once read (no type when it has none); kept apart,
    // since most macros are never met as an argument.
    mutable std::shared_ptr<const std::optional<Type>> value;
    // What the body is as a type, and the type it names, each read once.
    mutable MacroKind kind = MacroKind::Unread;
    mutable std::shared_ptr<const std::optional<Type>> meaning;
};

// A function or variable of file scope.
struct Global {
    Declared declared;                      // the first declaration, or the first with a prototype
    bool prototyped = false;                // `declared` has a prototype
    std::vector<Declared> other_prototypes; // the declarations with another prototype text
    mutable int conflicting = -1;           // -1 until the prototypes are compared, then 0 or 1
};

class TypeTables {
public:
    // Learning.
    void add_typedef(std::string_view name, const Declared& declared);
    // A function or variable of file scope, with or without a prototype.
    void add_global(std::string_view name, const Declared& declared, bool prototyped);
    // A function of the C89 library, used when the input declares none of
    // that name.
    void add_builtin(std::string_view name, const Declared& declared);
    // A parameter or local: `depth` is the depth of the braces around it,
    // `serial` the number of the brace that opened its block; it is known
    // while `is_open(depth, serial)` holds.
    void add_local(std::string_view name, const Declared& declared, std::size_t depth, std::uint32_t serial);
    // Forgets every parameter and local: a function body has ended.
    void end_function();
    // A struct or union whose member list begins: its number for the calls
    // below. A tag defined again gets the new member list when its members
    // differ; the same members cost nothing.
    std::size_t begin_aggregate(bool is_union, std::string_view tag);
    void add_member(std::size_t aggregate, std::string_view name, const Declared& declared);
    // Its members are not known for sure: a directive or a member that
    // cannot be read stands among them.
    void mark_uncertain(std::size_t aggregate);
    // Its list has ended. Returns the number that stands for it from now
    // on: that of an anonymous one defined before with the same members,
    // which this one is then merged into, else its own.
    std::size_t end_aggregate(std::size_t aggregate);
    void define_macro(std::string_view name, bool function_like, std::string_view body, bool brace_list = false);
    // Its entry stays, for the next #define of the name, which then starts
    // afresh.
    void undefine_macro(std::string_view name)
    {
        if (Macro* m = macros.find(name)) {
            m->defined = false;
            m->varies = false;
            m->brace_list = false;
            m->value.reset();
            m->kind = MacroKind::Unread;
            m->meaning.reset();
        }
    }
    // The value of an enumerator, or that it has none known.
    void set_enumerator(std::string_view name, std::optional<std::int64_t> value);
    // True when typedef `name` was defined again as something else, in a
    // block or another branch of an #if: which meaning a use has is not known.
    bool typedef_redefined(std::string_view name) const { return redefined_typedefs.find(name) != nullptr; }
    // Says that calls through `name` may need casts: a function, variable,
    // member or typedef of that name has a prototype.
    void note_prototyped(std::string_view name);

    // Looking up.
    const Declared* typedef_declared(std::string_view name) const { return typedefs.find(name); }
    // The declaration of an ordinary name in scope: a parameter or local
    // whose block is still open, else a function or variable of file scope,
    // else a built-in function.
    template <typename IsOpen>
    const Declared* variable(std::string_view name, IsOpen is_open) const
    {
        if (const std::uint32_t* latest = latest_local.find(name)) {
            for (std::uint32_t i = *latest; i != 0; i = locals[i - 1].shadowed) {
                const Local& local = locals[i - 1];
                if (is_open(local.depth, local.serial))
                    return &local.declared;
            }
        }
        return global_declared(name);
    }
    // The same at file scope.
    const Declared* global_declared(std::string_view name) const;
    const Global* global(std::string_view name) const { return globals.find(name); }
    const Macro* macro(std::string_view name) const
    {
        const Macro* m = macros.find(name);
        return m != nullptr && m->defined ? m : nullptr;
    }
    std::optional<std::int64_t> enumerator(std::string_view name) const
    {
        const std::int64_t* v = enumerators.find(name);
        return v != nullptr ? std::optional<std::int64_t>(*v) : std::nullopt;
    }
    bool may_be_prototyped(std::string_view name) const
    {
        return prototyped_filter.marked(name) && prototyped_names.find(name) != nullptr;
    }
    // An aggregate by its number, or by its tag; null when unknown.
    const Aggregate* aggregate(std::size_t number) const
    {
        return number < aggregates.size() ? aggregates[number].get() : nullptr;
    }
    const Aggregate* aggregate_of_tag(std::string_view tag) const;

    // What the tables keep for the run, for the tests that check it grows
    // with the names declared and not with the text: the bytes of text and
    // the entries of every table, the members of every aggregate counted.
    struct Footprint {
        std::size_t text_bytes = 0;
        std::size_t entries = 0;
        bool operator==(const Footprint&) const = default;
    };
    Footprint footprint() const;

private:
    struct Local {
        Declared declared;
        std::size_t depth;
        std::uint32_t serial;
        std::uint32_t shadowed; // 1 + the index of the local of that name declared before it, or 0
    };

    // A member list being read: its members are kept apart until its end
    // tells whether they are new.
    struct Definition {
        std::size_t aggregate = 0;
        bool is_union = false;
        bool uncertain = false;
        std::vector<Aggregate::Member> members; // their texts in staged_text
    };
    Definition* definition_of(std::size_t aggregate);
    bool same_members(const Aggregate& a, const Definition& d) const;
    static std::uint64_t content_hash(const Definition& d);
    // Makes the members read for `aggregate` its own, unless they are those
    // it has, or those of an anonymous one before; returns its number.
    std::size_t settle(std::size_t aggregate, const Definition& d);

    static bool same_declaration(const Declared& a, const Declared& b)
    {
        return a.text == b.text && a.split == b.split && a.aggregate == b.aggregate;
    }
    // The kept copy of `now`, which replaces `before`: a text that replaced
    // or was replaced before is kept once, so that definitions that take
    // turns (in the branches of an #if read again) cost nothing the second
    // time.
    std::string_view kept_again(std::string_view now, std::string_view before)
    {
        replaced.adopt(before);
        return replaced.keep(now, text);
    }
    Declared kept_again(const Declared& now, const Declared& before)
    {
        Declared d;
        d.text = kept_again(now.text, before.text);
        d.split = now.split;
        d.aggregate = now.aggregate;
        return d;
    }
    Declared kept(const Declared& declared, TextStore& store)
    {
        Declared d;
        d.text = store.keep(declared.text);
        d.split = declared.split;
        d.aggregate = declared.aggregate;
        return d;
    }

    TextStore text;       // the names and declarations kept for the run
    TextStore local_text; // those of the function being read
    NameTable<Declared> typedefs;
    NameTable<Global> globals;
    NameTable<Declared> builtins;
    std::vector<Local> locals;
    NameTable<std::uint32_t> latest_local; // 1 + the index of the latest local of each name
    NameTable<Macro> macros;
    NameTable<std::int64_t> enumerators; // those whose values are known
    NameTable<std::size_t> tags;
    std::vector<std::unique_ptr<Aggregate>> aggregates;
    std::vector<Definition> definitions; // member lists open, innermost last
    TextStore staged_text;               // the texts of their members
    std::unordered_multimap<std::uint64_t, std::size_t> anonymous; // the anonymous aggregates by their members
    NameTable<bool> redefined_typedefs;
    NameTable<bool> replaced; // the texts that replaced others or were replaced, over `text`
    NameTable<bool> prototyped_names;
    NameFilter prototyped_filter;
};

} // namespace vorn
