/*
 * Checks the text helpers the driver passes rest on: character classes, insertion, searching,
 * whole-word tests and splitting into tokens. The searching and inserting tests run tables of
 * rows, each row naming itself through SCOPED_TRACE when it fails. The token tests go through
 * split, which drains a cursor with next_token, so the tables there show how separators and empty
 * tokens are counted.
 */
#include "driver/text.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn {
namespace {

TEST(Text, IdentifierCharacters)
{
    for (char c : std::string("_azAZ09mQ5"))
        EXPECT_TRUE(is_ident_char(c)) << c;
    // The length 12 keeps the final NUL in the string; without it the constructor would stop
    // there. The characters @ [ ` { / : are the direct neighbours of A, Z, a, z, 0 and 9, so a
    // range that is off by one fails here.
    for (char c : std::string(" \t$-.@[`{/:\0", 12))
        EXPECT_FALSE(is_ident_char(c)) << static_cast<int>(c);
    // Where char is signed these values turn negative, so a lookup that used the character as an
    // index without a cast would go wrong.
    for (int c = 128; c < 256; ++c)
        EXPECT_FALSE(is_ident_char(static_cast<char>(c))) << c;
}

TEST(Text, WhiteSpaceIsTheSixAsciiCharacters)
{
    for (char c : std::string(" \t\n\v\f\r"))
        EXPECT_TRUE(is_white(c)) << static_cast<int>(c);
    // Writing int{'a'} gives the braced list a single element type; a plain 'a' would be a char
    // and the loop would not compile.
    for (int c : {0, int{'a'}, 0x1A, 0x85, 0xA0})
        EXPECT_FALSE(is_white(static_cast<char>(c))) << c;
}

TEST(Text, InsertText)
{
    struct Row {
        std::string line;
        std::size_t pos;
        std::string text;
        std::string expected;
    };
    // Position 5 in "int x" is the length of the line, so inserting there appends.
    const std::vector<Row> rows = {
        {"int x;", 0, "static ", "static int x;"},
        {"int x", 5, ";", "int x;"},
        {"int x;", 3, "", "int x;"},
        {"", 0, "abc", "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::string line = row.line;
        insert_text(line, row.pos, row.text);
        EXPECT_EQ(line, row.expected);
    }
}

TEST(Text, FindText)
{
    struct Row {
        std::string haystack;
        std::string needle;
        std::size_t from;
        std::size_t expected;
    };
    const std::size_t none = std::string::npos;
    // The second row starts one character into the first "const" and so finds the next one, at 9.
    // In the last row the search starts at the end of "abc", where no character is left.
    const std::vector<Row> rows = {
        {"const x; const y;", "const", 0, 0},
        {"const x; const y;", "const", 1, 9},
        {"x = constant;", "const", 0, 4},    // inside a longer word
        {"", "", 0, none},                   // empty haystack, even for the empty needle
        {"abc", "", 0, 0},
        {"ab", "abc", 0, none},              // needle runs past the end
        {"Const", "const", 0, none},         // case-sensitive
        {"abc", "c", 3, none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.haystack + " / " + row.needle);
        EXPECT_EQ(find_text(row.haystack, row.needle, row.from), row.expected);
    }
}

// The arguments are the line, the start of the word and its length. The start and end of the line
// count as word edges, while a letter before or an underscore after does not.
TEST(Text, WholeWord)
{
    EXPECT_TRUE(is_whole_word("const int", 0, 5));
    EXPECT_TRUE(is_whole_word("(void)", 1, 4));
    EXPECT_TRUE(is_whole_word("x void", 2, 4));
    EXPECT_FALSE(is_whole_word("avoid", 1, 4));
    EXPECT_FALSE(is_whole_word("void_t", 0, 4));
}

std::vector<std::string> split(std::string_view text, std::string_view separators)
{
    std::vector<std::string> tokens;
    TokenCursor cursor(text);
    // The loop ends on an empty optional, not on an empty token, so empty tokens between
    // separators are collected too.
    while (std::optional<std::string_view> token = next_token(cursor, separators))
        tokens.emplace_back(*token);
    return tokens;
}

// Each token takes one separator with it. In "int x  " the token "x" uses up the first blank, the
// second blank then ends an empty token, and nothing is left for a fourth.
TEST(Text, NextTokenDoesNotSkipSeparators)
{
    using Tokens = std::vector<std::string>;
    EXPECT_EQ(split("int  x", " "), (Tokens{"int", "", "x"}));
    EXPECT_EQ(split("int x ", " "), (Tokens{"int", "x"}));       // one final blank: no empty token
    EXPECT_EQ(split("int x  ", " "), (Tokens{"int", "x", ""}));  // two: one empty token
    EXPECT_EQ(split(" x", " "), (Tokens{"", "x"}));              // leading separator
    EXPECT_EQ(split(" ", " "), (Tokens{""}));                    // a lone separator
    EXPECT_EQ(split("", " "), Tokens{});
    EXPECT_EQ(split("a b,c", ""), (Tokens{"a b,c"}));           // no separators: one token
    EXPECT_EQ(split("a b,c", ", "), (Tokens{"a", "b", "c"}));
}

TEST(Text, NextTokenWithoutTextYieldsNothing)
{
    TokenCursor cursor;
    EXPECT_FALSE(next_token(cursor, " "));
    TokenCursor used("a");
    EXPECT_EQ(next_token(used, " "), "a");
    EXPECT_FALSE(next_token(used, " "));
    EXPECT_FALSE(next_token(used, " ")); // stays used up
}

} // namespace
} // namespace vorn
