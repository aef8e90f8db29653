// Prototype headers become K&R headers followed by their declarations.
// Header conversion is not built yet: lines pass through unchanged.
#include <ostream>

#include "driver/translator.h"

namespace vorn {

void convert_function_header(Context&, std::string&) {}

void emit_pending_param_decls(Context& ctx, std::ostream& out)
{
    for (const std::string& decl : ctx.param_decls)
        out << decl << ";\n";
    ctx.param_decls.clear();
}

} // namespace vorn
