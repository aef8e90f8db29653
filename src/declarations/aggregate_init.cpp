// Initialised local arrays, structures and unions become static.
// Not built yet: lines pass through unchanged.
#include "driver/translator.h"

namespace vorn {

void aggregate_init_to_static(std::string&) {}

} // namespace vorn
