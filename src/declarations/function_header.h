// The two helpers of function header conversion that its tests look at on
// their own: the shape test ("int f(int a)" is a header, "int f(int a) {"
// is not) and the name taken from one declaration ("char *argv[]" gives argv).
#pragma once

#include <string>
#include <string_view>

namespace vorn {

// True when `line` has the shape of a one-line function header: two words,
// then a parameter list of identifiers, white space, parentheses and
// "*,;[]", then nothing but spaces, tabs, ";" and comments; and no whole
// "else" or "return" as the first occurrence of either word.
bool is_function_header(std::string_view line);

// The parameter name declared by `decl` ("argv" for "char *argv[]", "cb" for
// "int (*cb)()"); empty when it declares none ("char *").
std::string parameter_name(std::string_view decl);

} // namespace vorn
