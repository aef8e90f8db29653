// The names the structure stage learns from the declarations it reads, kept
// for the whole run in one object that the stage owns: the typedef names of
// the file and of the headers it reads, and the types of what they declare.
// The tables grow with the names declared, never with the text.
#pragma once

#include <string_view>

#include "structure/name_filter.h"
#include "structure/name_table.h"
#include "structure/types.h"

namespace vorn {

class Tables {
public:
    void add_typedef(std::string_view name)
    {
        typedef_names.at(name, typedef_text) = true;
        filter.mark(name);
    }
    bool is_typedef(std::string_view name) const
    {
        return filter.marked(name) && typedef_names.find(name) != nullptr;
    }

    TypeTables types; // what the declared names are

private:
    TextStore typedef_text;          // the typedef names
    NameTable<bool> typedef_names;   // over typedef_text
    NameFilter filter;
};

} // namespace vorn
