// Bytes of a font's 'cmap' table through the watermark font's code-page reader: any answer
// must be one of the code pages it names.
#include <cstddef>
#include <cstdint>

#include "fm/CWatermarkFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const UINT cp = qv::fm::CodePageFromCmap(data, size);
  if (cp != 0 && cp != 932 && cp != 936 && cp != 949 && cp != 950 && cp != 1361) __builtin_trap();
  qv::fm::CharsetFromCodePage(cp);
  return 0;
}
