// The functions of the C89 library whose parameters are not all int or
// char *, for calls to them in files that declare none of them.
#pragma once

#include "structure/know/tables.h"

namespace vorn {

// Adds them to the tables' built-ins.
void learn_builtin_library(Tables& tables);

} // namespace vorn
