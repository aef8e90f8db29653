// translate_file over a reader that holds only a few bytes at a time, or over
// a source that hands out a few bytes per read: every line end, dropped byte
// and two-character token then falls across a block edge somewhere, and the
// translation must not change. Also what a read error does to the loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "driver/line_reader.h"
#include "support/harness.h"

namespace vorn {
namespace {

// Hands out `text` at most `chunk` bytes per read, then fails if told to.
class ChunkedSource : public ByteSource {
public:
    ChunkedSource(std::string text, std::size_t chunk, bool fail_at_end = false)
        : text_(std::move(text)), chunk_(chunk), fail_at_end_(fail_at_end)
    {
    }

    long read_some(char* data, std::size_t size) override
    {
        if (next_ >= text_.size())
            return fail_at_end_ ? -1 : 0;
        std::size_t length = std::min({chunk_, size, text_.size() - next_});
        std::memcpy(data, text_.data() + next_, length);
        next_ += length;
        return static_cast<long>(length);
    }

private:
    std::string text_;
    std::size_t chunk_;
    bool fail_at_end_;
    std::size_t next_ = 0;
};

struct Translation {
    std::string output;
    std::string messages;
    int exit_status = 0;
    bool failed = false;
};

Translation translate_through(ByteSource& source, std::size_t block_size)
{
    test::TestContext t;
    LineReader in(source, block_size);
    translate_file(t.ctx, in, t.out);
    return {t.out.str(), t.messages.str(), t.ctx.exit_status, in.failed()};
}

TEST(ReadBuffer, TranslationDoesNotDependOnTheBlockOrReadSize)
{
    using namespace std::string_literals;
    const std::string inputs[] = {
        "/* licence, see http://example.org/x\r\n"
        "   still // the comment */ int a; // one\r\n"
        "#if defined(A)\r\n#elif B\r\n#endif\r\n"
        "enum color { RED, GREEN = 0x10, BLUE };\r\n"
        "static int f(const char *s, int (*cb)(int), void *p)\r\n"
        "{\r\n    int t[2] = { 1, 2 };\x1A\r\n"
        "    char *q = \"a \\\r\ncontinued // no comment\";\n"
        "    puts(\"?\?= \\x41\\a\\v\\?\"); /* __LINE__ */ x = __LINE__;\n"
        "done:\n}\n\n\n"
        "nul\0after\0\n"
        "\r\r\r\x1A\r\n"
        "last line without a line feed // c\r\x1A"s,
        "#if 1\n#endif\n#endif\nnot read\n", // an error stops the run part way
    };
    for (const std::string& input : inputs) {
        ChunkedSource whole_source(input, input.size());
        Translation expected = translate_through(whole_source, input.size());
        for (std::size_t size : {1, 2, 3, 4, 5, 7, 8, 13, 64, 4096}) {
            SCOPED_TRACE("size " + std::to_string(size));
            ChunkedSource small_reads(input, size);
            ChunkedSource whole(input, input.size());
            for (Translation run : {translate_through(small_reads, 4096), translate_through(whole, size)}) {
                EXPECT_EQ(run.output, expected.output);
                EXPECT_EQ(run.messages, expected.messages);
                EXPECT_EQ(run.exit_status, expected.exit_status);
                EXPECT_FALSE(run.failed);
            }
        }
    }
}

TEST(ReadBuffer, AReadErrorStopsTheFileWithoutTakingItForTheEnd)
{
    // The open conditional would draw "Not enough #endif(s)" at a real end;
    // after a read error it proves nothing, and the caller reports the error.
    for (std::size_t size : {1, 5, 4096}) {
        SCOPED_TRACE("size " + std::to_string(size));
        ChunkedSource source("#if A\nint a; // one\nint partial", size, true);
        Translation run = translate_through(source, size);
        EXPECT_TRUE(run.failed);
        EXPECT_EQ(run.output, "#if A\nint a; /* one */\n");
        EXPECT_EQ(run.messages, "");
        EXPECT_EQ(run.exit_status, 0);
    }
}

} // namespace
} // namespace vorn
