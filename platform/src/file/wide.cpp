/*
 * Converts file names between UTF-8, UTF-16 and the ANSI code page, and compares and copies them
 * the Windows way. Both ANSI conversions share a fallback: when the code page call gives nothing
 * for non-empty input, the text is carried over unit by unit. Comparison folds case with fixed
 * arithmetic, so the locale plays no part.
 */
#include "file/wide.h"

#include "platform/text.h"

namespace qv::platform::detail {

std::u16string Utf8ToUtf16(std::string_view s) { return qv::U16FromUtf8(s); }

std::string Utf16ToUtf8(std::u16string_view s) { return qv::Utf8FromU16(s); }

std::u16string AnsiToUtf16(const char* s) {
  if (!s || !*s) return {};
  std::u16string wide = qv::U16FromCodePage(CP_ACP, s);
  // A code page the tables lack: bytes as Latin-1 rather than losing the name.
  return wide.empty() ? qv::U16FromAscii(s) : wide;
}

std::string Utf16ToAnsi(std::u16string_view s) {
  if (s.empty()) return {};
  std::string narrow = qv::CodePageFromU16(CP_ACP, s);
  return narrow.empty() ? qv::LowBytesFromU16(s) : narrow;
}

char16_t FoldCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  // Latin-1 lower-case letters except the division sign and y-diaeresis.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  // Folding maps one unit to one unit, so names of different length can't match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::size_t WideLength(const char16_t* s) {
  std::size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

unsigned CopyOut(std::u16string_view s, char16_t* buf, unsigned size) {
  // With a 3-character s, size 4 copies and returns 3, while size 3 or a null buf returns 4 and
  // writes nothing.
  if (!buf || size < s.size() + 1) return static_cast<unsigned>(s.size() + 1);
  s.copy(buf, s.size());
  buf[s.size()] = 0;
  return static_cast<unsigned>(s.size());
}

}  // namespace qv::platform::detail
