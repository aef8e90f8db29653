#include <stdio.h>
  #  include <broken
#include "local.h"
