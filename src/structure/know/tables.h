// The names the structure stage learns from the declarations it reads, kept
// for the whole run in one object that the stage owns: the typedef names of
// the file and of the headers it reads, the types of what they declare, and
// the variadic macros they define. The tables grow with the names declared,
// never with the text.
#pragma once

#include "driver/name_filter.h"
#include "structure/know/types.h"
#include "structure/know/variadic_macros.h"
#include "structure/read/typedef_names.h"

namespace vorn {

// What is known of bool: whether <stdbool.h> made it a name, and which names
// are declared with it, so that a line that stores into none of them needs
// no tokens.
//     bool done; struct opt { bool verbose; };   done, verbose and opt are marked
struct Booleans {
    bool declared = false; // some name's type involves bool: its stores may need !!
    bool stdbool = false;  // <stdbool.h> was included: bool, true and false are its macros
    bool keyword = false;  // _Bool has stood in a piece: declarations may name it
    NameFilter names;      // objects, members, functions, typedef names and tags whose types involve bool

    // True when `name` may be one of those names.
    bool may_name(std::string_view name) const { return declared && names.marked(name); }
};

struct Tables {
    TypedefNames typedef_names;     // what the declaration parser tells declarations by
    TypeTables types;               // what the declared names are
    VariadicMacros variadic_macros; // the macros strict mode expands where they are used
    Booleans booleans;
};

} // namespace vorn
