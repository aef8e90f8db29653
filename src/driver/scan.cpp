// One sweep over the line makes its summary: the region of every character,
// the state at the end, where a line comment starts, the last character of
// code, and which trigger characters and words occur.
//
// The sweep looks at the line 16 characters at a time and keeps two bit
// masks of it: the identifier characters, and the five characters that can
// open or close a comment or a literal; it gathers the trigger characters on
// the way. Words are read off the first mask; the state machine walks the
// second, so a run of ordinary characters costs nothing of its own. A backslash inside a literal takes
// the next character with it, so \" and \' never close one; outside
// literals a backslash is an ordinary character.
#include "driver/scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "driver/text.h"

namespace vorn {

namespace {

constexpr std::uint32_t bit(Trigger t)
{
    return static_cast<std::uint32_t>(t);
}

// The characters that open or close a comment or a literal: the state
// machine looks at these and no others.
constexpr std::array<char, 5> delimiter_chars = {'"', '\'', '/', '*', '\\'};

// The trigger characters.
constexpr std::array<char, 6> trigger_chars = {'#', '?', '\\', ':', '=', '('};

// The Trigger bit of each trigger character.
constexpr std::array<std::uint32_t, 256> trigger_of = [] {
    std::array<std::uint32_t, 256> table{};
    table['#'] = bit(Trigger::Hash);
    table['?'] = bit(Trigger::Question);
    table['\\'] = bit(Trigger::Backslash);
    table[':'] = bit(Trigger::Colon);
    table['='] = bit(Trigger::Equals);
    table['('] = bit(Trigger::OpenParen);
    return table;
}();

// True for c, e, r, s, v and '_', which begin the words some pass looks for.
constexpr std::array<bool, 256> word_heads = [] {
    std::array<bool, 256> table{};
    for (char c : {'c', 'e', 'r', 's', 'v', '_'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

// The Trigger bit of the whole word `word`, or 0 for a word no pass looks for.
std::uint32_t word_trigger(const char* word, std::size_t length)
{
    const auto is = [word](const char* wanted, std::size_t n) { return std::memcmp(word, wanted, n) == 0; };
    switch (length) {
    case 4:
        if (is("enum", 4))
            return bit(Trigger::Enum);
        if (is("void", 4))
            return bit(Trigger::Void);
        return is("else", 4) ? bit(Trigger::Else) : 0;
    case 5:
        return is("const", 5) ? bit(Trigger::Const) : 0;
    case 6:
        if (is("signed", 6))
            return bit(Trigger::Signed);
        return is("return", 6) ? bit(Trigger::Return) : 0;
    case 8:
        if (word[0] != '_')
            return is("volatile", 8) ? bit(Trigger::Volatile) : 0;
        if (is("__FILE__", 8) || is("__LINE__", 8) || is("__DATE__", 8) || is("__TIME__", 8))
            return bit(Trigger::PredefinedMacro);
        return 0;
    default:
        return 0;
    }
}

// The masks of 16 characters: bit i stands for text[i].
struct ChunkBits {
    std::uint32_t ident;
    std::uint32_t delimiters;
    std::uint32_t triggers;
};

#if defined(__SSE2__)

// With `full` clear, only the delimiters: the layout needs no more.
template <bool full>
ChunkBits chunk_bits(const char* text)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const auto any_of = [&is](const auto& chars) {
        __m128i found = is(chars[0]);
        for (std::size_t i = 1; i < chars.size(); ++i)
            found = _mm_or_si128(found, is(chars[i]));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(found));
    };
    if constexpr (!full)
        return {0, any_of(delimiter_chars), 0};
    // Signed comparisons: a byte from 0x80 up is negative and so in no range.
    const auto within = [](__m128i x, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    // Setting bit 5 folds the capitals onto the small letters and nothing else onto them.
    const __m128i letters = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i ident = _mm_or_si128(_mm_or_si128(letters, within(v, '0', '9')), is('_'));
    return {static_cast<std::uint32_t>(_mm_movemask_epi8(ident)), any_of(delimiter_chars), any_of(trigger_chars)};
}

#else

template <bool full>
ChunkBits chunk_bits(const char* text)
{
    ChunkBits bits{0, 0, 0};
    const auto in = [](const auto& chars, char c) { return std::find(chars.begin(), chars.end(), c) != chars.end(); };
    for (unsigned i = 0; i < 16; ++i) {
        const char c = text[i];
        if (is_ident_char(c))
            bits.ident |= 1u << i;
        if (in(delimiter_chars, c))
            bits.delimiters |= 1u << i;
        if (in(trigger_chars, c))
            bits.triggers |= 1u << i;
    }
    return bits;
}

#endif

// One sweep: the line, what it has found so far, and where it stands.
class Sweep {
public:
    Sweep(const std::string& line, LineSummary& summary)
        : text_(line.c_str()), size_(line.size()), blocks_(line.size() / 64 + 1), summary_(summary)
    {
    }

    // Each is called once per sweep: inlined, they share what the compiler
    // keeps in registers.
    template <bool full>
    [[gnu::always_inline]] inline void find_bits();
    [[gnu::always_inline]] inline void find_words();
    template <bool marking>
    [[gnu::always_inline]] inline ScanState walk(ScanState state);

    std::uint32_t seen = 0; // the Trigger bits found

private:
    template <bool marking>
    void mark(std::size_t from, std::size_t to, Region region);
    template <bool marking>
    void end_code(std::size_t from, std::size_t to);
    std::size_t word_end(std::size_t block, unsigned bit_in_block) const;

    const char* text_;   // the line, with its terminating NUL at text_[size_]
    std::size_t size_;
    std::size_t blocks_; // 64-bit words of the masks: one clear bit at least after the line
    LineSummary& summary_;
};

// Fills the masks, one 64-bit word per 64 characters, and gathers the
// trigger characters; with `full` clear, the delimiters alone. The last
// piece of fewer than 16 characters is read as the 16 characters that end
// the line, or, in a line shorter than that, from a copy, so that nothing is
// read outside the line.
template <bool full>
void Sweep::find_bits()
{
    if (summary_.ident_bits.size() < blocks_) {
        summary_.ident_bits.resize(blocks_);
        summary_.delimiter_bits.resize(blocks_);
    }
    const std::size_t whole = size_ / 16;
    const std::size_t rest = size_ % 16;
    const std::size_t chunks = whole + (rest != 0 ? 1 : 0);
    char piece[16] = {};
    if (whole == 0)
        std::memcpy(piece, text_, rest);
    for (std::size_t block = 0; block < blocks_; ++block) {
        std::uint64_t ident = 0;
        std::uint64_t delimiters = 0;
        std::uint64_t triggers = 0;
        for (std::size_t chunk = 4 * block; chunk < std::min(chunks, 4 * block + 4); ++chunk) {
            const char* at = text_ + 16 * chunk;
            unsigned drop = 0; // characters read before the chunk's first
            if (chunk == whole) {
                at = whole == 0 ? piece : text_ + size_ - 16;
                drop = whole == 0 ? 0 : static_cast<unsigned>(16 - rest);
            }
            const ChunkBits bits = chunk_bits<full>(at);
            const unsigned shift = static_cast<unsigned>(chunk % 4) * 16;
            ident |= std::uint64_t{bits.ident >> drop} << shift;
            delimiters |= std::uint64_t{bits.delimiters >> drop} << shift;
            triggers |= std::uint64_t{bits.triggers >> drop} << shift;
        }
        summary_.ident_bits[block] = ident;
        summary_.delimiter_bits[block] = delimiters;
        for (; triggers != 0; triggers &= triggers - 1)
            seen |= trigger_of[static_cast<unsigned char>(text_[64 * block + std::countr_zero(triggers)])];
    }
}

// Where the identifier whose first character is bit `bit_in_block` of
// `block` ends; a clear bit always follows the line.
std::size_t Sweep::word_end(std::size_t block, unsigned bit_in_block) const
{
    std::uint64_t outside = ~summary_.ident_bits[block] & (~std::uint64_t{0} << bit_in_block);
    while (outside == 0)
        outside = ~summary_.ident_bits[++block];
    return 64 * block + static_cast<std::size_t>(std::countr_zero(outside));
}

// Every identifier, whole, wherever it stands: as a search for a whole word
// finds it, in comments and literals too.
void Sweep::find_words()
{
    std::uint64_t before = 0; // whether the character before the block is an identifier character
    for (std::size_t block = 0; block < blocks_; ++block) {
        const std::uint64_t ident = summary_.ident_bits[block];
        std::uint64_t starts = ident & ~((ident << 1) | before);
        before = ident >> 63;
        for (; starts != 0; starts &= starts - 1) {
            const auto offset = static_cast<unsigned>(std::countr_zero(starts));
            const std::size_t start = 64 * block + offset;
            if (word_heads[static_cast<unsigned char>(text_[start])])
                seen |= word_trigger(text_ + start, word_end(block, offset) - start);
        }
    }
}

template <bool marking>
void Sweep::mark(std::size_t from, std::size_t to, Region region)
{
    if constexpr (marking)
        std::fill(summary_.regions.data() + from, summary_.regions.data() + to, region);
}

// Ends a stretch of code: its last character that is not white space is the
// last of the line's code so far.
template <bool marking>
void Sweep::end_code(std::size_t from, std::size_t to)
{
    mark<marking>(from, to, Region::Code);
    if constexpr (!marking) {
        for (std::size_t pos = to; pos > from; --pos) {
            if (!is_white(text_[pos - 1])) {
                summary_.last_code = pos - 1;
                return;
            }
        }
    }
}

// Walks the delimiters in order from the state `state` the line starts in,
// and returns the state at the end. Unless `marking`, it notes the line
// comment and the last character of code; when `marking`, it fills the
// regions between the delimiters.
template <bool marking>
ScanState Sweep::walk(ScanState state)
{
    std::size_t run = 0;  // where the current region began
    std::size_t next = 0; // the first character not yet taken: "/*", "*/" and an escape take two
    for (std::size_t block = 0; block < blocks_; ++block) {
        for (std::uint64_t bits = summary_.delimiter_bits[block]; bits != 0; bits &= bits - 1) {
            const std::size_t pos = 64 * block + static_cast<std::size_t>(std::countr_zero(bits));
            if (pos < next)
                continue;
            const char c = text_[pos];
            switch (state) {
            case ScanState::Code:
                if (c == '"' || c == '\'') {
                    end_code<marking>(run, pos);
                    run = pos;
                    next = pos + 1;
                    state = c == '"' ? ScanState::InString : ScanState::InCharConstant;
                } else if (c == '/' && text_[pos + 1] == '*') {
                    end_code<marking>(run, pos);
                    run = pos;
                    next = pos + 2;
                    state = ScanState::InBlockComment;
                } else if (c == '/' && text_[pos + 1] == '/') {
                    end_code<marking>(run, pos);
                    mark<marking>(pos, size_, Region::LineComment);
                    if constexpr (!marking) {
                        summary_.line_comment = pos;
                        seen |= bit(Trigger::LineComment);
                    }
                    return ScanState::Code;
                }
                break;
            case ScanState::InBlockComment:
                if (c == '*' && text_[pos + 1] == '/') {
                    mark<marking>(run, pos + 2, Region::BlockComment);
                    run = next = pos + 2;
                    state = ScanState::Code;
                }
                break;
            case ScanState::InString:
            case ScanState::InCharConstant: {
                const bool string = state == ScanState::InString;
                if (c == '\\') {
                    next = pos + 2;
                } else if (c == (string ? '"' : '\'')) {
                    mark<marking>(run, pos + 1, string ? Region::String : Region::CharConstant);
                    run = next = pos + 1;
                    state = ScanState::Code;
                }
                break;
            }
            }
        }
    }
    switch (state) {
    case ScanState::Code:
        end_code<marking>(run, size_);
        return state;
    case ScanState::InBlockComment:
        mark<marking>(run, size_, Region::BlockComment);
        return state;
    case ScanState::InString:
    case ScanState::InCharConstant:
        mark<marking>(run, size_, state == ScanState::InString ? Region::String : Region::CharConstant);
        // Only a final backslash carries a literal to the next line; one
        // that does not close by the end of its line ends there.
        return next > size_ ? state : ScanState::Code;
    }
    return state;
}

} // namespace

void summarise_line(const std::string& line, ScanState start, LineSummary& summary)
{
    summary.line_comment = std::string::npos;
    summary.last_code = std::string::npos;
    summary.regions_filled = false;
    Sweep sweep(line, summary);
    sweep.find_bits<true>();
    sweep.find_words();
    summary.end_state = sweep.walk<false>(start);
    summary.triggers = sweep.seen;
    summary.triggers_known = true;
    summary.layout_known = true;
}

void summarise_layout(const std::string& line, ScanState start, LineSummary& summary)
{
    summary.line_comment = std::string::npos;
    summary.last_code = std::string::npos;
    summary.regions_filled = false;
    Sweep sweep(line, summary);
    sweep.find_bits<false>();
    summary.end_state = sweep.walk<false>(start);
    summary.triggers |= sweep.seen;
    summary.layout_known = true;
}

void fill_regions(const std::string& line, ScanState start, LineSummary& summary)
{
    summary.regions.resize(line.size());
    Sweep(line, summary).walk<true>(start);
    summary.regions_filled = true;
}

ScanState scan_line(std::string_view line, ScanState start, std::vector<Region>& regions)
{
    LineSummary summary;
    const std::string text(line);
    summarise_line(text, start, summary);
    fill_regions(text, start, summary);
    regions = std::move(summary.regions);
    return summary.end_state;
}

ScanState scan_end_state(std::string_view line, ScanState start)
{
    LineSummary summary;
    summarise_line(std::string(line), start, summary);
    return summary.end_state;
}

} // namespace vorn
