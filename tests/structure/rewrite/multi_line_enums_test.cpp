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

} // namespace
} // namespace vorn
