/*
 * Finds private sections behind a devmode's public part, chooses languages and code pages, and
 * converts text, Base64 data and job names. The text converters fall back on the user locale's
 * code page when given -1. MakeJobName draws on them, going from the ANSI code page through UTF-16
 * to UTF-8. The Base64 encoder checks the caller's space against two length calculations before it
 * writes. Nothing is kept between calls, and results go into caller-owned buffers whose required
 * sizes are mostly implied, not passed.
 */
#include "CPTPCSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "main_private_data.h"
#include "platform/file.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "platform/time.h"
#include "platform/version.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr DWORD kGroupsPerLine = 19;  // 76 characters, as MIME breaks its lines
constexpr size_t kJobNameMax = 519;
// The part of a job name kept ahead of the 14-character time stamp, so a stamped name has at most
// 30 characters.
constexpr size_t kStampAfter = 16;

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The exact text length the encoder writes.
DWORD Base64TextLength(DWORD count, DWORD flags) {
  const DWORD groups = count / 3;
  const DWORD rest = count % 3;
  DWORD length = groups * 4;
  if (!(flags & PT_BASE64_NOCRLF)) length += 2 * (groups / kGroupsPerLine);
  // Without padding, one leftover byte takes 2 digits and two take 3; with padding either fills a
  // group of 4.
  if (rest) length += (flags & PT_BASE64_NOPAD) ? rest + 1 : 4;
  return length;
}

}  // namespace

PRIVATE_SECTION_HEADER* CPTPCSupport::FindPrivateBlock(DEVMODEW* pDevMode, WORD id, WORD subId) {
  if (!pDevMode) return nullptr;
  // Private sections follow the public part directly and fill dmDriverExtra bytes. The result
  // points into the caller's devmode and lives only as long as it does.
  BYTE* const area = reinterpret_cast<BYTE*>(pDevMode) + pDevMode->dmSize;
  const DWORD extra = pDevMode->dmDriverExtra;
  DWORD total = 0;
  while (total < extra && extra - total >= sizeof(PRIVATE_SECTION_HEADER)) {
    PRIVATE_SECTION_HEADER header;
    // Copied out because a section may start at an address unsuited to the structure's alignment.
    std::memcpy(&header, area + total, sizeof header);
    // A size of 0 would never advance the walk, so it ends the search like a wrong signature.
    if (header.dwSignature != PRIVATE_SECTION_TAG || header.dwSize == 0) break;
    if (header.wId == id && header.wSubId == subId && header.dwSize <= extra - total)
      return reinterpret_cast<PRIVATE_SECTION_HEADER*>(area + total);
    // A section may not reach past the extra bytes: with 100 in all and 40 walked, a size of 70
    // ends the search.
    if (header.dwSize > extra - total) break;
    total += header.dwSize;
  }
  return nullptr;
}

LANGID CPTPCSupport::GetUserUILanguage(bool bUserLocale) {
  if (bUserLocale) {
    char text[16] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, text, sizeof text) <= 0) return 0x0409;
    unsigned value = 0;
    // The locale value is hexadecimal text, so "0409" becomes 0x0409. That is also the fallback
    // when the query or the parsing fails.
    if (std::sscanf(text, "%4x", &value) != 1) return 0x0409;
    return static_cast<LANGID>(value);
  }
  char path[MAX_PATH + 16] = {};
  const UINT n = GetSystemDirectoryA(path, MAX_PATH);
  // A result of MAX_PATH or more is the size needed, not a path. The 16 spare bytes in the buffer
  // take the file name appended next.
  if (n == 0 || n >= MAX_PATH) return 0x0409;
  std::strcat(path, "\\user.exe");
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  // Without version data the result is 0, which GetCodePageForLanguage answers with the system's
  // ANSI code page.
  if (size == 0) return 0;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoA(path, handle, size, block.data())) return 0x0409;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length) || length < 2) return 0x0409;
  WORD lang = 0;
  // A translation entry begins with its language word; the code page after it is not used.
  std::memcpy(&lang, value, sizeof lang);
  return lang;
}

UINT CPTPCSupport::GetCodePageForLanguage(LANGID langId) {
  // Only the low byte counts, so regional variants share a page: 0x0415 gives 21, hence 1250.
  switch (langId & 0xFF) {
    case 1:
    case 41:
      return 1256;
    case 5:
    case 14:
    case 21:
      return 1250;
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 16:
    case 19:
    case 20:
    case 22:
    case 29:
      return 1252;
    case 8:
      return 1253;
    case 13:
      return 1255;
    case 17:
      return 932;
    case 18:
      return 949;
    case 25:
      return 1251;
    case 30:
      return 874;
    case 31:
      return 1254;
    case 39:
      return 1257;
    case 192:
      return 936;
    case 193:
      return 950;
    default:
      return GetACP();
  }
}

WCHAR* CPTPCSupport::ToWide(WCHAR* pOut, const char* pIn, bool bConvert, int codePage) {
  if (!pOut) return pOut;
  pOut[0] = 0;
  if (!pIn) return pOut;
  if (bConvert) {
    const UINT cp =
        codePage == -1 ? GetCodePageForLanguage(GetUserUILanguage(true)) : static_cast<UINT>(codePage);
    // The output must hold PT_WIDE_BUFFER characters. Text that does not fit fails the conversion
    // and yields an empty string, while the unconverted path below cuts it short.
    if (MultiByteToWideChar(cp, 0, pIn, -1, pOut, PT_WIDE_BUFFER) <= 0) pOut[0] = 0;
    return pOut;
  }
  // Widened byte by byte; the caller's buffer is the limit.
  int i = 0;
  for (; pIn[i] && i < PT_WIDE_BUFFER - 1; ++i) {
    // Bytes from 0x80 up are sign-extended, so 0xE9 becomes 0xFFE9. ToNarrow without conversion
    // keeps the low byte and gives 0xE9 back.
    pOut[i] = static_cast<WCHAR>(static_cast<int16_t>(static_cast<signed char>(pIn[i])));
  }
  pOut[i] = 0;
  return pOut;
}

char* CPTPCSupport::ToNarrow(char* pOut, const WCHAR* pIn, bool bConvert, int codePage) {
  if (!pOut) return pOut;
  pOut[0] = 0;
  if (!pIn) return pOut;
  if (bConvert) {
    const UINT cp =
        codePage == -1 ? GetCodePageForLanguage(GetUserUILanguage(true)) : static_cast<UINT>(codePage);
    // The last two arguments must stay null, because Windows rejects them for CP_UTF8.
    if (WideCharToMultiByte(cp, 0, pIn, -1, pOut, PT_NARROW_BUFFER, nullptr, nullptr) <= 0) pOut[0] = 0;
    return pOut;
  }
  int i = 0;
  for (; pIn[i] && i < PT_NARROW_BUFFER - 1; ++i) pOut[i] = static_cast<char>(pIn[i] & 0xFF);
  pOut[i] = 0;
  return pOut;
}

DWORD CPTPCSupport::Base64EncodedLength(DWORD count, DWORD flags) {
  // Computed in 64 bits so that a large count cannot wrap; beyond the signed 32-bit range the
  // answer is 0.
  const unsigned long long four = 4ull * count;
  if (four > 2147483647ull) return 0;
  DWORD c = static_cast<DWORD>(four / 3);
  if (!(flags & PT_BASE64_NOPAD)) c += count % 3;
  DWORD e = c;
  if (c % 76 != 0 && c % 4 != 0) e = (c + 3) / 4 * 4;
  if (flags & PT_BASE64_NOCRLF) return e;
  // Room to reserve, not the exact text length: 57 bytes give 76 + 2 + 2 = 80, while the encoder
  // writes 78 characters and a terminator.
  return e + 2 * (c / 76) + 2;
}

bool CPTPCSupport::Base64Encode(const BYTE* pBytes, DWORD count, char* pOut, DWORD* pLength, DWORD flags) {
  if (!pBytes || !pOut || !pLength) return false;
  const DWORD needed = Base64EncodedLength(count, flags);
  const DWORD text = Base64TextLength(count, flags);
  if ((needed == 0 && count != 0) || text == 0xFFFFFFFFu) return false;
  // The terminator needs its own byte: 3 bytes without line breaks make 4 characters and need 5.
  // With breaks the larger of the two estimates is demanded, here 6.
  const DWORD space = (flags & PT_BASE64_NOCRLF) ? text + 1 : (needed > text + 1 ? needed : text + 1);
  if (*pLength < space) return false;
  const bool breaks = !(flags & PT_BASE64_NOCRLF);
  DWORD at = 0;
  const DWORD groups = count / 3;
  for (DWORD g = 0; g < groups; ++g) {
    const DWORD v = (pBytes[3 * g] << 16) | (pBytes[3 * g + 1] << 8) | pBytes[3 * g + 2];
    pOut[at++] = kAlphabet[(v >> 18) & 63];
    pOut[at++] = kAlphabet[(v >> 12) & 63];
    pOut[at++] = kAlphabet[(v >> 6) & 63];
    pOut[at++] = kAlphabet[v & 63];
    // A line break after every full line, also when it is the last one: the break taken back
    // at the end is the one after the (then empty) last line.
    if (breaks && (g + 1) % kGroupsPerLine == 0) {
      pOut[at++] = '\r';
      pOut[at++] = '\n';
    }
  }
  const DWORD rest = count % 3;
  if (rest) {
    const BYTE* p = pBytes + 3 * groups;
    // Missing bytes count as zero bits: the single byte 0x41 gives digits 16 and 16, written as
    // "QQ==".
    const DWORD v = (p[0] << 16) | (rest == 2 ? p[1] << 8 : 0);
    pOut[at++] = kAlphabet[(v >> 18) & 63];
    pOut[at++] = kAlphabet[(v >> 12) & 63];
    if (rest == 2) pOut[at++] = kAlphabet[(v >> 6) & 63];
    if (!(flags & PT_BASE64_NOPAD)) {
      pOut[at++] = '=';
      if (rest == 1) pOut[at++] = '=';
    }
  }
  // The length handed back leaves out this terminator.
  pOut[at] = 0;
  *pLength = at;
  return true;
}

bool CPTPCSupport::Base64Decode(const char* pText, DWORD textLength, BYTE* pOut, DWORD* pLength) {
  if (!pText || !pLength) return false;
  // A null output asks for the size only: the call returns false, but the length still receives
  // the number of decoded bytes.
  const DWORD capacity = pOut ? *pLength : 0;
  DWORD total = 0;
  bool fits = pOut != nullptr;
  int quad[4];
  int have = 0;
  auto flush = [&]() {
    // A short last group of 2 or 3 digits yields 1 or 2 bytes; a lone digit carries too few bits
    // and is dropped.
    const DWORD bytes = have == 4 ? 3 : have == 3 ? 2 : have == 2 ? 1 : 0;
    if (bytes == 0) {
      have = 0;
      return;
    }
    const DWORD v = (quad[0] << 18) | (quad[1] << 12) | (have > 2 ? quad[2] << 6 : 0) | (have > 3 ? quad[3] : 0);
    const BYTE out[3] = {static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v)};
    if (fits && capacity - total >= bytes && total <= capacity) {
      std::memcpy(pOut + total, out, bytes);
    } else {
      // After the first group that does not fit nothing more is written, but counting goes on so
      // that the caller learns the full size.
      fits = false;
    }
    total += bytes;
    have = 0;
  };
  for (DWORD i = 0; i < textLength; ++i) {
    // A zero byte ends the text only between groups; inside one it is skipped like line breaks and
    // "=" signs.
    if (pText[i] == 0 && have == 0) break;
    const int d = Base64Digit(pText[i]);
    if (d < 0) continue;
    quad[have++] = d;
    if (have == 4) flush();
  }
  flush();
  *pLength = total;
  return fits;
}

bool CPTPCSupport::IsPrintableText(const char* pText) {
  if (!pText) return true;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pText); *p; ++p) {
    // Read as unsigned, so bytes from 0x80 up pass. Null and empty text pass as well.
    if (*p < 32 || *p == '"') return false;
  }
  return true;
}

bool CPTPCSupport::IsUnicodeModel() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zezuzir Adur\\Shared Files", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return true;
  DWORD value = 0, size = sizeof value, type = 0;
  const LSTATUS status =
      RegQueryValueExA(key, "IsUnicodeModel", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // Any failure to read the setting counts as true; only a stored zero gives false.
  if (status != ERROR_SUCCESS || size != sizeof value) return true;
  return value != 0;
}

char* CPTPCSupport::MakeJobName(char* pName, char* pOut, CApiPrinterData* pPrinterData, bool bNoStamp) {
  if (!pOut) return pOut;
  pOut[0] = 0;
  if (!pName) return pOut;
  char work[kJobNameMax + 1 + 32] = {};
  // At most 519 bytes are copied into a zeroed buffer, so the copy is terminated even when the
  // name is longer.
  std::strncpy(work, pName, kJobNameMax);
  bool overwrite = false;
  if (pPrinterData) {
    const auto* main = reinterpret_cast<const BYTE*>(pPrinterData->GetPrivateData(PRIVATE_DATA_ID_MAIN, 0));
    if (main) overwrite = main[offsetof(MAIN_PRIVATE_DATA, jobNameOverwrite)] != 0;
  }
  if (!bNoStamp && !overwrite) {
    // A name with no terminator in its first 256 bytes gets no stamp.
    const void* end = std::memchr(work, 0, 256);
    if (end) {
      SYSTEMTIME t{};
      GetLocalTime(&t);
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "_%02d%02d%02d_%02d%02d%02d", t.wDay, t.wMonth, t.wYear % 100, t.wHour,
                    t.wMinute, t.wSecond);
      size_t at = static_cast<const char*>(end) - work;
      if (at > kStampAfter) at = kStampAfter;
      std::strcpy(work + at, stamp);
    }
    // The caller's own name is rewritten too, so its buffer needs room for growth: a 3-character
    // name becomes 17 characters and a terminator.
    std::memcpy(pName, work, std::strlen(work) + 1);
  }
  WCHAR wide[PT_WIDE_BUFFER];
  // pOut must hold PT_NARROW_BUFFER bytes, since ToNarrow is not told its size.
  ToWide(wide, work, true, CP_ACP);
  ToNarrow(pOut, wide, true, CP_UTF8);
  if (pPrinterData && pPrinterData->GetPlatform() == 3) {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExW(&version) && version.dwMinorVersion == 0) {
      size_t kept = 0;
      for (size_t i = 0; pOut[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(pOut[i]);
        // Compacts in place, as kept never passes i. Multibyte UTF-8 characters vanish whole, and
        // a name left with nothing gets the fixed text below.
        if (c >= 0x20 && c <= 0x7F) pOut[kept++] = static_cast<char>(c);
      }
      pOut[kept] = 0;
      if (kept == 0) std::strcpy(pOut, "No JobName");
    }
  }
  return pOut;
}

BYTE* CPTPCSupport::DigitsToValues(BYTE* pDest, const char* pSource) {
  if (!pDest || !pSource) return pDest;
  const size_t n = std::strlen(pSource);
  // Exactly strlen bytes are written, with no terminator, so the caller must know the length. The
  // buffers must not overlap, since the output is cleared before the input is read.
  std::memset(pDest, 0, n);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(pSource[i]);
    // Both '7' and a raw 7 give 7; other characters give 0.
    pDest[i] = (c >= '0' && c <= '9') ? static_cast<BYTE>(c - '0') : (c <= 9 ? c : 0);
  }
  return pDest;
}

char* CPTPCSupport::ValuesToDigits(char* pDest, const BYTE* pSource, int length) {
  if (!pDest || length < 0) return pDest;
  // The output needs length + 1 bytes and must not overlap the input.
  std::memset(pDest, 0, static_cast<size_t>(length) + 1);
  if (!pSource) return pDest;
  for (int i = 0; i < length; ++i) {
    const BYTE c = pSource[i];
    // The values 1, '2', 0 become "120". A byte that is neither a small value nor a digit becomes
    // 0 and so ends the string early.
    pDest[i] = c <= 9 ? static_cast<char>('0' + c) : (c >= '0' && c <= '9') ? static_cast<char>(c) : 0;
  }
  return pDest;
}
