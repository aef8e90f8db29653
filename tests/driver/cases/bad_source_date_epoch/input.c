/* Declares a single int, which holds nothing for the translator to rewrite. */
int x;
