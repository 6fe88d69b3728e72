// The print host's document description parser over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::host::Document doc;
  qv::host::ParseError error;
  qv::host::ParseDocument(std::string_view(reinterpret_cast<const char*>(data), size), doc, error);
  return 0;
}
