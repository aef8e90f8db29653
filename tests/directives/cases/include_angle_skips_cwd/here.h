/* Supplies one int, whose presence shows that an include read this header. */
int here;
