#include <gtest/gtest.h>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict_twice;
using test::expect_strict_warnings_twice;

TEST(StrictCompoundLiterals, CommaExpressionsInBlocks)
{
    // Each literal's object is declared in a block that opens before its
    // statement and closes before the "}" of the block around it; the
    // literal sets every member, zero for the rest, each time it is
    // evaluated (in a loop too), and yields the object, its address or the
    // array; under sizeof it is the object alone.
    expect_strict_twice({
        {"struct pt { int x, y; };\nint sum(struct pt *p);\nint f(int x)\n{\n"
         "    int t = sum(&(struct pt){ 1, x });\n    int *row = (int[]){ x, x + 1 };\n    struct pt q;\n"
         "    int i;\n    q = (struct pt){ .y = x };\n    for (i = 0; i < 3; i++)\n"
         "        t += sum(&(struct pt){ i, row[i] });\n    if (x)\n"
         "        return sum(&(struct pt){ .x = x }) + (int) sizeof (int[]){ 1, 2, 3 };\n    return t;\n}",
         "struct pt { int x, y; };\nint sum();\nint f( x )\nint x;\n{\n"
         "    { struct pt _C1; int t = sum((_C1.x = 1, _C1.y = x, &_C1));\n"
         "    { int _C2[2]; int *row = (_C2[0] = x, _C2[1] = x + 1, _C2);\n    struct pt q;\n    int i;\n"
         "    { struct pt _C3; q = (_C3.x = 0, _C3.y = x, _C3);\n"
         "    { struct pt _C4; for (i = 0; i < 3; i++)\n"
         "        t += sum((_C4.x = i, _C4.y = row[i], &_C4));\n    { struct pt _C5; int _C6[3]; if (x)\n"
         "        return sum((_C5.x = x, _C5.y = 0, &_C5)) + (int) sizeof _C6;\n    return t;\n} } } } } }"},
        // Literals inside literals and inside an aggregate's list; labels
        // of a switch inside the blocks opened.
        {"struct s { int x; struct in { int y[2]; } in; };\nint h(struct s *p);\nint f(void)\n{\n"
         "    int q = ((struct s){ .x = (int){ 3 } }).x;\n"
         "    int r[] = { [2] = q, [0] = (int[]){ q }[0] };\n    return r[0];\n}\nint g(int n)\n{\n"
         "    switch (n) {\n    case 1:\n        return h(&(struct s){ 1 });\n    default:\n"
         "        return h(&(struct s){ .in.y[1] = n });\n    }\n}",
         "struct s { int x; struct in { int y[2]; } in; };\nint h();\nint f()\n{\n"
         "    { struct s _C1; int _C2; int q = ((_C1.x = (_C2 = 3, _C2), _C1.in.y[0] = 0, _C1.in.y[1] = 0, _C1)).x;\n"
         "    { int _C3[1]; int r[3]; static int _V1[3] = { 0, 0, 0 };\n"
         "    { char *_Vd = (char *) r, *_Vs = (char *) _V1; unsigned _Vn = sizeof r; while (_Vn-- > 0) *_Vd++ = *_Vs++; }\n"
         "    r[0] = (_C3[0] = q, _C3)[0];\n    r[2] = q;\n    return r[0];\n} } }\nint g( n )\nint n;\n{\n"
         "    switch (n) {\n    { struct s _C4; case 1:\n"
         "        return h((_C4.x = 1, _C4.in.y[0] = 0, _C4.in.y[1] = 0, &_C4));\n"
         "    { struct s _C5; default:\n"
         "        return h((_C5.x = 0, _C5.in.y[0] = 0, _C5.in.y[1] = n, &_C5));\n    } } }\n}"},
    });
}

TEST(StrictCompoundLiterals, AfterElseAndWhatItLeaves)
{
    // After else the statement is a block of its own; before the while of
    // a do no block can open.
    expect_strict_warnings_twice({
        {"struct pt { int x, y; };\nint sum(struct pt *p);\nint f(int x)\n{\n    if (x > 1)\n"
         "        x = 2;\n    else\n        x = sum(&(struct pt){ 1, x });\n    do\n        x--;\n"
         "    while (sum(&(struct pt){ x, 0 }) > 0);\n    return sum(&(struct pt){ .z = 1 });\n}",
         "struct pt { int x, y; };\nint sum();\nint f( x )\nint x;\n{\n    if (x > 1)\n        x = 2;\n"
         "    else { struct pt _C1;\n        x = sum((_C1.x = 1, _C1.y = x, &_C1)); }\n    do\n"
         "        x--;\n    while (sum(&(struct pt){ x, 0 }) > 0);\n"
         "    return sum(&(struct pt){ .z = 1 });\n}",
         "    while (sum(&(struct pt){ x, 0 }) > 0);\n"
         "main.c:11: WARNING: Compound literal not converted: no block can open before its statement\n"
         "    return sum(&(struct pt){ .z = 1 });\n"
         "main.c:12: WARNING: Compound literal not converted: a designator names a member its type does not have\n"},
    });
}

} // namespace
} // namespace vorn
