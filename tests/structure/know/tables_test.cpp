#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "structure/fed_stage.h"
#include "structure/know/constant_names.h"
#include "structure/know/declared_types.h"
#include "structure/know/shapes.h"

namespace vorn {
namespace {

using test::FedStage;

// The shape of an object of typedef `name`.
std::optional<Shape> typedef_shape(const Tables& tables, const Shapes& shapes, std::string_view name)
{
    const Declared* d = tables.types.typedef_declared(name);
    if (d == nullptr)
        return std::nullopt;
    return shapes.of(type_of(tables, *d));
}

// The shape of an object declared with the typedef name `name`.
std::optional<Shape> named_shape(const Shapes& shapes, std::string_view name)
{
    Type t;
    t.base = Base::Typedef;
    t.spelling = std::string(name);
    return shapes.of(t);
}

std::vector<std::size_t> counts(const Shape& shape)
{
    std::vector<std::size_t> out;
    for (const Extent& e : shape.extents)
        out.push_back(e.known ? e.count : 0);
    return out;
}

// The member lists the tables keep, in order, as the conversions that fill
// a struct in read them.
TEST(TypeTables, MembersOfAStructInOrder)
{
    const FedStage fed({"struct pt { int x, y; };", "typedef struct rec {", "    char name[16];",
                        "    long grid[2][3], *next;", "    struct pt at;", "    union { int i; float f; } u;",
                        "    int (*cb)(int);", "} rec;", "struct open { int a;"});
    const Tables& tables = fed.tables();
    Shapes shapes(tables);

    const std::optional<Shape> rec = typedef_shape(tables, shapes, "rec");
    ASSERT_TRUE(rec.has_value());
    ASSERT_TRUE(rec->is_record());
    ASSERT_NE(rec->record, nullptr);
    const MemberRecord& members = shapes.members(*rec->record);
    EXPECT_TRUE(members.members_known);
    ASSERT_EQ(members.members.size(), 6u);
    struct Expected {
        std::string name;
        Shape::Base base;
        std::vector<std::size_t> extents;
    };
    const std::vector<Expected> expected = {
        {"name", Shape::Base::Scalar, {16}}, {"grid", Shape::Base::Scalar, {2, 3}},
        {"next", Shape::Base::Scalar, {}},   {"at", Shape::Base::Record, {}},
        {"u", Shape::Base::Record, {}},      {"cb", Shape::Base::Scalar, {}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const Member& m = members.members[i];
        EXPECT_EQ(m.name, expected[i].name);
        EXPECT_EQ(m.shape.base, expected[i].base);
        EXPECT_EQ(counts(m.shape), expected[i].extents);
    }
    // A member that is itself a struct leads to its own members.
    ASSERT_NE(members.members[3].shape.record, nullptr);
    const MemberRecord& at = shapes.members(*members.members[3].shape.record);
    ASSERT_EQ(at.members.size(), 2u);
    EXPECT_EQ(at.members[1].name, "y");
    // An anonymous one has its members too.
    ASSERT_NE(members.members[4].shape.record, nullptr);
    const MemberRecord& u = shapes.members(*members.members[4].shape.record);
    EXPECT_TRUE(u.is_union);
    EXPECT_EQ(u.members.size(), 2u);

    // By tag the same list; unknown and unfinished ones give nothing known.
    EXPECT_EQ(tables.types.aggregate_of_tag("rec"), rec->record);
    EXPECT_EQ(tables.types.aggregate_of_tag("none"), nullptr);
    const Aggregate* open = tables.types.aggregate_of_tag("open");
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(shapes.members(*open).members_known);
    EXPECT_FALSE(typedef_shape(tables, shapes, "pt").has_value());
}

// Members are known by their places only when every member could be read,
// no directive stands among them, and the tag was never given others.
TEST(TypeTables, MembersKnownForSure)
{
    const FedStage fed({"struct same { int a; char *b; };", "struct same { int a; char *b; };",
                        "struct other { int a; };", "struct other { long a, b; };",
                        "struct branch {", "#ifdef WIDE", "    long wide;", "#endif", "    int a;", "};",
                        "struct anon { struct { int i; }; int j; };", "struct inner { struct in { int i; }; int j; };",
                        "struct bits { int a : 3; int : 5; };",
                        "typedef int twice;", "typedef long twice;", "typedef int again;", "typedef int again;",
                        "typedef struct { int v; } first;", "typedef struct { int v; } second;"});
    const Tables& tables = fed.tables();
    Shapes shapes(tables);
    const std::vector<std::pair<std::string, bool>> known = {
        {"same", true}, {"other", false}, {"branch", false}, {"anon", false}, {"inner", false}, {"bits", true},
    };
    for (const auto& [tag, expected] : known) {
        SCOPED_TRACE(tag);
        const Aggregate* a = tables.types.aggregate_of_tag(tag);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(shapes.members(*a).members_known, expected);
    }
    // The one defined again with other members keeps the newer ones for
    // the casts, which look members up by name.
    EXPECT_EQ(tables.types.aggregate_of_tag("other")->members.size(), 2u);
    // A typedef name given two meanings has neither.
    EXPECT_EQ(named_shape(shapes, "twice")->base, Shape::Base::Unknown);
    EXPECT_EQ(named_shape(shapes, "again")->base, Shape::Base::Scalar);
    // Two anonymous lists with the same members are one type, kept once.
    const std::optional<Shape> first = typedef_shape(tables, shapes, "first");
    const std::optional<Shape> second = typedef_shape(tables, shapes, "second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->record, second->record);
    EXPECT_TRUE(shapes.members(*first->record).members_known);
}

// A struct involves bool through its own members and the structs it holds,
// not through what its pointers point to: a web of structs that point at
// one another, as a toolkit's headers declare them, is read once each.
TEST(TypeTables, BoolsAreFoundInWhatAnObjectHolds)
{
    std::vector<std::string> lines = {"typedef _Bool flag;", "struct leaf { flag on; };",
                                      "struct box { int n; struct leaf in[2]; };"};
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        const std::string next = std::to_string(i + 1);
        lines.push_back("struct w" + n + " { struct w" + next + " *a, *b, *c; struct w" + n + " *self; int x; };");
    }
    test::FedStage fed({});
    for (std::string line : lines)
        fed.stage->push(line);
    const Tables& tables = fed.tables();
    const auto tag = [](const char* name) {
        Type t;
        t.base = Base::Struct;
        t.spelling = std::string("struct ") + name;
        return t;
    };
    EXPECT_TRUE(involves_boolean(tables, tag("leaf")));
    EXPECT_TRUE(involves_boolean(tables, tag("box")));
    EXPECT_FALSE(involves_boolean(tables, tag("w0")));
    Type pointer = tag("leaf");
    pointer.steps.emplace_back();
    EXPECT_TRUE(involves_boolean(tables, pointer)); // a pointer to one, itself
}

// What the tables keep of a declaration read from its tokens (one that
// runs over lines) is its code with a single blank wherever blanks, comments
// or a line break stood, and none where none did.
TEST(TypeTables, DeclaredTextHasSingleBlanks)
{
    const FedStage fed({"extern  unsigned\tlong /* n */", "count;", "static char *names [ 4 ]", "={0};",
                        "extern int", "   (*pick)(int n,char*s), x /**/[2];", "long f(long(*g)(void),", "...);"});
    const Tables& tables = fed.tables();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"count", "extern unsigned long count"}, {"names", "static char *names [ 4 ]"},
        {"pick", "extern int (*pick)(int n,char*s)"}, {"x", "extern int x [2]"},
        {"f", "long f(long(*g)(void), ...)"},
    };
    for (const auto& [name, text] : expected) {
        SCOPED_TRACE(name);
        const Global* g = tables.types.global(name);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->declared.text, text);
    }
}

// The values enumerators and macros give in constant expressions, the
// designated indexes of initializers: the ones an enumeration list gives, the
// next one counted on from the last known, macros read through, and none for
// what cannot be read.
TEST(TypeTables, ValuesOfNamesInConstants)
{
    const FedStage fed({"enum op {", "    OP_ADD,", "    OP_SUB = 5,", "    OP_MUL,", "    OP_ODD = f(),", "    OP_NEXT", "};",
                        "#define SLOTS (OP_MUL + 1)", "#define SELF SELF", "#define CALL(x) x"});
    const TableConstants constants(fed.tables());
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> rows = {
        {"OP_ADD", 0}, {"OP_SUB", 5}, {"OP_MUL", 6}, {"OP_ODD", std::nullopt}, {"OP_NEXT", std::nullopt},
        {"SLOTS", 7},  {"SELF", std::nullopt}, {"CALL", std::nullopt}, {"unknown", std::nullopt},
    };
    for (const auto& [name, value] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(constants.value(name), value);
    }
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> characters = {
        {"'a'", 97}, {"'\\n'", 10}, {"'\\0'", 0}, {"'\\101'", 65}, {"'\\x41'", 65},
        {"'\\''", 39}, {"'\\377'", std::nullopt}, {"'ab'", std::nullopt},
    };
    for (const auto& [text, value] : characters) {
        SCOPED_TRACE(text);
        EXPECT_EQ(character_value(text), value);
    }
}

} // namespace
} // namespace vorn
