/*
 * Checks that the strict stage's tables reach a steady size. One Context and one StructureStage
 * live through the whole test, so each round is pushed into the same tables. The sizes taken after
 * the first round are the baseline for the five rounds that follow.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "structure/know/tables.h"
#include "structure/stage.h"

namespace vorn {
namespace {

// Feeds a strict stage the same text round after round, as a header read
// again or a file made of many alike gives it, and checks that what the
// tables keep stops growing after the first round.
TEST(TablesFootprint, TheSameDeclarationsAgainCostNothing)
{
    // Includes a repeated prototype, macros defined again after #undef, and a typedef, struct and
    // macro that differ between #if branches, so some names meet two definitions within a single
    // round.
    const std::vector<std::string> round = {
        "typedef unsigned long size_type;",
        "typedef struct { int x, y; } point;",
        "typedef int (*handler)(int code, char *why);",
        "struct node { struct node *next; long value; char name[16]; };",
        "struct branch {",
        "#ifdef WIDE",
        "    long wide;",
        "#else",
        "    int narrow;",
        "#endif",
        "};",
        "extern long total(const char *from, size_type n);",
        "int count(void);",
        "int count(void);",
        "static double scale(double by, float f);",
        "#define LIMIT 100",
        "#undef LIMIT",
        "#define LIMIT 200",
        "#define NAME \"first\"",
        "#undef NAME",
        "#define NAME \"second\"",
        "#if ONE",
        "typedef int word;",
        "struct pair { int a; };",
        "#define MODE 1",
        "#else",
        "typedef long word;",
        "struct pair { long a, b; };",
        "#define MODE 2",
        "#endif",
        "enum colour { RED, GREEN };",
        "int use(int n)",
        "{",
        "    struct node here;",
        "    point corner = { 1, 2 };",
        "    int local = n, other[3] = { n, 2, 3 };",
        "    return total(\"x\", here.value + local + other[0] + corner.x);",
        "}",
    };
    std::ostringstream messages;
    std::ostringstream out;
    Context ctx(messages);
    ctx.options.strict = true;
    ctx.file.message_file_name = "main.c";
    StructureStage stage(ctx, out);
    const auto feed = [&] {
        // The loop copies each string, so push gets a line of its own and round stays unchanged
        // for the next feed.
        for (std::string line : round)
            stage.push(line);
    };
    feed();
    // Held by value, so later rounds cannot move the baseline.
    const TypeTables::Footprint first = stage.tables().types.footprint();
    const std::size_t typedefs = stage.tables().typedef_names.size();
    for (int i = 0; i < 5; ++i)
        feed();
    const TypeTables::Footprint later = stage.tables().types.footprint();
    // The comparison is exact: one extra byte or entry kept from the repeats fails the test.
    EXPECT_EQ(later.text_bytes, first.text_bytes);
    EXPECT_EQ(later.entries, first.entries);
    EXPECT_EQ(stage.tables().typedef_names.size(), typedefs);
}

} // namespace
} // namespace vorn
