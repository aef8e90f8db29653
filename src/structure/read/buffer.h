// What the structure stage holds between two flushes, shared by the reader
// and the rewrites: the lines not yet written, the tokens cut from them, and
// the edits and warnings waiting for them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "structure/read/tokens.h"

namespace vorn {

// Replaces columns [begin, end) of one held line by `text`, which may hold
// newlines. Edits never span lines; one inside another is dropped.
struct HeldEdit {
    std::size_t line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
};

// The order edits are made in along a line: by where they begin, an
// insertion before the edit that begins where it stands, and an edit
// before the ones inside it, which are then dropped.
inline bool comes_before(const HeldEdit& a, const HeldEdit& b)
{
    if (a.line != b.line)
        return a.line < b.line;
    if (a.begin != b.begin)
        return a.begin < b.begin;
    const bool a_inserts = a.begin == a.end;
    const bool b_inserts = b.begin == b.end;
    if (a_inserts != b_inserts)
        return a_inserts;
    return a.end > b.end;
}

// A warning about the construct that begins on a held line; it is printed
// after the lines before that one.
struct Notice {
    std::size_t line = 0;
    std::string message;
};

// A held line that the aggregate pass made static: the "static " it put
// after the indentation, and what it deleted there.
struct MadeStatic {
    std::size_t line = 0;
    std::string removed; // "" or the "auto " it replaced
};

// A parameter list the line passes emptied on a held line before the stage
// saw it ("int f(long a);" arrives as "int f();"): what stood between the
// parentheses, for the tables to learn the prototype from.
struct ErasedList {
    std::size_t line = 0;   // the held line
    std::size_t column = 0; // where the text stood: right after the "("
    std::string text;
};

// A (void) cast that the keyword pass made (int) on a held line: the
// ordinal of its "(int)" among those in the line's code, and how many the
// line held then. Where the stage counts another number, a later pass has
// changed the line, and the cast is left as it is.
struct VoidCast {
    std::size_t line = 0;
    std::size_t ordinal = 0;
    std::size_t total = 0;
    bool resolved = false;          // `token` has been looked for
    std::size_t token = 0;          // the held token of its "(", or no_position (see code.h) when it is left
};

struct Buffer {
    std::vector<std::string> lines; // held lines, as the passes wrote them
    std::vector<Token> tokens;      // every token of the held lines, in order
    std::vector<HeldEdit> edits;
    std::vector<Notice> notices;
    std::vector<MadeStatic> made_static; // in line order
    std::size_t flushes = 0;             // times the held lines were written: a token's index holds until the next
    std::vector<ErasedList> erased;
    std::vector<VoidCast> void_casts; // in line order
    std::vector<std::size_t> replaced_lines; // held lines whose text a rewrite replaced before their tokens were cut, in order

    // A token always lies within its line, so no bounds are checked here.
    std::string_view text(const Token& t) const
    {
        return std::string_view(lines[t.line].data() + t.begin, t.end - t.begin);
    }
    std::string_view text(std::size_t token) const { return text(tokens[token]); }

    bool is(std::size_t token, std::string_view word) const { return text(token) == word; }

    void edit(std::size_t line, std::size_t begin, std::size_t end, std::string replacement)
    {
        edits.push_back(HeldEdit{line, begin, end, std::move(replacement)});
    }
    void warn(std::size_t line, std::string message) { notices.push_back(Notice{line, std::move(message)}); }
};

} // namespace vorn
