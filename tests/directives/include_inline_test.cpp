/*
 * Checks how an #include line is replaced by the translated text of the file it names. The tests
 * put headers in a scratch folder, run a whole input through translate_file or a single line
 * through convert_directives, and compare output, diagnostics and the state left in the context.
 * On success the pass writes a marker comment and the header's text itself and empties the include
 * line; the loop then writes that emptied line, which is the blank line the expected texts show
 * after an inlined file. Options must be set before the context is built, since the context takes
 * them in its constructor.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "driver/line_reader.h"
#include "support/harness.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// A scratch folder of headers, named in #include lines by absolute path so
// that the tests do not depend on the working directory.
class IncludeInline : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device seed;
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("vorn-include-" + std::to_string(seed()));
        fs::create_directories(dir_);
        options_.include_inline = true;
    }

    void TearDown() override
    {
        // With an error_code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Writes `text` to the header `name` and gives its path.
    std::string header(const std::string& name, const std::string& text)
    {
        std::string path = (dir_ / name).string();
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. Binary mode keeps line ends such as \r\n exactly as the
        // test gives them.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static std::string include(const std::string& path) { return "#include \"" + path + "\""; }
    // Fits only include lines with nothing after the file name; a test with a trailing comment has
    // to spell its marker out.
    static std::string marker(const std::string& path) { return "/* " + include(path) + " */\n"; }

    // Translates `input` as main.c; `t` keeps the context for inspection.
    void translate(test::TestContext& t, const std::string& input)
    {
        std::istringstream in(input);
        translate_file(t.ctx, in, t.out);
    }

    fs::path dir_;
    Options options_;
};

TEST_F(IncludeInline, WritesMarkerThenTheTranslatedFileThenAnEmptyLine)
{
    std::string defs = header("defs.h", "#define N 10\r\nn = 1; // count\r\n");
    test::TestContext t(options_);
    // The blanks before and after the # are dropped before the marker is made, so they do not show
    // up in it.
    translate(t, "  #  include \"" + defs + "\" /* sizes */\nint x;\n");
    // The header's \r\n line ends come out as plain line feeds.
    EXPECT_EQ(t.out.str(), "/* #include \"" + defs + "\" /* sizes */ */\n"
                           "#define N 10\n"
                           "n = 1; /* count */\n"
                           "\n"
                           "int x;\n");
    EXPECT_EQ(t.messages.str(), "");
    EXPECT_EQ(t.ctx.exit_status, 0);
}

TEST_F(IncludeInline, IncluderGetsItsFileStateBack)
{
    // The inlined file has a chain of its own, ends inside a comment and names
    // itself; the includer's chain around it still gets all its #endif lines.
    std::string inner = header("inner.h", "#if C\n#elif D\n#endif\n__FILE__ __LINE__\n/* open\n");
    test::TestContext t(options_);
    translate(t, "#if A\n#elif B\n" + include(inner) + "\n__LINE__ __FILE__\n#endif\n");
    // An #elif turns into #else plus a nested #if, so one #endif in the input must become two.
    // Both chains have one #elif and so end in two #endif lines. The includer's pair also shows
    // that the comment left open in inner.h does not reach it, because a directive inside a
    // comment is not converted.
    EXPECT_EQ(t.out.str(), "#if A\n#else\n#if B\n" + marker(inner) +
                               "#if C\n#else\n#if D\n#endif\n#endif\n"
                               "\"" + inner + "\" 4\n"
                               "/* open\n"
                               "\n"
                               "4 \"main.c\"\n"
                               "#endif\n#endif\n");
    EXPECT_EQ(t.messages.str(), "");
    EXPECT_EQ(t.ctx.file.message_file_name, "main.c");
    EXPECT_EQ(t.ctx.include_depth, 0);
}

TEST_F(IncludeInline, LineDirectivesStayWithTheirOwnFile)
{
    // The inlined file counts from its own line 1 under its own name until
    // its own #line; the includer's presumed line and name come back after.
    std::string gen = header("gen.h", "__FILE__ __LINE__\n#line 70 \"h.gen\"\n__FILE__ __LINE__\n");
    test::TestContext t(options_);
    translate(t, "#line 100 \"m.gen\"\n" + include(gen) + "\n__FILE__ __LINE__\n#endif\n");
    EXPECT_EQ(t.out.str(), "#line 100 \"m.gen\"\n" + marker(gen) + "\"" + gen +
                               "\" 1\n#line 70 \"h.gen\"\n\"h.gen\" 70\n\n\"m.gen\" 101\n#endif\n");
    // Diagnostics name the real file and line all along.
    EXPECT_EQ(t.messages.str(), "#endif\nmain.c:4: ERROR: Too many #endifs\n");
}

TEST_F(IncludeInline, BareLabelsLookBackOnlyWithinTheirOwnFile)
{
    // The inlined file begins where a statement may begin, whatever its
    // includer said last; the includer's own look-back comes back after it.
    std::string body = header("body.h", "first:\nif (y)\n");
    test::TestContext t(options_);
    translate(t, "if (x)\n" + include(body) + "\n  inner:\n;\n" + include(body) + "\nafter:\n");
    // A label with nothing after it gets a semicolon where a statement may begin. The first
    // "first:" gets one although "if (x)" came before the include, while "inner:" gets none
    // because that "if (x)" is again the last thing its own file said. "after:" follows the ";" in
    // main.c, not the "if (y)" that ends body.h, so it gets one.
    EXPECT_EQ(t.out.str(), "if (x)\n" + marker(body) + "first: ;\nif (y)\n\n  inner:\n;\n" + marker(body) +
                               "first: ;\nif (y)\n\nafter: ;\n");
}

TEST_F(IncludeInline, NestedFilesGetNestedMarkers)
{
    std::string leaf = header("leaf.h", "leaf\n");
    std::string mid = header("mid.h", "mid\n" + include(leaf) + "\nmid end\n");
    test::TestContext t(options_);
    translate(t, include(mid) + "\nmain\n");
    // Two blank lines appear, one for each emptied include line: the first after leaf.h inside
    // mid.h, the second after mid.h in main.c.
    EXPECT_EQ(t.out.str(), marker(mid) + "mid\n" + marker(leaf) + "leaf\n\nmid end\n\nmain\n");
}

TEST_F(IncludeInline, EndOfInlinedFileIsCheckedAgainstTheDepthItBeganAt)
{
    // Inside an include guard the file begins one level deep; that is balanced.
    std::string guarded = header("guarded.h", "#ifdef X\n#endif\n");
    std::string open = header("open.h", "a\n#ifdef X\n");
    {
        test::TestContext t(options_);
        translate(t, "#ifndef G\n" + include(guarded) + "\n#endif\n");
        EXPECT_EQ(t.messages.str(), "");
        EXPECT_EQ(t.ctx.exit_status, 0);
    }
    {
        test::TestContext t(options_);
        translate(t, "#ifndef G\n" + include(open) + "\n#endif\nnot read\n");
        EXPECT_EQ(t.messages.str(), "\n" + open + ":3: ERROR: Not enough #endif(s)\n");
        // The includer's own #endif must not be used to close the #ifdef left open in open.h;
        // reading stops before it.
        EXPECT_EQ(t.out.str(), "#ifndef G\n" + marker(open) + "a\n#ifdef X\n\n");
    }
}

TEST_F(IncludeInline, ErrorInsideAnInlinedFileStopsEveryLevel)
{
    std::string bad = header("bad.h", "b1\n#endif\nb3\n");
    std::string mid = header("mid.h", "m1\n" + include(bad) + "\nm3\n");
    test::TestContext t(options_);
    translate(t, "i1\n" + include(mid) + "\ni3\n");
    EXPECT_EQ(t.messages.str(), "#endif\n" + bad + ":2: ERROR: Too many #endifs\n");
    // The line in error is still written. The two blank lines are the emptied include lines of
    // mid.h and main.c, written while the levels unwind; b3, m3 and i3 are never reached.
    EXPECT_EQ(t.out.str(), "i1\n" + marker(mid) + "m1\n" + marker(bad) + "b1\n#endif\n\n\n");
    EXPECT_EQ(t.ctx.exit_status, 1);
    // The includer's state is put back on the error path too, so the context ends at the include
    // line of main.c.
    EXPECT_EQ(t.ctx.file.message_file_name, "main.c");
    EXPECT_EQ(t.ctx.file.line_number, 2);
}

TEST_F(IncludeInline, FileThatIncludesItselfStopsAtTheNestingLimit)
{
    // The path is worked out by hand because the header's text has to contain it before the file
    // exists.
    std::string self = (dir_ / "self.h").string();
    header("self.h", include(self) + "\n");
    test::TestContext t(options_);
    translate(t, include(self) + "\n");
    std::string expected;
    constexpr int nesting_limit = 64;
    for (int i = 0; i < nesting_limit; ++i)
        expected += marker(self);
    // The include in main.c and those in the first 63 copies succeed, giving 64 markers. The line
    // in the 64th copy is refused and stays as it was; then 64 blank lines follow, one per emptied
    // include line.
    expected += include(self) + "\n" + std::string(nesting_limit, '\n');
    EXPECT_EQ(t.out.str(), expected);
    EXPECT_EQ(t.messages.str(), include(self) + "\n" + self + ":1: ERROR: Can't open include file\n");
    EXPECT_EQ(t.ctx.include_depth, 0);
}

TEST_F(IncludeInline, ReportsLinesItCannotInline)
{
    // On POSIX systems a folder can be opened for reading and fails only when read, so it has to
    // be turned down as an include file explicitly.
    fs::create_directories(dir_ / "folder");
    struct Row {
        std::string line;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"#include stdio.h", "Can't find include filename delimiter"},
        {"#include \"defs.h", "No trailing delimiter on include filename"},
        {"#include <stdio.h", "No trailing delimiter on include filename"},
        {include((dir_ / "missing.h").string()), "Can't open include file"},
        {include((dir_ / "folder").string()), "Can't open include file"},
        {"#include \"\"", "Can't open include file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        test::PassRun run = test::run_pass(convert_directives, row.line, options_);
        // A line that cannot be inlined is left unchanged, and no marker is written for it.
        EXPECT_EQ(run.line, row.line);
        EXPECT_EQ(run.written, "");
        EXPECT_EQ(run.messages, row.line + "\nmain.c:12: ERROR: " + row.message + "\n");
        EXPECT_EQ(run.exit_status, 1);
    }
}

TEST_F(IncludeInline, RefusesAFileTheRunIsWriting)
{
    // Read while it grows, the output would be inlined without end.
    std::string out = header("out.c", "int old;\n");
    // The alias has another path but is the same file, so comparing names would miss it; the check
    // has to go by file identity.
    fs::create_symlink(out, dir_ / "alias.c");
    for (std::string name : {out, (dir_ / "alias.c").string()}) {
        SCOPED_TRACE(name);
        test::TestContext t(options_);
        // The file must already exist here, since its identity is taken from the path and
        // dereferenced without a test.
        t.ctx.output_files.push_back(*identity_of_path(out));
        translate(t, "a;\n" + include(name) + "\nb;\n");
        EXPECT_EQ(t.out.str(), "a;\n" + include(name) + "\n");
        EXPECT_EQ(t.messages.str(),
                  include(name) + "\nmain.c:2: ERROR: Include file \"" + name + "\" is the output file\n");
        EXPECT_EQ(t.ctx.exit_status, 1);
    }
}

TEST_F(IncludeInline, ReportsAReadErrorAtTheIncludeLine)
{
    std::error_code ec;
    // The error_code overload gives false where the path does not exist, instead of throwing.
    if (!fs::is_regular_file("/proc/self/mem", ec))
        GTEST_SKIP() << "no /proc/self/mem, which fails at its first read";
    std::string mem = "/proc/self/mem";
    test::TestContext t(options_);
    translate(t, "#if X\n" + include(mem) + "\nnot read;\n#endif\n");
    // The file opens, so its marker is already out when the read fails. The open #if draws no
    // complaint about a missing #endif, because the end of the input was not reached.
    EXPECT_EQ(t.out.str(), "#if X\n" + marker(mem) + "\n");
    EXPECT_EQ(t.messages.str(), include(mem) + "\nmain.c:2: ERROR: Can't read file \"" + mem + "\"\n");
    EXPECT_EQ(t.ctx.exit_status, 1);
    EXPECT_EQ(t.ctx.file.message_file_name, "main.c");
}

TEST_F(IncludeInline, LocalOnlyLeavesAngleIncludesAlone)
{
    Options local_only = options_;
    local_only.include_local_only = true;
    for (std::string line : {"#include <stdio.h>", "#include <stdio.h", "#  include <sys/types.h>"}) {
        SCOPED_TRACE(line);
        test::PassRun run = test::run_pass(convert_directives, line, local_only);
        // The directive's spacing is still tidied when the include itself is left alone. A missing
        // > goes unreported as well, since the file name is not needed.
        EXPECT_EQ(run.line, line.starts_with("#  ") ? "#include <sys/types.h>" : line);
        EXPECT_EQ(run.messages, "");
    }
    std::string local = header("local.h", "local\n");
    test::PassRun run = test::run_pass(convert_directives, include(local), local_only);
    EXPECT_EQ(run.line, "");
    // No blank line here: the pass only empties the line, and writing it is left to the loop.
    EXPECT_EQ(run.written, marker(local) + "local\n");
}

TEST_F(IncludeInline, RecordsEachFileInlinedOnceUnderTheNameItWasOpenedBy)
{
    // b.h is found through INCLUDE, whose entry is used as written.
    std::string a = header("a.h", "#include \"" + (dir_ / "c.h").string() + "\"\n#include <b.h>\n");
    header("b.h", "int b;\n");
    std::string c = header("c.h", "int c;\n");
    // The trailing "." makes the entry differ from the plain folder path, so the recorded name
    // shows whether the entry was rewritten.
    std::string entry = (dir_ / ".").string();
    // Entries are separated by semicolons, and the first names a folder that does not exist, so
    // the search has to go on to the second. The variable belongs to the whole process and is
    // therefore removed before the checks.
    ASSERT_EQ(::setenv("INCLUDE", ("/nonexistent;" + entry).c_str(), 1), 0);
    test::TestContext t(options_);
    translate(t, include(a) + "\n" + include(c) + "\n#include <b.h>\n" + include(a) + "\n");
    ::unsetenv("INCLUDE");
    EXPECT_EQ(t.messages.str(), "");
    // The order is that of first opening: a.h, then c.h and b.h from inside it. The later includes
    // of the same files add nothing.
    EXPECT_EQ(t.ctx.inlined_files, (std::vector<std::string>{a, c, entry + "/b.h"}));
}

} // namespace
} // namespace vorn
