// The print host's document description parser over arbitrary text, read from memory and
// from a stream a piece at a time: both readers must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "Document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qv::host::Document fromText, fromStream;
  qv::host::ParseError textError, streamError;
  const bool textOk = qv::host::ParseDocument(text, fromText, textError);
  std::istringstream in{std::string(text)};
  const bool streamOk = qv::host::ParseDocument(in, fromStream, streamError);
  if (textOk != streamOk || textError.line != streamError.line || textError.what != streamError.what) std::abort();
  if (textOk && fromText.pages.size() != fromStream.pages.size()) std::abort();
  return 0;
}
