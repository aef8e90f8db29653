/* Reaches a conditional include through inc/mid.h, with a definition on either side. */
int a;
#include "inc/mid.h"
int not_reached;
