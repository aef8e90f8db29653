/*
 * lexer.c: a tokenizer for sums such as "12 + 30 - 4", whose token kinds and
 * states are enumerations written over several lines, one member a line,
 * with comments, and used in switch statements.
 */
#include <stdio.h>

/* Reads a sum from left to right and adds each number to a running result as soon as it is seen.
   next_token() cuts one token and returns where the next begins, while evaluate() keeps a state
   that makes numbers and operators alternate. The text is valid only if it ends right after a
   number. */
enum token_kind {
    TOK_NUMBER,        /* a run of digits */
    TOK_PLUS = '+',
    TOK_MINUS = '-',
    TOK_END = 100,     /* the end of the text */
    TOK_ERROR
};

typedef enum
{
    /* These values index state_names, and STATE_COUNT, being last, gives that table its size. */
    STATE_START,
    STATE_AFTER_NUMBER,
    STATE_AFTER_OPERATOR,
    STATE_COUNT
} lexer_state;

struct token {
    enum token_kind kind;
    int value;
};

static const char *state_names[STATE_COUNT] = { "start", "number", "operator" };

static const char *next_token(const char *p, struct token *t)
{
    while (*p == ' ')
        p++;
    if (*p == '\0') {
        t->kind = TOK_END;
        /* The pointer stays on the terminator, so a further call would report the end again
           instead of reading past it. */
        return p;
    }
    if (*p >= '0' && *p <= '9') {
        t->kind = TOK_NUMBER;
        /* The value is set for numbers alone; other tokens leave the old one in place. */
        t->value = 0;
        while (*p >= '0' && *p <= '9')
            t->value = t->value * 10 + (*p++ - '0');
        return p;
    }
    if (*p == '+' || *p == '-') {
        t->kind = *p == '+' ? TOK_PLUS : TOK_MINUS;
        return p + 1;
    }
    t->kind = TOK_ERROR;
    return p + 1;
}

static int evaluate(const char *text, int *result)
{
    lexer_state state = STATE_START;
    /* Holds the sign for the next number. In "12 + 30 - 4" the result goes 12, 42, 38. */
    int sign = 1;
    struct token t;

    *result = 0;
    for (;;) {
        text = next_token(text, &t);
        switch (t.kind) {
        case TOK_NUMBER:
            if (state == STATE_AFTER_NUMBER)
                return -1;
            *result += sign * t.value;
            state = STATE_AFTER_NUMBER;
            break;
        case TOK_PLUS:
        case TOK_MINUS:
            /* An operator must follow a number, so a leading sign as in "-5" is an error. */
            if (state != STATE_AFTER_NUMBER)
                return -1;
            sign = t.kind == TOK_PLUS ? 1 : -1;
            state = STATE_AFTER_OPERATOR;
            break;
        case TOK_END:
            printf("  ended in state %s\n", state_names[state]);
            /* Empty text and "1 +" both fail here, though for "1 +" the result already holds 1. */
            return state == STATE_AFTER_NUMBER ? 0 : -1;
        default:
            return -1;
        }
    }
}

int main(void)
{
    static const char *sums[4] = { "12 + 30 - 4", "7", "1 +", "2 * 3" };
    int i;
    int value;

    printf("kinds: %d %d %d %d %d\n", TOK_NUMBER, TOK_PLUS, TOK_MINUS, TOK_END, TOK_ERROR);
    for (i = 0; i < 4; i++) {
        if (evaluate(sums[i], &value) == 0)
            printf("%s = %d\n", sums[i], value);
        else
            printf("%s: error\n", sums[i]);
    }
    return 0;
}
