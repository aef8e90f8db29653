#include "driver/scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

// The Trigger bits `summarise_line` finds on a line that starts in code.
std::uint32_t triggers_of(const std::string& line)
{
    LineSummary summary;
    summarise_line(line, ScanState::Code, summary);
    return summary.triggers;
}

constexpr std::uint32_t bit(Trigger t)
{
    return static_cast<std::uint32_t>(t);
}

TEST(Scan, FindsTriggerWordsWholeWhereverTheyStand)
{
    struct Row {
        std::string line;
        std::uint32_t triggers;
    };
    const std::string pad(58, ' '); // puts the word that follows across the first 64 characters' edge
    const std::vector<Row> rows = {
        {"const int x;", bit(Trigger::Const)},
        {"xconst constx _const const_", 0},
        {"/* const */ \"void\" 'enum'", bit(Trigger::Const) | bit(Trigger::Void) | bit(Trigger::Enum)},
        {"f(__LINE__) MY__LINE__X __FILE__x", bit(Trigger::OpenParen) | bit(Trigger::PredefinedMacro)},
        {"else return signed volatile",
         bit(Trigger::Else) | bit(Trigger::Return) | bit(Trigger::Signed) | bit(Trigger::Volatile)},
        {"x = a ? b : c; # \\", bit(Trigger::Equals) | bit(Trigger::Question) | bit(Trigger::Colon) |
                                      bit(Trigger::Hash) | bit(Trigger::Backslash)},
        {"\"a\\const\"", bit(Trigger::Backslash) | bit(Trigger::Const)}, // the escape takes only the backslash
        {"x; // rest", bit(Trigger::LineComment)},
        {pad + "volatile;", bit(Trigger::Volatile)},
        {pad + "volatilex;", 0},
        {std::string(200, 'v') + " void", bit(Trigger::Void)}, // a word that runs over several edges
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(triggers_of(row.line), row.triggers);
    }
}

// A summary as a string that shows every part of it.
std::string described(const std::string& line, ScanState start, Classifier classifier)
{
    LineSummary summary;
    summarise_line_with(classifier, line, start, summary);
    fill_regions(line, start, summary);
    std::string text = std::to_string(summary.triggers) + ' ' + std::to_string(static_cast<int>(summary.end_state)) +
                       ' ' + std::to_string(summary.line_comment) + ' ' + std::to_string(summary.last_code) + ' ';
    for (Region r : summary.regions)
        text += "cskbl"[static_cast<int>(r)];
    return text;
}

TEST(Scan, EveryClassifierGivesTheSameSummary)
{
    std::vector<std::string> lines;
    // Every byte value at every place of a 16-character piece, among
    // characters the sweep looks for, in lines that end inside a piece and
    // on its edge.
    const std::string around = "a_\"/*x'\\(:=?#e//";
    for (int value = 0; value < 256; ++value) {
        for (std::size_t length : {1, 15, 16, 17, 40, 64, 65}) {
            std::string line;
            while (line.size() < length)
                line += around;
            line.resize(length);
            for (std::size_t at = 0; at < length; at += 7) {
                std::string with = line;
                with[at] = static_cast<char>(value);
                lines.push_back(with);
            }
        }
    }
    // Lines of up to 300 characters drawn from what the sweep looks for.
    std::string alphabet = " \t\"'/*\\#?:=(_azAZ09constvoidenum__LINE__";
    alphabet += {'\x80', '\xff', '\0'};
    std::uint32_t random = 12345;
    for (int n = 0; n < 2000; ++n) {
        random = random * 1103515245 + 12345;
        std::string line(random % 300, ' ');
        for (char& c : line) {
            random = random * 1103515245 + 12345;
            c = alphabet[(random >> 16) % alphabet.size()];
        }
        lines.push_back(line);
    }
    const std::vector<Classifier> classifiers = usable_classifiers();
    for (const std::string& line : lines) {
        for (ScanState start : {ScanState::Code, ScanState::InBlockComment, ScanState::InString,
                                ScanState::InCharConstant}) {
            const std::string plain = described(line, start, Classifier::Plain);
            for (Classifier classifier : classifiers) {
                SCOPED_TRACE(line);
                ASSERT_EQ(described(line, start, classifier), plain) << "classifier " << static_cast<int>(classifier);
            }
        }
    }
}

} // namespace
} // namespace vorn
