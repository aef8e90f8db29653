#include "defs.h"
#include <stdio.h>
int gamma(void) { return GAMMA ??! 1; }
