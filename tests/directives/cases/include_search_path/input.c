#include <lib.h>
#include "quoted.h"
#include "both.h"
