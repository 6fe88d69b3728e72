// A page-list text as a DEVMODE or a list file may carry it (the first two bytes pick a page):
// the walker and both checks must stay inside the text, and the leaving check may only shorten it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fm/PageList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 512) return 0;
  const int page = data[0] | (data[1] << 8);
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  text = text.c_str();  // up to the first terminator, as a stored field is read
  if (qv::fm::IsPageListed(page, text.c_str()) != qv::fm::IsPageInRangeText(page, text.c_str())) __builtin_trap();
  if (page == 0 && qv::fm::IsPageListed(page, text.c_str())) __builtin_trap();
  qv::fm::IsValidPageRangeText(text.c_str());
  std::string copy = text;
  qv::fm::ValidatePageRangeText(copy.data());
  if (std::strlen(copy.c_str()) > text.size()) __builtin_trap();
  return 0;
}
