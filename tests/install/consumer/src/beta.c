/* Tag and function can share the name beta; B2 is 5. */
enum beta { B0, B1 = 4, B2 };
void beta(void);
