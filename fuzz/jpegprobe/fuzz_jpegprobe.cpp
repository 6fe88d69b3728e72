// Any byte string through the JPEG header test (libFuzzer hands the input in a buffer of exactly
// its size, so a read past the end is reported by the sanitizer).
#include <cstddef>
#include <cstdint>

#include "escape/JpegProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::escape::IsPassableJpeg(data, size);
  return 0;
}
