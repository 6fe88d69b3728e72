// Clock, FILETIME/SYSTEMTIME conversions, time zone and date/time pictures.
//
// Every reading of the clock goes through Config(): fixedTime stops it for tests, and
// utcOffsetMinutes replaces the Linux time zone (local = UTC + offset, no daylight time).
#pragma once

#include <chrono>

#include "platform/types.h"

inline constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
inline constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
inline constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
inline constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

// Bias is minutes to add to local time to get UTC (UTC = local + Bias [+ DaylightBias]).
struct TIME_ZONE_INFORMATION {
  LONG Bias;
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;
static_assert(sizeof(TIME_ZONE_INFORMATION) == 172);

void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
// Fails with ERROR_INVALID_PARAMETER for a field out of range (year 1601-30827); the day of
// the week is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
// Fails with ERROR_INVALID_PARAMETER for values above 0x7FFFFFFFFFFFFFFF.
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
// Both use the bias in force now, as Windows does, not the one of the date converted.
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation);

// OLE automation dates: days since 1899-12-30, the fraction being the time of day. As on
// Windows, milliseconds are dropped. Returns TRUE (non-zero) on success.
INT SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, double* pvtime);
INT VariantTimeToSystemTime(double vtime, LPSYSTEMTIME lpSystemTime);

inline constexpr DWORD DATE_SHORTDATE = 0x00000001;
inline constexpr DWORD DATE_LONGDATE = 0x00000002;
inline constexpr DWORD TIME_NOMINUTESORSECONDS = 0x00000001;
inline constexpr DWORD TIME_NOSECONDS = 0x00000002;
inline constexpr DWORD TIME_NOTIMEMARKER = 0x00000004;
inline constexpr DWORD TIME_FORCE24HOURFORMAT = 0x00000008;

// Pictures: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, g/gg (era, "A.D."), h hh H HH m mm s ss,
// t tt, 'quoted text'. A NULL picture takes the locale's short date (or long date with
// DATE_LONGDATE) or time format. Day and month names are the English ones for every locale.
// A NULL time takes the current local time. cchDate 0 asks for the size (with the NUL).
int GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat,
                   LPWSTR lpDateStr, int cchDate);
int GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat,
                   LPSTR lpDateStr, int cchDate);
int GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat,
                   LPWSTR lpTimeStr, int cchTime);
int GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat,
                   LPSTR lpTimeStr, int cchTime);

namespace qv::platform {

// 100-ns intervals between 1601-01-01 and 1970-01-01 (UTC).
inline constexpr ULONGLONG kFileTimeUnixEpoch = 116444736000000000ULL;

inline ULONGLONG FileTimeToU64(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME U64ToFileTime(ULONGLONG v) {
  return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}

// File times for the file layer. Instants before 1601 give 0; FILETIMEs beyond what the
// system clock can hold saturate.
FILETIME FileTimeFromUnix(std::chrono::system_clock::time_point t);
std::chrono::system_clock::time_point UnixFromFileTime(const FILETIME& ft);

// The platform's clock: Config().fixedTime when set, else the system clock.
std::chrono::system_clock::time_point Now();
// Minutes to add to UTC for local time, now.
int CurrentUtcOffsetMinutes();

}  // namespace qv::platform
