// Pairs brackets with one stack: "(" with ")", "[" with "]", "{" with "}".
// A bracket that has no partner, or meets one of another shape, stays
// unpaired, so the rewrites leave what it encloses alone.
#include "structure/code.h"

namespace vorn {

namespace {

char closer_of(char c)
{
    return c == '(' ? ')' : c == '[' ? ']' : c == '{' ? '}' : '\0';
}

} // namespace

Code::Code(const Buffer& buffer, const std::vector<Token>& all, std::size_t first, std::size_t last,
           CodeStorage& storage)
    : buffer(buffer), all(all), index(storage.index), partners(storage.partners)
{
    std::vector<std::size_t>& positions = storage.index;
    positions.clear();
    for (std::size_t i = first; i <= last && i < all.size(); ++i) {
        const TokenKind k = all[i].kind;
        if (k != TokenKind::Comment && k != TokenKind::Directive)
            positions.push_back(i);
    }
    std::vector<std::size_t>& pairs = storage.partners;
    pairs.assign(positions.size(), no_position);
    std::vector<std::size_t>& open = storage.open;
    open.clear();
    for (std::size_t pos = 0; pos < positions.size(); ++pos) {
        if (kind(pos) != TokenKind::Punctuator || text(pos).size() != 1)
            continue;
        const char c = text(pos)[0];
        if (closer_of(c) != '\0') {
            open.push_back(pos);
        } else if (c == ')' || c == ']' || c == '}') {
            if (open.empty())
                continue;
            if (closer_of(text(open.back())[0]) != c) {
                open.clear(); // mismatched: nothing before pairs any more
                continue;
            }
            pairs[pos] = open.back();
            pairs[open.back()] = pos;
            open.pop_back();
        }
    }
}

bool Code::directive_between(std::size_t from, std::size_t to) const
{
    for (std::size_t i = index[from]; i < index[to]; ++i) {
        if (all[i].kind == TokenKind::Directive)
            return true;
    }
    return false;
}

} // namespace vorn
