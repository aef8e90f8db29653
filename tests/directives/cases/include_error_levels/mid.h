/* Passes on to bad.h midway, with a marker on either side. */
m;
#include "bad.h"
not_reached_in_mid;
