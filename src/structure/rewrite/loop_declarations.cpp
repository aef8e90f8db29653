// Strict mode's rewrite of a for that declares what it counts with, which
// C89 and K&R C refuse: a block around the loop declares the names, the
// initializers stay in the loop as assignments, and the block closes after
// the loop's statement, which is followed through if, else, while, for,
// switch and do (after an if the lines are held until an else or not):
//     for (int i = 0, *p = v; i < n; i++)     { int i, *p; for (i = 0, p = v; i < n; i++)
//         if (p[i]) s++;                          if (p[i]) s++; }
// Where an assignment would not do (an aggregate, a const object, a type it
// does not know) the declaration moves into the block whole, as C99 defines
// the loop: "{ struct pt q = p0; for (; q.x < 9; q.x++) s; }".
#include <algorithm>
#include <optional>
#include <string>

#include "structure/know/declared_types.h"
#include "structure/read/chars.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

bool is_head(KeywordId k)
{
    return k == keyword("for") || k == keyword("while") || k == keyword("if") || k == keyword("switch");
}

// The position after the label that begins at `pos` ("done:", "case 2:",
// "default:"), or `pos` when none begins there; `last` ends the piece.
std::size_t past_label(const Code& code, std::size_t pos, std::size_t last)
{
    const KeywordId k = code.keyword(pos);
    if (k == keyword("default"))
        return code.is_punctuator(pos + 1, ':') ? pos + 2 : pos;
    if (k == keyword("case")) {
        std::size_t questions = 0; // each "?" takes a ":" of its own
        for (std::size_t i = pos + 1; i < last; ++i) {
            if (code.is_punctuator(i, '(') || code.is_punctuator(i, '[')) {
                i = code.partner(i);
                if (i == no_position)
                    return pos;
            } else if (code.is_punctuator(i, '?')) {
                ++questions;
            } else if (code.is_punctuator(i, ':')) {
                if (questions == 0)
                    return i + 1;
                --questions;
            }
        }
        return pos;
    }
    if (code.is_identifier(pos) && code.word(pos) == Word::Other && code.is_punctuator(pos + 1, ':'))
        return pos + 2;
    return pos;
}

// Appends columns [begin, end) of held line `line`, with the edits the
// rewrites before this one made inside them.
void append_edited(std::string& text, const Buffer& buffer, std::size_t line, std::size_t begin, std::size_t end)
{
    std::vector<HeldEdit> inside;
    for (const HeldEdit& e : buffer.edits) {
        if (e.line == line && e.begin >= begin && e.begin < end && e.end <= end)
            inside.push_back(e);
    }
    std::stable_sort(inside.begin(), inside.end(), comes_before);
    const std::string& source = buffer.lines[line];
    std::size_t copied = begin;
    for (const HeldEdit& e : inside) {
        if (e.begin < copied)
            continue; // inside an edit already made, as the stage drops it
        text.append(source, copied, e.begin - copied);
        text += e.text;
        copied = e.end;
    }
    text.append(source, copied, end - copied);
}

// The text of the code positions [first, end): on one line as it stands
// with what lies between them, lines joined by a blank.
std::string span_text(const Code& code, const Buffer& buffer, std::size_t first, std::size_t end)
{
    std::string text;
    for (std::size_t pos = first; pos < end;) {
        const std::size_t line = code.token(pos).line;
        std::size_t last = pos;
        while (last + 1 < end && code.token(last + 1).line == line)
            ++last;
        if (!text.empty())
            text += ' ';
        append_edited(text, buffer, line, code.token(pos).begin, code.token(last).end);
        pos = last + 1;
    }
    return text;
}

// Deletes the code positions of [from, to) that `drop` marks, a run of
// them at a time: one on one line with no comment among it, with the
// blanks after it when it follows a "(" or a blank ("(int i = 0" gives
// "(i = 0", "0, j;" gives "0;").
void delete_marked(const Code& code, Buffer& buffer, std::size_t from, std::size_t to, const std::vector<bool>& drop)
{
    for (std::size_t pos = from; pos < to;) {
        if (!drop[pos - from]) {
            ++pos;
            continue;
        }
        const Token& first = code.token(pos);
        std::size_t last = pos;
        while (last + 1 < to && drop[last + 1 - from] && code.token(last + 1).line == first.line
               && code.all_index(last + 1) == code.all_index(last) + 1)
            ++last;
        const std::string& text = buffer.lines[first.line];
        std::size_t stop = code.token(last).end;
        if (first.begin == 0 || text[first.begin - 1] == '(' || is_blank_char(text[first.begin - 1])) {
            while (stop < text.size() && is_blank_char(text[stop]))
                ++stop;
        }
        buffer.edit(first.line, first.begin, stop, "");
        pos = last + 1;
    }
}

// "for (int i = 0, j; ...)" becomes "{ int i, j; for (i = 0; ...)": the
// declaration without its initializers (and with its parameter lists
// emptied, as any declaration's) before the loop, the names and
// initializers of the initialised declarators in the loop's first clause.
void declare_before(const Code& code, Buffer& buffer, const Declaration& d, std::size_t for_pos)
{
    std::string text = "{ " + span_text(code, buffer, d.first, d.specifiers_end);
    for (std::size_t i = 0; i < d.declarators.size(); ++i) {
        const Declarator& dr = d.declarators[i];
        text += i == 0 ? " " : ", ";
        text += text_with_empty_lists(code, Range{dr.first, dr.end}, dr.lists);
    }
    text += "; ";
    const Token& f = code.token(for_pos);
    buffer.edit(f.line, f.begin, f.begin, std::move(text));
    std::vector<bool> drop(d.end - d.first, true);
    bool kept = false;
    for (const Declarator& dr : d.declarators) {
        if (!dr.has_initializer)
            continue;
        if (kept)
            drop[dr.first - 1 - d.first] = false; // the comma before it
        drop[dr.name - d.first] = false;
        for (std::size_t pos = dr.initializer.first - 1; pos < dr.initializer.end; ++pos)
            drop[pos - d.first] = false;
        kept = true;
    }
    delete_marked(code, buffer, d.first, d.end, drop);
}

// "for (T v = x; ...)" becomes "{ T v = x; for (; ...)".
void move_into_block(const Code& code, Buffer& buffer, std::size_t for_pos, std::size_t semicolon)
{
    const Token& f = code.token(for_pos);
    const Token& open = code.token(for_pos + 1);
    if (open.line == f.line && code.all_index(for_pos + 1) == code.all_index(for_pos) + 1) {
        buffer.edit(f.line, f.begin, open.end, "{ ");
    } else {
        buffer.edit(f.line, f.begin, f.end, "{");
        buffer.edit(open.line, open.begin, open.end, "");
    }
    const Token& s = code.token(semicolon);
    buffer.edit(s.line, s.end, s.end, " for (;");
}

bool is_const(const Code& code, std::size_t pos)
{
    return code.keyword(pos) == keyword("const") || code.keyword(pos) == keyword("__const");
}

} // namespace

void warn_about_loop_declarations(const Construct& c)
{
    const Code& code = c.code;
    for (std::size_t pos = 0; pos + 2 < code.size(); ++pos) {
        if (code.keyword(pos) == keyword("for") && code.is_punctuator(pos + 1, '(')
            && starts_declaration(code, c.tables.typedef_names, pos + 2)) {
            c.warn("for with a declaration in a #define body not converted");
            return;
        }
    }
}

bool LoopDeclarations::holding() const
{
    return !frames.empty() && frames.back().kind == Frame::Kind::IfDone;
}

std::size_t LoopDeclarations::hold_line() const
{
    return buffer.tokens[frames.back().end].line;
}

void LoopDeclarations::abandon()
{
    while (holding()) {
        const Frame done = frames.back();
        frames.pop_back();
        complete(done.depth, done.end);
    }
}

void LoopDeclarations::piece(const Construct& c, const Piece& piece, bool loop)
{
    if (piece.end == '}')
        block_closed(piece);
    else
        statement_piece(c, piece, loop);
    // Statements around no converted for need not be followed.
    if (std::none_of(frames.begin(), frames.end(), [](const Frame& f) { return f.closes; }))
        frames.clear();
}

// The "}" of the block at piece.depth: an if at its end takes no else, and
// a statement whose block it was ends.
void LoopDeclarations::block_closed(const Piece& piece)
{
    const std::size_t depth = piece.depth;
    while (!frames.empty() && frames.back().depth == depth && frames.back().kind == Frame::Kind::IfDone) {
        const std::size_t end = frames.back().end;
        frames.pop_back();
        complete(depth, end);
    }
    // Statements the "}" cuts short are no C; they are dropped.
    while (!frames.empty() && frames.back().depth >= depth)
        frames.pop_back();
    if (!frames.empty() && frames.back().braced && frames.back().depth + 1 == depth)
        complete(depth - 1, piece.last);
}

// A piece that ends at ";" or "{": what it goes on with of the statements
// begun before it, then the statements it begins.
void LoopDeclarations::statement_piece(const Construct& c, const Piece& piece, bool loop)
{
    const Code& code = c.code;
    const std::size_t depth = piece.depth;
    const auto top_is = [&](Frame::Kind kind) {
        return !frames.empty() && frames.back().depth == depth && frames.back().kind == kind;
    };
    std::size_t pos = 0;
    // After the statement of an if, an else goes on with it; anything else ends it.
    while (top_is(Frame::Kind::IfDone)) {
        if (code.keyword(0) == keyword("else")) {
            frames.back().kind = Frame::Kind::Body;
            pos = 1;
            break;
        }
        const std::size_t end = frames.back().end;
        frames.pop_back();
        complete(depth, end);
    }
    if (pos == 0 && top_is(Frame::Kind::DoTail)) {
        frames.pop_back(); // "while (...);" ends the do
        complete(depth, piece.last);
        return;
    }
    if (top_is(Frame::Kind::Simple)) {
        if (piece.end == ';') {
            frames.pop_back();
            complete(depth, piece.last);
        }
        return;
    }
    if (piece.lead == Lead::Fresh && (loop || expects_statement(depth)))
        statement(c, piece, pos);
}

// Reads the statements that begin at code position `pos`: labels, then
// heads (for, while, if, switch, do) each of which begins a statement
// inside the one before, then the "{" of a block or a simple statement
// up to its ";".
void LoopDeclarations::statement(const Construct& c, const Piece& piece, std::size_t pos)
{
    const Code& code = c.code;
    const std::size_t depth = piece.depth;
    const std::size_t last = code.size() - 1; // the ";" or "{" that ends the piece
    while (pos < last) {
        const std::size_t after = past_label(code, pos, last);
        if (after != pos) {
            pos = after;
            continue;
        }
        const KeywordId k = code.keyword(pos);
        if (k == keyword("do")) {
            frames.push_back(Frame{Frame::Kind::Do, depth});
            ++pos;
            continue;
        }
        if (k == keyword("else")) {
            ++pos; // of an if that was not followed
            continue;
        }
        if (!is_head(k) || !code.is_punctuator(pos + 1, '('))
            break;
        const std::size_t close = code.partner(pos + 1);
        if (close == no_position || close >= last)
            break;
        Frame f{k == keyword("if") ? Frame::Kind::If : Frame::Kind::Body, depth};
        f.closes = k == keyword("for") && convert(c, pos, close);
        frames.push_back(f);
        pos = close + 1;
    }
    if (pos == last && piece.end == '{') {
        // The block of the innermost statement, or a block on its own.
        if (expects_statement(depth))
            frames.back().braced = true;
        return;
    }
    if (piece.end == ';')
        complete(depth, piece.last);
    else if (expects_statement(depth))
        frames.push_back(Frame{Frame::Kind::Simple, depth});
}

bool LoopDeclarations::expects_statement(std::size_t depth) const
{
    if (frames.empty() || frames.back().depth != depth || frames.back().braced)
        return false;
    const Frame::Kind k = frames.back().kind;
    return k == Frame::Kind::Body || k == Frame::Kind::If || k == Frame::Kind::Do;
}

// The statement of the innermost frame at `depth` ended at token `end`: so
// do the statements it ends, up to an if that may take an else or a do
// that waits for its while. A converted for gets its "}" there.
void LoopDeclarations::complete(std::size_t depth, std::size_t end)
{
    while (!frames.empty() && frames.back().depth == depth) {
        Frame& f = frames.back();
        if (f.kind == Frame::Kind::If) {
            f.kind = Frame::Kind::IfDone;
            f.braced = false;
            f.end = end;
            return;
        }
        if (f.kind == Frame::Kind::Do) {
            f.kind = Frame::Kind::DoTail;
            f.braced = false;
            return;
        }
        if (f.closes) {
            const Token& t = buffer.tokens[end];
            buffer.edit(t.line, t.end, t.end, " }");
        }
        frames.pop_back();
    }
}

// Converts the for whose keyword is at code position `for_pos` and whose
// "(" closes at `close`, if it begins with a declaration; true when it did.
bool LoopDeclarations::convert(const Construct& c, std::size_t for_pos, std::size_t close)
{
    const Code& code = c.code;
    const std::size_t from = for_pos + 2;
    if (!starts_declaration(code, tables.typedef_names, from))
        return false;
    const Declaration d = read_declaration(code, tables.typedef_names, from, close, Form::Full);
    if (d.ending != Ending::Semicolon || d.declarators.empty() || d.specifiers_end == d.first || d.is_typedef
        || d.static_or_extern)
        return false;
    for (const Declarator& dr : d.declarators) {
        if (dr.name == no_position)
            return false;
    }
    if (code.directive_between(for_pos, code.size() - 1)) {
        c.warn("for with a declaration not converted: a directive stands in it");
        return false;
    }
    if (initializers_assign(c, d)) {
        declare_before(code, buffer, d, for_pos);
    } else {
        move_into_block(code, buffer, for_pos, d.end);
        rewrite_declaration(c, d);
    }
    return true;
}

// True when every initializer of `d` sets its object as an assignment
// would: a scalar's, not in braces, of no const object. Warns about the
// aggregates, which stay initialised as written.
bool LoopDeclarations::initializers_assign(const Construct& c, const Declaration& d) const
{
    const Code& code = c.code;
    bool assigns = true;
    for (std::size_t pos = d.first; pos < d.end; ++pos)
        assigns = assigns && !is_const(code, pos);
    for (const Declarator& dr : d.declarators) {
        if (!dr.has_initializer)
            continue;
        const std::optional<Shape> shape = shapes.of(declared_type(code, tables, d, dr));
        const bool scalar = shape && shape->is_scalar();
        const bool braced = code.is_punctuator(dr.initializer.first, '{');
        assigns = assigns && scalar && !braced;
        // The aggregate rewrite reads declarations, not the first clause of a loop.
        const std::string reason = "it is declared in a for statement";
        if (braced ? !scalar : shape && shape->is_array())
            c.warn("Initialised aggregate " + std::string(code.text(dr.name)) + " not converted: " + reason);
    }
    return assigns;
}

} // namespace vorn
