// Bytes as an initialisation file: the first line names the section, the second the key, the
// rest is the file's text.
#include <cstdint>
#include <string_view>

#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto line = [&text]() {
    const std::size_t end = text.find('\n');
    std::string_view first = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return first;
  };
  const std::string_view section = line();
  const std::string_view key = line();
  volatile UINT sink = qv::platform::ProfileIntFromText(text, section, key, 17);
  (void)sink;
  return 0;
}
