// Languages and locales: the defaults come from Config(); locale data is a small built-in
// table of the languages the driver supports (the LANG_* list of basics.h and a few more).
#pragma once

#include "platform/basics.h"
#include "platform/types.h"

using LCTYPE = DWORD;

inline constexpr LCID LOCALE_NEUTRAL = MAKELCID(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), SORT_DEFAULT);
inline constexpr LCID LOCALE_INVARIANT = MAKELCID(MAKELANGID(LANG_INVARIANT, SUBLANG_NEUTRAL), SORT_DEFAULT);
inline constexpr LCID LOCALE_USER_DEFAULT = MAKELCID(LANG_USER_DEFAULT, SORT_DEFAULT);
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = MAKELCID(LANG_SYSTEM_DEFAULT, SORT_DEFAULT);

inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
inline constexpr LCTYPE LOCALE_USE_CP_ACP = 0x40000000;
inline constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;

inline constexpr LCTYPE LOCALE_ILANGUAGE = 0x00000001;
inline constexpr LCTYPE LOCALE_SLANGUAGE = 0x00000002;
inline constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x00000003;
inline constexpr LCTYPE LOCALE_ICOUNTRY = 0x00000005;
inline constexpr LCTYPE LOCALE_SCOUNTRY = 0x00000006;
inline constexpr LCTYPE LOCALE_IDEFAULTLANGUAGE = 0x00000009;
inline constexpr LCTYPE LOCALE_IDEFAULTCOUNTRY = 0x0000000A;
inline constexpr LCTYPE LOCALE_IDEFAULTCODEPAGE = 0x0000000B;
inline constexpr LCTYPE LOCALE_SLIST = 0x0000000C;
inline constexpr LCTYPE LOCALE_IMEASURE = 0x0000000D;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x0000000F;
inline constexpr LCTYPE LOCALE_SDATE = 0x0000001D;
inline constexpr LCTYPE LOCALE_STIME = 0x0000001E;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x0000001F;
inline constexpr LCTYPE LOCALE_SLONGDATE = 0x00000020;
inline constexpr LCTYPE LOCALE_S1159 = 0x00000028;
inline constexpr LCTYPE LOCALE_S2359 = 0x00000029;
inline constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x00000059;
inline constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x0000005A;
inline constexpr LCTYPE LOCALE_SNAME = 0x0000005C;
inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x00001001;
inline constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x00001002;
inline constexpr LCTYPE LOCALE_STIMEFORMAT = 0x00001003;
inline constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x00001004;
inline constexpr LCTYPE LOCALE_IPAPERSIZE = 0x0000100A;

inline constexpr DWORD LCID_INSTALLED = 0x00000001;
inline constexpr DWORD LCID_SUPPORTED = 0x00000002;

LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();
LANGID GetSystemDefaultUILanguage();
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
// The calling thread's locale: the user default unless SetThreadLocale changed it.
LCID GetThreadLocale();
BOOL SetThreadLocale(LCID Locale);
// LCID_SUPPORTED: the locale is in the table; LCID_INSTALLED: also in
// Config().installedLocales when that list is not empty.
BOOL IsValidLocale(LCID Locale, DWORD dwFlags);

// Numbers as Windows gives them: IDEFAULTLANGUAGE/ILANGUAGE four lower-case hexadecimal
// digits ("0409"), code pages and IMEASURE (0 metric, 1 U.S.) in decimal. With
// LOCALE_RETURN_NUMBER a numeric value is written as a DWORD (cchData counted in WCHARs).
// The A form converts with the locale's ANSI code page (LOCALE_USE_CP_ACP: the system's).
int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);
int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);
