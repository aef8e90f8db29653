// libFuzzer target: translates arbitrary bytes under option combinations
// taken from the input, with include inlining confined to a scratch folder.
// Every input is translated in memory twice, with the passes skipping the
// lines their summary shows no trigger on (and, in strict mode, the stage
// passing the lines that need nothing without their tokens) and with every
// pass and the stage looking at every line, and the two must agree to the
// byte; a third translation runs
// the passes one by one and checks after each that the summary the next
// pass will read still describes the line. A difference aborts the run.
//
// Input layout: the first byte chooses the options and the entry point, the
// rest is the source. If the source holds a form feed pair ("\f\f"), the
// text after it becomes the header fuzz.h, so inlined files are fuzzed too.
//
//   bit 0  -e      bit 1  -i      bit 2  -il (with bit 1)
//   bit 3  -t      bit 4  -v      bit 5  also through the command line (run)
//   bits 6-7  in memory: the line reader's block size (64 KB, 1, 7 or 64 bytes),
//             so that lines and dropped bytes fall across block edges;
//             through the command line: --depfile run/out.d, --stderr, and
//             with both --line-markers too
//   Every input is translated twice, in classic and in strict mode.
//
// Confinement: the process works in a scratch folder made at start-up, with
// INCLUDE naming two folders inside it and no empty entry (an empty entry
// would be joined into a path from the root). A '/' on a line that holds
// "include" is turned into '_' before translation, so no include name can be
// absolute or climb out with "..". Nothing is read or written elsewhere.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/line_reader.h"
#include "driver/scan.h"
#include "driver/translator.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch_folder;

void remove_scratch_folder()
{
    std::error_code ec;
    fs::current_path(scratch_folder.parent_path(), ec);
    fs::remove_all(scratch_folder, ec);
}

void write_file(const fs::path& path, std::string_view text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Headers that the fuzzed source can name: a guarded one, one found only
// through INCLUDE, one that includes itself, and a folder named like a header.
void make_scratch_folder()
{
    std::string pattern = (fs::temp_directory_path() / "vorn-fuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    fs::path root = pattern;
    scratch_folder = root;
    std::atexit(remove_scratch_folder);
    fs::create_directories(root / "inc");
    fs::create_directories(root / "sub");
    fs::create_directories(root / "run");
    fs::create_directories(root / "dir.h");
    write_file(root / "a.h", "#ifndef A_H\n#define A_H\nenum a { A1, A2 = 0x10, A3 };\n"
                             "int a_f(const char *s, void (*cb)(int));\n#endif\n");
    write_file(root / "inc" / "b.h", "// b.h\n#if defined(B)\n#elif X\nint b = __LINE__;\n#endif\n");
    write_file(root / "sub" / "c.h", "#include \"a.h\"\nchar *c = __FILE__;\n");
    write_file(root / "self.h", "#include \"self.h\"\n");
    fs::current_path(root);
    setenv("INCLUDE", "inc;sub", 1);
    setenv("SOURCE_DATE_EPOCH", "668164024", 1);
}

// Keeps include names inside the scratch folder: see the file comment.
std::string confine_includes(std::string_view text)
{
    std::string result(text);
    std::size_t start = 0;
    while (start < result.size()) {
        std::size_t end = result.find('\n', start);
        if (end == std::string::npos)
            end = result.size();
        std::string_view line(result.data() + start, end - start);
        if (line.find("include") != std::string_view::npos) {
            for (std::size_t i = start; i < end; ++i)
                if (result[i] == '/')
                    result[i] = '_';
        }
        start = end + 1;
    }
    return result;
}

// What a translation in memory gave.
struct Translation {
    std::string output;
    std::string messages;
    int exit_status = 0;

    bool operator==(const Translation&) const = default;
};

void set_up(vorn::Context& ctx, const vorn::Options& options)
{
    ctx.options = options;
    ctx.date_text = "Mar 05 1991";
    ctx.time_text = "09:07:04";
    ctx.file.message_file_name = "fuzz.c";
}

Translation translate_in_memory(const vorn::Options& options, std::size_t block_size, const std::string& source,
                                bool gate_passes)
{
    std::ostringstream messages;
    vorn::Context ctx(messages);
    set_up(ctx, options);
    ctx.gate_passes = gate_passes;
    vorn::TextSource text(source);
    vorn::LineReader in(text, block_size);
    std::ostringstream out;
    vorn::translate_file(ctx, in, out);
    return {out.str(), messages.str(), ctx.exit_status};
}

[[noreturn]] void fail(const char* what, const std::string& line)
{
    std::fprintf(stderr, "fuzz_translate: %s, on the line \"%s\"\n", what, line.c_str());
    std::abort();
}

// The summary a pass would read next must still describe the line: the
// triggers it trusts must include every trigger a fresh sweep finds, and the
// layout it trusts must be the fresh sweep's.
void check_summary(const vorn::Context& ctx, const std::string& line)
{
    const vorn::LineSummary& kept = ctx.summary;
    vorn::LineSummary fresh;
    vorn::summarise_line(line, ctx.file.scan_state, fresh);
    if (kept.triggers_known && (fresh.triggers & ~kept.triggers) != 0)
        fail("a trigger is missing from the summary", line);
    if (!kept.layout_known)
        return;
    if (kept.end_state != fresh.end_state || kept.line_comment != fresh.line_comment ||
        kept.last_code != fresh.last_code)
        fail("the summary's layout is out of date", line);
    if (kept.regions_filled) {
        vorn::fill_regions(line, ctx.file.scan_state, fresh);
        if (kept.regions != fresh.regions)
            fail("the summary's regions are out of date", line);
    }
}

// translate_file's loop, with the nine passes called one by one and the
// summary checked after each.
Translation translate_checking_summaries(const vorn::Options& options, const std::string& source)
{
    std::ostringstream messages;
    vorn::Context ctx(messages);
    set_up(ctx, options);
    ctx.file.line_number = 1;
    vorn::TextSource text(source);
    vorn::LineReader in(text);
    std::ostringstream out;
    std::string line;
    const std::string no_tail;
    while (in.read_line(line)) {
        vorn::line_changed(ctx);
        std::string tail;
        if (std::size_t nul = line.find('\0'); nul != std::string::npos) {
            tail = line.substr(nul);
            line.erase(nul);
        }
        if (!line.empty()) {
            const auto checked = [&ctx, &line](auto pass) {
                pass();
                check_summary(ctx, line);
            };
            checked([&] { vorn::convert_line_comment(ctx, line); });
            checked([&] { vorn::convert_directives(ctx, line, out); });
            checked([&] { vorn::convert_keywords(ctx, line, out); });
            checked([&] { vorn::aggregate_init_to_static(ctx, line); });
            checked([&] { vorn::convert_bare_label(ctx, line); });
            checked([&] { vorn::expand_predefined_macros(ctx, line); });
            checked([&] { vorn::replace_trigraphs(ctx, line); });
            checked([&] { vorn::convert_escapes(ctx, line); });
            checked([&] { vorn::convert_function_header(ctx, line); });
        }
        vorn::write_line(out, line, tail);
        if (ctx.pending_decls) {
            vorn::emit_pending_param_decls(ctx, out);
            ctx.pending_decls = false;
        }
        vorn::emit_lines_after(ctx, out);
        if (ctx.exit_status != 0)
            break;
        vorn::carry_line_state(ctx, line);
        ++ctx.file.line_number;
    }
    if (ctx.exit_status == 0 && !vorn::if_stack_balanced(ctx))
        vorn::report_error(ctx, no_tail, "Not enough #endif(s)");
    return {out.str(), messages.str(), ctx.exit_status};
}

// The translation with the gates and without must be the same, and so must
// the checking loop's, or it no longer runs the passes as translate_file does.
void compare_translations(const vorn::Options& options, std::size_t block_size, const std::string& source)
{
    const Translation gated = translate_in_memory(options, block_size, source, true);
    if (translate_in_memory(options, block_size, source, false) != gated)
        fail("the passes (or the stage) looking at every line translate otherwise", "");
    // The checking loop writes its lines itself, not through strict mode's stage.
    if (!options.strict && translate_checking_summaries(options, source) != gated)
        fail("the checking loop translates otherwise than translate_file", "");
}

void translate_through_command_line(std::uint8_t choice, bool strict, const std::string& source)
{
    write_file("run/in.c", source);
    std::vector<std::string> args = {"vorn"};
    if (strict)
        args.push_back("--strict");
    if (choice & 0x01)
        args.push_back("-e");
    if (choice & 0x02)
        args.push_back((choice & 0x04) ? "-IL" : "-i");
    if (choice & 0x08)
        args.push_back("-t");
    if (choice & 0x10)
        args.push_back("-v");
    if (choice & 0x40) {
        args.push_back("--depfile");
        args.push_back("run/out.d");
    }
    if (choice & 0x80)
        args.push_back("--stderr");
    if ((choice & 0xC0) == 0xC0)
        args.push_back("--line-markers");
    args.push_back("run/in.c");
    args.push_back("run/out.c");
    std::ostringstream console;
    vorn::run(args, console);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    make_scratch_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::uint8_t choice = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view header;
    std::size_t split = rest.find("\f\f");
    if (split != std::string_view::npos) {
        header = rest.substr(split + 2);
        rest = rest.substr(0, split);
    }
    write_file("fuzz.h", confine_includes(header));
    std::string source = confine_includes(rest);

    for (bool strict : {false, true}) {
        if (choice & 0x20)
            translate_through_command_line(choice, strict, source);
        vorn::Options options;
        options.convert_enums = !(choice & 0x01);
        options.include_inline = (choice & 0x02) != 0;
        options.include_local_only = (choice & 0x02) && (choice & 0x04);
        options.convert_trigraphs = !(choice & 0x08);
        options.convert_voids = !(choice & 0x10);
        options.strict = strict;
        constexpr std::size_t block_sizes[] = {vorn::input_block_size, 1, 7, 64};
        compare_translations(options, block_sizes[choice >> 6], source);
    }
    return 0;
}
