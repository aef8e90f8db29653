/*
 * Leaves its #if open at the end, which is an error.
 */
#if A
int x;
