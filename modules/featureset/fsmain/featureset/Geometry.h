// Number helpers of the imposition: truncation and rounding into the 32-bit pixel range, and
// the page transform's scale and offset bits.
#pragma once

#include <cmath>
#include <limits>

#include "draw_records.h"
#include "platform/types.h"

namespace qv::fsmain {

// Truncation toward zero, clamped to the 32-bit range: a broken setting gives a limit, never
// an undefined conversion.
inline LONG Trunc(double v) {
  if (std::isnan(v)) return 0;
  constexpr LONG kMax = std::numeric_limits<LONG>::max(), kMin = std::numeric_limits<LONG>::min();
  if (v >= static_cast<double>(kMax)) return kMax;
  if (v <= static_cast<double>(kMin)) return kMin;
  return static_cast<LONG>(v);
}

// round(v): v + 0.5 truncated toward zero.
inline LONG Round(double v) { return Trunc(v + 0.5); }

// Sums and products of pixel values, exact in double and clamped into the 32-bit range: a
// setting at a limit cannot make the arithmetic overflow.
inline LONG Add(double a, double b, double c = 0, double d = 0) { return Trunc(a + b + c + d); }
inline LONG Scaled(double sign, double value) { return Trunc(sign * value); }

// Bit 0 when the scale is not 1, bit 1 when an offset is not 0.
inline void SetTransformFlags(PAGE_TRANSFORM* tr) {
  tr->fl = (tr->fl & ~(PAGE_TRANSFORM_SCALE | PAGE_TRANSFORM_OFFSET)) |
           (tr->eScale != 1.0f ? PAGE_TRANSFORM_SCALE : 0u) |
           (tr->dx != 0 || tr->dy != 0 ? PAGE_TRANSFORM_OFFSET : 0u);
}

inline void SetOffsetFlag(PAGE_TRANSFORM* tr) {
  tr->fl = (tr->fl & ~PAGE_TRANSFORM_OFFSET) | (tr->dx != 0 || tr->dy != 0 ? PAGE_TRANSFORM_OFFSET : 0u);
}

}  // namespace qv::fsmain
