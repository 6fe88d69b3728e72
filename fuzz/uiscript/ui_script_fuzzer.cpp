// Arbitrary text through the window-system script parser: every answer is a list of steps
// with known commands, or an error that names a line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<qv::platform::ui::ScriptStep> steps;
  std::string error;
  if (qv::platform::ui::ParseScript(text, steps, error)) {
    if (!error.empty()) std::abort();
    // "fits" is the one command without arguments.
    for (const auto& s : steps)
      if (s.line <= 0 || s.command.empty() || s.args.empty() != (s.command == "fits")) std::abort();
  } else if (error.rfind("line ", 0) != 0 && error != "the script is too long") {
    std::abort();
  }
  return 0;
}
