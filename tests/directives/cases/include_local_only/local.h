/* Gives a quoted include one int definition to bring in. */
int local;
