// The structure stage of strict mode, between the nine line passes and the
// output: it is fed every line the passes write, holds a construct that runs
// over several lines until its end, rewrites what K&R C lacks in it, and
// writes the result to the real output. Diagnostics about a held construct
// name its first line and come after the lines before it.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "driver/translator.h"

namespace vorn {

struct Tables;

// What the stage tells a test that asks through Context::stage_report: the
// output lines it rewrote, numbered from 1 after the header comment.
struct StageReport {
    struct Range {
        std::int64_t first;
        std::int64_t last;
    };
    std::vector<Range> rewritten;
};

class StructureStage {
public:
    // Writes to `out`, reports through ctx, learns its tables fresh.
    StructureStage(Context& ctx, std::ostream& out);
    ~StructureStage();
    StructureStage(const StructureStage&) = delete;
    StructureStage& operator=(const StructureStage&) = delete;

    // Takes one line the passes wrote, without its newline; leaves `line`
    // empty, with room for the next one.
    void push(std::string& line);
    // Takes a copy of a line the loop wrote, `text` followed by `tail`.
    void push_copy(const std::string& text, const std::string& tail);
    // Writes whatever is still held, as it stands.
    void finish();
    // What it has learnt of the names declared so far (structure/know/tables.h).
    const Tables& tables() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

// The stream the passes write to in strict mode: every line that ends in it
// goes to the stage.
class StageStream : public std::ostream {
public:
    explicit StageStream(StructureStage& stage);
    // Hands on a last line that has no newline; then the stage's finish.
    void finish();

private:
    class LineBuffer : public std::streambuf {
    public:
        explicit LineBuffer(StructureStage& stage) : stage(stage) {}
        void finish();

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;

    private:
        StructureStage& stage;
        std::string line;
    };
    LineBuffer buffer;
};

} // namespace vorn
