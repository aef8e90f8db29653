// The names the structure stage learns from the declarations it reads, kept
// for the whole run in one object that the stage owns: the typedef names of
// the file and of the headers it reads, and the types of what they declare.
// The tables grow with the names declared, never with the text.
#pragma once

#include "structure/know/types.h"
#include "structure/read/typedef_names.h"

namespace vorn {

struct Tables {
    TypedefNames typedef_names; // what the declaration parser tells declarations by
    TypeTables types;           // what the declared names are
};

} // namespace vorn
