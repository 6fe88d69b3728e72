// A sheet of two pages printed two to a side and read back by an independent reader: the
// document, and what each half of the read sheet shows. The first page is A4 portrait with a
// tall bold "I" in its middle and a bar near its top from its middle across its paper's right
// edge; the second is A4 landscape with the same "I" in its middle. On the sheet the landscape
// page is turned into its portrait half, so its "I" lies across the first one; the bar ends at
// the first page's edge.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "PageImage.h"
#include "gpcl6_reader.h"

namespace qv::pdl::test {

inline const char kTwoUpDocument[] =
    "document \"two up\"\n"
    "page A4 portrait\n"
    "pen null\n"
    "brush solid #000000\n"
    "rectangle 2000 200 9000 600\n"
    "font \"DejaVu Sans\" 1600 700 #000000\n"
    "text 2200 4100 \"I\"\n"
    "page A4 landscape\n"
    "font \"DejaVu Sans\" 1600 700 #000000\n"
    "text 3250 2900 \"I\"\n";

// One half of the sheet: the box of the ink in its middle (half its width and height, where
// the page's "I" is) and the count of ink pixels outside that middle, not counting a band along
// the line between the halves (the readers set a page a little off the sheet's middle).
struct SheetHalf {
  uint32_t left = 0, top = 0, right = 0, bottom = 0;  // right <= left: no ink in the middle
  size_t outside = 0;
  double Aspect() const { return bottom > top ? double(right - left) / double(bottom - top) : 0; }
};

// The sheet cut across its long side (the reader may draw a landscape sheet turned).
inline void ReadHalves(const qv::pagecmp::PageImage& sheet, SheetHalf halves[2]) {
  const bool wide = sheet.width >= sheet.height;
  for (int h = 0; h < 2; ++h) {
    const uint32_t x0 = wide ? h * sheet.width / 2 : 0, x1 = wide ? (h + 1) * sheet.width / 2 : sheet.width;
    const uint32_t y0 = wide ? 0 : h * sheet.height / 2, y1 = wide ? sheet.height : (h + 1) * sheet.height / 2;
    const uint32_t mx0 = x0 + (x1 - x0) / 4, mx1 = x1 - (x1 - x0) / 4;
    const uint32_t my0 = y0 + (y1 - y0) / 4, my1 = y1 - (y1 - y0) / 4;
    const uint32_t middle = wide ? sheet.width / 2 : sheet.height / 2, band = middle * 15 / 100;
    SheetHalf& half = halves[h];
    half = SheetHalf{mx1, my1, mx0, my0, 0};
    for (uint32_t y = y0; y < y1; ++y) {
      for (uint32_t x = x0; x < x1; ++x) {
        const uint8_t* p = sheet.Pixel(x, y);
        if (std::min({p[0], p[1], p[2]}) >= 128) continue;
        if (x >= mx0 && x < mx1 && y >= my0 && y < my1) {
          half.left = std::min(half.left, x), half.top = std::min(half.top, y);
          half.right = std::max(half.right, x + 1), half.bottom = std::max(half.bottom, y + 1);
        } else if (const uint32_t t = wide ? x : y; t + band < middle || t >= middle + band) {
          ++half.outside;
        }
      }
    }
  }
}

// Has the PCL reader draw the stream `in` (maker's blocks taken out) in `dir` at 100 dpi and
// checks its one sheet: an "I" in the middle of each half, the two lying across each other,
// and ink outside the middle (the first page's bar) in one half only.
inline void ExpectEachPageInItsHalf(const std::string& dir, const std::string& in) {
  const std::string read = "'" + Gpcl6Path() + "' -dNOPAUSE -dBATCH -sDEVICE=png16m -r100 -o '" + dir +
                           "/sheet-%d.png' '" + in + "' >'" + dir + "/read.txt' 2>&1";
  ASSERT_EQ(std::system(read.c_str()), 0) << "the reader fails: see " << dir << "/read.txt";
  EXPECT_FALSE(std::ifstream(dir + "/sheet-2.png").good()) << "the two pages make one sheet";
  qv::pagecmp::PageImage sheet;
  std::string error;
  ASSERT_TRUE(qv::pagecmp::ReadPageImage(dir + "/sheet-1.png", sheet, error)) << error;
  SheetHalf halves[2];
  ReadHalves(sheet, halves);
  const double a = halves[0].Aspect(), b = halves[1].Aspect();
  ASSERT_GT(a * b, 0) << "an \"I\" in the middle of each half";
  EXPECT_TRUE((a > 2 && b < 0.5) || (a < 0.5 && b > 2)) << "the two letters lie across each other: " << a << " " << b;
  EXPECT_TRUE((halves[0].outside == 0) != (halves[1].outside == 0))
      << "only the first page's half has its bar: " << halves[0].outside << " " << halves[1].outside;
}

}  // namespace qv::pdl::test
