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
    std::vector<std::size_t>& pairs = storage.partners;
    std::vector<std::size_t>& open = storage.open;
    positions.clear();
    pairs.clear();
    open.clear();
    const std::size_t stop = last < all.size() ? last + 1 : all.size();
    for (std::size_t i = first; i < stop; ++i) {
        const Token& t = all[i];
        if (t.kind == TokenKind::Comment || t.kind == TokenKind::Directive)
            continue;
        const std::size_t pos = positions.size();
        positions.push_back(i);
        pairs.push_back(no_position);
        if (t.kind != TokenKind::Punctuator || t.end - t.begin != 1)
            continue;
        const char c = t.lead;
        if (closer_of(c) != '\0') {
            open.push_back(pos);
        } else if (c == ')' || c == ']' || c == '}') {
            if (open.empty())
                continue;
            if (closer_of(all[positions[open.back()]].lead) != c) {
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
    // Walks the full token list, because directives have no position. Both arguments must be below
    // `count`; with `from` at or after `to` the answer is false.
    for (std::size_t i = index[from]; i < index[to]; ++i) {
        if (all[i].kind == TokenKind::Directive)
            return true;
    }
    return false;
}

} // namespace vorn
