#include "driver/line_markers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vorn {
namespace {

// A run of writes through the markers: each step writes lines that stand
// for no input line, or asks for the line `number` of "a.c" and writes it.
struct MarkedRun {
    std::ostringstream sink;
    LineMarkers markers{*sink.rdbuf()};

    void added(const std::string& text) { markers.stream() << text; }
    void line(std::int64_t number, const std::string& text, bool may_mark = true, std::int64_t before = 0,
              const std::string& name = "a.c")
    {
        markers.before(name, number, before, may_mark);
        markers.stream() << text << '\n';
    }
    std::string text()
    {
        markers.stream().flush();
        return sink.str();
    }
};

TEST(LineMarkers, OnlyWhereTheLinesStopMatching)
{
    MarkedRun r;
    r.line(1, "int a;");
    r.line(2, "int b;");
    r.added("int c;\n");
    r.line(3, "int d;");
    r.line(4, "int e;");
    EXPECT_EQ(r.text(), "#line 1 \"a.c\"\nint a;\nint b;\nint c;\n#line 3 \"a.c\"\nint d;\nint e;\n");
}

TEST(LineMarkers, LinesPutBeforeAndPlacesThatTakeNone)
{
    MarkedRun r;
    r.line(1, "{");
    // Two statements put before line 5 in one write: the marker numbers
    // them 3 and 4.
    r.line(5, "s1;\ns2;\nreturn;", true, 2);
    // Inside a comment no marker may stand: the next line that may takes it.
    r.line(9, "/* open", true);
    r.line(11, "   close */", false);
    r.line(12, "x;");
    EXPECT_EQ(r.text(), "#line 1 \"a.c\"\n{\n#line 3 \"a.c\"\ns1;\ns2;\nreturn;\n#line 9 \"a.c\"\n/* open\n"
                        "   close */\n#line 12 \"a.c\"\nx;\n");
}

TEST(LineMarkers, NamesAreQuoted)
{
    MarkedRun r;
    r.line(7, "x;", true, 0, "dir\\\"q\".c");
    EXPECT_EQ(r.text(), "#line 7 \"dir\\\\\\\"q\\\".c\"\nx;\n");
}

// A compiler skips the markers of a group it leaves out: after a group that
// holds one, the next line is marked again; a group without one, or a
// directive inside a comment or a literal, changes nothing.
TEST(LineMarkers, AGroupWithAMarkerIsFollowedByOne)
{
    MarkedRun r;
    r.line(1, "#ifdef A");
    r.added("int extra;\n");
    r.line(2, "int a;");
    r.line(3, "#endif");
    r.line(4, "#if B /* #endif */");
    r.line(5, "char *s = \"\\");
    r.line(6, "#endif\";", false);
    r.line(7, "#endif");
    r.line(8, "int c;");
    EXPECT_EQ(r.text(), "#line 1 \"a.c\"\n#ifdef A\nint extra;\n#line 2 \"a.c\"\nint a;\n#endif\n#line 4 \"a.c\"\n"
                        "#if B /* #endif */\nchar *s = \"\\\n#endif\";\n#endif\nint c;\n");
}

} // namespace
} // namespace vorn
