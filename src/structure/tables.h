// The names the structure stage learns from the declarations it reads, kept
// for the whole run in one object that the stage owns: the typedef names of
// the file and of the headers it reads, and the types of what they declare.
// The tables grow with the names declared, never with the text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "structure/name_filter.h"
#include "structure/types.h"

namespace vorn {

class Tables {
public:
    void add_typedef(std::string_view name)
    {
        typedef_names.emplace(name);
        filter.mark(name);
    }
    bool is_typedef(std::string_view name) const
    {
        return filter.marked(name) && typedef_names.find(name) != typedef_names.end();
    }

    TypeTables types; // what the declared names are

private:
    // Looks up a std::string_view without making a std::string of it.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> typedef_names;
    NameFilter filter;
};

} // namespace vorn
