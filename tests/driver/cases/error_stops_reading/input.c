int a;
#endif // stray
int c; // not read
#if X
