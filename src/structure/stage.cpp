// The stage holds lines only while a piece or a directive runs on past them;
// every other line is written as soon as it arrives. Held lines are written
// with their edits applied once the construct ends, or unconverted, with a
// warning, once it outgrows the limit, so memory stays bounded by the
// longest construct and never by the file.
#include "structure/stage.h"

#include <algorithm>
#include <cstring>

#include "structure/buffer.h"
#include "structure/reader.h"
#include "structure/rewrite.h"
#include "structure/tables.h"
#include "structure/tokens.h"

namespace vorn {

namespace {

// A construct that holds more than this many lines or bytes is written out
// unconverted.
constexpr std::size_t max_held_lines = 1000;
constexpr std::size_t max_held_bytes = 1 << 20;

// Where a held line came from, for diagnostics.
struct Origin {
    std::int64_t line_number = 0;
    std::size_t name = 0; // index into the held file names
};

} // namespace

class StructureStage::Impl final : public PieceSink {
public:
    Impl(Context& ctx, std::ostream& out)
        : ctx(ctx), out(out), reader(ctx.options.convert_enums), rewriter(ctx.options, tables, buffer)
    {
    }

    void push(std::string line);
    void finish();

    void piece(const Piece& piece) override { rewriter.piece(piece, reader); }
    void warn_at(std::size_t token, std::string message) override
    {
        buffer.warn(buffer.tokens[token].line, std::move(message));
    }

private:
    bool holding() const { return reader.piece_held() || lex == LexState::InDirective; }
    void directives(std::size_t from);
    void cut();
    void flush();
    // The next edit and the next warning to write, in line order.
    struct Cursor {
        std::vector<Edit>::const_iterator edit;
        std::vector<Notice>::const_iterator notice;
    };
    void write_line(std::size_t index, Cursor& cursor);

    Context& ctx;
    std::ostream& out;
    Tables tables;
    Buffer buffer;
    std::vector<Origin> origins;
    std::vector<std::string> names; // file names of the held lines
    std::size_t held_bytes = 0;
    LexState lex = LexState::Code;
    DeclarationReader reader;
    Rewriter rewriter;
    std::int64_t written = 0; // output lines written so far
};

void StructureStage::Impl::push(std::string line)
{
    const std::size_t index = buffer.lines.size();
    if (names.empty() || names.back() != ctx.file.message_file_name)
        names.push_back(ctx.file.message_file_name);
    origins.push_back(Origin{ctx.file.line_number, names.size() - 1});
    held_bytes += line.size();
    buffer.lines.push_back(std::move(line));

    const std::size_t from = buffer.tokens.size();
    tokenize_line(buffer.lines.back(), index, lex, buffer.tokens);
    directives(from);
    reader.read(buffer, from, *this);
    if (!holding())
        flush();
    else if (buffer.lines.size() > max_held_lines || held_bytes > max_held_bytes)
        cut();
}

void StructureStage::Impl::finish()
{
    flush();
}

// Hands each directive that ends among the new tokens to the rewriter, with
// the token of its first line.
void StructureStage::Impl::directives(std::size_t from)
{
    for (std::size_t i = from; i < buffer.tokens.size(); ++i) {
        const Token& t = buffer.tokens[i];
        if (t.kind != TokenKind::Directive || t.continues)
            continue;
        std::size_t first = i;
        while (first > 0 && buffer.tokens[first].continued) {
            --first;
            while (first > 0 && buffer.tokens[first].kind != TokenKind::Directive)
                --first;
        }
        // A directive whose first line was written out already is left alone.
        if (!buffer.tokens[first].continued)
            rewriter.directive(first, i);
    }
}

// The held construct has grown past the limit: it is written as it stands.
void StructureStage::Impl::cut()
{
    const std::size_t line =
        reader.piece_held() ? buffer.tokens[reader.piece_first()].line : buffer.lines.size() - 1;
    buffer.warn(line, "Declaration too long, not converted");
    flush();
}

void StructureStage::Impl::flush()
{
    reader.drop_tokens();
    if (buffer.edits.empty() && buffer.notices.empty()) {
        for (const std::string& line : buffer.lines)
            out << line << '\n';
        written += static_cast<std::int64_t>(buffer.lines.size());
    } else {
        // Outer edits first, so that an edit inside one already made is dropped.
        std::stable_sort(buffer.edits.begin(), buffer.edits.end(), [](const Edit& a, const Edit& b) {
            if (a.line != b.line)
                return a.line < b.line;
            if (a.begin != b.begin)
                return a.begin < b.begin;
            return a.end > b.end;
        });
        std::stable_sort(buffer.notices.begin(), buffer.notices.end(),
                         [](const Notice& a, const Notice& b) { return a.line < b.line; });
        Cursor cursor{buffer.edits.cbegin(), buffer.notices.cbegin()};
        for (std::size_t i = 0; i < buffer.lines.size(); ++i)
            write_line(i, cursor);
    }
    buffer.lines.clear();
    buffer.tokens.clear();
    buffer.edits.clear();
    buffer.notices.clear();
    origins.clear();
    names.clear();
    held_bytes = 0;
}

// Writes held line `index` with its edits, after the warnings about the
// construct that begins on it.
void StructureStage::Impl::write_line(std::size_t index, Cursor& cursor)
{
    const std::string& line = buffer.lines[index];
    const Origin& origin = origins[index];
    for (; cursor.notice != buffer.notices.cend() && cursor.notice->line == index; ++cursor.notice)
        report_warning_at(ctx, names[origin.name], origin.line_number, line, cursor.notice->message);
    auto& edit = cursor.edit;
    const auto edits_end = buffer.edits.cend();
    if (edit == edits_end || edit->line != index) {
        out << line << '\n';
        ++written;
        return;
    }
    std::string result;
    std::size_t copied = 0;
    for (; edit != edits_end && edit->line == index; ++edit) {
        if (edit->begin < copied || edit->end > line.size())
            continue; // inside an edit already made
        result.append(line, copied, edit->begin - copied);
        result += edit->text;
        copied = edit->end;
    }
    result.append(line, copied);
    const std::int64_t first = written + 1;
    written += 1 + static_cast<std::int64_t>(std::count(result.begin(), result.end(), '\n'));
    out << result << '\n';
    if (ctx.stage_report != nullptr)
        ctx.stage_report->rewritten.push_back(StageReport::Range{first, written});
}

StructureStage::StructureStage(Context& ctx, std::ostream& out) : impl(std::make_unique<Impl>(ctx, out)) {}

StructureStage::~StructureStage() = default;

void StructureStage::push(std::string line)
{
    impl->push(std::move(line));
}

void StructureStage::finish()
{
    impl->finish();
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
        stage.push(std::move(line));
    line.clear();
    stage.finish();
}

StageStream::LineBuffer::int_type StageStream::LineBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n') {
        stage.push(std::move(line));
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
        stage.push(std::move(line));
        line.clear();
        s = newline + 1;
    }
    return n;
}

} // namespace vorn
