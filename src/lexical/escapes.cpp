// Escape sequences that K&R C lacks.
// Not built yet: lines pass through unchanged.
#include "driver/translator.h"

namespace vorn {

void convert_escapes(std::string&) {}

} // namespace vorn
