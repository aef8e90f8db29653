// The types of expressions, as far as the declarations read tell them:
//     -1        int            'a' + 1L   long         (char *) p   char *
//     s->name   what the member is declared as            f(x)     what f returns
//     sizeof x  size_t        a[i]       the element of a
// A name that is not declared in what was read, a macro without a literal
// body, and anything this reader does not follow have no type it can tell.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "structure/know/arithmetic.h"
#include "structure/know/tables.h"
#include "structure/know/types.h"
#include "structure/read/code.h"
#include "structure/read/declaration.h"
#include "structure/read/reader.h"

namespace vorn {

// How the names of an expression are looked up where it stands: in the
// blocks the reader has open, or, without a reader, at file scope; the
// names in `unknown` (a macro's parameters) stand for anything.
class NameLookup {
public:
    NameLookup(const Tables& tables, const DeclarationReader* reader, const std::vector<std::string_view>* unknown)
        : tables(tables), reader(reader), unknown(unknown)
    {
    }

    // The type of an ordinary name, or null when it is not known.
    const Type* variable(std::string_view name) const;
    // True for a macro parameter.
    bool is_unknown(std::string_view name) const;

    const Tables& tables;

private:
    const DeclarationReader* reader;
    const std::vector<std::string_view>* unknown;
};

// The type of the expression in `range`, or nothing when it cannot be told.
// `understood`, when given, is set false when the range does not read as
// an expression at all ("iter_type first", "char *").
std::optional<Type> expression_type(const Code& code, Range range, const NameLookup& names,
                                    bool* understood = nullptr);

} // namespace vorn
