// What the outside preview program sends on the driver pipe: any bytes as one pipe message,
// read as the link reads it (header, payload within the bytes read) and, when it is a hello,
// the name of the pipe the link would open.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PreviewLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > PREVIEW_PIPE_BUFFER_SIZE) return 0;
  qv::preview::ReceivedMessage message{};
  if (qv::preview::ParseMessage(data, static_cast<DWORD>(size), &message) != 0) return 0;
  if (message.payload + message.payloadSize > data + size || message.payloadSize > message.available) __builtin_trap();
  std::u16string name;
  if (qv::preview::ParseHelloName(message, &name) == 0 && name.size() < 10) __builtin_trap();
  return 0;
}
