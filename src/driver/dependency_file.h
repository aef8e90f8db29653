// The make rule that --depfile writes: the translation depends on its input
// and on every file inlined into it, and each inlined file gets an empty
// rule of its own, so that make does not stop when one of them is deleted.
//
//   vorn -il --depfile out.d in.c out.c   writes   out.c: in.c defs.h my\ io.h
//                                                  defs.h:
//                                                  my\ io.h:
//
// Names are written as make and ninja read them, never made absolute or
// tidied: the build compares them with its own names for the files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// `name` as a word of a make rule: a blank is written "\ " (with the
// backslashes that stand before it doubled), '#' as "\#" and '$' as "$$".
std::string quote_for_make(std::string_view name);

// The text of the rule: `target` depends on `input` and on each of
// `inlined`, in that order, followed by an empty rule for each of
// `inlined`. Nothing when a name holds a line feed, which a rule cannot.
std::optional<std::string> dependency_rule(std::string_view target, std::string_view input,
                                           const std::vector<std::string>& inlined);

} // namespace vorn
