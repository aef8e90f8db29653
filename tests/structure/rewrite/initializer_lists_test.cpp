#include <gtest/gtest.h>

#include <string>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict_twice;
using test::expect_strict_warnings_twice;

TEST(StrictInitializerLists, DesignatedListsBecomePositional)
{
    expect_strict_twice({
        // Indexes from enumerators, a character constant and a macro; GNU
        // ranges; nested designators; an unsized array sized by its largest
        // index; a static one in a block; "{}" zero. A list out of order is
        // written on its first line, its other lines left empty.
        {"enum op { OP_ADD, OP_SUB, OP_NEG = 4, OP_COUNT };\n#define SLOTS (OP_COUNT + 1)\n"
         "struct pt { int x, y; };\nstruct line { struct pt a, b; };\n"
         "static const char *names[OP_COUNT] = {\n    [OP_SUB] = \"sub\",\n    [OP_ADD] = \"add\",\n"
         "    [OP_NEG] = \"neg\",\n};\nint tab[SLOTS] = { ['\\001'] = 1, [SLOTS - 1] = 2 };\n"
         "int runs[] = { [1 ... 2] = 7, [0] = 1 };\nstruct line diag = { .b = { .x = 1, .y = 1 } };\n"
         "struct pt grid[2][2] = { [1][0].y = 3 };\nint none[4] = {};\nint f(void)\n{\n"
         "    static struct pt origin = { .y = 2 };\n    return origin.y;\n}",
         "#define OP_ADD 0\n#define OP_SUB 1\n#define OP_NEG 4\n#define OP_COUNT 5\n\n"
         "#define SLOTS (OP_COUNT + 1)\nstruct pt { int x, y; };\nstruct line { struct pt a, b; };\n"
         "static char *names[OP_COUNT] = { \"add\", \"sub\", 0, 0, \"neg\" }\n\n\n\n;\n"
         "int tab[SLOTS] = { 0, 1, 0, 0, 0, 2 };\nint runs[] = { 1, 7, 7 };\n"
         "struct line diag = { { 0 }, { 1, 1 } };\nstruct pt grid[2][2] = { { 0 }, { { 0, 3 } } };\n"
         "int none[4] = { 0 };\nint f()\n{\n    static struct pt origin = { 0, 2 };\n    return origin.y;\n"
         "}"},
        // In order: each element keeps its line, the zeros of what it skips
        // before it.
        {"enum op { OP_ADD, OP_SUB, OP_NEG = 4, OP_COUNT };\n"
         "struct op_info { const char *name; int arity; int flags; };\n"
         "static const struct op_info ops[OP_COUNT] = {\n    [OP_ADD] = { \"add\", 2 },   /* plus */\n"
         "    [OP_SUB] = { .name = \"sub\", .flags = 1 },\n    [OP_NEG] =\n        { \"neg\", 1 },\n};\n"
         "static int flags[] = {\n    [2] = 1,\n    [5] = 2,\n};",
         "#define OP_ADD 0\n#define OP_SUB 1\n#define OP_NEG 4\n#define OP_COUNT 5\n\n"
         "struct op_info { char *name; int arity; int flags; };\nstatic struct op_info ops[OP_COUNT] = {\n"
         "    { \"add\", 2 },   /* plus */\n    { \"sub\", 0, 1 },\n\n"
         "        { 0 }, { 0 }, { \"neg\", 1 },\n};\nstatic int flags[] = {\n    0, 0, 1,\n    0, 0, 2,\n"
         "};"},
        // "{}" cut over lines, and a list after a member list.
        {"int pairs[2][2] = {\n    {},\n    { 1 }\n};\nstruct pt { int x, y; } corners[2] = {\n"
         "    [1] = { .y = 1 },\n};",
         "int pairs[2][2] = {\n    { 0 },\n    { 1 }\n};\nstruct pt { int x, y; } corners[2] = {\n"
         "    { 0 }, { 0, 1 },\n};"},
        // The old "member:" designators, on lines of their own that end in
        // ",", a comment before the ":".
        {"struct pt { int x, y; };\nstatic struct pt q = {\n    y: 1,\n    x: 2,\n};\n"
         "static struct pt o = {\n    x /* first */ : 1,\n    y: 2,\n};",
         "struct pt { int x, y; };\nstatic struct pt q = { 2, 1 }\n\n\n;\n"
         "static struct pt o = {\n    /* first */1,\n    2,\n};"},
    });
}

TEST(StrictInitializerLists, CompoundLiteralsBecomeStaticObjects)
{
    // An address taken or an array: a static object declared before the
    // declaration; a structure's value: its list.
    expect_strict_twice({
        {"struct pt { int x, y; };\nstruct cmd { char *name; int *codes; struct pt at; };\n"
         "struct pt *origin = &(struct pt){ 0, 0 };\nint *primes = (int[]){ 2, 3, 5 };\n"
         "struct pt corner = (struct pt){ .y = 9 };\nstatic struct cmd cmds[] = {\n"
         "    { \"move\", (int[]){ 1, 2 }, (struct pt){ 3, 4 } },\n    { \"stop\", 0 },\n};\nint f(void)\n"
         "{\n    static int *local = (int[]){ 7 };\n    return local[0];\n}",
         "struct pt { int x, y; };\nstruct cmd { char *name; int *codes; struct pt at; };\n"
         "static struct pt _C1 = { 0, 0 }; struct pt *origin = &_C1;\n"
         "static int _C2[] = { 2, 3, 5 }; int *primes = _C2;\nstruct pt corner = { 0, 9 };\n"
         "static int _C3[] = { 1, 2 }; static struct cmd cmds[] = {\n    { \"move\", _C3, { 3, 4 } },\n"
         "    { \"stop\", 0 },\n};\nint f()\n{\n    static int _C4[] = { 7 }; static int *local = _C4;\n"
         "    return local[0];\n}"},
    });
}

TEST(StrictInitializerLists, WarnsAboutWhatItLeaves)
{
    expect_strict_warnings_twice({
        {"struct pt { int x, y; };\nunion u { int i; long l; };\nstatic union u v = { .l = 5 };\n"
         "static struct pt p = { .z = 1 };\nstatic mystery m = { .a = 1 };",
         "struct pt { int x, y; };\nunion u { int i; long l; };\nstatic union u v = { .l = 5 };\n"
         "static struct pt p = { .z = 1 };\nstatic mystery m = { .a = 1 };",
         "static union u v = { .l = 5 };\n"
         "main.c:3: WARNING: Initializer list not converted: it sets a member of a union other than its first\n"
         "static struct pt p = { .z = 1 };\n"
         "main.c:4: WARNING: Initializer list not converted: a designator names a member its type does not have\n"
         "static mystery m = { .a = 1 };\n"
         "main.c:5: WARNING: Initializer list not converted: the type of its object is unknown\n"},
        {"int f(int x)\n{\n    static struct { int a, b; } s = { .b = 1 };\n    return s.b;\n}",
         "int f( x )\nint x;\n{\n    static struct { int a, b; } s = { .b = 1 };\n    return s.b;\n}",
         "    static struct { int a, b; } s = { .b = 1 };\n"
         "main.c:3: WARNING: Initializer list not converted: the declaration it belongs to cannot be read\n"},
        // So does a list after a member list cut short, whose "member:"
        // line alone would read as a label.
        {"struct{={\ne:", "struct{={\ne: ;",
         "e: ;\nmain.c:2: WARNING: Initializer list not converted: the declaration it belongs to cannot be read\n"},
        // An unclosed string leaves the list's brackets unpaired once its
        // lines are read again from their start.
        {"static struct cmd t[] = {\n    { .name = \"run\n        while (c != 0) && *c; c++)\n    }\n}",
         "static struct cmd t[] = {\n    { .name = \"run\n        while (c != 0) && *c; c++)\n    }\n}",
         "static struct cmd t[] = {\n"
         "main.c:1: WARNING: Initializer list not converted: its brackets do not pair\n"},
        // Without a designator there is nothing to warn about, whether or
        // not the stage reads the list's tokens.
        {"static char *n[] = { \"a\", @b\", \"c\" };\n  (s, int 3));\ndone:\n}",
         "static char *n[] = { \"a\", @b\", \"c\" };\n  (s, int 3));\ndone: ;\n}",
         "static char *n[] = { \"a\", @b\", \"c\" };\n"
         "main.c:1: WARNING: String literal beside macro b not joined\n"},
        // A macro's body is no list these rewrites see.
        {"#define ORIGIN { .x = 0 }\n#define AT (&(struct pt){ 1, 2 })\n#define PAIR { 1, 2 }",
         "#define ORIGIN { .x = 0 }\n#define AT (&(struct pt){ 1, 2 })\n#define PAIR { 1, 2 }",
         "#define ORIGIN { .x = 0 }\n"
         "main.c:1: WARNING: Designated initializer or compound literal in a #define not converted\n"
         "#define AT (&(struct pt){ 1, 2 })\n"
         "main.c:2: WARNING: Designated initializer or compound literal in a #define not converted\n"},
    });
    // A designator that comes past the lines a list is held for.
    std::string input = "static int big[] = {\n";
    for (int i = 0; i < 201; ++i)
        input += "    " + std::to_string(i) + ",\n";
    input += "    [300] = 1,\n};\n";
    const test::TranslateRun run = test::strict(input);
    EXPECT_EQ(run.output, input);
    EXPECT_EQ(run.messages, "    [300] = 1,\nmain.c:203: WARNING: Initializer list not converted: it runs too long before"
                            " its designators or compound literals\n");
}

} // namespace
} // namespace vorn
