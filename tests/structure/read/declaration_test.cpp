/*
 * Checks is_identifier_list against a second telling of the same rule, built here on list_items,
 * so that neither can change its answer unnoticed. Each row is tokenized as one line, viewed
 * through a Code, and its parenthesised list handed to both functions, which must agree with the
 * row.
 */
#include "structure/read/declaration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "structure/read/tokens.h"

namespace vorn {
namespace {

// A K&R header's list, told from the items list_items cuts: each one name
// that is no keyword and no typedef name.
bool is_list_of_names(const Code& code, const TypedefNames& typedef_names, const ParameterList& list)
{
    const std::vector<Range> items = list_items(code, list);
    if (items.empty())
        return false;
    for (const Range& item : items) {
        // item.end is one past the item, so "a b" and "*b" fail on length. "int" fails as a
        // keyword, and "size_t" only because the test added it to typedef_names.
        if (item.end != item.first + 1 || !code.is_identifier(item.first)
            || classify_word(code.text(item.first)) != Word::Other || typedef_names.contains(code.text(item.first)))
            return false;
    }
    return true;
}

TEST(Declaration, IdentifierListsAreListsOfOneNameEach)
{
    TypedefNames typedef_names;
    typedef_names.add("size_t");
    const std::vector<std::pair<std::string, bool>> rows = {
        {"f(a, b, c)", true},  {"f(a)", true},        {"f()", false},         {"f(a,)", false},
        {"f(,a)", false},      {"f(a,,b)", false},    {"f(a b)", false},      {"f(int)", false},
        {"f(a, size_t)", false}, {"f(a, *b)", false}, {"f(a, (b))", false},   {"f(a /* x */, b)", true},
        {"f(a, b[2])", false}, {"f(void)", false},    {"f(x, y, z, w)", true}, {"f(a, \"s\")", false},
    };
    for (const auto& [text, expected] : rows) {
        SCOPED_TRACE(text);
        Buffer buffer;
        buffer.lines.push_back(text);
        LexState state = LexState::Code;
        tokenize_line(buffer.lines[0], 0, state, buffer.tokens);
        CodeStorage storage;
        // The last argument is an index, not a count: size() - 1 would wrap round for a row
        // without tokens.
        const Code code(buffer, buffer.tokens, 0, buffer.tokens.size() - 1, storage);
        // Each row starts with "f(", so position 1 is the opening parenthesis.
        const ParameterList list{1, code.partner(1)};
        ASSERT_NE(list.close, no_position);
        EXPECT_EQ(is_identifier_list(code, typedef_names, list), expected);
        EXPECT_EQ(is_list_of_names(code, typedef_names, list), expected);
    }
}

} // namespace
} // namespace vorn
