// The keywords are found by their first character and their length: most
// names share both with no keyword, so they are told apart with one table
// lookup, and the rest with a comparison or two.
#include "structure/read/words.h"

namespace vorn {

namespace {

constexpr std::size_t max_length = 15; // longer than every keyword

constexpr std::size_t key_of(char first, std::size_t length)
{
    return static_cast<std::size_t>(static_cast<unsigned char>(first) & 0x7F) * (max_length + 1) + length;
}

// The keywords grouped by key: those of key k are
// words_by_key[key_starts[k] .. key_starts[k + 1]).
struct KeyTable {
    std::array<std::uint8_t, 128 * (max_length + 1) + 1> key_starts{};
    std::array<std::uint8_t, known_words.size()> words_by_key{};
};

constexpr KeyTable key_table = [] {
    KeyTable table;
    std::array<std::uint8_t, 128 * (max_length + 1)> counts{};
    for (const KnownWord& w : known_words) {
        if (w.text.size() > max_length || static_cast<unsigned char>(w.text[0]) >= 128)
            throw "a keyword must be short and begin with a basic character";
        ++counts[key_of(w.text[0], w.text.size())];
    }
    std::uint8_t start = 0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        table.key_starts[k] = start;
        start = static_cast<std::uint8_t>(start + counts[k]);
    }
    table.key_starts[counts.size()] = start;
    std::array<std::uint8_t, 128 * (max_length + 1)> filled{};
    for (std::size_t i = 0; i < known_words.size(); ++i) {
        const std::size_t k = key_of(known_words[i].text[0], known_words[i].text.size());
        table.words_by_key[table.key_starts[k] + filled[k]++] = static_cast<std::uint8_t>(i);
    }
    return table;
}();

} // namespace

KeywordId keyword_id(std::string_view word)
{
    if (word.empty() || word.size() > max_length || static_cast<unsigned char>(word[0]) >= 128)
        return 0;
    const std::size_t k = key_of(word[0], word.size());
    for (std::size_t i = key_table.key_starts[k]; i < key_table.key_starts[k + 1]; ++i) {
        const std::uint8_t index = key_table.words_by_key[i];
        const std::string_view text = known_words[index].text;
        if (text.back() == word.back() && text == word)
            return static_cast<KeywordId>(index + 1);
    }
    return 0;
}

} // namespace vorn
