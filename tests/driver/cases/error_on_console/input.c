// Closes #ifdef A and # ifndef C but leaves #if B open.
int a; // 1
#ifdef A

int c;
#endif
#if B
int f;

  # ifndef C
#endif
