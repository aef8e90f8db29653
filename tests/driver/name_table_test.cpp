#include "driver/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Names added, found, erased and added again, past several growths of the
// table: each keeps its own value, and an erased name is gone.
TEST(NameTable, KeepsEveryNameThroughGrowthAndErasure)
{
    TextStore store;
    NameTable<int> table;
    constexpr int n = 5000;
    for (int i = 0; i < n; ++i) {
        bool fresh = false;
        table.at("name" + std::to_string(i), store, &fresh) = i;
        EXPECT_TRUE(fresh);
    }
    EXPECT_EQ(table.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; i += 2)
        table.erase("name" + std::to_string(i));
    EXPECT_EQ(table.size(), static_cast<std::size_t>(n / 2));
    for (int i = 0; i < n; ++i) {
        const int* v = table.find("name" + std::to_string(i));
        if (i % 2 == 0) {
            EXPECT_EQ(v, nullptr) << i;
        } else {
            ASSERT_NE(v, nullptr) << i;
            EXPECT_EQ(*v, i);
        }
    }
    // A name added again after its erasure starts from a fresh value.
    bool fresh = false;
    EXPECT_EQ(table.at("name0", store, &fresh), 0);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(table.find("missing"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
    // The empty text a store keeps is a view of no characters at all.
    EXPECT_EQ(table.find(store.keep("")), nullptr);
}

// A value stays where it is while other names are added, and clear forgets
// every name and value.
TEST(NameTable, ValuesStayPutAndClearForgets)
{
    TextStore store;
    NameTable<std::string> table;
    std::string& first = table.at("first", store);
    first = "kept";
    for (int i = 0; i < 1000; ++i)
        table.at("other" + std::to_string(i), store) = "x";
    EXPECT_EQ(&first, table.find("first"));
    EXPECT_EQ(first, "kept");
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find("first"), nullptr);
    bool fresh = false;
    EXPECT_EQ(table.at("first", store, &fresh), "");
    EXPECT_TRUE(fresh);
}

} // namespace
} // namespace vorn
