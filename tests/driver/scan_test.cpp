#include "driver/scan.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn {
namespace {

// One letter per character: c code, s string, k character constant,
// b block comment, l line comment.
std::string regions_of(std::string_view line, ScanState start, ScanState* end = nullptr)
{
    std::vector<Region> regions;
    ScanState state = scan_line(line, start, regions);
    if (end != nullptr)
        *end = state;
    std::string letters;
    for (Region r : regions)
        letters += "cskbl"[static_cast<int>(r)];
    return letters;
}

TEST(Scan, ClassifiesEachCharacter)
{
    struct Row {
        std::string line;
        ScanState start;
        std::string regions;
        ScanState end;
    };
    const auto C = ScanState::Code;
    const auto B = ScanState::InBlockComment;
    const auto S = ScanState::InString;
    const auto K = ScanState::InCharConstant;
    const std::vector<Row> rows = {
        {R"(a "b" c)", C, "ccssscc", C},
        {R"("a\"b")", C, "ssssss", C},                  // an escaped quote does not close
        {R"('"' x)", C, "kkkcc", C},                     // a quote in a character constant
        {R"('\'' x)", C, "kkkkcc", C},
        {"a /* b */ c", C, "ccbbbbbbbcc", C},
        {"a /* b", C, "ccbbbb", B},                     // comment carried to the next line
        {"b */ c", B, "bbbbcc", C},
        {"still", B, "bbbbb", B},
        {"x // y /* z", C, "cclllllllll", C},          // a line comment hides "/*"
        {"\"a // b\"", C, "ssssssss", C},
        {"/* // */ x", C, "bbbbbbbbcc", C},
        {R"("abc\)", C, "sssss", S},                    // a final backslash continues the string
        {R"(def" x)", S, "sssscc", C},
        {R"('\)", C, "kk", K},
        {R"("open)", C, "sssss", C},                     // an unclosed literal ends with its line
        {"a\\", C, "cc", C},                            // a backslash in code carries nothing
        {"/*/ x", C, "bbbbb", B},                       // "/*/" does not close itself
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        ScanState end = C;
        EXPECT_EQ(regions_of(row.line, row.start, &end), row.regions);
        EXPECT_EQ(end, row.end);
        EXPECT_EQ(scan_end_state(row.line, row.start), row.end);
    }
}

} // namespace
} // namespace vorn
