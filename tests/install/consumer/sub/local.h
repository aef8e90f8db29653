/* Gives delta.c in the same directory the number it adds. */
#define LOCAL 7
