#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "structure/strict.h"

namespace vorn {
namespace {

using test::expect_strict;
using test::expect_strict_warnings;
using test::LineCase;
using test::WarningCase;

const std::string head_in = "int f(int n, int *a)\n{\n    int s = 0;\n";
const std::string head_out = "int f( n, a )\nint n;\nint *a;\n{\n    int s = 0;\n";
const std::string tail = "    return s;\n}";

// Each row's text stands in "int f(int n, int *a)" after its first line.
std::vector<LineCase> in_function(std::vector<LineCase> rows)
{
    for (LineCase& row : rows) {
        row.line += "\n" + tail;
        row.expected += "\n" + tail;
    }
    return test::after_head(head_in, head_out, std::move(rows));
}

TEST(StrictLoopDeclarations, TheDeclarationGoesIntoABlockAroundTheLoop)
{
    expect_strict(in_function({
        {"    for (int i = 0; i < n; i++)\n        s += a[i];", "    { int i; for (i = 0; i < n; i++)\n        s += a[i]; }"},
        {"    for (int i = 0; i < n; i++) {\n        s += a[i];\n    }",
         "    { int i; for (i = 0; i < n; i++) {\n        s += a[i];\n    } }"},
        // Several declarators, pointers, one without an initializer, and
        // the first clause over two lines.
        {"    for (int i = 0, j = n; i < j; i++, j--) s++;", "    { int i, j; for (i = 0, j = n; i < j; i++, j--) s++; }"},
        {"    for (int *p = a, *q = a + n; p < q; p++) s += *p;",
         "    { int *p, *q; for (p = a, q = a + n; p < q; p++) s += *p; }"},
        {"    for (int i, j = 0; j < n; j++) s++;", "    { int i, j; for (j = 0; j < n; j++) s++; }"},
        {"    for (int i = 0, j, k = 1; i < n; i++) s++;", "    { int i, j, k; for (i = 0, k = 1; i < n; i++) s++; }"},
        {"    for (int i; ; ) break;", "    { int i; for (; ; ) break; }"},
        {"    for (unsigned long i = 0,\n             j = 1; i < j; i++)\n        s++;",
         "    { unsigned long i, j; for (i = 0,\n             j = 1; i < j; i++)\n        s++; }"},
        // An empty statement, a label before the loop and one on its statement.
        {"    for (int i = 0; i < n; i++);", "    { int i; for (i = 0; i < n; i++); }"},
        {"  top:\n    for (int i = 0; i < n; i++) again: s++;", "  top: ;\n    { int i; for (i = 0; i < n; i++) again: s++; }"},
        // A typedef of a scalar the tables know; a function pointer, whose
        // list is emptied as in any declaration.
        {"    for (size_t k = 0; k < 2; k++) s++;", "    { size_t k; for (k = 0; k < 2; k++) s++; }"},
        {"    for (int (*step)(int) = next; step; step = 0) s = step(s);",
         "    { int (*step)(); for (step = next; step; step = 0) s = step(s); }"},
    }));
}

TEST(StrictLoopDeclarations, TheBlockClosesWhereTheLoopsStatementEnds)
{
    expect_strict(in_function({
        // if and else, an else if chain, and an if without else followed by
        // a statement, blank lines and a comment, or by the "}".
        {"    for (int i = 0; i < n; i++)\n        if (a[i])\n            s++;\n        else\n            s--;",
         "    { int i; for (i = 0; i < n; i++)\n        if (a[i])\n            s++;\n        else\n            s--; }"},
        {"    for (int i = 0; i < n; i++)\n        if (a[i] > 0) s++;\n        else if (a[i] < 0) s--;\n        else s += 2;",
         "    { int i; for (i = 0; i < n; i++)\n        if (a[i] > 0) s++;\n        else if (a[i] < 0) s--;\n        else s += 2; }"},
        {"    for (int i = 0; i < n; i++)\n        if (a[i])\n            s++;\n\n    /* done */\n    s--;",
         "    { int i; for (i = 0; i < n; i++)\n        if (a[i])\n            s++; }\n\n    /* done */\n    s--;"},
        {"    if (n) {\n        for (int i = 0; i < n; i++) if (a[i]) s++;\n    }",
         "    if (n) {\n        { int i; for (i = 0; i < n; i++) if (a[i]) s++; }\n    }"},
        {"    for (int i = 0; i < n; i++) if (a[i]) { s++; } else { s--; }",
         "    { int i; for (i = 0; i < n; i++) if (a[i]) { s++; } else { s--; } }"},
        // while, do and switch as the loop's statement, and the loop as theirs.
        {"    for (int i = 0; i < n; i++) while (a[i]--) s++;", "    { int i; for (i = 0; i < n; i++) while (a[i]--) s++; }"},
        {"    for (int i = 0; i < n; i++)\n        do s++;\n        while (s < i);",
         "    { int i; for (i = 0; i < n; i++)\n        do s++;\n        while (s < i); }"},
        {"    for (int i = 0; i < n; i++) do { s++; } while (s < i);",
         "    { int i; for (i = 0; i < n; i++) do { s++; } while (s < i); }"},
        {"    do\n        for (int i = 0; i < n; i++) s++;\n    while (s < 10);",
         "    do\n        { int i; for (i = 0; i < n; i++) s++; }\n    while (s < 10);"},
        {"    for (int i = 0; i < n; i++) switch (a[i]) { case 0: s++; break; default: s--; }",
         "    { int i; for (i = 0; i < n; i++) switch (a[i]) { case 0: s++; break; default: s--; } }"},
        {"    if (n) for (int i = 0; i < n; i++) s++; else s = -1;",
         "    if (n) { int i; for (i = 0; i < n; i++) s++; } else s = -1;"},
        // Nested loops that both declare: both blocks close together.
        {"    for (int i = 0; i < n; i++)\n        for (int j = 0; j < i; j++)\n            s += a[j];",
         "    { int i; for (i = 0; i < n; i++)\n        { int j; for (j = 0; j < i; j++)\n            s += a[j]; } }"},
        {"    for (int i = 0; i < n; i++) {\n        for (int j = 0; j < i; j++) {\n            s += a[j];\n        }\n    }",
         "    { int i; for (i = 0; i < n; i++) {\n        { int j; for (j = 0; j < i; j++) {\n            s += a[j];\n        } }\n"
         "    } }"},
        {"    for (int i = 0; i < n; i++) for (int j = 0; j < i; j++) if (a[j]) s++; else s--;",
         "    { int i; for (i = 0; i < n; i++) { int j; for (j = 0; j < i; j++) if (a[j]) s++; else s--; } }"},
    }));
}

TEST(StrictLoopDeclarations, WithTheDeclarationsAfterStatements)
{
    expect_strict(in_function({
        // The loop is a statement: a declaration after it opens a block,
        // and one in its body is late in the body's block.
        {"    {\n        for (int i = 0; i < n; i++) s += i;\n        int m = s;\n        s = m;\n    }",
         "    {\n        { int i; for (i = 0; i < n; i++) s += i; }\n        { int m = s;\n        s = m;\n    } }"},
        {"    for (int i = 0; i < n; i++) {\n        s++;\n        int t = s;\n        s = t;\n    }",
         "    { int i; for (i = 0; i < n; i++) {\n        s++;\n        { int t = s;\n        s = t;\n    } } }"},
    }));
}

TEST(StrictLoopDeclarations, WhereAnAssignmentWouldNotDo)
{
    expect_strict_warnings({
        // A structure, or a type VORN does not know: the declaration moves
        // into the block whole.
        {"struct pt { int x, y; };\nint f(struct pt p0)\n{\n    int s = 0;\n"
         "    for (struct pt q = p0; q.x < 3; q.x++) s++;\n" + tail,
         "struct pt { int x, y; };\nint f( p0 )\nstruct pt p0;\n{\n    int s = 0;\n"
         "    { struct pt q = p0; for (; q.x < 3; q.x++) s++; }\n" + tail,
         ""},
        {head_in + "    for (count c = n; c; c--) s++;\n" + tail, head_out + "    { count c = n; for (; c; c--) s++; }\n" + tail, ""},
        {head_in + "    for (count c = n, (*h)(count) = 0; c; c--) s++;\n" + tail,
         head_out + "    { count c = n, (*h)() = 0; for (; c; c--) s++; }\n" + tail, ""},
        // A directive in the loop: its end would depend on the branch.
        {head_in + "    for (int i = 0; i < n; i++)\n#ifdef UP\n        s++;\n#else\n        s--;\n#endif\n" + tail,
         head_out + "    for (int i = 0; i < n; i++)\n#ifdef UP\n        s++;\n#else\n        s--;\n#endif\n" + tail,
         "    for (int i = 0; i < n; i++)\nmain.c:4: WARNING: for with a declaration not converted: a directive stands in it\n"},
        // In a #define body: where its statement ends is the macro's use's.
        {"#define EACH(i, n) for (int i = 0; i < (n); i++)", "#define EACH(i, n) for (int i = 0; i < (n); i++)",
         "#define EACH(i, n) for (int i = 0; i < (n); i++)\n"
         "main.c:1: WARNING: for with a declaration in a #define body not converted\n"},
    });
}

// An array initialised in the head moves into the block too, and stays as
// it was, with a warning; a second run then meets it at a block's start and
// converts it.
TEST(StrictLoopDeclarations, AnArrayInTheHeadIsLeftWithAWarning)
{
    const std::string input = head_in + "    for (int v[2] = { 1, 2 }, i = 0; i < 2; i++) s += v[i];\n" + tail;
    const test::TranslateRun run = test::strict_once(input + "\n");
    EXPECT_EQ(run.output, head_out + "    { int v[2] = { 1, 2 }, i = 0; for (; i < 2; i++) s += v[i]; }\n" + tail + "\n");
    EXPECT_EQ(run.messages, "    for (int v[2] = { 1, 2 }, i = 0; i < 2; i++) s += v[i];\n"
                            "main.c:4: WARNING: Initialised aggregate v not converted: it is declared in a for statement\n");
}

TEST(StrictLoopDeclarations, ALoopWithoutADeclarationStaysAsItIs)
{
    expect_strict(in_function({
        {"    for (s = 0; s < n; s++)\n        if (a[s]) break;\n    s--;", "    for (s = 0; s < n; s++)\n        if (a[s]) break;\n    s--;"},
        {"    for (;;) {\n        s++;\n        if (s > n) break;\n    }", "    for (;;) {\n        s++;\n        if (s > n) break;\n    }"},
    }));
}

} // namespace
} // namespace vorn
