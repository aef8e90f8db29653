#include "structure/know/variadic_macros.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(VariadicMacroTable, ReadsADefinitionAsThePreprocessorDoes)
{
    const std::optional<VariadicMacro> m = read_variadic_define("#  define LOG(fmt, n, ...) f(fmt,  n /* c */, __VA_ARGS__)");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->parameters, (std::vector<std::string>{"fmt", "n"}));
    EXPECT_EQ(m->rest, "__VA_ARGS__");
    EXPECT_EQ(m->head, "LOG(fmt, n, ...)");
    ASSERT_EQ(m->body.size(), 8u);
    EXPECT_TRUE(m->body[4].space_before); // the blanks and the comment before "n" and ","
    EXPECT_TRUE(m->body[5].space_before);
    EXPECT_EQ(read_variadic_define("#define E(args...) g(args)")->rest, "args");
    EXPECT_FALSE(read_variadic_define("#define F(a, b) a"));
    EXPECT_FALSE(read_variadic_define("#define G (...) x")); // no list: an object-like macro
    EXPECT_FALSE(read_variadic_define("#undef H"));

    VariadicMacros macros;
    macros.define("LOG", *m);
    macros.define("LOG", *read_variadic_define("#define LOG(fmt, n, ...) f(fmt, n , __VA_ARGS__)"));
    EXPECT_FALSE(macros.find("LOG")->redefined); // the same body: blanks count where they stand, not how many
    macros.define("LOG", *read_variadic_define("#define LOG(fmt, n, ...) g(fmt, n, __VA_ARGS__)"));
    EXPECT_TRUE(macros.find("LOG")->redefined);
    macros.undefine("LOG");
    EXPECT_EQ(macros.find("LOG"), nullptr);
    EXPECT_TRUE(macros.empty());
}

} // namespace
} // namespace vorn
