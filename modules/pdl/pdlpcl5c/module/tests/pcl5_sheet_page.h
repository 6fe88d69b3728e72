// A printer draws a PCL5 page from its logical page, which starts a little inside the sheet's
// left edge (a quarter inch or so in portrait) unless its offset registration moves it; the
// driver's device pixels start at the logical page's edge. Tests that set a decoded page beside
// what the module was given in device pixels move the page back by that edge.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "XlPageRender.h"

inline pcl::XlPage AtSheetEdge(const pcl::XlPage& page, double logicalLeft) {
  const size_t shift = std::min<size_t>(static_cast<size_t>(std::lround(std::max(logicalLeft, 0.0))), page.width);
  pcl::XlPage out = page;
  std::fill(out.rgb.begin(), out.rgb.end(), uint8_t{255});
  for (size_t y = 0; y < page.height; ++y) {
    const uint8_t* from = page.rgb.data() + (y * page.width + shift) * 3;
    std::copy(from, from + (page.width - shift) * 3, out.rgb.data() + y * page.width * 3);
  }
  return out;
}
