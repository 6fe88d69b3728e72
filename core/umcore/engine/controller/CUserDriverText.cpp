// Text conversions of the job controller with its own code page.
#include <vector>

#include "controller/CUserDriver.h"
#include "platform/text.h"

namespace {
constexpr int kMaxWide = 256;
constexpr int kMaxNarrow = 16384;
}  // namespace

// A non-null buffer with room ends up terminated even when the result is 0, as with null input or
// a failed conversion. The return value leaves out the terminator: with cchOut 10, at most nine
// characters are stored.
int CUserDriver::ToWide(WCHAR* pszOut, int cchOut, const char* pszIn, bool bForce) {
  if (!pszOut || cchOut <= 0) return 0;
  pszOut[0] = 0;
  if (!pszIn) return 0;
  const int limit = cchOut < kMaxWide ? cchOut : kMaxWide;
  if (bForce || m_dwCodePage != 0) {
    // Converted whole, then cut to the caller's field.
    std::vector<WCHAR> all(kMaxWide + 1, 0);
    // The length -1 converts the terminator too, which ends the copy loop below.
    int n = MultiByteToWideChar(m_dwCodePage, 0, pszIn, -1, all.data(), kMaxWide);
    if (n <= 0) return 0;
    int i = 0;
    for (; i + 1 < limit && all[i] != 0; ++i) pszOut[i] = all[i];
    pszOut[i] = 0;
    return i;
  }
  int i = 0;
  // Where char is signed, the unsigned char step keeps byte 0xE9 at 0x00E9; without it the value
  // would sign-extend to 0xFFE9.
  for (; i + 1 < limit && pszIn[i] != 0; ++i) pszOut[i] = static_cast<WCHAR>(static_cast<unsigned char>(pszIn[i]));
  pszOut[i] = 0;
  return i;
}

int CUserDriver::ToNarrow(char* pszOut, int cbOut, const WCHAR* pszIn, bool bForce) {
  if (!pszOut || cbOut <= 0) return 0;
  pszOut[0] = 0;
  if (!pszIn) return 0;
  const int limit = cbOut < kMaxNarrow ? cbOut : kMaxNarrow;
  if (bForce || m_dwCodePage != 0) {
    std::vector<char> all(kMaxNarrow + 1, 0);
    int n = WideCharToMultiByte(m_dwCodePage, 0, pszIn, -1, all.data(), kMaxNarrow, nullptr, nullptr);
    if (n <= 0) return 0;
    int i = 0;
    for (; i + 1 < limit && all[i] != 0; ++i) pszOut[i] = all[i];
    pszOut[i] = 0;
    return i;
  }
  int i = 0;
  // Keeps the low byte only, so 0x20AC is stored as 0xAC.
  for (; i + 1 < limit && pszIn[i] != 0; ++i) pszOut[i] = static_cast<char>(pszIn[i] & 0xFF);
  pszOut[i] = 0;
  return i;
}
