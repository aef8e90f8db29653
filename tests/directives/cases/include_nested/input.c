/* Takes the line number on both sides of an include that nests another. */
int first = __LINE__;
#include "outer.h"
int after = __LINE__;
