// One run of the translator: the banner, the options, the two files, the date
// and time of the run, the header comment, the translation, the dependency
// file, and the exit code. Every message goes to standard output, but for the
// one refusal that standard output cannot take: being the input file itself.
// With --stderr every message goes to standard error instead, and standard
// output holds nothing but the translation.
//
// System failures are settled here and nowhere else: an input that cannot be
// opened or read, an output that is the input itself, and an output or a
// dependency file that could not be written. A failed run leaves a named
// output and the dependency file as they were (see output_file.h for the few
// cases where a file is written in place).
#include "driver/command_line.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string_view>

#include "driver/dependency_file.h"
#include "driver/line_markers.h"
#include "driver/line_reader.h"
#include "driver/output_file.h"

namespace vorn {

namespace {

constexpr std::array<const char*, 12> month_names = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};

void print_banner(std::ostream& console)
{
    console << "VORN " << version_text << ", by Tavrel\n";
}

void print_usage(std::ostream& console)
{
    console << "ANSI C to K&R C translator\n"
               "Usage: VORN [-e] [-i] [-il] [-v] infile [ outfile ]\n"
               "         -e   Don't convert enumerations\n"
               "         -i   Include #include files inline\n"
               "         -il  Only include \"local\" #include files inline\n"
               "         -t   Don't convert trigraphs\n"
               "         -v   Don't convert voids\n";
}

// Printed by --help after the classic lines, which a wrong command line gets.
void print_long_options(std::ostream& console)
{
    console << "Long options:\n"
               "  --strict        Convert prototypes in any layout, and what else K&R C lacks\n"
               "  --stderr        Print every message on standard error, so that standard\n"
               "                  output holds the translation alone\n"
               "  --line-markers  Write #line lines where the translation's lines stop\n"
               "                  matching the input's, so that a compiler names the\n"
               "                  original line\n"
               "  --depfile FILE  After a successful run, write to FILE a make rule naming\n"
               "                  the output (- for standard output), the input and the\n"
               "                  files inlined\n"
               "  --include-dir DIR\n"
               "                  With --strict, look in DIR too for the \"quoted\" headers\n"
               "                  whose declarations are read, after the directory of the\n"
               "                  file that names them; may be given more than once\n"
               "  --help          Print this text\n"
               "  --version       Print the version\n";
}

char fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Digits of `value`, padded with leading zeros to at least `width`.
std::string padded(long long value, std::size_t width)
{
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

// Fills date_text and time_text from SOURCE_DATE_EPOCH (in UTC) when it is
// set, else from the local clock. False when the variable holds no count.
bool capture_date_time(Context& ctx, std::ostream& console)
{
    std::time_t now = std::time(nullptr);
    const std::tm* when = nullptr;
    if (const char* epoch_text = std::getenv("SOURCE_DATE_EPOCH")) {
        std::optional<std::time_t> epoch = parse_epoch(epoch_text);
        if (epoch)
            when = std::gmtime(&*epoch);
        if (when == nullptr) {
            console << "SOURCE_DATE_EPOCH must be a non-negative integer\n";
            return false;
        }
    } else {
        when = std::localtime(&now);
    }
    if (when == nullptr) {
        std::tm epoch_start{};
        epoch_start.tm_year = 70;
        epoch_start.tm_mday = 1;
        set_date_time(ctx, epoch_start);
        return true;
    }
    set_date_time(ctx, *when);
    return true;
}

bool same_file(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// True when both names lead to one place, also where no file is yet.
bool same_destination(const std::string& a, const std::string& b)
{
    if (same_file(a, b))
        return true;
    std::error_code ec_a;
    std::error_code ec_b;
    std::filesystem::path place_a = std::filesystem::weakly_canonical(a, ec_a);
    std::filesystem::path place_b = std::filesystem::weakly_canonical(b, ec_b);
    return !ec_a && !ec_b && place_a == place_b;
}

// A name that is written by replacing a file, not straight through: no
// device or FIFO (see OutputFile::open).
bool is_replaced_when_written(const std::string& name)
{
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(name, ec);
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

// True when `name` is the file that standard output writes to: /dev/stdout,
// /dev/fd/1, or the file it is redirected to.
bool is_console_file(const Console& console, const std::string& name)
{
    return console.out_file && identity_of_path(name) == console.out_file;
}

void print_header(std::ostream& out)
{
    out << "/* ANSI to K&R translation by VORN " << version_text << ", by Tavrel */\n";
}

// The header comment and the translation of `in` onto `out`; with
// --line-markers through the writer that counts their lines.
void write_translation(Context& ctx, LineReader& in, std::ostream& out)
{
    if (!ctx.options.line_markers) {
        print_header(out);
        translate_file(ctx, in, out);
        return;
    }
    LineMarkers markers(*out.rdbuf());
    ctx.line_markers = &markers;
    print_header(markers.stream());
    translate_file(ctx, in, markers.stream());
    markers.stream().flush();
    ctx.line_markers = nullptr;
    if (!markers.stream())
        out.setstate(std::ios::badbit); // what could not be written fails the output
}

// A read error is no end of the file: the translation is incomplete.
void report_read_error(Context& ctx, const LineReader& in, const std::string& in_name, std::ostream& console)
{
    if (!in.failed())
        return;
    console << "Can't read file \"" << in_name << "\"\n";
    ctx.exit_status = 1;
}

// The file that --depfile names, left unopened without the option (an
// OutputFile never opened commits and discards nothing), and the target of
// its rule: the output as it was named, or "-" for standard output.
struct Depfile {
    OutputFile file;
    std::string target;
};

// Opens the dependency file before anything is translated, so that one that
// cannot be written fails the run as an output does. It may not be the
// input, nor a file that the translation or the messages go to, which it
// would replace.
bool open_depfile(Context& ctx, Depfile& depfile, const std::string& in_name, const std::string* out_name,
                  const Console& console)
{
    const std::string& name = *ctx.options.depfile_name;
    if (same_destination(in_name, name)) {
        ctx.messages << "Dependency file \"" << name << "\" is the input file\n";
        return false;
    }
    if (is_replaced_when_written(name) &&
        ((out_name && same_destination(*out_name, name)) || is_console_file(console, name))) {
        ctx.messages << "Dependency file \"" << name << "\" is the output file\n";
        return false;
    }
    if (!depfile.file.open(name)) {
        ctx.messages << "Can't open file \"" << name << "\"\n";
        return false;
    }
    ctx.output_files.insert(ctx.output_files.end(), depfile.file.identities().begin(),
                            depfile.file.identities().end());
    depfile.target = out_name ? *out_name : "-";
    return true;
}

// After a successful translation, writes the rule and puts the dependency
// file in place; false, with a message, when that fails.
bool commit_depfile(Context& ctx, Depfile& depfile, const std::string& in_name)
{
    if (!ctx.options.depfile_name)
        return true;
    const std::string& name = *ctx.options.depfile_name;
    std::optional<std::string> rule = dependency_rule(depfile.target, in_name, ctx.inlined_files);
    if (!rule) {
        ctx.messages << "Dependency file \"" << name << "\" can't hold a name with a line feed\n";
        return false;
    }
    depfile.file.stream() << *rule;
    if (!depfile.file.close() || !depfile.file.commit()) {
        ctx.messages << "Can't write file \"" << name << "\"\n";
        return false;
    }
    return true;
}

// Translates `in` onto the named file `out_name`; returns the exit code. The
// output is replaced only by a complete translation of a successful run.
int translate_to_file(Context& ctx, LineReader& in, const std::string& in_name, const std::string& out_name,
                      Depfile& depfile)
{
    OutputFile output;
    if (!output.open(out_name)) {
        ctx.messages << "Can't open file \"" << out_name << "\"\n";
        return 1;
    }
    ctx.output_files.insert(ctx.output_files.end(), output.identities().begin(), output.identities().end());
    write_translation(ctx, in, output.stream());
    report_read_error(ctx, in, in_name, ctx.messages);
    if (!output.close()) {
        ctx.messages << "Can't write file \"" << out_name << "\"\n";
        ctx.exit_status = 1;
    }
    // Messages that could not be written (to a closed pipe, with SIGPIPE
    // ignored) fail the run before the output is replaced.
    ctx.messages.flush();
    if (!ctx.messages)
        ctx.exit_status = 1;
    // The dependency file first: should the output then fail to be renamed,
    // the old output stays older than its input and is made again, while a
    // new output beside an old rule could miss a file it now inlines.
    if (ctx.exit_status == 0 && !commit_depfile(ctx, depfile, in_name))
        ctx.exit_status = 1;
    if (ctx.exit_status == 0 && !output.commit()) {
        ctx.messages << "Can't write file \"" << out_name << "\"\n";
        ctx.exit_status = 1;
    }
    if (ctx.exit_status != 0) {
        output.discard();
        depfile.file.discard();
    }
    return ctx.exit_status;
}

// Translates `in` onto the console itself, among the diagnostics unless they
// go to standard error. With descriptor 1 closed at start, the translation
// would be lost: the run fails as when it cannot be written.
int translate_to_console(Context& ctx, LineReader& in, const std::string& in_name, const Console& console,
                         Depfile& depfile)
{
    if (console.out_closed)
        return 1;
    write_translation(ctx, in, console.out);
    report_read_error(ctx, in, in_name, ctx.messages);
    console.out.flush();
    ctx.messages.flush();
    if (!console.out || !ctx.messages)
        ctx.exit_status = 1;
    if (ctx.exit_status == 0 && !commit_depfile(ctx, depfile, in_name))
        ctx.exit_status = 1;
    if (ctx.exit_status != 0)
        depfile.file.discard();
    return ctx.exit_status;
}

bool asks_for_information(const std::vector<std::string>& args)
{
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i] == "--version" || args[i] == "--help")
            return true;
    return false;
}

// Sets the long option that args[i] names and gives the count of words it
// takes, its file name included, or 0 for a word that is no long option.
// Long options are whole words, matched as written. The word after
// --depfile or --include-dir is its name, whatever it looks like; a missing
// or empty name clears `complete`.
std::size_t apply_long_option(const std::vector<std::string>& args, std::size_t i, Options& options,
                              bool& complete)
{
    constexpr std::string_view depfile_equals = "--depfile=";
    constexpr std::string_view include_dir_equals = "--include-dir=";
    const std::string& word = args[i];
    if (word == "--include-dir") {
        const bool named = i + 1 < args.size() && !args[i + 1].empty();
        if (named)
            options.include_dirs.push_back(args[i + 1]);
        complete = complete && named;
        return i + 1 < args.size() ? 2 : 1;
    }
    if (word.starts_with(include_dir_equals)) {
        const std::string dir = word.substr(include_dir_equals.size());
        if (!dir.empty())
            options.include_dirs.push_back(dir);
        complete = complete && !dir.empty();
        return 1;
    }
    if (word == "--strict") {
        options.strict = true;
        return 1;
    }
    if (word == "--stderr") {
        options.messages_on_stderr = true;
        return 1;
    }
    if (word == "--line-markers") {
        options.line_markers = true;
        return 1;
    }
    if (word == "--depfile") {
        bool named = i + 1 < args.size() && !args[i + 1].empty();
        if (named)
            options.depfile_name = args[i + 1];
        complete = complete && named;
        return i + 1 < args.size() ? 2 : 1;
    }
    if (word.starts_with(depfile_equals)) {
        options.depfile_name = word.substr(depfile_equals.size());
        complete = complete && !options.depfile_name->empty();
        return 1;
    }
    return 0;
}

// Sets the option that `word` names and gives true, or gives false for a
// word that is no option: a file name, also one that begins with '-'.
bool apply_option(const std::string& word, Options& options)
{
    if (word.size() < 2 || word[0] != '-')
        return false;
    switch (fold(word[1])) {
    case 'e':
        options.convert_enums = false;
        return true;
    case 'i':
        options.include_inline = true;
        if (word.size() > 2 && fold(word[2]) == 'l')
            options.include_local_only = true;
        return true;
    case 't':
        options.convert_trigraphs = false;
        return true;
    case 'v':
        options.convert_voids = false;
        return true;
    default:
        return false;
    }
}

} // namespace

bool parse_options(std::vector<std::string>& args, Options& options)
{
    options = Options{};
    if (args.empty())
        return true;
    // The words kept slide down over the removed ones in one sweep; removing
    // each option word on its own would make a long command line quadratic.
    bool complete = true;
    std::size_t kept = 1;
    for (std::size_t i = 1; i < args.size();) {
        std::size_t taken = apply_long_option(args, i, options, complete);
        if (taken == 0 && apply_option(args[i], options))
            taken = 1;
        if (taken > 0) {
            i += taken;
            continue;
        }
        if (kept != i)
            args[kept] = std::move(args[i]);
        ++kept;
        ++i;
    }
    args.resize(kept);
    return complete;
}

std::string base_name(const std::string& file_name)
{
    std::size_t cut = file_name.rfind('\\');
    if (cut == std::string::npos)
        cut = file_name.find(':');
    return cut == std::string::npos ? file_name : file_name.substr(cut + 1);
}

void set_date_time(Context& ctx, const std::tm& when)
{
    std::size_t month = when.tm_mon >= 0 && when.tm_mon < 12 ? static_cast<std::size_t>(when.tm_mon) : 0;
    ctx.date_text = std::string(month_names[month]) + ' ' + padded(when.tm_mday, 2) + ' ' +
                    padded(1900LL + when.tm_year, 4);
    ctx.time_text = padded(when.tm_hour, 2) + ':' + padded(when.tm_min, 2) + ':' + padded(when.tm_sec, 2);
}

std::optional<std::time_t> parse_epoch(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    std::time_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        int digit = c - '0';
        if (value > (std::numeric_limits<std::time_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

int run(std::vector<std::string> args, const Console& console)
{
    Options options;
    const bool complete = parse_options(args, options);
    Context ctx(options.messages_on_stderr ? console.errors : console.out);
    ctx.options = std::move(options);
    std::ostream& messages = ctx.messages;
    const bool translates = complete && !asks_for_information(args) && (args.size() == 2 || args.size() == 3);

    // Standard output that is the input would receive the input's own
    // translation, or messages at least: refused before anything is written.
    InputFile in;
    const bool opened = translates && in.open(args[1]);
    if (opened && console.out_file == in.identity()) {
        print_banner(console.errors);
        console.errors << "Standard output is the input file \"" << args[1] << "\"\n";
        return 1;
    }

    print_banner(messages);
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--version")
            return 0;
        if (args[i] == "--help") {
            print_usage(messages);
            print_long_options(messages);
            return 0;
        }
    }
    if (!translates) {
        print_usage(messages);
        return 1;
    }
    if (!capture_date_time(ctx, messages))
        return 1;

    const std::string& in_name = args[1];
    if (!opened) {
        messages << "Can't open file \"" << in_name << "\"\n";
        return 1;
    }
    ctx.file.message_file_name = base_name(in_name);
    ctx.input_directory = std::filesystem::path(in_name).parent_path().string();
    if (console.out_file)
        ctx.output_files.push_back(*console.out_file);
    LineReader reader(in);

    const std::string* out_name = args.size() == 3 ? &args[2] : nullptr;
    if (out_name && same_file(in_name, *out_name)) {
        messages << "Output file \"" << *out_name << "\" is the input file\n";
        return 1;
    }
    Depfile depfile;
    if (ctx.options.depfile_name && !open_depfile(ctx, depfile, in_name, out_name, console))
        return 1;
    // A name for standard output is written through descriptor 1 itself:
    // reopening it would truncate what standard output holds, or write over it.
    if (!out_name || is_console_file(console, *out_name))
        return translate_to_console(ctx, reader, in_name, console, depfile);
    return translate_to_file(ctx, reader, in_name, *out_name, depfile);
}

int run(std::vector<std::string> args, std::ostream& console)
{
    return run(std::move(args), Console{console, console, std::nullopt, false});
}

} // namespace vorn
