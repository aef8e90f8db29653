/*
 * dispatch.c: a small stack machine whose instructions are looked up in a
 * table of function pointers. Written the way many libraries are: static
 * helpers with the brace on the header line, an API macro before the type,
 * a parenthesised name, and "){" without a blank.
 */
#include <stdio.h>
#include <string.h>

#define API
#define STACK_MAX 16

typedef struct machine machine;
typedef int (*op_fn)(machine *m, int arg);

struct machine {
    int stack[STACK_MAX];
    int top;
    int steps;
};

static int push (machine *m, int value) {
    if (m->top == STACK_MAX)
        return -1;
    m->stack[m->top++] = value;
    return 0;
}

static int pop (machine *m, int *value) {
    if (m->top == 0)
        return -1;
    *value = m->stack[--m->top];
    return 0;
}

static int op_push (machine *m, int arg) { return push(m, arg); }

static int op_add (machine *m, int arg){
    int a, b;
    (void) arg;
    if (pop(m, &b) || pop(m, &a))
        return -1;
    return push(m, a + b);
}

static int op_mul (machine *m, int arg) {
    int a, b;
    (void) arg;
    if (pop(m, &b) || pop(m, &a))
        return -1;
    return push(m, a * b);
}

static int op_dup (machine *m, int arg) {
    int a;
    (void) arg;
    if (pop(m, &a))
        return -1;
    return push(m, a) || push(m, a);
}

static const struct {
    const char *name;
    op_fn run;
} ops[] = {
    { "push", op_push },
    { "add", op_add },
    { "mul", op_mul },
    { "dup", op_dup },
};

#define OP_COUNT ((int) (sizeof ops / sizeof ops[0]))

API int (machine_depth) (const machine *m) {
    return m->top;
}

static int find_op (const char *name) {
    int i;
    for (i = 0; i < OP_COUNT; i++)
        if (strcmp(ops[i].name, name) == 0)
            return i;
    return -1;
}

/* Runs pairs of (operation, argument); the result is the top of the stack. */
static int run (machine *m, const int *code, int count, int *result) {
    int pc;
    for (pc = 0; pc + 1 < count; pc += 2) {
        op_fn f = ops[code[pc]].run;
        m->steps++;
        if ((*f)(m, code[pc + 1]) != 0)
            return -1;
    }
    return pop(m, result);
}

int main (void) {
    machine m;
    int code[12];
    int result = 0;
    int n = 0;

    memset(&m, 0, sizeof m);
    code[n++] = find_op("push"); code[n++] = 6;
    code[n++] = find_op("dup");  code[n++] = 0;
    code[n++] = find_op("mul");  code[n++] = 0;
    code[n++] = find_op("push"); code[n++] = 7;
    code[n++] = find_op("add");  code[n++] = 0;
    if (run(&m, code, n, &result) != 0) {
        printf("error\n");
        return 1;
    }
    printf("result %d after %d steps, depth %d\n", result, m.steps, machine_depth(&m));
    printf("unknown op: %d\n", find_op("div"));
    return 0;
}
