// Small arithmetic and language-id helpers of the Windows API.
#pragma once

#include "platform/types.h"

// a * b / c in 64 bits, rounded half away from zero; -1 when c is 0 or the result does not fit
// in 32 bits.
inline constexpr int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  // This test comes first because the division and remainder below are undefined for a zero
  // divisor. The answer -1 is also an ordinary result, as in MulDiv(-1, 1, 1), so callers cannot
  // recognise failure by the value alone.
  if (nDenominator == 0) return -1;
  // One factor is widened before the multiplication. Two 32-bit factors give at most 2^62 in
  // magnitude, which fits in 64 bits, while an int product could overflow.
  const long long p = static_cast<long long>(nNumber) * nNumerator;
  long long q = p / nDenominator;
  long long r = p % nDenominator;
  // The remainder takes the sign of p, and only its size matters for rounding.
  if (r < 0) r = -r;
  // Widening comes before negation here, since the negative of -2147483648 does not fit in an int.
  const long long d = nDenominator < 0 ? -static_cast<long long>(nDenominator) : nDenominator;
  // Division truncated toward zero, so a remainder of at least half the divisor moves q one step
  // outward: 7 * 1 / 2 gives 3, then 4, and -7 gives -3, then -4. The direction comes from the
  // operands because q may be 0 and carry no sign, as in -1 * 1 / 2.
  if (2 * r >= d) q += ((p < 0) != (nDenominator < 0)) ? -1 : 1;
  // The check follows rounding, which can itself push q past the limit. For example, -2147483648 *
  // 1 / -1 gives 2147483648 and is refused.
  if (q > 2147483647LL || q < -2147483648LL) return -1;
  return static_cast<int>(q);
}

// The primary language takes the low 10 bits and the sublanguage the 6 above: German (0x07) with
// Swiss (0x02) gives 0x0807. A primary above 0x3FF is not masked and would run into the
// sublanguage bits.
inline constexpr LANGID MAKELANGID(WORD primary, WORD sub) {
  return static_cast<LANGID>((sub << 10) | primary);
}
inline constexpr WORD PRIMARYLANGID(LANGID lgid) { return static_cast<WORD>(lgid & 0x3FF); }
// LANGID is an unsigned 16-bit value, so the shift leaves just the upper 6 bits: 0x0807 gives 2.
inline constexpr WORD SUBLANGID(LANGID lgid) { return static_cast<WORD>(lgid >> 10); }
// The sort id goes above the 16 language bits, so with SORT_DEFAULT the LCID has the same number
// as the language id.
inline constexpr LCID MAKELCID(LANGID lgid, WORD sort) {
  return (static_cast<DWORD>(sort) << 16) | static_cast<DWORD>(lgid);
}
inline constexpr LANGID LANGIDFROMLCID(LCID lcid) { return static_cast<LANGID>(lcid & 0xFFFF); }
// Four bits are kept, so a sort id above 15 given to MAKELCID does not come back whole.
inline constexpr WORD SORTIDFROMLCID(LCID lcid) { return static_cast<WORD>((lcid >> 16) & 0xF); }

inline constexpr WORD SORT_DEFAULT = 0x0;

inline constexpr WORD LANG_NEUTRAL = 0x00;
inline constexpr WORD LANG_INVARIANT = 0x7F;
inline constexpr WORD LANG_ARABIC = 0x01;
inline constexpr WORD LANG_BULGARIAN = 0x02;
inline constexpr WORD LANG_CATALAN = 0x03;
inline constexpr WORD LANG_CHINESE = 0x04;
inline constexpr WORD LANG_CZECH = 0x05;
inline constexpr WORD LANG_DANISH = 0x06;
inline constexpr WORD LANG_GERMAN = 0x07;
inline constexpr WORD LANG_GREEK = 0x08;
inline constexpr WORD LANG_ENGLISH = 0x09;
inline constexpr WORD LANG_SPANISH = 0x0A;
inline constexpr WORD LANG_FINNISH = 0x0B;
inline constexpr WORD LANG_FRENCH = 0x0C;
inline constexpr WORD LANG_HEBREW = 0x0D;
inline constexpr WORD LANG_HUNGARIAN = 0x0E;
inline constexpr WORD LANG_ICELANDIC = 0x0F;
inline constexpr WORD LANG_ITALIAN = 0x10;
inline constexpr WORD LANG_JAPANESE = 0x11;
inline constexpr WORD LANG_KOREAN = 0x12;
inline constexpr WORD LANG_DUTCH = 0x13;
inline constexpr WORD LANG_NORWEGIAN = 0x14;
inline constexpr WORD LANG_POLISH = 0x15;
inline constexpr WORD LANG_PORTUGUESE = 0x16;
// The primary ids have gaps (0x17 has no name here), so they cannot serve as a dense table index.
inline constexpr WORD LANG_ROMANIAN = 0x18;
inline constexpr WORD LANG_RUSSIAN = 0x19;
inline constexpr WORD LANG_CROATIAN = 0x1A;
inline constexpr WORD LANG_SLOVAK = 0x1B;
inline constexpr WORD LANG_SWEDISH = 0x1D;
inline constexpr WORD LANG_THAI = 0x1E;
inline constexpr WORD LANG_TURKISH = 0x1F;
inline constexpr WORD LANG_INDONESIAN = 0x21;
inline constexpr WORD LANG_UKRAINIAN = 0x22;
inline constexpr WORD LANG_SLOVENIAN = 0x24;
inline constexpr WORD LANG_ESTONIAN = 0x25;
inline constexpr WORD LANG_LATVIAN = 0x26;
inline constexpr WORD LANG_LITHUANIAN = 0x27;
inline constexpr WORD LANG_FARSI = 0x29;
inline constexpr WORD LANG_VIETNAMESE = 0x2A;

// A sublanguage value means something only beside its primary language; 0x01 alone stands for a
// different variant under each.
inline constexpr WORD SUBLANG_NEUTRAL = 0x00;
inline constexpr WORD SUBLANG_DEFAULT = 0x01;
inline constexpr WORD SUBLANG_SYS_DEFAULT = 0x02;
inline constexpr WORD SUBLANG_ARABIC_SAUDI_ARABIA = 0x01;
// Equal to SUBLANG_DEFAULT, so Chinese with the default sublanguage is Traditional (0x0404);
// Simplified must be asked for by name (0x0804).
inline constexpr WORD SUBLANG_CHINESE_TRADITIONAL = 0x01;
inline constexpr WORD SUBLANG_CHINESE_SIMPLIFIED = 0x02;
inline constexpr WORD SUBLANG_CHINESE_HONGKONG = 0x03;
inline constexpr WORD SUBLANG_CHINESE_SINGAPORE = 0x04;
inline constexpr WORD SUBLANG_CHINESE_MACAU = 0x05;
inline constexpr WORD SUBLANG_DUTCH = 0x01;
inline constexpr WORD SUBLANG_DUTCH_BELGIAN = 0x02;
inline constexpr WORD SUBLANG_ENGLISH_US = 0x01;
inline constexpr WORD SUBLANG_ENGLISH_UK = 0x02;
inline constexpr WORD SUBLANG_ENGLISH_AUS = 0x03;
inline constexpr WORD SUBLANG_ENGLISH_CAN = 0x04;
inline constexpr WORD SUBLANG_FRENCH = 0x01;
inline constexpr WORD SUBLANG_FRENCH_BELGIAN = 0x02;
inline constexpr WORD SUBLANG_FRENCH_CANADIAN = 0x03;
inline constexpr WORD SUBLANG_FRENCH_SWISS = 0x04;
inline constexpr WORD SUBLANG_GERMAN = 0x01;
inline constexpr WORD SUBLANG_GERMAN_SWISS = 0x02;
inline constexpr WORD SUBLANG_GERMAN_AUSTRIAN = 0x03;
inline constexpr WORD SUBLANG_GREEK_GREECE = 0x01;
inline constexpr WORD SUBLANG_HEBREW_ISRAEL = 0x01;
inline constexpr WORD SUBLANG_ITALIAN = 0x01;
inline constexpr WORD SUBLANG_ITALIAN_SWISS = 0x02;
inline constexpr WORD SUBLANG_JAPANESE_JAPAN = 0x01;
inline constexpr WORD SUBLANG_KOREAN = 0x01;
inline constexpr WORD SUBLANG_NORWEGIAN_BOKMAL = 0x01;
inline constexpr WORD SUBLANG_NORWEGIAN_NYNORSK = 0x02;
inline constexpr WORD SUBLANG_PORTUGUESE_BRAZILIAN = 0x01;
// European Portuguese is 2, not the default: 0x0816 against 0x0416 for Brazilian.
inline constexpr WORD SUBLANG_PORTUGUESE = 0x02;
inline constexpr WORD SUBLANG_SPANISH = 0x01;
inline constexpr WORD SUBLANG_SPANISH_MEXICAN = 0x02;
inline constexpr WORD SUBLANG_SPANISH_MODERN = 0x03;
inline constexpr WORD SUBLANG_SWEDISH = 0x01;
inline constexpr WORD SUBLANG_SWEDISH_FINLAND = 0x02;
inline constexpr WORD SUBLANG_THAI_THAILAND = 0x01;
inline constexpr WORD SUBLANG_TURKISH_TURKEY = 0x01;

// Despite the prefix, this and the next constant are complete LANGIDs (0x0800 and 0x0400), not
// primary ids to pass to MAKELANGID.
inline constexpr LANGID LANG_SYSTEM_DEFAULT = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);
inline constexpr LANGID LANG_USER_DEFAULT = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
