// An #include line replaced by the translation of the file it names, headed
// by a marker comment holding the line:
//     #include "defs.h"   becomes   /* #include "defs.h" */, defs.h translated, ""
// A "quoted" name is tried as written, then in each directory of INCLUDE; a
// <name> only in INCLUDE, never in the working directory. The inlined file
// gets a FileState of its own and its includer gets its own back afterwards,
// while the conditional nesting continues across both. A file this run is
// writing (the output, or where standard output goes) is never inlined: it
// would be read while it grows. Each file inlined is recorded in the
// Context under the name it was opened by, for the dependency file.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "directives/directives.h"
#include "driver/line_reader.h"
#include "driver/translator.h"

namespace vorn {

namespace {

// Inlined files open at once; one more fails like a file that is not found,
// so a file that includes itself ends the run cleanly.
constexpr int max_include_depth = 64;

// The name between the delimiters and whether it was "quoted".
struct IncludeName {
    std::string name;
    bool quoted = false;
};

// Finds the name on the line; reports an error and gives nothing when the
// delimiters are missing, or gives nothing silently for a <name> under -il.
std::optional<IncludeName> find_include_name(Context& ctx, const std::string& line)
{
    bool quoted = true;
    std::size_t open = line.find('"');
    if (open == std::string::npos) {
        quoted = false;
        open = line.find('<');
    }
    if (open == std::string::npos) {
        report_error(ctx, line, "Can't find include filename delimiter");
        return std::nullopt;
    }
    if (!quoted && ctx.options.include_local_only)
        return std::nullopt;
    std::size_t close = line.find(quoted ? '"' : '>', open + 1);
    if (close == std::string::npos) {
        report_error(ctx, line, "No trailing delimiter on include filename");
        return std::nullopt;
    }
    return IncludeName{line.substr(open + 1, close - open - 1), quoted};
}

// Adds the name to the run's list of inlined files, unless it is there.
void record_inlined_file(Context& ctx, const std::string& path)
{
    if (ctx.inlined_file_set.insert(path).second)
        ctx.inlined_files.push_back(path);
}

} // namespace

void inline_include(Context& ctx, std::string& line, std::ostream& out)
{
    std::optional<IncludeName> include = find_include_name(ctx, line);
    if (!include)
        return;
    InputFile file;
    std::optional<std::string> path;
    if (ctx.include_depth < max_include_depth)
        path = open_include_file(file, include->name, include->quoted);
    if (!path) {
        report_error(ctx, line, "Can't open include file");
        return;
    }
    if (std::ranges::find(ctx.output_files, file.identity()) != ctx.output_files.end()) {
        report_error(ctx, line, "Include file \"" + include->name + "\" is the output file");
        return;
    }
    record_inlined_file(ctx, *path);

    out << "/* " << line << " */\n";
    FileState includer = ctx.file;
    ctx.file.message_file_name = include->name;
    ++ctx.include_depth;
    LineReader reader(file, include_block_size);
    translate_file(ctx, reader, out);
    --ctx.include_depth;
    ctx.file = std::move(includer);
    // Reported at the #include line, where an include that cannot be opened is.
    if (reader.failed())
        report_error(ctx, line, "Can't read file \"" + include->name + "\"");
    line.clear();
}

} // namespace vorn
