// The view every rewrite reads a construct through: its code tokens alone,
// with comments and directive lines left out, each bracket paired with its
// partner. Positions count code tokens; token() gives the token behind one.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "structure/read/buffer.h"

namespace vorn {

inline constexpr std::size_t no_position = static_cast<std::size_t>(-1);

// The vectors a Code fills, kept by their owner from one construct to the
// next so that reading one allocates nothing. They only grow: a Code uses
// as much of them as it needs.
struct CodeStorage {
    std::vector<std::size_t> index;
    std::vector<std::size_t> partners;
    std::vector<std::size_t> open;
};

class Code {
public:
    // The code tokens among all[first..last], read into `storage`.
    Code(const Buffer& buffer, const std::vector<Token>& all, std::size_t first, std::size_t last,
         CodeStorage& storage);

    std::size_t size() const { return count; }
    const Token& token(std::size_t pos) const { return all[index[pos]]; }
    // Where the token at `pos` stands in the vector of all tokens.
    std::size_t all_index(std::size_t pos) const { return index[pos]; }
    const std::vector<Token>& all_tokens() const { return all; }
    [[gnu::always_inline]] std::string_view text(std::size_t pos) const { return buffer.text(token(pos)); }
    TokenKind kind(std::size_t pos) const { return token(pos).kind; }

    bool is(std::size_t pos, std::string_view word) const { return pos < size() && text(pos) == word; }
    bool is_identifier(std::size_t pos) const { return pos < size() && kind(pos) == TokenKind::Identifier; }
    // Asked of nearly every token a rewrite looks at: always inlined.
    [[gnu::always_inline]] bool is_punctuator(std::size_t pos, char c) const
    {
        if (pos >= size())
            return false;
        const Token& t = token(pos);
        return t.kind == TokenKind::Punctuator && t.end - t.begin == 1 && t.lead == c;
    }
    // The keyword at `pos` (structure/read/words.h), 0 for any other token.
    KeywordId keyword(std::size_t pos) const { return token(pos).keyword; }
    // What the word at `pos` is to a declaration; Word::Other for a token that is no keyword.
    Word word(std::size_t pos) const { return word_of(token(pos).keyword); }
    // The bracket that closes or opens the one at `pos`, or no_position.
    std::size_t partner(std::size_t pos) const { return partners[pos]; }

    // True when a directive line stands between the code tokens at `from`
    // and `to`.
    bool directive_between(std::size_t from, std::size_t to) const;

    const Buffer& buffer;

private:
    const std::vector<Token>& all;
    const std::size_t* index = nullptr;    // the position of each code token in `all`
    const std::size_t* partners = nullptr; // the partner of each bracket, no_position for none
    std::size_t count = 0;                 // code tokens
};

} // namespace vorn
