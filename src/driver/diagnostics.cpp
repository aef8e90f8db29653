// The two diagnostics: the line as the passes have left it so far, then a
// message naming the file and the line. Both are written as text, never used
// as a format, so a percent sign in the line is printed as it stands.
#include <ostream>

#include "driver/translator.h"

namespace vorn {

namespace {

void report(Context& ctx, std::string_view file_name, std::int64_t line_number, const std::string& line,
            const char* kind, const std::string& message)
{
    ctx.messages << line << '\n'
                 << file_name << ':' << line_number << ": " << kind << ": " << message << '\n';
}

} // namespace

void report_error(Context& ctx, const std::string& line, const std::string& message)
{
    report(ctx, ctx.file.message_file_name, ctx.file.line_number, line, "ERROR", message);
    ctx.exit_status = 1;
}

void report_warning(Context& ctx, const std::string& line, const std::string& message)
{
    report(ctx, ctx.file.message_file_name, ctx.file.line_number, line, "WARNING", message);
}

void report_warning_at(Context& ctx, std::string_view file_name, std::int64_t line_number, const std::string& line,
                       const std::string& message)
{
    report(ctx, file_name, line_number, line, "WARNING", message);
}

} // namespace vorn
