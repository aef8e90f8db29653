/*
 * Checks how command-line words are sorted into options and file names, how a path is cut to its
 * last part, and how date, time and epoch texts are made and read. The three parsing tests work
 * alike: a row's words go after a program name, parse_options takes the words it knows out of that
 * vector and records them in an Options, and what stays behind the first element must be the row's
 * file names. A word that is not recognised stays in place as a file name, so a misspelt option
 * shows up there and not as a failure.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "support/harness.h"

namespace vorn {
namespace {

TEST(CommandLine, ParseOptions)
{
    struct Row {
        std::vector<std::string> words;
        std::vector<std::string> files;
        Options expected;
    };
    const Options defaults;
    // Applies a change to a fresh default Options, so that a row names just the settings in which
    // it differs and follows the defaults if they move.
    auto with = [](auto change) {
        Options o;
        change(o);
        return o;
    };
    const Options no_enums = with([](Options& o) { o.convert_enums = false; });
    const Options inline_all = with([](Options& o) { o.include_inline = true; });
    const Options inline_local = with([](Options& o) { o.include_inline = o.include_local_only = true; });
    const Options strict = with([](Options& o) { o.strict = true; });
    const std::vector<Row> rows = {
        {{"in.c"}, {"in.c"}, defaults},
        {{"-e", "in.c"}, {"in.c"}, no_enums},
        {{"in.c", "out.c", "-E"}, {"in.c", "out.c"}, no_enums},       // after the names, folded
        {{"-enums", "in.c"}, {"in.c"}, no_enums},                      // the rest of the word is ignored
        {{"-i", "in.c"}, {"in.c"}, inline_all},
        {{"-il", "in.c"}, {"in.c"}, inline_local},
        {{"-IL", "in.c"}, {"in.c"}, inline_local},
        {{"-i", "l", "in.c"}, {"l", "in.c"}, inline_all},              // a separate l is a file name
        {{"-t", "-V", "in.c"}, {"in.c"}, with([](Options& o) { o.convert_trigraphs = o.convert_voids = false; })},
        {{"-x", "in.c"}, {"-x", "in.c"}, defaults},                    // not an option: a file name
        {{"-", "in.c"}, {"-", "in.c"}, defaults},
        {{"-e", "-e", "in.c"}, {"in.c"}, no_enums},
        {{"--", "in.c"}, {"--", "in.c"}, defaults},
        {{"--strict", "in.c"}, {"in.c"}, strict},
        {{"in.c", "out.c", "--strict", "-e"}, {"in.c", "out.c"}, with([](Options& o) { o.strict = true; o.convert_enums = false; })},
        {{"-strict", "in.c"}, {"-strict", "in.c"}, defaults},          // one dash: no option letter s, a file name
        {{"--STRICT", "in.c"}, {"--STRICT", "in.c"}, defaults},        // long options are matched exactly
        {{"--strictly", "in.c"}, {"--strictly", "in.c"}, defaults},
        {{}, {}, defaults},
    };
    for (const Row& row : rows) {
        // The first element stands for the program name. The comparison below starts at begin() +
        // 1, so the vector must never be empty, even for the row without words.
        std::vector<std::string> args = {"vorn"};
        args.insert(args.end(), row.words.begin(), row.words.end());
        // Printed before the call, because parse_options removes words from args and a failure
        // should show the full command line.
        SCOPED_TRACE(testing::PrintToString(args));
        Options options;
        options.convert_voids = false; // parse_options starts from the defaults
        parse_options(args, options);
        EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end()), row.files);
        // The settings are compared field by field, so a new member of Options is not checked here
        // until it gets a line of its own.
        EXPECT_EQ(options.convert_enums, row.expected.convert_enums);
        EXPECT_EQ(options.include_inline, row.expected.include_inline);
        EXPECT_EQ(options.include_local_only, row.expected.include_local_only);
        EXPECT_EQ(options.convert_trigraphs, row.expected.convert_trigraphs);
        EXPECT_EQ(options.convert_voids, row.expected.convert_voids);
        EXPECT_EQ(options.strict, row.expected.strict);
    }
}

TEST(CommandLine, ParseLongOptions)
{
    // complete is the expected return value: false when an option lacks its file name. depfile
    // tells an option that stored nothing (nullopt) from one that stored an empty text, as
    // "--depfile=" does.
    struct Row {
        std::vector<std::string> words;
        std::vector<std::string> files;
        bool stderr_set;
        std::optional<std::string> depfile;
        bool complete;
    };
    const std::vector<Row> rows = {
        {{"--stderr", "in.c"}, {"in.c"}, true, std::nullopt, true},
        {{"in.c", "out.c", "--stderr", "-e"}, {"in.c", "out.c"}, true, std::nullopt, true},
        {{"--depfile", "out.d", "in.c"}, {"in.c"}, false, "out.d", true},
        {{"in.c", "--depfile=out.d"}, {"in.c"}, false, "out.d", true},
        {{"--depfile", "-e", "in.c"}, {"in.c"}, false, "-e", true},         // its file name, not an option
        {{"--depfile", "--help", "in.c"}, {"in.c"}, false, "--help", true},
        {{"--depfile", "--depfile", "in.c"}, {"in.c"}, false, "--depfile", true},
        {{"--depfile=a.d", "--depfile", "b.d", "in.c"}, {"in.c"}, false, "b.d", true}, // the last one counts
        {{"--depfile=", "in.c"}, {"in.c"}, false, "", false},
        {{"in.c", "--depfile"}, {"in.c"}, false, std::nullopt, false},
        {{"--depfile", "", "in.c"}, {"in.c"}, false, std::nullopt, false},
        {{"--STDERR", "--Depfile", "x", "--stderr=1"}, {"--STDERR", "--Depfile", "x", "--stderr=1"}, false,
         std::nullopt, true}, // matched as written: these are file names
        {{"--depfilex", "in.c"}, {"--depfilex", "in.c"}, false, std::nullopt, true},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = {"vorn"};
        args.insert(args.end(), row.words.begin(), row.words.end());
        SCOPED_TRACE(testing::PrintToString(args));
        Options options;
        // A false result does not cut the parsing short: with "--depfile=" first, in.c still ends
        // up among the files, and the checks below hold for incomplete command lines too.
        EXPECT_EQ(parse_options(args, options), row.complete);
        EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end()), row.files);
        EXPECT_EQ(options.messages_on_stderr, row.stderr_set);
        EXPECT_EQ(options.depfile_name, row.depfile);
    }
}

TEST(CommandLine, ParseIncludeDirs)
{
    // dirs collects one entry for each directory given, where a repeated --depfile replaces the
    // earlier name. An empty directory makes the parse incomplete and adds no entry, in either
    // spelling.
    struct Row {
        std::vector<std::string> words;
        std::vector<std::string> files;
        std::vector<std::string> dirs;
        bool complete;
    };
    const std::vector<Row> rows = {
        {{"--include-dir", "inc", "in.c"}, {"in.c"}, {"inc"}, true},
        {{"--include-dir=inc", "in.c", "--include-dir", "-e", "--include-dir=../a b"}, {"in.c"},
         {"inc", "-e", "../a b"}, true}, // in order, each its directory whatever it looks like
        {{"in.c", "--include-dir"}, {"in.c"}, {}, false},
        {{"--include-dir", "", "in.c"}, {"in.c"}, {}, false},
        {{"--include-dir=", "in.c"}, {"in.c"}, {}, false},
        {{"--include-dirs", "x", "in.c"}, {"--include-dirs", "x", "in.c"}, {}, true},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = {"vorn"};
        args.insert(args.end(), row.words.begin(), row.words.end());
        SCOPED_TRACE(testing::PrintToString(args));
        Options options;
        EXPECT_EQ(parse_options(args, options), row.complete);
        EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end()), row.files);
        EXPECT_EQ(options.include_dirs, row.dirs);
    }
}

// The name starts after the last backslash, or without one after the first colon: "A:B:MAIN.C"
// loses just "A:". A name with neither comes back whole, whatever its length.
TEST(CommandLine, BaseName)
{
    EXPECT_EQ(base_name("C:\\SRC\\MAIN.C"), "MAIN.C");
    EXPECT_EQ(base_name("C:MAIN.C"), "MAIN.C");
    EXPECT_EQ(base_name("A:B:MAIN.C"), "B:MAIN.C");
    EXPECT_EQ(base_name("src/dir/main.c"), "src/dir/main.c"); // a forward slash is no separator
    EXPECT_EQ(base_name("main.c"), "main.c");
    EXPECT_EQ(base_name(std::string(300, 'n') + ".c"), std::string(300, 'n') + ".c");
}

TEST(CommandLine, DateAndTimeTexts)
{
    test::TestContext t;
    // Zeroed first, so the fields not set below hold no stray values. tm_year counts from 1900 and
    // tm_mon from 0, so 91 and 2 give Mar 1991; day, hour, minute and second are padded to two
    // digits.
    std::tm when{};
    when.tm_year = 91;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 7;
    when.tm_sec = 4;
    set_date_time(t.ctx, when);
    EXPECT_EQ(t.ctx.date_text, "Mar 05 1991");
    EXPECT_EQ(t.ctx.time_text, "09:07:04");
    // The last month and a year past 1999: 126 has to become 2026. Minute and second are kept from
    // the first call, hence 23:07:04.
    when.tm_mon = 11;
    when.tm_mday = 31;
    when.tm_year = 126;
    when.tm_hour = 23;
    set_date_time(t.ctx, when);
    EXPECT_EQ(t.ctx.date_text, "Dec 31 2026");
    EXPECT_EQ(t.ctx.time_text, "23:07:04");
}

TEST(CommandLine, ParseEpoch)
{
    EXPECT_EQ(parse_epoch("0"), std::time_t{0});
    // 668164024 is 7733 days and 32824 seconds after the epoch, which is Mar 05 1991 09:07:04 in
    // UTC, the same moment as in the test above.
    EXPECT_EQ(parse_epoch("668164024"), std::time_t{668164024});
    // The whole text must be digits and fit the type: an empty text, a sign, a leading blank, a
    // trailing letter, a fraction and an overflowing number are each refused, not read up to the
    // bad character or clamped.
    for (const char* bad : {"", "-1", "12a", " 1", "1.5", "99999999999999999999999"})
        EXPECT_FALSE(parse_epoch(bad)) << bad;
}

} // namespace
} // namespace vorn
