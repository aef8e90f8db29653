// The names the structure stage learns from the declarations it reads, kept
// for the whole run in one object that the stage owns: the typedef names of
// the file and of the headers inlined into it. The tables grow with the
// names declared, never with the text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vorn {

class Tables {
public:
    void add_typedef(std::string_view name) { typedef_names.emplace(name); }
    bool is_typedef(std::string_view name) const { return typedef_names.find(name) != typedef_names.end(); }

private:
    // Looks up a std::string_view without making a std::string of it.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> typedef_names;
};

} // namespace vorn
