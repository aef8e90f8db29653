// One sweep over the line makes its summary: the trigger characters and
// words it holds, and its layout: the region of every character (filled only
// when a pass asks), the state at the end, where a line comment starts and
// the last character of code.
//
// The sweep looks at the line 16 characters at a time and keeps three bit
// masks of it: the identifier characters, the first letters of the words a
// pass looks for, and the five characters that can open or close a comment
// or a literal; it notes the trigger characters on the way. Words are read
// off the first two masks; the state machine walks the third, so a run of
// ordinary characters costs nothing of its own. A backslash inside a literal
// takes the next character with it, so \" and \' never close one; outside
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
#include <tmmintrin.h>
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

// The first letters of the words some pass looks for.
constexpr std::array<char, 6> word_heads = {'c', 'e', 'r', 's', 'v', '_'};

// The trigger characters, in the order of their bits in a trigger set.
constexpr std::array<char, 6> trigger_chars = {'#', '(', ':', '=', '?', '\\'};
constexpr std::array<Trigger, 6> trigger_of_char = {
    Trigger::Hash, Trigger::OpenParen, Trigger::Colon, Trigger::Equals, Trigger::Question, Trigger::Backslash,
};

// The Trigger bits of each set of trigger characters.
constexpr std::array<std::uint32_t, 64> triggers_of_set = [] {
    std::array<std::uint32_t, 64> table{};
    for (std::size_t set = 0; set < table.size(); ++set) {
        for (std::size_t i = 0; i < trigger_of_char.size(); ++i) {
            if ((set >> i) & 1u)
                table[set] |= bit(trigger_of_char[i]);
        }
    }
    return table;
}();

// The trigger set of each character: one bit, or none.
constexpr std::array<unsigned char, 256> trigger_set_of = [] {
    std::array<unsigned char, 256> table{};
    for (std::size_t i = 0; i < trigger_chars.size(); ++i)
        table[static_cast<unsigned char>(trigger_chars[i])] = static_cast<unsigned char>(1u << i);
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
        return is("_Generic", 8) ? bit(Trigger::Generic) : 0;
    default:
        return 0;
    }
}

// The masks of 16 characters: bit i stands for text[i].
struct ChunkBits {
    std::uint32_t ident;
    std::uint32_t heads;
    std::uint32_t delimiters;
};

bool is_one_of(const auto& chars, char c)
{
    return std::find(chars.begin(), chars.end(), c) != chars.end();
}

// A classifier gives the masks of 16 characters at a time, and at the end
// the set of trigger characters among all it was given; with `full` clear it
// may give the delimiters alone, which is all the layout needs. All three
// give the same, one character at a time or sixteen.

// One at a time, on any machine.
struct PlainClassifier {
    unsigned trigger_set = 0;

    template <bool full>
    ChunkBits bits(const char* text)
    {
        ChunkBits bits{0, 0, 0};
        for (unsigned i = 0; i < 16; ++i) {
            const char c = text[i];
            bits.ident |= static_cast<std::uint32_t>(is_ident_char(c)) << i;
            bits.heads |= static_cast<std::uint32_t>(is_one_of(word_heads, c)) << i;
            bits.delimiters |= static_cast<std::uint32_t>(is_one_of(delimiter_chars, c)) << i;
            trigger_set |= trigger_set_of[static_cast<unsigned char>(c)];
        }
        return bits;
    }

    std::uint32_t triggers() const { return triggers_of_set[trigger_set]; }
};

#if defined(__SSE2__)

// Sixteen at a time with SSE2, which every x86-64 machine has: a comparison
// for each character that is looked for.
struct Sse2Classifier {
    unsigned trigger_set = 0;

    template <bool full>
    ChunkBits bits(const char* text)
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
            return {0, 0, any_of(delimiter_chars)};
        for (std::size_t i = 0; i < trigger_chars.size(); ++i)
            trigger_set |= static_cast<unsigned>(_mm_movemask_epi8(is(trigger_chars[i])) != 0) << i;
        // Signed comparisons: a byte from 0x80 up is negative and so in no range.
        const auto within = [](__m128i x, char low, char high) {
            return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(low - 1))),
                                 _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(high + 1))));
        };
        // Setting bit 5 folds the capitals onto the small letters and nothing else onto them.
        const __m128i letters = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
        const __m128i ident = _mm_or_si128(_mm_or_si128(letters, within(v, '0', '9')), is('_'));
        return {static_cast<std::uint32_t>(_mm_movemask_epi8(ident)), any_of(word_heads), any_of(delimiter_chars)};
    }

    std::uint32_t triggers() const { return triggers_of_set[trigger_set]; }
};

// Sixteen at a time with SSSE3's byte shuffle, which looks up the two halves
// of every byte in tables of 16 at once. Each entry has a bit for each group
// of characters that share high and low halves: a byte belongs to a group
// when both its halves have the group's bit.
struct NibbleClassifier {
    // A group: the high halves and the low halves of its characters, a bit
    // for each value from 0 to 15.
    struct Group {
        std::uint16_t high;
        std::uint16_t low;
    };
    static constexpr std::array<Group, 8> groups = {{
        {1u << 3, 0x03FF},           // 0-9
        {1u << 4 | 1u << 6, 0xFFFE}, // A-O, a-o
        {1u << 5 | 1u << 7, 0x07FF}, // P-Z, p-z
        {1u << 5, 1u << 15},         // _
        {1u << 6, 1u << 3 | 1u << 5}, // c e
        {1u << 7, 0x004C},           // r s v: 0x72, 0x73, 0x76
        {1u << 2, 0x8484},           // " ' * /: 0x22, 0x27, 0x2A, 0x2F
        {1u << 5, 1u << 12},         // the backslash, 0x5C
    }};
    static constexpr unsigned ident_groups = 0x0F;
    static constexpr unsigned head_groups = 1u << 3 | 1u << 4 | 1u << 5;
    static constexpr unsigned delimiter_groups = 1u << 6 | 1u << 7;
    // The trigger characters, each a group of its own, in trigger_chars' order.
    static constexpr std::array<Group, 6> trigger_groups = {{
        {1u << 2, 1u << 3}, {1u << 2, 1u << 8}, {1u << 3, 1u << 10}, {1u << 3, 1u << 13}, {1u << 3, 1u << 15},
        {1u << 5, 1u << 12},
    }};

    // The table of the high halves (`high`) or of the low ones for `of`.
    template <std::size_t count>
    static constexpr std::array<unsigned char, 16> table(const std::array<Group, count>& of, bool high)
    {
        std::array<unsigned char, 16> entries{};
        for (std::size_t g = 0; g < of.size(); ++g) {
            for (unsigned half = 0; half < 16; ++half) {
                if (((high ? of[g].high : of[g].low) >> half) & 1u)
                    entries[half] |= static_cast<unsigned char>(1u << g);
            }
        }
        return entries;
    }

    __m128i trigger_sets = _mm_setzero_si128(); // each byte: the trigger set of the characters at its place

    template <bool full>
    [[gnu::target("ssse3")]] ChunkBits bits(const char* text);
    [[gnu::target("ssse3")]] std::uint32_t triggers() const;
};

[[gnu::target("ssse3")]] inline __m128i load(const std::array<unsigned char, 16>& table)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data()));
}

template <bool full>
[[gnu::target("ssse3")]] inline ChunkBits NibbleClassifier::bits(const char* text)
{
    static constexpr auto high_table = table(groups, true);
    static constexpr auto low_table = table(groups, false);
    static constexpr auto trigger_high_table = table(trigger_groups, true);
    static constexpr auto trigger_low_table = table(trigger_groups, false);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i halves = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), halves);
    const __m128i low = _mm_and_si128(v, halves);
    const __m128i group = _mm_and_si128(_mm_shuffle_epi8(load(high_table), high), _mm_shuffle_epi8(load(low_table), low));
    const auto in = [&group](unsigned wanted) {
        const __m128i outside =
            _mm_cmpeq_epi8(_mm_and_si128(group, _mm_set1_epi8(static_cast<char>(wanted))), _mm_setzero_si128());
        return ~static_cast<std::uint32_t>(_mm_movemask_epi8(outside)) & 0xFFFF;
    };
    if constexpr (!full)
        return {0, 0, in(delimiter_groups)};
    trigger_sets = _mm_or_si128(trigger_sets, _mm_and_si128(_mm_shuffle_epi8(load(trigger_high_table), high),
                                                            _mm_shuffle_epi8(load(trigger_low_table), low)));
    return {in(ident_groups), in(head_groups), in(delimiter_groups)};
}

[[gnu::target("ssse3")]] inline std::uint32_t NibbleClassifier::triggers() const
{
    __m128i sets = _mm_or_si128(trigger_sets, _mm_srli_si128(trigger_sets, 8));
    sets = _mm_or_si128(sets, _mm_srli_si128(sets, 4));
    sets = _mm_or_si128(sets, _mm_srli_si128(sets, 2));
    sets = _mm_or_si128(sets, _mm_srli_si128(sets, 1));
    return triggers_of_set[static_cast<unsigned>(_mm_cvtsi128_si32(sets)) & 0x3F];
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
    template <class Classifier, bool full>
    [[gnu::always_inline]] inline void find_bits(Classifier& classifier);
    template <bool marking>
    [[gnu::always_inline]] inline ScanState walk(ScanState state);

    std::uint32_t seen = 0; // the Trigger bits of the words and line comments found

private:
    [[gnu::always_inline]] inline void find_words(std::size_t block, std::uint64_t ident, std::uint64_t starts);
    template <bool marking>
    void mark(std::size_t from, std::size_t to, Region region);
    template <bool marking>
    void end_code(std::size_t from, std::size_t to);

    const char* text_;   // the line, with its terminating NUL at text_[size_]
    std::size_t size_;
    std::size_t blocks_; // 64-bit words of the masks: one clear bit at least after the line
    LineSummary& summary_;
};

// Fills the delimiter mask, one 64-bit word per 64 characters, and finds
// the words (unless `full` is clear: then the delimiters are all it finds).
// The last piece of fewer than 16 characters is read as the 16 characters
// that end the line, or, in a line shorter than that, from a copy, so that
// nothing is read outside the line.
template <class Classifier, bool full>
void Sweep::find_bits(Classifier& classifier)
{
    if (summary_.delimiter_bits.size() < blocks_)
        summary_.delimiter_bits.resize(blocks_);
    char piece[16] = {};
    if (size_ < 16)
        std::memcpy(piece, text_, size_);
    std::uint64_t before = 0; // whether the character before the block is an identifier character
    for (std::size_t block = 0; block < blocks_; ++block) {
        const char* at = text_ + 64 * block;
        const std::size_t count = std::min<std::size_t>(size_ - 64 * block, 64);
        std::uint64_t ident = 0;
        std::uint64_t heads = 0;
        std::uint64_t delimiters = 0;
        const auto add = [&](ChunkBits bits, std::size_t shift) {
            ident |= std::uint64_t{bits.ident} << shift;
            heads |= std::uint64_t{bits.heads} << shift;
            delimiters |= std::uint64_t{bits.delimiters} << shift;
        };
        std::size_t done = 0;
        for (; done + 16 <= count; done += 16)
            add(classifier.template bits<full>(at + done), done);
        if (done < count) {
            ChunkBits last = classifier.template bits<full>(size_ < 16 ? piece : text_ + size_ - 16);
            if (size_ >= 16) {
                // The 16 characters that end the line: drop those read before the piece.
                const auto drop = static_cast<unsigned>(16 - (count - done));
                last = {last.ident >> drop, last.heads >> drop, last.delimiters >> drop};
            }
            add(last, done);
        }
        summary_.delimiter_bits[block] = delimiters;
        if constexpr (full) {
            const std::uint64_t starts = ident & ~((ident << 1) | before);
            before = ident >> 63;
            find_words(block, ident, starts & heads);
        }
    }
}

// Looks up each word that begins at a bit of `starts` in `block`, whose
// identifier characters are `ident`. Words are taken whole wherever they
// stand, as a search for a whole word finds them, in comments and literals.
void Sweep::find_words(std::size_t block, std::uint64_t ident, std::uint64_t starts)
{
    for (; starts != 0; starts &= starts - 1) {
        const auto offset = static_cast<unsigned>(std::countr_zero(starts));
        const std::size_t start = 64 * block + offset;
        const std::uint64_t outside = ~ident & (~std::uint64_t{0} << offset);
        std::size_t end = 64 * block + static_cast<std::size_t>(std::countr_zero(outside));
        if (outside == 0) {
            // The word goes on into the next block, whose mask is not made yet.
            end = 64 * block + 64;
            while (is_ident_char(text_[end]))
                ++end;
        }
        seen |= word_trigger(text_ + start, end - start);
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

// A whole sweep, or (`full` clear) the sweep of the layout alone.
template <class Classifier, bool full>
[[gnu::always_inline]] inline void sweep_line(const std::string& line, ScanState start, LineSummary& summary)
{
    summary.line_comment = std::string::npos;
    summary.last_code = std::string::npos;
    summary.regions_filled = false;
    Sweep sweep(line, summary);
    Classifier classifier;
    sweep.find_bits<Classifier, full>(classifier);
    summary.end_state = sweep.walk<false>(start);
    if constexpr (full) {
        summary.triggers = sweep.seen | classifier.triggers();
        summary.triggers_known = true;
    } else {
        summary.triggers |= sweep.seen;
    }
    summary.layout_known = true;
}

#if defined(__SSE2__)

// The nibble classifier's sweeps, built for machines with SSSE3.
template <bool full>
[[gnu::target("ssse3")]] void sweep_line_by_nibbles(const std::string& line, ScanState start, LineSummary& summary)
{
    sweep_line<NibbleClassifier, full>(line, start, summary);
}

#endif

template <bool full>
[[gnu::always_inline]] inline void sweep_line_with(Classifier classifier, const std::string& line, ScanState start,
                                                   LineSummary& summary)
{
    switch (classifier) {
#if defined(__SSE2__)
    case Classifier::Nibbles:
        sweep_line_by_nibbles<full>(line, start, summary);
        return;
    case Classifier::Sse2:
        sweep_line<Sse2Classifier, full>(line, start, summary);
        return;
#endif
    default:
        sweep_line<PlainClassifier, full>(line, start, summary);
        return;
    }
}

// The fastest classifier this machine has, found out once.
Classifier best_classifier()
{
#if defined(__SSE2__)
    static const Classifier best = __builtin_cpu_supports("ssse3") ? Classifier::Nibbles : Classifier::Sse2;
    return best;
#else
    return Classifier::Plain;
#endif
}

} // namespace

std::vector<Classifier> usable_classifiers()
{
    std::vector<Classifier> usable = {Classifier::Plain};
#if defined(__SSE2__)
    usable.push_back(Classifier::Sse2);
    if (best_classifier() == Classifier::Nibbles)
        usable.push_back(Classifier::Nibbles);
#endif
    return usable;
}

void summarise_line_with(Classifier classifier, const std::string& line, ScanState start, LineSummary& summary)
{
    sweep_line_with<true>(classifier, line, start, summary);
}

void summarise_line(const std::string& line, ScanState start, LineSummary& summary)
{
    sweep_line_with<true>(best_classifier(), line, start, summary);
}

void summarise_layout(const std::string& line, ScanState start, LineSummary& summary)
{
    sweep_line_with<false>(best_classifier(), line, start, summary);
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
