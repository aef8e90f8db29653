/*
 * Feeds C source line by line to a DeclarationReader and compares the pieces it cuts, written as
 * text, with the expected ones. pieces() appends each line's tokens to one growing buffer and has
 * the reader go on from the first new token. The reader reports to a Recorder, which keeps pieces
 * and warnings in one list, so their relative order is checked too.
 */
#include "structure/read/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

const char* scope_name(Scope s)
{
    switch (s) {
    case Scope::File:
        return "file";
    case Scope::Members:
        return "members";
    case Scope::Block:
        return "block";
    case Scope::Initializer:
        return "init";
    case Scope::EnumList:
        return "enums";
    }
    return "?";
}

// Shares "init" and "enums" with scope_name; the place in the text tells them apart, the scope
// standing before the colon and the brace's kind after "->".
const char* brace_name(BraceKind k)
{
    switch (k) {
    case BraceKind::Linkage:
        return "linkage";
    case BraceKind::Aggregate:
        return "aggregate";
    case BraceKind::Body:
        return "body";
    case BraceKind::Initializer:
        return "init";
    case BraceKind::EnumList:
        return "enums";
    }
    return "?";
}

// Describes every piece as "scope[ lead]: code tokens[ -> what its brace
// opens]", and every warning as "warning line N: message".
struct Recorder : PieceSink {
    explicit Recorder(const Buffer& buffer) : buffer(buffer) {}

    void piece(const Piece& p) override
    {
        std::string d = scope_name(p.scope);
        // typedef_head shows only on pieces led by declarators, so the piece that holds the word
        // "typedef" itself reads just "file:".
        if (p.lead == Lead::Declarators)
            d += p.typedef_head ? " typedef-declarators" : " declarators";
        if (p.lead == Lead::KrParameters)
            d += " kr";
        if (p.enum_list)
            d += " enum";
        d += ':';
        // p.last is inclusive. Comments and directives can lie between the two ends, so they are
        // skipped here rather than expected.
        for (std::size_t i = p.first; i <= p.last; ++i) {
            const TokenKind k = buffer.tokens[i].kind;
            if (k != TokenKind::Comment && k != TokenKind::Directive) {
                d += ' ';
                d += buffer.text(i);
            }
        }
        if (p.end == '{')
            d += std::string(" -> ") + brace_name(p.opens);
        seen.push_back(d);
        // The count includes the piece just pushed, and warnings as well, so 0 never matches and
        // leaves the lead alone. The lead is set while the reader is still inside its call to
        // piece(), and so holds from the next piece on.
        if (kr_after == seen.size())
            reader->set_lead(Lead::KrParameters);
    }
    void warn_on_line(std::size_t line, std::string message) override
    {
        seen.push_back("warning line " + std::to_string(line) + ": " + message);
    }

    const Buffer& buffer;
    std::vector<std::string> seen;
    // Must be set before the first read when kr_after is not 0, since piece() follows it without a
    // check.
    DeclarationReader* reader = nullptr;
    std::size_t kr_after = 0; // tells the reader, after this many pieces, that K&R parameters follow
};

std::vector<std::string> pieces(const std::vector<std::string>& lines, bool buffer_enums = true,
                                std::size_t kr_after = 0)
{
    Buffer buffer;
    DeclarationReader reader(buffer_enums);
    Recorder recorder(buffer);
    recorder.reader = &reader;
    recorder.kr_after = kr_after;
    LexState state = LexState::Code;
    for (const std::string& line : lines) {
        buffer.lines.push_back(line);
        // Taken before the line is tokenized, while the size is still the index of the line's
        // first token.
        const std::size_t from = buffer.tokens.size();
        tokenize_line(buffer.lines.back(), buffer.lines.size() - 1, state, buffer.tokens);
        reader.read(buffer, from, recorder);
    }
    return recorder.seen;
}

using Pieces = std::vector<std::string>;

TEST(Reader, CutsPiecesAndKnowsWhereTheyStand)
{
    // The semicolons inside the parentheses of "for" end no piece; its "{" does.
    EXPECT_EQ(pieces({"static int f(int a,", "    char *b) {", "  for (i = 0; i < n; i++) {", "  }", "}"}),
              (Pieces{"file: static int f ( int a , char * b ) { -> body",
                      "block: for ( i = 0 ; i < n ; i ++ ) { -> body", "block: }", "block: }"}));
    EXPECT_EQ(pieces({"typedef struct node {", "  int (*cb)(int);", "} node_t, *node_p;"}),
              (Pieces{"file: typedef struct node { -> aggregate", "members: int ( * cb ) ( int ) ;", "members: }",
                      "file typedef-declarators: node_t , * node_p ;"}));
    EXPECT_EQ(pieces({"struct s __attribute__((packed)) { int a; } x;"}),
              (Pieces{"file: struct s __attribute__ ( ( packed ) ) { -> aggregate", "members: int a ;", "members: }",
                      "file declarators: x ;"}));
    // A piece keeps the comma or brace that ends it, as in "1 ," and "3 }". The comma after the
    // outer "}" has no piece to end, so it begins the declarators that follow.
    EXPECT_EQ(pieces({"int t[] = { 1, { 2, 3 } }, n = 2;"}),
              (Pieces{"file: int t [ ] = { -> init", "init: 1 ,", "init: { -> init", "init: 2 ,", "init: 3 }",
                      "init: }", "file declarators: , n = 2 ;"}));
    // A linkage brace opens no new scope: what stands inside is still "file".
    EXPECT_EQ(pieces({"extern \"C\" {", "int f(int);", "}"}),
              (Pieces{"file: extern \"C\" { -> linkage", "file: int f ( int ) ;", "file: }"}));
    // The leading "struct s" does not make this brace an aggregate's, because a parameter list
    // stands between them.
    EXPECT_EQ(pieces({"struct s *make(int n) {"}), (Pieces{"file: struct s * make ( int n ) { -> body"}));
}

TEST(Reader, HoldsAWholeEnumListUnlessEnumsStay)
{
    const std::vector<std::string> lines = {"typedef enum {", "  A = (1, 2),", "  B", "} kind;"};
    EXPECT_EQ(pieces(lines), (Pieces{"file enum: typedef enum { A = ( 1 , 2 ) , B } kind ;"}));
    // With enums not held, the list is cut at its commas, but the one inside "(1, 2)" still cuts
    // nothing.
    EXPECT_EQ(pieces(lines, false),
              (Pieces{"file: typedef enum { -> enums", "enums: A = ( 1 , 2 ) ,", "enums: B }",
                      "file typedef-declarators: kind ;"}));
}

TEST(Reader, KAndRParametersEndAtTheBody)
{
    // The first piece runs on to the first ";", so it takes "int a;" with it. Only then does the
    // recorder set the lead, which stays through "char *b;" and the "{", and is gone at the "}".
    EXPECT_EQ(pieces({"int f( a, b )", "int a;", "char *b;", "{", "}"}, true, 1),
              (Pieces{"file: int f ( a , b ) int a ;", "file kr: char * b ;", "file kr: { -> body", "block: }"}));
}

TEST(Reader, EveryBranchOfAConditionalStartsFromTheBracesAtItsIf)
{
    // Two headers open a body but one "}" closes it. The second header reads "file:" and not
    // "block:", since #else goes back to the depth at the #ifdef.
    EXPECT_EQ(pieces({"#ifdef BIG", "int f(long a) {", "#else", "int f(int a) {", "#endif", "  return a;", "}"}),
              (Pieces{"file: int f ( long a ) { -> body", "file: int f ( int a ) { -> body", "block: return a ;",
                      "block: }"}));
    // One branch leaves a body open and the other nothing. After the warning the "}" still reads
    // "block:", so the open body is the one kept.
    EXPECT_EQ(pieces({"#if X", "int f(int a) {", "#else", "#endif", "}"}),
              (Pieces{"file: int f ( int a ) { -> body", "warning line 3: #if branches leave different brace depths",
                      "block: }"}));
    // Without an #else the branch simply goes on.
    EXPECT_EQ(pieces({"#ifdef __cplusplus", "extern \"C\" {", "#endif", "int g(void);"}),
              (Pieces{"file: extern \"C\" { -> linkage", "file: int g ( void ) ;"}));
}

} // namespace
} // namespace vorn
