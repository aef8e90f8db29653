// Rendering applies, line by line, the swaps first and then the stage's
// edits within the tokens' columns; replacing keeps the comments of what it
// replaces on their lines.
#include "structure/rewrite/held_edits.h"

#include <algorithm>
#include <string_view>

#include "structure/read/line_search.h"

namespace vorn {

namespace {

// Applies `edits`, sorted, to columns [begin, end) of `text`; an edit inside
// one already made is dropped, as the stage drops it.
std::string apply_edits(std::string_view text, std::size_t begin, std::size_t end, std::vector<HeldEdit>& edits)
{
    std::stable_sort(edits.begin(), edits.end(), comes_before);
    std::string result;
    std::size_t copied = begin;
    for (const HeldEdit& e : edits) {
        if (e.begin < copied || e.end > end)
            continue;
        result.append(text.substr(copied, e.begin - copied));
        result += e.text;
        copied = e.end;
    }
    result.append(text.substr(copied, end - copied));
    return result;
}

} // namespace

HeldEdits::HeldEdits(Buffer& b) : b(b)
{
    std::stable_sort(b.edits.begin(), b.edits.end(), comes_before);
}

std::string HeldEdits::render(std::size_t first, std::size_t last, const std::vector<Swap>& swaps) const
{
    const Token& a = b.tokens[first];
    const Token& z = b.tokens[last];
    std::string out;
    std::vector<HeldEdit> local;
    std::size_t next_swap = 0;
    for (std::size_t line = a.line; line <= z.line; ++line) {
        const std::string& text = b.lines[line];
        const std::size_t begin = line == a.line ? a.begin : end_of_indentation(text);
        const std::size_t end = line == z.line ? z.end : end_of_text(text);
        while (next_swap < swaps.size() && b.tokens[swaps[next_swap].last].line < line)
            ++next_swap;
        if (begin >= end)
            continue;
        local.clear();
        // The swaps first, so that one wins over an edit of the same span.
        for (std::size_t i = next_swap; i < swaps.size() && b.tokens[swaps[i].first].line <= line; ++i) {
            const Token& from = b.tokens[swaps[i].first];
            const Token& to = b.tokens[swaps[i].last];
            const std::size_t sb = std::max(begin, line == from.line ? from.begin : 0);
            const std::size_t se = std::min(end, line == to.line ? to.end : text.size());
            if (sb <= se)
                local.push_back(HeldEdit{line, sb, se, line == from.line ? swaps[i].text : std::string()});
        }
        // From the line's first edit: one that begins in the indentation
        // before `begin` may reach into what is rendered, as the string
        // joining's emptying of a whole line does.
        const HeldEdit key{line, 0, 0, {}};
        auto e = std::lower_bound(b.edits.begin(), b.edits.end(), key, [](const HeldEdit& x, const HeldEdit& y) {
            return x.line != y.line ? x.line < y.line : x.begin < y.begin;
        });
        for (; e != b.edits.end() && e->line == line && e->begin < end; ++e) {
            if (e->end > end || (e->begin < begin && e->end <= begin))
                continue;
            // What is inserted before the first token stands outside the text.
            if (line == a.line && e->begin == begin && e->end == begin)
                continue;
            HeldEdit clipped = *e;
            clipped.begin = std::max(clipped.begin, begin);
            local.push_back(std::move(clipped));
        }
        const std::string piece = apply_edits(text, begin, end, local);
        if (!out.empty() && !piece.empty())
            out += ' ';
        out += piece;
    }
    return out;
}

void HeldEdits::replace(std::size_t first, std::size_t from, std::size_t last, const std::string& text)
{
    const std::size_t first_line = b.tokens[first].line;
    const std::size_t last_line = b.tokens[last].line;
    std::size_t token = first;
    for (std::size_t line = first_line; line <= last_line; ++line) {
        const std::size_t begin = line == first_line ? from : end_of_indentation(b.lines[line]);
        const std::size_t end = line == last_line ? b.tokens[last].end : b.lines[line].size();
        std::string kept = line == first_line ? text : std::string();
        for (; token <= last && b.tokens[token].line <= line; ++token) {
            const Token& t = b.tokens[token];
            if (t.line == line && t.kind == TokenKind::Comment && t.begin >= begin && t.end <= end) {
                if (!kept.empty())
                    kept += ' ';
                kept += b.text(t);
            }
        }
        replaced.push_back(HeldEdit{line, begin, end, {}});
        // A line left with nothing keeps no indentation either.
        const std::size_t from_column = line != first_line && kept.empty() && end == b.lines[line].size() ? 0 : begin;
        if (begin < end || !kept.empty())
            add(line, from_column, std::max(begin, end), std::move(kept));
    }
}

void HeldEdits::commit()
{
    std::sort(replaced.begin(), replaced.end(), comes_before);
    // Whether edit `e` lies inside a replaced span: the last one that begins
    // at or before it is the only one that can hold it, spans not overlapping.
    const auto inside = [&](const HeldEdit& e) {
        if (e.begin == e.end)
            return false;
        auto span = std::upper_bound(replaced.begin(), replaced.end(), e, [](const HeldEdit& x, const HeldEdit& y) {
            return x.line != y.line ? x.line < y.line : x.begin < y.begin;
        });
        if (span == replaced.begin())
            return false;
        --span;
        return span->line == e.line && span->begin <= e.begin && e.end <= span->end;
    };
    std::erase_if(b.edits, inside);
    for (HeldEdit& e : written)
        b.edits.push_back(std::move(e));
    written.clear();
    replaced.clear();
}

std::string join(const std::vector<std::string>& parts, const std::string& between)
{
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty())
            out += between;
        out += p;
    }
    return out;
}

} // namespace vorn
