// Little-endian reads of fields at fixed offsets of stored records (model records, the setup
// block, private sections) whose layouts give only offsets. Callers check the record's size.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/types.h"

namespace qv::device {

inline WORD Rd16(const BYTE* p, size_t off) {
  WORD v;
  std::memcpy(&v, p + off, sizeof v);
  return v;
}

inline DWORD Rd32(const BYTE* p, size_t off) {
  DWORD v;
  std::memcpy(&v, p + off, sizeof v);
  return v;
}

inline void Wr16(BYTE* p, size_t off, WORD v) { std::memcpy(p + off, &v, sizeof v); }

// a * b / c rounded half away from zero: the 32-bit product, c / 2 (rounded down) added when
// the product is not negative and subtracted when it is, then divided with truncation. A zero
// divisor gives 0.
inline LONG MulDivRound(LONG a, LONG b, LONG c) {
  if (c == 0) return 0;
  const auto product = static_cast<LONG>(static_cast<DWORD>(a) * static_cast<DWORD>(b));
  const long long half = c >= 0 ? c / 2 : -((-static_cast<long long>(c) + 1) / 2);
  const long long sum = product >= 0 ? static_cast<long long>(product) + half : static_cast<long long>(product) - half;
  return static_cast<LONG>(sum / c);
}

}  // namespace qv::device
