// The built-in locale data behind GetLocaleInfo and the date and time pictures.
#pragma once

#include "platform/locale.h"

namespace qv::platform::text {

struct LocaleData {
  LANGID langId;
  const char16_t* iso639;
  const char16_t* iso3166;
  const char16_t* englishLanguage;
  const char16_t* englishCountry;
  const char16_t* abbrevLanguage;  // LOCALE_SABBREVLANGNAME, e.g. "ENU"
  UINT ansiCodePage;
  UINT oemCodePage;
  WORD countryCode;  // LOCALE_ICOUNTRY: the international dialling code
  DWORD measure;     // 0 metric, 1 U.S.
  DWORD paperSize;   // 1 Letter, 9 A4
  const char16_t* decimal;
  const char16_t* thousand;
  const char16_t* list;
  const char16_t* shortDate;
  const char16_t* longDate;
  const char16_t* timeFormat;
  const char16_t* am;
  const char16_t* pm;
};

// The entry for a locale id; LOCALE_USER_DEFAULT and its kin resolve through Config(), and a
// neutral sub-language takes the first entry of its primary language. NULL when unknown.
const LocaleData* FindLocale(LCID locale);

}  // namespace qv::platform::text
