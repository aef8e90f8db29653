/*
 * Runs aggregate_init_to_static on single lines and compares the text it leaves with the text
 * expected. K&R compilers reject an initialiser on an automatic array, structure or union, so an
 * indented declaration of that kind gains static, while other lines come back unchanged. The tests
 * hand tables of input and output pairs to check_rows. The first two tables hold lines that
 * change, the last two lines that must not.
 */
#include <gtest/gtest.h>

#include <vector>

#include "driver/translator.h"
#include "support/harness.h"

namespace vorn {
namespace {

// Builds a new TestContext for every row, so no context carries over from one line to the next.
// The lambda takes its string by value because the pass edits the line in place and the edited
// copy is the result.
void check_rows(const std::vector<test::LineCase>& rows)
{
    test::expect_conversions(rows, [](std::string line) {
        test::TestContext t;
        aggregate_init_to_static(t.ctx, line);
        return line;
    });
}

TEST(AggregateInit, InitialisedAggregatesBecomeStatic)
{
    // The word goes in after the existing blanks, so tabs and mixed indentation survive. Neither a
    // blank after the type nor a plain declarator is needed: char*names and the function pointer
    // array qualify too.
    check_rows({
        {"    int a[3] = {1, 2, 3};", "    static int a[3] = {1, 2, 3};"},
        {"    char name[] = \"vorn\";", "    static char name[] = \"vorn\";"},
        {"    unsigned short m[2][2] = {{1, 0}, {0, 1}};", "    static unsigned short m[2][2] = {{1, 0}, {0, 1}};"},
        {"    char *names[2] = {\"a\", \"b\"};", "    static char *names[2] = {\"a\", \"b\"};"},
        {"    struct point p = {0, 0};", "    static struct point p = {0, 0};"},
        {"    struct point p ={0, 0};", "    static struct point p ={0, 0};"},
        {"\tunion u v = {1};", "\tstatic union u v = {1};"},
        {"    struct point ps[2] = {{0, 0}, {1, 1}};", "    static struct point ps[2] = {{0, 0}, {1, 1}};"},
        {"  \t  double d[1] = {0.5};", "  \t  static double d[1] = {0.5};"},
        {"    char*names[2] = {0, 0};", "    static char*names[2] = {0, 0};"},
        {"    int (*handlers[2])() = {on, off};", "    static int (*handlers[2])() = {on, off};"},
    });
}

TEST(AggregateInit, AutoGivesWayToStatic)
{
    check_rows({
        {"    auto int a[2] = {0, 0};", "    static int a[2] = {0, 0};"},
        {"    auto\tchar s[] = \"x\";", "    static char s[] = \"x\";"},
        {"    auto  int a[2] = {0, 0};", "    static  int a[2] = {0, 0};"},  // only one blank goes
        {"    auto *p[2] = {0, 0};", "    static *p[2] = {0, 0};"},
        {"    auto*p[2] = {0, 0};", "    static *p[2] = {0, 0};"},  // the "*" is part of the declarator
    });
}

TEST(AggregateInit, TypeWordMustBeWhole)
{
    // A type word or auto that merely begins a longer name does not count, as int in interval; Int
    // fails because case matters.
    check_rows({
        {"    interval[i] = 0;", "    interval[i] = 0;"},
        {"    automaton[i] = 0;", "    automaton[i] = 0;"},
        {"    characters[0] = {1};", "    characters[0] = {1};"},
        {"    structure = {1};", "    structure = {1};"},
        {"    union_of[2] = {1, 2};", "    union_of[2] = {1, 2};"},
        {"    Int a[2] = {1, 2};", "    Int a[2] = {1, 2};"},
    });
}

TEST(AggregateInit, LeavesScalarsStatementsAndFileScope)
{
    // Indentation stands for being inside a function, so the unindented array stays. Brackets
    // count only before the "=" and in order, which rules out a]0[ and a[0 = 1]. A struct needs a
    // brace after the "=", which p = q lacks.
    check_rows({
        {"    int x = 5;", "    int x = 5;"},
        {"    char *s = name[0];", "    char *s = name[0];"},   // brackets after the "="
        {"    int n = sizeof a[0];", "    int n = sizeof a[0];"},
        {"    struct point *p = &q;", "    struct point *p = &q;"},
        {"    struct point p = q;", "    struct point p = q;"},
        {"    union u v = w; int t[2];", "    union u v = w; int t[2];"},
        {"int a[3] = {1, 2, 3};", "int a[3] = {1, 2, 3};"},
        {"    static int a[2] = {1, 2};", "    static int a[2] = {1, 2};"},
        {"    register int a[2] = {1, 2};", "    register int a[2] = {1, 2};"},
        {"    extern int a[2];", "    extern int a[2];"},
        {"    int a[2];", "    int a[2];"},
        {"    struct point p;", "    struct point p;"},
        {"    x = a[2];", "    x = a[2];"},
        {"    int a]0[ = 1;", "    int a]0[ = 1;"},
        {"    int a[0 = 1];", "    int a[0 = 1];"},
        {"    ", "    "},
        {"", ""},
    });
}

} // namespace
} // namespace vorn
