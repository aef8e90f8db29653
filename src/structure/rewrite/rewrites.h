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
#include "structure/read/reader.h"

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

// headers.cpp: a prototype definition header becomes a K&R header followed
// by its parameter declarations; the names of its float parameters are
// added to `float_parameters`.
void rewrite_definition(const Construct& c, const Declaration& d, std::vector<std::string>& float_parameters);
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

// What convert_enumerations made of the declaration that holds a member list.
enum class EnumOutcome : unsigned char {
    Unchanged, // no list converted: the declaration stands as written
    Declares,  // written anew on the line of its ";", `opening` before it
    Vanished,  // it declared nothing but the members: "#define" lines are left
};
// multi_line_enums.cpp: an enum member list the keyword pass left, because
// it runs over several lines, becomes "#define" lines, and every
// "enum tag" without a list becomes int.
EnumOutcome convert_enumerations(const Construct& c, std::string_view opening);

// strings.cpp: joins the adjacent string literals in `range`.
void join_strings(const Construct& c, Range range);

// newer_keywords.cpp: deletes restrict, and inline after static or extern;
// warns about long long and _Bool.
void rewrite_newer_keywords(const Construct& c, Range range);

// call_casts.cpp: every call in `range` whose callee has a prototype gets a
// cast on each argument whose conversion the prototype did: "move(-1, 2)"
// becomes "move((long)-1, 2)". Names are looked up through `names`; the
// parameters of a macro whose body `range` is are `macro_parameters`.
void cast_call_arguments(const Construct& c, Range range, const NameLookup& names,
                         const std::vector<std::string_view>* macro_parameters);

// What a piece of a block holds, for the rewrite of late declarations.
struct BlockPiece {
    std::size_t declaration = no_position; // the token where its declaration begins, past labels; none for a statement
    bool written = false; // a rewrite wrote the declaration anew, with the "{" asked for before it
    bool vanished = false; // a rewrite left nothing of the declaration but "#define" lines
};
// late_declarations.cpp: follows the statements of each block of a body; a
// declaration after one opens a block where it stands, which the "}" of the
// block around it closes first: "x = 1; int y = x; f(y); }" becomes
// "x = 1; { int y = x; f(y); } }". True from `opens_block` when the
// declaration of a piece opens one.
void rewrite_late_declaration(Buffer& buffer, const Piece& piece, const BlockPiece& held, DeclarationReader& reader);
inline bool opens_block(const Piece& piece, const BlockPiece& held, const DeclarationReader& reader)
{
    return piece.scope == Scope::Block && held.declaration != no_position && reader.statement_before(piece.depth);
}

} // namespace vorn
