#include "structure/stage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "structure/strict.h"

namespace vorn {
namespace {

// Translates in strict mode with the diagnostics on the output stream
// itself, as on the console without an output file.
std::string strict_on_one_stream(const std::string& input)
{
    std::ostringstream console;
    Context ctx(console);
    ctx.options.strict = true;
    ctx.file.message_file_name = "main.c";
    std::istringstream in(input);
    translate_file(ctx, in, console);
    return console.str();
}

TEST(StructureStage, AWarningComesAfterTheLinesBeforeItsConstruct)
{
    EXPECT_EQ(strict_on_one_stream("int a;\nint log(const char *fmt,\n        ...) {\n}\n"),
              "int a;\n"
              "int log(char *fmt,\n"
              "main.c:2: WARNING: Variadic function definition not converted\n"
              "int log(char *fmt,\n"
              "        ...) {\n"
              "}\n");
}

TEST(StructureStage, AConstructPastTheLimitIsWrittenUnconverted)
{
    std::string input = "int x;\nint f(int a0,\n";
    for (int i = 1; i <= 1000; ++i)
        input += "      int a" + std::to_string(i) + ",\n";
    input += "      int last) {\n}\n";
    const std::string after = "int g(int a,\n      int b) {\n}\n";
    const test::TranslateRun run = test::strict(input + after);
    EXPECT_EQ(run.output, input + "int g(a,\n      b)\nint a;\nint b;\n{\n}\n");
    EXPECT_EQ(run.messages, "int f(int a0,\nmain.c:2: WARNING: Declaration too long, not converted\n");

    // A megabyte on one line is past it too.
    const std::string wide = "int h(int a, /* " + std::string(1 << 20, 'x') + " */\n      int b);\n";
    const test::TranslateRun wide_run = test::strict(wide);
    EXPECT_EQ(wide_run.output, wide);
    EXPECT_NE(wide_run.messages.find("main.c:1: WARNING: Declaration too long, not converted"), std::string::npos);
}

TEST(StructureStage, ReportsTheLinesItRewrote)
{
    StageReport report;
    std::ostringstream messages;
    std::ostringstream out;
    Context ctx(messages);
    ctx.options.strict = true;
    ctx.stage_report = &report;
    std::istringstream in("int x;\nint f(int a,\n      int b) {\n}\nint y;\n");
    translate_file(ctx, in, out);
    EXPECT_EQ(out.str(), "int x;\nint f(a,\n      b)\nint a;\nint b;\n{\n}\nint y;\n");
    ASSERT_EQ(report.rewritten.size(), 2u);
    EXPECT_EQ(report.rewritten[0].first, 2);
    EXPECT_EQ(report.rewritten[0].last, 2);
    EXPECT_EQ(report.rewritten[1].first, 3);
    EXPECT_EQ(report.rewritten[1].last, 6);
}

TEST(StructureStage, ClassicModeDoesNotChange)
{
    const std::string input = "int f(int a,\n      int b) {\n}\n";
    EXPECT_EQ(test::translate_text(input).output, input);
}

} // namespace
} // namespace vorn
