// A filter in front of a set of names: a name whose bit is clear was never
// added, so most names a lookup asks about cost no search of the set. The
// bit comes from the name's length and three of its characters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorn {

class NameFilter {
public:
    void mark(std::string_view name)
    {
        const std::size_t i = index(name);
        bits[i / 64] |= std::uint64_t{1} << (i % 64);
    }
    // False when `name` was never marked; true when it may have been.
    bool marked(std::string_view name) const
    {
        const std::size_t i = index(name);
        return (bits[i / 64] >> (i % 64)) & 1u;
    }

private:
    static constexpr std::size_t size = 1 << 16;
    static std::size_t index(std::string_view name)
    {
        if (name.empty())
            return 0;
        const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(name[i])); };
        return (name.size() * 40503u + at(0) * 131u + at(name.size() / 2) * 7u + at(name.size() - 1) * 8191u) % size;
    }
    std::array<std::uint64_t, size / 64> bits{};
};

} // namespace vorn
