// With --line-markers, the translation carries a "#line N "file"" line
// wherever its lines stop matching the input's, so that a K&R compiler's
// messages name the line of the original source:
//     int f( a )       (line 3 of in.c, which became three lines)
//     int a;
//     {
//     #line 4 "in.c"
//     return a;        (line 4 of in.c)
// Every line of the translation is written through one stream that counts
// them, and each writer of a line that stands for an input line asks first
// whether the compiler would number it so. A marker goes only where a
// directive may stand, never inside a comment, a literal or a continued
// line; and since a compiler skips the markers in a conditional group it
// leaves out, a group with a marker in it is followed by one more.
#pragma once

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class LineMarkers {
public:
    // Writes through to `destination`, counting the lines.
    explicit LineMarkers(std::streambuf& destination);
    LineMarkers(const LineMarkers&) = delete;
    LineMarkers& operator=(const LineMarkers&) = delete;

    // The stream the whole translation goes to.
    std::ostream& stream() { return out; }
    // Before the next output line, which stands for line `number` of `name`
    // and shows `lines_before` lines into what is written for it (lines a
    // rewrite put before it in the same write): writes a marker when the
    // compiler would give that line another number or file, if `may_mark`
    // (the next line begins where a directive may stand).
    void before(std::string_view name, std::int64_t number, std::int64_t lines_before, bool may_mark);

private:
    // Counts the lines written, and follows the conditional directives
    // among them: their groups, and whether a marker stands in one.
    class Counter : public std::streambuf {
    public:
        explicit Counter(std::streambuf& destination) : destination(destination) {}
        std::uint64_t lines = 0;   // line feeds written
        std::uint64_t markers = 0; // markers written
        bool resync = false;       // a group a marker stood in has ended or changed branch

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override { return destination.pubsync(); }

    private:
        enum class State : unsigned char { LineStart, Hash, Keyword, Code, Comment, Literal, LineComment };
        void read(char c);
        void conditional();

        std::streambuf& destination;
        State state = State::LineStart;
        State after_comment = State::Code; // where a block comment that began in code goes back to
        char quote = 0;
        bool escaped = false;
        char previous = 0;
        std::string keyword;                // of the directive line being read
        std::vector<std::uint64_t> groups;  // markers written when each open group began its branch
    };

    Counter counter;
    std::ostream out;
    std::string file;           // what the compiler takes the lines to be of, once a marker named it
    bool file_known = false;
    std::int64_t marked = 1;    // the number of the line after the last marker
    std::uint64_t marked_at = 0; // the line feeds written before that line
};

} // namespace vorn
