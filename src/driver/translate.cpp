// The per-file loop: read a line, run the nine passes over it in their fixed
// order, write it, then write any parameter declarations its header left and
// any other line a pass left to follow it.
// An error stops the file after the line on which it was reported.
//
// A NUL byte ends what the passes see of a line; the NUL and whatever follows
// it on that line are written back unchanged after the translated text, so no
// byte of the input is lost.
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

#include "driver/line_markers.h"
#include "driver/line_reader.h"
#include "driver/translator.h"
#include "structure/stage.h"

namespace vorn {

namespace {

// The nine passes in their fixed order. Each one first asks the line's
// summary whether the line holds what it looks for, and returns at once when
// it does not; those that follow the program from line to line (directives,
// labels) keep their state up to date on every line. Always inlined in the
// loop, however much of the structure stage that loop inlines besides.
[[gnu::always_inline]] inline void run_passes(Context& ctx, std::string& line, std::ostream& out)
{
    convert_line_comment(ctx, line);
    convert_directives(ctx, line, out);
    convert_keywords(ctx, line, out);
    aggregate_init_to_static(ctx, line);
    convert_bare_label(ctx, line);
    expand_predefined_macros(ctx, line);
    replace_trigraphs(ctx, line);
    convert_escapes(ctx, line);
    convert_function_header(ctx, line);
}

// Moves a NUL and everything after it from `line` into `tail`, which is
// empty, to be written back untouched.
void split_at_nul(std::string& line, std::string& tail)
{
    const std::size_t nul = line.find('\0');
    if (nul != std::string::npos) {
        tail.assign(line, nul);
        line.erase(nul);
    }
}

// With --line-markers, a marker before the line about to be written when
// the lines before it moved it; not where the line goes on from the one
// before (a comment, a literal or a directive continued).
void mark_line(Context& ctx, bool continued)
{
    const bool may_mark = ctx.file.scan_state == ScanState::Code && !continued
                          && ctx.file.directive_continued_on != ctx.file.line_number;
    ctx.line_markers->before(presumed_file(ctx), presumed_line(ctx), 0, may_mark);
}

// Hands out what a stream holds; a stream that goes bad is a read error.
class StreamSource : public ByteSource {
public:
    explicit StreamSource(std::istream& in) : in_(in) {}

    long read_some(char* data, std::size_t size) override
    {
        in_.read(data, static_cast<std::streamsize>(size));
        // Bytes read before a failure count; the failure shows at the next read.
        if (in_.gcount() > 0)
            return static_cast<long>(in_.gcount());
        return in_.bad() ? -1 : 0;
    }

private:
    std::istream& in_;
};

} // namespace

// The line, its tail and a line feed go straight to the stream's buffer,
// without the formatting operators' work per piece. A short write fails the
// stream as those operators would.
void write_line(std::ostream& out, const std::string& line, const std::string& tail)
{
    if (!out.good()) {
        out.setstate(std::ios::failbit);
        return;
    }
    std::streambuf& buffer = *out.rdbuf();
    const auto line_size = static_cast<std::streamsize>(line.size());
    const auto tail_size = static_cast<std::streamsize>(tail.size());
    const bool written = buffer.sputn(line.data(), line_size) == line_size &&
                         (tail_size == 0 || buffer.sputn(tail.data(), tail_size) == tail_size) &&
                         buffer.sputc('\n') == '\n';
    if (!written)
        out.setstate(std::ios::badbit);
}

namespace {

// The loop over the lines of one file. In strict mode each line goes to
// `stage` at once; what the passes write of their own goes through `out`,
// which leads to the stage as well.
void translate_lines(Context& ctx, LineReader& in, std::ostream& out, StructureStage* stage)
{
    ctx.pending_decls = false;
    ctx.file.elif_count = 0;
    ctx.file.line_number = 1;
    ctx.file.if_depth_at_start = ctx.if_depth;
    ctx.file.scan_state = ScanState::Code;
    ctx.file.presumed_line_offset = 0;
    ctx.file.presumed_file_name.reset();
    ctx.file.presumed_line_unknown = false;
    ctx.file.presumed_file_unknown = false;
    ctx.file.at_statement_boundary = true;
    ctx.file.after_open_paren = false;
    ctx.file.directive_continued_on = 0;
    ctx.file.generic_depth = 0;
    ctx.file.generic_in_directive = false;

    std::string line;
    std::string tail;
    bool continued = false; // the line written before ends with a backslash
    while (in.read_line(line)) {
        line_changed(ctx);
        tail.clear();
        if (in.line_may_hold_nul())
            split_at_nul(line, tail);
        if (!line.empty())
            run_passes(ctx, line, out);
        if (stage != nullptr) {
            stage->push_copy(line, tail);
        } else {
            if (ctx.line_markers != nullptr) {
                mark_line(ctx, continued);
                continued = tail.empty() && !line.empty() && line.back() == '\\';
            }
            write_line(out, line, tail);
        }
        if (ctx.pending_decls) {
            emit_pending_param_decls(ctx, out);
            ctx.pending_decls = false;
        }
        if (!ctx.lines_after.empty())
            emit_lines_after(ctx, out);
        if (ctx.exit_status != 0)
            return;
        carry_line_state(ctx, line);
        ++ctx.file.line_number;
    }
    if (in.failed())
        return; // the file did not end: an open conditional proves nothing
    line.clear();
    if (!if_stack_balanced(ctx))
        report_error(ctx, line, "Not enough #endif(s)");
}

} // namespace

void emit_lines_after(Context& ctx, std::ostream& out)
{
    for (const std::string& after : ctx.lines_after)
        out << after << '\n';
    ctx.lines_after.clear();
}

void translate_file(Context& ctx, LineReader& in, std::ostream& out)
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

void translate_file(Context& ctx, std::istream& in, std::ostream& out)
{
    StreamSource source(in);
    LineReader reader(source);
    translate_file(ctx, reader, out);
    if (reader.failed())
        report_error(ctx, "", "Can't read file \"" + ctx.file.message_file_name + "\"");
}

} // namespace vorn
