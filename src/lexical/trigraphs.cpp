// Trigraphs replaced by the characters they stand for.
// Not built yet: lines pass through unchanged.
#include "driver/translator.h"

namespace vorn {

void replace_trigraphs(const Context&, std::string&) {}

} // namespace vorn
