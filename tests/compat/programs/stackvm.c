/*
 * stackvm.c: a tiny embeddable stack machine in the style of small scripting
 * languages: variadic functions that push a formatted string, declared in a
 * header part and defined later; a function written twice under #if / #else
 * and a return type split by #ifdef; an opcode that is an enumerated
 * bit-field with values above 127; initialised local arrays among #if
 * branches in a function called once for each program; string pieces over
 * lines; a #line whose operands are macros; an enumerator that a macro hides
 * until an #undef; (void) casts on calls that return a structure; values
 * printed by their type tag, a path without _Generic. It assembles and runs
 * small programs and prints what they compute.
 */
#include <stdio.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#define VM_API extern
#define VM_NUMBER long
#define VM_STACK 8
#ifndef VM_TRACE
#  define VM_TRACE 0
#endif

/* The interface, as its header declares it. */
typedef struct vm_State vm_State;
typedef struct vm_Value {
    int type; /* VT_NONE, VT_NUMBER or VT_STRING */
    VM_NUMBER n;
    const char *s;
} vm_Value;
enum { VT_NONE, VT_NUMBER, VT_STRING };

VM_API const char *vm_pushfstring (vm_State *L, const char *fmt, ...);
VM_API const char *vm_pushvfstring (vm_State *L, const char *fmt,
                                    va_list argp);
VM_API int (vm_error) (vm_State *L, const char *fmt, ...);
VM_API void vm_pushnumber (vm_State *L, VM_NUMBER n);
VM_API vm_Value vm_pop (vm_State *L);
VM_API VM_NUMBER (vm_popnumber) (vm_State *L);

/* Generated from the machine's description, with the lines of its source. */
#define VM_DESC_LINE 300
#define VM_DESC_NAME "opcodes.def"
#line VM_DESC_LINE VM_DESC_NAME
enum vm_op {
    OP_PUSH = 130, OP_ADD, OP_SUB, OP_MUL,
    OP_DUP, OP_DROP, OP_SHOW,
    OP_JNZ = 200,
    OP_HALT = 255
};
static const char *const desc_file = __FILE__;
static const int desc_line = __LINE__;
#line 55 "stackvm.c"

struct vm_instr {
    enum vm_op op : 8;
    int arg;
};

struct vm_State {
    vm_Value stack[VM_STACK];
    int top;
    char text[400];
    unsigned used;
};

enum vm_token { TK_EOS, TK_NUMBER, TK_WORD, TK_COLON };

#ifdef VM_TESTING
char *
#else
static char *
#endif
vm_grab(vm_State *L, unsigned size) {
    if (size > sizeof L->text - L->used)
        L->used = 0; /* the oldest strings are written over */
    L->used += size;
    return L->text + L->used - size;
}

/* Takes a pointer, since K&R compilers pass no structure by value. */
static void push(vm_State *L, const vm_Value *v)
{
    if (L->top < VM_STACK)
        L->stack[L->top++] = *v;
}

/* Formats %d, %ld, %s, %c and %% itself, and pushes the result. */
const char *vm_pushvfstring(vm_State *L, const char *fmt, va_list argp)
{
    char buffer[160];
    unsigned n = 0;
    const char *e;
    vm_Value v = { VT_STRING, 0, "" };

    for (; (e = strchr(fmt, '%')) != 0; fmt = e + 2) {
        memcpy(buffer + n, fmt, (unsigned) (e - fmt));
        n += (unsigned) (e - fmt);
        switch (e[1]) {
        case 'd': n += sprintf(buffer + n, "%d", va_arg(argp, int)); break;
        case 'l': n += sprintf(buffer + n, "%ld", va_arg(argp, long)); e++; break;
        case 's': strcpy(buffer + n, va_arg(argp, const char *)); n = strlen(buffer); break;
        case 'c': buffer[n++] = (char) va_arg(argp, int); break;
        default: buffer[n++] = e[1]; break;
        }
    }
    strcpy(buffer + n, fmt);
    v.s = strcpy(vm_grab(L, (unsigned) strlen(buffer) + 1), buffer);
    push(L, &v);
    return v.s;
}

const char *vm_pushfstring(vm_State *L, const char *fmt, ...)
{
    const char *s;
    va_list argp;

    va_start(argp, fmt);
    s = vm_pushvfstring(L, fmt, argp);
    va_end(argp);
    return s;
}

VM_API int (vm_error) (vm_State *L, const char *fmt, ...)
{
    va_list argp;

    va_start(argp, fmt);
    printf("error: %s\n", vm_pushvfstring(L, fmt, argp));
    va_end(argp);
    (void) vm_pop(L);
    return -1;
}

void vm_pushnumber(vm_State *L, VM_NUMBER n)
{
    vm_Value v = { VT_NUMBER, n, "" };

    push(L, &v);
}

vm_Value vm_pop(vm_State *L)
{
    vm_Value none = { VT_NONE, 0, "" };

    return L->top > 0 ? L->stack[--L->top] : none;
}

VM_NUMBER (vm_popnumber) (vm_State *L)
{
    return vm_pop(L).n;
}

#ifdef VM_CONST_CHECKS
static int vm_check(const vm_State *L, int need, const char *op)
#else
static int vm_check(vm_State *L, int need, const char *op)
#endif
{
    if (L->top >= need)
        return 0;
    return vm_error(L, "%s needs %d value%s, "
                       "the stack holds %d",
                    op, need, need == 1 ? "" : "s", L->top);
}

/* Reads a number, a word, or a label (a word ended by a colon), which
 * gives the token colon: TK_COLON, or TK_WORD for a jump's operand, where
 * "name:" names the label as "name" does. */
static int next_token(const char **src, char *word, int colon)
{
    unsigned n = 0;

    while (**src == ' ')
        ++*src;
    while (**src != '\0' && **src != ' ' && **src != ':' && n < 15)
        word[n++] = *(*src)++;
    word[n] = '\0';
    if (**src != ':')
        return n == 0 ? TK_EOS : word[0] >= '0' && word[0] <= '9' ? TK_NUMBER : TK_WORD;
    ++*src;
    return colon;
}

#define TK_COLON TK_WORD
static int operand_colon(void) { return TK_COLON; }
#undef TK_COLON

static const char *const op_names[] = { "+", "-", "*", "dup", "drop", "show" };

/* Assembles src into code; a jump goes back to the label written before it. */
static int vm_load(vm_State *L, const char *src, struct vm_instr *code)
{
    char word[16], label[16] = "";
    int label_pc = -1, count = 0, t, i;
    const char *unknown =
        "unknown word '%s', not one of "
        "+ - * dup drop show jnz";

    for (; (t = next_token(&src, word, TK_COLON)) != TK_EOS; count++) {
        code[count].arg = atoi(word);
        code[count].op = t == TK_NUMBER ? OP_PUSH : OP_JNZ;
        if (t == TK_COLON) {
            strcpy(label, word);
            label_pc = count--;
        } else if (t == TK_WORD && strcmp(word, "jnz") == 0) {
            next_token(&src, word, operand_colon());
            if (label_pc < 0 || strcmp(label, word) != 0)
                return vm_error(L, "no label '%s' before %c", word, *src ? *src : '$');
            code[count].arg = label_pc;
        } else if (t == TK_WORD) {
            for (i = 0; i < 6 && strcmp(word, op_names[i]) != 0; i++)
                ;
            if (i == 6)
                return vm_error(L, unknown, word);
            code[count].op = (enum vm_op) (OP_ADD + i);
        }
    }
    code[count].op = OP_HALT;
    return 0;
}

/* Runs code; it counts what it ran by kind, for this run alone. */
static int vm_run(vm_State *L, const struct vm_instr *code)
{
    int counts[4] = { 0, 0, 0, 0 };
#if VM_TRACE
    int marks[3] = { 0, L->top, VM_TRACE };
#else
    int marks[2] = { 0, L->top };
#endif
    int pc = 0;
#ifdef VM_STEP_LIMIT
    int limit = VM_STEP_LIMIT;
#else
    int limit = 120;
#endif
    const char *summary = "  %d steps: %d arith, %d stack, "
                          "%d jumps, %d shown; depth %d -> %d\n";
    vm_Value a;
    VM_NUMBER n;

    for (;; pc++, marks[0]++) {
        enum vm_op op = code[pc].op;

        if (marks[0] >= limit)
            return vm_error(L, "%d steps: stopped at %d", limit, pc);
        if (op >= OP_ADD && op <= OP_DROP && vm_check(L, op <= OP_MUL ? 2 : 1, "an instruction"))
            return -1;
        switch (op) {
        case OP_PUSH: vm_pushnumber(L, code[pc].arg); break;
        case OP_DUP: push(L, &L->stack[L->top - 1]); break;
        case OP_DROP: (void) vm_pop(L); break;
        case OP_ADD: case OP_SUB: case OP_MUL:
            n = vm_popnumber(L);
            a = vm_pop(L);
            vm_pushnumber(L, op == OP_ADD ? a.n + n : op == OP_SUB ? a.n - n : a.n * n);
            break;
        case OP_SHOW:
            a = vm_pop(L);
            printf("  %s\n", vm_pushfstring(L, "%ld (%s)", a.n, a.type != VT_NUMBER ? "none"
                                            : a.n % 2 ? "odd" : "even"));
            (void) vm_pop(L);
            break;
        case OP_JNZ:
            if (vm_popnumber(L) != 0)
                pc = code[pc].arg - 1;
            break;
        case OP_HALT:
            printf(summary, marks[0], counts[0], counts[1], counts[2], counts[3],
                   marks[1], L->top);
            return 0;
        default:
            return vm_error(L, "bad opcode %d at %d", op, pc);
        }
        counts[op == OP_JNZ ? 2 : op == OP_SHOW ? 3 : op >= OP_ADD && op <= OP_MUL ? 0 : 1]++;
    }
}

int main(void)
{
    static const char *const programs[] = {
        "2 3 + 4 * show",
        "5 down: dup dup * show 1 - dup jnz down drop",
        "6 7 * 100 dup dup * * show",
        "1 2 + + show frob",
        "3 down: 1 - dup dup show jnz down: show",
        "jnz top",
        "1 up: 1 + dup jnz up",
        "drop drop drop drop 9 show"
    };
    struct vm_instr code[32];
    vm_State L;
    int i;

    memset(&L, 0, sizeof L);
    printf("opcodes from %s:%d, push %d, halt %d\n", desc_file, desc_line, OP_PUSH, OP_HALT);
    printf("colons: %d in operands, %d elsewhere\n", operand_colon(), TK_COLON);
    for (i = 0; i < (int) (sizeof programs / sizeof programs[0]); i++) {
        printf("program %d: %s\n", i + 1, programs[i]);
        if (vm_load(&L, programs[i], code) == 0)
            vm_run(&L, code);
    }
    vm_pushfstring(&L, "%d%% of %s", 100, "the stack");
    printf("left: %d values, top %s\n", L.top, vm_pop(&L).s);
    return 0;
}
