/*
  #  ifdef OLD
#include "old.h"
*/
#ifdef NEW
#endif
