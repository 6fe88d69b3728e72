// Colour rasters indexed by pixel: each pixel's index is packed from the high bit down, so that
// at 3, 5 or 7 bits an index may span two bytes of the row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pcl5PageRender.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Eight pixels of indices 0 to 7 (modulo the depth), each index its own palette colour (index
// i: grey 20 i + 10), at 300 dpi and a unit of 300, one page pixel a raster pixel.
Bytes Stream(int bits) {
  Bytes row((8 * bits + 7) / 8, 0);
  for (int x = 0, bit = 0; x < 8; ++x) {
    for (int b = bits - 1; b >= 0; --b, ++bit) {
      if (((x % (1 << bits)) >> b) & 1) row[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
    }
  }
  std::string s = "\x1B" "E\x1B&u300D\x1B*v6W";
  s += std::string{'\0', '\1', static_cast<char>(bits), '\10', '\10', '\10'};
  for (int i = 0; i < 8 && i < (1 << bits); ++i) {
    const std::string v = std::to_string(20 * i + 10);
    s += "\x1B*v" + v + "a" + v + "b" + v + "c" + std::to_string(i) + "I";
  }
  s += "\x1B*t300R\x1B*r8S\x1B*r1A\x1B*b" + std::to_string(row.size()) + "W";
  Bytes out(s.begin(), s.end());
  out.insert(out.end(), row.begin(), row.end());
  const std::string tail = "\x1B*rC\x1B" "E";
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// The first pixel, row by row, that is not white.
bool FirstInk(const pcl::XlPage& page, uint32_t* x, uint32_t* y) {
  for (*y = 0; *y < page.height; ++*y) {
    for (*x = 0; *x < page.width; ++*x) {
      if (page.At(*x, *y)[0] != 255) return true;
    }
  }
  return false;
}

TEST(Pcl5RasterPixels, IndicesSpanningBytesReadTheirBitsInOrder) {
  const struct {
    int bits;
    const char* why;
  } cases[] = {
      {2, "four pixels a byte, none spanning"},
      {3, "pixels 2 and 5 span bytes"},
      {5, "most pixels span bytes"},
      {7, "all but the first span bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const pcl::Pcl5RenderResult r = pcl::RenderPcl5(Stream(c.bits));
    EXPECT_EQ(r.error, "");
    ASSERT_FALSE(r.pages.empty());
    const pcl::XlPage& page = r.pages[0];
    uint32_t left = 0, y = 0;
    ASSERT_TRUE(FirstInk(page, &left, &y)) << "no raster drawn";
    for (uint32_t x = 0; x < 8; ++x) {
      EXPECT_EQ(page.At(left + x, y)[0], 20 * (x % (1u << c.bits)) + 10) << "pixel " << x;
    }
  }
}

}  // namespace
