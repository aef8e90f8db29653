// The hand-offs between the stage and its rewrites: the construct a rewrite
// works on (its code, the buffer its edits and warnings go to, the tables),
// and the entry point of each rewrite, one file each in this folder. The
// dispatcher (structure/dispatch.cpp) decides which of them a piece or a
// #define body gets; a new rewrite is declared here and called from there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "driver/translator.h"
#include "structure/know/expression_types.h"
#include "structure/know/tables.h"
#include "structure/read/buffer.h"
#include "structure/read/code.h"
#include "structure/read/declaration.h"

namespace vorn {

// One construct as a rewrite sees it: its code, the buffer its edits and
// warnings go to, the tables, and the held line its warnings name.
struct Construct {
    const Code& code;
    Buffer& buffer;
    Tables& tables;
    const Options& options;
    std::size_t line; // where the construct begins

    void warn(std::string message) const { buffer.warn(line, std::move(message)); }
};

// What the "..." of a variadic definition becomes: `name` where it stands,
// declared by `declaration` after the other parameters; with no name it
// goes, with the comma before it.
struct VariadicTail {
    std::string_view name;
    std::string_view declaration;
};

// headers.cpp: a prototype definition header becomes a K&R header followed
// by its parameter declarations, a "..." what `tail` says; the names of its
// float parameters are added to `float_parameters`.
void rewrite_definition(const Construct& c, const Declaration& d, std::vector<std::string>& float_parameters,
                        const VariadicTail& tail = {});
// headers.cpp: a definition header from code position `from` to its "{"
// that conditional directives cut, and that therefore does not read as one
// declaration: each branch that holds a whole header ("#if A / int f(int a)
// / #else / int f(long a) / #endif / {") is converted in its branch, or the
// declarator after the last directive ("#ifdef T / char * / #else / static
// char * / #endif / grab(unsigned n) {") before the "{"; else a warning.
void rewrite_split_definition(const Construct& c, std::size_t from, std::vector<std::string>& float_parameters);
// headers.cpp: every declarator of a declaration loses its parameter lists,
// "int f(int), (*g)(char *);" becoming "int f(), (*g)();".
void rewrite_declaration(const Construct& c, const Declaration& d);
// headers.cpp: the names of the float parameters a K&R parameter
// declaration declares.
void collect_float_parameters(const Declaration& d, const Code& code, std::vector<std::string>& names);

// function_pointers.cpp: empties one parameter list, keeping its comments
// and the directive lines among its lines.
void empty_parameter_list(const Code& code, Buffer& buffer, const ParameterList& list);
// function_pointers.cpp: the text of the code in `range` on one line, the
// contents of `lists` and the word restrict left out, comments made blanks:
// "int (*cb)(int)" with its list gives "int (*cb)()".
std::string text_with_empty_lists(const Code& code, Range range, const std::vector<ParameterList>& lists);
// function_pointers.cpp: empties the parameter lists in the type names of
// casts and sizeof within `range`: "(int (*)(int))p" becomes "(int (*)())p".
void empty_type_name_lists(const Construct& c, Range range);

// multi_line_enums.cpp: an enum member list the keyword pass left, because
// it runs over several lines, becomes "#define" lines, and every
// "enum tag" without a list becomes int. What it makes of the members goes
// into `enumerations`.
void convert_enumerations(const Construct& c, Enumerations& enumerations);

// strings.cpp: joins the adjacent string literals in `range`.
void join_strings(const Construct& c, Range range);

// newer_keywords.cpp: deletes restrict, and inline after static or extern;
// warns about long long and _Bool.
void rewrite_newer_keywords(const Construct& c, Range range);

// void_casts.cpp: removes each (void) cast in `range` that the keyword
// pass made (int) and whose value may be no number: one that begins an
// expression statement (`statement`: the range is a statement of a body,
// or the statements after a "{" or ";" in it), or whose operand is a
// struct, a union or void. Names are looked up through `names`.
void remove_void_casts(const Construct& c, Range range, const NameLookup& names, bool statement);

// call_casts.cpp: every call in `range` whose callee has a prototype gets a
// cast on each argument whose conversion the prototype did: "move(-1, 2)"
// becomes "move((long)-1, 2)". Names are looked up through `names`; the
// parameters of a macro whose body `range` is are `macro_parameters`.
void cast_call_arguments(const Construct& c, Range range, const NameLookup& names,
                         const std::vector<std::string_view>* macro_parameters);

} // namespace vorn
