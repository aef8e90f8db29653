// The translator's shared state and the nine passes, declared in the order in
// which translate_file runs them on every non-empty line.
//
// One Context holds everything that lives longer than a line: the options,
// the run's date and time, the diagnostics stream, the exit status, the state
// of the file being read, the conditional nesting and the parameter
// declarations waiting to be written. main owns it; tests build a fresh one.
// It also holds the summary of the line the passes are working on, which one
// sweep makes and every pass reads, so that a pass can tell at once that the
// line holds nothing for it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "driver/name_table.h"

namespace vorn {

inline constexpr const char* version_text = "v1.08";

// Conversions the command line can turn off (or, for inlining, on), and
// what the run does besides translating.
struct Options {
    bool convert_enums = true;       // -e clears: enumerations stay as written
    bool include_inline = false;     // -i, -il set: #include files are translated in place
    bool include_local_only = false; // -il sets: only "quoted" includes are inlined
    bool convert_trigraphs = true;   // -t clears: trigraphs stay as written
    bool convert_voids = true;       // -v clears: void is not replaced by int
    bool messages_on_stderr = false; // --stderr sets: standard output holds the translation alone
    std::optional<std::string> depfile_name; // --depfile names it: where the make rule goes
    bool strict = false;             // --strict sets: prototypes in any layout, and what else K&R C lacks
    bool line_markers = false;       // --line-markers sets: #line lines where the output's lines stop matching
    std::vector<std::string> include_dirs; // --include-dir adds: where strict mode looks for the "quoted"
                                           // headers it reads, after the directory of the file naming them
};

// Where the lexical scanner stands at the boundary between two lines.
enum class ScanState {
    Code,           // outside any comment or literal
    InBlockComment, // inside a /* comment that has not closed yet
    InString,       // inside a string literal continued with a final backslash
    InCharConstant, // inside a character constant continued the same way
};

// What a character of a line belongs to. Delimiters belong to what they
// delimit: the quotes to the literal, "/*", "*/" and "//" to the comment.
enum class Region : unsigned char {
    Code,
    String,
    CharConstant,
    BlockComment,
    LineComment,
};

// What a pass looks for before it does anything with a line: a character or
// a whole word, anywhere on the line (in comments and literals too).
enum class Trigger : std::uint32_t {
    Hash = 1u << 0,            // '#'
    Question = 1u << 1,        // '?'
    Backslash = 1u << 2,       // '\'
    Colon = 1u << 3,           // ':'
    Equals = 1u << 4,          // '='
    OpenParen = 1u << 5,       // '('
    LineComment = 1u << 6,     // a "//" that starts a line comment
    Const = 1u << 7,           // the words const, enum, signed, void and volatile
    Enum = 1u << 8,
    Signed = 1u << 9,
    Void = 1u << 10,
    Volatile = 1u << 11,
    PredefinedMacro = 1u << 12, // __FILE__, __LINE__, __DATE__ or __TIME__
    Else = 1u << 13,           // the words else and return
    Return = 1u << 14,
    Generic = 1u << 15,        // the word _Generic
};

// What one sweep over a line found, in two parts: the triggers, and the
// layout (everything else). Both describe the line as it stood when it was
// swept; an edit leaves the layout unknown, and the triggers too unless it
// can put no trigger on the line, when they still name all it may hold.
struct LineSummary {
    bool triggers_known = false;          // `triggers` holds every trigger of the line as it stands
    bool layout_known = false;            // the fields below describe the line as it stands
    std::uint32_t triggers = 0;           // the Trigger bits of what occurs on the line
    ScanState end_state = ScanState::Code; // the scanner state in which the line ends
    std::size_t line_comment = std::string::npos; // where the "//" of a line comment starts
    std::size_t last_code = std::string::npos;    // the last character in code that is not white space
    bool regions_filled = false;          // regions holds this line's: few passes need them
    std::vector<Region> regions;          // the region of each character, once filled
    std::vector<std::uint64_t> delimiter_bits; // where the delimiters stand, 64 characters a word: kept
                                               // for the regions, and so that it allocates nothing
};

// What an inlined file gets of its own and its includer gets back afterwards.
struct FileState {
    std::string message_file_name; // names the file in diagnostics (and __FILE__ until a #line)
    std::int64_t line_number = 0;  // 1-based number of the current line
    int elif_count = 0;            // #elif lines converted at the innermost open level
    int if_depth_at_start = 0;     // open conditional levels when the file began
    ScanState scan_state = ScanState::Code; // scanner state at the start of the current line
    std::int64_t presumed_line_offset = 0;  // what #line adds to line_number for __LINE__
    std::optional<std::string> presumed_file_name; // what __FILE__ names since a #line gave a name
    bool presumed_line_unknown = false; // a #line could not be read: __LINE__ stays as written
    bool presumed_file_unknown = false; // the same for __FILE__, until a #line names the file
    bool at_statement_boundary = true; // the code above ends a statement (or there is none)
    bool after_open_paren = false; // the last line that held code ended with "(" as written: a list may go on
    std::int64_t directive_continued_on = 0; // line a directive goes on to after a final backslash
    int generic_depth = 0;          // strict mode: in a _Generic selection, 1 + the parentheses open in it
    bool generic_in_directive = false; // that selection stands in a directive: it ends with its last line
};

inline constexpr int max_if_depth = 32;

// How the values of an enumeration's members stand to 0, as far as they are
// known: a bit-field of its type holds them as unsigned only where none is
// negative.
enum class EnumSign : unsigned char {
    NonNegative, // every value is a number, none below 0
    Negative,    // some value is a number below 0
    Unknown,     // some value is no number VORN knows, none known below 0; or the tag is unknown
};

// The sign of the members taken so far, `sign`, with one more member of a
// known number (`known`) of `value`.
constexpr EnumSign with_member(EnumSign sign, bool known, long long value)
{
    if (sign == EnumSign::Negative || (known && value < 0))
        return EnumSign::Negative;
    return known ? sign : EnumSign::Unknown;
}

// What the enumeration conversions (the keyword pass's and strict mode's)
// made of the enumerations met so far, for the lines after them. It grows
// with the enumerators, never with the text.
struct Enumerations {
    NameTexts values; // each enumerator made a macro, with its value: its #define comes again
                      // after an #undef of its name

    EnumSign sign_of(std::string_view tag) const
    {
        const EnumSign* known = signs.find(tag);
        return known == nullptr ? EnumSign::Unknown : *known;
    }
    void set_sign(std::string_view tag, EnumSign sign) { signs.at(tag, tags) = sign; }

private:
    TextStore tags;
    NameTable<EnumSign> signs; // each tag's members, by how they stand to 0, over `tags`
};

// A file as the file system knows it: the device and inode numbers.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// What the structure stage of strict mode reports to tests (see structure/stage.h).
struct StageReport;
// The writer of --line-markers (see driver/line_markers.h).
class LineMarkers;

// In strict mode, the parameter list convert_function_header emptied on the
// line it has just converted, for the structure stage, which learns the
// prototype from it: the line goes on without it.
struct ErasedParameters {
    std::size_t column = 0; // right after the "("
    std::string text;       // what stood between the parentheses
};

// In strict mode, the (void) casts convert_keywords made (int) on the line
// it has just converted, for the structure stage, which removes those whose
// value is no number: each as the ordinal of its "(int)" among those that
// stand in the line's code, with the count of them all, by which the stage
// tells that the line is still as the keyword pass left it.
struct VoidCasts {
    std::vector<std::size_t> ordinals;
    std::size_t total = 0;
};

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
    std::vector<std::string> lines_after; // lines a pass leaves to be written after the line and its declarations
    LineSummary summary;               // the line the passes are working on, as one sweep found it
    std::string spare_line;            // where a pass builds a new line; swapped with the old one, so
                                       // that neither buffer is allocated again
    bool gate_passes = true;           // a pass skips a line that lacks its trigger, and the structure stage
                                       // passes a line that needs nothing without its tokens (off: both look anyway)
    std::string input_directory;       // the directory of the input file ("" for the working one),
                                       // where strict mode looks first for the headers it names in quotes
    std::vector<FileIdentity> output_files; // files this run writes to: never inlined
    std::vector<std::string> inlined_files; // names of the files inlined, as opened, in the order first read
    std::unordered_set<std::string> inlined_file_set; // the same names, to keep each in the list once
    StageReport* stage_report = nullptr; // test hook: strict mode lists the output lines it rewrote
    LineMarkers* line_markers = nullptr; // with --line-markers: where the writers of lines ask for markers
    std::optional<std::string> made_static; // strict mode: the aggregate pass made the current line static,
                                            // deleting this text ("" or the "auto " it replaced); the
                                            // structure stage takes it with the line and may undo the edit
    std::optional<ErasedParameters> erased_parameters; // strict mode: set by the header pass, taken by the stage
    std::optional<VoidCasts> void_casts;               // strict mode: set by the keyword pass, taken by the stage
    NameTexts line_macros;             // object-like macros whose body is a decimal number or a string
                                       // literal, with that body: what a #line may name
    Enumerations enumerations;         // what the conversions made of the enumerations so far
};

// The line number and file name a compiler gives the current line, as
// __LINE__ and __FILE__ would: after a #line, what it said.
inline std::int64_t presumed_line(const Context& ctx)
{
    return ctx.file.line_number + ctx.file.presumed_line_offset;
}
inline const std::string& presumed_file(const Context& ctx)
{
    return ctx.file.presumed_file_name ? *ctx.file.presumed_file_name : ctx.file.message_file_name;
}

// Sweeps `line`, which starts in `start`, into `summary`. Two characters
// that form "//", "/*" or "*/" are taken together, and a backslash in a
// literal takes the next character with it; a literal that does not close
// by the end of the line ends there unless a final backslash continues it.
void summarise_line(const std::string& line, ScanState start, LineSummary& summary);

// The same for the layout alone, leaving summary.triggers as they are.
void summarise_layout(const std::string& line, ScanState start, LineSummary& summary);

// Fills summary.regions for `line`, which `summary` describes and which
// starts in `start`, from what the sweep kept of it.
void fill_regions(const std::string& line, ScanState start, LineSummary& summary);

// The summary of the current line, which starts in ctx.file.scan_state,
// with its layout known: swept anew when the line has changed since. Only
// has_trigger reads the triggers.
inline const LineSummary& line_summary(Context& ctx, const std::string& line)
{
    if (!ctx.summary.layout_known)
        summarise_layout(line, ctx.file.scan_state, ctx.summary);
    return ctx.summary;
}

// The region of each character of the current line, worked out from its
// summary the first time a pass asks for them.
inline const std::vector<Region>& line_regions(Context& ctx, const std::string& line)
{
    if (!line_summary(ctx, line).regions_filled)
        fill_regions(line, ctx.file.scan_state, ctx.summary);
    return ctx.summary.regions;
}

// Carries what the next line needs of the current one as it is written:
// the scanner state at its end and, when it holds code, whether that code
// ends with "(".
inline void carry_line_state(Context& ctx, const std::string& line)
{
    const LineSummary& summary = line_summary(ctx, line);
    ctx.file.scan_state = summary.end_state;
    if (summary.last_code != std::string::npos)
        ctx.file.after_open_paren = line[summary.last_code] == '(';
}

// What an edit may have put on the line.
enum class Edit {
    Anything,   // text with triggers in it, or another line altogether
    NoTriggers, // it only deletes text or writes text without a trigger, and
                // joins no two identifier characters: "int", "static ", " ;"
};

// To be called whenever the current line changes or another line takes its
// place: every pass that edits the line calls it, so that the next pass
// never reads a summary of text that is gone.
inline void line_changed(Context& ctx, Edit edit = Edit::Anything)
{
    ctx.summary.layout_known = false;
    if (edit == Edit::Anything)
        ctx.summary.triggers_known = false;
}

// True when a pass must look at the line for `trigger`: the line may hold
// it, or ctx.gate_passes is off. A sound test: a pass that skips a line for
// want of its trigger would have left that line as it is.
inline bool has_trigger(Context& ctx, const std::string& line, Trigger trigger)
{
    if (!ctx.gate_passes)
        return true;
    if (!ctx.summary.triggers_known)
        summarise_line(line, ctx.file.scan_state, ctx.summary);
    return (ctx.summary.triggers & static_cast<std::uint32_t>(trigger)) != 0;
}

class LineReader;

// Translates every line of `in` onto `out`, stopping after the first line on
// which an error is reported. Resets the per-file state at entry. After a
// read error it stops without the end-of-file check, leaving in.failed() for
// the caller to report.
void translate_file(Context& ctx, LineReader& in, std::ostream& out);

// The same over text already held in a stream (tests, benchmarks). A stream
// that fails is reported as an error: "Can't read file" with the file's name.
void translate_file(Context& ctx, std::istream& in, std::ostream& out);

// Writes a finished line onto `out`: the line, the bytes that followed a NUL
// in it (`tail`, mostly empty) and a line feed. Every line translate_file
// writes goes out through here. A short write fails the stream.
void write_line(std::ostream& out, const std::string& line, const std::string& tail);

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
void convert_line_comment(Context& ctx, std::string& line);
// 2. Directive lines: #elif chains, defined tests, nesting, #include inlining.
void convert_directives(Context& ctx, std::string& line, std::ostream& out);
// 3. const, enum, signed, void and volatile; enumerations write #define lines.
void convert_keywords(Context& ctx, std::string& line, std::ostream& out);
// 4. Initialised local arrays, structures and unions become static.
void aggregate_init_to_static(Context& ctx, std::string& line);
// 5. A label alone on its line, where a statement may begin, gets an empty statement.
void convert_bare_label(Context& ctx, std::string& line);
// 6. __FILE__, __LINE__, __DATE__ and __TIME__ are replaced by their values.
void expand_predefined_macros(Context& ctx, std::string& line);
// 7. Trigraphs are replaced by the characters they stand for.
void replace_trigraphs(Context& ctx, std::string& line);
// 8. Escape sequences K&R C lacks become octal escapes or plain characters.
void convert_escapes(Context& ctx, std::string& line);
// 9. Prototype headers become K&R headers; their declarations wait in param_decls.
void convert_function_header(Context& ctx, std::string& line);

// Writes the declarations left by convert_function_header, one per line, and
// empties the table.
void emit_pending_param_decls(Context& ctx, std::ostream& out);

// Writes the lines a pass left in lines_after, one per line, and empties the
// table.
void emit_lines_after(Context& ctx, std::ostream& out);

// True when the current file has closed every conditional level it opened.
bool if_stack_balanced(const Context& ctx);

} // namespace vorn
