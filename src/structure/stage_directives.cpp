// The directive lines as the structure stage meets them: the members of
// StructureStage::Impl (stage_impl.h) that follow them, apart from those in
// stage.cpp that take, hold and write lines. #define and #undef tell the
// tables which names are macros; a header named in quotes that is not
// inlined is read for what it declares, so that after `#include "list.h"`
// the typedefs and prototypes of list.h are known (one not found is warned
// about once); and each directive that ends among the held tokens goes to
// the rewriter's list for directives.
#include "structure/stage_impl.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/line_reader.h"
#include "structure/read/chars.h"
#include "structure/read/line_search.h"

namespace vorn {

namespace {

// The name between double quotes, as an #include writes it.
std::string in_quotes(std::string_view name)
{
    std::string quoted(1, '"');
    quoted.append(name).push_back('"');
    return quoted;
}

} // namespace

// A directive line: #define and #undef tell the tables which names are
// macros, and a header named in quotes that is not inlined is read for what
// it declares. `held` is the line's place among the held lines, or
// no_position when it is written at once.
void StructureStage::Impl::note_directive(std::string_view line, std::size_t held)
{
    const std::size_t first = end_of_indentation(line);
    if (first < line.size() && line[first] == '#')
        note_directive(line, directive_head(line, first), held);
}

void StructureStage::Impl::note_directive(std::string_view line, const DirectiveHead& head, std::size_t held)
{
    rewriter.note_directive(line, head, held);
    if (head.kind != DirectiveHead::Kind::Include)
        return;
    if (const std::optional<std::string> missing = read_header(line.substr(head.end)))
        warn_at(line, held, "Include file " + in_quotes(*missing) + " not found: its declarations are unknown");
}

// A warning about the directive `line`, held or not (see note_directive).
void StructureStage::Impl::warn_at(std::string_view line, std::size_t held, std::string message)
{
    // A header's own warnings are not written with its lines, which are not
    // written at all.
    if (learn_only)
        report_warning_at(ctx, file.name, header_line, std::string(line), message);
    else if (held != no_position)
        buffer.warn(held, std::move(message));
    else
        report_warning_at(ctx, ctx.file.message_file_name, ctx.file.line_number, std::string(line), message);
}

// Reads the header that `rest`, what follows "#include", names in quotes,
// looked for as a compiler looks for it; gives the name of one that is not
// found, the first time it is named.
std::optional<std::string> StructureStage::Impl::read_header(std::string_view rest)
{
    // Inlined files and files opened at once, as for inlining.
    constexpr int max_depth = 64;
    std::size_t open = 0;
    while (open < rest.size() && is_blank_char(rest[open]))
        ++open;
    if (open == rest.size() || rest[open] != '"' || headers.depth >= max_depth)
        return std::nullopt;
    const std::size_t close = rest.find('"', open + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string name(rest.substr(open + 1, close - open - 1));
    std::vector<std::string> directories{file.directory};
    directories.insert(directories.end(), ctx.options.include_dirs.begin(), ctx.options.include_dirs.end());
    InputFile found;
    const std::optional<std::string> path = open_header_file(found, name, directories);
    if (!path) {
        if (std::find(headers.missing.begin(), headers.missing.end(), name) != headers.missing.end())
            return std::nullopt;
        headers.missing.push_back(name);
        return name;
    }
    const FileIdentity identity = found.identity();
    if (std::find(headers.read.begin(), headers.read.end(), identity) != headers.read.end()
        || std::find(ctx.output_files.begin(), ctx.output_files.end(), identity) != ctx.output_files.end())
        return std::nullopt;
    headers.read.push_back(identity);
    ++headers.depth;
    {
        LineReader lines(found, include_block_size);
        Impl header(ctx, out, tables, headers,
                    HeaderFile{std::filesystem::path(*path).parent_path().string(), name});
        std::string line;
        while (lines.read_line(line)) {
            ++header.header_line;
            header.push(line);
        }
        header.finish();
    }
    --headers.depth;
    return std::nullopt;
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

} // namespace vorn
