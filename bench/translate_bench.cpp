// Throughput of translate_file on inputs that stress one pass each, and on a
// mix of ordinary code. Run on request: build with -DVORN_BENCH=ON, then
// build/bench/vorn_bench. Every pass must stay linear in the length of a line,
// so the long-line cases should take time in proportion to their size.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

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

void BM_LongLineOfQualifiers(benchmark::State& state)
{
    // A 1 MB line holding 50,000 qualifiers among ordinary declarations.
    translate(state, repeated("const char *name_of_it; ", 50000) + "\n");
}

void BM_LongLineOfEscapes(benchmark::State& state)
{
    translate(state, "char *s = \"" + repeated("\\a\\x41\\?", 100000) + "\";\n");
}

void BM_LongLineOfMacros(benchmark::State& state)
{
    translate(state, "int x[] = {" + repeated("__LINE__, ", 100000) + "0};\n");
}

void BM_LongLineOfTrigraphs(benchmark::State& state)
{
    const std::string qq(2, '?'); // spelled out so this file's compiler sees no trigraphs
    translate(state, "char *s = \"" + repeated(qq + "=" + qq + "(" + qq + ")", 100000) + "\";\n");
}

void BM_LongLineOfComments(benchmark::State& state)
{
    translate(state, "x = 1; // " + repeated("*/ ", 300000) + "\n");
}

void BM_LongHeader(benchmark::State& state)
{
    std::string params;
    for (int i = 0; i < 20000; ++i)
        params += (i ? ", int p" : "int p") + std::to_string(i);
    translate(state, "int f(" + params + ")\n{\n}\n");
}

BENCHMARK(BM_OrdinaryCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineOfQualifiers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineOfEscapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineOfMacros)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineOfTrigraphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongLineOfComments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongHeader)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
