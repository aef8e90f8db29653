#include <gtest/gtest.h>

#include <vector>

#include "driver/translator.h"
#include "support/harness.h"

namespace vorn {
namespace {

// One line with nothing above it, so a statement may begin there.
std::string convert(std::string line)
{
    test::TestContext t;
    convert_bare_label(t.ctx, line);
    return line;
}

TEST(BareLabel, LabelAloneOnItsLineGetsAnEmptyStatement)
{
    const std::vector<test::LineCase> rows = {
        {"done:", "done: ;"},
        {"    retry :", "    retry : ;"},
        {"  out:  ", "  out:   ;"},
        {"\tend_2:\t", "\tend_2:\t ;"},
        {"defaul:", "defaul: ;"},         // only the seven letters of "default" exempt a label
        {"Default:", "Default: ;"},
        {"9lives:", "9lives: ;"},         // any run of identifier characters is a word
        {"   Returns:", "   Returns: ;"},  // also inside a block comment: the line alone cannot tell
    };
    test::expect_conversions(rows, convert);
}

TEST(BareLabel, LeavesDefaultCaseAndLabelsWithMoreOnTheLine)
{
    const std::vector<std::string> lines = {
        "default:", "    default :", "default_case:", "case 1:", "done: return;", "done: /* end */",
        "x = y ? a : b;", "a:b:", "   : x", ":", "done", "done;", "    ", "",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(convert(line), line);
    }
}

// Each input is a whole file: what a label means depends on the code above.
TEST(BareLabel, OnlyWhereAStatementMayBegin)
{
    const std::vector<test::LineCase> rows = {
        // After the end of a statement, a block's brace, or nothing at all.
        {"x = 1;\ndone:\n}\n", "x = 1;\ndone: ;\n}\n"},
        {"{\nstart:\n", "{\nstart: ;\n"},
        {"}\nout:\n", "}\nout: ;\n"},
        {"first:\n", "first: ;\n"},
        {"x = 1; /* set */\n\n/* a comment\n   alone */\n#ifdef A\n  again:\n#endif\n",
         "x = 1; /* set */\n\n/* a comment\n   alone */\n#ifdef A\n  again: ;\n#endif\n"},
        {"s = \"if (x)\"; c = ')';\nl:\n", "s = \"if (x)\"; c = ')';\nl: ;\n"}, // literals are no code
        // After a case or default label, or a label that stood at a boundary.
        {"case 1:\nl:\n", "case 1:\nl: ;\n"},
        {"  case '?': case 'b':\nl:\n", "  case '?': case 'b':\nl: ;\n"},
        {"    default: /* none */\nl:\n", "    default: /* none */\nl: ;\n"},
        {";\na:\nb:\n", ";\na: ;\nb: ;\n"},
        {";\na: /* first */\nb:\n", ";\na: /* first */\nb: ;\n"},
        // The body of a control statement: a ";" would take the printf out of the if.
        {"if (0)\n  label:\n    printf(\"boom!\\n\");\n", "if (0)\n  label:\n    printf(\"boom!\\n\");\n"},
        {"else\nl:\n", "else\nl:\n"},
        {"for (;;) /* ever */\n\nl:\n", "for (;;) /* ever */\n\nl:\n"},
        // The middle of a conditional expression written one operand per line.
        {"y = c ?\n    a :\n    b;\nl:\n", "y = c ?\n    a :\n    b;\nl: ;\n"},
        {"x = c1 ? c2 ?\na :\nb :\nd;\n", "x = c1 ? c2 ?\na :\nb :\nd;\n"},
        {"(state->mode == GZ_READ ?\nO_RDONLY :\n(O_WRONLY | O_CREAT)),\n",
         "(state->mode == GZ_READ ?\nO_RDONLY :\n(O_WRONLY | O_CREAT)),\n"},
        {"case 1: y = c ?\na :\nb;\n", "case 1: y = c ?\na :\nb;\n"},
        // A directive goes on over its continued lines, empty ones too.
        {";\n#define F(x) \\\n    (x) + \\\n\nl:\n", ";\n#define F(x) \\\n    (x) + \\\n\nl: ;\n"},
        {"if (x)\n#define G \\\n  1;\nl:\n", "if (x)\n#define G \\\n  1;\nl:\n"},
    };
    test::expect_conversions(rows, [](const std::string& input) { return test::translate_text(input).output; });
}

} // namespace
} // namespace vorn
