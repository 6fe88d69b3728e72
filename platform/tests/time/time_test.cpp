/*
 * Checks the date and time functions against known instants, from raw tick counts up to formatted
 * text. Small helpers build and compare SYSTEMTIME values, and two wrappers turn the formatting
 * calls into strings that a table of cases can compare. Tests that need a known "now" write a
 * fixed instant and a UTC offset into Config() first, because the clock calls and a NULL date read
 * them from there. Failure cases clear the last error before the call and read it straight
 * afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "base/config_fixture.h"
#include "platform/config.h"
#include "platform/errors.h"
#include "platform/locale.h"
#include "platform/time.h"

namespace {

using namespace std::chrono;
using qv::platform::Config;
using qv::platform::FileTimeToU64;
using qv::platform::U64ToFileTime;
using qv::platform::testing::ConfigTest;

// SystemClockWhenNotFixed needs to start with no fixed time, while other tests here set one and do
// not clear it themselves.
class Time : public ConfigTest {};

// The weekday comes last here but third in SYSTEMTIME, so the braces reorder it. Left out, it is
// 0, Sunday, which matters once the value goes through Same.
SYSTEMTIME St(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0, WORD dow = 0) {
  return SYSTEMTIME{y, mo, dow, d, h, mi, s, ms};
}

// The weekday counts too, so an expected value must carry the right one.
bool Same(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
         a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
         a.wMilliseconds == b.wMilliseconds;
}

// 2026-12-15 03:22:58.123 UTC, a Tuesday.
system_clock::time_point Fixed() {
  // In 100 ns ticks this is 17973049781230000; adding the Unix epoch's 116444736000000000 gives
  // the 134417785781230000 expected below.
  return system_clock::time_point(seconds(1797304978) + milliseconds(123));
}

TEST_F(Time, KnownFileTimes) {
  // Tick counts computed with Python's datetime (days and seconds since 1601-01-01 * 10^7).
  struct {
    SYSTEMTIME st;
    ULONGLONG ticks;
    const char* why;
  } cases[] = {
      {St(1601, 1, 1, 0, 0, 0, 0, 1), 0, "the FILETIME epoch, a Monday"},
      {St(1970, 1, 1, 0, 0, 0, 0, 4), 116444736000000000ULL, "the Unix epoch, a Thursday"},
      {St(2000, 2, 29, 12, 34, 56, 789, 2), 125963012967890000ULL, "a leap day with milliseconds"},
      {St(2026, 12, 15, 3, 22, 58, 123, 2), 134417785781230000ULL, "the fixed test instant"},
      {St(9999, 12, 31, 23, 59, 59, 999, 5), 2650467743999990000ULL, "the end of year 9999"},
  };
  for (const auto& c : cases) {
    FILETIME ft;
    // Asserted, because a failed conversion would leave ft unset for the steps that follow.
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft)) << c.why;
    EXPECT_EQ(FileTimeToU64(ft), c.ticks) << c.why;
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back)) << c.why;
    // SystemTimeToFileTime ignores the weekday it is given, so the one in back is worked out from
    // the ticks alone.
    EXPECT_TRUE(Same(back, c.st)) << c.why;
  }
}

// The step roughly triples v, which covers small and huge values in few rounds. The bound is about
// 2^62, so the last step stays below 2^64 and cannot wrap back into the range.
TEST_F(Time, RoundTripsAcrossTheRange) {
  // Milliseconds survive; the sub-millisecond ticks are dropped by SYSTEMTIME.
  for (ULONGLONG v = 0; v < 0x7FFFFFFFFFFFFFFFULL / 2; v = v * 3 + 7777777) {
    FILETIME ft = U64ToFileTime(v), again;
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st)) << v;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &again)) << v;
    // One millisecond is 10000 ticks: 7777777 comes back as 7770000.
    EXPECT_EQ(FileTimeToU64(again), v - v % 10000) << v;
  }
}

TEST_F(Time, InvalidValuesAreRefused) {
  struct {
    SYSTEMTIME st;
    const char* why;
  } cases[] = {
      {St(2001, 13, 1), "month 13"},
      {St(2001, 0, 1), "month 0"},
      {St(2001, 2, 29), "29 February of a common year"},
      {St(1900, 2, 29), "1900 was not a leap year"},
      {St(2001, 4, 31), "31 April"},
      {St(2001, 1, 0), "day 0"},
      {St(2001, 1, 1, 24), "hour 24"},
      {St(2001, 1, 1, 0, 60), "minute 60"},
      {St(2001, 1, 1, 0, 0, 0, 1000), "1000 ms"},
      {St(1600, 12, 31), "before 1601"},
  };
  for (const auto& c : cases) {
    FILETIME ft{1, 1};
    // Without this reset, an error left by the previous case could satisfy the check below.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&c.st, &ft)) << c.why;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.why;
  }
  // The first value with the top bit set, one past the largest signed 64-bit count, is refused.
  FILETIME big = U64ToFileTime(0x8000000000000000ULL);
  SYSTEMTIME st;
  EXPECT_FALSE(FileTimeToSystemTime(&big, &st));
  // Century years are leap years only when 400 divides them, so this is the counterpart of the
  // 1900 case.
  const SYSTEMTIME leap = St(2000, 2, 29);
  FILETIME ft;
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft)) << "2000 was a leap year";
}

TEST_F(Time, FixedClockAndLocalOffset) {
  Config().fixedTime = Fixed();
  Config().utcOffsetMinutes = 540;  // UTC+9
  SYSTEMTIME st;
  GetSystemTime(&st);
  // The offset of 540 minutes must not show in the UTC reading.
  EXPECT_TRUE(Same(st, St(2026, 12, 15, 3, 22, 58, 123, 2)));
  GetLocalTime(&st);
  EXPECT_TRUE(Same(st, St(2026, 12, 15, 12, 22, 58, 123, 2)));
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  EXPECT_EQ(FileTimeToU64(ft), 134417785781230000ULL);

  Config().utcOffsetMinutes = -300;  // UTC-5: the local date is the day before
  GetLocalTime(&st);
  EXPECT_TRUE(Same(st, St(2026, 12, 14, 22, 22, 58, 123, 1)));
  FILETIME local, utc;
  ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
  // A minute is 600000000 ticks, so five hours west makes the local count smaller by 180000000000.
  EXPECT_EQ(FileTimeToU64(ft) - FileTimeToU64(local), 300ULL * 600000000ULL);
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
  EXPECT_EQ(FileTimeToU64(utc), FileTimeToU64(ft));
  FILETIME zero = U64ToFileTime(0);
  // Five hours before tick 0 would be a negative count.
  EXPECT_FALSE(FileTimeToLocalFileTime(&zero, &local)) << "no local time before 1601";

  TIME_ZONE_INFORMATION tz;
  // This result means that the zone has no daylight saving time, which fits a plain fixed offset.
  EXPECT_EQ(GetTimeZoneInformation(&tz), TIME_ZONE_ID_UNKNOWN);
  // Bias is what must be added to local time to get UTC, so its sign is opposite to that of
  // utcOffsetMinutes.
  EXPECT_EQ(tz.Bias, 300);
  EXPECT_EQ(tz.DaylightBias, 0);
  EXPECT_EQ(std::u16string(tz.StandardName), u"UTC-05:00");
}

TEST_F(Time, SystemClockWhenNotFixed) {
  FILETIME a, b;
  GetSystemTimeAsFileTime(&a);
  // Taken between two readings of the tested function, so the test needs no tolerance. Equal
  // values are allowed since the clock may not advance between calls.
  const auto now = qv::platform::FileTimeFromUnix(system_clock::now());
  GetSystemTimeAsFileTime(&b);
  EXPECT_LE(FileTimeToU64(a), FileTimeToU64(now));
  EXPECT_LE(FileTimeToU64(now), FileTimeToU64(b));
  TIME_ZONE_INFORMATION tz;
  EXPECT_NE(GetTimeZoneInformation(&tz), TIME_ZONE_ID_INVALID);
}

TEST_F(Time, CompareAndUnixConversions) {
  // a has the larger low half and b the larger high half, so a comparison that looked at the low
  // halves first would give the wrong order.
  FILETIME a = U64ToFileTime(5), b = U64ToFileTime(0x100000000ULL);
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &a), 0);

  EXPECT_EQ(FileTimeToU64(qv::platform::FileTimeFromUnix(system_clock::time_point{})), 116444736000000000ULL);
  EXPECT_EQ(FileTimeToU64(qv::platform::FileTimeFromUnix(Fixed())), 134417785781230000ULL);
  EXPECT_EQ(qv::platform::UnixFromFileTime(U64ToFileTime(134417785781230000ULL)), Fixed());
  // Sub-tick nanoseconds are lost. The clock's earliest instant (1677) is still after 1601.
  EXPECT_EQ(FileTimeToU64(qv::platform::FileTimeFromUnix(Fixed() + nanoseconds(99))), 134417785781230000ULL);
  const ULONGLONG earliest = FileTimeToU64(qv::platform::FileTimeFromUnix(system_clock::time_point::min()));
  EXPECT_GT(earliest, 0u);
  EXPECT_LT(earliest, 116444736000000000ULL);
  // The largest tick count lies far beyond the clock's last instant, and the conversion stops at
  // max() instead of wrapping.
  EXPECT_EQ(qv::platform::UnixFromFileTime(U64ToFileTime(0x7FFFFFFFFFFFFFFFULL)), system_clock::time_point::max());
}

// Before day 0 the whole part counts days backwards but the fraction still runs forwards: -1.25 is
// 29 December 1899 at 06:00, not 18:00 on the 28th.
TEST_F(Time, VariantDates) {
  // OLE dates: day 0 is 1899-12-30; 36526 is 2000-01-01 (the spreadsheet serial number).
  struct {
    SYSTEMTIME st;
    double v;
  } cases[] = {
      {St(1899, 12, 30), 0.0},
      {St(1900, 1, 1), 2.0},
      {St(2000, 1, 1, 12), 36526.5},
      {St(1899, 12, 29, 6), -1.25},
  };
  for (auto c : cases) {
    // Starts at a value no case expects, so the 0.0 case proves that the result was written.
    double v = 99;
    ASSERT_TRUE(SystemTimeToVariantTime(&c.st, &v));
    EXPECT_DOUBLE_EQ(v, c.v);
    SYSTEMTIME back;
    ASSERT_TRUE(VariantTimeToSystemTime(c.v, &back));
    EXPECT_EQ(back.wYear, c.st.wYear);
    EXPECT_EQ(back.wMonth, c.st.wMonth);
    EXPECT_EQ(back.wDay, c.st.wDay);
    EXPECT_EQ(back.wHour, c.st.wHour);
  }
  SYSTEMTIME withMs = St(2000, 1, 1, 0, 0, 1, 999);
  double v;
  ASSERT_TRUE(SystemTimeToVariantTime(&withMs, &v));
  EXPECT_DOUBLE_EQ(v, 36526.0 + 1.0 / 86400.0) << "milliseconds are dropped";
  SYSTEMTIME bad = St(2000, 2, 30);
  EXPECT_FALSE(SystemTimeToVariantTime(&bad, &v));
}

// The returned length includes the terminating null, hence n - 1. A failure becomes a visible
// marker, so a table case shows it as an ordinary mismatch.
std::u16string Date(LCID lcid, DWORD flags, const SYSTEMTIME* st, const char16_t* pic) {
  WCHAR buf[80];
  int n = GetDateFormatW(lcid, flags, st, pic, buf, 80);
  return n > 0 ? std::u16string(buf, static_cast<std::size_t>(n - 1)) : u"<fail>";
}

std::u16string TimeText(LCID lcid, DWORD flags, const SYSTEMTIME* st, const char16_t* pic) {
  WCHAR buf[80];
  int n = GetTimeFormatW(lcid, flags, st, pic, buf, 80);
  return n > 0 ? std::u16string(buf, static_cast<std::size_t>(n - 1)) : u"<fail>";
}

TEST_F(Time, DatePictures) {
  const SYSTEMTIME st = St(2026, 3, 5, 14, 7, 9);  // a Thursday; the day of the week is recomputed
  // Quotes enclose literal text and a doubled quote stands for one: 'Date: 'd'' y gives "Date: ",
  // 5, a quote, a space and the two-digit year 26.
  struct {
    LCID lcid;
    DWORD flags;
    const char16_t* picture;
    const char16_t* expect;
  } cases[] = {
      {0x0409, 0, nullptr, u"3/5/2026"},
      {0x0409, DATE_LONGDATE, nullptr, u"Thursday, March 05, 2026"},
      {0x0411, 0, nullptr, u"2026/03/05"},
      {0x0407, DATE_SHORTDATE, nullptr, u"05.03.2026"},
      {0x0409, 0, u"yyyy/MM/dd", u"2026/03/05"},
      {0x0409, 0, u"ddd, MMM d yy", u"Thu, Mar 5 26"},
      {0x0409, 0, u"'Date: 'd'' y", u"Date: 5' 26"},
      {0x0409, 0, u"'it''s' gg", u"it's A.D."},
  };
  for (const auto& c : cases) EXPECT_EQ(Date(c.lcid, c.flags, &st, c.picture), c.expect);

  // From here the NULL date has a known value; the cases above pass their own date and do not need
  // it.
  Config().fixedTime = Fixed();
  Config().utcOffsetMinutes = 0;
  EXPECT_EQ(Date(LOCALE_USER_DEFAULT, 0, nullptr, nullptr), u"12/15/2026") << "NULL date: today";
  char narrow[32];
  ASSERT_GT(GetDateFormatA(0x0411, DATE_LONGDATE, &st, nullptr, narrow, 32), 0);
  // The literal is split because a hex escape takes in every hex digit after it, so the 3 and the
  // 5 would otherwise join the escapes before them.
  EXPECT_EQ(std::string(narrow), "2026\x94\x4e" "3\x8c\x8e" "5\x93\xfa") << "kanji in code page 932";
}

TEST_F(Time, TimePictures) {
  const SYSTEMTIME st = St(2026, 3, 5, 14, 7, 9);
  // The flags trim the locale's own picture, while an explicit picture is followed as written: hh
  // pads 2 to 02 and a single t gives only P.
  struct {
    LCID lcid;
    DWORD flags;
    const char16_t* picture;
    const char16_t* expect;
  } cases[] = {
      {0x0409, 0, nullptr, u"2:07:09 PM"},
      {0x0409, TIME_NOSECONDS, nullptr, u"2:07 PM"},
      {0x0409, TIME_NOMINUTESORSECONDS, nullptr, u"2 PM"},
      {0x0409, TIME_NOTIMEMARKER, nullptr, u"2:07:09"},
      {0x0409, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, nullptr, u"14:07:09"},
      {0x0412, TIME_NOTIMEMARKER, nullptr, u"2:07:09"},
      {0x0407, 0, nullptr, u"14:07:09"},
      {0x0409, 0, u"HH:mm:ss", u"14:07:09"},
      {0x0409, 0, u"hh'h'mm t", u"02h07 P"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeText(c.lcid, c.flags, &st, c.picture), c.expect);
  // Hour 0 must print as 12 on the 12-hour clock.
  const SYSTEMTIME midnight = St(2026, 3, 5, 0, 5, 0);
  EXPECT_EQ(TimeText(0x0409, 0, &midnight, nullptr), u"12:05:00 AM");
}

TEST_F(Time, FormatErrors) {
  const SYSTEMTIME st = St(2026, 3, 5, 14, 7, 9);
  // Four digits and the terminating null.
  EXPECT_EQ(GetDateFormatW(0x0409, 0, &st, u"yyyy", nullptr, 0), 5) << "size query";
  WCHAR small[3];
  SetLastError(0);
  EXPECT_EQ(GetDateFormatW(0x0409, 0, &st, u"yyyy", small, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  SetLastError(0);
  // The buffer is too small here as well, so the expected error shows that the flags are checked
  // before the size.
  EXPECT_EQ(GetDateFormatW(0x0409, DATE_SHORTDATE, &st, u"yyyy", small, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS) << "a picture and a format flag";
  const SYSTEMTIME bad = St(2026, 2, 30);
  SetLastError(0);
  // Even a size query validates the date first, so a caller gets 0 and not a length.
  EXPECT_EQ(GetDateFormatW(0x0409, 0, &bad, nullptr, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  const SYSTEMTIME badTime = St(2026, 2, 3, 25);
  SetLastError(0);
  EXPECT_EQ(GetTimeFormatW(0x0409, 0, &badTime, nullptr, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_EQ(GetTimeFormatW(0x0436, 0, &st, nullptr, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "unknown locale";
}

}  // namespace
