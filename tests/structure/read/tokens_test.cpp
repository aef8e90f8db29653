/*
 * Checks how lines are cut into tokens, mostly by writing the tokens back as text. tokens_of
 * passes one LexState from line to line, so comments, literals and directives that run on can be
 * followed across rows of several lines. The remaining tests cut a macro body taken from the
 * middle of a line, and compare each token's keyword and first character with a plain search of
 * known_words.
 */
#include "structure/read/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

char kind_letter(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Identifier:
        return 'i';
    case TokenKind::Number:
        return 'n';
    case TokenKind::String:
        return 's';
    case TokenKind::CharConstant:
        return 'c';
    case TokenKind::Punctuator:
        return 'p';
    case TokenKind::Comment:
        return '/';
    case TokenKind::Directive:
        return '#';
    }
    return '?';
}

// The tokens of `lines` as "kind:text", a '+' after one that continues and a
// '<' before one that is continued, lines separated by " | ".
std::string tokens_of(const std::vector<std::string>& lines)
{
    LexState state = LexState::Code;
    std::string result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<Token> tokens;
        tokenize_line(lines[i], i, state, tokens);
        if (i > 0)
            result += " |";
        for (const Token& t : tokens) {
            // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
            // returning a string cannot do.
            EXPECT_EQ(t.line, i);
            result += ' ';
            if (t.continued)
                result += '<';
            result += kind_letter(t.kind);
            result += ':';
            // begin and end are byte offsets into the token's own line, with end one past its last
            // byte.
            result += lines[i].substr(t.begin, t.end - t.begin);
            if (t.continues)
                result += '+';
        }
    }
    return result;
}

TEST(Tokens, CutsCodeIntoTokens)
{
    struct Row {
        std::vector<std::string> lines;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {{"static int f(int a, ...);"},
         " i:static i:int i:f p:( i:int i:a p:, p:... p:) p:;"},
        {{"p->x == 1.5e+3 && y <<= .5 + 0x1Fu;"},
         " i:p p:-> i:x p:== n:1.5e+3 p:&& i:y p:<<= n:.5 p:+ n:0x1Fu p:;"},
        {{"s = \"a \\\"q\\\" b\" L\"w\" u8\"x\" '\\'' L'c';"},
         " i:s p:= s:\"a \\\"q\\\" b\" s:L\"w\" s:u8\"x\" c:'\\'' c:L'c' p:;"},
        {{"x /* a */ y // z /* w"}, " i:x /:/* a */ i:y /:// z /* w"},
        {{"a /* open", "still", "shut */ b"}, " i:a /:/* open+ | </:still+ | </:shut */ i:b"},
        {{"char *s = \"open", "x;"}, " i:char p:* i:s p:= s:\"open | i:x p:;"}, // an unclosed literal ends with its line
        {{"s = \"go \\", "on\";"}, " i:s p:= s:\"go \\+ | <s:on\" p:;"},
        {{"a # b"}, " i:a p:# i:b"},
        // Names that end just before, at and past sixteen characters, and at a byte from 0x80 up.
        {{"abcdefghijklmnop;abcdefghijklmnopq+abcdefghijklmno$x_\xC3\xA9;"},
         " i:abcdefghijklmnop p:; i:abcdefghijklmnopq p:+ i:abcdefghijklmno p:$ i:x_ p:\xC3 p:\xA9 p:;"},
        {{"very_long_name_0123456789_ABCDEFGHIJ_z(x)"}, " i:very_long_name_0123456789_ABCDEFGHIJ_z p:( i:x p:)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines.front());
        EXPECT_EQ(tokens_of(row.lines), row.expected);
    }
}

TEST(Tokens, DirectiveLinesAreOneTokenEach)
{
    struct Row {
        std::vector<std::string> lines;
        std::string expected;
    };
    // A directive's token starts at the line's first byte, leading blanks included. In the row
    // with the open comment the directive has no '+' although the next token has a '<': the
    // directive ends with its line, and only the comment goes on.
    const std::vector<Row> rows = {
        {{"  #  define X 1", "x"}, " #:  #  define X 1 | i:x"},
        {{"#define X \\", "  1 + \\", "  2", "y"}, " #:#define X \\+ | <#:  1 + \\+ | <#:  2 | i:y"},
        // A comment that does not close on the directive line goes on after it.
        {{"#define X 1 /* note", "more */ y"}, " #:#define X 1 /* note | </:more */ i:y"},
        // A line that begins inside a comment is no directive.
        {{"/* text", "#define X */ z"}, " /:/* text+ | </:#define X */ i:z"},
        {{"f(\"#\");"}, " i:f p:( s:\"#\" p:) p:;"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines.front());
        EXPECT_EQ(tokens_of(row.lines), row.expected);
    }
}

TEST(Tokens, CodeTokensOfADefineBody)
{
    const std::string line = "#define CB ((int (*)(int))0) /* x";
    std::vector<Token> tokens;
    const std::size_t body = line.find("((");
    // The code passed in starts at offset 11 of the line. Handing over that offset makes the
    // tokens count from the start of the whole line, which the substr calls below rely on.
    EXPECT_EQ(tokenize_code(std::string_view(line).substr(body), 3, body, tokens), LexState::InBlockComment);
    // Twelve tokens of code and the open comment. This has to be fatal, since tokens[12] is read
    // below.
    ASSERT_EQ(tokens.size(), 13u);
    EXPECT_EQ(tokens[0].line, 3u);
    EXPECT_EQ(line.substr(tokens[3].begin, tokens[3].end - tokens[3].begin), "(");
    EXPECT_EQ(line.substr(tokens[12].begin), "/* x");
}

// Each identifier knows the keyword it is, found as a search of the whole
// table would find it; every token knows its first character.
TEST(Tokens, KnowTheirKeywordAndFirstCharacter)
{
    std::string line;
    // Three words for each entry, such as "int intx _int": the keyword and two near misses. A near
    // miss could be in the table itself, so the expected id is searched for below and not taken to
    // be 0.
    for (const KnownWord& w : known_words)
        line.append(w.text).append(" ").append(w.text).append("x _").append(w.text).append(" ");
    line += "Int in inlin __inline_ x 1.5 \"if\" 'a' ->;";
    LexState state = LexState::Code;
    std::vector<Token> tokens;
    tokenize_line(line, 0, state, tokens);
    // Three identifiers for each known word, and then the tail added above, so the count must be
    // greater and not equal.
    ASSERT_GT(tokens.size(), known_words.size() * 3);
    for (const Token& t : tokens) {
        const std::string_view text = std::string_view(line).substr(t.begin, t.end - t.begin);
        SCOPED_TRACE(std::string(text));
        // An id is the word's index in the table plus one, which leaves 0 for no keyword. The loop
        // does not run for tokens of other kinds, so they must have 0.
        KeywordId expected = 0;
        for (std::size_t i = 0; i < known_words.size() && t.kind == TokenKind::Identifier; ++i) {
            if (known_words[i].text == text)
                expected = static_cast<KeywordId>(i + 1);
        }
        EXPECT_EQ(t.keyword, expected);
        EXPECT_EQ(classify_word(text), word_of(expected));
        EXPECT_EQ(t.lead, text.front());
    }
    EXPECT_EQ(keyword("typedef"), keyword_id("typedef"));
    EXPECT_EQ(classify_word("struct"), Word::Tag);
    // The empty text is asked for on its own, because the loop above takes front() of each token
    // and so needs them not to be empty.
    EXPECT_EQ(classify_word(""), Word::Other);
}

} // namespace
} // namespace vorn
