/*
 * Checks the arithmetic that turns paper sizes in tenths of a millimetre into device pixels,
 * rounded as MulDiv does. The first two tests work mainly on a hand-made A4 record; the last
 * builds records for a free size and passes one on to the area and array conversions. Expected
 * values are literals, so a changed margin or rounding rule shows up here.
 */
#include <gtest/gtest.h>

#include "devmode/PaperGeometry.h"

namespace {

using qv::devmode::CustomMediaGeometry;
using qv::devmode::EffectiveOrientation;
using qv::devmode::MediaGeometry;
using qv::devmode::PaperPixels;

// A4, 2100 x 2970 tenths of a millimetre, 4.2 mm offsets.
MediaGeometry A4() {
  // Only the page size and the offsets are filled in, so a test using this record must not rely on
  // its printable widths and lengths.
  MediaGeometry g;
  g.pageWidth = 2100;
  g.pageLength = 2970;
  g.portOffsetX = g.portOffsetY = g.landOffsetX = g.landOffsetY = 42;
  return g;
}

TEST(DevModeGeometry, A4At600DpiPaperPixels) {
  // 2100 / 254 * 600 = 4960.6 and 2970 / 254 * 600 = 7015.7, rounded by MulDiv.
  struct Case {
    SHORT o;
    bool rotate;
    LONG x, y;
    const char* why;
  };
  const Case cases[] = {
      {1, false, 4961, 7016, "portrait"},
      {2, false, 7016, 4961, "landscape"},
      {2, true, 4961, 7016, "landscape with the rotate bit"},
      {1, true, 7016, 4961, "portrait with the rotate bit"},
  };
  for (const Case& c : cases) {
    const auto p = PaperPixels(A4(), 600, 600, c.o, c.rotate);
    EXPECT_EQ(p.x, c.x) << c.why;
    EXPECT_EQ(p.y, c.y) << c.why;
  }
}

TEST(DevModeGeometry, OffsetsAndOrientation) {
  const auto off = qv::devmode::PrintableOffsetPixels(A4(), 600, 600, 1);
  EXPECT_EQ(off.x, 99) << "4.2 mm at 600 dpi";
  EXPECT_EQ(off.y, 99);
  EXPECT_EQ(qv::devmode::DefaultOffsetPixels(1, 600, 600).x, 118) << "5.0 mm at 600 dpi";
  EXPECT_EQ(EffectiveOrientation(1, 2, 1, false), 1) << "argument ignored for one page a sheet";
  EXPECT_EQ(EffectiveOrientation(1, 2, 2, false), 2) << "n-up sheet orientation";
  EXPECT_EQ(EffectiveOrientation(2, 0, 4, true), 1) << "rotate bit inverts";
  EXPECT_EQ(EffectiveOrientation(5, 0, 1, false), 2) << "any other value is landscape";
}

TEST(DevModeGeometry, CustomSizeRecords) {
  // 1000 x 1500 at reference 600: 2362 x 3543 pixels less the trim.
  auto g = CustomMediaGeometry(1000, 1500, BYTE(0), 600, 600);
  EXPECT_EQ(g.portPrintableWidth, 2162);
  EXPECT_EQ(g.portPrintableLength, 3343);
  EXPECT_EQ(g.landPrintableWidth, 3343);
  EXPECT_EQ(g.landPrintableLength, 2162);
  EXPECT_EQ(g.portOffsetX, 42);
  EXPECT_EQ(g.landOffsetY, 42);
  g = CustomMediaGeometry(1000, 1500, BYTE(1), 600, 600);
  EXPECT_EQ(g.portOffsetX, 50);
  // The trim is 236 pixels here instead of 200, twice the 50-unit offset at 600 dpi: MulDiv(50,
  // 600, 254) = 118, and 2362 - 236 = 2126.
  EXPECT_EQ(g.portPrintableWidth, 2126);
  EXPECT_EQ(g.portPrintableLength, 3307);
  // The printable area of a custom record at the device resolution.
  const auto area = qv::devmode::PrintableAreaPixels(g, 1200, 1200, 2, 600, 600);
  // Orientation 2 selects the landscape pair, and 1200 over the reference 600 doubles it: 6614 x
  // 4252.
  EXPECT_EQ(area.x, 3307 * 2);
  EXPECT_EQ(area.y, 2126 * 2);
  EXPECT_EQ(qv::devmode::DefaultUserSize(1033).x, 2159);
  EXPECT_EQ(qv::devmode::DefaultUserSize(1031).y, 2970);
  EXPECT_EQ(MediaGeometry::FromArray(g.ToArray()).landPrintableLength, g.landPrintableLength);
}

}  // namespace
