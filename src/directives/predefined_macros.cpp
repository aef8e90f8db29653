// __FILE__, __LINE__, __DATE__ and __TIME__ replaced by their values.
// Not built yet: lines pass through unchanged.
#include "driver/translator.h"

namespace vorn {

void expand_predefined_macros(const Context&, std::string&) {}

} // namespace vorn
