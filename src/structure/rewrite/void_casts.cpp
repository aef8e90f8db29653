// A (void) cast, which the keyword pass makes (int) as in classic mode, is
// removed where the value it discards may be no number: where it begins an
// expression statement, whose value is discarded either way, and where the
// tables tell that its operand is a struct, a union or void:
//     (void) pop();                   becomes   pop();
//     x = ok ? (void) pop() : (void) 0;   becomes   x = ok ? pop() : (int) 0;   (pop returns a struct)
// Every other one stays (int), which a K&R compiler takes of a number or a
// pointer; so does one on a line that a later pass changed.
#include <algorithm>
#include <string>
#include <vector>

#include "driver/text.h"
#include "structure/know/declared_types.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

bool is_punctuator(const Token& t, char c)
{
    return t.kind == TokenKind::Punctuator && t.end - t.begin == 1 && t.lead == c;
}

// Where each "(int)" of held line `line` begins among `tokens`, in order:
// three tokens one after the other, as the keyword pass counts them with
// only blanks between.
std::vector<std::size_t> int_casts_on_line(const Buffer& buffer, const std::vector<Token>& tokens, std::size_t line)
{
    std::vector<std::size_t> found;
    auto at = std::lower_bound(tokens.begin(), tokens.end(), line,
                               [](const Token& t, std::size_t l) { return t.line < l; });
    for (std::size_t i = static_cast<std::size_t>(at - tokens.begin()); i + 2 < tokens.size(); ++i) {
        if (tokens[i].line != line)
            break;
        const Token& word = tokens[i + 1];
        if (is_punctuator(tokens[i], '(') && word.kind == TokenKind::Identifier && buffer.text(word) == "int"
            && is_punctuator(tokens[i + 2], ')') && tokens[i + 2].line == line)
            found.push_back(i);
    }
    return found;
}

// The casts of one line among `casts`, the "(int)" the line holds now;
// none, with a warning, when a later pass changed their number.
bool line_in_step(Buffer& buffer, const VoidCast& note, const std::vector<std::size_t>& casts)
{
    if (casts.size() == note.total)
        return true;
    buffer.warn(note.line, "(void) cast on a line changed since left as (int)");
    return false;
}

// Finds, once for each held line, the token of each cast noted on it
// among the held tokens: no_position for all of them when the line holds
// another number of "(int)" than the keyword pass counted.
void resolve_line(Buffer& buffer, std::vector<VoidCast>::iterator from, std::vector<VoidCast>::iterator to)
{
    const std::vector<std::size_t> casts = int_casts_on_line(buffer, buffer.tokens, from->line);
    const bool in_step = line_in_step(buffer, *from, casts);
    for (auto v = from; v != to; ++v) {
        v->resolved = true;
        v->token = in_step && v->ordinal < casts.size() ? casts[v->ordinal] : no_position;
    }
}

// The tokens (indices into the code's vector of all tokens) at which the
// (void) casts noted for the construct's lines begin, in order: the notes
// are in line order, and those of a line in the order of its casts. For a
// piece, the tokens are the held ones, found once for a line however many
// pieces it holds; a #define body's are its own, read for it alone.
std::vector<std::size_t> void_casts_of(const Construct& c, Range range)
{
    std::vector<std::size_t> marked;
    const std::size_t first_line = c.code.token(range.first).line;
    const std::size_t last_line = c.code.token(range.end - 1).line;
    std::vector<VoidCast>& notes = c.buffer.void_casts;
    const auto by_line = [](const VoidCast& v, std::size_t line) { return v.line < line; };
    const auto line_before = [](std::size_t line, const VoidCast& v) { return line < v.line; };
    const bool held = &c.code.all_tokens() == &c.buffer.tokens;
    const std::size_t first_token = c.code.all_index(range.first);
    const std::size_t last_token = c.code.all_index(range.end - 1);
    for (auto at = std::lower_bound(notes.begin(), notes.end(), first_line, by_line);
         at != notes.end() && at->line <= last_line;) {
        const auto line_end = std::upper_bound(at, notes.end(), at->line, line_before);
        if (!held) {
            const std::vector<std::size_t> casts = int_casts_on_line(c.buffer, c.code.all_tokens(), at->line);
            const bool in_step = line_in_step(c.buffer, *at, casts);
            for (auto v = at; v != line_end && in_step; ++v) {
                if (v->ordinal < casts.size())
                    marked.push_back(casts[v->ordinal]);
            }
            at = line_end;
            continue;
        }
        if (!at->resolved)
            resolve_line(c.buffer, at, line_end);
        if (at->token != no_position) {
            const auto by_token = [](const VoidCast& v, std::size_t token) { return v.token < token; };
            for (auto v = std::lower_bound(at, line_end, first_token, by_token);
                 v != line_end && v->token <= last_token; ++v)
                marked.push_back(v->token);
        }
        at = line_end;
    }
    return marked;
}

bool is_control_head(std::string_view word)
{
    return word == "if" || word == "while" || word == "for" || word == "switch";
}

// Where the expression statement begins that a statement beginning at
// `pos` holds, past its labels and the heads of the statements around it:
// "case 1: if (x) (void) f();" gives the place of "(void)".
std::size_t expression_statement_at(const Code& code, std::size_t pos, std::size_t end)
{
    while (pos < end) {
        if (code.is(pos, "case")) {
            int open_questions = 0;
            std::size_t colon = pos + 1;
            for (; colon < end && !code.is_punctuator(colon, ';'); ++colon) {
                if (code.is_punctuator(colon, '?'))
                    ++open_questions;
                else if (code.is_punctuator(colon, ':') && open_questions-- == 0)
                    break;
            }
            pos = colon + 1;
        } else if ((code.is(pos, "default") || code.word(pos) == Word::Other) && code.is_identifier(pos)
                   && code.is_punctuator(pos + 1, ':')) {
            pos += 2;
        } else if (code.is(pos, "else") || code.is(pos, "do") || code.is_punctuator(pos, '{')) {
            ++pos;
        } else if (code.is_identifier(pos) && is_control_head(code.text(pos)) && code.is_punctuator(pos + 1, '(')) {
            const std::size_t close = code.partner(pos + 1);
            if (close == no_position || close <= pos || close >= end)
                return no_position;
            pos = close + 1;
        } else {
            return pos;
        }
    }
    return no_position;
}

// Where the operand of a cast that begins at `pos` ends: prefix operators
// and casts, a primary, then its postfix operators. no_position when its
// brackets are not paired within `end`.
std::size_t operand_end(const Code& code, std::size_t pos, std::size_t end)
{
    const auto group_end = [&](std::size_t open) {
        const std::size_t close = code.partner(open);
        return close == no_position || close <= open || close >= end ? no_position : close + 1;
    };
    for (;;) {
        if (pos >= end)
            return no_position;
        const std::string_view t = code.text(pos);
        if (code.kind(pos) == TokenKind::Punctuator
            && (t == "*" || t == "&" || t == "-" || t == "+" || t == "~" || t == "!" || t == "++" || t == "--")) {
            ++pos;
            continue;
        }
        if (code.is(pos, "sizeof")) {
            ++pos;
            continue;
        }
        if (code.is_punctuator(pos, '(')) {
            pos = group_end(pos);
            if (pos == no_position)
                return pos;
            // A group that an operand follows is a cast: "(char) c".
            if (pos < end && (code.kind(pos) != TokenKind::Punctuator || code.is_punctuator(pos, '(')))
                continue;
        } else if (code.kind(pos) == TokenKind::String) {
            while (pos < end && code.kind(pos) == TokenKind::String)
                ++pos;
        } else {
            ++pos;
        }
        break;
    }
    while (pos < end) {
        if (code.is_punctuator(pos, '(') || code.is_punctuator(pos, '[')) {
            pos = group_end(pos);
            if (pos == no_position)
                return pos;
        } else if ((code.is_punctuator(pos, '.') || code.is(pos, "->")) && code.is_identifier(pos + 1)) {
            pos += 2;
        } else if (code.is(pos, "++") || code.is(pos, "--")) {
            ++pos;
        } else {
            break;
        }
    }
    return pos;
}

// True when the tables tell that the operand at [first, end) is a struct,
// a union or void: a value no cast to int takes.
bool is_no_number(const Construct& c, std::size_t first, std::size_t end, const NameLookup& names)
{
    if (end == no_position)
        return false;
    const std::optional<Type> t = expression_type(c.code, Range{first, end}, names);
    if (!t)
        return false;
    const Type r = resolved(c.tables, *t);
    return r.steps.empty() && (r.base == Base::Struct || r.base == Base::Union || r.base == Base::Void);
}

// Deletes the cast "(int)" at `open` and the blanks after it on its line.
void remove_cast(const Construct& c, std::size_t open)
{
    const Token& first = c.code.token(open);
    const Token& close = c.code.token(open + 2);
    const std::string& text = c.buffer.lines[close.line];
    std::size_t end = close.end;
    while (end < text.size() && is_white(text[end]))
        ++end;
    c.buffer.edit(first.line, first.begin, end, "");
}

} // namespace

void remove_void_casts(const Construct& c, Range range, const NameLookup& names, bool statement)
{
    if (c.buffer.void_casts.empty() || range.empty())
        return;
    const std::vector<std::size_t> marked = void_casts_of(c, range);
    if (marked.empty())
        return;
    const Code& code = c.code;
    // The first expression statement of a piece in a body, and those that
    // follow a "{", ";" or "}" within it ("do { (void) (x); } while (0)").
    std::vector<std::size_t> statements;
    if (statement)
        statements.push_back(expression_statement_at(code, range.first, range.end));
    for (std::size_t pos = range.first; pos + 1 < range.end; ++pos) {
        if (code.is_punctuator(pos, '(') || code.is_punctuator(pos, '[')) {
            // Not inside brackets: "for (i = 0; i < n; (void) i++)".
            const std::size_t close = code.partner(pos);
            if (close != no_position && close > pos && close < range.end)
                pos = close;
        } else if (code.is_punctuator(pos, '{') || code.is_punctuator(pos, ';') || code.is_punctuator(pos, '}')) {
            statements.push_back(expression_statement_at(code, pos + 1, range.end));
        }
    }
    // Both lists in order, as the positions are: one sweep over each.
    std::sort(statements.begin(), statements.end());
    std::size_t next_mark = 0;
    std::size_t next_statement = 0;
    for (std::size_t pos = range.first; pos + 2 < range.end && next_mark < marked.size(); ++pos) {
        while (next_mark < marked.size() && marked[next_mark] < code.all_index(pos))
            ++next_mark;
        if (next_mark == marked.size() || marked[next_mark] != code.all_index(pos))
            continue;
        while (next_statement < statements.size() && statements[next_statement] < pos)
            ++next_statement;
        const bool begins_statement = next_statement < statements.size() && statements[next_statement] == pos;
        if (begins_statement || is_no_number(c, pos + 3, operand_end(code, pos + 3, range.end), names))
            remove_cast(c, pos);
        pos += 2;
    }
}

} // namespace vorn
