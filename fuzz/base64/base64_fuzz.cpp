// Arbitrary text into the base64 decoder (the DEVMODE snapshot of a ticket), with and without
// room; what decodes must encode again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CPTPCSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPTPCSupport support;
  const char* text = reinterpret_cast<const char*>(data);
  const DWORD length = static_cast<DWORD>(size);
  DWORD needed = 0;
  support.Base64Decode(text, length, nullptr, &needed);
  std::vector<BYTE> small(needed / 2 + 1);
  DWORD capacity = static_cast<DWORD>(small.size());
  support.Base64Decode(text, length, small.data(), &capacity);
  std::vector<BYTE> bytes(needed + 1);
  DWORD got = needed;
  if (!support.Base64Decode(text, length, bytes.data(), &got) || got != needed) std::abort();
  std::vector<char> encoded(support.Base64EncodedLength(got, 0) + 1);
  DWORD encodedLength = static_cast<DWORD>(encoded.size());
  if (!support.Base64Encode(bytes.data(), got, encoded.data(), &encodedLength, 0)) std::abort();
  std::vector<BYTE> again(got + 1);
  DWORD back = got;
  if (!support.Base64Decode(encoded.data(), encodedLength, again.data(), &back) || back != got ||
      std::memcmp(again.data(), bytes.data(), got) != 0)
    std::abort();
  return 0;
}
