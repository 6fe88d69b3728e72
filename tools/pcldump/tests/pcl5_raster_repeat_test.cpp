// Adaptive raster blocks whose repeat entries stand for more rows than a page holds: three bytes
// may repeat the seed row 65,535 times. The rows on the page are drawn, the others only counted
// for the cursor, so that the cost follows the page and not the counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pcl5PageRender.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Rows of the page whose pixel in column x is black.
std::vector<uint32_t> BlackRows(const pcl::XlPage& page, uint32_t x) {
  std::vector<uint32_t> rows;
  for (uint32_t y = 0; y < page.height; ++y) {
    if (page.At(x, y)[0] == 0) rows.push_back(y);
  }
  return rows;
}

// A raster 8 pixels wide at the cursor, one black row then `repeats` entries repeating it
// `count` times each, ended; then a 2 x 2 rectangle at x 100 on the cursor the raster left.
Bytes Stream(int repeats, int count) {
  Bytes block = {0x00, 0x00, 0x01, 0xFF};  // method 0: one byte of row
  for (int i = 0; i < repeats; ++i) {
    block.insert(block.end(), {0x05, static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count & 0xFF)});
  }
  const std::string head = "\x1B" "E\x1B*r8S\x1B*r1A\x1B*b5M\x1B*b" + std::to_string(block.size()) + "W";
  const std::string tail = "\x1B*rC\x1B*p100X\x1B*c2a2bP";
  Bytes out(head.begin(), head.end());
  out.insert(out.end(), block.begin(), block.end());
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

TEST(Pcl5RasterRepeat, RepeatsDrawWhatLandsOnThePageAndCountTheRest) {
  const struct {
    int repeats, count;
    bool toTheBottom;  // the raster runs past the page's bottom
    const char* why;
  } cases[] = {
      {1, 9, false, "ten rows, the rectangle under them"},
      {3, 1000, false, "3001 rows, still on the page"},
      // 1.3 million rows: before, each was held and its pixels looked at, some 40 s and 500 MB.
      {20, 65535, true, "twenty full repeats"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const pcl::Pcl5RenderResult r = pcl::RenderPcl5(Stream(c.repeats, c.count));
    EXPECT_EQ(r.error, "");
    ASSERT_EQ(r.pages.size(), 1u);
    const pcl::XlPage& page = r.pages[0];
    const uint32_t x = static_cast<uint32_t>(r.logicalLeft[0]) + 1;
    const std::vector<uint32_t> raster = BlackRows(page, x);
    ASSERT_FALSE(raster.empty());
    const uint32_t top = raster.front();
    const uint32_t rows = 1 + static_cast<uint32_t>(c.repeats * c.count);
    EXPECT_EQ(raster.size(), c.toTheBottom ? page.height - top : rows);
    EXPECT_EQ(raster.back() - top + 1, raster.size()) << "one band without gaps";
    const std::vector<uint32_t> rect = BlackRows(page, x + 100);
    if (c.toTheBottom) {
      EXPECT_TRUE(rect.empty()) << "the cursor went below the page with the raster";
    } else {
      ASSERT_FALSE(rect.empty());
      EXPECT_EQ(rect.front(), top + rows) << "the cursor moved down by every row";
    }
  }
}

}  // namespace
