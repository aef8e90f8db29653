/*
 * rpn.c: a reverse Polish calculator over small integers. Operators are
 * looked up in a table of function pointers and applied through helpers
 * that take the operation as a parameter.
 */
#include <stdio.h>
#include <string.h>

// Evaluates postfix expressions on one shared stack, then runs the same arithmetic functions over
// an array. evaluate() pushes numbers and, at an operator, pops two operands, sends them through
// apply() and pushes the answer. fold() also goes through apply(), so both add to one operation
// count, while for_each() and run_table() show callbacks that don't.
#define STACK_SIZE 16

static int stack[STACK_SIZE];
static int depth;
static volatile int operations_done;

static int add(int a, int b);
static int subtract(int a, int b);
static int multiply(int a, int b);
static int divide(int a, int b);
static int apply(int (*op)(int, int), int a, int b);
static int fold(int (*op)(int, int), const int *values, int count, int start);
static void for_each(void (*visit)(int, int), const int *values, int count);
static void run_table(void (*table[3])(int), int count, int value);
static int evaluate(const char *program);

static int add(int a, int b)
{
    return a + b;
}

static int subtract(int a, int b)
{
    return a - b;
}

static int multiply(int a, int b)
{
    return a * b;
}

static int divide(int a, int b)
{
    // Division by zero gives 0, so "9 0 /" prints 0 and evaluation carries on.
    if (b == 0)
        return 0;
    return a / b;
}

// Every operation goes through here, so the count is of real work done.
static int apply(int (*op)(int, int), int a, int b)
{
    operations_done++;
    return (*op)(a, b);
}

static int fold(int (*op)(int, int), const int *values, int count, int start)
{
    int result = start;
    int i;

    // The running result is always the left operand, which matters for subtraction: 100 - 3 - 1 -
    // 4 - 1 - 5 = 86.
    for (i = 0; i < count; i++)
        result = apply(op, result, values[i]);
    return result;
}

static void show_item(int index, int value)
{
    printf("  [%d] = %d\n", index, value);
}

static void for_each(void (*visit)(int, int), const int *values, int count)
{
    int i;

    for (i = 0; i < count; i++)
        (*visit)(i, values[i]);
}

static void twice(int value)
{
    printf("  twice %d\n", 2 * value);
}

static void square(int value)
{
    printf("  square %d\n", value * value);
}

static void negate(int value)
{
    printf("  negate %d\n", -value);
}

static void run_table(void (*table[3])(int), int count, int value)
{
    int i;

    for (i = 0; i < count; i++)
        (*table[i])(value);
}

static void push(int value)
{
    // A value that finds the stack full is dropped silently.
    if (depth < STACK_SIZE)
        stack[depth++] = value;
}

static int pop(void)
{
    // An empty stack yields 0, so an operator short of operands works with zeros.
    return depth > 0 ? stack[--depth] : 0;
}

// Reads digits and the four operators; blanks separate numbers.
static int evaluate(const char *program)
{
    const char *p;
    int number = 0;
    int in_number = 0;
    int (*op)();
    int right;

    // Discards anything an earlier program left on the shared stack.
    depth = 0;
    for (p = program; *p != '\0'; p++) {
        if (*p >= '0' && *p <= '9') {
            number = number * 10 + (*p - '0');
            in_number = 1;
            continue;
        }
        // The first character that isn't a digit ends the number. This comes before the switch so
        // that in "3 4+" the 4 is on the stack when the operator runs.
        if (in_number) {
            push(number);
            number = 0;
            in_number = 0;
        }
        switch (*p) {
        case '+':
            op = add;
            break;
        case '-':
            op = subtract;
            break;
        case '*':
            op = multiply;
            break;
        case '/':
            op = divide;
            break;
        default:
            // This continues the for loop, not the switch, so blanks and unknown characters skip
            // the pops below.
            continue;
        }
        // The right operand was pushed last and must come off first. For "10 2 3 * -" the stack
        // holds 10 and 6 at the minus, giving 10 - 6 = 4.
        right = pop();
        push(apply(op, pop(), right));
    }
    // A number at the very end has no following character to push it; without this, "42" would
    // return 0.
    if (in_number)
        push(number);
    return pop();
}

int main(void)
{
    static const char *programs[] = {
        "3 4 +", "10 2 3 * -", "100 7 /", "2 3 4 * + 5 -", "9 0 /", "12 12 * 4 /",
    };
    int values[5] = { 3, 1, 4, 1, 5 };
    void (*table[3])();
    int i;

    for (i = 0; i < (int) (sizeof programs / sizeof programs[0]); i++)
        printf("%-16s = %d\n", programs[i], evaluate(programs[i]));

    printf("sum %d, product %d, difference %d\n", fold(add, values, 5, 0),
           fold(multiply, values, 5, 1), fold(subtract, values, 5, 100));
    for_each(show_item, values, 5);

    table[0] = twice;
    table[1] = square;
    table[2] = negate;
    run_table(table, 3, 7);

    // The programs use 10 operations and the three folds 15, so this prints 25.
    printf("operations %d\n", operations_done);
    return 0;
}
