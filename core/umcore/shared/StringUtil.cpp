#include "StringUtil.h"

#include <algorithm>
#include <string>

#if __has_include("platform/text.h")
#include "platform/text.h"
#define QV_HAVE_CODE_PAGES 1
#endif

WCHAR* CopyString(WCHAR* dest, const char* src, UINT codePage) {
  if (codePage == 0) {
    WCHAR* out = dest;
    for (; *src; ++src) *out++ = static_cast<WCHAR>(static_cast<SHORT>(static_cast<signed char>(*src)));
    *out = 0;
    return dest;
  }
  dest[0] = 0;
#ifdef QV_HAVE_CODE_PAGES
  // Converted whole, then cut: a too-long source keeps its first 128 characters.
  const int need = MultiByteToWideChar(codePage, 0, src, -1, nullptr, 0);
  if (need > 0) {
    std::u16string all(static_cast<size_t>(need), u'\0');
    if (MultiByteToWideChar(codePage, 0, src, -1, all.data(), need) > 0) {
      const size_t n = std::min<size_t>(all.size() - 1, COPYSTRING_MAX_WIDE - 1);
      std::copy(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n), dest);
      dest[n] = 0;
    }
  }
#else
  // Without the platform's code pages only ASCII is carried over.
  int i = 0;
  for (; src[i] && i < COPYSTRING_MAX_WIDE - 1; ++i) {
    dest[i] = static_cast<unsigned char>(src[i]) < 0x80 ? static_cast<WCHAR>(src[i]) : u'?';
  }
  dest[i] = 0;
#endif
  return dest;
}

char* CopyString(char* dest, const WCHAR* src, UINT codePage) {
  if (codePage == 0) {
    char* out = dest;
    for (; *src; ++src) *out++ = static_cast<char>(*src & 0xFF);
    *out = 0;
    return dest;
  }
  dest[0] = 0;
#ifdef QV_HAVE_CODE_PAGES
  const int need = WideCharToMultiByte(codePage, 0, src, -1, nullptr, 0, nullptr, nullptr);
  if (need > 0) {
    std::string all(static_cast<size_t>(need), '\0');
    if (WideCharToMultiByte(codePage, 0, src, -1, all.data(), need, nullptr, nullptr) > 0) {
      const size_t n = std::min<size_t>(all.size() - 1, COPYSTRING_MAX_NARROW - 1);
      std::copy(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n), dest);
      dest[n] = 0;
    }
  }
#else
  int i = 0;
  for (; src[i] && i < COPYSTRING_MAX_NARROW - 1; ++i) dest[i] = src[i] < 0x80 ? static_cast<char>(src[i]) : '?';
  dest[i] = 0;
#endif
  return dest;
}

WCHAR* CopyString(WCHAR* dest, const WCHAR* src) {
  WCHAR* out = dest;
  while ((*out++ = *src++) != 0) {
  }
  return dest;
}

char* CopyString(char* dest, const char* src) {
  char* out = dest;
  while ((*out++ = *src++) != 0) {
  }
  return dest;
}

int ToUpperW(WCHAR* text) {
  int n = 0;
  for (; text[n]; ++n) {
    if (text[n] >= u'a' && text[n] <= u'z') text[n] = static_cast<WCHAR>(text[n] - 32);
  }
  return n;
}

int ToLowerW(WCHAR* text) {
  int n = 0;
  for (; text[n]; ++n) {
    if (text[n] >= u'A' && text[n] <= u'Z') text[n] = static_cast<WCHAR>(text[n] + 32);
  }
  return n;
}

void SwapPointers(void** a, void** b) {
  void* t = *a;
  *a = *b;
  *b = t;
}
