// Strict mode's K&R varargs functions: a variadic definition becomes the
// <varargs.h> form, its fixed parameters named, va_alist after them and
// va_dcl at the end of their declarations, and the va_start calls of its
// body lose their second argument:
//     int report(const char *fmt, ...)       int report( fmt, va_alist )
//     {                                      char *fmt;
//         va_list ap;                        va_dcl
//         va_start(ap, fmt);                 {
//                                                va_list ap;
//                                                va_start(ap);
// A definition whose body calls no va_start only loses its ", ...": the
// header waits, its lines held, until the body calls va_start or ends.
// Left, with a warning: a va_start in a macro body, or outside the body of
// a variadic definition.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "structure/read/buffer.h"
#include "structure/read/declaration.h"
#include "structure/read/directive_head.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

// True when the directive `line`, with its `head`, is "#include <stdarg.h>".
bool is_stdarg_include(std::string_view line, const DirectiveHead& head);
// "#include <stdarg.h>" on held line `line` becomes "#include <varargs.h>",
// which declares va_list, va_arg and va_end too; false when the line is no
// such directive.
bool rewrite_stdarg_include(Buffer& buffer, std::size_t line);

class VarargsRewrite {
public:
    explicit VarargsRewrite(Buffer& buffer) : buffer(buffer) {}

    // Told first of every piece, with the braces open around it: a body
    // closed ends what is followed in it.
    void scope(std::size_t depth);
    // Converts the header of the definition `d`, which stands inside
    // `depth` braces, when it is variadic, and returns true; false for any
    // other definition, left to rewrite_definition (a "..." it cannot
    // read as the function's own list leaves the body's calls too). Its
    // float parameters are added to `float_parameters`.
    bool definition(const Construct& c, const Declaration& d, std::size_t depth,
                    std::vector<std::string>& float_parameters);
    // The same for a definition whose header conditional directives cut,
    // from code position `from` (see rewrite_split_definition): true when a
    // "..." stands in it, false for any other, left to
    // rewrite_split_definition.
    bool split_definition(const Construct& c, std::size_t from, std::size_t depth,
                          std::vector<std::string>& float_parameters);
    // The va_start calls in `range` of a piece, and, while a header waits,
    // the calls of macros that call va_start.
    void calls(const Construct& c, Range range);
    // Reads the #define whose body is `c` and whose first line is `head`:
    // a macro that calls va_start is noted, with a warning when its call
    // has two arguments.
    void macro(const Construct& c, std::string_view head);

    // True while a header waits for its body: the stage holds its lines.
    bool holding() const { return state == State::Waiting; }
    // The held line where the waiting header begins.
    std::size_t hold_line() const { return header_line; }
    // The stage writes the held lines out as they stand: the header stays
    // as written, and so do the va_start calls of its body.
    void abandon();

private:
    enum class State : unsigned char {
        Outside,   // in no body of a variadic definition
        Waiting,   // in one whose header waits for a va_start or the body's end
        Converted, // in one written with va_alist: its va_start calls change
        Left,      // in one whose header was left as written
    };

    // Writes the header through `write` with va_alist and without it, and
    // holds both sets of edits until the body tells which one it takes.
    template <typename Write>
    void hold_header(const Construct& c, std::size_t depth, std::vector<std::string>& float_parameters,
                     Write write);
    void settle(bool with_va_alist);
    void va_start_call(const Construct& c, std::size_t open);
    bool calls_va_start(std::string_view macro_name) const;

    Buffer& buffer;
    State state = State::Outside;
    std::size_t body_depth = 0;  // braces open inside the body followed
    std::size_t header_line = 0; // the held line of the waiting header
    std::vector<HeldEdit> with_va_alist; // the waiting header's edits, for a body that calls va_start
    std::vector<HeldEdit> without;       // and for one that does not
    std::vector<std::string> starting_macros; // the names of the macros whose bodies call va_start
};

} // namespace vorn
