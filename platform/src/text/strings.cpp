// lstr*, Char*, Str* and the qv:: UTF-16 helpers.
#include <cstring>

#include "platform/text.h"
#include "platform/usage.h"
#include "text/utf8.h"

namespace qv {

WCHAR ToUpperChar(WCHAR c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 0x20) : c;
  if (c < 0x100) {
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<WCHAR>(c - 0x20);
    if (c == 0xFF) return 0x0178;
    return c;
  }
  if (c < 0x180) {
    // Latin Extended-A pairs: even/odd, except the runs 0139-0148 and 0179-017E (odd/even).
    if (c == 0x0131) return u'I';
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E))
      return (c % 2 == 0) ? static_cast<WCHAR>(c - 1) : c;
    if (c == 0x0130 || c == 0x0138 || c == 0x0149 || c == 0x0178 || c == 0x017F) return c;
    return (c % 2 == 1) ? static_cast<WCHAR>(c - 1) : c;
  }
  if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return static_cast<WCHAR>(c - 0x20);
  if (c >= 0x03AC && c <= 0x03AF) {
    static constexpr WCHAR kTonos[] = {0x0386, 0x0388, 0x0389, 0x038A};
    return kTonos[c - 0x03AC];
  }
  if (c == 0x03CC) return 0x038C;
  if (c == 0x03CD || c == 0x03CE) return static_cast<WCHAR>(c - 0x3F);
  if (c >= 0x0430 && c <= 0x044F) return static_cast<WCHAR>(c - 0x20);
  if (c >= 0x0450 && c <= 0x045F) return static_cast<WCHAR>(c - 0x50);
  return c;
}

WCHAR ToLowerChar(WCHAR c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 0x20) : c;
  if (c < 0x100) return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? static_cast<WCHAR>(c + 0x20) : c;
  if (c < 0x180) {
    if (c == 0x0130) return u'i';
    if (c == 0x0178) return 0x00FF;
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E))
      return (c % 2 == 1) ? static_cast<WCHAR>(c + 1) : c;
    if (c == 0x0131 || c == 0x0138 || c == 0x0149 || c == 0x017F) return c;
    return (c % 2 == 0) ? static_cast<WCHAR>(c + 1) : c;
  }
  if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return static_cast<WCHAR>(c + 0x20);
  if (c == 0x0386) return 0x03AC;
  if (c >= 0x0388 && c <= 0x038A) return static_cast<WCHAR>(c + 0x25);
  if (c == 0x038C) return 0x03CC;
  if (c == 0x038E || c == 0x038F) return static_cast<WCHAR>(c + 0x3F);
  if (c >= 0x0410 && c <= 0x042F) return static_cast<WCHAR>(c + 0x20);
  if (c >= 0x0400 && c <= 0x040F) return static_cast<WCHAR>(c + 0x50);
  return c;
}

std::u16string ToUpper(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = ToUpperChar(c);
  return out;
}

std::u16string ToLower(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = ToLowerChar(c);
  return out;
}

int CompareIgnoreCase(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const WCHAR x = ToUpperChar(a[i]);
    const WCHAR y = ToUpperChar(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

bool StartsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

std::u16string U16FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    if (s[i] < 0x80) {
      out.push_back(s[i++]);
      continue;
    }
    char32_t v;
    bool valid;
    i += platform::text::DecodeUtf8(s + i, n - i, &v, &valid);
    if (v >= 0x10000) {
      v -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(v));
    }
  }
  return out;
}

std::string Utf8FromU16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t v = text[i];
    if (v < 0x80) {
      out.push_back(static_cast<char>(v));
      continue;
    }
    if (v >= 0xD800 && v <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      v = 0x10000 + ((v - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (v >= 0xD800 && v <= 0xDFFF) {
      v = 0xFFFD;
    }
    char buf[4];
    out.append(buf, platform::text::EncodeUtf8(v, buf));
  }
  return out;
}

std::u16string U16FromAscii(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
  return out;
}

std::string LowBytesFromU16(std::u16string_view text) {
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  return out;
}

std::string_view UsageSynopsis(std::string_view help) {
  const std::size_t end = help.find("\n\n");
  return end == std::string_view::npos ? help : help.substr(0, end + 1);
}

}  // namespace qv

namespace {

template <class C>
std::size_t Length(const C* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

inline WCHAR FoldW(WCHAR c) { return qv::ToUpperChar(c); }
// Narrow strings fold as Latin-1, the byte's own character.
inline WCHAR FoldA(char c) { return qv::ToUpperChar(static_cast<unsigned char>(c)); }

// Case-blind first; when equal so, the first case difference decides with lower case first.
template <class C, class Fold>
int WordCompare(const C* a, const C* b, Fold fold) {
  if (!a) a = reinterpret_cast<const C*>(u"");
  if (!b) b = reinterpret_cast<const C*>(u"");
  int tie = 0;
  for (std::size_t i = 0;; ++i) {
    const WCHAR x = fold(a[i]);
    const WCHAR y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (a[i] == 0) break;
    if (tie == 0 && a[i] != b[i]) {
      // Same letter, different case: the one that is its own upper case sorts last.
      tie = (static_cast<WCHAR>(a[i]) == x) ? 1 : -1;
    }
  }
  return tie;
}

template <class C, class Fold>
int OrdinalCompareI(const C* a, const C* b, Fold fold, std::size_t limit) {
  if (!a) a = reinterpret_cast<const C*>(u"");
  if (!b) b = reinterpret_cast<const C*>(u"");
  for (std::size_t i = 0; i < limit; ++i) {
    const WCHAR x = fold(a[i]);
    const WCHAR y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (a[i] == 0) break;
  }
  return 0;
}

template <class C, class Fold>
C* FindI(const C* hay, const C* needle, Fold fold) {
  if (!hay || !needle) return nullptr;
  const std::size_t nl = Length(needle);
  for (const C* p = hay; *p; ++p) {
    std::size_t k = 0;
    while (k < nl && p[k] && fold(p[k]) == fold(needle[k])) ++k;
    if (k == nl) return const_cast<C*>(p);
  }
  return nl == 0 ? const_cast<C*>(hay) : nullptr;
}

bool IsCharValue(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) >> 16) == 0; }

}  // namespace

int lstrlenW(LPCWSTR lpString) { return lpString ? static_cast<int>(Length(lpString)) : 0; }
int lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

LPWSTR lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  const std::size_t n = Length(lpString2);
  std::memmove(lpString1, lpString2, (n + 1) * sizeof(WCHAR));
  return lpString1;
}

LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  std::memmove(lpString1, lpString2, std::strlen(lpString2) + 1);
  return lpString1;
}

LPWSTR lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2) return nullptr;
  if (iMaxLength <= 0) return lpString1;
  int i = 0;
  for (; i < iMaxLength - 1 && lpString2[i]; ++i) lpString1[i] = lpString2[i];
  lpString1[i] = 0;
  return lpString1;
}

LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2) return nullptr;
  if (iMaxLength <= 0) return lpString1;
  int i = 0;
  for (; i < iMaxLength - 1 && lpString2[i]; ++i) lpString1[i] = lpString2[i];
  lpString1[i] = 0;
  return lpString1;
}

LPWSTR lstrcatW(LPWSTR lpString1, LPCWSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  lstrcpyW(lpString1 + Length(lpString1), lpString2);
  return lpString1;
}

LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  std::strcat(lpString1, lpString2);
  return lpString1;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) { return WordCompare(a, b, FoldW); }
int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return OrdinalCompareI(a, b, FoldW, SIZE_MAX); }
int lstrcmpA(LPCSTR a, LPCSTR b) { return WordCompare(a, b, FoldA); }
int lstrcmpiA(LPCSTR a, LPCSTR b) { return OrdinalCompareI(a, b, FoldA, SIZE_MAX); }

LPWSTR CharUpperW(LPWSTR lpsz) {
  if (IsCharValue(lpsz)) {
    const auto c = static_cast<WCHAR>(reinterpret_cast<std::uintptr_t>(lpsz));
    return reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(qv::ToUpperChar(c)));
  }
  for (LPWSTR p = lpsz; *p; ++p) *p = qv::ToUpperChar(*p);
  return lpsz;
}

LPWSTR CharLowerW(LPWSTR lpsz) {
  if (IsCharValue(lpsz)) {
    const auto c = static_cast<WCHAR>(reinterpret_cast<std::uintptr_t>(lpsz));
    return reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(qv::ToLowerChar(c)));
  }
  for (LPWSTR p = lpsz; *p; ++p) *p = qv::ToLowerChar(*p);
  return lpsz;
}

DWORD CharUpperBuffW(LPWSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = qv::ToUpperChar(lpsz[i]);
  return cchLength;
}

DWORD CharLowerBuffW(LPWSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = qv::ToLowerChar(lpsz[i]);
  return cchLength;
}

// Narrow case mapping stays within ASCII: bytes above 0x7F belong to the code page.
LPSTR CharUpperA(LPSTR lpsz) {
  if (IsCharValue(lpsz)) {
    auto c = static_cast<unsigned char>(reinterpret_cast<std::uintptr_t>(lpsz));
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 0x20);
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(c));
  }
  for (LPSTR p = lpsz; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 0x20);
  return lpsz;
}

LPSTR CharLowerA(LPSTR lpsz) {
  if (IsCharValue(lpsz)) {
    auto c = static_cast<unsigned char>(reinterpret_cast<std::uintptr_t>(lpsz));
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 0x20);
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(c));
  }
  for (LPSTR p = lpsz; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 0x20);
  return lpsz;
}

int StrCmpIW(LPCWSTR a, LPCWSTR b) { return OrdinalCompareI(a, b, FoldW, SIZE_MAX); }
int StrCmpNIW(LPCWSTR a, LPCWSTR b, int n) {
  return n <= 0 ? 0 : OrdinalCompareI(a, b, FoldW, static_cast<std::size_t>(n));
}
int StrCmpIA(LPCSTR a, LPCSTR b) { return OrdinalCompareI(a, b, FoldA, SIZE_MAX); }
LPWSTR StrStrIW(LPCWSTR hay, LPCWSTR needle) { return FindI(hay, needle, FoldW); }
LPSTR StrStrIA(LPCSTR hay, LPCSTR needle) { return FindI(hay, needle, FoldA); }

LPWSTR StrChrW(LPCWSTR psz, WCHAR wMatch) {
  if (!psz) return nullptr;
  for (; *psz; ++psz)
    if (*psz == wMatch) return const_cast<LPWSTR>(psz);
  return nullptr;
}

LPWSTR StrRChrW(LPCWSTR psz, LPCWSTR pszEnd, WCHAR wMatch) {
  if (!psz) return nullptr;
  LPCWSTR found = nullptr;
  for (LPCWSTR p = psz; (pszEnd ? p < pszEnd : true) && *p; ++p)
    if (*p == wMatch) found = p;
  return const_cast<LPWSTR>(found);
}
