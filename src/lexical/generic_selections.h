// Strict mode's hand-off from the _Generic selections to the keyword pass: a
// selection has no K&R form, and converting the words of its associations
// would break it, "const int: 1, int: 2" becoming two "int:". So everything
// from the word _Generic through its ")" is left as written, over as many
// lines as it runs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/translator.h"

namespace vorn {

// The stretches of the current line that lie in a selection, found from the
// state the line begins in (ctx.file.generic_depth).
class GenericSelections {
public:
    // Empty unless strict mode is on and the line holds or continues a
    // selection; `regions` classifies the line's characters.
    GenericSelections(Context& ctx, const std::string& line, const std::vector<Region>& regions);

    // True when the character at `pos` lies in a selection.
    bool covers(std::size_t pos) const;

private:
    std::vector<std::pair<std::size_t, std::size_t>> spans; // [first, end) of each stretch
};

// Strict mode: warns once about each selection that begins on `line`, and
// carries the state of one left open into ctx.file for the next line.
void follow_generic_selections(Context& ctx, const std::string& line);

} // namespace vorn
