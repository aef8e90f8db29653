// const, enum, signed, void and volatile.
// Not built yet: lines pass through unchanged.
#include <ostream>

#include "driver/translator.h"

namespace vorn {

void convert_keywords(Context&, std::string&, std::ostream&) {}

} // namespace vorn
