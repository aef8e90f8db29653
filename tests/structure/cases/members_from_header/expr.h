/* The types of a small expression evaluator, read by strict mode for their
 * members: the file is not inlined. */
typedef struct te_item {
    const char *name;
    double (*fn)(double);
    int arity;
} te_item;

struct range {
    int lo, hi;
};

#define RANGE_ALL { 0, 100 }
