// Code pages, wide-string calls and the UTF-16 string helpers the driver's code uses.
//
// Conversions follow Windows' contract: an output size of 0 asks for the size, a length of -1
// means NUL-terminated (the count then includes the NUL), a too-small output fails with
// ERROR_INSUFFICIENT_BUFFER. Single- and double-byte code pages are table driven; the tables
// are built once per code page from glibc iconv.
#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

#include "platform/types.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_MACCP = 2;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_SYMBOL = 42;
inline constexpr UINT CP_UTF7 = 65000;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;
inline constexpr DWORD MB_COMPOSITE = 0x00000002;
inline constexpr DWORD MB_USEGLYPHCHARS = 0x00000004;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;

inline constexpr DWORD WC_DISCARDNS = 0x00000010;
inline constexpr DWORD WC_SEPCHARS = 0x00000020;
inline constexpr DWORD WC_DEFAULTCHAR = 0x00000040;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
inline constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

inline constexpr UINT MAX_DEFAULTCHAR = 2;
inline constexpr UINT MAX_LEADBYTES = 12;

struct CPINFO {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  // Pairs of inclusive lead-byte ranges, ended by a pair of zeros.
  BYTE LeadByte[MAX_LEADBYTES];
};
using LPCPINFO = CPINFO*;
static_assert(sizeof(CPINFO) == 20);

// Code pages: CP_ACP (Config().ansiCodePage), CP_OEMCP (Config().oemCodePage), CP_THREAD_ACP,
// CP_MACCP (10000), CP_UTF8, CP_SYMBOL, 437, 737, 775, 850, 852, 855, 857, 860-865, 866, 869,
// 874, 932, 936, 949, 950, 1250-1258, 1361, 10000, 20127 and 28591.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);

UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT CodePage);
BOOL GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo);
BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);
BOOL IsDBCSLeadByte(BYTE TestChar);

// NULL pointers are treated as empty strings (lstrlen) or make the call return NULL (copies),
// as Windows does when it catches the fault.
int lstrlenW(LPCWSTR lpString);
int lstrlenA(LPCSTR lpString);
LPWSTR lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2);
LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
// Copies at most iMaxLength - 1 characters and always terminates (when iMaxLength > 0).
LPWSTR lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength);
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPWSTR lstrcatW(LPWSTR lpString1, LPCWSTR lpString2);
LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2);
// Word order as the user sees it, approximated: letters compare case-blind first, then a
// lower-case letter sorts before its capital ("a" < "A" < "b"). Results are -1, 0 or 1.
int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);
int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2);
int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);

// Case mapping covers ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic. A pointer value
// below 0x10000 is a single character in the low word, mapped and returned the same way.
LPWSTR CharUpperW(LPWSTR lpsz);
LPWSTR CharLowerW(LPWSTR lpsz);
DWORD CharUpperBuffW(LPWSTR lpsz, DWORD cchLength);
DWORD CharLowerBuffW(LPWSTR lpsz, DWORD cchLength);
LPSTR CharUpperA(LPSTR lpsz);
LPSTR CharLowerA(LPSTR lpsz);

// Shell string helpers: ordinal, case-blind (same folding as CharUpperW).
int StrCmpIW(LPCWSTR psz1, LPCWSTR psz2);
int StrCmpNIW(LPCWSTR psz1, LPCWSTR psz2, int nChar);
int StrCmpIA(LPCSTR psz1, LPCSTR psz2);
LPWSTR StrStrIW(LPCWSTR pszFirst, LPCWSTR pszSrch);
LPSTR StrStrIA(LPCSTR pszFirst, LPCSTR pszSrch);
LPWSTR StrChrW(LPCWSTR psz, WCHAR wMatch);
LPWSTR StrRChrW(LPCWSTR psz, LPCWSTR pszEnd, WCHAR wMatch);

// wsprintfW-style formatting into a caller's buffer of at most 1024 characters: %s and %c take
// wide arguments (%hs/%hc narrow ones, %S/%C the other width), %d %i %u %x %X %ld %lu %lx
// %I64d %I64u %I64x, flags "-", "0", "#", width and precision; no floating point, as Windows.
int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...);
int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...);

namespace qv {

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD (one per maximal bad subsequence).
std::u16string U16FromUtf8(std::string_view utf8);
std::string Utf8FromU16(std::u16string_view text);
// Each byte becomes the character of the same value (ASCII and Latin-1).
std::u16string U16FromAscii(std::string_view text);
// Each UTF-16 unit keeps its low byte, as the driver does where it has no code page.
std::string LowBytesFromU16(std::u16string_view text);

// Code-page conversions of whole strings; CP_ACP etc. resolve as for MultiByteToWideChar.
// Unknown code pages give an empty result.
std::u16string U16FromCodePage(UINT codePage, std::string_view text);
std::string CodePageFromU16(UINT codePage, std::u16string_view text, bool* usedDefault = nullptr);

// Simple case mapping of one UTF-16 unit (the ranges of CharUpperW).
WCHAR ToUpperChar(WCHAR c);
WCHAR ToLowerChar(WCHAR c);
std::u16string ToUpper(std::u16string_view text);
std::u16string ToLower(std::u16string_view text);
// Ordinal comparison after case folding: <0, 0 or >0.
int CompareIgnoreCase(std::u16string_view a, std::u16string_view b);
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);
bool StartsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix);
bool EndsWithIgnoreCase(std::u16string_view text, std::u16string_view suffix);

// printf-style formatting with a narrow (UTF-8) format, in the C locale; %s takes UTF-8 text.
std::u16string FormatU16(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool IsValidUtf8(std::string_view text);
// The text made safe to show on a terminal: C0 and C1 controls and DEL as \xNN (\n, \r and
// \t as such, C1 as \uNNNN), bytes that are not UTF-8 as \xNN.
std::string EscapeControls(std::string_view text);

// Decimal text of an integer.
template <std::integral T>
std::u16string ToU16String(T value) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::u16string(buf, r.ptr);
}

}  // namespace qv
