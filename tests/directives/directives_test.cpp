/*
 * Checks how the preprocessor lines of a source are converted, by comparing output, messages and
 * exit status with literal text. Questions that one line can answer go through the local convert,
 * which runs convert_directives by itself; those that depend on open #if levels or an open comment
 * go through translate_text, which takes a whole source. The cases run from blanks and defined
 * tests to #elif chains, nesting errors, warnings and block comments. Errors end the run with
 * status 1, whereas warnings leave it at 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/harness.h"

namespace vorn {
namespace {

// Passes one line through the directive pass alone. The default options leave includes in place,
// which the #include row below relies on.
test::PassRun convert(const std::string& line, const Options& options = {})
{
    return test::run_pass(convert_directives, line, options);
}

TEST(Directives, NormalisesBlanksAroundTheHash)
{
    struct Row {
        std::string line;
        std::string expected;
    };
    // The hash must come first on the line, blanks aside. Blanks around it go, but those after the
    // directive's name stay, as the #else row shows; a comment before the hash makes the line
    // ordinary text.
    const std::vector<Row> rows = {
        {"   #   ifdef X", "#ifdef X"},
        {"\t#\tdefine X 1", "#define X 1"},
        {"# pragma once", "#pragma once"},
        {"#  include \"x.h\"", "#include \"x.h\""}, // without -i an include only loses its blanks
        {"  #  ", "#"},
        {"#", "#"},
        {"#else  /* a  b */", "#else  /* a  b */"},
        {"#undef X", "#undef X"},
        {"x = a # b;", "x = a # b;"},
        {"  /* # */ #if X", "  /* # */ #if X"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        test::PassRun run = convert(row.line);
        EXPECT_EQ(run.line, row.expected);
        EXPECT_EQ(run.written, "");
        EXPECT_EQ(run.messages, "");
    }
}

TEST(Directives, ConvertsOnlyASingleDefinedTest)
{
    struct Row {
        std::string line;
        std::string expected;
    };
    // #ifdef and #ifndef take one name, so a line changes only when a single test, with at most
    // one "!", is the whole condition. A trailing blank or comment does not count against it and
    // is kept.
    const std::vector<Row> rows = {
        {"#if defined(X)", "#ifdef X"},
        {"#if defined X", "#ifdef X"},
        {"#if !defined(X)", "#ifndef X"},
        {"#if ! defined X", "#ifndef X"},
        {"  #  if  defined ( X_1 ) /* why */", "#ifdef X_1 /* why */"},
        {"#if !defined(X) // why", "#ifndef X // why"},
        {"#if\tdefined\tX\t", "#ifdef X\t"},
        // Anything more than one test is left for the preprocessor to reject or accept.
        {"#if defined(A) && !defined(B)", "#if defined(A) && !defined(B)"},
        {"#if defined(A) || defined(B)", "#if defined(A) || defined(B)"},
        {"#if X && defined(Y)", "#if X && defined(Y)"},
        {"#if !X && defined(Y)", "#if !X && defined(Y)"},
        {"#if defined(X) + 1", "#if defined(X) + 1"},
        {"#if (defined(X))", "#if (defined(X))"},
        {"#if !!defined(X)", "#if !!defined(X)"},
        // Not a test of defined at all, or not a well-formed one.
        {"#ifndef NOT_defined_YET", "#ifndef NOT_defined_YET"},
        {"#if definedX", "#if definedX"},
        {"#if defined", "#if defined"},
        {"#if defined(X", "#if defined(X"},
        {"#if defined()", "#if defined()"},
        {"#if defined(1)", "#if defined(1)"},
        {"#ifdef X", "#ifdef X"},
        {"#define ON defined(X)", "#define ON defined(X)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(convert(row.line).line, row.expected);
    }
}

TEST(Directives, ElifChainBecomesNestedIfs)
{
    const std::string input = "#if A\n"
                              "a\n"
                              "#elif B\n"
                              "b\n"
                              "#elif defined(C)\n"
                              "c\n"
                              "#else\n"
                              "d\n"
                              "#endif\n";
    // Each #elif turns into #else and a new #if, which owes an #endif of its own. Two of them here
    // make the single #endif of the input come out as three, 2 + 1.
    const std::string expected = "#if A\n"
                                 "a\n"
                                 "#else\n"
                                 "#if B\n"
                                 "b\n"
                                 "#else\n"
                                 "#ifdef C\n"
                                 "c\n"
                                 "#else\n"
                                 "d\n"
                                 "#endif\n"
                                 "#endif\n"
                                 "#endif\n";
    test::TranslateRun run = test::translate_text(input);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.messages, "");
    EXPECT_EQ(run.exit_status, 0);
}

TEST(Directives, NestedElifChainsCloseAtTheirOwnLevel)
{
    const std::string input = "#if A\n"
                              "#elif B\n"
                              "#ifdef C\n"
                              "#elif D\n"
                              "#elif !defined E\n"
                              "#endif\n"
                              "#elif F\n"
                              "#endif\n";
    // What is owed is kept per level. The inner #ifdef C closes its own two #elif lines and
    // itself, three in all; the outer level still owes one for B, F adds another, and the last
    // #endif gives three again.
    const std::string expected = "#if A\n"
                                 "#else\n#if B\n"
                                 "#ifdef C\n"
                                 "#else\n#if D\n"
                                 "#else\n#ifndef E\n"
                                 "#endif\n#endif\n#endif\n" // the inner level's two extras, then its own
                                 "#else\n#if F\n"
                                 "#endif\n#endif\n#endif\n";
    test::TranslateRun run = test::translate_text(input);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.messages, "");
}

TEST(Directives, OnlyTheDirectiveNameOpensOrClosesALevel)
{
    // Each text is balanced once the name alone decides; no error may follow.
    const std::vector<std::string> inputs = {
        "#if X\n#endif /* #if X */\n",
        "#ifdef X /* #endif */\n#endif\n",
        "#ifndef G\n#define G \"#ifdef\"\n#endif\n",
        "#ifdef_X\n#endif_X\n",
        "#pragma if\n#error endif\n",
        "x = \"#if\";\n  s = \"#endif\";\n",
        "#if A\n#  include \"#endif\"\n#endif\n",
    };
    // Searches for ERROR instead of expecting no messages, since a hash in a #define may draw a
    // warning even inside quotes, and that is no nesting error.
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        test::TranslateRun run = test::translate_text(input);
        EXPECT_EQ(run.messages.find("ERROR"), std::string::npos) << run.messages;
        EXPECT_EQ(run.exit_status, 0);
    }
}

TEST(Directives, ReportsNestingErrors)
{
    struct Row {
        std::string input;
        std::string output;
        std::string messages;
    };
    std::string deep;
    for (int i = 0; i < max_if_depth; ++i)
        deep += "#ifdef L\n";
    std::string closes;
    for (int i = 0; i < max_if_depth; ++i)
        closes += "#endif\n";
    const std::vector<Row> rows = {
        {deep + closes, deep + closes, ""},
        {deep + "#if defined(X)\nnot read\n", deep + "#if defined(X)\n",
         "#if defined(X)\nmain.c:33: ERROR: #if stack overflow\n"},
        {"x\n  #  endif\nnot read\n", "x\n#endif\n", "#endif\nmain.c:2: ERROR: Too many #endifs\n"},
        // An #elif with no level open still owes its #endif, written before the error.
        {"#elif B\n#endif\n", "#else\n#if B\n#endif\n#endif\n", "#endif\nmain.c:2: ERROR: Too many #endifs\n"},
        {"#if A\nx\n", "#if A\nx\n", "\nmain.c:3: ERROR: Not enough #endif(s)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        test::TranslateRun run = test::translate_text(row.input);
        EXPECT_EQ(run.output, row.output);
        EXPECT_EQ(run.messages, row.messages);
        EXPECT_EQ(run.exit_status, row.messages.empty() ? 0 : 1);
    }
}

TEST(Directives, WarnsAboutDefineOperators)
{
    const std::string paste = "'##' Token paste operator not converted";
    const std::string stringize = "'#' String literal operator not converted";
    struct Row {
        std::string line;
        std::string message; // empty: no warning
    };
    // Only #define lines draw a warning, and a hash inside quotes counts as an operator, as in the
    // HASH row.
    const std::vector<Row> rows = {
        {"#define CAT(a,b) a##b", paste},
        {"#define BOTH(a,b) #a a##b", paste}, // one warning per line, the paste first
        {"#define STR(x) #x", stringize},
        {"#define HASH '#'", stringize},
        {"#define X 1", ""},
        {"#undef X ## Y", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        test::PassRun run = convert(row.line);
        EXPECT_EQ(run.line, row.line);
        // The echoed line comes first, then the position; 12 is the line number the harness gives
        // its single line.
        EXPECT_EQ(run.messages, row.message.empty() ? "" : row.line + "\nmain.c:12: WARNING: " + row.message + "\n");
        EXPECT_EQ(run.exit_status, 0);
    }
    // The echo shows the line as normalised.
    EXPECT_EQ(convert("  #  define S(x) #x").messages, "#define S(x) #x\nmain.c:12: WARNING: " + stringize + "\n");
}

TEST(Directives, LinesInsideABlockCommentAreNoDirectives)
{
    struct Row {
        std::string input;
        std::string output;
        std::string messages;
    };
    // A hidden #if must not open a level, nor a hidden #endif close one. If the #if X after the
    // closing comment counted, that row would open two levels, close one and end in an error.
    const std::vector<Row> rows = {
        {"#ifdef NEW\n/*\n  #  ifdef OLD\n#include \"old.h\"\n#endif\n*/\n#endif\n",
         "#ifdef NEW\n/*\n  #  ifdef OLD\n#include \"old.h\"\n#endif\n*/\n#endif\n", ""},
        // A commented-out #ifdef whose #endif is live, and the reverse.
        {"/*\n#ifdef OLD\n*/\n#endif\n", "/*\n#ifdef OLD\n*/\n#endif\n",
         "#endif\nmain.c:4: ERROR: Too many #endifs\n"},
        {"#ifdef OLD\n/* old code\n#endif\n*/\n", "#ifdef OLD\n/* old code\n#endif\n*/\n",
         "\nmain.c:5: ERROR: Not enough #endif(s)\n"},
        // The line on which the comment closes is still inside it; the next is live again.
        {"/* a\nb */ #if X\n  #  if defined(X)\n#endif\n", "/* a\nb */ #if X\n#ifdef X\n#endif\n", ""},
        {"/* one */ /* two\n#elif X\n*/\n", "/* one */ /* two\n#elif X\n*/\n", ""},
    };
    // Inlining is switched on so that the commented-out #include "old.h" is a real test: if it
    // were obeyed, the line would not come through as written.
    Options inline_includes;
    inline_includes.include_inline = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        test::TranslateRun run = test::translate_text(row.input, inline_includes);
        EXPECT_EQ(run.output, row.output);
        EXPECT_EQ(run.messages, row.messages);
    }
}

} // namespace
} // namespace vorn
