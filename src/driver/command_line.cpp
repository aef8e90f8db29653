// One run of the translator: the banner, the options, the two files, the date
// and time of the run, the header comment, the translation, and the exit
// code. Every message goes to the console stream, never to standard error.
//
// System failures are settled here and nowhere else: an input that cannot be
// opened, an output that is the input itself, and an output that could not be
// written, which is then deleted like the output of a failed translation.
#include "driver/command_line.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>

namespace vorn {

namespace {

constexpr std::size_t stream_buffer_size = 1 << 20;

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

// --help adds the long option to the seven classic lines.
void print_help(std::ostream& console)
{
    print_usage(console);
    console << "         --strict  Convert prototypes in any layout, and what else K&R C lacks\n";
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

// Opens `name` for reading through a large buffer. Only a regular file (or a
// link to one) is read: a directory, a device or a pipe gives false, as does
// a file that cannot be opened, and a pipe is never waited on.
bool open_input(std::ifstream& in, std::vector<char>& buffer, const std::string& name)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec))
        return false;
    buffer.resize(stream_buffer_size);
    in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    in.open(name, std::ios::in | std::ios::binary);
    return in.is_open();
}

bool same_file(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Deletes a failed run's output, but only a regular file: a device or a pipe
// named as the output is left where it is.
void delete_output(const std::string& name)
{
    std::error_code ec;
    if (std::filesystem::is_regular_file(name, ec))
        std::filesystem::remove(name, ec);
}

// Translates `in` onto the named file `out_name`; returns the exit code.
int translate_to_file(Context& ctx, std::ifstream& in, const std::string& out_name, std::ostream& console)
{
    std::vector<char> buffer(stream_buffer_size);
    std::ofstream out;
    out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    out.open(out_name, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out.is_open()) {
        console << "Can't open file \"" << out_name << "\"\n";
        return 1;
    }
    out << "/* ANSI to K&R translation by VORN " << version_text << ", by Tavrel */\n";
    translate_file(ctx, in, out);
    out.close();
    if (out.fail()) {
        console << "Can't write file \"" << out_name << "\"\n";
        ctx.exit_status = 1;
    }
    if (ctx.exit_status != 0)
        delete_output(out_name);
    return ctx.exit_status;
}

// Translates `in` onto the console itself, among the diagnostics.
int translate_to_console(Context& ctx, std::ifstream& in, std::ostream& console)
{
    console << "/* ANSI to K&R translation by VORN " << version_text << ", by Tavrel */\n";
    translate_file(ctx, in, console);
    console.flush();
    if (!console)
        ctx.exit_status = 1;
    return ctx.exit_status;
}

} // namespace

void parse_options(std::vector<std::string>& args, Options& options)
{
    options = Options{};
    std::size_t i = 1;
    while (i < args.size()) {
        const std::string& word = args[i];
        // Checked whole before the letters, so it is neither -s... nor a file name.
        if (word == "--strict") {
            options.strict = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (word.empty() || word[0] != '-' || word.size() < 2) {
            ++i;
            continue;
        }
        switch (fold(word[1])) {
        case 'e':
            options.convert_enums = false;
            break;
        case 'i':
            options.include_inline = true;
            if (word.size() > 2 && fold(word[2]) == 'l')
                options.include_local_only = true;
            break;
        case 't':
            options.convert_trigraphs = false;
            break;
        case 'v':
            options.convert_voids = false;
            break;
        default:
            ++i; // not an option: a file name that happens to begin with '-'
            continue;
        }
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    }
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

int run(std::vector<std::string> args, std::ostream& console)
{
    print_banner(console);
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--version")
            return 0;
        if (args[i] == "--help") {
            print_help(console);
            return 0;
        }
    }

    Context ctx(console);
    parse_options(args, ctx.options);
    if (args.size() < 2 || args.size() > 3) {
        print_usage(console);
        return 1;
    }
    if (!capture_date_time(ctx, console))
        return 1;

    const std::string& in_name = args[1];
    std::ifstream in;
    std::vector<char> in_buffer;
    if (!open_input(in, in_buffer, in_name)) {
        console << "Can't open file \"" << in_name << "\"\n";
        return 1;
    }
    ctx.file.message_file_name = base_name(in_name);

    if (args.size() == 2)
        return translate_to_console(ctx, in, console);

    const std::string& out_name = args[2];
    if (same_file(in_name, out_name)) {
        console << "Output file \"" << out_name << "\" is the input file\n";
        return 1;
    }
    return translate_to_file(ctx, in, out_name, console);
}

} // namespace vorn
