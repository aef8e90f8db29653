#include <gtest/gtest.h>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;

TEST(StrictEnums, MemberListsOverSeveralLines)
{
    expect_strict({
        {"typedef enum {\n    RED,     /* first */\n    GREEN = 4,\n    BLUE\n} color;",
         "\n#define RED 0 /* first */\n#define GREEN 4\n#define BLUE 5\ntypedef int color;"},
        {"static enum mode\n{\n    READ = -1, WRITE,\n    /* alone */\n    APPEND = WRITE + 2,\n    OTHER = (1 << 4)\n} m = READ;",
         "\n\n#define READ -1\n#define WRITE 0\n    /* alone */\n#define APPEND (WRITE + 2)\n#define OTHER ((1 << 4))\n"
         "static int m = READ;"},
        {"enum {\n  A = 0x10,\n  B,\n};", "\n#define A 16\n#define B 17\n"},
        // What stands before and after the enumeration on its lines stays there.
        {"int x; enum e { P,\n  Q } y; int z;", "int x; \n#define P 0\n#define Q 1\nint y; int z;"},
        {"struct s {\n    enum {\n        ON,\n        OFF\n    } state;\n};",
         "struct s {\n\n#define ON 0\n#define OFF 1\n    int state;\n};"},
        // The brace on a later line, or no list at all.
        {"enum colour\n{ X, Y };", "\n#define X 0\n#define Y 1"},
        {"enum colour\n  c;", "int\n  c;"},
        {"int f() {\n    enum {\n        IN,\n        OUT\n    } way;\n}", "int f() {\n\n#define IN 0\n#define OUT 1\n    int way;\n}"},
        // A comment over several lines keeps its place.
        {"enum {\n  A, /* one\n  two */ B\n};", "\n#define A 0\n  /* one\n  two */\n#define B 1\n"},
    });
    // -e leaves every enumeration as it is.
    Options keep_enums;
    keep_enums.convert_enums = false;
    expect_strict({{"enum {\n  A,\n  B\n} x;", "enum {\n  A,\n  B\n} x;"}}, keep_enums);
}

TEST(StrictEnums, ADirectiveAmongTheMembersLeavesTheList)
{
    expect_strict_warnings({
        {"enum {\n  A,\n#ifdef B_TOO\n  B,\n#endif\n  C\n};", "enum {\n  A,\n#ifdef B_TOO\n  B,\n#endif\n  C\n};",
         "enum {\nmain.c:1: WARNING: Enum with a directive among its members not converted\n"},
    });
}

// An enumerator made a macro over several lines gets its #define back
// after an #undef of its name, as a one-line one does.
TEST(StrictEnums, AnUndefOfAMemberWritesItsDefineAgain)
{
    expect_strict({
        {"enum k {\n  K_NAME,\n  K_COLON = K_NAME + 2\n};\n#define K_COLON K_NAME\n#undef K_COLON\nint x = K_COLON;",
         "\n#define K_NAME 0\n#define K_COLON (K_NAME + 2)\n\n#define K_COLON K_NAME\n#undef K_COLON\n"
         "#define K_COLON (K_NAME + 2)\nint x = K_COLON;"},
        {"int f() {\n    enum {\n        IN,\n        OUT\n    } way;\n#undef OUT\n    return OUT;\n}",
         "int f() {\n\n#define IN 0\n#define OUT 1\n    int way;\n#undef OUT\n#define OUT 1\n    return OUT;\n}"},
    });
}

// An int bit-field may be signed: the member 200 of an 8-bit field would
// read back as -56. Where no member of the enumeration is negative, the
// bit-field is unsigned; the one-line enumerations of the keyword pass and
// the stage's over several lines count alike.
TEST(StrictEnums, BitFieldsOfEnumerationsWithoutNegativeMembersAreUnsigned)
{
    expect_strict({
        {"enum code { A = 200, B };\nstruct s { enum code c : 8; enum code d; };",
         "#define A 200\n#define B 201\n\nstruct s { unsigned c : 8; int d; };"},
        {"enum code {\n  A = 200,\n  B\n};\nstruct s {\n  enum code c : 8, : 0;\n  enum code\n    d : 8;\n};",
         "\n#define A 200\n#define B 201\n\nstruct s {\n  unsigned c : 8, : 0;\n  unsigned\n    d : 8;\n};"},
        {"enum sign { NEG = -1, POS };\nstruct s { enum sign v : 2; };", "#define NEG -1\n#define POS 0\n\nstruct s { int v : 2; };"},
        {"struct s { enum { X = 300 } k : 9; enum { Y = -2 } j : 3; };",
         "#define X 300\n#define Y -2\nstruct s { unsigned k : 9; int j : 3; };"},
        {"struct s {\n  enum {\n    ON = 1,\n    OFF\n  } state : 2;\n};",
         "struct s {\n\n#define ON 1\n#define OFF 2\n  unsigned state : 2;\n};"},
        {"struct s {\n  enum {\n    LOW = -8,\n    HIGH = 7\n  } level : 4;\n};",
         "struct s {\n\n#define LOW -8\n#define HIGH 7\n  int level : 4;\n};"},
        // A later definition of the tag counts; a conditional expression is no bit-field.
        {"enum t { P = -1 };\nenum t { Q = 1 };\nstruct s { enum t f : 1; };\nint g = x ? sizeof(enum t) : 0;",
         "#define P -1\n\n#define Q 1\n\nstruct s { unsigned f : 1; };\nint g = x ? sizeof(int ) : 0;"},
    });
    // Where some value is no number, or the tag was never met, the bit-field stays int, with a warning.
    const std::string warning = "WARNING: Enumerated bit-field written as int: its enumeration's values are unknown\n";
    expect_strict_warnings({
        {"struct s { enum outside c : 4; };", "struct s { int c : 4; };", "struct s { enum outside c : 4; };\nmain.c:1: " + warning},
        {"enum k { K = 'a' };\nstruct s { enum k c : 8; };", "#define K ('a')\n\nstruct s { int c : 8; };",
         "struct s { enum k c : 8; };\nmain.c:2: " + warning},
        {"enum k {\n  K = FLAG,\n  L\n};\nstruct s {\n  enum k\n    c : 8;\n};",
         "\n#define K (FLAG)\n#define L ((FLAG) + 1)\n\nstruct s {\n  int\n    c : 8;\n};", "  enum k\nmain.c:6: " + warning},
        {"enum k { K = FLAG, NEG = -1 };\nstruct s { enum k c : 8; };", "#define K (FLAG)\n#define NEG -1\n\nstruct s { int c : 8; };", ""},
    });
    // Classic mode keeps int.
    EXPECT_EQ(test::translate_text("enum code { A = 200 };\nstruct s { enum code c : 8; };\n").output,
              "#define A 200\n\nstruct s { int c : 8; };\n");
}

} // namespace
} // namespace vorn
