// Pairs brackets with one stack: "(" with ")", "[" with "]", "{" with "}".
// A bracket that has no partner, or meets one of another shape, stays
// unpaired, so the rewrites leave what it encloses alone.
#include "structure/read/code.h"

namespace vorn {

namespace {

char closer_of(char c)
{
    return c == '(' ? ')' : c == '[' ? ']' : c == '{' ? '}' : '\0';
}

} // namespace

Code::Code(const Buffer& buffer, const std::vector<Token>& all, std::size_t first, std::size_t last,
           CodeStorage& storage)
    : buffer(buffer), all(all)
{
    // `last` is included, and one past the end is cut to it; comparing before adding one keeps
    // no_position from wrapping to 0.
    const std::size_t stop = last < all.size() ? last + 1 : all.size();
    const std::size_t most = stop > first ? stop - first : 0;
    // Every token in the range may be code, so each vector needs room for all of them. Old entries
    // are overwritten, which ends the use of an earlier Code read into the same storage.
    if (storage.index.size() < most) {
        storage.index.resize(most);
        storage.partners.resize(most);
    }
    std::size_t* const positions = storage.index.data();
    std::size_t* const pairs = storage.partners.data();
    std::vector<std::size_t>& open = storage.open;
    open.clear();
    std::size_t n = 0;
    for (std::size_t i = first; i < stop; ++i) {
        const Token& t = all[i];
        if (t.kind == TokenKind::Comment || t.kind == TokenKind::Directive)
            continue;
        const std::size_t pos = n++;
        positions[pos] = i;
        pairs[pos] = no_position;
        if (t.kind != TokenKind::Punctuator || t.end - t.begin != 1)
            continue;
        switch (t.lead) {
        case '(':
        case '[':
        case '{':
            open.push_back(pos);
            break;
        case ')':
        case ']':
        case '}':
            if (open.empty())
                break;
            // In "( [ )" the ")" meets "[": dropping the whole stack leaves all three unpaired,
            // while pairs closed earlier stay. Brackets after it start on an empty stack.
            if (closer_of(all[positions[open.back()]].lead) != t.lead) {
                open.clear(); // mismatched: nothing before pairs any more
                break;
            }
            pairs[pos] = open.back();
            pairs[open.back()] = pos;
            open.pop_back();
            break;
        default:
            break;
        }
    }
    index = positions;
    partners = pairs;
    count = n;
}

bool Code::directive_between(std::size_t from, std::size_t to) const
{
    // Directives have no code position, so the walk goes over the raw tokens between the two; both
    // positions must be below size().
    for (std::size_t i = index[from]; i < index[to]; ++i) {
        if (all[i].kind == TokenKind::Directive)
            return true;
    }
    return false;
}

} // namespace vorn
