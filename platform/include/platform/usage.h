// Command-line conventions shared by the project's tools.
#pragma once

#include <string_view>

namespace qv {

// The usage lines a command's help text begins with (up to its first blank line), which it
// prints on standard error after a usage error.
std::string_view UsageSynopsis(std::string_view help);

}  // namespace qv
