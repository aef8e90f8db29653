// The hand-off from the keyword pass to the enumeration conversion. The
// keyword pass rebuilds the line in one sweep and lets convert_enumeration
// say, for each enumeration in it, what stands in its place.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "driver/scan.h"
#include "driver/translator.h"

namespace vorn {

// One whole-word "enum" in code: the line as the keyword pass found it, the
// scanner's classification of that line, and where the keyword begins.
struct EnumerationSite {
    std::string_view line;
    const std::vector<Region>& regions;
    std::size_t keyword;
};

// Converts the enumeration at `site`: writes one "#define" line per member
// of a one-line member list to `out`, appends to `result` what replaces the
// text from the keyword on, and returns the position in the line where
// copying goes on. What the members are made goes into ctx.enumerations; in
// strict mode a bit-field of an enumeration with no negative member is
// unsigned. A member list that does not close on the line, or a line
// that ends after the keyword or tag, draws the warning "Multi-line enum not
// converted"; then the rest of the line is appended unchanged and the line's
// length is returned.
std::size_t convert_enumeration(Context& ctx, const EnumerationSite& site, std::string& result, std::ostream& out);

// True when the enumeration at `site` goes on past its line: its member list
// does not close on it, or nothing but blanks and comments follows its tag.
bool goes_on_past_the_line(const EnumerationSite& site);

} // namespace vorn
