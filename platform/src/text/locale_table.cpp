#include "text/locale_table.h"

#include "platform/config.h"

namespace qv::platform::text {
namespace {

// Values as Windows 7 reports them for each locale's defaults (no user overrides).
// U+00A0 is the no-break space several locales group digits with.
constexpr LocaleData kLocales[] = {
    {0x0409, u"en", u"US", u"English", u"United States", u"ENU", 1252, 437, 1, 1, 1, u".", u",", u",",
     u"M/d/yyyy", u"dddd, MMMM dd, yyyy", u"h:mm:ss tt", u"AM", u"PM"},
    {0x0809, u"en", u"GB", u"English", u"United Kingdom", u"ENG", 1252, 850, 44, 0, 9, u".", u",", u",",
     u"dd/MM/yyyy", u"dd MMMM yyyy", u"HH:mm:ss", u"AM", u"PM"},
    {0x0407, u"de", u"DE", u"German", u"Germany", u"DEU", 1252, 850, 49, 0, 9, u",", u".", u";",
     u"dd.MM.yyyy", u"dddd, d. MMMM yyyy", u"HH:mm:ss", u"", u""},
    {0x040C, u"fr", u"FR", u"French", u"France", u"FRA", 1252, 850, 33, 0, 9, u",", u"\u00A0", u";",
     u"dd/MM/yyyy", u"dddd d MMMM yyyy", u"HH:mm:ss", u"", u""},
    {0x0410, u"it", u"IT", u"Italian", u"Italy", u"ITA", 1252, 850, 39, 0, 9, u",", u".", u";",
     u"dd/MM/yyyy", u"dddd d MMMM yyyy", u"HH:mm:ss", u"", u""},
    {0x0C0A, u"es", u"ES", u"Spanish", u"Spain", u"ESN", 1252, 850, 34, 0, 9, u",", u".", u";",
     u"dd/MM/yyyy", u"dddd, dd' de 'MMMM' de 'yyyy", u"H:mm:ss", u"", u""},
    {0x040A, u"es", u"ES", u"Spanish", u"Spain", u"ESP", 1252, 850, 34, 0, 9, u",", u".", u";",
     u"dd/MM/yyyy", u"dddd, dd' de 'MMMM' de 'yyyy", u"H:mm:ss", u"", u""},
    {0x0413, u"nl", u"NL", u"Dutch", u"Netherlands", u"NLD", 1252, 850, 31, 0, 9, u",", u".", u";",
     u"d-M-yyyy", u"dddd d MMMM yyyy", u"H:mm:ss", u"", u""},
    {0x0416, u"pt", u"BR", u"Portuguese", u"Brazil", u"PTB", 1252, 850, 55, 0, 9, u",", u".", u";",
     u"dd/MM/yyyy", u"dddd, d' de 'MMMM' de 'yyyy", u"HH:mm:ss", u"", u""},
    {0x0816, u"pt", u"PT", u"Portuguese", u"Portugal", u"PTG", 1252, 850, 351, 0, 9, u",", u"\u00A0", u";",
     u"dd-MM-yyyy", u"dddd, d' de 'MMMM' de 'yyyy", u"HH:mm:ss", u"", u""},
    {0x041D, u"sv", u"SE", u"Swedish", u"Sweden", u"SVE", 1252, 850, 46, 0, 9, u",", u"\u00A0", u";",
     u"yyyy-MM-dd", u"'den 'd MMMM yyyy", u"HH:mm:ss", u"", u""},
    {0x0406, u"da", u"DK", u"Danish", u"Denmark", u"DAN", 1252, 850, 45, 0, 9, u",", u".", u";",
     u"dd-MM-yyyy", u"d. MMMM yyyy", u"HH:mm:ss", u"", u""},
    {0x0414, u"nb", u"NO", u"Norwegian (Bokm\u00E5l)", u"Norway", u"NOR", 1252, 850, 47, 0, 9, u",",
     u"\u00A0", u";", u"dd.MM.yyyy", u"d. MMMM yyyy", u"HH:mm:ss", u"", u""},
    {0x040B, u"fi", u"FI", u"Finnish", u"Finland", u"FIN", 1252, 850, 358, 0, 9, u",", u"\u00A0", u";",
     u"d.M.yyyy", u"d. MMMM'ta 'yyyy", u"H:mm:ss", u"", u""},
    {0x0419, u"ru", u"RU", u"Russian", u"Russia", u"RUS", 1251, 866, 7, 0, 9, u",", u"\u00A0", u";",
     u"dd.MM.yyyy", u"d MMMM yyyy '\u0433.'", u"H:mm:ss", u"", u""},
    {0x0415, u"pl", u"PL", u"Polish", u"Poland", u"PLK", 1250, 852, 48, 0, 9, u",", u"\u00A0", u";",
     u"yyyy-MM-dd", u"d MMMM yyyy", u"HH:mm:ss", u"", u""},
    {0x0405, u"cs", u"CZ", u"Czech", u"Czech Republic", u"CSY", 1250, 852, 420, 0, 9, u",", u"\u00A0", u";",
     u"d.M.yyyy", u"d. MMMM yyyy", u"H:mm:ss", u"dop.", u"odp."},
    {0x040E, u"hu", u"HU", u"Hungarian", u"Hungary", u"HUN", 1250, 852, 36, 0, 9, u",", u"\u00A0", u";",
     u"yyyy.MM.dd.", u"yyyy. MMMM d.", u"H:mm:ss", u"de.", u"du."},
    {0x041F, u"tr", u"TR", u"Turkish", u"Turkey", u"TRK", 1254, 857, 90, 0, 9, u",", u".", u";",
     u"dd.MM.yyyy", u"dd MMMM yyyy dddd", u"HH:mm:ss", u"\u00D6\u00D6", u"\u00D6S"},
    {0x0408, u"el", u"GR", u"Greek", u"Greece", u"ELL", 1253, 737, 30, 0, 9, u",", u".", u";",
     u"d/M/yyyy", u"dddd, d MMMM yyyy", u"h:mm:ss tt", u"\u03C0\u03BC", u"\u03BC\u03BC"},
    {0x0418, u"ro", u"RO", u"Romanian", u"Romania", u"ROM", 1250, 852, 40, 0, 9, u",", u".", u";",
     u"dd.MM.yyyy", u"d MMMM yyyy", u"HH:mm:ss", u"", u""},
    {0x0402, u"bg", u"BG", u"Bulgarian", u"Bulgaria", u"BGR", 1251, 866, 359, 0, 9, u",", u"\u00A0", u";",
     u"d.M.yyyy '\u0433.'", u"dd MMMM yyyy '\u0433.'", u"H:mm:ss", u"", u""},
    {0x041B, u"sk", u"SK", u"Slovak", u"Slovakia", u"SKY", 1250, 852, 421, 0, 9, u",", u"\u00A0", u";",
     u"d. M. yyyy", u"d. MMMM yyyy", u"H:mm:ss", u"", u""},
    {0x0424, u"sl", u"SI", u"Slovenian", u"Slovenia", u"SLV", 1250, 852, 386, 0, 9, u",", u".", u";",
     u"d.M.yyyy", u"d. MMMM yyyy", u"H:mm:ss", u"", u""},
    {0x041A, u"hr", u"HR", u"Croatian", u"Croatia", u"HRV", 1250, 852, 385, 0, 9, u",", u".", u";",
     u"d.M.yyyy.", u"d. MMMM yyyy.", u"H:mm:ss", u"", u""},
    {0x0422, u"uk", u"UA", u"Ukrainian", u"Ukraine", u"UKR", 1251, 866, 380, 0, 9, u",", u"\u00A0", u";",
     u"dd.MM.yyyy", u"d MMMM yyyy' \u0440.'", u"H:mm:ss", u"", u""},
    {0x0427, u"lt", u"LT", u"Lithuanian", u"Lithuania", u"LTH", 1257, 775, 370, 0, 9, u",", u"\u00A0", u";",
     u"yyyy.MM.dd", u"yyyy 'm.' MMMM d 'd.'", u"HH:mm:ss", u"", u""},
    {0x0425, u"et", u"EE", u"Estonian", u"Estonia", u"ETI", 1257, 775, 372, 0, 9, u",", u"\u00A0", u";",
     u"d.MM.yyyy", u"d. MMMM yyyy'. a.'", u"H:mm:ss", u"", u""},
    {0x0426, u"lv", u"LV", u"Latvian", u"Latvia", u"LVI", 1257, 775, 371, 0, 9, u",", u"\u00A0", u";",
     u"yyyy.MM.dd.", u"dddd, yyyy'. gada 'd. MMMM", u"H:mm:ss", u"", u""},
    {0x041E, u"th", u"TH", u"Thai", u"Thailand", u"THA", 874, 874, 66, 0, 9, u".", u",", u",",
     u"d/M/yyyy", u"d MMMM yyyy", u"H:mm:ss", u"AM", u"PM"},
    {0x040D, u"he", u"IL", u"Hebrew", u"Israel", u"HEB", 1255, 862, 972, 0, 9, u".", u",", u",",
     u"dd/MM/yyyy", u"dddd dd MMMM yyyy", u"HH:mm:ss", u"AM", u"PM"},
    {0x0401, u"ar", u"SA", u"Arabic", u"Saudi Arabia", u"ARA", 1256, 720, 966, 0, 9, u".", u",", u";",
     u"dd/MM/yy", u"dd/MMMM/yyyy", u"hh:mm:ss tt", u"\u0635", u"\u0645"},
    {0x0429, u"fa", u"IR", u"Persian", u"Iran", u"FAR", 1256, 720, 981, 0, 9, u"/", u",", u";",
     u"MM/dd/yyyy", u"MM/dd/yyyy", u"hh:mm:ss tt", u"\u0642.\u0638", u"\u0628.\u0638"},
    {0x0411, u"ja", u"JP", u"Japanese", u"Japan", u"JPN", 932, 932, 81, 0, 9, u".", u",", u",",
     u"yyyy/MM/dd", u"yyyy'\u5E74'M'\u6708'd'\u65E5'", u"H:mm:ss", u"\u5348\u524D", u"\u5348\u5F8C"},
    {0x0412, u"ko", u"KR", u"Korean", u"Korea", u"KOR", 949, 949, 82, 0, 9, u".", u",", u",",
     u"yyyy-MM-dd", u"yyyy'\uB144' M'\uC6D4' d'\uC77C' dddd", u"tt h:mm:ss", u"\uC624\uC804",
     u"\uC624\uD6C4"},
    {0x0804, u"zh", u"CN", u"Chinese (Simplified)", u"People's Republic of China", u"CHS", 936, 936, 86,
     0, 9, u".", u",", u",", u"yyyy/M/d", u"yyyy'\u5E74'M'\u6708'd'\u65E5'", u"H:mm:ss",
     u"\u4E0A\u5348", u"\u4E0B\u5348"},
    {0x0404, u"zh", u"TW", u"Chinese (Traditional)", u"Taiwan", u"CHT", 950, 950, 886, 0, 9, u".", u",",
     u",", u"yyyy/M/d", u"yyyy'\u5E74'M'\u6708'd'\u65E5'", u"tt hh:mm:ss", u"\u4E0A\u5348",
     u"\u4E0B\u5348"},
    {0x0C04, u"zh", u"HK", u"Chinese (Traditional)", u"Hong Kong S.A.R.", u"ZHH", 950, 950, 852, 0, 9,
     u".", u",", u",", u"d/M/yyyy", u"dddd, d MMMM, yyyy", u"H:mm:ss", u"\u4E0A\u5348", u"\u4E0B\u5348"},
    {0x1004, u"zh", u"SG", u"Chinese (Simplified)", u"Singapore", u"ZHI", 936, 936, 65, 0, 9, u".", u",",
     u",", u"d/M/yyyy", u"dddd, d MMMM, yyyy", u"tt h:mm:ss", u"\u4E0A\u5348", u"\u4E0B\u5348"},
    {0x1404, u"zh", u"MO", u"Chinese (Traditional)", u"Macao S.A.R.", u"ZHM", 950, 950, 853, 0, 9, u".",
     u",", u",", u"d/M/yyyy", u"dddd, d MMMM, yyyy", u"H:mm:ss", u"\u4E0A\u5348", u"\u4E0B\u5348"},
    {0x007F, u"iv", u"IV", u"Invariant Language", u"Invariant Country", u"IVL", 1252, 437, 1, 0, 9, u".",
     u",", u",", u"MM/dd/yyyy", u"dddd, dd MMMM yyyy", u"HH:mm:ss", u"AM", u"PM"},
};

}  // namespace

const LocaleData* FindLocale(LCID locale) {
  const auto& c = Config();
  LANGID id = LANGIDFROMLCID(locale);
  if (id == LANG_USER_DEFAULT || id == LANG_NEUTRAL) id = c.userDefaultLanguage;
  else if (id == LANG_SYSTEM_DEFAULT) id = c.systemDefaultLanguage;
  for (const auto& l : kLocales)
    if (l.langId == id) return &l;
  if (SUBLANGID(id) == SUBLANG_NEUTRAL) {
    for (const auto& l : kLocales)
      if (PRIMARYLANGID(l.langId) == PRIMARYLANGID(id)) return &l;
  }
  return nullptr;
}

}  // namespace qv::platform::text
