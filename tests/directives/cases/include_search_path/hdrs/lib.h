/* Stores the name under which the preprocessor knows this header. */
char *lib = __FILE__;
