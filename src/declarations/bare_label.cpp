// A label alone on its line gets an empty statement.
// Not built yet: lines pass through unchanged.
#include "driver/translator.h"

namespace vorn {

void convert_bare_label(std::string&) {}

} // namespace vorn
