// Bitmap and brush objects: formats, palettes, and the dither, grey and hatch patterns.
// Expected patterns are worked by hand from the threshold tables the generators use.
#include <gtest/gtest.h>

#include <cstring>

#include "objects/ObjBitmap.h"
#include "objects/ObjBrush.h"

namespace {

// A target bitmap of the given depth with a black and white colour table.
void MakeMonoTarget(CObjBitmap& bmp, WORD bits = 1) {
  bmp.SetFormat(16, 16, bits, 1);
  RGBQUAD* t = bmp.GetColorTable();
  t[0] = {0, 0, 0, 0};
  t[1] = {255, 255, 255, 0};
  bmp.GetBitmapInfo()->bmiHeader.biClrUsed = bits <= 8 ? 2 : 0;
}

const BYTE* PatternRow(CObjBrush& b, int row) {
  auto* h = static_cast<BITMAPINFOHEADER*>(b.GetPatternDib());
  const DWORD stride = ((h->biWidth * h->biBitCount + 31) / 32) * 4;
  return static_cast<const BYTE*>(b.GetPatternBits()) + row * stride;
}

}  // namespace

TEST(ObjectsBitmap, FormatsAndValidity) {
  CObjBitmap bmp;
  EXPECT_FALSE(bmp.IsValid());
  EXPECT_EQ(bmp.GetHandle(), nullptr);
  EXPECT_EQ(bmp.CreateDIB(nullptr), nullptr);
  BYTE byte = 0;
  EXPECT_FALSE(bmp.SetBits(&byte, 1, 0));
  ASSERT_TRUE(bmp.SetFormat(0, 0, 0, 0));
  const BITMAPINFOHEADER& h = bmp.GetBitmapInfo()->bmiHeader;
  EXPECT_EQ(h.biWidth, 1);
  EXPECT_EQ(h.biHeight, 1);
  EXPECT_EQ(h.biBitCount, 1);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biSizeImage, 4u);
  bmp.SetFormat(33, 2, 24, 1);
  EXPECT_EQ(bmp.GetStride(), 100);  // (24 * 33 + 31) / 32 * 4
  EXPECT_NE(bmp.GetHandle(), nullptr);
  EXPECT_NE(bmp.GetBits(), nullptr);
  BYTE row[100] = {1, 2, 3};
  EXPECT_TRUE(bmp.SetBits(row, 100, 100));
  EXPECT_FALSE(bmp.SetBits(row, 100, 101));  // beyond the image: refused
}

TEST(ObjectsBitmap, PaletteBySize) {
  struct Case {
    WORD bits;
    DWORD clrUsed;
    bool palette;
    WORD entries;
  } cases[] = {
      {1, 0, true, 2},    // 2^1 entries when biClrUsed is 0
      {8, 3, true, 3},    // biClrUsed wins
      {16, 0, false, 0},  // no palette above 8 bits
      {24, 0, false, 0},
      {32, 0, false, 0},
  };
  for (const Case& c : cases) {
    CObjBitmap bmp;
    bmp.SetFormat(4, 4, c.bits, 1);
    bmp.GetBitmapInfo()->bmiHeader.biClrUsed = c.clrUsed;
    HPALETTE pal = bmp.GetPalette();
    EXPECT_EQ(pal != nullptr, c.palette) << c.bits;
    if (pal) {
      PALETTEENTRY e[8];
      EXPECT_EQ(GetPaletteEntries(pal, 0, 8, e), c.entries) << c.bits;
    }
  }
  CObjBitmap rgb;
  rgb.SetFormat(4, 4, 24, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_FALSE(rgb.SelectPalette(dc));
  DeleteDC(dc);
}

TEST(ObjectsBitmap, CopyFormatTakesHeaderAndTable) {
  CObjBitmap a, b;
  MakeMonoTarget(a);
  a.SetSource(nullptr, 7);
  b.CopyFormat(&a);
  EXPECT_EQ(b.GetBitmapInfo()->bmiHeader.biWidth, 16);
  EXPECT_EQ(b.GetColorTable()[1].rgbRed, 255);
  EXPECT_EQ(b.GetJournalId(), 0u);
  EXPECT_EQ(b.GetBits(), nullptr);
}

TEST(ObjectsBrush, HalftoneDitherOfMissingColour) {
  // Grey (5R + 9G + 2B) / 16 against the 8 x 8 table: bit j of row i set when grey >= T[i][j].
  struct Case {
    COLORREF color;
    BYTE rows[8];
    const char* why;
  } cases[] = {
      {RGB(1, 1, 1), {0x20, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}, "grey 1: only the two cells of threshold 1"},
      {RGB(255, 255, 255), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "white sets all 64 bits"},
      {RGB(128, 128, 128), {0x78, 0x78, 0x78, 0x87, 0x87, 0x87, 0x87, 0x78}, "grey 128"},
  };
  for (const Case& c : cases) {
    CObjBitmap target;
    MakeMonoTarget(target);
    CObjBrush brush(nullptr);
    *brush.GetLogBrush() = {BS_SOLID, c.color, 0};
    brush.SetPatternBitmap(&target);
    if (c.color == RGB(255, 255, 255)) {
      // White is in the table: a plain brush. Force the dither to test the pattern.
      brush.SetColorInPalette(false);
    }
    ASSERT_NE(brush.GetHandle(), nullptr) << c.why;
    EXPECT_TRUE(brush.IsRealized());
    EXPECT_EQ(brush.GetLogBrush()->lbStyle, BS_DIBPATTERNPT);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PatternRow(brush, i)[0], c.rows[i]) << c.why << " row " << i;
  }
}

TEST(ObjectsBrush, HalftoneRefusesShortCell) {
  CObjBitmap target;
  MakeMonoTarget(target);
  CObjBrush brush(nullptr);
  *brush.GetLogBrush() = {BS_SOLID, RGB(10, 20, 30), 0};
  brush.SetPatternBitmap(&target);
  brush.SetPatternSize(8, 4);
  EXPECT_EQ(brush.GetHandle(), nullptr);
  EXPECT_FALSE(brush.IsRealized());
}

TEST(ObjectsBrush, SolidOn24BitsIsPlainBrushInPatternSlot) {
  CObjBitmap target;
  target.SetFormat(8, 8, 24, 1);
  CObjBrush brush(nullptr);
  *brush.GetLogBrush() = {BS_SOLID, RGB(10, 20, 30), 0};
  brush.SetPatternBitmap(&target);
  EXPECT_TRUE(brush.IsColorInPalette());
  HBRUSH h = brush.CreateHalftone();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(brush.GetHandle(), h);
  EXPECT_EQ(brush.GetLogBrush()->lbStyle, BS_SOLID);
}

TEST(ObjectsBrush, WithoutTargetNoHandle) {
  CObjBrush brush(nullptr);
  EXPECT_EQ(brush.GetHandle(), nullptr);
}

TEST(ObjectsBrush, HatchPatterns) {
  // 8 x 8 cell: lines through row 4 / column 4, diagonals c + r = 7 and c = r. Cleared bits are
  // the hatch (entry 0); set bits show the background (entry 1). Column 0 is the top bit.
  struct Case {
    int hatch;
    BYTE rows[8];
  } cases[] = {
      {HS_HORIZONTAL, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF}},
      {HS_VERTICAL, {0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7}},
      {HS_FDIAGONAL, {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}},
      {HS_BDIAGONAL, {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE}},
      {HS_CROSS, {0xF7, 0xF7, 0xF7, 0xF7, 0x00, 0xF7, 0xF7, 0xF7}},
      {HS_DIAGCROSS, {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E}},
  };
  for (const Case& c : cases) {
    CObjBrush brush(nullptr);
    *brush.GetLogBrush() = {BS_HATCHED, RGB(1, 2, 3), static_cast<ULONG_PTR>(c.hatch)};
    brush.SetBackColor(RGB(200, 201, 202));
    ASSERT_TRUE(brush.HatchToPattern(8, 8, false, 1, 1)) << c.hatch;
    EXPECT_TRUE(brush.IsHatchPattern());
    EXPECT_EQ((brush.GetFlags() >> 9) & 7, static_cast<DWORD>(c.hatch));
    auto* entries = static_cast<DWORD*>(brush.GetPatternColors());
    EXPECT_EQ(entries[0], RGB(1, 2, 3));
    EXPECT_EQ(entries[1], RGB(200, 201, 202));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PatternRow(brush, i)[0], c.rows[i]) << c.hatch << " row " << i;
    EXPECT_FALSE(brush.HatchToPattern(8, 8, false, 1, 1)) << "realised brushes are refused";
  }
  CObjBrush bad(nullptr);
  *bad.GetLogBrush() = {BS_HATCHED, 0, 6};
  EXPECT_FALSE(bad.HatchToPattern(8, 8, false, 1, 1));
  CObjBrush nonSquare(nullptr);
  *nonSquare.GetLogBrush() = {BS_HATCHED, 0, HS_CROSS};
  EXPECT_FALSE(nonSquare.HatchToPattern(8, 16, false, 1, 1));
  CObjBrush bgr(nullptr);
  bgr.SetBgrOrder(true);
  *bgr.GetLogBrush() = {BS_HATCHED, RGB(1, 2, 3), HS_CROSS};
  ASSERT_TRUE(bgr.HatchToPattern(8, 8, false, 1, 1));
  EXPECT_EQ(static_cast<DWORD*>(bgr.GetPatternColors())[0], 0x00010203u);
}

TEST(ObjectsBrush, GrayPatterns) {
  // Black over white: entries {0xFFFFFF, 0}; level C[0] = 0 sets only the cell whose D is 0
  // (row 10, column 5 of D): for a 16 x 16 cell that is byte 0 of row 10, bit 0x04.
  {
    CObjBrush brush(nullptr);
    *brush.GetLogBrush() = {BS_SOLID, RGB(0, 0, 0), 0};
    brush.SetBackColor(RGB(255, 255, 255));
    ASSERT_TRUE(brush.MakeGrayPattern(16, 16, 1, 1, DIB_RGB_COLORS));
    auto* e = static_cast<DWORD*>(brush.GetPatternColors());
    EXPECT_EQ(e[0], 0xFFFFFFu);
    EXPECT_EQ(e[1], 0u);
    for (int r = 0; r < 16; ++r) {
      const BYTE* row = PatternRow(brush, r);
      EXPECT_EQ(row[0], r == 10 ? 0x04 : 0x00) << r;
      EXPECT_EQ(row[1], 0x00) << r;
    }
  }
  // White over black on an 8 x 8 cell: level 255 is >= every D entry, and D is read with row
  // length 8, so all 64 bits are set; entries {0, 0xFFFFFF}.
  {
    CObjBrush brush(nullptr);
    *brush.GetLogBrush() = {BS_SOLID, RGB(255, 255, 255), 0};
    brush.SetBackColor(0);
    ASSERT_TRUE(brush.MakeGrayPattern(8, 8, 1, 1, DIB_RGB_COLORS));
    auto* e = static_cast<DWORD*>(brush.GetPatternColors());
    EXPECT_EQ(e[0], 0u);
    EXPECT_EQ(e[1], 0xFFFFFFu);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(PatternRow(brush, r)[0], 0xFF) << r;
  }
  // Cells the 256-entry table cannot cover, and deeper patterns, are refused.
  struct Bad {
    LONG w, h;
    WORD bits;
  } bad[] = {{17, 16, 1}, {0, 8, 1}, {8, 8, 4}, {256, 2, 1}};
  for (const Bad& b : bad) {
    CObjBrush brush(nullptr);
    EXPECT_FALSE(brush.MakeGrayPattern(b.w, b.h, 1, b.bits, DIB_RGB_COLORS)) << b.w << "x" << b.h;
    EXPECT_EQ(brush.GetPatternDib(), nullptr);
  }
}

TEST(ObjectsBrush, OriginBandAndCopy) {
  CObjBrush brush(nullptr);
  brush.MoveToBand(100);
  EXPECT_EQ(brush.GetOrigin()->y, 100);
  brush.MoveToBand(40);
  EXPECT_EQ(brush.GetOrigin()->y, 40);
  CObjBrush other(nullptr);
  other.SetColorKey(0x123456);
  other.SetBackColor(7);
  other.SetForeColor(99);
  brush.SetForeColor(5);
  brush.SetColorInPalette(true);
  brush.CopyFrom(&other);
  EXPECT_EQ(brush.GetColorKey(), 0x123456u);
  EXPECT_EQ(brush.GetBackColor(), 7u);
  EXPECT_EQ(brush.GetForeColor(), 5u) << "the foreground value is not copied";
  EXPECT_EQ(brush.GetFlags() & (CObjBrush::FLAG_PALETTE_CACHED | CObjBrush::FLAG_IN_PALETTE), 0u);
  brush.Reset();
  EXPECT_EQ(brush.GetOrigin()->y, 0);
  EXPECT_EQ(brush.GetColorKey(), 0u);
}
