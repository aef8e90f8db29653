/*
 * Checks the make rule that ties an output to its input and the headers inlined into it.
 * dependency_rule quotes names as quote_for_make does, and gives no rule when a name cannot be
 * written.
 */
#include "driver/dependency_file.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace vorn {
namespace {

TEST(DependencyFile, QuotesNamesForMake)
{
    test::expect_conversions(
        {
            {"defs.h", "defs.h"},
            {"../inc/a-b_c.h", "../inc/a-b_c.h"},
            {"my dir/io.h", "my\\ dir/io.h"},
            {"two  blanks", "two\\ \\ blanks"},
            {"#x#.h", "\\#x\\#.h"},
            {"$(HOME).h", "$$(HOME).h"},
            {"a\\ b", "a\\\\\\ b"},   // a backslash before a blank: 2N+1 backslashes
            {"a\\\\ b", "a\\\\\\\\\\ b"},
            {"a\\b.h", "a\\b.h"},     // elsewhere a backslash means itself
            {"", ""},
        },
        [](const std::string& name) { return quote_for_make(name); });
}

TEST(DependencyFile, RuleThenAnEmptyRulePerInlinedFile)
{
    EXPECT_EQ(dependency_rule("out.c", "in.c", {}), "out.c: in.c\n");
    // Make accepts a missing prerequisite if it has an empty rule, so a deleted header does not
    // stop the build.
    EXPECT_EQ(dependency_rule("-", "src/in.c", {"defs.h", "/usr/include/my io.h"}),
              "-: src/in.c defs.h /usr/include/my\\ io.h\n"
              "defs.h:\n"
              "/usr/include/my\\ io.h:\n");
    EXPECT_EQ(dependency_rule("$out.c", "#in.c", {"a$.h"}), "$$out.c: \\#in.c a$$.h\na$$.h:\n");
}

TEST(DependencyFile, NoRuleForANameWithALineFeed)
{
    EXPECT_EQ(dependency_rule("out\n.c", "in.c", {"a.h"}), std::nullopt);
    // Unrefused, the text after the line feed would start with a tab and become a recipe line.
    EXPECT_EQ(dependency_rule("out.c", "in\n\trm -rf x", {}), std::nullopt);
    EXPECT_EQ(dependency_rule("out.c", "in.c", {"a.h", "b\n.h"}), std::nullopt);
}

} // namespace
} // namespace vorn
