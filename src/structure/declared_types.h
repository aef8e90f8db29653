// Reads what the declarations of the pieces declare into the type tables,
// for the casts that keep a call's meaning once its prototype is gone:
//     typedef unsigned long size;       size: unsigned long
//     struct pt { int x; char *s; } o;  struct pt: x (int), s (pointer to char); o: struct pt
//     static long f(int a) {            f: function (int) returning long; a: int, in f's body
//     int f(long);                      (as the line passes leave it: "int f();") f: function (long)
// Names declared in a block are known while it is open; the parameters and
// locals of a function are dropped when the next one begins.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "structure/buffer.h"
#include "structure/code.h"
#include "structure/declaration.h"
#include "structure/reader.h"
#include "structure/tables.h"
#include "structure/types.h"

namespace vorn {

// The type that a declarator of `d`, a declaration read from `code`, gives
// its name (or, for an abstract one, the type it names). Parameter lists
// that the line passes emptied are read from what the buffer kept of them.
Type declared_type(const Code& code, const Tables& tables, const Declaration& d, const Declarator& declarator);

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
    // A piece that ends with a "}": the member list or initializer it
    // closes is done, and declarators may follow it.
    void brace_closed(const Piece& piece, const DeclarationReader& reader);
    // A function body has opened: the parameters of its header come into
    // scope.
    void body_opened(const DeclarationReader& reader);
    // The members of the enumeration lists in `code` become int constants,
    // and so does the member an element of a list left as it is begins with.
    void enum_constants(const Code& code, Range range);
    void enum_element(const Code& code);

private:
    // A "{" that a declaration opened and what goes on after its "}".
    struct OpenBrace {
        std::size_t depth = 0;
        std::uint32_t serial = 0;
        Type base;                          // the declaration's base type: the aggregate, for a member list
        std::size_t aggregate = no_position; // the aggregate whose members it holds
        bool typedef_head = false;
    };
    struct Parameter {
        std::string name;
        Type type;
    };

    void opened(const Code& code, const Piece& piece, const Declaration& d, const DeclarationReader& reader);
    void declare(const Code& code, const Piece& piece, const Type& base, const Declarator& dr, bool is_typedef,
                 const DeclarationReader& reader);
    void function_header(const Code& code, const Declaration& d, const Declarator& f, const DeclarationReader& reader);
    std::size_t innermost_aggregate(const Piece& piece, const DeclarationReader& reader);

    Tables& tables;
    std::vector<OpenBrace> open_braces; // innermost last
    OpenBrace closed;                   // the last one closed, for the declarators after it
    bool closed_valid = false;
    std::vector<Parameter> parameters;  // of the header whose body comes next
    bool header_pending = false;        // a definition's body is about to open
};

} // namespace vorn
