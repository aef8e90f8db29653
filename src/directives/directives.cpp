// Directive lines: normalising, #elif chains, defined tests, the nesting of
// conditionals, #define warnings and the hand-off of #include lines.
// Conditional conversion is not built yet: lines pass through unchanged.
#include <ostream>

#include "driver/translator.h"

namespace vorn {

void convert_directives(Context&, std::string&, std::ostream&) {}

bool if_stack_balanced(const Context& ctx)
{
    return ctx.if_depth <= ctx.file.if_depth_at_start;
}

} // namespace vorn
