// The storage behind the tables of names that the passes and the structure
// stage keep for the run: the text of the names and what they stand for,
// kept in large blocks that never move, and a table from a name to a value
// over it. A name is learnt from almost every #define and declaration of a
// header, so learning one must cost neither an allocation nor a node of its
// own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/name_filter.h"

namespace vorn {

// Text kept for as long as the store lives, or until it is cleared; a view
// of kept text stays valid while more is kept.
class TextStore {
public:
    std::string_view keep(std::string_view text)
    {
        if (text.empty())
            return {};
        bytes += text.size();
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
        bytes = 0;
    }
    // The bytes kept since the store was made or last cleared.
    std::size_t size() const { return bytes; }

private:
    static constexpr std::size_t block_size = std::size_t{1} << 16;
    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<std::unique_ptr<char[]>> long_texts;
    std::size_t used = 0;  // in the last block
    std::size_t bytes = 0; // kept in all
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
    if (i < s.size()) // an empty view may have no characters behind it at all
        std::memcpy(&w, s.data() + i, s.size() - i);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53u;
    return h ^ (h >> 29);
}

// From a name to a value, the names kept in a TextStore the caller gives.
// The names and values stand in blocks that never move, so that a value
// keeps its address while others are added; the hash table over them holds
// eight bytes a slot (part of the name's hash and the entry's number), so
// that a table of many names costs little more than its entries. An erased
// entry is used again by the next name added.
template <typename Value>
class NameTable {
public:
    Value* find(std::string_view name)
    {
        const std::uint32_t e = entry_of(name);
        return e == no_entry ? nullptr : &entry(e).value;
    }
    const Value* find(std::string_view name) const
    {
        const std::uint32_t e = entry_of(name);
        return e == no_entry ? nullptr : &entry(e).value;
    }
    // The value of `name`, a new one (made as Value()) when it has none;
    // `fresh` tells which. A new name is kept in `store`.
    Value& at(std::string_view name, TextStore& store, bool* fresh = nullptr)
    {
        if ((count + dead + 1) * 2 > slots.size())
            grow();
        const std::uint64_t h = name_hash(name);
        const std::uint32_t tag = tag_of(h);
        std::size_t reuse = no_slot;
        for (std::size_t i = h & mask();; i = (i + 1) & mask()) {
            Slot& s = slots[i];
            if (s.entry < erased && s.tag == tag && same_name(entry(s.entry).name, name)) {
                if (fresh != nullptr)
                    *fresh = false;
                return entry(s.entry).value;
            }
            if (s.entry == erased && reuse == no_slot)
                reuse = i;
            if (s.entry == free) {
                if (reuse != no_slot)
                    --dead;
                Slot& target = slots[reuse != no_slot ? reuse : i];
                target.tag = tag;
                target.entry = new_entry();
                Entry& e = entry(target.entry);
                e.name = store.keep(name);
                ++count;
                if (fresh != nullptr)
                    *fresh = true;
                return e.value;
            }
        }
    }
    // The kept text of `name`, which is kept in `store` when the table has
    // no such name yet (and made one of its names, with a fresh value).
    std::string_view keep(std::string_view name, TextStore& store)
    {
        at(name, store);
        return entry(slots[slot_of(name)].entry).name;
    }
    // Makes `kept`, text the caller has kept already, one of the names, when
    // the table has no such name: nothing is copied.
    void adopt(std::string_view kept)
    {
        if (kept.empty() || slot_of(kept) != no_slot)
            return;
        if ((count + dead + 1) * 2 > slots.size())
            grow();
        const std::uint64_t h = name_hash(kept);
        std::size_t i = h & mask();
        while (slots[i].entry < erased)
            i = (i + 1) & mask();
        if (slots[i].entry == erased)
            --dead;
        slots[i].tag = tag_of(h);
        slots[i].entry = new_entry();
        entry(slots[i].entry).name = kept;
        ++count;
    }
    void erase(std::string_view name)
    {
        const std::size_t i = slot_of(name);
        if (i == no_slot)
            return;
        Entry& e = entry(slots[i].entry);
        e.name = {};
        e.value = Value();
        spare.push_back(slots[i].entry);
        slots[i].entry = erased;
        --count;
        ++dead;
    }
    void clear()
    {
        for (std::uint32_t i = 0; i < entries_used; ++i) {
            Entry& e = entry(i);
            e.name = {};
            e.value = Value();
        }
        entries_used = 0;
        spare.clear();
        slots.clear();
        count = dead = 0;
    }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

private:
    struct Entry {
        std::string_view name;
        Value value{};
    };
    struct Slot {
        std::uint32_t tag = 0;     // the high half of the name's hash
        std::uint32_t entry = free; // the entry's number, or free or erased
    };
    static constexpr std::uint32_t free = 0xFFFFFFFFu;
    static constexpr std::uint32_t erased = 0xFFFFFFFEu;
    static constexpr std::uint32_t no_entry = free;
    static constexpr std::size_t no_slot = static_cast<std::size_t>(-1);
    static constexpr std::size_t block_entries = 256;

    static std::uint32_t tag_of(std::uint64_t h) { return static_cast<std::uint32_t>(h >> 32); }
    // Equal names; called once the hashes agree, so nearly always on a match,
    // where a plain comparison of the bytes is all there is to do.
    static bool same_name(std::string_view a, std::string_view b)
    {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
    }
    Entry& entry(std::uint32_t i) { return blocks[i / block_entries][i % block_entries]; }
    const Entry& entry(std::uint32_t i) const { return blocks[i / block_entries][i % block_entries]; }
    std::uint32_t new_entry()
    {
        if (!spare.empty()) {
            const std::uint32_t e = spare.back();
            spare.pop_back();
            return e;
        }
        if (entries_used == blocks.size() * block_entries)
            blocks.push_back(std::make_unique<Entry[]>(block_entries));
        return entries_used++;
    }
    std::size_t slot_of(std::string_view name) const
    {
        if (slots.empty())
            return no_slot;
        const std::uint64_t h = name_hash(name);
        const std::uint32_t tag = tag_of(h);
        for (std::size_t i = h & mask();; i = (i + 1) & mask()) {
            const Slot& s = slots[i];
            if (s.entry == free)
                return no_slot;
            if (s.entry < erased && s.tag == tag && same_name(entry(s.entry).name, name))
                return i;
        }
    }
    std::uint32_t entry_of(std::string_view name) const
    {
        const std::size_t i = slot_of(name);
        return i == no_slot ? no_entry : slots[i].entry;
    }
    std::size_t mask() const { return slots.size() - 1; }
    // The slots afresh, twice as many when the table is full of names; the
    // entries stay where they are.
    void grow()
    {
        const std::size_t size =
            slots.empty() ? 64 : (count + 1) * 4 > slots.size() ? slots.size() * 2 : slots.size();
        std::vector<Slot> old = std::move(slots);
        slots.assign(size, Slot{});
        dead = 0;
        for (const Slot& s : old) {
            if (s.entry >= erased)
                continue;
            std::size_t i = name_hash(entry(s.entry).name) & mask();
            while (slots[i].entry != free)
                i = (i + 1) & mask();
            slots[i] = s;
        }
    }

    std::vector<std::unique_ptr<Entry[]>> blocks; // the entries, block_entries a block
    std::uint32_t entries_used = 0;               // entries handed out, erased ones among them
    std::vector<std::uint32_t> spare;             // erased entries, for the next names
    std::vector<Slot> slots;
    std::size_t count = 0; // names with a value
    std::size_t dead = 0;  // slots of erased names
};

// From a name to a text, both kept for the run. A text that replaces
// another, or is replaced, is kept once, so that definitions that take
// turns (in the branches of an #if, in a header read again) cost nothing
// the second time.
class NameTexts {
public:
    void set(std::string_view name, std::string_view text)
    {
        filter.mark(name);
        bool fresh = false;
        std::string_view& kept = texts.at(name, store, &fresh);
        if (fresh) {
            kept = store.keep(text);
        } else if (kept != text) {
            replaced.adopt(kept);
            kept = replaced.keep(text, store);
        }
    }
    // `name` stands for nothing from now on; its entry stays for its next text.
    void erase(std::string_view name)
    {
        if (!filter.marked(name))
            return; // most names never stood for a text
        if (std::string_view* kept = texts.find(name); kept != nullptr && !kept->empty()) {
            replaced.adopt(*kept);
            *kept = {};
        }
    }
    // What `name` stands for; null when it stands for nothing.
    const std::string_view* find(std::string_view name) const
    {
        const std::string_view* kept = filter.marked(name) ? texts.find(name) : nullptr;
        return kept != nullptr && !kept->empty() ? kept : nullptr;
    }

private:
    TextStore store;
    NameTable<std::string_view> texts; // over `store`
    NameTable<bool> replaced;          // the texts that replaced others or were replaced, over `store`
    NameFilter filter;                 // the names that ever stood for a text
};

} // namespace vorn
