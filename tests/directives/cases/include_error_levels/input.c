/* Starts a chain of includes through mid.h, with markers on both sides. */
a;
#include "mid.h"
not_reached;
