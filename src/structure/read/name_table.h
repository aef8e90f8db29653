// The storage behind the structure stage's tables of names: the text of the
// names and declarations kept in large blocks that never move, and a table
// from a name to a value over it. A name is learnt from almost every
// declaration of a header, so learning one must cost neither an allocation
// nor a node of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

// Text kept for as long as the store lives, or until it is cleared; a view
// of kept text stays valid while more is kept.
class TextStore {
public:
    std::string_view keep(std::string_view text)
    {
        if (text.empty())
            return {};
        if (text.size() > block_size / 4) {
            long_texts.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
            std::memcpy(long_texts.back().get(), text.data(), text.size());
            return std::string_view(long_texts.back().get(), text.size());
        }
        if (blocks.empty() || used + text.size() > block_size) {
            blocks.push_back(std::make_unique_for_overwrite<char[]>(block_size));
            used = 0;
        }
        char* at = blocks.back().get() + used;
        std::memcpy(at, text.data(), text.size());
        used += text.size();
        return std::string_view(at, text.size());
    }
    // Forgets all that was kept; the views of it are no longer valid. The
    // first block stays for what comes next.
    void clear()
    {
        if (blocks.size() > 1)
            blocks.resize(1);
        long_texts.clear();
        used = 0;
    }

private:
    static constexpr std::size_t block_size = std::size_t{1} << 16;
    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<std::unique_ptr<char[]>> long_texts;
    std::size_t used = 0; // in the last block
};

// A hash of a name, eight bytes at a time.
inline std::uint64_t name_hash(std::string_view s)
{
    std::uint64_t h = 0x9E3779B97F4A7C15u ^ s.size();
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDu;
        h ^= h >> 32;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, s.data() + i, s.size() - i);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53u;
    return h ^ (h >> 29);
}

// From a name to a value, the names kept in a TextStore the caller gives.
// Open addressing: a value's address changes when the table grows.
template <typename Value>
class NameTable {
public:
    Value* find(std::string_view name)
    {
        const std::size_t i = slot_of(name);
        return i == no_slot ? nullptr : &slots[i].value;
    }
    const Value* find(std::string_view name) const
    {
        const std::size_t i = slot_of(name);
        return i == no_slot ? nullptr : &slots[i].value;
    }
    // The value of `name`, a new one (made as Value()) when it has none;
    // `fresh` tells which. A new name is kept in `store`.
    Value& at(std::string_view name, TextStore& store, bool* fresh = nullptr)
    {
        if ((count + dead + 1) * 2 > slots.size())
            grow();
        const std::uint64_t h = name_hash(name);
        std::size_t reuse = no_slot;
        for (std::size_t i = h & mask();; i = (i + 1) & mask()) {
            Slot& s = slots[i];
            if (s.state == State::Used && s.hash == h && same_name(s.name, name)) {
                if (fresh != nullptr)
                    *fresh = false;
                return s.value;
            }
            if (s.state == State::Erased && reuse == no_slot)
                reuse = i;
            if (s.state == State::Free) {
                if (reuse != no_slot)
                    --dead;
                Slot& target = slots[reuse != no_slot ? reuse : i];
                target.name = store.keep(name);
                target.hash = h;
                target.state = State::Used;
                target.value = Value();
                ++count;
                if (fresh != nullptr)
                    *fresh = true;
                return target.value;
            }
        }
    }
    void erase(std::string_view name)
    {
        const std::size_t i = slot_of(name);
        if (i == no_slot)
            return;
        slots[i].state = State::Erased;
        slots[i].value = Value();
        --count;
        ++dead;
    }
    void clear()
    {
        slots.clear();
        count = dead = 0;
    }
    std::size_t size() const { return count; }

private:
    enum class State : unsigned char { Free, Used, Erased };
    struct Slot {
        std::string_view name;
        std::uint64_t hash = 0;
        State state = State::Free;
        Value value{};
    };
    static constexpr std::size_t no_slot = static_cast<std::size_t>(-1);
    // Equal names; called once the hashes agree, so nearly always on a match,
    // where a plain comparison of the bytes is all there is to do.
    static bool same_name(std::string_view a, std::string_view b)
    {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
    }
    std::size_t slot_of(std::string_view name) const
    {
        if (slots.empty())
            return no_slot;
        const std::uint64_t h = name_hash(name);
        for (std::size_t i = h & mask();; i = (i + 1) & mask()) {
            const Slot& s = slots[i];
            if (s.state == State::Free)
                return no_slot;
            if (s.state == State::Used && s.hash == h && same_name(s.name, name))
                return i;
        }
    }
    std::size_t mask() const { return slots.size() - 1; }
    void grow()
    {
        std::vector<Slot> old = std::move(slots);
        slots.assign(old.empty() ? 64 : (count + 1) * 4 > old.size() ? old.size() * 2 : old.size(), Slot{});
        dead = 0;
        for (Slot& s : old) {
            if (s.state != State::Used)
                continue;
            std::size_t i = s.hash & mask();
            while (slots[i].state != State::Free)
                i = (i + 1) & mask();
            slots[i] = std::move(s);
        }
    }

    std::vector<Slot> slots;
    std::size_t count = 0; // names with a value
    std::size_t dead = 0;  // slots of erased names
};

} // namespace vorn
