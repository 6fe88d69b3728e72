/*
 * Checks the locale queries against a table of languages and then their defaults, code-page
 * conversion, buffer sizes and error codes. Info and InfoA wrap the wide and narrow query, strip
 * the terminator and return a marker text on failure. Tests of the defaults and of the installed
 * list change Config() and expect the next query to follow it.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/config_fixture.h"
#include "platform/config.h"
#include "platform/errors.h"
#include "platform/locale.h"

namespace {

using qv::platform::Config;
using qv::platform::testing::ConfigTest;

class Locales : public ConfigTest {};

// The returned count includes the terminator, so "0409" is reported as 5 and four units are kept.
// The text "<fail>" equals no expected value, so a failed query shows up as a mismatch.
std::u16string Info(LCID lcid, LCTYPE type) {
  WCHAR buf[128];
  const int n = GetLocaleInfoW(lcid, type, buf, 128);
  return n > 0 ? std::u16string(buf, static_cast<std::size_t>(n - 1)) : u"<fail>";
}

// The bytes come back in a code page and not as UTF-8, so expected values beyond ASCII are written
// as escapes.
std::string InfoA(LCID lcid, LCTYPE type) {
  char buf[128];
  const int n = GetLocaleInfoA(lcid, type, buf, 128);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n - 1)) : "<fail>";
}

TEST_F(Locales, TableOfTheDriversLanguages) {
  // Values as Windows reports them (lower-case hexadecimal language ids, ISO 639/3166 codes).
  struct {
    LANGID id;
    const char16_t* lang;
    const char16_t* iso639;
    const char16_t* iso3166;
    const char16_t* english;
    const char16_t* ansi;
    const char16_t* oem;
    const char16_t* decimal;
    const char16_t* thousand;
    // u"1" is the US system of measurement and u"0" the metric one.
    const char16_t* measure;
  } rows[] = {
      {0x0409, u"0409", u"en", u"US", u"English", u"1252", u"437", u".", u",", u"1"},
      {0x0809, u"0809", u"en", u"GB", u"English", u"1252", u"850", u".", u",", u"0"},
      {0x0411, u"0411", u"ja", u"JP", u"Japanese", u"932", u"932", u".", u",", u"0"},
      {0x0804, u"0804", u"zh", u"CN", u"Chinese (Simplified)", u"936", u"936", u".", u",", u"0"},
      {0x0404, u"0404", u"zh", u"TW", u"Chinese (Traditional)", u"950", u"950", u".", u",", u"0"},
      {0x0412, u"0412", u"ko", u"KR", u"Korean", u"949", u"949", u".", u",", u"0"},
      {0x0407, u"0407", u"de", u"DE", u"German", u"1252", u"850", u",", u".", u"0"},
      {0x040C, u"040c", u"fr", u"FR", u"French", u"1252", u"850", u",", u"\u00A0", u"0"},
      {0x0410, u"0410", u"it", u"IT", u"Italian", u"1252", u"850", u",", u".", u"0"},
      {0x0C0A, u"0c0a", u"es", u"ES", u"Spanish", u"1252", u"850", u",", u".", u"0"},
      {0x0413, u"0413", u"nl", u"NL", u"Dutch", u"1252", u"850", u",", u".", u"0"},
      {0x0416, u"0416", u"pt", u"BR", u"Portuguese", u"1252", u"850", u",", u".", u"0"},
      {0x0816, u"0816", u"pt", u"PT", u"Portuguese", u"1252", u"850", u",", u"\u00A0", u"0"},
      {0x0419, u"0419", u"ru", u"RU", u"Russian", u"1251", u"866", u",", u"\u00A0", u"0"},
      {0x0415, u"0415", u"pl", u"PL", u"Polish", u"1250", u"852", u",", u"\u00A0", u"0"},
      {0x0405, u"0405", u"cs", u"CZ", u"Czech", u"1250", u"852", u",", u"\u00A0", u"0"},
      {0x040E, u"040e", u"hu", u"HU", u"Hungarian", u"1250", u"852", u",", u"\u00A0", u"0"},
      {0x041F, u"041f", u"tr", u"TR", u"Turkish", u"1254", u"857", u",", u".", u"0"},
      {0x0408, u"0408", u"el", u"GR", u"Greek", u"1253", u"737", u",", u".", u"0"},
      {0x041D, u"041d", u"sv", u"SE", u"Swedish", u"1252", u"850", u",", u"\u00A0", u"0"},
      {0x0406, u"0406", u"da", u"DK", u"Danish", u"1252", u"850", u",", u".", u"0"},
      {0x0414, u"0414", u"nb", u"NO", u"Norwegian (Bokm\u00E5l)", u"1252", u"850", u",", u"\u00A0", u"0"},
      {0x040B, u"040b", u"fi", u"FI", u"Finnish", u"1252", u"850", u",", u"\u00A0", u"0"},
      {0x041E, u"041e", u"th", u"TH", u"Thai", u"874", u"874", u".", u",", u"0"},
      {0x040D, u"040d", u"he", u"IL", u"Hebrew", u"1255", u"862", u".", u",", u"0"},
      {0x0401, u"0401", u"ar", u"SA", u"Arabic", u"1256", u"720", u".", u",", u"0"},
  };
  for (const auto& r : rows) {
    // SORT_DEFAULT is zero, so the LCID has the same number as the language id; other tests pass
    // the bare id for that reason.
    const LCID lcid = MAKELCID(r.id, SORT_DEFAULT);
    // The checks below are the same for each row, so the trace is what names the failing language.
    SCOPED_TRACE(testing::Message() << std::hex << r.id);
    EXPECT_EQ(Info(lcid, LOCALE_IDEFAULTLANGUAGE), r.lang);
    EXPECT_EQ(Info(lcid, LOCALE_ILANGUAGE), r.lang);
    EXPECT_EQ(Info(lcid, LOCALE_SISO639LANGNAME), r.iso639);
    EXPECT_EQ(Info(lcid, LOCALE_SISO3166CTRYNAME), r.iso3166);
    EXPECT_EQ(Info(lcid, LOCALE_SENGLANGUAGE), r.english);
    EXPECT_EQ(Info(lcid, LOCALE_IDEFAULTANSICODEPAGE), r.ansi);
    EXPECT_EQ(Info(lcid, LOCALE_IDEFAULTCODEPAGE), r.oem);
    EXPECT_EQ(Info(lcid, LOCALE_SDECIMAL), r.decimal);
    EXPECT_EQ(Info(lcid, LOCALE_STHOUSAND), r.thousand);
    EXPECT_EQ(Info(lcid, LOCALE_IMEASURE), r.measure);
    EXPECT_TRUE(IsValidLocale(lcid, LCID_SUPPORTED));
  }
}

TEST_F(Locales, DefaultsFollowTheSettings) {
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0409);
  EXPECT_EQ(InfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE), "0409");
  // User and system languages are set to different values so that a query answering from the wrong
  // one is noticed.
  Config().userDefaultLanguage = 0x041E;
  Config().systemDefaultLanguage = 0x0411;
  EXPECT_EQ(GetUserDefaultLCID(), 0x041Eu);
  // Until SetThreadLocale is called, the thread's locale follows the user default, so this must be
  // checked before the call below.
  EXPECT_EQ(GetThreadLocale(), 0x041Eu);
  EXPECT_EQ(InfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE), "041e");
  EXPECT_EQ(InfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTLANGUAGE), "0411");
  EXPECT_EQ(InfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SSHORTDATE), "yyyy/MM/dd");
  EXPECT_TRUE(SetThreadLocale(0x0407));
  EXPECT_EQ(GetThreadLocale(), 0x0407u);
}

TEST_F(Locales, AnsiFormUsesTheLocalesCodePage) {
  // The Japanese long date picture holds kanji; in 932 they are two bytes each (JIS X 0208).
  EXPECT_EQ(InfoA(0x0411, LOCALE_SLONGDATE), "yyyy'\x94\x4e'M'\x8c\x8e'd'\x93\xfa'");
  // The no-break space U+00A0 is the single byte 0xA0 in 1251, the page the table gives for
  // Russian.
  EXPECT_EQ(InfoA(0x0419, LOCALE_STHOUSAND), "\xA0");
  EXPECT_EQ(InfoA(0x0409, LOCALE_STIMEFORMAT), "h:mm:ss tt");
}

TEST_F(Locales, SizesNumbersAndErrors) {
  // A size query counts the terminator: seven letters of "English" and one more make 8.
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SENGLANGUAGE, nullptr, 0), 8);
  WCHAR small[4];
  SetLastError(0);
  // Four units cannot hold those eight, and the call must return 0 instead of a shortened name.
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SENGLANGUAGE, small, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  // With LOCALE_RETURN_NUMBER the buffer receives a binary DWORD and no text. Its size is still
  // counted in WCHARs, so four bytes are passed, and reported back, as 2.
  DWORD value = 0;
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&value), 2),
            2);
  EXPECT_EQ(value, 932u);
  SetLastError(0);
  // A decimal separator is text with no numeric form, so asking for a number is an error in the
  // flags.
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&value), 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);

  SetLastError(0);
  // An unknown locale and, below, an unknown type give different errors. The four-unit buffer is
  // the one found too small above, yet neither call may report the buffer.
  EXPECT_EQ(GetLocaleInfoW(0x0436, LOCALE_SENGLANGUAGE, small, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoW(0x0409, 0x7777, small, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  // A neutral sub-language takes its language's first locale.
  EXPECT_EQ(Info(MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL), LOCALE_SISO3166CTRYNAME), u"DE");
}

TEST_F(Locales, InstalledLocales) {
  // Supported means the locale is known at all, installed that the settings list it. 0x0436 is not
  // even supported.
  EXPECT_TRUE(IsValidLocale(0x0411, LCID_INSTALLED));
  EXPECT_FALSE(IsValidLocale(0x0436, LCID_SUPPORTED));
  // LOCALE_USER_DEFAULT is a placeholder for another locale and is refused, although queries
  // accept it.
  EXPECT_FALSE(IsValidLocale(LOCALE_USER_DEFAULT, LCID_SUPPORTED));
  // Leaving Japanese off the list must change only its installed state, not its supported one.
  Config().installedLocales = {0x0409, 0x0407};
  EXPECT_FALSE(IsValidLocale(0x0411, LCID_INSTALLED));
  EXPECT_TRUE(IsValidLocale(0x0411, LCID_SUPPORTED));
  EXPECT_TRUE(IsValidLocale(0x0407, LCID_INSTALLED));
}

}  // namespace
