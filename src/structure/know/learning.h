// What the declarations of the pieces declare, kept in the type tables as
// text, as the reader cuts them:
//     typedef unsigned long size;       size: "unsigned long size"
//     struct pt { int x; char *s; } o;  struct pt: x ("int x"), s ("char *s"); o: "struct pt o"
//     static long f(int a) {            f: "static long f(int a)"; a: "int a", in f's body
// Names declared in a block are known while it is open; the parameters and
// locals of a function are dropped when the next one begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/translator.h"
#include "structure/know/declared_types.h"
#include "structure/know/tables.h"
#include "structure/read/code.h"
#include "structure/read/declaration.h"
#include "structure/read/plain_declarations.h"
#include "structure/read/reader.h"

namespace vorn {

class Learner {
public:
    explicit Learner(Tables& tables) : tables(tables) {}

    // A declaration read from the start of `piece` (or, for a piece of
    // declarators after a "}", from right after it): learns what it
    // declares where the piece stands.
    void declaration(const Code& code, const Piece& piece, const Declaration& d, const DeclarationReader& reader);
    // The parameter declarations of a K&R header, before its body.
    void kr_parameters(const Code& code, const Declaration& d);
    // A definition whose header is written in each branch of a conditional,
    // its code cut at the directives into `segments`, the "{" in the last:
    // "#if A / int f(int a) / #else / int f(long a) / #endif / {". Each
    // header is a prototype of the function (two that differ make its calls
    // conflicting), and the first names the parameters of the body. False,
    // learning nothing, for code of another shape.
    bool branch_headers(const Code& code, const std::vector<Range>& segments, const DeclarationReader& reader);
    // A declaration read from a line's text alone, where the reader stands
    // now; `erased` is what the line passes emptied from one of its lists.
    void plain_declaration(std::string_view line, const PlainDeclaration& p, const ErasedParameters* erased,
                           const DeclarationReader& reader);
    // <stdbool.h> was included: bool names _Bool, true and false are 1 and
    // 0.
    void stdbool_included();
    // A piece that ends with a "}": the member list or initializer it
    // closes is done, and declarators may follow it.
    void brace_closed(const DeclarationReader& reader);
    // A function body has opened: the parameters of its header come into
    // scope.
    void body_opened(const DeclarationReader& reader);
    // The members of the enumeration lists in `range` become int constants
    // with the values the lists give them, and so does the member an
    // element of a list left as it is begins with.
    void enum_constants(const Code& code, Range range);
    void enum_element(const Code& code);
    // The struct or union whose member list closed last, while the
    // declarators after its "}" are read; no_position for none.
    std::size_t closed_aggregate() const { return closed_valid ? closed.aggregate : no_position; }
    // True when the member list that closed last, whose declarators are
    // read now, is that of a struct or union without a tag.
    bool closed_anonymous() const { return closed_valid && closed.anonymous != 0; }

    // The function whose body the reader is in.
    struct Function {
        std::string name;
        bool from_macro = false;   // "int PREFIX(f)(int a) {": a macro makes its name
        bool returns_bool = false;
    };
    // That function, or null outside every body.
    const Function* function(const DeclarationReader& reader) const
    {
        return in_function && reader.is_open(function_depth, function_serial) ? &current_function : nullptr;
    }
    // True when the body entered last belongs to a function that returns
    // bool, whether or not it is still open.
    bool last_function_returns_bool() const { return in_function && current_function.returns_bool; }

private:
    void enumerator(const Code& code, Range item);

    // A "{" that a declaration opened, and what goes on after its "}".
    struct OpenBrace {
        std::size_t depth = 0;
        std::uint32_t serial = 0;
        std::string specifiers;              // the declaration's specifiers, for the declarators after the "}"
        std::uint32_t anonymous = 0;         // 1 + the number of the anonymous aggregate they name
        std::size_t aggregate = no_position; // the aggregate whose members it holds
        std::size_t conditionals = 0;        // the reader's count of conditional directives at its "{"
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
    void check_member(const Code& code, const Piece& piece, const Declaration& d, const DeclarationReader& reader);
    bool names_a_scalar(const Code& code, const Piece& piece, const Declaration& d) const;
    static constexpr int max_boolean_nesting = 32;
    bool may_involve_boolean(std::string_view text, std::uint32_t aggregate, int nesting) const;
    void note_boolean(Scope scope, std::size_t depth, const Record& record, std::string_view name,
                      const DeclarationReader& reader);

    Tables& tables;
    std::vector<OpenBrace> open_braces; // innermost last
    OpenBrace closed;                   // the last one closed, for the declarators after it
    bool closed_valid = false;
    std::vector<Parameter> parameters;  // of the header whose body comes next
    Record scratch;                     // the record being made, its room kept from one to the next
    std::optional<std::int64_t> next_enumerator; // the value of the next member of the enum list being read, when known
    std::string specifiers;             // the specifiers' text of the declaration being read
    bool header_pending = false;        // a definition's body is about to open
    Function pending_function;          // the definition whose body is about to open
    Function current_function;          // the one whose body opened last
    bool in_function = false;           // a body has opened
    std::size_t function_depth = 0;     // the braces around that body's, and its number
    std::uint32_t function_serial = 0;
};

} // namespace vorn
