// The life of one run: options, files, the date and time, and the exit code.
#pragma once

#include <ctime>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "driver/translator.h"

namespace vorn {

// Sets `options` from the option words of `args` and removes those words,
// with the file name that follows --depfile. args[0] is the program's own
// name and is never examined. False when --depfile lacks its file name.
bool parse_options(std::vector<std::string>& args, Options& options);

// The part of a file name after its last backslash, else after its first
// colon, else the whole name.
std::string base_name(const std::string& file_name);

// Fills date_text ("Mar 05 1991") and time_text ("09:07:04") from a calendar time.
void set_date_time(Context& ctx, const std::tm& when);

// Reads SOURCE_DATE_EPOCH-style text: a non-negative count of seconds.
std::optional<std::time_t> parse_epoch(const std::string& text);

// The process's standard streams as a run sees them.
struct Console {
    std::ostream& out;    // banner, messages, and the translation when no output file is named
    std::ostream& errors; // the refusal to write onto the input, which `out` is; with --stderr every message
    std::optional<FileIdentity> out_file; // the file behind `out` when `out` is descriptor 1
    bool out_closed = false;              // descriptor 1 was closed when the process started
};

// Runs the translator over the command line `args`. Returns the process exit
// code.
int run(std::vector<std::string> args, const Console& console);

// The same with every message on `console`, which is not descriptor 1.
int run(std::vector<std::string> args, std::ostream& console);

} // namespace vorn
