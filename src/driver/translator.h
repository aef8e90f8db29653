// The translator's shared state and the nine passes, declared in the order in
// which translate_file runs them on every non-empty line.
//
// One Context holds everything that lives longer than a line: the options,
// the run's date and time, the diagnostics stream, the exit status, the state
// of the file being read, the conditional nesting and the parameter
// declarations waiting to be written. main owns it; tests build a fresh one.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

inline constexpr const char* version_text = "v1.08";

// Conversions the command line can turn off (or, for inlining, on).
struct Options {
    bool convert_enums = true;       // -e clears: enumerations stay as written
    bool include_inline = false;     // -i, -il set: #include files are translated in place
    bool include_local_only = false; // -il sets: only "quoted" includes are inlined
    bool convert_trigraphs = true;   // -t clears: trigraphs stay as written
    bool convert_voids = true;       // -v clears: void is not replaced by int
    bool strict = false;             // --strict sets: prototypes in any layout, and what else K&R C lacks
};

// Where the lexical scanner stands at the boundary between two lines.
enum class ScanState {
    Code,           // outside any comment or literal
    InBlockComment, // inside a /* comment that has not closed yet
    InString,       // inside a string literal continued with a final backslash
    InCharConstant, // inside a character constant continued the same way
};

// What an inlined file gets of its own and its includer gets back afterwards.
struct FileState {
    std::string message_file_name; // names the file in diagnostics and __FILE__
    std::int64_t line_number = 0;  // 1-based number of the current line
    int elif_count = 0;            // #elif lines converted at the innermost open level
    int if_depth_at_start = 0;     // open conditional levels when the file began
    ScanState scan_state = ScanState::Code; // scanner state at the start of the current line
};

inline constexpr int max_if_depth = 32;

// What the structure stage of strict mode reports to tests (see structure/stage.h).
struct StageReport;

struct Context {
    explicit Context(std::ostream& messages_stream) : messages(messages_stream) {}

    Options options;                   // set once from the command line
    std::string date_text;             // what __DATE__ becomes, e.g. Mar 05 1991
    std::string time_text;             // what __TIME__ becomes, e.g. 09:07:04
    std::ostream& messages;            // where diagnostics are printed
    int exit_status = 0;               // 1 after any error, never reset
    FileState file;                    // the file being translated now
    int if_depth = 0;                  // open conditional levels, shared by all files
    std::array<int, max_if_depth> if_stack{}; // elif_count of each enclosing level
    int include_depth = 0;             // inlined files open around the current one
    std::vector<std::string> param_decls; // declarations of the header just converted
    bool pending_decls = false;        // param_decls are to be written after the line
    StageReport* stage_report = nullptr; // test hook: strict mode lists the output lines it rewrote
};

// Translates every line of `in` onto `out`, stopping after the first line on
// which an error is reported. Resets the per-file state at entry.
void translate_file(Context& ctx, std::istream& in, std::ostream& out);

// Reads the next line into `line`, dropping carriage returns and Ctrl-Z bytes.
// Returns false at the end of the input, when no further line exists.
bool read_line(std::istream& in, std::string& line);

// Diagnostics: the line as the passes have left it, then
// "file:line: ERROR: message". An error sets exit_status.
void report_error(Context& ctx, const std::string& line, const std::string& message);
void report_warning(Context& ctx, const std::string& line, const std::string& message);
// A warning about a line met earlier: names `file_name` and `line_number`
// instead of the current file and line.
void report_warning_at(Context& ctx, std::string_view file_name, std::int64_t line_number, const std::string& line,
                       const std::string& message);

// The nine passes, in the order translate_file calls them.

// 1. A // comment becomes a /* */ comment.
void convert_line_comment(const Context& ctx, std::string& line);
// 2. Directive lines: #elif chains, defined tests, nesting, #include inlining.
void convert_directives(Context& ctx, std::string& line, std::ostream& out);
// 3. const, enum, signed, void and volatile; enumerations write #define lines.
void convert_keywords(Context& ctx, std::string& line, std::ostream& out);
// 4. Initialised local arrays, structures and unions become static.
void aggregate_init_to_static(std::string& line);
// 5. A label alone on its line gets an empty statement.
void convert_bare_label(std::string& line);
// 6. __FILE__, __LINE__, __DATE__ and __TIME__ are replaced by their values.
void expand_predefined_macros(const Context& ctx, std::string& line);
// 7. Trigraphs are replaced by the characters they stand for.
void replace_trigraphs(const Context& ctx, std::string& line);
// 8. Escape sequences K&R C lacks become octal escapes or plain characters.
void convert_escapes(std::string& line);
// 9. Prototype headers become K&R headers; their declarations wait in param_decls.
void convert_function_header(Context& ctx, std::string& line);

// Writes the declarations left by convert_function_header, one per line, and
// empties the table.
void emit_pending_param_decls(Context& ctx, std::ostream& out);

// True when the current file has closed every conditional level it opened.
bool if_stack_balanced(const Context& ctx);

} // namespace vorn
