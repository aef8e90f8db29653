/* Defines one int, then includes nowhere.h if M is defined. */
int m;
#ifdef M
#include "nowhere.h"
#endif
