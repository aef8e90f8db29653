/*
 * Runs one pass or a whole translation on text in memory, each in a new context whose date, time
 * and file name are fixed, so that tests can spell out the expected text.
 */
#include "support/harness.h"

#include "driver/line_reader.h"

namespace vorn::test {

TestContext::TestContext(const Options& options) : ctx(messages)
{
    ctx.options = options;
    ctx.date_text = "Mar 05 1991";
    ctx.time_text = "09:07:04";
    ctx.file.message_file_name = "main.c";
    ctx.file.line_number = 12;
}

PassRun run_pass(const Pass& pass, std::string line, const Options& options)
{
    TestContext t(options);
    pass(t.ctx, line, t.out);
    return {line, t.out.str(), t.messages.str(), t.ctx.exit_status};
}

TranslateRun translate_text(std::string_view input, const Options& options)
{
    TestContext t(options);
    TextSource source(input);
    LineReader in(source);
    translate_file(t.ctx, in, t.out);
    // The strings are copied out, so the result outlives the context.
    return {t.out.str(), t.messages.str(), t.ctx.exit_status};
}

} // namespace vorn::test
