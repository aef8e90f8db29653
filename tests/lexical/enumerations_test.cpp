/*
 * Checks how enumerations are rewritten for K&R C: member lists become #define lines, and what a
 * declaration still needs of the type becomes int. Most tests hand one line at a time to the
 * keyword pass and compare three results: the line left over, the text written to the output, and
 * the messages. Tests whose result depends on earlier lines run the whole translation instead,
 * since an open member list or an #undef only shows its effect there. The last test repeats its
 * rows in strict mode.
 */
#include <gtest/gtest.h>

#include <vector>

#include "structure/strict.h"
#include "support/harness.h"

namespace vorn {
namespace {

// Enumerations reach their conversion through the keyword pass.
test::PassRun convert(const std::string& line)
{
    // Only this pass runs, so a difference in the line cannot come from the directive, comment or
    // escape conversions.
    return test::run_pass(convert_keywords, line);
}

struct Row {
    std::string line;
    std::string expected;
    // What the pass writes to the output itself. In a whole translation it comes before the line,
    // and a line left empty is still written, as a blank line after the defines.
    std::string defines;
};

void expect_rows(const std::vector<Row>& rows)
{
    // Messages must be empty here, so a line that draws a warning needs a loop of its own.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        test::PassRun run = convert(row.line);
        EXPECT_EQ(run.line, row.expected);
        EXPECT_EQ(run.written, row.defines);
        EXPECT_EQ(run.messages, "");
    }
}

TEST(Enumerations, MemberListsBecomeDefines)
{
    // Members count up from 0 or from the last given value: after GREEN = 5, BLUE is 6. A trailing
    // comma or a comment adds no member, and an empty list writes nothing.
    expect_rows({
        {"enum color { RED, GREEN = 5, BLUE };", "", "#define RED 0\n#define GREEN 5\n#define BLUE 6\n"},
        {"enum { A, B };", "", "#define A 0\n#define B 1\n"},
        {"enum{ A, B } x;", "int x;", "#define A 0\n#define B 1\n"},
        {"enum { A, B, };", "", "#define A 0\n#define B 1\n"},
        {"enum { A, /* the second */ B };", "", "#define A 0\n#define B 1\n"},
        {"enum { };", "", ""},
        {"  enum { A };  ", "", "#define A 0\n"},
    });
}

// Integer literals are worked out and written in decimal, and a member may name an earlier one:
// 010 gives 8, then B = 0x10 and C = B both give 16. Other expressions stay as text, and the
// members after them are written as sums.
TEST(Enumerations, MembersTakeTheValuesCGivesThem)
{
    // The parentheses keep the value when a sum is built on it: ((1 << 4) + 1) is 17, while 1 << 4
    // + 1 would be 32. Commas inside a character constant or a call separate no members.
    // 9223372036854775807 is the largest signed 64-bit value, so the member after it is left as a
    // sum.
    expect_rows({
        {"enum { A = -1, B };", "", "#define A -1\n#define B 0\n"},
        {"enum { A = 010, B = 0x10, C = B };", "", "#define A 8\n#define B 16\n#define C 16\n"},
        {"enum { A = 0XfF, B = 10u, C = 7UL, D = 3llu, E = + 4, F = 0 };", "",
         "#define A 255\n#define B 10\n#define C 7\n#define D 3\n#define E 4\n#define F 0\n"},
        {"enum { A, B = 1 << 4, C, D = B, E };", "",
         "#define A 0\n#define B (1 << 4)\n#define C ((1 << 4) + 1)\n#define D (1 << 4)\n#define E ((1 << 4) + 1)\n"},
        {"enum { A = 'x', B = MAX /* the limit */, C };", "",
         "#define A ('x')\n#define B (MAX)\n#define C ((MAX) + 1)\n"},
        {"enum { A = ',', B = f(1, 2), C };", "", "#define A (',')\n#define B (f(1, 2))\n#define C ((f(1, 2)) + 1)\n"},
        {"enum { A = 08, B = 1lul };", "", "#define A (08)\n#define B (1lul)\n"}, // not C literals
        {"enum { A = 9223372036854775807, B };", "",
         "#define A 9223372036854775807\n#define B (9223372036854775807 + 1)\n"},
        {"enum { A = 99999999999999999999 };", "", "#define A (99999999999999999999)\n"},
        {"enum { A = -9223372036854775808 };", "", "#define A -9223372036854775808\n"},
    });
}

TEST(Enumerations, DeclaratorsBecomeIntDeclarations)
{
    // The keyword, tag and member list give way to "int", while storage words, declarators and
    // initialisers stay. An initialiser such as ON then reads the macro just written. A tag with
    // no list writes no defines.
    expect_rows({
        {"typedef enum { LOW, HIGH } level;", "typedef int level;", "#define LOW 0\n#define HIGH 1\n"},
        {"static enum { OFF, ON } state = ON;", "static int state = ON;", "#define OFF 0\n#define ON 1\n"},
        {"enum color c;", "int c;", ""},
        {"enum color c = RED;", "int c = RED;", ""},
        {"int f(enum color c)", "int f(int c)", ""},
        {"int f(enum color c, enum shade s);", "int f(int c, int s);", ""},
        {"enum color *p;", "int *p;", ""},
        {"enum fred x;", "int x;", ""},
        {"enum color c, *p;", "int c, *p;", ""},
        {"enum { A } *const_p, **q;", "int *const_p, **q;", "#define A 0\n"},
        {"n = sizeof(enum color);", "n = sizeof(int );", ""},
    });
}

TEST(Enumerations, WithoutDeclaratorOnlyTheEnumerationGoes)
{
    // Replacing the type here would leave "int ;", so the enumeration goes together with its
    // semicolon and the blanks around it. Each enumeration on a line counts from 0 again.
    expect_rows({
        {"enum color;", "", ""},
        {"enum efoo; int x;", "int x;", ""},
        {"int x; enum { A };", "int x;", "#define A 0\n"},
        {"enum { A }; int y;", "int y;", "#define A 0\n"},
        {"int x; enum { A }; int y;", "int x; int y;", "#define A 0\n"},
        {"enum { A }; /* the flag */", "/* the flag */", "#define A 0\n"},
        {"enum a { X }; enum b { Y };", "", "#define X 0\n#define Y 0\n"},
        {"enum a { X } x; enum b { Y } y;", "int x; int y;", "#define X 0\n#define Y 0\n"},
    });
}

TEST(Enumerations, MultiLineMemberListsAreLeftWithAWarning)
{
    struct WarnRow {
        std::string line;
        std::string defines;
    };
    // Every row expects no defines: the members already seen, such as RED and GREEN, must not
    // become macros while the enumeration itself stays in the output.
    const std::vector<WarnRow> rows = {
        {"enum color {", ""},
        {"typedef enum {", ""},
        {"enum color { RED, GREEN,", ""},
        {"enum { A = '}',", ""}, // the brace in the constant does not close the list
        // The member list begins on a later line: only blanks or a comment
        // follow the keyword or the tag.
        {"enum fred", ""},
        {"typedef enum color", ""},
        {"typedef enum", ""},
        {"enum", ""},
        {"  static enum color  ", ""},
        {"enum color /* the palette */", ""},
        {"typedef enum /* runs on", ""},
        {"enum /* no tag */ \t", ""},
    };
    for (const WarnRow& row : rows) {
        SCOPED_TRACE(row.line);
        test::PassRun run = convert(row.line);
        // The line must come back unchanged, blanks and comments included.
        EXPECT_EQ(run.line, row.line);
        EXPECT_EQ(run.written, row.defines);
        EXPECT_EQ(run.messages, row.line + "\nmain.c:12: WARNING: Multi-line enum not converted\n");
        // A warning leaves the exit status at 0.
        EXPECT_EQ(run.exit_status, 0);
    }
    // An enumeration before the open one is still converted; the warning shows
    // the line as it stands then.
    test::PassRun run = convert("enum a { X } x; enum b {");
    EXPECT_EQ(run.line, "int x; enum b {");
    EXPECT_EQ(run.written, "#define X 0\n");
    EXPECT_EQ(run.messages, "int x; enum b {\nmain.c:12: WARNING: Multi-line enum not converted\n");
}

// Only a "{" right after the keyword or the tag opens a member list; a
// function body brace after an enumeration parameter does not.
TEST(Enumerations, BodyBraceIsNoMemberList)
{
    // The return type void turns into int as well, because the same pass converts that word.
    expect_rows({
        {"int f(enum color c) {", "int f(int c) {", ""},
        {"void paint(enum color c, int n) { draw(c, n); }", "int paint(int c, int n) { draw(c, n); }", ""},
        {"enum /* tag */ color { RED };", "", "#define RED 0\n"},
    });
}

TEST(Enumerations, MemberListOnTheNextLinePassesThroughTheLoop)
{
    const std::string input = "typedef enum color\n"
                              "{ RED, GREEN } color;\n"
                              "enum\n"
                              "{ A, B };\n";
    // The second and fourth lines hold no enum keyword, so they are copied as they are, and each
    // enumeration draws one warning, at the line with the keyword.
    test::TranslateRun run = test::translate_text(input);
    EXPECT_EQ(run.output, input);
    EXPECT_EQ(run.messages, "typedef enum color\nmain.c:1: WARNING: Multi-line enum not converted\n"
                            "enum\nmain.c:3: WARNING: Multi-line enum not converted\n");
    EXPECT_EQ(run.exit_status, 0);
}

TEST(Enumerations, MemberListSpanningLinesPassesThroughTheLoop)
{
    const std::string input = "enum color {\n"
                              "    RED,\n"
                              "    GREEN\n"
                              "};\n"
                              "enum color c;\n";
    // The enumeration stays whole, so RED and GREEN remain enumerators, while the later use of the
    // tag still becomes int.
    const std::string expected = "enum color {\n"
                                 "    RED,\n"
                                 "    GREEN\n"
                                 "};\n"
                                 "int c;\n";
    test::TranslateRun run = test::translate_text(input);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.messages, "enum color {\nmain.c:1: WARNING: Multi-line enum not converted\n");
    EXPECT_EQ(run.exit_status, 0);
}

// In C an #undef of a macro that hides an enumerator uncovers the
// enumerator again; made a macro itself, the enumerator gets its #define
// back after the line. Both modes, the same.
TEST(Enumerations, AnUndefOfAnEnumeratorWritesItsDefineAgain)
{
    // In the first row K_COLON is 1, then hidden by K_NAME; without the define after the #undef,
    // the last line would name nothing. The value comes back as first written, so B returns as
    // (('x') + 1), and again after a second #undef.
    const std::vector<test::LineCase> rows = {
        {"enum k { K_NAME, K_COLON };\n#define K_COLON K_NAME\nint y = K_COLON;\n#undef K_COLON\nint x = K_COLON;",
         "#define K_NAME 0\n#define K_COLON 1\n\n#define K_COLON K_NAME\nint y = K_COLON;\n#undef K_COLON\n"
         "#define K_COLON 1\nint x = K_COLON;"},
        {"enum { A = 'x', B };\n#undef B /* again */\n#undef B",
         "#define A ('x')\n#define B (('x') + 1)\n\n#undef B /* again */\n#define B (('x') + 1)\n#undef B\n"
         "#define B (('x') + 1)"},
        // The last enumeration of the name gives the value.
        {"enum a { X = 3 };\nenum b { X = 4 };\n  #  undef   X\n", "#define X 3\n\n#define X 4\n\n#undef   X\n#define X 4\n"},
        // Other names, and an #undef before the enumeration, are left alone.
        {"#undef A\nenum { A };\n#undef AB\n#undef\nx; #undef A", "#undef A\n#define A 0\n\n#undef AB\n#undef\nx; #undef A"},
    };
    for (const test::LineCase& row : rows) {
        SCOPED_TRACE(row.line);
        const test::TranslateRun run = test::translate_text(row.line + "\n");
        EXPECT_EQ(run.output, row.expected + "\n");
        EXPECT_EQ(run.messages, "");
    }
    test::expect_strict(rows);
    // With -e no enumerator becomes a macro.
    Options keep_enums;
    // The enumerator is still a real one here, so an #undef uncovers it without help and no define
    // may follow.
    keep_enums.convert_enums = false;
    EXPECT_EQ(test::translate_text("enum { A };\n#undef A\n", keep_enums).output, "enum { A };\n#undef A\n");
}

} // namespace
} // namespace vorn
