// The types of the names the tables keep, read from the text each was
// declared with when the name is first looked at:
//     "unsigned long *p[4]"   p: array [4] of pointer to unsigned long
//     "int (*cb)(long, ...)"  cb: pointer to function (long, ...) returning int
// Typedef names are followed only when a type is resolved.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "structure/know/tables.h"
#include "structure/know/types.h"
#include "structure/read/code.h"
#include "structure/read/declaration.h"

namespace vorn {

// The type a declaration of the tables gives its name, read from its text
// the first time it is asked for.
const Type& type_of(const Tables& tables, const Declared& declared);
// The type with its typedef names, and the macros that name types, followed
// as far as they are known.
Type resolved(const Tables& tables, const Type& type);
// What an object-like macro's body is as a type, and the type it names
// (null when it names none, or was defined otherwise in another branch),
// each read the first time it is asked for.
MacroKind kind_of_macro(const Tables& tables, const Macro& macro);
const Type* type_named_by_macro(const Tables& tables, const Macro& macro);
// The struct or union a resolved type without steps is, or null.
const Aggregate* aggregate_of(const Tables& tables, const Type& type);
// The declared type of the member `name` of `aggregate`, or null.
const Type* member_type(const Tables& tables, const Aggregate& aggregate, std::string_view name);
// True when a function was given prototypes whose parameter types differ.
bool has_conflicting_prototypes(const Tables& tables, const Global& global);
// The type of a type name read as a declaration without a name: the
// parameters of a prototype, the type name of a cast.
Type declared_type(const Code& code, const Tables& tables, const Declaration& d, const Declarator& declarator);
// The type a declarator gives an object of type `base`: for the declarators
// after a member list, whose base is that list's.
Type declared_on(const Code& code, const Tables& tables, Type base, const Declarator& declarator);
// The text of a declaration of one name, while it is being made: what the
// tables are handed, as a Declared, to keep a copy of.
struct Record {
    std::string text;
    std::uint32_t split = 0;
    std::uint32_t aggregate = 0;

    Declared declared() const
    {
        Declared d;
        d.text = text;
        d.split = split;
        d.aggregate = aggregate;
        return d;
    }
};

// True when the type, its typedef names followed, is bool: _Bool, or the
// bool of <stdbool.h>.
bool is_boolean(const Tables& tables, const Type& type);
// True when a value stored through the type may land in a bool: a bool, a
// pointer to one or an array of them, a function that returns one, or a
// struct or union with such a member, or a pointer to one (but not a member
// that points to one: the stores through it name that one's members).
bool involves_boolean(const Tables& tables, const Type& type);

// What the tables keep of one declarator of `d`.
void declared_record(const Code& code, const Declaration& d, const Declarator& declarator, Record& out);
// The same from the specifiers' text and the declarator in code [first, end).
void record_text(std::string_view specifiers, const Code& code, std::size_t first, std::size_t end, Record& out);

} // namespace vorn
