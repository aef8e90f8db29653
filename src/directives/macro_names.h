// Where a directive line names a macro rather than uses one: the name after
// #ifdef, #ifndef, #define and #undef, and the operand of defined in an #if
// or #elif:
//     #ifndef const     #undef signed     #if defined(volatile) || defined __LINE__
// The passes that convert words (the keywords, the predefined macros) leave
// these names as written: "#undef signed" made "#undef int" would be another
// program, and "#ifndef" with its name gone, or "#ifdef 12", none at all.
// The rest of such a line is converted as usual.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "driver/translator.h"

namespace vorn {

class MacroNames {
public:
    // Reads the head of `line`, whose characters `regions` classifies.
    MacroNames(std::string_view line, const std::vector<Region>& regions);

    // True when the identifier that begins at `pos` is a name the directive
    // defines, undefines or tests.
    bool names_macro(std::size_t pos) const;

private:
    enum class Kind : unsigned char {
        None,      // no directive, or one that names no macro
        Name,      // #ifdef, #ifndef, #define, #undef: the first word after it
        Condition, // #if, #elif: the word after each defined
    };
    bool follows_defined(std::size_t pos) const;

    std::string_view line;
    const std::vector<Region>& regions;
    Kind kind = Kind::None;
    std::size_t name = std::string::npos; // for Kind::Name, where the name begins
};

} // namespace vorn
