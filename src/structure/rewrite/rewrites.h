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
// contents of `lists`, the word restrict and what only a parameter's
// brackets hold ("[static 4]") left out, comments made blanks, and _Bool
// (and bool, with `bool_is_int`) written int: "int (*cb)(int)" with its
// list gives "int (*cb)()".
std::string text_with_empty_lists(const Code& code, Range range, const std::vector<ParameterList>& lists,
                                  bool bool_is_int = false);
// function_pointers.cpp: empties the parameter lists in the type names of
// casts and sizeof within `range`: "(int (*)(int))p" becomes "(int (*)())p".
void empty_type_name_lists(const Construct& c, Range range);

// multi_line_enums.cpp: an enum member list the keyword pass left, because
// it runs over several lines, becomes "#define" lines, and every
// "enum tag" without a list becomes int.
void convert_enumerations(const Construct& c);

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
