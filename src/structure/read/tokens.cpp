// One left-to-right sweep per line. A backslash inside a literal takes the
// next character with it; a literal that does not close ends with its line
// unless a final backslash continues it, as the line passes' scanner has it.
// A directive is recognised only on a line that begins in code, so a '#'
// inside a comment that opened on an earlier line starts nothing.
#include "structure/read/tokens.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "structure/read/chars.h"

namespace vorn {

namespace {

// The length of the punctuator at `pos`: "...", "<<=", ">>=", the two-char
// operators, else one character.
std::size_t punctuator_length(std::string_view text, std::size_t pos)
{
    const char c = text[pos];
    const char d = pos + 1 < text.size() ? text[pos + 1] : '\0';
    const char e = pos + 2 < text.size() ? text[pos + 2] : '\0';
    switch (c) {
    case '.':
        return d == '.' && e == '.' ? 3 : 1;
    case '<':
    case '>':
        if (d == c)
            return e == '=' ? 3 : 2;
        return d == '=' ? 2 : 1;
    case '-':
        return d == '>' || d == '-' || d == '=' ? 2 : 1;
    case '+':
    case '&':
    case '|':
        return d == c || d == '=' ? 2 : 1;
    case '=':
    case '!':
    case '*':
    case '/':
    case '%':
    case '^':
        return d == '=' ? 2 : 1;
    case '#':
        return d == '#' ? 2 : 1;
    default:
        return 1;
    }
}

// Where the run of name characters (letters, digits, '_') that goes on at
// `pos` ends. Most names are read sixteen characters at a time with SSE2,
// which every x86-64 machine has, and the end of the line one at a time.
std::size_t end_of_name(std::string_view text, std::size_t pos)
{
    const std::size_t n = text.size();
#if defined(__SSE2__)
    // Signed comparisons: a byte from 0x80 up is negative and so in no range.
    const auto within = [](__m128i x, char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    for (; pos + 16 <= n; pos += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
        // Setting bit 5 folds the capitals onto the small letters and nothing else onto them.
        const __m128i letters = within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
        const __m128i names = _mm_or_si128(_mm_or_si128(letters, within(v, '0', '9')),
                                           _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
        const auto others = ~static_cast<std::uint32_t>(_mm_movemask_epi8(names)) & 0xFFFFu;
        if (others != 0)
            return pos + static_cast<std::size_t>(std::countr_zero(others));
    }
#endif
    while (pos < n && is_name_char(text[pos]))
        ++pos;
    return pos;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Where a literal whose body starts at `pos` ends (one past its closing
// quote, or the end of the text), and whether a final backslash continues it.
struct LiteralEnd {
    std::size_t end;
    bool continues;
};

LiteralEnd scan_literal(std::string_view text, std::size_t pos, char quote)
{
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\\') {
            if (pos + 1 == text.size())
                return {text.size(), true};
            pos += 2;
            continue;
        }
        ++pos;
        if (c == quote)
            return {pos, false};
    }
    return {text.size(), false};
}

bool is_literal_prefix(std::string_view word)
{
    return word == "L" || word == "u" || word == "U" || word == "u8";
}

// Where a preprocessing number that starts at `pos` ends: digits, letters,
// '_', '.', and a sign right after an exponent letter.
std::size_t end_of_number(std::string_view text, std::size_t pos)
{
    std::size_t i = pos + 1;
    while (i < text.size()) {
        const char c = text[i];
        if ((c == 'e' || c == 'E' || c == 'p' || c == 'P') && i + 1 < text.size()
            && (text[i + 1] == '+' || text[i + 1] == '-'))
            i += 2;
        else if (is_name_char(c) || c == '.')
            ++i;
        else
            break;
    }
    return i;
}

// Appends the token of `kind` that spans [begin, end) of `text`, which is
// line `line` from column `offset` on.
inline void append_token(std::vector<Token>& out, std::string_view text, TokenKind kind, std::size_t line,
                  std::size_t offset, std::size_t begin, std::size_t end, bool continues, bool continued)
{
    const KeywordId keyword =
        kind == TokenKind::Identifier ? keyword_id(std::string_view(text.data() + begin, end - begin)) : 0;
    out.push_back(Token{kind, continues, continued, begin < end ? text[begin] : '\0', keyword, line, offset + begin,
                        offset + end});
}

// Where the tokens of a sweep go: into `out`, or nowhere for a sweep that
// only wants to know what is open at the end; they come from line `line`,
// columns counted from `offset`.
struct TokenSink {
    std::vector<Token>* out;
    std::size_t line;
    std::size_t offset;

    void emit(std::string_view text, TokenKind kind, std::size_t begin, std::size_t end, bool continues) const
    {
        if (out != nullptr)
            append_token(*out, text, kind, line, offset, begin, end, continues, false);
    }
};

// Sweeps `text` from `pos` as code, handing each token to `sink`; returns
// what is open at the end.
LexState sweep_code(std::string_view text, std::size_t pos, const TokenSink& sink)
{
    const std::size_t n = text.size();
    std::size_t i = pos;
    while (i < n) {
        const char c = text[i];
        const CharClass cls = class_of(c);
        if (cls == CharClass::Blank) {
            ++i;
        } else if (cls == CharClass::Letter) {
            const std::size_t j = end_of_name(text, i + 1);
            if (j < n && (text[j] == '"' || text[j] == '\'') && is_literal_prefix(text.substr(i, j - i))) {
                const LiteralEnd lit = scan_literal(text, j + 1, text[j]);
                sink.emit(text, text[j] == '"' ? TokenKind::String : TokenKind::CharConstant, i, lit.end, lit.continues);
                if (lit.continues)
                    return text[j] == '"' ? LexState::InString : LexState::InCharConstant;
                i = lit.end;
            } else {
                sink.emit(text, TokenKind::Identifier, i, j, false);
                i = j;
            }
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            if (close == std::string_view::npos) {
                sink.emit(text, TokenKind::Comment, i, n, true);
                return LexState::InBlockComment;
            }
            sink.emit(text, TokenKind::Comment, i, close + 2, false);
            i = close + 2;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            sink.emit(text, TokenKind::Comment, i, n, false);
            return LexState::Code;
        } else if (c == '"' || c == '\'') {
            const LiteralEnd lit = scan_literal(text, i + 1, c);
            sink.emit(text, c == '"' ? TokenKind::String : TokenKind::CharConstant, i, lit.end, lit.continues);
            if (lit.continues)
                return c == '"' ? LexState::InString : LexState::InCharConstant;
            i = lit.end;
        } else if (cls == CharClass::Digit || (c == '.' && i + 1 < n && is_digit(text[i + 1]))) {
            const std::size_t j = end_of_number(text, i);
            sink.emit(text, TokenKind::Number, i, j, false);
            i = j;
        } else {
            const std::size_t length = punctuator_length(text, i);
            sink.emit(text, TokenKind::Punctuator, i, i + length, false);
            i += length;
        }
    }
    return LexState::Code;
}

// A directive line: one token; what is open at its end decides how the next
// line begins.
void directive_line(std::string_view text, std::size_t line, bool continued, LexState& state,
                    std::vector<Token>& out)
{
    const bool continues = !text.empty() && text.back() == '\\';
    append_token(out, text, TokenKind::Directive, line, 0, 0, text.size(), continues, continued);
    if (continues) {
        state = LexState::InDirective;
        return;
    }
    state = LexState::Code;
    if (text.find("/*") != std::string_view::npos) {
        if (sweep_code(text, 0, TokenSink{nullptr, line, 0}) == LexState::InBlockComment)
            state = LexState::InBlockComment;
    }
}

bool starts_directive(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && class_of(text[i]) == CharClass::Blank)
        ++i;
    return i < text.size() && text[i] == '#';
}

} // namespace

void tokenize_line(std::string_view text, std::size_t line, LexState& state, std::vector<Token>& out)
{
    std::size_t pos = 0;
    switch (state) {
    case LexState::InDirective:
        directive_line(text, line, true, state, out);
        return;
    case LexState::InBlockComment: {
        const std::size_t close = text.find("*/");
        if (close == std::string_view::npos) {
            append_token(out, text, TokenKind::Comment, line, 0, 0, text.size(), true, true);
            return;
        }
        append_token(out, text, TokenKind::Comment, line, 0, 0, close + 2, false, true);
        pos = close + 2;
        break;
    }
    case LexState::InString:
    case LexState::InCharConstant: {
        const bool string = state == LexState::InString;
        const LiteralEnd lit = scan_literal(text, 0, string ? '"' : '\'');
        append_token(out, text, string ? TokenKind::String : TokenKind::CharConstant, line, 0, 0, lit.end,
                     lit.continues, true);
        if (lit.continues)
            return;
        pos = lit.end;
        break;
    }
    case LexState::Code:
        if (starts_directive(text)) {
            directive_line(text, line, false, state, out);
            return;
        }
        break;
    }
    state = sweep_code(text, pos, TokenSink{&out, line, 0});
}

LexState tokenize_code(std::string_view text, std::size_t line, std::size_t offset, std::vector<Token>& out)
{
    return sweep_code(text, 0, TokenSink{&out, line, offset});
}

} // namespace vorn
