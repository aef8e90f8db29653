// Tokens on one line with nothing or a single space between them are
// copied as one run of the line, which is what they give token by token.
#include "structure/read/code_text.h"

namespace vorn {

const std::string* erased_at(const Code& code, std::size_t open)
{
    const Token& t = code.token(open);
    for (const ErasedList& e : code.buffer.erased) {
        if (e.line == t.line && e.column == t.end)
            return &e.text;
    }
    return nullptr;
}

namespace {

// The text the line passes emptied from the list whose "(" is at `pos`,
// when the list is empty now; else null.
const std::string* erased_after(const Code& code, std::size_t pos)
{
    if (code.buffer.erased.empty() || !code.is_punctuator(pos, '(') || !code.is_punctuator(pos + 1, ')'))
        return nullptr;
    return erased_at(code, pos);
}

} // namespace

void append_code(std::string& text, const Code& code, std::size_t first, std::size_t end)
{
    std::size_t pos = first;
    while (pos < end) {
        const Token& start = code.token(pos);
        if (pos > first) {
            const Token& a = code.token(pos - 1);
            if (a.line != start.line || a.end != start.begin)
                text += ' ';
        }
        const std::string& line = code.buffer.lines[start.line];
        std::size_t last = pos;
        const std::string* erased = erased_after(code, last);
        while (erased == nullptr && last + 1 < end) {
            const Token& a = code.token(last);
            const Token& b = code.token(last + 1);
            if (a.line != b.line || (b.begin != a.end && (b.begin != a.end + 1 || line[a.end] != ' ')))
                break;
            erased = erased_after(code, ++last);
        }
        text.append(line, start.begin, code.token(last).end - start.begin);
        if (erased != nullptr)
            text += *erased;
        pos = last + 1;
    }
}

std::string code_text(const Code& code, std::size_t first, std::size_t end)
{
    std::string text;
    append_code(text, code, first, end);
    return text;
}

} // namespace vorn
