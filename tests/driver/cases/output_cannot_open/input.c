/* Gives the translator one plain declaration to read and write out. */
int x;
