// translate_file over an input whose buffer holds only a few bytes at a time:
// every line end, dropped byte and two-character token then falls across a
// buffer edge somewhere, and the translation must not change.
#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>

#include "support/harness.h"

namespace vorn {
namespace {

// Hands out `text` at most `chunk` bytes per refill of its get area.
class ChunkedBuffer : public std::streambuf {
public:
    ChunkedBuffer(std::string text, std::size_t chunk) : text_(std::move(text)), chunk_(chunk) {}

protected:
    int_type underflow() override
    {
        if (next_ >= text_.size())
            return traits_type::eof();
        char* start = text_.data() + next_;
        std::size_t length = std::min(chunk_, text_.size() - next_);
        next_ += length;
        setg(start, start, start + length);
        return traits_type::to_int_type(*start);
    }

private:
    std::string text_;
    std::size_t chunk_;
    std::size_t next_ = 0;
};

struct Translation {
    std::string output;
    std::string messages;
    int exit_status = 0;
};

Translation translate_through(std::streambuf& buffer)
{
    test::TestContext t;
    std::istream in(&buffer);
    translate_file(t.ctx, in, t.out);
    return {t.out.str(), t.messages.str(), t.ctx.exit_status};
}

TEST(ReadBuffer, TranslationDoesNotDependOnTheBufferSize)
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
        "last line without a line feed // c"s,
        "#if 1\n#endif\n#endif\nnot read\n", // an error stops the run part way
    };
    for (const std::string& input : inputs) {
        std::stringbuf whole(input);
        Translation expected = translate_through(whole);
        for (std::size_t chunk : {1, 2, 3, 4, 5, 7, 8, 13, 64, 4096}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk));
            ChunkedBuffer buffer(input, chunk);
            Translation run = translate_through(buffer);
            EXPECT_EQ(run.output, expected.output);
            EXPECT_EQ(run.messages, expected.messages);
            EXPECT_EQ(run.exit_status, expected.exit_status);
        }
    }
}

} // namespace
} // namespace vorn
