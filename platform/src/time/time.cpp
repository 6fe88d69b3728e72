/*
 * Converts between 100-nanosecond ticks counted from 1601, calendar fields, the C++ system clock
 * and day-based double dates, and supplies the current time and zone. The current time comes from
 * Now, where a configured fixed time wins over the real clock; CurrentUtcOffsetMinutes treats a
 * configured offset the same way. FromTicks and ToTicks do the calendar work without checks of
 * their own, so their callers check or limit the value first. Shift serves both directions between
 * UTC and local time.
 */
#include "platform/time.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/config.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "time/civil.h"

namespace qv::platform {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

FILETIME FileTimeFromUnix(std::chrono::system_clock::time_point t) {
  const std::int64_t ticks = std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count();
  constexpr auto epoch = static_cast<std::int64_t>(kFileTimeUnixEpoch);
  // A time before 1601 would make the sum negative and wrap to a huge unsigned value, so it
  // becomes 0.
  if (ticks < -epoch) return U64ToFileTime(0);
  return U64ToFileTime(static_cast<ULONGLONG>(ticks + epoch));
}

std::chrono::system_clock::time_point UnixFromFileTime(const FILETIME& ft) {
  using std::chrono::system_clock;
  const ULONGLONG v = FileTimeToU64(ft);
  // Capping v at the largest signed value keeps the cast from turning negative before the epoch is
  // subtracted.
  const auto rel = static_cast<std::int64_t>(v > 0x7FFFFFFFFFFFFFFFULL ? 0x7FFFFFFFFFFFFFFFULL : v) -
                   static_cast<std::int64_t>(kFileTimeUnixEpoch);
  // system_clock counts nanoseconds on Linux: about +-292 years around 1970.
  constexpr std::int64_t kPerTick = 100;
  const std::int64_t maxTicks = std::numeric_limits<system_clock::rep>::max() / kPerTick;
  // Both ends saturate instead of overflowing in the cast to nanoseconds. 1601 is 369 years before
  // 1970, more than the clock can hold, so a zero FILETIME becomes time_point::min().
  if (rel >= maxTicks) return system_clock::time_point::max();
  if (rel <= -maxTicks) return system_clock::time_point::min();
  return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(Ticks(rel)));
}

std::chrono::system_clock::time_point Now() {
  const auto& c = Config();
  return c.fixedTime ? *c.fixedTime : std::chrono::system_clock::now();
}

int CurrentUtcOffsetMinutes() {
  const auto& c = Config();
  if (c.utcOffsetMinutes) return *c.utcOffsetMinutes;
  // The offset is the one in force at Now(), so a fixed time also decides whether daylight time
  // applies.
  const std::time_t now = std::chrono::system_clock::to_time_t(Now());
  std::tm tm{};
  if (!localtime_r(&now, &tm)) return 0;
  return static_cast<int>(tm.tm_gmtoff / 60);
}

}  // namespace qv::platform

namespace {

using qv::platform::FileTimeToU64;
using qv::platform::U64ToFileTime;
namespace civil = qv::platform::civil;

constexpr std::int64_t kTicksPerMs = 10000;
constexpr std::int64_t kTicksPerMinute = 600000000;
constexpr std::int64_t kTicksPerDay = 864000000000;
constexpr ULONGLONG kMaxFileTime = 0x7FFFFFFFFFFFFFFFULL;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

SYSTEMTIME FromTicks(ULONGLONG ticks) {
  const auto days = static_cast<std::int64_t>(ticks / kTicksPerDay);
  const auto rest = static_cast<std::int64_t>(ticks % kTicksPerDay);
  const civil::Date d = civil::FromDays(days - civil::kDays1601To1970);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(d.year);
  st.wMonth = static_cast<WORD>(d.month);
  st.wDay = static_cast<WORD>(d.day);
  st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  // Ticks below a millisecond are dropped here, so a trip to SYSTEMTIME and back can lose up to
  // 9999 ticks.
  const std::int64_t ms = rest / kTicksPerMs;
  st.wHour = static_cast<WORD>(ms / 3600000);
  st.wMinute = static_cast<WORD>(ms / 60000 % 60);
  st.wSecond = static_cast<WORD>(ms / 1000 % 60);
  st.wMilliseconds = static_cast<WORD>(ms % 1000);
  return st;
}

// Year 30827 is the last whole year that fits in 63 bits of ticks, so ToTicks cannot overflow for
// a date that passes.
bool ValidSystemTime(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 &&
         st.wDay >= 1 && st.wDay <= civil::DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 &&
         st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

ULONGLONG ToTicks(const SYSTEMTIME& st) {
  const std::int64_t days = civil::ToDays(st.wYear, st.wMonth, st.wDay) + civil::kDays1601To1970;
  const std::int64_t ms = ((st.wHour * 60 + st.wMinute) * 60 + st.wSecond) * 1000LL + st.wMilliseconds;
  return static_cast<ULONGLONG>(days * kTicksPerDay + ms * kTicksPerMs);
}

// Adds minutes to a file time, or fails without touching out when the result would fall below 0 or
// above kMaxFileTime. The limits are tested beforehand, since the signed sum itself could
// overflow. A shift of -60 is -36000000000 ticks, so an input of 0 fails. in and out may be the
// same object, as v is read first.
BOOL Shift(const FILETIME* in, LPFILETIME out, std::int64_t minutes) {
  if (!in || !out) return Fail(ERROR_INVALID_PARAMETER);
  const auto v = static_cast<std::int64_t>(FileTimeToU64(*in) & kMaxFileTime);
  const std::int64_t delta = minutes * kTicksPerMinute;
  if ((delta < 0 && v < -delta) || (delta > 0 && v > static_cast<std::int64_t>(kMaxFileTime) - delta))
    return Fail(ERROR_INVALID_PARAMETER);
  *out = U64ToFileTime(static_cast<ULONGLONG>(v + delta));
  return TRUE;
}

void CopyName(WCHAR (&dst)[32], std::u16string_view name) {
  std::memset(dst, 0, sizeof dst);
  const std::size_t n = name.size() < 31 ? name.size() : 31;
  std::memcpy(dst, name.data(), n * sizeof(WCHAR));
}

}  // namespace

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  if (lpSystemTimeAsFileTime) *lpSystemTimeAsFileTime = qv::platform::FileTimeFromUnix(qv::platform::Now());
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  if (!lpSystemTime) return;
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  *lpSystemTime = FromTicks(FileTimeToU64(ft) & kMaxFileTime);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  if (!lpSystemTime) return;
  FILETIME utc, local;
  GetSystemTimeAsFileTime(&utc);
  // If the shift would leave the range, UTC is used instead; the last error set by Shift stays
  // set.
  if (!FileTimeToLocalFileTime(&utc, &local)) local = utc;
  *lpSystemTime = FromTicks(FileTimeToU64(local));
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  if (!lpSystemTime || !lpFileTime || !ValidSystemTime(*lpSystemTime)) return Fail(ERROR_INVALID_PARAMETER);
  *lpFileTime = U64ToFileTime(ToTicks(*lpSystemTime));
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  if (!lpFileTime || !lpSystemTime) return Fail(ERROR_INVALID_PARAMETER);
  const ULONGLONG v = FileTimeToU64(*lpFileTime);
  if (v > kMaxFileTime) return Fail(ERROR_INVALID_PARAMETER);
  *lpSystemTime = FromTicks(v);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  return Shift(lpFileTime, lpLocalFileTime, qv::platform::CurrentUtcOffsetMinutes());
}

// The offset is the present one, not the one valid at the given file time. It undoes
// FileTimeToLocalFileTime as long as the offset has not changed between the calls.
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  return Shift(lpLocalFileTime, lpFileTime, -qv::platform::CurrentUtcOffsetMinutes());
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  if (!a || !b) return 0;
  const ULONGLONG x = FileTimeToU64(*a), y = FileTimeToU64(*b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION tz) {
  if (!tz) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  std::memset(tz, 0, sizeof *tz);
  const auto& c = qv::platform::Config();
  if (c.utcOffsetMinutes) {
    // A configured offset is a zone without daylight time.
    tz->Bias = -*c.utcOffsetMinutes;
    const int off = *c.utcOffsetMinutes;
    const std::u16string name = qv::FormatU16("UTC%c%02d:%02d", off < 0 ? '-' : '+', std::abs(off) / 60,
                                              std::abs(off) % 60);
    CopyName(tz->StandardName, name);
    CopyName(tz->DaylightName, name);
    return TIME_ZONE_ID_UNKNOWN;
  }
  // tzset fills tzname and daylight, which are read below; localtime_r is not required to do so.
  tzset();
  const std::time_t now = std::chrono::system_clock::to_time_t(qv::platform::Now());
  std::tm tm{};
  if (!localtime_r(&now, &tm)) return TIME_ZONE_ID_UNKNOWN;
  const LONG offset = static_cast<LONG>(tm.tm_gmtoff / 60);
  CopyName(tz->StandardName, qv::U16FromUtf8(tzname[0] ? tzname[0] : ""));
  CopyName(tz->DaylightName, qv::U16FromUtf8(tzname[1] ? tzname[1] : ""));
  if (tm.tm_isdst > 0) {
    // Daylight time is taken as one hour ahead of standard time.
    tz->DaylightBias = -60;
    // Bias is what must be added to local time to get UTC, hence the sign change. With an offset
    // of 120 in daylight time Bias is -60, and Bias plus DaylightBias gives -120.
    tz->Bias = -offset + 60;
    return TIME_ZONE_ID_DAYLIGHT;
  }
  tz->Bias = -offset;
  // daylight says only that the zone has daylight rules, not that they apply now, which tm_isdst
  // has already ruled out.
  if (daylight) {
    tz->DaylightBias = -60;
    return TIME_ZONE_ID_STANDARD;
  }
  return TIME_ZONE_ID_UNKNOWN;
}

INT SystemTimeToVariantTime(LPSYSTEMTIME st, double* pvtime) {
  if (!st || !pvtime) return FALSE;
  if (st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > civil::DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
      st->wSecond > 59 || st->wYear < 100 || st->wYear > 9999)
    return FALSE;
  // Day 0 is 30 December 1899. 06:00 on the day before gives days -1 and frac 0.25, stored as
  // -1.25. Milliseconds are not carried over.
  const std::int64_t days = civil::ToDays(st->wYear, st->wMonth, st->wDay) - civil::ToDays(1899, 12, 30);
  const double frac = (st->wHour * 3600.0 + st->wMinute * 60.0 + st->wSecond) / 86400.0;
  // Before the epoch the integer part counts back and the fraction still runs forward.
  *pvtime = days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
  return TRUE;
}

INT VariantTimeToSystemTime(double vtime, LPSYSTEMTIME st) {
  // isfinite has to be asked separately, since NaN compares false with both limits.
  if (!st || !std::isfinite(vtime) || vtime < -657434.0 || vtime > 2958465.999999) return FALSE;
  double whole = std::trunc(vtime);
  double frac = std::fabs(vtime - whole);
  // Rounded to the nearest second, because most day fractions have no exact double and cutting off
  // could lose a second.
  auto secs = static_cast<std::int64_t>(std::llround(frac * 86400.0));
  if (secs >= 86400) {
    secs -= 86400;
    whole += vtime < 0 ? -1 : 1;
  }
  // 2.5 is day 2 and half a day: 12:00 on 1 January 1900.
  const std::int64_t days = static_cast<std::int64_t>(whole) + civil::ToDays(1899, 12, 30);
  const civil::Date d = civil::FromDays(days);
  std::memset(st, 0, sizeof *st);
  st->wYear = static_cast<WORD>(d.year);
  st->wMonth = static_cast<WORD>(d.month);
  st->wDay = static_cast<WORD>(d.day);
  st->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  st->wHour = static_cast<WORD>(secs / 3600);
  st->wMinute = static_cast<WORD>(secs / 60 % 60);
  st->wSecond = static_cast<WORD>(secs % 60);
  return TRUE;
}
