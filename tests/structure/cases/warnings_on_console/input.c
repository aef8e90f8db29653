/* Two function definitions with parameter lists split across lines, the first variadic, follow a
   plain variable. */
int before;
int log_line(const char *,
             ...) {
    return 0;
}
int after(int a,
          int b) {
    return a + b;
}
