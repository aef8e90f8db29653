/* Supplies an operand to gamma.c, where 3 | 1 gives 3. */
#define GAMMA 3
