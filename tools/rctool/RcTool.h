// The command line of rctool, callable from tests.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace rctool {

// args without the program name. 0 on success, 1 when the input has problems (each printed to
// err), 2 for a usage error.
int RunRcTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The help text.
std::string_view RcToolUsage();

}  // namespace rctool
