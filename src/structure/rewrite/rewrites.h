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
#include "structure/know/shapes.h"
#include "structure/know/tables.h"
#include "structure/read/buffer.h"
#include "structure/read/code.h"
#include "structure/read/declaration.h"
#include "structure/read/directive_head.h"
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
// A "..." becomes what `tail` says, as in rewrite_definition.
void rewrite_split_definition(const Construct& c, std::size_t from, std::vector<std::string>& float_parameters,
                              const VariadicTail& tail = {});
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
// contents of `lists`, the word restrict and what only a parameter's
// brackets hold ("[static 4]") left out, comments made blanks, and _Bool
// (and bool, with `bool_is_int`) written int: "int (*cb)(int)" with its
// list gives "int (*cb)()".
std::string text_with_empty_lists(const Code& code, Range range, const std::vector<ParameterList>& lists,
                                  bool bool_is_int = false);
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
// "enum tag" without a list becomes int. What it makes of the members goes
// into `enumerations`.
EnumOutcome convert_enumerations(const Construct& c, std::string_view opening, Enumerations& enumerations);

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

// loop_declarations.cpp: warns about a for that declares in a #define body,
// which stays as it is: where its statement ends is known only where the
// macro is used.
void warn_about_loop_declarations(const Construct& c);

// loop_declarations.cpp: a for statement that declares what it counts with
// becomes a block that declares it and holds the loop, closed after the
// loop's statement: "for (int i = 0; i < n; i++) s;" becomes
// "{ int i; for (i = 0; i < n; i++) s; }". To find where that statement
// ends it follows the statements of a block piece by piece, from a for that
// it converts until that for ends.
class LoopDeclarations {
public:
    LoopDeclarations(Buffer& buffer, const Tables& tables, Shapes& shapes)
        : buffer(buffer), tables(tables), shapes(shapes)
    {
    }

    // True when it must read `piece`, one of a block: it holds a "for"
    // (`loop`), or a for it converted has not ended.
    bool wants(const Piece& piece, bool loop) const
    {
        return piece.scope == Scope::Block && (loop || !frames.empty());
    }
    // Reads one piece of a block.
    void piece(const Construct& c, const Piece& piece, bool loop);
    // True while a for it converted has not ended: it reads every piece,
    // so every line goes through the tokens.
    bool following() const { return !frames.empty(); }
    // True while it holds the lines from the end of an if, inside such a
    // for, to the next token, which tells whether an else follows.
    bool holding() const;
    // The held line where what it holds begins.
    std::size_t hold_line() const;
    // The stage writes the held lines out: the if is taken to end there.
    void abandon();

private:
    // A statement begun and not ended, innermost last.
    struct Frame {
        enum class Kind : unsigned char {
            Body,   // for, while, switch or else: it ends with its statement
            If,     // its statement may be followed by an else
            IfDone, // an if whose statement ended at `end`: an else may follow
            Do,     // its statement is followed by "while (...);"
            DoTail, // a do whose statement ended: "while (...);" follows
            Simple, // an expression statement that runs on past a "{"
        };
        Kind kind = Kind::Body;
        std::size_t depth = 0; // braces open around it
        bool braced = false;   // its statement is the block opened at depth + 1
        bool closes = false;   // a converted for: a "}" goes after its end
        std::size_t end = 0;   // for IfDone: the token that ends the if
    };

    void block_closed(const Piece& piece);
    void statement_piece(const Construct& c, const Piece& piece, bool loop);
    void statement(const Construct& c, const Piece& piece, std::size_t pos);
    void complete(std::size_t depth, std::size_t end);
    bool expects_statement(std::size_t depth) const;
    bool convert(const Construct& c, std::size_t keyword, std::size_t close);
    bool initializers_assign(const Construct& c, const Declaration& d) const;

    Buffer& buffer;
    const Tables& tables;
    Shapes& shapes;
    std::vector<Frame> frames;
};

// c99_forms.cpp and unconverted.cpp: where a piece or a #define body
// stands.
struct FormsPlace {
    Scope scope = Scope::File;
    bool in_macro_body = false;
    const NameLookup* names = nullptr;          // how its names are looked up
    const std::string* function_name = nullptr; // the function whose body holds it
    bool function_from_macro = false;           // a macro makes that function's name
    const Declaration* declaration = nullptr;   // in a body: the declaration it is, when it is one
    bool anonymous_member = false;              // it ends a member that is a struct or union without a name
    std::size_t* assertions = nullptr;          // the static assertions named so far in the file
};
// c99_forms.cpp: __func__, L'A', &f of a function f, a flexible array
// member, static and qualifiers in a parameter's brackets, _Static_assert
// and hexadecimal floating constants get their K&R forms.
void rewrite_c99_forms(const Construct& c, Range range, const FormsPlace& place);
// c99_forms.cpp: true when the "[" at `open` holds what only a parameter's
// brackets may: static, a qualifier, or a lone "*" ("[static 4]", "[*]").
bool holds_parameter_words(const Code& code, std::size_t open);
// unconverted.cpp: warns about what has no K&R form and is left:
// variable-length arrays, anonymous members, statement expressions,
// _Pragma and universal character names.
void warn_unconverted(const Construct& c, Range range, const FormsPlace& place);

// booleans.cpp: where a piece stores values: the names it reads, its
// declaration when it is one, and whether its returns give a bool.
struct BoolPlace {
    const NameLookup& names;
    const Declaration* declaration = nullptr;
    bool returns_bool = false;
};
// booleans.cpp: where "<stdbool.h>" ends when the #include with `head` on
// `line` names it; npos when it names another file.
std::size_t stdbool_end(std::string_view line, const DirectiveHead& head);
// booleans.cpp: "#include <stdbool.h>", held line `line`, becomes the three
// #define lines of what it defines.
void rewrite_stdbool_include(Buffer& buffer, std::size_t line, const DirectiveHead& head);
// booleans.cpp: each value stored into a bool in `range` is written
// !!(...) unless it is 0 or 1 already: "ok = n" becomes "ok = !!(n)".
void store_booleans(const Construct& c, Range range, const BoolPlace& place);
// booleans.cpp: the same for one value, the argument of a bool parameter.
void store_bool_value(const Construct& c, Range value, const NameLookup& names);
// bool_initializers.cpp: an initializer list that the reader cuts into its
// elements (one of file scope, or a static one), for an object whose type
// involves bool: it follows which member or element each element sets, as
// C reads the list, and writes each that sets a bool as a bool keeps it.
//     static struct opt o = { "v", 2 };   the 2 sets o.on, a bool: !!(2)
// Where it cannot follow the list (a type it does not know, a designator
// of no member it knows), an element that may be neither 0 nor 1 draws
// one warning.
class BoolInitializer {
public:
    // The list of `name`, of type `type`, has opened.
    void begin(const Tables& tables, const Type& type, std::string name);
    bool active() const { return open != 0; }
    // The next piece of the list: its element `value` (empty for none) and
    // its end, "," or "{" or "}".
    void element(const Construct& c, const NameLookup& names, Range value, char end);

private:
    struct Frame {
        Type type;              // resolved
        const Aggregate* record = nullptr;
        std::size_t next = 0;   // the member or element the next value sets
        std::size_t count = 0;  // how many it has
        bool braced = false;    // its own braces stand in the list
    };
    bool next_part(Type& out);
    bool push(const Type& type, bool braced);
    bool leaf(Range value, const Code& code, Type& out);
    std::size_t designate(const Code& code, Range value);

    const Tables* tables = nullptr;
    std::vector<Frame> frames; // the objects being set, outermost first
    std::size_t open = 0;      // braces of the list open
    bool lost = false;         // the list cannot be followed from here on
    bool warned = false;
    std::string name;
};

// booleans.cpp: true when the value in `range` is 0 or 1 as written: a
// comparison, !, && or ||, 0, 1, true, false, or a bool.
bool stores_zero_or_one(const Code& code, Range range, const NameLookup& names);
// booleans.cpp: a cast to bool gets !! after it: "(bool) n" becomes
// "(int)!! n" once the keyword is int.
void convert_bool_casts(const Construct& c, Range range);

// variadic_macros.cpp: each use of a variadic macro on the held lines is
// expanded in place before the reader reads their tokens, on the line where
// it begins: "LOG("%d", n);" becomes "fprintf(stderr, "%d", n);". A use
// whose arguments run on holds its lines until they close.
class MacroUses {
public:
    MacroUses(Buffer& buffer, Tables& tables);

    // The tokens of held line `line`, from `from` on, were just cut; the
    // lexer stood at `start` at its beginning and stands at `lex` now.
    // Expands the uses that have closed, cuts their lines' tokens again and
    // returns the first token the reader is to read now; no_position while
    // the arguments of a use are still open.
    std::size_t line(std::size_t line, std::size_t from, LexState start, LexState& lex);
    // True while lines are held for a use whose arguments are open.
    bool holding() const { return open; }
    // The held lines are to be written: the use still open is left, with a
    // warning, and the first token for the reader is returned.
    std::size_t abandon(LexState& lex);
    // True when the #define on held line `line` was made one whose uses are
    // expanded, since its body needs what only a use can give: the
    // function around it, or the arguments that a variadic macro in it
    // quotes or pastes (see know/variadic_macros.h).
    bool expands_define_on(std::size_t line) const { return promoted == line; }

private:
    enum class State : unsigned char { Outside, AfterName, InArguments };
    struct Use {
        std::size_t name;  // its name token
        std::size_t close; // its ")"
    };
    struct DirectiveText {
        std::size_t line;
        std::string text; // the #define line with the uses in its body expanded
    };
    struct Span {
        std::size_t line;
        std::size_t begin;
        std::size_t end;
        std::string text;
        std::size_t moved_to; // where the text after it begins once written
    };

    void sweep();
    void directive_line(std::size_t token);
    void rewrite(LexState& lex);
    std::vector<MacroToken> tokens_of(std::size_t first, std::size_t last) const;
    void compose(const std::vector<Use>& done, const std::vector<std::string>& expansions,
                 std::vector<std::string>& lines);
    void add_spans(const Use& use, const std::string& expansion, std::vector<Span>& spans) const;
    void move_erased(std::size_t line, const std::vector<Span>& spans, std::size_t first, std::size_t last);
    void warn_use(std::size_t token, const std::string& reason);
    bool directive_names_function(std::size_t from) const;

    Buffer& buffer;
    Tables& tables;
    std::size_t promoted = no_position; // the held line of the last #define made one whose uses are expanded
    bool open = false;          // a use's arguments run on past the held lines
    bool found = false;         // the run holds something to expand
    std::size_t run_line = 0;   // the first held line of the run
    std::size_t run_from = 0;   // its first token
    LexState run_start = LexState::Code; // the lexer at its beginning
    std::size_t scan = 0;       // the next token to look at
    State state = State::Outside;
    std::size_t name = 0;       // the name token of the use being read
    std::size_t depth = 0;      // parentheses open in its arguments
    std::size_t previous = no_position; // the code token before the one looked at
    std::vector<Use> uses;      // the uses of the run whose arguments closed
    std::vector<DirectiveText> directive_texts;
    std::vector<bool> macro_parens; // the "(" open outside uses: each, whether it follows a function-like macro
};

// variadic_macros.cpp: true when the #define with `head` on `line` may
// define a macro whose uses are expanded, or defines again one that is.
bool may_define_expanded_macro(std::string_view line, const DirectiveHead& head, const Tables& tables);
// variadic_macros.cpp: a #define of a variadic macro, or of one that
// `uses` made one whose uses are expanded (in tokens first..last): the
// tables keep it for its uses, and its lines become a comment that names
// it. False for any other #define, which makes a macro of that name no
// longer one whose uses are expanded.
bool rewrite_macro_define(Buffer& buffer, Tables& tables, const MacroUses& uses, std::size_t first, std::size_t last,
                          const DirectiveHead& head);
// variadic_macros.cpp: a conditional that tests whether a variadic macro
// is defined, held line `line` the last held, draws a warning: the
// translation no longer defines it.
void warn_macro_tests(Buffer& buffer, const Tables& tables, std::string_view line);
// variadic_macros.cpp: the operators # and ## of a #define that stays,
// held line `line`, have no K&R form: it is left with a warning.
void warn_define_operators(Buffer& buffer, std::size_t line, const DirectiveHead& head);

} // namespace vorn
