// The stage holds lines only while a piece or a directive runs on past them;
// every other line is written as soon as it arrives. Held lines are written
// with their edits applied once the construct ends, or unconverted, with a
// warning, once it outgrows the limit, so memory stays bounded by the
// longest construct and never by the file. StructureStage::Impl, declared
// in stage_impl.h, keeps here the members that take, hold and write lines;
// those that follow the directive lines are in stage_directives.cpp.
#include "structure/stage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "driver/line_markers.h"
#include "structure/dispatch.h"
#include "structure/know/tables.h"
#include "structure/plain_lines.h"
#include "structure/read/buffer.h"
#include "structure/read/chars.h"
#include "structure/read/declaration.h"
#include "structure/read/line_search.h"
#include "structure/read/plain_declarations.h"
#include "structure/read/reader.h"
#include "structure/read/tokens.h"
#include "structure/stage_impl.h"

namespace vorn {

namespace {

// A construct that holds more than this many lines or bytes is written out
// unconverted.
constexpr std::size_t max_held_lines = 1000;
constexpr std::size_t max_held_bytes = 1 << 20;

// Emptied line strings kept for reuse, so that a line allocates nothing;
// a long line's room is given back.
constexpr std::size_t max_spare_lines = 64;
constexpr std::size_t max_spare_capacity = 4096;

// True when what follows "#include" names <string.h>.
bool names_string_h(std::string_view rest)
{
    std::size_t i = 0;
    while (i < rest.size() && is_blank_char(rest[i]))
        ++i;
    return rest.compare(i, 10, "<string.h>") == 0;
}

bool is_blank_text(std::string_view text)
{
    for (char c : text) {
        if (!is_blank_char(c))
            return false;
    }
    return true;
}

} // namespace

// The string of the next held line, at the end of the buffer: a spare one
// when there is one.
std::string& StructureStage::Impl::new_held_line()
{
    if (spare.empty()) {
        buffer.lines.emplace_back();
    } else {
        buffer.lines.push_back(std::move(spare.back()));
        spare.pop_back();
    }
    return buffer.lines.back();
}

// Goes on with the line just put at the end of the buffer. `known`, when
// given, is what need_of_line said of that text a moment before, with
// nothing held and the line not made static: the steps before it here
// change nothing that it reads. Kept out of line: inlined through push_copy
// into the loop of the passes, it crowds out that loop's own inlining and
// makes classic mode slower.
[[gnu::noinline]] void StructureStage::Impl::hold(const LineNeed* known)
{
    const std::string& line = buffer.lines.back();
    std::optional<std::string> made_static = std::exchange(ctx.made_static, std::nullopt);
    const std::optional<VoidCasts> void_casts = std::exchange(ctx.void_casts, std::nullopt);
    const std::size_t index = buffer.lines.size() - 1;
    std::optional<ErasedParameters> erased;
    if (!learn_only)
        erased.swap(ctx.erased_parameters);
    if (lex == LexState::Code) {
        // need_of_line read the head of a directive already.
        if (known != nullptr && known->directive)
            note_directive(line, *known->directive, index);
        else
            note_directive(line, index);
    }
    origins.push_back(origin_here());
    held_bytes += line.size();
    if (made_static)
        buffer.made_static.push_back(MadeStatic{index, std::move(*made_static)});
    if (void_casts && !learn_only) {
        for (std::size_t ordinal : void_casts->ordinals)
            buffer.void_casts.push_back(VoidCast{index, ordinal, void_casts->total});
    }

    const LineNeed need = known != nullptr ? *known : need_of_line(line, made_static.has_value() || void_casts);
    if (need.what == DirectiveNeed::Reader)
        reader.directive(line, index, *this);
    if (need.what != DirectiveNeed::Tokens) {
        pass(line, need, erased ? &*erased : nullptr);
    } else {
        if (erased)
            buffer.erased.push_back(ErasedList{index, erased->column, std::move(erased->text)});
        const std::size_t from = buffer.tokens.size();
        const LexState start = lex;
        tokenize_line(line, index, lex, buffer.tokens);
        // A header read for its declarations alone needs no expansions.
        read_expanded(learn_only ? from : rewriter.expand_uses(index, from, start, lex));
    }
    if (!holding())
        flush();
    else if (buffer.lines.size() > max_held_lines || held_bytes > max_held_bytes)
        cut();
}

// Most lines need no tokens: blank lines, the lines of a comment, whole
// plain statements and declarations, directives that are no #define to
// rewrite (a conditional goes to the reader as text). Their tokens would
// change nothing, so they are only held or written, and the lexer's state
// is carried past them. Around a held construct only blank lines are let
// through: its rewrites need the tokens of all its other lines (but a
// static list, which reads its lines again once it ends). So does a line
// `marked` by a pass: one the aggregate pass made static, which the stage
// may give back, or one with a (void) cast the keyword pass made (int).
StructureStage::Impl::LineNeed StructureStage::Impl::need_of_line(std::string_view line, bool marked)
{
    LineNeed need = classify_line(line, marked);
    // With the gates off every line takes the tokens, which must give the
    // same translation: the differential tests compare the two.
    if (!ctx.gate_passes)
        need = LineNeed{DirectiveNeed::Tokens, LexState::Code};
    return need;
}

StructureStage::Impl::LineNeed StructureStage::Impl::classify_line(std::string_view line, bool marked)
{
    constexpr LineNeed tokens{DirectiveNeed::Tokens, LexState::Code};
    const std::size_t first = end_of_indentation(line);
    if (first == line.size())
        return lex == LexState::Code || lex == LexState::InBlockComment ? LineNeed{DirectiveNeed::Nothing, lex} : tokens;
    if (reader.piece_held() || rewriter.holds_tokens() || rewriter.follows_statements() || marked
        || rewriter.expanding())
        return tokens;
    if (lex == LexState::InBlockComment) {
        const std::size_t close = find_pair(line, '*', '/', first);
        if (close == std::string_view::npos)
            return {DirectiveNeed::Nothing, lex};
        return is_blank_text(line.substr(close + 2)) ? LineNeed{DirectiveNeed::Nothing, LexState::Code} : tokens;
    }
    if (lex != LexState::Code)
        return tokens;
    if (line[first] == '#') {
        const DirectiveHead head = directive_head(line, first);
        if (ctx.if_depth == 0 && head.kind == DirectiveHead::Kind::Include && names_string_h(line.substr(head.end)))
            rewriter.string_h_included();
        LineNeed need{rewriter.need_of(line, head), LexState::Code};
        need.directive = head;
        return need;
    }
    if (!reader.at_rest() || rewriter.tracking_floats() || rewriter.in_bool_list())
        return tokens;
    // A "}" that must close the blocks opened for compound literals first.
    if (rewriter.closes_blocks(reader.depth()) && line.find('}', first) != std::string_view::npos)
        return tokens;
    const ReaderView view{reader.scope(), reader.scope_outside(), reader.in_kr_parameters(),
                          !reader.in_kr_parameters() && reader.innermost_is_body(), rewriter.may_need_tokens_for_names()};
    const std::optional<PlainLine> plain = plain_line(line, first, view, rewriter);
    if (!plain)
        return tokens;
    // A typedef goes through the tokens too: the aggregate rewrite learns
    // its name from the pieces the reader cuts. So does what stands in an
    // enumerator list that never closed: the tables learn its pieces as
    // enumerators, not as declarations.
    if (plain->declares
        && (plain->closes || plain->opens || view.scope == Scope::EnumList
            || !read_plain_declaration(line, first, plain_declaration)
            || plain_declaration.is_typedef))
        return tokens;
    // A declaration after a statement opens a block, and the "}" of a block
    // where that happened closes it first: both are edits on the tokens.
    const std::size_t depth = reader.depth();
    if ((plain->declares && view.braces && reader.statement_before(depth))
        || (plain->closes && reader.late_blocks(depth) > 0))
        return tokens;
    const bool statements = view.braces && plain->code && !plain->declares;
    return LineNeed{DirectiveNeed::Nothing, plain->after, plain->closes, plain->opens, plain->declares, statements};
}

// Carries the lexer and the braces past a line that needs no tokens, and
// tells the tables what it declares.
void StructureStage::Impl::pass(std::string_view line, const LineNeed& need, const ErasedParameters* erased)
{
    if (need.declares)
        rewriter.plain_declaration(line, plain_declaration, erased, reader);
    lex = need.after;
    if (need.closes)
        reader.close_body();
    if (need.statements)
        reader.note_statement(reader.depth());
    if (need.opens)
        reader.open_block();
}

void StructureStage::Impl::push_copy(const std::string& text, const std::string& tail)
{
    // With nothing held, a line that needs nothing is written straight away.
    std::optional<LineNeed> need;
    if (buffer.lines.empty() && tail.empty() && !ctx.made_static && !ctx.void_casts) {
        need = need_of_line(text, false);
        if (need->what == DirectiveNeed::Nothing) {
            // Only a directive in code has anything to note, and need_of_line
            // saw any such line as one.
            if (need->directive)
                note_directive(text, *need->directive, no_position);
            if (ctx.line_markers != nullptr && !learn_only)
                mark(origin_here(), 0);
            pass(text, *need, ctx.erased_parameters ? &*ctx.erased_parameters : nullptr);
            ctx.erased_parameters.reset();
            emit(text);
            ++written;
            return;
        }
    }
    new_held_line().assign(text).append(tail);
    hold(need ? &*need : nullptr);
}

void StructureStage::Impl::finish()
{
    if (rewriter.expanding())
        read_expanded(rewriter.abandon_uses(lex));
    flush();
}

// The reader reads the held tokens from `ready` on, and the directives
// among them go to the rewriter; nothing while the arguments of a macro's
// use are still open. The one place that reads them, out of line, so that
// the reader's loop is inlined once.
[[gnu::noinline]] void StructureStage::Impl::read_expanded(std::size_t ready)
{
    if (ready == no_position)
        return;
    directives(ready);
    reader.read(buffer, ready, *this);
}

// Writes one line at once, as the loop of the passes does in classic mode,
// so that the warnings that share the stream stay among the lines.
void StructureStage::Impl::emit(const std::string& line)
{
    if (learn_only)
        return;
    vorn::write_line(out, line, no_tail);
    written_continues = !line.empty() && line.back() == '\\';
}

// Where the line the passes hand over now comes from, before the stage
// reads it.
Origin StructureStage::Impl::origin_here()
{
    if (names.empty() || names.back() != ctx.file.message_file_name)
        names.push_back(ctx.file.message_file_name);
    Origin origin{ctx.file.line_number, names.size() - 1};
    if (ctx.line_markers != nullptr) {
        const std::string& presumed = presumed_file(ctx);
        if (names.back() != presumed)
            names.push_back(presumed);
        origin.presumed_line = presumed_line(ctx);
        origin.presumed_name = names.size() - 1;
        origin.starts_in_code = lex == LexState::Code;
    }
    return origin;
}

// With --line-markers, a marker before the line of `origin`, which its
// edits put `lines_before` lines into what is written for it, when the
// lines before moved it; not where the line goes on from the one before.
void StructureStage::Impl::mark(const Origin& origin, std::int64_t lines_before)
{
    if (ctx.line_markers == nullptr || learn_only)
        return;
    ctx.line_markers->before(names[origin.presumed_name], origin.presumed_line, lines_before,
                             origin.starts_in_code && !written_continues);
}

// The held construct has grown past the limit: it is written as it stands.
void StructureStage::Impl::cut()
{
    // A macro's use that does not close is left with its own warning.
    if (rewriter.expanding()) {
        read_expanded(rewriter.abandon_uses(lex));
        if (!holding()) {
            flush();
            return;
        }
    }
    std::size_t line = buffer.lines.size() - 1;
    if (rewriter.holds_lines())
        line = rewriter.hold_line();
    else if (reader.piece_held())
        line = buffer.tokens[reader.piece_first()].line;
    rewriter.abandon_hold();
    buffer.warn(line, "Declaration too long, not converted");
    flush();
}

void StructureStage::Impl::flush()
{
    reader.drop_tokens();
    if (buffer.edits.empty() && buffer.notices.empty() && buffer.replaced_lines.empty()) {
        for (std::size_t i = 0; i < buffer.lines.size(); ++i) {
            if (ctx.line_markers != nullptr)
                mark(origins[i], 0);
            emit(buffer.lines[i]);
        }
        written += static_cast<std::int64_t>(buffer.lines.size());
    } else {
        // Outer edits first, so that an edit inside one already made is
        // dropped. Most constructs make their edits in order already, and
        // sorting them again would cost a buffer.
        const auto by_line = [](const Notice& a, const Notice& b) { return a.line < b.line; };
        if (!std::is_sorted(buffer.edits.begin(), buffer.edits.end(), comes_before))
            std::stable_sort(buffer.edits.begin(), buffer.edits.end(), comes_before);
        if (!std::is_sorted(buffer.notices.begin(), buffer.notices.end(), by_line))
            std::stable_sort(buffer.notices.begin(), buffer.notices.end(), by_line);
        Cursor cursor{buffer.edits.cbegin(), buffer.notices.cbegin(), buffer.replaced_lines.cbegin()};
        for (std::size_t i = 0; i < buffer.lines.size(); ++i)
            write_line(i, cursor);
    }
    for (std::string& line : buffer.lines) {
        if (spare.size() < max_spare_lines && line.capacity() <= max_spare_capacity) {
            line.clear();
            spare.push_back(std::move(line));
        }
    }
    buffer.lines.clear();
    buffer.tokens.clear();
    buffer.edits.clear();
    buffer.notices.clear();
    buffer.made_static.clear();
    buffer.replaced_lines.clear();
    ++buffer.flushes;
    buffer.erased.clear();
    buffer.void_casts.clear();
    origins.clear();
    if (names.size() > 1) {
        names.front().swap(names.back());
        names.resize(1);
    }
    held_bytes = 0;
}

// Writes held line `index` with its edits, after the warnings about the
// construct that begins on it.
void StructureStage::Impl::write_line(std::size_t index, Cursor& cursor)
{
    const std::string& line = buffer.lines[index];
    const Origin& origin = origins[index];
    for (; cursor.notice != buffer.notices.cend() && cursor.notice->line == index; ++cursor.notice) {
        if (!learn_only)
            report_warning_at(ctx, names[origin.name], origin.line_number, line, cursor.notice->message);
    }
    bool replaced = false;
    for (; cursor.replaced != buffer.replaced_lines.cend() && *cursor.replaced <= index; ++cursor.replaced)
        replaced = replaced || *cursor.replaced == index;
    auto& edit = cursor.edit;
    const auto edits_end = buffer.edits.cend();
    if (edit == edits_end || edit->line != index) {
        mark(origin, 0);
        emit(line);
        ++written;
        if (replaced)
            report_rewritten(written);
        return;
    }
    std::string& result = edited_line;
    result.clear();
    std::size_t copied = 0;
    // The lines that edits before the line's own first character put before it.
    const std::size_t own = end_of_indentation(line);
    std::int64_t lines_before = 0;
    for (; edit != edits_end && edit->line == index; ++edit) {
        if (edit->begin < copied || edit->end > line.size())
            continue; // inside an edit already made
        result.append(line, copied, edit->begin - copied);
        result += edit->text;
        copied = edit->end;
        if (edit->begin <= own && edit->end <= own)
            lines_before += static_cast<std::int64_t>(std::count(edit->text.begin(), edit->text.end(), '\n'));
    }
    result.append(line, copied);
    mark(origin, lines_before);
    const std::int64_t first = written + 1;
    written += 1 + static_cast<std::int64_t>(std::count(result.begin(), result.end(), '\n'));
    emit(result);
    if (result.capacity() > max_spare_capacity)
        std::string().swap(result); // a long line's room is given back
    report_rewritten(first);
}

// Tells a test that asks that the output lines from `first` to the last
// one written were rewritten.
void StructureStage::Impl::report_rewritten(std::int64_t first)
{
    if (ctx.stage_report != nullptr && !learn_only)
        ctx.stage_report->rewritten.push_back(StageReport::Range{first, written});
}

StructureStage::StructureStage(Context& ctx, std::ostream& out) : impl(std::make_unique<Impl>(ctx, out)) {}

StructureStage::~StructureStage() = default;

void StructureStage::push(std::string& line)
{
    impl->push(line);
}

void StructureStage::push_copy(const std::string& text, const std::string& tail)
{
    impl->push_copy(text, tail);
}

void StructureStage::finish()
{
    impl->finish();
}

const Tables& StructureStage::tables() const
{
    return impl->learnt();
}

StageStream::StageStream(StructureStage& stage) : std::ostream(nullptr), buffer(stage)
{
    rdbuf(&buffer);
}

void StageStream::finish()
{
    buffer.finish();
}

void StageStream::LineBuffer::finish()
{
    if (!line.empty())
        stage.push(line);
    line.clear();
    stage.finish();
}

StageStream::LineBuffer::int_type StageStream::LineBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n') {
        stage.push(line);
        line.clear();
    } else {
        line += ch;
    }
    return c;
}

std::streamsize StageStream::LineBuffer::xsputn(const char* s, std::streamsize n)
{
    const char* end = s + n;
    while (s != end) {
        const char* newline = static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(end - s)));
        if (newline == nullptr) {
            line.append(s, end);
            break;
        }
        line.append(s, newline);
        stage.push(line);
        line.clear();
        s = newline + 1;
    }
    return n;
}

} // namespace vorn
