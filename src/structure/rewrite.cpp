// Hands each piece to the rewrites that apply to it.
#include "structure/rewrite.h"

namespace vorn {

void Rewriter::piece(const Piece&, DeclarationReader&) {}

void Rewriter::directive(std::size_t, std::size_t) {}

} // namespace vorn
