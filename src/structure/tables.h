// The names the structure stage learns from the declarations it reads, kept
// for the whole run in one object that the stage owns: the typedef names of
// the file and of the headers inlined into it. The tables grow with the
// names declared, never with the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vorn {

class Tables {
public:
    void add_typedef(std::string_view name)
    {
        typedef_names.emplace(name);
        mark(name);
    }
    bool is_typedef(std::string_view name) const
    {
        return marked(name) && typedef_names.find(name) != typedef_names.end();
    }

private:
    // Looks up a std::string_view without making a std::string of it.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> typedef_names;

    // A filter in front of the set: a name whose bit is clear was never
    // added, so most names the reader asks about cost no lookup. The bit
    // comes from the name's length and three of its characters.
    static constexpr std::size_t filter_bits = 1 << 16;
    static std::size_t filter_index(std::string_view name)
    {
        if (name.empty())
            return 0;
        const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(name[i])); };
        return (name.size() * 40503u + at(0) * 131u + at(name.size() / 2) * 7u + at(name.size() - 1) * 8191u)
               % filter_bits;
    }
    void mark(std::string_view name)
    {
        const std::size_t i = filter_index(name);
        filter[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    bool marked(std::string_view name) const
    {
        const std::size_t i = filter_index(name);
        return (filter[i / 64] >> (i % 64)) & 1u;
    }
    std::array<std::uint64_t, filter_bits / 64> filter{};
};

} // namespace vorn
