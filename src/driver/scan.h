// A small lexical scanner: given a line and the state it starts in, it tells
// which characters lie in code, in a string literal, in a character constant
// or in a comment, and in which state the line ends. Passes use it to leave
// the contents of literals (and, where it matters, comments) alone.
//
// Delimiters belong to what they delimit: the quotes to the literal, "/*",
// "*/" and "//" to the comment. A literal that does not close on its line
// ends there, as a compiler would report it; only a final backslash carries
// a literal, and only an unclosed "/*" carries a comment, to the next line.
// The scanner is the sweep that makes the line summary (summarise_line, in
// translator.h); the two functions here give parts of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/translator.h"

namespace vorn {

// Classifies every character of `line` into `regions` (resized to the
// line's length) and returns the state in which the line ends.
ScanState scan_line(std::string_view line, ScanState start, std::vector<Region>& regions);

// The state in which `line` ends, without keeping the classification.
ScanState scan_end_state(std::string_view line, ScanState start);

// How the sweep sorts out 16 characters at once: one at a time, with SSE2,
// or with SSSE3's byte shuffle. They give the same summaries; the sweep uses
// the fastest the machine has.
enum class Classifier { Plain, Sse2, Nibbles };

// The classifiers this machine can run, the one the sweep uses last.
std::vector<Classifier> usable_classifiers();

// summarise_line with `classifier`, which must be one this machine can run.
void summarise_line_with(Classifier classifier, const std::string& line, ScanState start, LineSummary& summary);

inline bool is_literal(Region r) { return r == Region::String || r == Region::CharConstant; }
inline bool is_comment(Region r) { return r == Region::BlockComment || r == Region::LineComment; }

// True for the text in region `r` that no pass rewrites: literals, and in
// strict mode comments too.
inline bool is_kept_text(const Options& options, Region r)
{
    return is_literal(r) || (options.strict && is_comment(r));
}

// True in strict mode when the character at `pos` of the current line lies
// in a comment, whose text no pass rewrites there.
inline bool is_strict_comment(Context& ctx, const std::string& line, std::size_t pos)
{
    return ctx.options.strict && pos < line.size() && is_comment(line_regions(ctx, line)[pos]);
}

} // namespace vorn
