// The per-file loop: read a line, run the nine passes over it in their fixed
// order, write it, then write any parameter declarations its header left.
// An error stops the file after the line on which it was reported.
//
// A NUL byte ends what the passes see of a line; the NUL and whatever follows
// it on that line are written back unchanged after the translated text, so no
// byte of the input is lost.
#include <istream>
#include <ostream>
#include <string>

#include "driver/scan.h"
#include "driver/translator.h"
#include "structure/stage.h"

namespace vorn {

namespace {

void run_passes(Context& ctx, std::string& line, std::ostream& out)
{
    convert_line_comment(ctx, line);
    convert_directives(ctx, line, out);
    convert_keywords(ctx, line, out);
    aggregate_init_to_static(line);
    convert_bare_label(line);
    expand_predefined_macros(ctx, line);
    replace_trigraphs(ctx, line);
    convert_escapes(line);
    convert_function_header(ctx, line);
}

// Splits off a NUL and everything after it, to be written back untouched.
std::string split_at_nul(std::string& line)
{
    std::string tail;
    std::size_t nul = line.find('\0');
    if (nul != std::string::npos) {
        tail = line.substr(nul);
        line.erase(nul);
    }
    return tail;
}

} // namespace

bool read_line(std::istream& in, std::string& line)
{
    line.clear();
    if (!std::getline(in, line))
        return false;
    // getline stops at a line feed, or at the end of the input with eof set.
    const bool ended_by_line_feed = !in.eof();
    std::erase_if(line, [](char c) { return c == '\r' || c == 0x1A; });
    return ended_by_line_feed || !line.empty();
}

namespace {

// The loop over the lines of one file. In strict mode each line goes to
// `stage` at once; what the passes write of their own goes through `out`,
// which leads to the stage as well.
void translate_lines(Context& ctx, std::istream& in, std::ostream& out, StructureStage* stage)
{
    ctx.pending_decls = false;
    ctx.file.elif_count = 0;
    ctx.file.line_number = 1;
    ctx.file.if_depth_at_start = ctx.if_depth;
    ctx.file.scan_state = ScanState::Code;

    std::string line;
    while (read_line(in, line)) {
        std::string tail = split_at_nul(line);
        if (!line.empty())
            run_passes(ctx, line, out);
        if (stage != nullptr)
            stage->push_copy(line, tail);
        else
            out << line << tail << '\n';
        if (ctx.pending_decls) {
            emit_pending_param_decls(ctx, out);
            ctx.pending_decls = false;
        }
        if (ctx.exit_status != 0)
            return;
        ctx.file.scan_state = scan_end_state(line, ctx.file.scan_state);
        ++ctx.file.line_number;
    }
    line.clear();
    if (!if_stack_balanced(ctx))
        report_error(ctx, line, "Not enough #endif(s)");
}

} // namespace

void translate_file(Context& ctx, std::istream& in, std::ostream& out)
{
    // Strict mode puts the structure stage between the passes and the output,
    // once, around the input file: inlined files write through it too.
    if (!ctx.options.strict || ctx.include_depth > 0) {
        translate_lines(ctx, in, out, nullptr);
        return;
    }
    StructureStage stage(ctx, out);
    StageStream staged(stage);
    translate_lines(ctx, in, staged, &stage);
    staged.finish();
}

} // namespace vorn
