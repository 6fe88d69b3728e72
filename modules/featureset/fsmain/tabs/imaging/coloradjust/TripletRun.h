// TripletRun: the colours an adjustment works on in place, each three bytes blue, green, red.
// A colour table is one row of 256 entries four bytes apart; a 24-bit bitmap is its rows of
// pixels three bytes apart, each row at its padded stride, so row padding is never read as a
// colour.
#pragma once

#include <cstddef>

#include "platform/types.h"

struct TripletRun {
  BYTE* data = nullptr;
  int perRow = 0;             // triplets in one row
  int pixelStride = 3;        // bytes from one triplet to the next in a row
  int rows = 1;
  std::ptrdiff_t rowStride = 0;  // bytes from one row to the next

  static TripletRun Table(BYTE* data, int count, int stride) { return {data, count, stride, 1, 0}; }
  int Count() const { return perRow * rows; }

  // f(BYTE* triplet) for every triplet, row by row.
  template <class F>
  void ForEach(F&& f) const {
    if (data == nullptr || perRow <= 0 || rows <= 0) return;
    for (int y = 0; y < rows; ++y) {
      BYTE* p = data + rowStride * y;
      for (int x = 0; x < perRow; ++x, p += pixelStride) f(p);
    }
  }
};
