/* Puts a variadic and an ordinary definition, each with a two-line header, after a plain variable. */
int before;
int log_line(const char *fmt,
             ...) {
    return 0;
}
int after(int a,
          int b) {
    return a + b;
}
