/* Takes the line number before a nested include and the file name after it. */
int o = __LINE__;
#include "sub/inner.h"
char *of = __FILE__;
