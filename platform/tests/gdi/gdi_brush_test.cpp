// Brushes: solid, hatched, pattern and DIB pattern brushes with the brush origin.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "gdi_test_util.h"
#include "platform/gdi.h"

namespace {

using qv::gditest::DibDc;

// The brush origin shifts the tile: device pixel (x, y) reads pattern column (x - 3) mod 8 and row
// (y - 2) mod 8. Pixel (3, 2) therefore reads the set bit 0x80 of row 0 and is blue, while (0, 0)
// wraps to column 5 of row 6, where 0x02 has that bit clear, and takes the red text colour.
TEST(Brushes, MonoPatternBrushWithOrigin) {
  // Rows of an 8 x 8 device bitmap, WORD-aligned: a set bit takes the background colour.
  const BYTE rows[8] = {0x80, 0xC0, 0xE0, 0xF0, 0x08, 0x04, 0x02, 0x01};
  BYTE bits[16] = {};
  for (int r = 0; r < 8; ++r) bits[r * 2] = rows[r];
  HBITMAP pat = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH br = CreatePatternBrush(pat);
  DeleteObject(pat);  // the brush keeps its own copy
  DibDc d(20, 16, 24);
  SetTextColor(d.dc(), RGB(255, 0, 0));
  SetBkColor(d.dc(), RGB(0, 0, 255));
  SetBrushOrgEx(d.dc(), 3, 2, nullptr);
  RECT all{0, 0, 20, 16};
  ASSERT_TRUE(FillRect(d.dc(), &all, br));
  qv::gditest::ExpectMatchesFixture(d.dc(), 20, 16, "pattern_origin.png");
  DeleteObject(br);
}

// The gaps between hatch lines are background: painted in OPAQUE mode, skipped in TRANSPARENT
// mode, where the white of a fresh DibDc shows through. The horizontal line lies in row 4 of the 8
// x 8 cell, so row 0 is a gap.
TEST(Brushes, HatchBackgroundFollowsTheBkMode) {
  HBRUSH br = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
  for (int mode : {OPAQUE, TRANSPARENT}) {
    DibDc d(8, 8, 24);
    SetBkMode(d.dc(), mode);
    SetBkColor(d.dc(), RGB(0, 255, 0));
    RECT all{0, 0, 8, 8};
    FillRect(d.dc(), &all, br);
    EXPECT_EQ(GetPixel(d.dc(), 3, 4), RGB(0, 0, 0)) << "the hatch line";
    EXPECT_EQ(GetPixel(d.dc(), 3, 0), mode == OPAQUE ? RGB(0, 255, 0) : RGB(255, 255, 255));
  }
  DeleteObject(br);
}

TEST(Brushes, DibPatternBrushUsesItsColourTable) {
  // 2 x 2 one-bit DIB, bottom-up: bottom row 01, top row 10; colour 0 green, 1 red.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[2];
    BYTE px[8];
  } dib{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 1, BI_RGB, 0, 0, 0, 2, 0},
        {{0, 255, 0, 0}, {0, 0, 255, 0}},
        {0x40, 0, 0, 0, 0x80, 0, 0, 0}};
  HBRUSH br = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
  ASSERT_NE(br, nullptr);
  LOGBRUSH lb;
  GetObject(br, sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, BS_DIBPATTERNPT);
  DibDc d(4, 4, 24);
  RECT all{0, 0, 4, 4};
  FillRect(d.dc(), &all, br);
  // Row 0 reads the last DWORD-aligned row in px, 0x80: column 0 has index 1 and is red, column 1
  // has index 0 and is green. Pixel (3, 1) wraps to column 1 of the bottom row, 0x40, which is
  // index 1 again.
  EXPECT_EQ(GetPixel(d.dc(), 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(d.dc(), 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(d.dc(), 3, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(d.dc(), 2, 2), RGB(255, 0, 0)) << "tiles every 2 pixels";
  DeleteObject(br);
  // A truncated header is refused.
  BITMAPINFOHEADER bad{12, 2, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(CreateDIBPatternBrushPt(&bad, DIB_RGB_COLORS), nullptr);
}

TEST(Brushes, GeometricPenWithPatternBrush) {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[2];
    BYTE px[32];
  } dib{{sizeof(BITMAPINFOHEADER), 8, 8, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}, {}};
  // Every other column white.
  for (int r = 0; r < 8; ++r) dib.px[r * 4] = 0x55;
  // With BS_DIBPATTERNPT, lbColor carries the colour table usage and lbHatch the address of the
  // packed DIB, not a colour and a hatch index.
  LOGBRUSH lb{BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(&dib)};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 4, &lb, 0, nullptr);
  ASSERT_NE(pen, nullptr);
  DibDc d(16, 8, 24);
  SelectObject(d.dc(), pen);
  MoveToEx(d.dc(), 0, 4, nullptr);
  LineTo(d.dc(), 16, 4);
  EXPECT_EQ(GetPixel(d.dc(), 0, 4), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(d.dc(), 1, 4), RGB(255, 255, 255));
  // A pen 4 wide centred on y = 4 covers rows 2 to 5, so row 3 belongs to the stroke. Column 2 is
  // a clear bit of 0x55 and therefore black.
  EXPECT_EQ(GetPixel(d.dc(), 2, 3), RGB(0, 0, 0));
  // d outlives the DeleteObject call, so the pen has to leave the DC first; GDI objects must not
  // be deleted while selected.
  SelectObject(d.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(Brushes, SolidColoursOnMonochromeTargetsTakeTheNearestOfBlackAndWhite) {
  // This layer does not dither solid brushes on monochrome bitmaps.
  DibDc d(2, 1, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}});
  HBRUSH light = CreateSolidBrush(RGB(200, 200, 200)), dark = CreateSolidBrush(RGB(60, 60, 60));
  RECT a{0, 0, 1, 1}, b{1, 0, 2, 1};
  FillRect(d.dc(), &a, light);
  FillRect(d.dc(), &b, dark);
  // 200 is 55 away from white and 200 from black; 60 is 60 away from black and 195 from white.
  EXPECT_EQ(GetPixel(d.dc(), 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(d.dc(), 1, 0), RGB(0, 0, 0));
  DeleteObject(light);
  DeleteObject(dark);
}

}  // namespace
