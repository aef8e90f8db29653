// Throughput of translate_file on inputs that stress one pass each, and on a
// mix of ordinary code. Run on request: build with -DVORN_BENCH=ON, then
// build/bench/vorn_bench. Every pass must stay linear in the length of a line,
// so the long-line cases should take time in proportion to their size.
//
// With --input=FILE (bench/run_bench.py passes its 5 MB slice of real C) the
// Realistic/ cases show where the time of a whole translation goes: reading,
// each pass alone over the lines as that pass receives them, the sweep that
// summarises a line, and writing, beside translate_file over the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "driver/line_reader.h"
#include "driver/output_file.h"
#include "driver/translator.h"

namespace {

void translate(benchmark::State& state, const std::string& input)
{
    for (auto _ : state) {
        std::ostringstream messages;
        std::ostringstream out;
        vorn::Context ctx(messages);
        ctx.date_text = "Mar 05 1991";
        ctx.time_text = "09:07:04";
        ctx.file.message_file_name = "bench.c";
        std::istringstream in(input);
        vorn::translate_file(ctx, in, out);
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}

std::string repeated(const std::string& piece, std::size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

const std::string ordinary_code =
    "#include <stdio.h>\n"
    "#if defined(DEBUG)\n"
    "#define TRACE(x) printf(\"%s\\n\", x) // trace output\n"
    "#endif\n"
    "enum color { RED, GREEN = 5, BLUE };\n"
    "static const char *names[] = { \"red\", \"green\", \"blue\" };\n"
    "int lookup(const char *key, int (*cmp)(const char *, const char *), unsigned n);\n"
    "void report(const char *what, volatile int count)\n"
    "{\n"
    "    int table[3] = { 1, 2, 3 };\n"
    "    printf(\"%s: %d at line %d\\a\\n\", what, count, __LINE__); // http://example.org\n"
    "    (void) fflush(stdout);\n"
    "done:\n"
    "}\n";

void BM_OrdinaryCode(benchmark::State& state)
{
    translate(state, repeated(ordinary_code, 20000));
}

// The long-line cases take a scale (1 or 10): about 1 MB or 10 MB on one
// line. A pass that stays linear shows the same MB/s at both.
std::size_t scale(const benchmark::State& state)
{
    return static_cast<std::size_t>(state.range(0));
}

void BM_LongLineOfQualifiers(benchmark::State& state)
{
    // 50,000 qualifiers per MB among ordinary declarations.
    translate(state, repeated("const char *name_of_it; ", 50000 * scale(state)) + "\n");
}

void BM_LongLineOfEscapes(benchmark::State& state)
{
    translate(state, "char *s = \"" + repeated("\\a\\x41\\?", 100000 * scale(state)) + "\";\n");
}

void BM_LongLineOfMacros(benchmark::State& state)
{
    translate(state, "int x[] = {" + repeated("__LINE__, ", 100000 * scale(state)) + "0};\n");
}

void BM_LongLineOfTrigraphs(benchmark::State& state)
{
    const std::string qq(2, '?'); // spelled out so this file's compiler sees no trigraphs
    translate(state, "char *s = \"" + repeated(qq + "=" + qq + "(" + qq + ")", 100000 * scale(state)) + "\";\n");
}

void BM_LongLineOfComments(benchmark::State& state)
{
    translate(state, "x = 1; // " + repeated("*/ ", 300000 * scale(state)) + "\n");
}

void BM_LongHeader(benchmark::State& state)
{
    std::string params;
    for (std::size_t i = 0; i < 20000 * scale(state); ++i)
        params += (i ? ", int p" : "int p") + std::to_string(i);
    translate(state, "int f(" + params + ")\n{\n}\n");
}

BENCHMARK(BM_OrdinaryCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineOfQualifiers)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineOfEscapes)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineOfMacros)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineOfTrigraphs)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineOfComments)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongHeader)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// A sink for the lines and messages the passes write beside the line itself.
class DiscardBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void set_up_context(vorn::Context& ctx)
{
    ctx.date_text = "Mar 05 1991";
    ctx.time_text = "09:07:04";
    ctx.file.message_file_name = "bench.c";
    ctx.file.line_number = 1;
    ctx.file.scan_state = vorn::ScanState::Code;
}

constexpr std::size_t pass_count = 9;

constexpr std::array<const char*, pass_count> pass_names = {
    "1_line_comment", "2_directives",        "3_keywords",  "4_aggregate_init", "5_bare_label",
    "6_predefined_macros", "7_trigraphs", "8_escapes", "9_function_header",
};

// The nine passes in the order of translate_file's loop. RealisticInput
// checks that a translation through this order gives translate_file's output,
// so a reordered loop shows up instead of measuring the wrong lines.
void run_pass(std::size_t pass, vorn::Context& ctx, std::string& line, std::ostream& out)
{
    switch (pass) {
    case 0: vorn::convert_line_comment(ctx, line); break;
    case 1: vorn::convert_directives(ctx, line, out); break;
    case 2: vorn::convert_keywords(ctx, line, out); break;
    case 3: vorn::aggregate_init_to_static(ctx, line); break;
    case 4: vorn::convert_bare_label(ctx, line); break;
    case 5: vorn::expand_predefined_macros(ctx, line); break;
    case 6: vorn::replace_trigraphs(ctx, line); break;
    case 7: vorn::convert_escapes(ctx, line); break;
    case 8: vorn::convert_function_header(ctx, line); break;
    default: break; // no pass: the cost of handing a line over (and summarising it) alone
    }
}

// Lines held end to end in one string, so that a 5 MB file is not split into
// a hundred thousand allocations.
struct LineSet {
    std::string text;
    std::vector<std::size_t> ends; // where each line ends in text

    void add(std::string_view line)
    {
        text += line;
        ends.push_back(text.size());
    }
};

// A real file as the loop sees it: every non-empty line as each pass
// receives it, with the line number and scanner state it starts in, and
// every line as written. Recorded from one translation through run_pass.
struct RealisticInput {
    std::string path;
    std::size_t bytes = 0;                        // the file's size
    std::array<LineSet, pass_count> arriving;     // [k]: the non-empty lines as pass k gets them
    std::vector<vorn::ScanState> start_states;    // per non-empty line
    std::vector<std::int64_t> line_numbers;       // per non-empty line
    LineSet written;                              // every line as written, empty ones too
    std::vector<vorn::ScanState> written_states;  // the state each written line starts in
    std::string problem;                          // why the per-pass cases cannot run, if they cannot
};

std::string translated_by_translate_file(const std::string& path)
{
    DiscardBuffer discard;
    std::ostream messages(&discard);
    vorn::Context ctx(messages);
    set_up_context(ctx);
    vorn::InputFile file;
    file.open(path);
    vorn::LineReader in(file);
    std::ostringstream out;
    vorn::translate_file(ctx, in, out);
    return out.str();
}

RealisticInput record_input(const std::string& path, vorn::LineReader& in)
{
    RealisticInput input;
    input.path = path;
    std::error_code ec;
    input.bytes = static_cast<std::size_t>(std::filesystem::file_size(path, ec));
    DiscardBuffer discard;
    std::ostream messages(&discard);
    vorn::Context ctx(messages);
    set_up_context(ctx);
    std::ostringstream out;
    std::string line;
    std::string tail;
    while (in.read_line(line)) {
        vorn::line_changed(ctx);
        tail.clear();
        if (std::size_t nul = line.find('\0'); nul != std::string::npos) {
            tail = line.substr(nul);
            line.erase(nul);
        }
        if (!line.empty()) {
            input.start_states.push_back(ctx.file.scan_state);
            input.line_numbers.push_back(ctx.file.line_number);
            for (std::size_t pass = 0; pass < pass_count; ++pass) {
                input.arriving[pass].add(line);
                run_pass(pass, ctx, line, out);
            }
        }
        input.written.add(line);
        input.written_states.push_back(ctx.file.scan_state);
        vorn::write_line(out, line, tail);
        if (ctx.pending_decls) {
            vorn::emit_pending_param_decls(ctx, out);
            ctx.pending_decls = false;
        }
        vorn::emit_lines_after(ctx, out);
        if (ctx.exit_status != 0) {
            input.problem = "the translation stops with an error at line " + std::to_string(ctx.file.line_number);
            return input;
        }
        vorn::carry_line_state(ctx, line);
        ++ctx.file.line_number;
    }
    if (out.str() != translated_by_translate_file(path))
        input.problem = "run_pass no longer calls the passes as translate_file does";
    return input;
}

void set_throughput(benchmark::State& state, const RealisticInput& input)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.bytes));
}

// Where the program writes a named output: a descriptor buffer, here over
// /dev/null.
struct NullOutput {
    NullOutput() : buffer(std::size_t{1} << 20), stream(&buffer)
    {
        fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        buffer.attach(fd);
    }
    ~NullOutput()
    {
        stream.flush();
        ::close(fd);
    }

    int fd = -1;
    vorn::DescriptorBuffer buffer;
    std::ostream stream;
};

// The whole translation of the file, read and written as the program does.
void realistic_translate_file(benchmark::State& state, const RealisticInput& input)
{
    DiscardBuffer discard;
    std::ostream messages(&discard);
    NullOutput out;
    for (auto _ : state) {
        vorn::Context ctx(messages);
        set_up_context(ctx);
        vorn::InputFile file;
        file.open(input.path);
        vorn::LineReader in(file);
        vorn::translate_file(ctx, in, out.stream);
    }
    set_throughput(state, input);
}

void realistic_read_lines(benchmark::State& state, const RealisticInput& input)
{
    std::string line;
    for (auto _ : state) {
        vorn::InputFile file;
        file.open(input.path);
        vorn::LineReader in(file);
        std::size_t count = 0;
        while (in.read_line(line))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    set_throughput(state, input);
}

// Writes the lines as translate_file's loop writes them.
void realistic_write_lines(benchmark::State& state, const RealisticInput& input)
{
    const LineSet& lines = input.written;
    const std::string tail; // what follows a NUL byte, empty on nearly every line
    NullOutput out;
    std::string line;
    for (auto _ : state) {
        std::size_t begin = 0;
        for (std::size_t end : lines.ends) {
            line.assign(lines.text, begin, end - begin);
            begin = end;
            vorn::write_line(out.stream, line, tail);
        }
    }
    set_throughput(state, input);
}

// One pass alone over the lines it receives in a translation, each with its
// summary made before the pass runs, as an earlier pass would have made it;
// pass_count stands for no pass: the cost of handing the lines over and
// summarising them, which every pass case includes.
void realistic_pass(benchmark::State& state, const RealisticInput& input, std::size_t pass)
{
    if (!input.problem.empty()) {
        state.SkipWithError(input.problem.c_str());
        return;
    }
    const LineSet& lines = input.arriving[pass < pass_count ? pass : 0];
    DiscardBuffer discard;
    std::ostream sink(&discard);
    std::string line;
    for (auto _ : state) {
        vorn::Context ctx(sink);
        set_up_context(ctx);
        std::size_t begin = 0;
        for (std::size_t i = 0; i < lines.ends.size(); ++i) {
            line.assign(lines.text, begin, lines.ends[i] - begin);
            begin = lines.ends[i];
            ctx.file.scan_state = input.start_states[i];
            ctx.file.line_number = input.line_numbers[i];
            vorn::summarise_line(line, ctx.file.scan_state, ctx.summary);
            run_pass(pass, ctx, line, sink);
            ctx.param_decls.clear();
            ctx.pending_decls = false;
            benchmark::DoNotOptimize(line.data());
        }
    }
    set_throughput(state, input);
}

// The nine passes one after another on each line, as the loop runs them,
// without the reading and writing around them.
void realistic_passes_in_turn(benchmark::State& state, const RealisticInput& input)
{
    if (!input.problem.empty()) {
        state.SkipWithError(input.problem.c_str());
        return;
    }
    const LineSet& lines = input.arriving[0];
    DiscardBuffer discard;
    std::ostream sink(&discard);
    std::string line;
    for (auto _ : state) {
        vorn::Context ctx(sink);
        set_up_context(ctx);
        std::size_t begin = 0;
        for (std::size_t i = 0; i < lines.ends.size(); ++i) {
            line.assign(lines.text, begin, lines.ends[i] - begin);
            begin = lines.ends[i];
            ctx.file.scan_state = input.start_states[i];
            ctx.file.line_number = input.line_numbers[i];
            vorn::line_changed(ctx);
            for (std::size_t pass = 0; pass < pass_count; ++pass)
                run_pass(pass, ctx, line, sink);
            ctx.param_decls.clear();
            ctx.pending_decls = false;
            benchmark::DoNotOptimize(line.data());
        }
    }
    set_throughput(state, input);
}

// The summary of each line as written, which gives the scanner state carried
// to the next line: one sweep of every line, without copying it.
void realistic_summarise_line(benchmark::State& state, const RealisticInput& input)
{
    const LineSet& lines = input.written;
    std::vector<std::string> held; // each line in a string of its own, as the sweep takes it
    std::size_t begin = 0;
    for (std::size_t end : lines.ends) {
        held.emplace_back(lines.text, begin, end - begin);
        begin = end;
    }
    vorn::LineSummary summary;
    for (auto _ : state) {
        for (std::size_t i = 0; i < held.size(); ++i) {
            vorn::summarise_line(held[i], input.written_states[i], summary);
            benchmark::DoNotOptimize(summary.end_state);
        }
    }
    set_throughput(state, input);
}

void register_realistic_cases(const RealisticInput& input)
{
    auto add = [](const std::string& name, auto fn) {
        benchmark::RegisterBenchmark(("Realistic/" + name).c_str(), fn)->Unit(benchmark::kMillisecond);
    };
    add("translate_file", [&input](benchmark::State& s) { realistic_translate_file(s, input); });
    add("read_line", [&input](benchmark::State& s) { realistic_read_lines(s, input); });
    add("0_copy_line", [&input](benchmark::State& s) { realistic_pass(s, input, pass_count); });
    for (std::size_t pass = 0; pass < pass_count; ++pass)
        add(pass_names[pass], [&input, pass](benchmark::State& s) { realistic_pass(s, input, pass); });
    add("summarise_line", [&input](benchmark::State& s) { realistic_summarise_line(s, input); });
    add("write_lines", [&input](benchmark::State& s) { realistic_write_lines(s, input); });
    add("passes_in_turn", [&input](benchmark::State& s) { realistic_passes_in_turn(s, input); });
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::string input_path;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--input="))
            input_path = arg.substr(8);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    RealisticInput input;
    if (!input_path.empty()) {
        vorn::InputFile file;
        if (!file.open(input_path)) {
            std::cerr << "vorn_bench: cannot open " << input_path << "\n";
            return 1;
        }
        vorn::LineReader in(file);
        input = record_input(input_path, in);
        if (!input.problem.empty())
            std::cerr << "vorn_bench: " << input_path << ": " << input.problem << "\n";
        register_realistic_cases(input);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
