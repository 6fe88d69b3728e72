// Blits: all 256 ternary raster operations on every depth, stretching, masks, transparency.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "gdi_test_util.h"
#include "platform/gdi.h"

namespace {

using qv::gditest::DibDc;

// Reference: bit b of the result is bit (P_b*4 + S_b*2 + D_b) of the operation index, the
// definition of the ternary raster operation codes.
uint32_t RopReference(uint8_t rop, uint32_t p, uint32_t s, uint32_t d, int bits) {
  uint32_t r = 0;
  for (int b = 0; b < bits; ++b) {
    unsigned idx = (((p >> b) & 1) << 2) | (((s >> b) & 1) << 1) | ((d >> b) & 1);
    r |= ((rop >> idx) & 1u) << b;
  }
  return r;
}

uint32_t Lcg(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}

// Reads pixel x of a packed row.
uint32_t Px(const BYTE* row, int x, int bpp) {
  switch (bpp) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (x % 2) ? row[x / 2] & 15 : row[x / 2] >> 4;
    case 8: return row[x];
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    default: return row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) | (uint32_t(row[4 * x + 3]) << 24);
  }
}

void Fill(DibDc& d, int bpp, uint32_t seed) {
  int stride = ((d.width() * bpp + 31) / 32) * 4;
  for (int i = 0; i < stride * d.height(); ++i) d.bits()[i] = static_cast<BYTE>(Lcg(seed));
}

// A colour table of distinct colours, so that pixel values survive conversion by colour.
std::vector<RGBQUAD> DistinctTable(int bpp) {
  std::vector<RGBQUAD> t;
  for (int i = 0; i < (1 << bpp); ++i) t.push_back({static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0});
  return t;
}

class RopTable : public ::testing::TestWithParam<int> {};

TEST_P(RopTable, AllCodesMatchTheBooleanDefinition) {
  const int bpp = GetParam();
  const int w = 19, h = 3;  // odd width: sub-byte edges at both ends
  std::vector<RGBQUAD> table = bpp <= 8 ? DistinctTable(bpp) : std::vector<RGBQUAD>{};
  DibDc src(w, h, bpp, table), pat(8, 8, bpp, table);
  Fill(src, bpp, 11);
  Fill(pat, bpp, 23);
  if (bpp == 16) {  // keep 5-5-5 values within their 15 bits, as colours would
    for (int i = 0; i < 8 * 16; i += 2) pat.bits()[i + 1] &= 0x7F;
  }
  // Pattern brush from the same pixels, as a packed DIB.
  int pstride = ((8 * bpp + 31) / 32) * 4;
  std::vector<BYTE> packed(sizeof(BITMAPINFOHEADER) + table.size() * 4 + pstride * 8);
  auto* pbi = reinterpret_cast<BITMAPINFO*>(packed.data());
  pbi->bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -8, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0,
                    static_cast<DWORD>(table.size()), 0};
  if (!table.empty()) std::memcpy(packed.data() + sizeof(BITMAPINFOHEADER), table.data(), table.size() * 4);
  std::memcpy(packed.data() + sizeof(BITMAPINFOHEADER) + table.size() * 4, pat.bits(), pstride * 8);
  HBRUSH brush = CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS);
  ASSERT_NE(brush, nullptr);
  int bits = bpp == 32 ? 32 : bpp == 16 ? 16 : bpp;
  int stride = ((w * bpp + 31) / 32) * 4;
  for (int rop = 0; rop < 256; ++rop) {
    DibDc dst(w, h, bpp, table);
    Fill(dst, bpp, 37 + rop);
    std::vector<BYTE> before(dst.bits(), dst.bits() + stride * h);
    HGDIOBJ old = SelectObject(dst.dc(), brush);
    DWORD code = static_cast<DWORD>(rop) << 16;
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, w, h, src.dc(), 0, 0, code)) << rop;
    SelectObject(dst.dc(), old);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t d0 = Px(before.data() + y * stride, x, bpp);
        uint32_t s = Px(src.bits() + y * stride, x, bpp);
        uint32_t p = Px(pat.bits() + (y % 8) * pstride, x % 8, bpp);
        uint32_t want = RopReference(static_cast<uint8_t>(rop), p, s, d0, bits);
        uint32_t got = Px(dst.bits() + y * stride, x, bpp);
        ASSERT_EQ(got, want) << "rop 0x" << std::hex << rop << " at " << std::dec << x << "," << y << " bpp " << bpp;
      }
  }
  DeleteObject(brush);
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, RopTable, ::testing::Values(1, 4, 8, 16, 24, 32));

TEST(Blit, ColourToMonoByBackgroundAndMonoToColourByTextAndBackground) {
  DibDc colour(4, 1, 24);
  SetPixel(colour.dc(), 0, 0, RGB(10, 20, 30));
  SetPixel(colour.dc(), 1, 0, RGB(255, 255, 255));
  SetPixel(colour.dc(), 2, 0, RGB(10, 20, 30));
  HDC monoDc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  // The source DC's background colour becomes 1 (white), everything else 0 (black).
  SetBkColor(colour.dc(), RGB(10, 20, 30));
  ASSERT_TRUE(BitBlt(monoDc, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(monoDc, 2, 0), RGB(255, 255, 255));
  // Back to colour: 0 takes the destination's text colour, 1 its background colour.
  DibDc out(4, 1, 24);
  SetTextColor(out.dc(), RGB(200, 0, 0));
  SetBkColor(out.dc(), RGB(0, 0, 200));
  ASSERT_TRUE(BitBlt(out.dc(), 0, 0, 4, 1, monoDc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(out.dc(), 0, 0), RGB(0, 0, 200));
  EXPECT_EQ(GetPixel(out.dc(), 1, 0), RGB(200, 0, 0));
  SelectObject(monoDc, old);
  DeleteObject(mono);
  DeleteDC(monoDc);
}

TEST(Blit, MaskBltUsesForegroundWhereMaskIsSet) {
  DibDc dst(8, 1, 24), src(8, 1, 24);
  RECT all{0, 0, 8, 1};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(src.dc(), &all, red);
  BYTE maskBits[2] = {0xF0, 0x00};  // left four pixels set (WORD-aligned rows)
  HBITMAP mask = CreateBitmap(8, 1, 1, 1, maskBits);
  ASSERT_TRUE(MaskBlt(dst.dc(), 0, 0, 8, 1, src.dc(), 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(GetPixel(dst.dc(), x, 0), x < 4 ? RGB(255, 0, 0) : RGB(255, 255, 255)) << x;
  DeleteObject(mask);
  DeleteObject(red);
}

TEST(Blit, StretchModesWhenShrinkingMonochrome) {
  // One black pixel in each pair of white ones: AND keeps black, OR keeps white, deleting
  // keeps whichever sample it hits.
  struct Case {
    int mode;
    COLORREF want;
    const char* why;
  } cases[] = {
      {BLACKONWHITE, RGB(0, 0, 0), "AND of the eliminated pixels keeps black"},
      {WHITEONBLACK, RGB(255, 255, 255), "OR keeps white"},
  };
  for (const Case& c : cases) {
    DibDc src(8, 1, 1), dst(4, 1, 1);
    for (int x = 0; x < 8; ++x) SetPixel(src.dc(), x, 0, x % 2 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    SetStretchBltMode(dst.dc(), c.mode);
    ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 8, 1, SRCCOPY));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dst.dc(), x, 0), c.want) << c.why;
  }
}

TEST(Blit, StretchBltMirrorsWithNegativeExtent) {
  DibDc src(3, 1, 24), dst(3, 1, 24);
  SetPixel(src.dc(), 0, 0, RGB(1, 1, 1));
  SetPixel(src.dc(), 1, 0, RGB(2, 2, 2));
  SetPixel(src.dc(), 2, 0, RGB(3, 3, 3));
  ASSERT_TRUE(StretchBlt(dst.dc(), 2, 0, -3, 1, src.dc(), 0, 0, 3, 1, SRCCOPY));
  // The destination runs from x = 2 leftwards: pixels -1 .. 1, the first one is clipped.
  EXPECT_EQ(GetPixel(dst.dc(), 1, 0), RGB(1, 1, 1));
  EXPECT_EQ(GetPixel(dst.dc(), 0, 0), RGB(2, 2, 2));
}

TEST(Blit, StretchDIBitsOfOneBitImageWithPaletteOnto24Bits) {
  // Colour table: 0 red, 1 blue. Bottom-up rows: the last row in memory is the top one.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[2];
  } bmi{{sizeof(BITMAPINFOHEADER), 8, 4, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 255, 0}, {255, 0, 0, 0}}};
  const BYTE top[4] = {0b10000001, 0b01000010, 0b00111100, 0b11110000};
  BYTE bits[16] = {};
  for (int r = 0; r < 4; ++r) bits[(3 - r) * 4] = top[r];
  DibDc dst(16, 8, 24);
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  EXPECT_EQ(StretchDIBits(dst.dc(), 0, 0, 16, 8, 0, 0, 8, 4, bits, reinterpret_cast<BITMAPINFO*>(&bmi),
                          DIB_RGB_COLORS, SRCCOPY),
            4);
  qv::gditest::ExpectMatchesFixture(dst.dc(), 16, 8, "stretch_1bpp.png");
}

TEST(Blit, StretchDIBitsBottomUpSourceYCountsFromTheBottom) {
  struct {
    BITMAPINFOHEADER h;
  } bmi{{sizeof(BITMAPINFOHEADER), 1, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
  // Rows in memory bottom first: values 1, 2, 3, 4 in blue.
  BYTE bits[16] = {};
  for (int r = 0; r < 4; ++r) bits[r * 4] = static_cast<BYTE>(r + 1);
  DibDc dst(1, 1, 24);
  // Source y 1 from the bottom: the second row in memory.
  StretchDIBits(dst.dc(), 0, 0, 1, 1, 0, 1, 1, 1, bits, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(GetPixel(dst.dc(), 0, 0), RGB(0, 0, 2));
}

TEST(Blit, SetDIBitsToDeviceWithPartialScans) {
  struct {
    BITMAPINFOHEADER h;
  } bmi{{sizeof(BITMAPINFOHEADER), 1, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
  // Scans 2 and 3 (counted from the bottom) only: values 3 and 4.
  BYTE bits[8] = {3, 0, 0, 0, 4, 0, 0, 0};
  DibDc dst(1, 4, 24);
  EXPECT_EQ(SetDIBitsToDevice(dst.dc(), 0, 0, 1, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS), 2);
  EXPECT_EQ(GetPixel(dst.dc(), 0, 0), RGB(0, 0, 4));  // scan 3 is the top row
  EXPECT_EQ(GetPixel(dst.dc(), 0, 1), RGB(0, 0, 3));
  EXPECT_EQ(GetPixel(dst.dc(), 0, 2), RGB(255, 255, 255));  // not in the bits: untouched
}

TEST(Blit, TransparentBltLeavesTheKeyColourOut) {
  DibDc src(2, 1, 24), dst(2, 1, 24);
  SetPixel(src.dc(), 0, 0, RGB(255, 0, 255));
  SetPixel(src.dc(), 1, 0, RGB(0, 255, 0));
  RECT all{0, 0, 2, 1};
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 80));
  FillRect(dst.dc(), &all, b);
  ASSERT_TRUE(TransparentBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(GetPixel(dst.dc(), 0, 0), RGB(0, 0, 80));
  EXPECT_EQ(GetPixel(dst.dc(), 1, 0), RGB(0, 255, 0));
  DeleteObject(b);
}

TEST(Blit, ClipRegionLimitsBlits) {
  DibDc dst(10, 1, 24);
  HRGN r = CreateRectRgn(3, 0, 5, 1);
  SelectClipRgn(dst.dc(), r);
  ASSERT_TRUE(PatBlt(dst.dc(), 0, 0, 10, 1, BLACKNESS));
  for (int x = 0; x < 10; ++x)
    EXPECT_EQ(GetPixel(dst.dc(), x, 0) == RGB(0, 0, 0), x >= 3 && x < 5) << x;
  DeleteObject(r);
}

TEST(Blit, PatBltRefusesOperationsThatReadTheSource) {
  DibDc dst(2, 2, 24);
  EXPECT_FALSE(PatBlt(dst.dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}

TEST(Blit, HalftoneAveragesWhenShrinking) {
  // This layer's HALFTONE is a box average; Windows' halftoning differs in detail.
  DibDc src(2, 1, 24), dst(1, 1, 24);
  SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
  SetPixel(src.dc(), 1, 0, RGB(200, 100, 50));
  SetStretchBltMode(dst.dc(), HALFTONE);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(GetPixel(dst.dc(), 0, 0), RGB(100, 50, 25));
}

TEST(Blit, InvertRectAndDrawEdge) {
  DibDc dst(6, 6, 24);
  RECT rc{0, 0, 2, 1};
  InvertRect(dst.dc(), &rc);
  EXPECT_EQ(GetPixel(dst.dc(), 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dst.dc(), 2, 0), RGB(255, 255, 255));
  RECT e{0, 1, 6, 6};
  ASSERT_TRUE(DrawEdge(dst.dc(), &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
  EXPECT_EQ(e.left, 2);
  EXPECT_EQ(e.bottom, 4);
  EXPECT_EQ(GetPixel(dst.dc(), 0, 1), RGB(160, 160, 160));  // outer top-left: shadow
  EXPECT_EQ(GetPixel(dst.dc(), 5, 5), RGB(255, 255, 255));  // outer bottom-right: highlight
}

}  // namespace

namespace {

TEST(Blit, MonochromeCopiesAtAnyBitOffset) {
  // Whole bytes are shifted when source and destination columns sit differently in their
  // bytes; compare with a pixel-by-pixel copy.
  for (int sx : {0, 3, 7}) {
    for (int dx : {0, 5, 8}) {
      DibDc src(70, 1, 1), dst(80, 1, 1);
      for (int x = 0; x < 70; ++x) SetPixel(src.dc(), x, 0, (x * 7 % 3) ? RGB(255, 255, 255) : RGB(0, 0, 0));
      ASSERT_TRUE(BitBlt(dst.dc(), dx, 0, 60, 1, src.dc(), sx, 0, SRCCOPY));
      for (int x = 0; x < 80; ++x) {
        COLORREF want = (x >= dx && x < dx + 60) ? GetPixel(src.dc(), sx + x - dx, 0) : RGB(0, 0, 0);
        ASSERT_EQ(GetPixel(dst.dc(), x, 0), want) << "sx " << sx << " dx " << dx << " x " << x;
      }
    }
  }
}

}  // namespace

namespace {

TEST(Blit, ExtremeCoordinatesDoNotOverflow) {
  struct {
    BITMAPINFOHEADER h;
  } bmi{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}};
  BYTE bits[16] = {};
  DibDc dst(4, 4, 24);
  const int big = 0x7FFFFFFF, small = -0x7FFFFFFF;
  StretchDIBits(dst.dc(), small, small, big, big, big, small, big, big, bits, reinterpret_cast<BITMAPINFO*>(&bmi),
                DIB_RGB_COLORS, SRCCOPY);
  SetDIBitsToDevice(dst.dc(), big, small, 0x7FFFFFFF, 0x7FFFFFFF, small, big, 0, 2, bits,
                    reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS);
  EXPECT_TRUE(PatBlt(dst.dc(), small, small, big, big, BLACKNESS));
  MoveToEx(dst.dc(), small, small, nullptr);
  EXPECT_TRUE(LineTo(dst.dc(), 2, 2));
}

}  // namespace
