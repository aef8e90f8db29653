// One sweep over the line makes its summary: the region of every character,
// the state at the end, where a line comment starts, the last character of
// code, and which trigger characters and words occur.
//
// The sweep looks at the line 16 characters at a time and keeps two bit
// masks of it: the identifier characters, and the few characters that can
// change the scanner's state or are triggers themselves. Words are read off
// the first mask; the state machine walks the second, so a run of ordinary
// characters costs nothing of its own. A backslash inside a literal takes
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

// The characters the state machine must look at: those that open or close a
// comment or a literal, and the trigger characters.
constexpr std::array<char, 10> special_chars = {'"', '\'', '/', '*', '\\', '#', '?', ':', '=', '('};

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
    std::uint32_t special;
};

#if defined(__SSE2__)

ChunkBits chunk_bits(const char* text)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const auto is = [](__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
    // Signed comparisons: a byte from 0x80 up is negative and so in no range.
    const auto within = [](__m128i x, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    // Setting bit 5 folds the capitals onto the small letters and nothing else onto them.
    const __m128i letters = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i ident = _mm_or_si128(_mm_or_si128(letters, within(v, '0', '9')), is(v, '_'));
    __m128i special = is(v, special_chars[0]);
    for (std::size_t i = 1; i < special_chars.size(); ++i)
        special = _mm_or_si128(special, is(v, special_chars[i]));
    return {static_cast<std::uint32_t>(_mm_movemask_epi8(ident)), static_cast<std::uint32_t>(_mm_movemask_epi8(special))};
}

#else

ChunkBits chunk_bits(const char* text)
{
    ChunkBits bits{0, 0};
    for (unsigned i = 0; i < 16; ++i) {
        const char c = text[i];
        if (is_ident_char(c))
            bits.ident |= 1u << i;
        if (std::find(special_chars.begin(), special_chars.end(), c) != special_chars.end())
            bits.special |= 1u << i;
    }
    return bits;
}

#endif

// One sweep: the line, what it has found so far, and where it stands.
class Sweep {
public:
    Sweep(const std::string& line, LineSummary& summary, bool marking)
        : text_(line.c_str()), size_(line.size()), blocks_(line.size() / 64 + 1), summary_(summary),
          marking_(marking)
    {
    }

    void find_bits();
    void find_words();
    ScanState walk(ScanState state);

    std::uint32_t seen = 0; // the Trigger bits found

private:
    void mark(std::size_t from, std::size_t to, Region region);
    void end_code(std::size_t from, std::size_t to);
    std::size_t word_end(std::size_t block, unsigned bit_in_block) const;

    const char* text_;   // the line, with its terminating NUL at text_[size_]
    std::size_t size_;
    std::size_t blocks_; // 64-bit words of the masks: one clear bit at least after the line
    LineSummary& summary_;
    bool marking_;       // whether walk fills the regions
};

// Fills the two masks, one 64-bit word per 64 characters. The last piece of
// fewer than 16 characters is read as the 16 that end the line, or, in a
// line shorter than that, from a copy: nothing is read outside the line.
void Sweep::find_bits()
{
    if (summary_.ident_bits.size() < blocks_) {
        summary_.ident_bits.resize(blocks_);
        summary_.special_bits.resize(blocks_);
    }
    std::uint64_t* ident = summary_.ident_bits.data();
    std::uint64_t* special = summary_.special_bits.data();
    std::fill(ident, ident + blocks_, 0);
    std::fill(special, special + blocks_, 0);
    const auto put = [ident, special](std::size_t chunk, ChunkBits bits, unsigned drop) {
        const unsigned shift = static_cast<unsigned>(chunk % 4) * 16;
        ident[chunk / 4] |= std::uint64_t{bits.ident >> drop} << shift;
        special[chunk / 4] |= std::uint64_t{bits.special >> drop} << shift;
    };
    const std::size_t whole = size_ / 16;
    for (std::size_t chunk = 0; chunk < whole; ++chunk)
        put(chunk, chunk_bits(text_ + 16 * chunk), 0);
    const std::size_t rest = size_ % 16;
    if (rest != 0 && whole != 0) {
        put(whole, chunk_bits(text_ + size_ - 16), static_cast<unsigned>(16 - rest));
    } else if (rest != 0) {
        char piece[16] = {};
        std::memcpy(piece, text_, rest);
        put(0, chunk_bits(piece), 0);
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

void Sweep::mark(std::size_t from, std::size_t to, Region region)
{
    if (marking_)
        std::fill(summary_.regions.data() + from, summary_.regions.data() + to, region);
}

// Ends a stretch of code: its last character that is not white space is the
// last of the line's code so far.
void Sweep::end_code(std::size_t from, std::size_t to)
{
    mark(from, to, Region::Code);
    for (std::size_t pos = to; pos > from; --pos) {
        if (!is_white(text_[pos - 1])) {
            summary_.last_code = pos - 1;
            return;
        }
    }
}

// Walks the special characters in order from the state `state` the line
// starts in, marking the regions between them; returns the state at the end.
// A special character that an earlier one took with it (the '*' of "/*",
// an escaped character) counts as a trigger all the same.
ScanState Sweep::walk(ScanState state)
{
    std::size_t run = 0;  // where the current region began
    std::size_t next = 0; // the first character not yet taken
    bool line_comment = false;
    for (std::size_t block = 0; block < blocks_; ++block) {
        for (std::uint64_t bits = summary_.special_bits[block]; bits != 0; bits &= bits - 1) {
            const std::size_t pos = 64 * block + static_cast<std::size_t>(std::countr_zero(bits));
            const char c = text_[pos];
            seen |= trigger_of[static_cast<unsigned char>(c)];
            if (line_comment || pos < next)
                continue;
            switch (state) {
            case ScanState::Code:
                if (c == '"' || c == '\'') {
                    end_code(run, pos);
                    run = pos;
                    next = pos + 1;
                    state = c == '"' ? ScanState::InString : ScanState::InCharConstant;
                } else if (c == '/' && text_[pos + 1] == '*') {
                    end_code(run, pos);
                    run = pos;
                    next = pos + 2;
                    state = ScanState::InBlockComment;
                } else if (c == '/' && text_[pos + 1] == '/') {
                    end_code(run, pos);
                    mark(pos, size_, Region::LineComment);
                    summary_.line_comment = pos;
                    seen |= bit(Trigger::LineComment);
                    line_comment = true;
                }
                break;
            case ScanState::InBlockComment:
                if (c == '*' && text_[pos + 1] == '/') {
                    mark(run, pos + 2, Region::BlockComment);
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
                    mark(run, pos + 1, string ? Region::String : Region::CharConstant);
                    run = next = pos + 1;
                    state = ScanState::Code;
                }
                break;
            }
            }
        }
    }
    if (line_comment)
        return ScanState::Code;
    switch (state) {
    case ScanState::Code:
        end_code(run, size_);
        return state;
    case ScanState::InBlockComment:
        mark(run, size_, Region::BlockComment);
        return state;
    case ScanState::InString:
    case ScanState::InCharConstant:
        mark(run, size_, state == ScanState::InString ? Region::String : Region::CharConstant);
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
    Sweep sweep(line, summary, false);
    sweep.find_bits();
    sweep.find_words();
    summary.end_state = sweep.walk(start);
    summary.triggers = sweep.seen;
    summary.current = true;
}

void fill_regions(const std::string& line, ScanState start, LineSummary& summary)
{
    summary.regions.resize(line.size());
    Sweep(line, summary, true).walk(start);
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
