// The state of the structure stage, StructureStage::Impl, which keeps its
// members in two files: stage.cpp takes each line, sends it through the
// short cut or the tokens, holds it while a construct runs on and writes
// it with its edits; stage_directives.cpp notes the directive lines, reads
// the headers they name for their declarations, and hands each directive
// that ends among the held tokens to the rewriter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/translator.h"
#include "structure/dispatch.h"
#include "structure/know/builtin_library.h"
#include "structure/know/tables.h"
#include "structure/read/buffer.h"
#include "structure/read/directive_head.h"
#include "structure/read/plain_declarations.h"
#include "structure/read/reader.h"
#include "structure/read/tokens.h"
#include "structure/stage.h"

namespace vorn {

// Where a held line came from, for diagnostics.
struct Origin {
    std::int64_t line_number = 0;
    std::size_t name = 0; // index into the held file names
    // For --line-markers: what a compiler numbers the line (after a #line,
    // what it said), and whether the line begins where a directive may.
    std::int64_t presumed_line = 0;
    std::size_t presumed_name = 0; // index into the held file names
    bool starts_in_code = true;
};

// The headers read for their declarations alone: those read already, how
// deep their #include lines are nested, and the names of those not found,
// each of which is reported once.
struct HeaderReading {
    std::vector<FileIdentity> read;
    int depth = 0;
    std::vector<std::string> missing;
};

// A header read for its declarations: where it was found, and the name its
// #include gave it, which its diagnostics name.
struct HeaderFile {
    std::string directory;
    std::string name;
};

class StructureStage::Impl final : public PieceSink {
public:
    Impl(Context& ctx, std::ostream& out)
        : ctx(ctx), out(out), own_tables(std::make_unique<Tables>()), tables(*own_tables),
          own_headers(std::make_unique<HeaderReading>()), headers(*own_headers), learn_only(false),
          file{ctx.input_directory, ctx.file.message_file_name}, reader(ctx.options.convert_enums),
          rewriter(ctx.options, tables, buffer, ctx.enumerations)
    {
        learn_builtin_library(tables);
    }
    // A stage that reads a header for what it declares into `tables` and
    // writes nothing.
    Impl(Context& ctx, std::ostream& out, Tables& tables, HeaderReading& headers, HeaderFile file)
        : ctx(ctx), out(out), tables(tables), headers(headers), learn_only(true), file(std::move(file)),
          reader(ctx.options.convert_enums), rewriter(ctx.options, tables, buffer, ctx.enumerations)
    {
    }

    void push(std::string& line)
    {
        new_held_line().swap(line);
        hold(nullptr);
    }
    void push_copy(const std::string& text, const std::string& tail);
    void finish();
    const Tables& learnt() const { return tables; }

    void piece(const Piece& piece) override { rewriter.piece(piece, reader); }
    void warn_on_line(std::size_t line, std::string message) override { buffer.warn(line, std::move(message)); }
    bool keeps_initializer(std::size_t first, std::size_t brace) override
    {
        return rewriter.keeps_initializer(first, brace, reader.lead_of_piece(), reader.depth());
    }
    bool names_type(std::string_view word) const override { return rewriter.declares(word); }

private:
    bool holding() const
    {
        return reader.piece_held() || lex == LexState::InDirective || rewriter.holds_lines() || rewriter.expanding();
    }
    // What a line needs of the stage, and the lexer's state after it when
    // it is no tokens.
    struct LineNeed {
        DirectiveNeed what;
        LexState after;
        bool closes = false;   // it closes the innermost block first
        bool opens = false;    // it opens a block last
        bool declares = false; // it is a declaration, read into plain_declaration
        bool statements = false; // it holds a statement of the innermost block, a body's
        std::optional<DirectiveHead> directive = std::nullopt; // the line is a directive in code
    };
    std::string& new_held_line();
    void hold(const LineNeed* known);
    LineNeed need_of_line(std::string_view line, bool marked);
    LineNeed classify_line(std::string_view line, bool marked);
    void pass(std::string_view line, const LineNeed& need, const ErasedParameters* erased);
    void directives(std::size_t from);
    void cut();
    void flush();
    // The next edit and the next warning to write, in line order.
    struct Cursor {
        std::vector<HeldEdit>::const_iterator edit;
        std::vector<Notice>::const_iterator notice;
        std::vector<std::size_t>::const_iterator replaced;
    };
    void write_line(std::size_t index, Cursor& cursor);
    void report_rewritten(std::int64_t first);
    void read_expanded(std::size_t ready);
    void emit(const std::string& line);
    Origin origin_here();
    void mark(const Origin& origin, std::int64_t lines_before);
    void note_directive(std::string_view line, std::size_t held);
    void note_directive(std::string_view line, const DirectiveHead& head, std::size_t held);
    std::optional<std::string> read_header(std::string_view line);
    void warn_at(std::string_view line, std::size_t held, std::string message);

    Context& ctx;
    std::ostream& out;
    std::unique_ptr<Tables> own_tables;        // the run's tables, in the stage of the input file
    Tables& tables;                            // shared with the stages that read headers
    std::unique_ptr<HeaderReading> own_headers;
    HeaderReading& headers;
    bool learn_only;                           // a header read for its declarations: nothing is written
    HeaderFile file;                           // where the file read stands, for the headers it names
    std::int64_t header_line = 0;              // in a header read for its declarations, the line read last
    Buffer buffer;
    std::vector<Origin> origins;
    std::vector<std::string> names; // file names of the held lines; the last stays
    std::vector<std::string> spare; // emptied strings whose room the next lines reuse
    std::size_t held_bytes = 0;
    LexState lex = LexState::Code;
    DeclarationReader reader;
    Rewriter rewriter;
    std::int64_t written = 0; // output lines written so far
    bool written_continues = false; // the last line written ends with a backslash
    const std::string no_tail; // what follows a line written: nothing
    std::string edited_line;   // where write_line builds a line with its edits, room kept
    mutable PlainDeclaration plain_declaration; // what need_of_line read from a line that declares
};

} // namespace vorn
