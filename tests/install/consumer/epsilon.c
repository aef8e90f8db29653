/*
 * Calls seek with 0, which the prototype in config.h converts to long.
 */
#include "config.h"

void rewind_all(void)
{
    seek(0);
}
