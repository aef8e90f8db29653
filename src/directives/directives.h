// The hand-off inside the directive subsystem: convert_directives passes
// each #include line to include inlining when -i or -il is given, after it
// has normalised the line and found the name "include" after the '#'.
#pragma once

#include <iosfwd>
#include <string>

#include "driver/translator.h"

namespace vorn {

// Translates the file named on the normalised #include `line` onto `out`,
// after a marker comment holding the line, and empties the line. Reports an
// error, leaving the line as it is, when the name or the file is not found;
// with -il, a <name> include is left alone.
void inline_include(Context& ctx, std::string& line, std::ostream& out);

} // namespace vorn
