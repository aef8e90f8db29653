// Strict mode changes nothing behind the structure stage's back: every line
// where its output differs from classic mode's lies in a range the stage
// reports as rewritten, or differs only in "char *" for "int *", in
// "unsigned" for "int" before a bit-field, or in the text of a comment,
// which strict mode keeps. Checked on every fixture and compat program of
// the suite.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/scan.h"
#include "structure/stage.h"
#include "support/harness.h"

namespace vorn {
namespace {

std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

bool is_word_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// True when a bit-field's declarator follows `pos`: " c : 8", " : 4".
bool bit_field_follows(const std::string& line, std::size_t pos)
{
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    while (pos < line.size() && is_word_char(line[pos]))
        ++pos;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    return pos < line.size() && line[pos] == ':';
}

// The line with every whole word "char" read as "int", so that a void
// pointer compares equal in both modes, and "unsigned" before a bit-field
// too: strict mode's line pass writes an enumerated bit-field unsigned
// where classic mode writes int.
std::string normalised(const std::string& line)
{
    std::string result;
    for (std::size_t i = 0; i < line.size();) {
        const bool word_start = i == 0 || !is_word_char(line[i - 1]);
        auto word_at = [&](std::string_view word) {
            return word_start && line.compare(i, word.size(), word) == 0
                   && (i + word.size() >= line.size() || !is_word_char(line[i + word.size()]));
        };
        if (word_at("char")) {
            result += "int";
            i += 4;
        } else if (word_at("unsigned") && bit_field_follows(line, i + 8)) {
            result += "int";
            i += 8;
        } else {
            result += line[i++];
        }
    }
    return result;
}

// The lines without the text of their comments, which the classic line
// passes rewrite and strict mode keeps.
std::vector<std::string> without_comments(const std::vector<std::string>& lines)
{
    std::vector<std::string> result;
    std::vector<Region> regions;
    ScanState state = ScanState::Code;
    for (const std::string& line : lines) {
        state = scan_line(line, state, regions);
        std::string code;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (!is_comment(regions[i]))
                code += line[i];
        }
        result.push_back(std::move(code));
    }
    return result;
}

bool in_ranges(const StageReport& report, std::size_t line)
{
    for (const StageReport::Range& r : report.rewritten) {
        if (static_cast<std::int64_t>(line) >= r.first && static_cast<std::int64_t>(line) <= r.last)
            return true;
    }
    return false;
}

// The 1-based numbers of the strict lines outside the rewritten ranges that
// a longest common subsequence with the classic lines leaves unmatched. The
// lines inside the ranges match nothing, so that no blank line the stage
// made can stand in for one it left.
std::vector<std::size_t> unmatched_strict_lines(const std::vector<std::string>& classic,
                                                const std::vector<std::string>& strict, const StageReport& report)
{
    const std::size_t n = classic.size();
    const std::size_t m = strict.size();
    auto same = [&](std::size_t i, std::size_t j) {
        return !in_ranges(report, j + 1) && normalised(classic[i]) == normalised(strict[j]);
    };
    std::vector<std::vector<unsigned>> length(n + 1, std::vector<unsigned>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;)
            length[i][j] = same(i, j) ? length[i + 1][j + 1] + 1 : std::max(length[i + 1][j], length[i][j + 1]);
    }
    std::vector<std::size_t> unmatched;
    std::size_t i = 0;
    std::size_t j = 0;
    while (j < m) {
        if (i < n && same(i, j)) {
            ++i;
            ++j;
        } else if (i < n && length[i + 1][j] >= length[i][j + 1]) {
            ++i;
        } else {
            if (!in_ranges(report, ++j))
                unmatched.push_back(j);
        }
    }
    return unmatched;
}

std::vector<std::filesystem::path> inputs()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VORN_TESTS_DIR)) {
        const std::filesystem::path& p = entry.path();
        if (p.filename() == "input.c" || (p.extension() == ".c" && p.parent_path().filename() == "programs"))
            files.push_back(p);
    }
    return files;
}

TEST(RewrittenLines, EveryDifferenceFromClassicModeIsTheStages)
{
    const std::vector<std::filesystem::path> files = inputs();
    ASSERT_GT(files.size(), 20u);
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();

        const std::string classic = test::translate_text(text.str()).output;
        StageReport report;
        Options strict;
        strict.strict = true;
        test::TestContext t(strict);
        t.ctx.stage_report = &report;
        std::istringstream source(text.str());
        translate_file(t.ctx, source, t.out);

        const std::vector<std::string> strict_lines = split_lines(t.out.str());
        const std::vector<std::string> strict_code = without_comments(strict_lines);
        for (std::size_t line : unmatched_strict_lines(without_comments(split_lines(classic)), strict_code, report))
            ADD_FAILURE() << "line " << line << " differs outside the stage's ranges: " << strict_lines[line - 1];
    }
}

} // namespace
} // namespace vorn
