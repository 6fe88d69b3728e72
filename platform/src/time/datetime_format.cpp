// GetDateFormat / GetTimeFormat over the pictures of the built-in locale table.
#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/locale.h"
#include "platform/text.h"
#include "platform/time.h"
#include "text/locale_table.h"
#include "time/civil.h"

namespace {

namespace civil = qv::platform::civil;
using qv::platform::text::LocaleData;

// FormatDate indexes this by day of the week, where 0 is Sunday. Its short form is the first three
// characters, so each name needs at least three.
constexpr const char16_t* kDayNames[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                         u"Thursday", u"Friday", u"Saturday"};
constexpr const char16_t* kMonthNames[] = {u"January", u"February", u"March",     u"April",
                                           u"May",     u"June",     u"July",      u"August",
                                           u"September", u"October", u"November", u"December"};

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// digits is a minimum width filled with zeros: 7 gives "7" with 1 and "07" with 2, while 12 with 1
// still gives "12".
std::u16string Number(unsigned v, int digits) {
  return qv::FormatU16("%0*u", digits, v);
}

std::size_t RunLength(std::u16string_view p, std::size_t i) {
  std::size_t n = 1;
  while (i + n < p.size() && p[i + n] == p[i]) ++n;
  return n;
}

// Copies a quoted literal starting at p[i] == '\''; '' inside is one quote. Returns the index
// after the closing quote.
std::size_t Quoted(std::u16string_view p, std::size_t i, std::u16string* out) {
  // A pair right at the start stands for one quote outside a literal, not for an empty literal.
  if (i + 1 < p.size() && p[i + 1] == u'\'') {
    out->push_back(u'\'');
    return i + 2;
  }
  ++i;
  while (i < p.size()) {
    if (p[i] == u'\'') {
      // Inside a literal a doubled quote adds one quote and the literal goes on, so 'o''clock'
      // yields o'clock; a single quote closes it.
      if (i + 1 < p.size() && p[i + 1] == u'\'') {
        out->push_back(u'\'');
        i += 2;
        continue;
      }
      return i + 1;
    }
    out->push_back(p[i++]);
  }
  // A literal with no closing quote runs to the end of the picture and is no error; i is then
  // p.size(), which ends the caller's loop.
  return i;
}

// Walks the picture once: a run of one field letter becomes one value chosen by the run's length,
// and other characters are copied. st must have passed ValidDate, as wMonth - 1 is used as an
// index. "ddd, d MMM yyyy" for 1 January 1970 gives "Thu, 1 Jan 1970".
std::u16string FormatDate(std::u16string_view p, const SYSTEMTIME& st) {
  const std::int64_t days = civil::ToDays(st.wYear, st.wMonth, st.wDay);
  // The weekday is worked out from the date, so the caller's wDayOfWeek has no effect. Day 0 gives
  // 11 % 7 = 4; the 11 also keeps the sum positive before 1970, where days % 7 can be as low as
  // -6.
  const auto dow = static_cast<unsigned>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  std::u16string out;
  std::size_t i = 0;
  while (i < p.size()) {
    const char16_t c = p[i];
    if (c == u'\'') {
      i = Quoted(p, i, &out);
      continue;
    }
    // n is 0 for characters that are not field letters. The default case moves i by 1 itself and
    // skips the i += n below, as adding 0 would loop forever.
    const std::size_t n = (c == u'd' || c == u'M' || c == u'y' || c == u'g') ? RunLength(p, i) : 0;
    switch (c) {
      case u'd':
        if (n <= 2) out += Number(st.wDay, static_cast<int>(n));
        else out += n == 3 ? std::u16string(kDayNames[dow], 3) : kDayNames[dow];
        break;
      case u'M':
        if (n <= 2) out += Number(st.wMonth, static_cast<int>(n));
        else out += n == 3 ? std::u16string(kMonthNames[st.wMonth - 1], 3) : kMonthNames[st.wMonth - 1];
        break;
      case u'y':
        // One or two letters give the year within its century, so 2005 is "5" or "05"; three or
        // more give the whole year.
        if (n <= 2) out += Number(st.wYear % 100, static_cast<int>(n));
        else out += Number(st.wYear, 1);
        break;
      case u'g':
        out += u"A.D.";
        break;
      default:
        out.push_back(c);
        i += 1;
        continue;
    }
    i += n;
  }
  return out;
}

// Works like FormatDate, but flags can drop fields together with their separators. lastFieldEnd
// marks where the last written field ended, so out can be cut back to it. "h:mm:ss tt" at 15:05:09
// with TIME_NOSECONDS builds "3:05:", is cut to "3:05" at the seconds and ends as "3:05 PM" if
// l.pm is "PM".
std::u16string FormatTime(std::u16string_view p, const SYSTEMTIME& st, DWORD flags, const LocaleData& l) {
  std::u16string out;
  std::size_t lastFieldEnd = 0;
  bool anyField = false;
  bool skipLiterals = false;  // after a dropped leading field, up to the next field
  std::size_t i = 0;
  while (i < p.size()) {
    const char16_t c = p[i];
    if (c == u'\'') {
      std::u16string lit;
      i = Quoted(p, i, &lit);
      if (!skipLiterals) out += lit;
      continue;
    }
    if (c != u'h' && c != u'H' && c != u'm' && c != u's' && c != u't') {
      if (!skipLiterals) out.push_back(c);
      ++i;
      continue;
    }
    const std::size_t n = RunLength(p, i);
    i += n;
    const bool drop = ((c == u'm' || c == u's') && (flags & TIME_NOMINUTESORSECONDS)) ||
                      (c == u's' && (flags & TIME_NOSECONDS)) ||
                      (c == u't' && (flags & TIME_NOTIMEMARKER));
    // With no field written yet there is nothing to cut back to, so the text after the dropped
    // field is skipped instead: "tt h:mm" without its marker starts at the hour, with no leading
    // space.
    if (drop) {
      // The separator in front of a dropped field goes with it.
      if (anyField) out.resize(lastFieldEnd);
      else skipLiterals = true;
      continue;
    }
    skipLiterals = false;
    const int digits = n >= 2 ? 2 : 1;
    switch (c) {
      case u'h':
        // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1; TIME_FORCE24HOURFORMAT
        // makes h act like H.
        if (flags & TIME_FORCE24HOURFORMAT) out += Number(st.wHour, digits);
        else out += Number(st.wHour % 12 == 0 ? 12 : st.wHour % 12, digits);
        break;
      case u'H':
        out += Number(st.wHour, digits);
        break;
      case u'm':
        out += Number(st.wMinute, digits);
        break;
      case u's':
        out += Number(st.wSecond, digits);
        break;
      default: {
        std::u16string_view marker = st.wHour < 12 ? l.am : l.pm;
        out += n == 1 ? marker.substr(0, marker.empty() ? 0 : 1) : marker;
        break;
      }
    }
    anyField = true;
    lastFieldEnd = out.size();
  }
  return out;
}

bool ValidDate(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= civil::DaysInMonth(st.wYear, st.wMonth);
}

bool ValidTime(const SYSTEMTIME& st) {
  return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

// need counts the terminating zero, so a success is at least 1 and differs from Fail's 0. A cch of
// 0 asks for the size; neither that nor a short buffer writes to out.
int Store(const std::u16string& text, LPWSTR out, int cch) {
  const int need = static_cast<int>(text.size()) + 1;
  if (cch == 0) return need;
  if (cch < need) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out, text.c_str(), static_cast<std::size_t>(need) * sizeof(WCHAR));
  return need;
}

// The size is counted in bytes after the conversion, since one UTF-16 unit may take several bytes
// in cp.
int StoreA(const std::u16string& text, UINT cp, LPSTR out, int cch) {
  const std::string bytes = qv::CodePageFromU16(cp, text);
  const int need = static_cast<int>(bytes.size()) + 1;
  if (cch == 0) return need;
  if (cch < need) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out, bytes.c_str(), static_cast<std::size_t>(need));
  return need;
}

// The common checks and the text of both forms; false with the last error set.
bool DateText(LCID locale, DWORD flags, const SYSTEMTIME* date, const std::u16string* picture,
              int cch, bool hasOut, std::u16string* text, const LocaleData** data) {
  // A null buffer is accepted only with a count of 0, the size query; this lets Store and StoreA
  // copy without a check of their own.
  if (cch < 0 || (cch > 0 && !hasOut)) return Fail(ERROR_INVALID_PARAMETER);
  const LocaleData* l = qv::platform::text::FindLocale(locale);
  if (!l) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD kinds = flags & (DATE_SHORTDATE | DATE_LONGDATE);
  // Short and long exclude each other, and neither may go with a picture, which already fixes the
  // layout.
  if (kinds == (DATE_SHORTDATE | DATE_LONGDATE) || (picture && kinds) ||
      (flags & ~(DATE_SHORTDATE | DATE_LONGDATE | LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP)))
    return Fail(ERROR_INVALID_FLAGS);
  SYSTEMTIME st;
  if (date) st = *date;
  else GetLocalTime(&st);
  if (!ValidDate(st)) return Fail(ERROR_INVALID_PARAMETER);
  const std::u16string_view p = picture ? std::u16string_view(*picture)
                                        : std::u16string_view(kinds == DATE_LONGDATE ? l->longDate : l->shortDate);
  *text = FormatDate(p, st);
  *data = l;
  return true;
}

bool TimeText(LCID locale, DWORD flags, const SYSTEMTIME* time, const std::u16string* picture, int cch,
              bool hasOut, std::u16string* text, const LocaleData** data) {
  if (cch < 0 || (cch > 0 && !hasOut)) return Fail(ERROR_INVALID_PARAMETER);
  const LocaleData* l = qv::platform::text::FindLocale(locale);
  if (!l) return Fail(ERROR_INVALID_PARAMETER);
  constexpr DWORD kAllowed = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER |
                             TIME_FORCE24HOURFORMAT | LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP;
  if (flags & ~kAllowed) return Fail(ERROR_INVALID_FLAGS);
  SYSTEMTIME st;
  if (time) st = *time;
  else GetLocalTime(&st);
  if (!ValidTime(st)) return Fail(ERROR_INVALID_PARAMETER);
  *text = FormatTime(picture ? std::u16string_view(*picture) : std::u16string_view(l->timeFormat), st, flags, *l);
  *data = l;
  return true;
}

UINT AnsiCodePage(DWORD flags, const LocaleData& l) {
  return (flags & LOCALE_USE_CP_ACP) ? CP_ACP : l.ansiCodePage;
}

// The picture of an A call is in the locale's code page, which is only known after the lookup.
std::u16string PictureA(LCID locale, DWORD flags, LPCSTR format) {
  // An unknown locale is not reported here: the picture is converted with CP_ACP, and DateText or
  // TimeText then repeats the lookup and fails.
  const LocaleData* l = qv::platform::text::FindLocale(locale);
  return qv::U16FromCodePage(l ? AnsiCodePage(flags, *l) : CP_ACP, format);
}

}  // namespace

int GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat, LPWSTR lpDateStr,
                   int cchDate) {
  std::u16string text;
  const LocaleData* l = nullptr;
  // Null and empty formats differ: null selects the locale's own picture, while an empty string is
  // still a picture and gives empty text, for a result of 1.
  const std::u16string picture = lpFormat ? std::u16string(lpFormat) : std::u16string();
  if (!DateText(Locale, dwFlags, lpDate, lpFormat ? &picture : nullptr, cchDate, lpDateStr != nullptr, &text, &l))
    return 0;
  return Store(text, lpDateStr, cchDate);
}

int GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat, LPSTR lpDateStr,
                   int cchDate) {
  std::u16string text;
  const LocaleData* l = nullptr;
  const std::u16string picture = lpFormat ? PictureA(Locale, dwFlags, lpFormat) : std::u16string();
  if (!DateText(Locale, dwFlags, lpDate, lpFormat ? &picture : nullptr, cchDate, lpDateStr != nullptr, &text, &l))
    return 0;
  return StoreA(text, AnsiCodePage(dwFlags, *l), lpDateStr, cchDate);
}

int GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat, LPWSTR lpTimeStr,
                   int cchTime) {
  std::u16string text;
  const LocaleData* l = nullptr;
  const std::u16string picture = lpFormat ? std::u16string(lpFormat) : std::u16string();
  if (!TimeText(Locale, dwFlags, lpTime, lpFormat ? &picture : nullptr, cchTime, lpTimeStr != nullptr, &text, &l))
    return 0;
  return Store(text, lpTimeStr, cchTime);
}

int GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat, LPSTR lpTimeStr,
                   int cchTime) {
  std::u16string text;
  const LocaleData* l = nullptr;
  const std::u16string picture = lpFormat ? PictureA(Locale, dwFlags, lpFormat) : std::u16string();
  if (!TimeText(Locale, dwFlags, lpTime, lpFormat ? &picture : nullptr, cchTime, lpTimeStr != nullptr, &text, &l))
    return 0;
  // l is set only when TimeText succeeds, so it may be dereferenced only after the check above.
  return StoreA(text, AnsiCodePage(dwFlags, *l), lpTimeStr, cchTime);
}
