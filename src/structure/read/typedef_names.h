// The names that the declarations read so far made typedef names. C cannot
// be read without them: "size_t n;" declares n, while "f (x);" calls f, and
// only the typedef names tell the two shapes apart. The declaration parser
// consults them; the stage adds each typedef name it reads.
#pragma once

#include <string_view>

#include "driver/name_filter.h"
#include "driver/name_table.h"

namespace vorn {

class TypedefNames {
public:
    void add(std::string_view name)
    {
        names.at(name, text) = true;
        filter.mark(name);
    }
    // The filter answers most names that are none at once.
    bool contains(std::string_view name) const { return filter.marked(name) && names.find(name) != nullptr; }
    std::size_t size() const { return names.size(); }

private:
    TextStore text;         // the names
    NameTable<bool> names;  // over `text`
    NameFilter filter;
};

} // namespace vorn
