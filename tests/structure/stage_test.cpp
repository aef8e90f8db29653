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
    EXPECT_EQ(strict_on_one_stream("int a;\nint log(const char *,\n        int n) {\n}\n"),
              "int a;\n"
              "int log(char *,\n"
              "main.c:2: WARNING: Parameter list not converted\n"
              "int log(char *,\n"
              "        int n) {\n"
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

// Lines that pass without tokens must still leave the stage where their
// tokens would have: the braces, the typedef names, the K&R parameters.
TEST(StructureStage, LinesReadWithoutTokensKeepTheStageInStep)
{
    test::expect_strict({
        // A typedef name learnt from a one-line typedef is known later.
        {"typedef unsigned long ulong;\nint f() {\n    ulong (*g)(int);\n}", "typedef unsigned long ulong;\nint f() {\n    ulong (*g)();\n}"},
        // Blocks opened and closed on plain lines: the body's declarations
        // are still read as such, and file scope comes back after the last "}".
        {"int f() {\n    if (x) {\n        y();\n    } else {\n        int (*p)(int);\n    }\n}\nint (*q)(int);",
         "int f() {\n    if (x) {\n        y();\n    } else {\n        int (*p)();\n    }\n}\nint (*q)();"},
        {"int f() {\n    do {\n        g(x);\n    } while (x);\n    return h(y, z);\n}\nint k(int a,\n      int b);",
         "int f() {\n    do {\n        g(x);\n    } while (x);\n    return h(y, z);\n}\nint k(\n      );"},
        // Words a rewrite needs, on lines that are otherwise plain.
        {"static inline int twice();\nchar *restrict p;", "static int twice();\nchar *p;"},
        {"char *s = \"a\" \"b\";", "char *s = \"ab\";"},
        {"int f() {\n    puts(\"a\" \"b\");\n}", "int f() {\n    puts(\"ab\");\n}"},
        {"int f() {\n    x = (int (*)(int)) p;\n}", "int f() {\n    x = (int (*)()) p;\n}"},
        // A comment that opens on a plain line and closes later.
        {"int x; /* note\n   more */ int (*y)(int);", "int x; /* note\n   more */ int (*y)();"},
        // Conditionals read from their text.
        {"#ifdef BIG\nint f(long a) {\n#else\nint f(int a) {\n#endif\n    return a;\n}",
         "#ifdef BIG\nint f( a )\nlong a;\n{\n#else\nint f( a )\nint a;\n{\n#endif\n    return a;\n}"},
        // The statements of plain lines count in their blocks, those after
        // a "}" in the block it leaves the line in; a declaration after one,
        // and the "}" that closes the block it opened, go through the tokens.
        {"int f(int x) {\n    if (x) {\n        x = 1;\n    } else {\n        x = 2;\n        int t = x;\n        x = t;\n    }\n"
         "    int u = x;\n    return u;\n}",
         "int f( x )\nint x;\n{\n    if (x) {\n        x = 1;\n    } else {\n        x = 2;\n        { int t = x;\n        x = t;\n    } }\n"
         "    { int u = x;\n    return u;\n} }"},
        {"int f(int x) {\n    int a = x;\n    {\n        int b = a;\n    }\n    return a;\n}",
         "int f( x )\nint x;\n{\n    int a = x;\n    {\n        int b = a;\n    }\n    return a;\n}"},
        // Whether a statement that begins with an attribute word declares
        // is read from its tokens; a loop that may declare goes to them too.
        {"int f(int x) {\n    x++;\n    typeof(x) y = x;\n    return y;\n}",
         "int f( x )\nint x;\n{\n    x++;\n    { typeof(x) y = x;\n    return y;\n} }"},
        {"int f(int x) {\n    for (count i = 0; i < x; i++) x--;\n    for (i = 0; i < x; i++) x--;\n    return x;\n}",
         "int f( x )\nint x;\n{\n    { count i = 0; for (; i < x; i++) x--; }\n    for (i = 0; i < x; i++) x--;\n    return x;\n}"},
    });
    // A "[" left open holds the statement open, as its tokens would: the
    // header after it is part of that statement.
    test::expect_strict({{"int f() {\n    x = a[i;\n}\nint g(int b) {\n}", "int f() {\n    x = a[i;\n}\nint g(int b) {\n}"}});
    // The passes see a line up to its NUL, the stage the whole of it: here
    // the stage finds the comment's end after the NUL, and the enumeration
    // on the next line, which the passes took for part of the comment, is
    // its to convert.
    const std::string nul_tail("/*\nstatic int divide(int a, int b)\0/* c */\nstatic enum color current;", 69);
    test::expect_strict({{nul_tail, nul_tail.substr(0, 43) + "static int current;"}});
    // A NUL is a token to the reader, which holds the piece it begins open:
    // the declaration after it is part of that piece.
    const std::string nul_first("\0/*\n */\nint (*accepts)(int code);", 33);
    test::expect_strict({{nul_first, nul_first}});
    // With enumerations left alone, a declaration in a list that never
    // closes is an enumerator to the tables, with or without its tokens.
    Options keep_enums; // -e -v
    keep_enums.convert_enums = false;
    keep_enums.convert_voids = false;
    test::expect_strict({{"enum color { RED, GREEN ;\nvoid close_all(void);\nint main(void)\n{\n    (void) close_all();\n}",
                          "enum color { RED, GREEN ;\nvoid close_all();\nint main()\n{\n    (void) close_all();\n}"}},
                        keep_enums);
    test::expect_strict_warnings({
        {"long long total;", "long long total;", "long long total;\nmain.c:1: WARNING: long long not converted\n"},
        {"int f() {\n    printf(\"%\" PRId64, v);\n}", "int f() {\n    printf(\"%\" PRId64, v);\n}",
         "    printf(\"%\" PRId64, v);\nmain.c:2: WARNING: String literal beside macro PRId64 not joined\n"},
        {"int k(a)\nfloat a;\n{\n    return sizeof a;\n}", "int k(a)\nfloat a;\n{\n    return sizeof a;\n}",
         "    return sizeof a;\nmain.c:4: WARNING: Address or size of float parameter a: a K&R definition receives it as double\n"},
    });
}

} // namespace
} // namespace vorn
