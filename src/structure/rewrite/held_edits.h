// Held text written anew by a rewrite: the text of held tokens as the other
// rewrites' edits leave it, and edits that replace it, handed to the stage
// at once. The aggregate rewrite writes its templates with them:
//     char s[] = "a" "b";    the text of its initializer renders as "ab"
//                            once the strings were joined
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "structure/read/buffer.h"

namespace vorn {

// A token and a text to write in place of the tokens [first, last].
struct Swap {
    std::size_t first = 0;
    std::size_t last = 0;
    std::string text;
};

// The edits of a rewrite that writes held text anew from what stands there.
// It reads the stage's edits as the other rewrites left them, sorted once,
// so that each text it renders costs only the edits within it; what it
// writes is gathered and handed to the stage at the end, when the stage's
// edits inside what it replaced go.
class HeldEdits {
public:
    explicit HeldEdits(Buffer& b);

    // The text of the held tokens [first, last], with the stage's edits
    // among them applied and `swaps`, in token order, in place of what they
    // cover; its lines joined by one blank.
    std::string render(std::size_t first, std::size_t last, const std::vector<Swap>& swaps) const;
    // Replaces what stands from column `from` of token `first`'s line to the
    // end of token `last` by `text`, keeping the comments among it.
    void replace(std::size_t first, std::size_t from, std::size_t last, const std::string& text);
    void add(std::size_t line, std::size_t begin, std::size_t end, std::string text)
    {
        written.push_back(HeldEdit{line, begin, end, std::move(text)});
    }
    // Drops the stage's edits inside what was replaced, whose result the
    // texts rendered hold already, and hands over the new ones.
    void commit();

private:
    Buffer& b;
    std::vector<HeldEdit> written;
    std::vector<HeldEdit> replaced; // the spans replaced, their text unused
};

// The texts of `parts` one after another, `between` between each two.
std::string join(const std::vector<std::string>& parts, const std::string& between);

} // namespace vorn
