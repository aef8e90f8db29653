/* Puts an angle-bracket include between two definitions, so its effect stands apart. */
int x;
#include <here.h>
int y;
