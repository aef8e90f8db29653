// The text of a run of code tokens as the type tables keep it: single
// blanks wherever blanks, comments or a line break stood, and the parameter
// lists the line passes emptied put back, so that "int f();" that arrived
// for "int f(long a);" reads "int f(long a)" again.
#pragma once

#include <cstddef>
#include <string>

#include "structure/read/code.h"

namespace vorn {

// The text the line passes emptied from the list that opens at code
// position `open`, or null.
const std::string* erased_at(const Code& code, std::size_t open);

// Appends the code tokens [first, end) to `text`.
void append_code(std::string& text, const Code& code, std::size_t first, std::size_t end);
std::string code_text(const Code& code, std::size_t first, std::size_t end);

} // namespace vorn
