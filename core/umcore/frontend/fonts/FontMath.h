// The integer arithmetic of the device-font metrics: 28.4 rounding, vector lengths and the
// rounded MulDiv that the metrics use.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/ddi.h"

namespace qv::fonts {

// A 28.4 value rounded to a whole pixel: (v + 8) with the low four bits cleared.
constexpr FIX RoundFix(int64_t v) { return static_cast<FIX>(static_cast<uint32_t>(v + 8) & ~0xFu); }

// The smallest integer r >= max(|x|, |y|) with r * r >= x * x + y * y.
inline LONG VectorLength(LONG x, LONG y) {
  const int64_t ax = std::llabs(static_cast<int64_t>(x)), ay = std::llabs(static_cast<int64_t>(y));
  if (ax == 0) return static_cast<LONG>(ay);
  if (ay == 0) return static_cast<LONG>(ax);
  const uint64_t sum = static_cast<uint64_t>(ax * ax) + static_cast<uint64_t>(ay * ay);
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(sum)));
  while (r > 0 && (r - 1) * (r - 1) >= sum) --r;
  while (r * r < sum) ++r;
  const uint64_t floor = static_cast<uint64_t>(ax > ay ? ax : ay);
  return static_cast<LONG>(r < floor ? floor : r);
}

// a * b (32-bit product) rounded half away from zero, divided by c in 64 bits; the low 32 bits
// of the quotient, or 0 when c is 0 or the quotient is 2^32 or more.
inline LONG MulDivRound(LONG a, LONG b, LONG c) {
  if (c == 0) return 0;
  const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  const int64_t half = c / 2;
  const int64_t q = (product >= 0 ? static_cast<int64_t>(product) + half : static_cast<int64_t>(product) - half) / c;
  if (q >= (int64_t{1} << 32)) return 0;
  return static_cast<LONG>(static_cast<uint32_t>(q));
}

}  // namespace qv::fonts
