// Bytes of outside text through the code-page readers: the first byte picks the code page and
// the flags, the rest is the text. Decoded text must encode again within the reported sizes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text.h"

namespace {
constexpr UINT kPages[] = {CP_UTF8, CP_SYMBOL, 437, 866, 874, 932, 936, 949, 950, 1250, 1252, 1255, 1361};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) return 0;
  const UINT cp = kPages[data[0] % (sizeof kPages / sizeof kPages[0])];
  const DWORD flags = (data[0] & 0x80) ? MB_ERR_INVALID_CHARS : 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const int len = static_cast<int>(size - 1);
  const int need = MultiByteToWideChar(cp, flags, text, len, nullptr, 0);
  if (need <= 0) return 0;
  std::u16string wide(static_cast<std::size_t>(need), u'\0');
  if (MultiByteToWideChar(cp, flags, text, len, wide.data(), need) != need) __builtin_trap();
  const int back = WideCharToMultiByte(cp, 0, wide.data(), need, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(back > 0 ? back : 0), '\0');
  if (back > 0 && WideCharToMultiByte(cp, 0, wide.data(), need, bytes.data(), back, nullptr, nullptr) != back)
    __builtin_trap();
  qv::Utf8FromU16(wide);
  return 0;
}
