// What the ticket readers share: namespace tests, number conversions that stay defined for any
// text a ticket may hold, and keyword-to-value tables.
#pragma once

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "IQvPT2DM.h"
#include "ModelRecords.h"
#include "PTKeywords.h"
#include "devmode/BaseFeatures.h"
#include "poster_settings.h"
#include "printer_setup.h"
#include "private_section.h"

namespace qv::pt2dm {

// dmICMMethod values: no colour management, and the system's.
inline constexpr DWORD kIcmMethodNone = 1;
inline constexpr DWORD kIcmMethodSystem = 2;

inline bool IsPsk(const std::u16string& ns) { return ns == PT_NS_PSK; }
inline bool IsOwn(const std::u16string& ns) { return ns == PT_NS_PRIVATE; }

inline bool Has(const BYTE* base, std::string_view key) { return qv::devmode::HasBaseFeature(base, key); }
inline LONG Value(const BYTE* base, std::string_view key) { return qv::devmode::BaseFeature(base, key); }

// A decimal number truncated toward zero, held inside the 32-bit range (a ticket may say 1e300
// or nan: those become the nearest bound, or 0).
inline constexpr LONG kLongMax = 0x7FFFFFFF;
inline constexpr LONG kLongMin = -0x7FFFFFFF - 1;

inline LONG Trunc(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return kLongMax;
  if (v <= -2147483648.0) return kLongMin;
  return static_cast<LONG>(v);
}

// The text as the standard integer conversion reads it: blanks, a sign, decimal digits; 0 when
// none, the nearest bound when it overflows.
inline LONG TextToLong(const WCHAR* text) {
  if (!text) return 0;
  const WCHAR* p = text;
  while (*p == u' ' || *p == u'\t' || *p == u'\n' || *p == u'\r' || *p == u'\v' || *p == u'\f') ++p;
  bool negative = false;
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  long long v = 0;
  while (*p >= u'0' && *p <= u'9') {
    v = v * 10 + (*p++ - u'0');
    if (v > 2147483648LL) v = 2147483648LL;
  }
  if (negative) v = -v;
  if (v > kLongMax) v = kLongMax;
  return static_cast<LONG>(v);
}

// The value of a hexadecimal digit of either case; false for any other character.
inline bool HexDigit(WCHAR c, DWORD* pDigit) {
  if (c >= u'0' && c <= u'9') {
    *pDigit = c - u'0';
  } else if (c >= u'A' && c <= u'F') {
    *pDigit = c - u'A' + 10;
  } else if (c >= u'a' && c <= u'f') {
    *pDigit = c - u'a' + 10;
  } else {
    return false;
  }
  return true;
}

inline LONG TextToTrunc(const WCHAR* text) { return Trunc(PTTextToDouble(text)); }

inline bool Equals(const WCHAR* a, const WCHAR* b) { return std::u16string_view(a) == std::u16string_view(b); }

struct NamedValue {
  const WCHAR* name;
  WORD value;
};

// The value of the name in the table; false when it lacks it.
template <size_t N>
bool Lookup(const NamedValue (&rows)[N], const std::u16string& name, WORD* pValue) {
  for (const NamedValue& r : rows) {
    if (name == r.name) {
      *pValue = r.value;
      return true;
    }
  }
  return false;
}

inline POSTER_SETTINGS* Poster(DEVMODEW* dm) {
  return reinterpret_cast<POSTER_SETTINGS*>(qv::privdata::Find(dm, PRIVATE_DATA_ID_POSTER, 0));
}

// Output languages on which the fallback media type is "Unspecified".
inline bool UnspecifiedLanguage(BYTE code) {
  return code <= 4 || code == 7 || code == 11;
}

}  // namespace qv::pt2dm
