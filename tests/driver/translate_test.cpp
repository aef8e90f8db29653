#include <gtest/gtest.h>

#include <istream>
#include <streambuf>
#include <vector>

#include "driver/line_reader.h"
#include "support/harness.h"

namespace vorn {
namespace {

std::vector<std::string> read_all(const std::string& bytes)
{
    TextSource source(bytes);
    LineReader in(source);
    std::vector<std::string> lines;
    std::string line;
    while (in.read_line(line))
        lines.push_back(line);
    EXPECT_EQ(line, "");
    EXPECT_FALSE(in.failed());
    return lines;
}

TEST(ReadLine, SplitsAtLineFeedsAndDropsCarriageReturnsAndCtrlZ)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(read_all(""), Lines{});
    EXPECT_EQ(read_all("a\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(read_all("a\r\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(read_all("a\nlast"), (Lines{"a", "last"}));        // no final line feed
    EXPECT_EQ(read_all("a\n\r\x1A\x1A"), (Lines{"a"}));          // only dropped bytes after the end
    EXPECT_EQ(read_all("a\r\x1A" "b\n"), (Lines{"ab"}));          // dropped in the middle too
    EXPECT_EQ(read_all("one\rtwo\r"), (Lines{"onetwo"}));        // a carriage return ends no line
    EXPECT_EQ(read_all("\n\n"), (Lines{"", ""}));
    EXPECT_EQ(read_all("\r\n"), (Lines{""}));
    EXPECT_EQ(read_all(std::string("a\0b\n", 4)), (Lines{std::string("a\0b", 3)}));
}

TEST(TranslateFile, CopiesWhatNoPassRecognises)
{
    const std::string input = "x = y + 1;\n\n   \nint x;\n";
    test::TranslateRun run = test::translate_text(input);
    EXPECT_EQ(run.output, input);
    EXPECT_EQ(run.messages, "");
    EXPECT_EQ(run.exit_status, 0);
}

TEST(TranslateFile, LongLineComesThroughWhole)
{
    std::string line(5000, 'x');
    line += " // tail";
    test::TranslateRun run = test::translate_text(line + "\nnext\n");
    EXPECT_EQ(run.output, std::string(5000, 'x') + " /* tail */\nnext\n");
}

TEST(TranslateFile, KeepsTheBytesAfterANul)
{
    // The passes see "a; // c"; the NUL and what follows are written back as they were.
    const std::string input("a; // c\0 // d\nb;\n", 16);
    test::TranslateRun run = test::translate_text(input);
    EXPECT_EQ(run.output, std::string("a; /* c */\0 // d\nb;\n", 20));
}

TEST(TranslateFile, CarriesTheScannerStateFromLineToLine)
{
    const std::string input = "/* a // b\n"
                              "   c // d */ e(); // f\n"
                              "s = \"x\\\n"
                              "// y\";\n"
                              "// z\n";
    const std::string expected = "/* a // b\n"
                                 "   c // d */ e(); /* f */\n"
                                 "s = \"x\\\n"
                                 "// y\";\n"
                                 "/* z */\n";
    EXPECT_EQ(test::translate_text(input).output, expected);
}

// The output of translate_file over `input`, which must be the same whether
// the passes skip the lines that hold nothing for them or look at every one.
std::string translated_with_and_without_gates(const std::string& input)
{
    std::string outputs[2];
    for (bool gate : {true, false}) {
        test::TestContext t;
        t.ctx.gate_passes = gate;
        std::istringstream in(input);
        translate_file(t.ctx, in, t.out);
        EXPECT_EQ(t.messages.str(), "");
        outputs[gate] = t.out.str();
    }
    EXPECT_EQ(outputs[true], outputs[false]);
    return outputs[true];
}

TEST(TranslateFile, CarriesACommentOverEmptyLines)
{
    // Were the comment to end at an empty line, "#if" would open a level
    // that no #endif closes, and the "//" inside would be converted.
    const std::string input = "/* a comment\n"
                              "\n"
                              "   #if X // still the comment, const\r\n"
                              "\r\n"
                              "*/ int x; // now a line comment\n";
    const std::string expected = "/* a comment\n"
                                 "\n"
                                 "   #if X // still the comment, \n"
                                 "\n"
                                 "*/ int x; /* now a line comment */\n";
    EXPECT_EQ(translated_with_and_without_gates(input), expected);
}

TEST(TranslateFile, SeesTriggersThatAnEarlierPassWrites)
{
    // Neither line holds a backslash until a macro or a trigraph writes one:
    // the escape pass must still see it. ("?\?/" is written for the trigraph,
    // which this file's compiler would otherwise see.)
    const std::string input = "#line 10 \"a\\x41.c\"\n"
                              "char *f = __FILE__;\n"
                              "char *s = \"?\?/x41?\?/a\", *t = \"?\?/?\";\n";
    const std::string expected = "#line 10 \"a\\101.c\"\n"
                                 "char *f = \"a\\101.c\";\n"
                                 "char *s = \"\\101\\007\", *t = \"?\";\n";
    EXPECT_EQ(translated_with_and_without_gates(input), expected);
}

TEST(TranslateFile, ANulTailGoesWithItsOwnLineOnly)
{
    // One byte per block: the line after the NUL comes from blocks that hold
    // none, and must not be written with the tail of the line before.
    const std::string input("a\0b\nc; // d\n", 12);
    TextSource text(input);
    LineReader reader(text, 1);
    test::TestContext t;
    translate_file(t.ctx, reader, t.out);
    EXPECT_EQ(t.out.str(), std::string("a\0b\nc; /* d */\n", 15));
}

TEST(TranslateFile, AStreamThatFailsIsAReadErrorNotTheEnd)
{
    class FailingBuffer : public std::streambuf {
    protected:
        int_type underflow() override { throw std::ios_base::failure("read error"); }
    };
    FailingBuffer buffer;
    std::istream in(&buffer);
    test::TestContext t;
    translate_file(t.ctx, in, t.out);
    EXPECT_EQ(t.out.str(), "");
    EXPECT_EQ(t.messages.str(), "\nmain.c:1: ERROR: Can't read file \"main.c\"\n");
    EXPECT_EQ(t.ctx.exit_status, 1);
}

TEST(Diagnostics, EchoTheLineThenNameFileAndLine)
{
    test::TestContext t;
    t.ctx.file.line_number = 7;
    t.ctx.file.message_file_name = "a.c";
    report_warning(t.ctx, "100% \\n %s", "Multi-line enum not converted");
    EXPECT_EQ(t.ctx.exit_status, 0);
    report_error(t.ctx, "", "Not enough #endif(s)");
    EXPECT_EQ(t.ctx.exit_status, 1);
    EXPECT_EQ(t.messages.str(), "100% \\n %s\n"
                                "a.c:7: WARNING: Multi-line enum not converted\n"
                                "\n"
                                "a.c:7: ERROR: Not enough #endif(s)\n");
}

} // namespace
} // namespace vorn
