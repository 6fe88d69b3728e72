#include "platform/locale.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/config.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "text/locale_table.h"

namespace {

using qv::platform::text::FindLocale;
using qv::platform::text::LocaleData;

thread_local std::optional<LCID> t_threadLocale;

std::u16string Hex4(DWORD v) { return qv::FormatU16("%04x", static_cast<unsigned>(v & 0xFFFF)); }

// The numeric value of a numeric LCTYPE, or nothing for a text one.
std::optional<DWORD> NumberOf(const LocaleData& l, LCTYPE type) {
  switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE:
      return l.langId;
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY:
      return l.countryCode;
    case LOCALE_IDEFAULTCODEPAGE:
      return l.oemCodePage;
    case LOCALE_IDEFAULTANSICODEPAGE:
      return l.ansiCodePage;
    case LOCALE_IMEASURE:
      return l.measure;
    case LOCALE_IPAPERSIZE:
      return l.paperSize;
    default:
      return std::nullopt;
  }
}

// The value as text; false for an LCTYPE this table does not hold.
bool TextOf(const LocaleData& l, LCTYPE type, std::u16string* out) {
  switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE:
      *out = Hex4(l.langId);
      return true;
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY:
    case LOCALE_IDEFAULTCODEPAGE:
    case LOCALE_IDEFAULTANSICODEPAGE:
    case LOCALE_IMEASURE:
    case LOCALE_IPAPERSIZE:
      *out = qv::ToU16String(*NumberOf(l, type));
      return true;
    case LOCALE_SLANGUAGE:
      *out = std::u16string(l.englishLanguage) + u" (" + l.englishCountry + u")";
      return true;
    case LOCALE_SENGLANGUAGE:
      *out = l.englishLanguage;
      return true;
    case LOCALE_SCOUNTRY:
    case LOCALE_SENGCOUNTRY:
      *out = l.englishCountry;
      return true;
    case LOCALE_SABBREVLANGNAME:
      *out = l.abbrevLanguage;
      return true;
    case LOCALE_SISO639LANGNAME:
      *out = l.iso639;
      return true;
    case LOCALE_SISO3166CTRYNAME:
      *out = l.iso3166;
      return true;
    case LOCALE_SNAME:
      *out = l.langId == 0x007F ? std::u16string() : std::u16string(l.iso639) + u"-" + l.iso3166;
      return true;
    case LOCALE_SLIST:
      *out = l.list;
      return true;
    case LOCALE_SDECIMAL:
      *out = l.decimal;
      return true;
    case LOCALE_STHOUSAND:
      *out = l.thousand;
      return true;
    case LOCALE_SSHORTDATE:
      *out = l.shortDate;
      return true;
    case LOCALE_SLONGDATE:
      *out = l.longDate;
      return true;
    case LOCALE_STIMEFORMAT:
      *out = l.timeFormat;
      return true;
    case LOCALE_S1159:
      *out = l.am;
      return true;
    case LOCALE_S2359:
      *out = l.pm;
      return true;
    case LOCALE_SDATE: {
      // The first separator of the short date picture.
      std::u16string_view p = l.shortDate;
      auto pos = p.find_first_not_of(u"dMyg'");
      *out = pos == std::u16string_view::npos ? u"/" : std::u16string(1, p[pos]);
      return true;
    }
    case LOCALE_STIME:
      *out = u":";
      return true;
    default:
      return false;
  }
}

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

LANGID GetUserDefaultLangID() { return qv::platform::Config().userDefaultLanguage; }
LANGID GetSystemDefaultLangID() { return qv::platform::Config().systemDefaultLanguage; }
LANGID GetUserDefaultUILanguage() { return qv::platform::Config().userDefaultUILanguage; }
LANGID GetSystemDefaultUILanguage() { return qv::platform::Config().systemDefaultLanguage; }
LCID GetUserDefaultLCID() { return MAKELCID(GetUserDefaultLangID(), SORT_DEFAULT); }
LCID GetSystemDefaultLCID() { return MAKELCID(GetSystemDefaultLangID(), SORT_DEFAULT); }
LCID GetThreadLocale() { return t_threadLocale ? *t_threadLocale : GetUserDefaultLCID(); }

BOOL SetThreadLocale(LCID Locale) {
  if (!FindLocale(Locale)) return Fail(ERROR_INVALID_PARAMETER);
  t_threadLocale = Locale;
  return TRUE;
}

BOOL IsValidLocale(LCID Locale, DWORD dwFlags) {
  if (dwFlags != LCID_INSTALLED && dwFlags != LCID_SUPPORTED) return FALSE;
  // The pseudo locales are not locales of their own.
  const LANGID id = LANGIDFROMLCID(Locale);
  if (id == LANG_USER_DEFAULT || id == LANG_SYSTEM_DEFAULT || id == LANG_NEUTRAL) return FALSE;
  const LocaleData* l = FindLocale(Locale);
  if (!l || l->langId != id) return FALSE;
  const auto& installed = qv::platform::Config().installedLocales;
  if (dwFlags == LCID_INSTALLED && !installed.empty() &&
      std::find(installed.begin(), installed.end(), id) == installed.end())
    return FALSE;
  return TRUE;
}

int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  if (cchData < 0 || (cchData > 0 && !lpLCData)) return Fail(ERROR_INVALID_PARAMETER);
  const LocaleData* l = FindLocale(Locale);
  if (!l) return Fail(ERROR_INVALID_PARAMETER);
  const LCTYPE type = LCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  if (LCType & LOCALE_RETURN_NUMBER) {
    const auto v = NumberOf(*l, type);
    if (!v) return Fail(ERROR_INVALID_FLAGS);
    constexpr int kUnits = sizeof(DWORD) / sizeof(WCHAR);
    if (cchData == 0) return kUnits;
    if (cchData < kUnits) return Fail(ERROR_INSUFFICIENT_BUFFER);
    const DWORD value = *v;
    std::memcpy(lpLCData, &value, sizeof value);
    return kUnits;
  }
  std::u16string text;
  if (!TextOf(*l, type, &text)) return Fail(ERROR_INVALID_FLAGS);
  const int need = static_cast<int>(text.size()) + 1;
  if (cchData == 0) return need;
  if (cchData < need) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(lpLCData, text.c_str(), static_cast<std::size_t>(need) * sizeof(WCHAR));
  return need;
}

int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData) {
  if (cchData < 0 || (cchData > 0 && !lpLCData)) return Fail(ERROR_INVALID_PARAMETER);
  const LocaleData* l = FindLocale(Locale);
  if (!l) return Fail(ERROR_INVALID_PARAMETER);
  if (LCType & LOCALE_RETURN_NUMBER) {
    // Counted in bytes here: a DWORD needs four.
    const LCTYPE type = LCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
    const auto v = NumberOf(*l, type);
    if (!v) return Fail(ERROR_INVALID_FLAGS);
    if (cchData == 0) return sizeof(DWORD);
    if (cchData < static_cast<int>(sizeof(DWORD))) return Fail(ERROR_INSUFFICIENT_BUFFER);
    const DWORD value = *v;
    std::memcpy(lpLCData, &value, sizeof value);
    return sizeof(DWORD);
  }
  WCHAR wide[128];
  const int n = GetLocaleInfoW(Locale, LCType, wide, 128);
  if (n == 0) return 0;
  const UINT cp = (LCType & LOCALE_USE_CP_ACP) ? CP_ACP : l->ansiCodePage;
  const int need = WideCharToMultiByte(cp, 0, wide, n, nullptr, 0, nullptr, nullptr);
  if (need == 0) return 0;
  if (cchData == 0) return need;
  if (cchData < need) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return WideCharToMultiByte(cp, 0, wide, n, lpLCData, cchData, nullptr, nullptr);
}
