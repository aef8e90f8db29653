// What the declarations of the pieces declare, kept in the type tables as
// text, and the types read from that text when a name is looked at:
//     typedef unsigned long size;       size: "unsigned long size"
//     struct pt { int x; char *s; } o;  struct pt: x ("int x"), s ("char *s"); o: "struct pt o"
//     static long f(int a) {            f: "static long f(int a)"; a: "int a", in f's body
//     int f(long);                      (as the line passes leave it: "int f();") f: "int f(long)"
// Names declared in a block are known while it is open; the parameters and
// locals of a function are dropped when the next one begins.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/translator.h"
#include "structure/read/buffer.h"
#include "structure/read/code.h"
#include "structure/read/declaration.h"
#include "structure/read/plain_declarations.h"
#include "structure/read/reader.h"
#include "structure/know/tables.h"
#include "structure/know/types.h"

namespace vorn {

// The type a declaration of the tables gives its name, read from its text
// the first time it is asked for.
const Type& type_of(const Tables& tables, const Declared& declared);
// The type with its typedef names followed as far as they are known.
Type resolved(const Tables& tables, const Type& type);
// The struct or union a resolved type without steps is, or null.
const Aggregate* aggregate_of(const Tables& tables, const Type& type);
// The declared type of the member `name` of `aggregate`, or null.
const Type* member_type(const Tables& tables, const Aggregate& aggregate, std::string_view name);
// True when a function was given prototypes whose parameter types differ.
bool has_conflicting_prototypes(const Tables& tables, const Global& global);
// The type of a type name read as a declaration without a name: the
// parameters of a prototype, the type name of a cast.
Type declared_type(const Code& code, const Tables& tables, const Declaration& d, const Declarator& declarator);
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

// What the tables keep of one declarator of `d`.
void declared_record(const Code& code, const Declaration& d, const Declarator& declarator, Record& out);

// One member of a struct or union, as the conversions that fill one in
// need it: "char name[16];" gives the name "name", the type text
// "char [16]", the extents {"16"}.
struct MemberInfo {
    std::string name;
    std::string type_text;            // its type as written without its name: "char [16]", "struct pt *";
                                      // empty for a struct or union without a tag declared in place
    std::vector<std::string> extents; // its array extents as written, outermost first ("" for "[]")
    bool aggregate = false;           // past its extents it is a struct or union (through typedefs)
    const Aggregate* members = nullptr; // then that struct or union, for members_of, when it is known
};

// The members in order of the struct or union that a tag ("pt" for
// "struct pt"), or a typedef name that stands for one, names; nothing when
// it is not known or its member list has not been read to its end.
std::optional<std::vector<MemberInfo>> members_of_tag(const Tables& tables, std::string_view tag);
std::optional<std::vector<MemberInfo>> members_of_typedef(const Tables& tables, std::string_view name);
// The members of a struct or union found through MemberInfo::members.
std::vector<MemberInfo> members_of(const Tables& tables, const Aggregate& aggregate);

// builtin_library.cpp: the functions of the C89 library whose parameters
// are not all int or char *, into the tables' built-ins.
void learn_builtin_library(Tables& tables);

class DeclaredTypes {
public:
    explicit DeclaredTypes(Tables& tables) : tables(tables) {}

    // A declaration read from the start of `piece` (or, for a piece of
    // declarators after a "}", from right after it): learns what it
    // declares where the piece stands.
    void declaration(const Code& code, const Piece& piece, const Declaration& d, const DeclarationReader& reader);
    // The parameter declarations of a K&R header, before its body.
    void kr_parameters(const Code& code, const Declaration& d);
    // A declaration read from a line's text alone, where the reader stands
    // now; `erased` is what the line passes emptied from one of its lists.
    void plain_declaration(std::string_view line, const PlainDeclaration& p, const ErasedParameters* erased,
                           const DeclarationReader& reader);
    // A piece that ends with a "}": the member list or initializer it
    // closes is done, and declarators may follow it.
    void brace_closed(const DeclarationReader& reader);
    // A function body has opened: the parameters of its header come into
    // scope.
    void body_opened(const DeclarationReader& reader);
    // The members of the enumeration lists in `range` become int constants,
    // and so does the member an element of a list left as it is begins with.
    void enum_constants(const Code& code, Range range);
    void enum_element(const Code& code);

private:
    // A "{" that a declaration opened, and what goes on after its "}".
    struct OpenBrace {
        std::size_t depth = 0;
        std::uint32_t serial = 0;
        std::string specifiers;              // the declaration's specifiers, for the declarators after the "}"
        std::uint32_t anonymous = 0;         // 1 + the number of the anonymous aggregate they name
        std::size_t aggregate = no_position; // the aggregate whose members it holds
    };
    struct Parameter {
        std::string name;
        Record record;
    };

    void opened(const Code& code, const Piece& piece, const Declaration& d, const DeclarationReader& reader);
    void declare(Scope scope, std::size_t depth, const Record& record, std::string_view name, bool prototyped,
                 bool is_typedef, const DeclarationReader& reader);
    void function_header(const Code& code, const Declaration& d, const Declarator& f, const DeclarationReader& reader);
    std::size_t innermost_aggregate(std::size_t depth, const DeclarationReader& reader);

    Tables& tables;
    std::vector<OpenBrace> open_braces; // innermost last
    OpenBrace closed;                   // the last one closed, for the declarators after it
    bool closed_valid = false;
    std::vector<Parameter> parameters;  // of the header whose body comes next
    Record scratch;                     // the record being made, its room kept from one to the next
    std::string specifiers;             // the specifiers' text of the declaration being read
    bool header_pending = false;        // a definition's body is about to open
};

} // namespace vorn
