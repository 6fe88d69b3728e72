// Bitmap and raster-operation helpers: pixel reading with directions, rotation at every
// depth, layouts, row filling, bit extraction and the ROP2 conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BitmapHelpers.h"
#include "render_test_util.h"

namespace {

using qv::render::DibStride;
using rendertest::ImageRow;
using rendertest::MakeBitmap;
using rendertest::PixelAt;
using rendertest::Random;

// Reads one pixel of a packed DIB row as a number, so that the tests can compare pixels without
// regard to row padding. The leftmost pixel sits in the high bits: a 4-bit byte 0x35 gives 3 for x
// = 0 and 5 for x = 1.
DWORD Packed(const BYTE* row, int x, int bpp) {
  switch (bpp) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
    default: {
      DWORD v = 0;
      // Going from the highest byte down leaves the first byte in memory lowest: the 24-bit bytes
      // 01 02 03 read as 0x030201.
      for (int i = bpp / 8 - 1; i >= 0; --i) v = (v << 8) | row[x * bpp / 8 + i];
      return v;
    }
  }
}

TEST(BitmapHelpers, ReadBitmapPixelsInBothDirections) {
  // 8-bit 6 x 5 image, pixel (x, y) = 10 y + x; read x 1..3, y 1..2.
  auto b = MakeBitmap(6, 5, 8);
  // The largest value is 45, so every pixel fits a byte and its value tells its own row and
  // column.
  for (int y = 0; y < 5; ++y) for (int x = 0; x < 6; ++x) ImageRow(b.get(), y)[x] = static_cast<BYTE>(10 * y + x);
  const struct {
    LONG xDir, yDir;
    std::vector<std::vector<int>> rows;  // output rows in memory order
    const char* reason;
  } cases[] = {
      {1, 1, {{21, 22, 23}, {11, 12, 13}}, "bottom-up like the source"},
      {1, -1, {{11, 12, 13}, {21, 22, 23}}, "a negative y direction gives the rows top-down"},
      {-1, 1, {{23, 22, 21}, {13, 12, 11}}, "a negative x direction reverses each row"},
  };
  for (const auto& c : cases) {
    // 0xEE is above any value in the image, so a pixel left unwritten fails the comparison.
    std::vector<BYTE> out(2 * DibStride(3, 8), 0xEE);
    ASSERT_TRUE(qv::render::ReadBitmapPixels(1, 1, 3, 2, c.xDir, c.yDir, b.get(), out.data())) << c.reason;
    for (int r = 0; r < 2; ++r) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(out[r * DibStride(3, 8) + x], c.rows[r][x]) << c.reason;
    }
  }
  // Every depth packs the pixels at its own size.
  Random rnd(1);
  // Depth 8 is covered by the table above, and depth 2 is refused further down.
  for (int bpp : {1, 4, 16, 24, 32}) {
    // Reading from x = 3 starts inside a byte at 1 and 4 bits per pixel, so those depths must
    // shift pixels and cannot copy whole bytes.
    auto src = MakeBitmap(13, 4, static_cast<WORD>(bpp));
    auto* bits = static_cast<BYTE*>(src->GetBits());
    for (int i = 0; i < src->GetStride() * 4; ++i) bits[i] = rnd.Byte();
    std::vector<BYTE> out(4 * DibStride(9, bpp));
    ASSERT_TRUE(qv::render::ReadBitmapPixels(3, 0, 9, 4, -1, -1, src.get(), out.data()));
    for (int r = 0; r < 4; ++r) {
      for (int j = 0; j < 9; ++j) {
        // With both directions negative, output row r is image row r from the top and the columns
        // run backwards: j = 0 takes column 11 and j = 8 takes column 3.
        EXPECT_EQ(Packed(out.data() + r * DibStride(9, bpp), j, bpp), Packed(ImageRow(src.get(), r), 3 + 8 - j, bpp)) << bpp;
      }
    }
  }
  std::vector<BYTE> out(64, 0xEE);
  // Columns 4 to 6 are asked of an image whose last column is 5.
  EXPECT_FALSE(qv::render::ReadBitmapPixels(4, 0, 3, 2, 1, 1, b.get(), out.data())) << "past the right edge";
  EXPECT_FALSE(qv::render::ReadBitmapPixels(0, 4, 3, 2, 1, 1, b.get(), out.data())) << "past the bottom";
  auto twoBit = MakeBitmap(8, 2, 2);
  EXPECT_FALSE(qv::render::ReadBitmapPixels(0, 0, 2, 2, 1, 1, twoBit.get(), out.data())) << "2 bits per pixel";
  // The buffer went through all three refusals, so a first byte written by any of them would show
  // here.
  EXPECT_EQ(out[0], 0xEE) << "nothing written on refusal";
}

TEST(BitmapHelpers, FourQuarterTurnsGiveBackThePixels) {
  Random rnd(2);
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    for (int direction : {1, 2}) {
      LONG w = 11, h = 6;
      // Either shape must fit: 11 x 6 takes DibStride(11) * 6 bytes and the turned 6 x 11 takes
      // DibStride(6) * 11. The sum covers both, so in and out can change places after each turn.
      std::vector<BYTE> a(static_cast<size_t>(DibStride(11, bpp) * 11 + DibStride(6, bpp) * 11));
      for (auto& v : a) v = rnd.Byte();
      const std::vector<BYTE> start = a;
      std::vector<BYTE> in = a, out;
      for (int turn = 0; turn < 4; ++turn) {
        out.assign(a.size(), 0);  // 4-bit pixels are ORed in: the destination starts clear
        // The call swaps w and h through its pointers, so the old values are kept for the checks
        // below.
        const LONG w0 = w, h0 = h;
        ASSERT_EQ(qv::render::RotateBitmap90(in.data(), &w, &h, bpp, out.data(), direction), 1);
        EXPECT_EQ(w, h0);
        EXPECT_EQ(h, w0);
        // Four turns come back to the start in either direction, so the direction itself is
        // checked on one pixel of the first turn. From 11 x 6, pixel (r 2, c 7) lands in row 7,
        // column 3 for direction 2 and in row 3, column 2 for direction 1.
        if (turn == 0) {
          // Direction 2: out(row c, column H-1-r) = in(r, c); else out(row W-1-c, column r).
          const int r = 2, c = 7;
          const int row = direction == 2 ? c : w0 - 1 - c, col = direction == 2 ? h0 - 1 - r : r;
          EXPECT_EQ(Packed(out.data() + row * DibStride(h0, bpp), col, bpp), Packed(in.data() + r * DibStride(w0, bpp), c, bpp));
        }
        in = out;
      }
      // Compared pixel by pixel because the padding bits of the random start rows need not survive
      // a turn.
      for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 11; ++c) {
          EXPECT_EQ(Packed(in.data() + r * DibStride(11, bpp), c, bpp), Packed(start.data() + r * DibStride(11, bpp), c, bpp))
              << bpp << " bits, direction " << direction;
        }
      }
    }
  }
  LONG w = 8, h = 8;
  BYTE bits[32] = {};
  EXPECT_EQ(qv::render::RotateBitmap90(bits, &w, &h, 1, nullptr, 1), 0) << "no out buffer";
  EXPECT_EQ(qv::render::RotatePattern(bits, &w, &h, 0, nullptr), 1) << "orientation 0 changes nothing";
  EXPECT_EQ(qv::render::RotatePattern(bits, &w, &h, 1, nullptr), 0);
}

TEST(BitmapHelpers, PixelLayouts) {
  // Masks are listed red, green, blue. The names bgr and rgb follow the byte order in memory: a
  // red mask of 0xFF0000 puts blue in the lowest byte.
  const DWORD m555[3] = {0x7C00, 0x3E0, 0x1F}, m565[3] = {0xF800, 0x7E0, 0x1F}, odd[3] = {0xF00, 0xF0, 0xF};
  const DWORD bgr[3] = {0xFF0000, 0xFF00, 0xFF}, rgb[3] = {0xFF, 0xFF00, 0xFF0000};
  EXPECT_EQ(qv::render::GetRgb16Layout(BI_BITFIELDS, m555), 1);
  EXPECT_EQ(qv::render::GetRgb16Layout(BI_BITFIELDS, m565), 2);
  EXPECT_EQ(qv::render::GetRgb16Layout(BI_BITFIELDS, odd), 0);
  // These are the masks refused just above, so here the compression alone decides, though the mask
  // pointer must still not be null.
  EXPECT_EQ(qv::render::GetRgb16Layout(BI_RGB, odd), 1) << "any other compression: 5-5-5";
  EXPECT_EQ(qv::render::GetRgb16Layout(BI_RGB, nullptr), 0) << "no masks";
  EXPECT_EQ(qv::render::GetRgb32Layout(BI_BITFIELDS, bgr), 3);
  EXPECT_EQ(qv::render::GetRgb32Layout(BI_BITFIELDS, rgb), 4);
  EXPECT_EQ(qv::render::GetRgb32Layout(BI_BITFIELDS, odd), 0);
  EXPECT_EQ(qv::render::GetRgb32Layout(BI_RGB, odd), 3);
}

TEST(BitmapHelpers, FillBitmapRowsFillsTheTopRows) {
  auto b = MakeBitmap(100, 6, 1);  // stride 16
  // Cleared first so that bytes the call leaves alone read as 0 below.
  std::memset(b->GetBits(), 0, 16 * 6);
  ASSERT_TRUE(qv::render::FillBitmapRows(b.get(), 0xAB, 40, 2));
  for (int y = 0; y < 6; ++y) {
    const BYTE* row = ImageRow(b.get(), y);
    // A width of 40 bits is filled in whole 32-bit units: two of them, hence 8 bytes and not 5.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(row[i], y < 2 && i < 8 ? 0xAB : 0) << y << "," << i;
  }
  ASSERT_TRUE(qv::render::FillBitmapRows(b.get(), 0xFF, 5000, 50)) << "rows and width beyond the bitmap";
  // The last byte of the last row shows that the fill was held to 16 bytes by 6 rows and still
  // reached the end of both.
  EXPECT_EQ(ImageRow(b.get(), 5)[15], 0xFF);
  EXPECT_FALSE(qv::render::FillBitmapRows(nullptr, 0, 1, 1));
}

TEST(BitmapHelpers, ExtractScanBits) {
  // As 4-bit pixels this row reads B 3 5 C F 0 A A, which the third case uses. In the first case
  // the second output byte holds pixels 11 to 15 followed by zeros: the rest of the last source
  // byte comes along, but the byte after it is not read.
  const BYTE row[4] = {0b10110011, 0b01011100, 0b11110000, 0b10101010};
  const struct {
    int bpp;
    LONG first, last, outSize;
    std::vector<BYTE> expected;
    const char* reason;
  } cases[] = {
      {1, 3, 12, 8, {0b10011010, 0b11100000}, "pixels 3 to 12 shifted left by 3 across the byte"},
      {1, 8, 15, 8, {0b01011100}, "aligned: bytes copied"},
      {4, 1, 4, 8, {0x35, 0xCF, 0x00}, "odd first nibble: pixels 3 5 C F"},
      {1, 3, 12, 1, {0b10011010}, "no more than the out size"},
      {8, 1, 2, 8, {0b01011100, 0b11110000}, "whole bytes"},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> out(8, 0xEE);
    // The result is 0 for the case cut short by outSize too, so it does not tell the caller that
    // bytes were left out.
    EXPECT_EQ(qv::render::ExtractScanBits(c.bpp, c.first, c.last, row, out.data(), c.outSize), 0);
    EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + static_cast<ptrdiff_t>(c.expected.size())), c.expected) << c.reason;
    // The longest expected list has 3 bytes and the buffer 8, so this index stays inside it.
    EXPECT_EQ(out[c.expected.size()], 0xEE) << c.reason << ": nothing beyond";
  }
}

TEST(BitmapHelpers, RasterOperationsFromRop2) {
  EXPECT_EQ(qv::render::Rop2ToPatRop(5), 0x500325u);
  EXPECT_EQ(qv::render::Rop2ToPatRop(3), 0x0A0329u);
  EXPECT_EQ(qv::render::Rop2ToPatRop(16), 0xFF0062u);
  // ROP2 codes run from 1 to 16; 0 and 17 lie just outside and fall back to copying the pattern.
  EXPECT_EQ(qv::render::Rop2ToPatRop(0), PATCOPY);
  EXPECT_EQ(qv::render::Rop2ToPatRop(17), PATCOPY);
  EXPECT_EQ(qv::render::MakeMaskRop(13), 0xB80000u);
  EXPECT_EQ(qv::render::MakeMaskRop(0x10D), 0xB80000u) << "the code is taken as a byte";
  EXPECT_EQ(qv::render::MakeMaskRop(200), 0xB80000u) << "codes beyond the table copy the pattern";
  // Bit (4P + 2S + D) of a ternary code is its result for pattern P, source S, destination D.
  // Where the mask (S) is 1 the operation gives D, where it is 0 what PatBlt's ROP gives.
  for (int r = 1; r <= 16; ++r) {
    // The operation's truth table is the byte above the low word. For ROP2 13, bits 4 and 5
    // (pattern 1, mask 0) and bits 3 and 7 (mask 1, destination 1) are set, which makes 0xB8.
    const DWORD t = qv::render::MakeMaskRop(static_cast<DWORD>(r)) >> 16;
    const DWORD pat = qv::render::Rop2ToPatRop(r) >> 16;
    for (int p = 0; p <= 1; ++p) {
      for (int s = 0; s <= 1; ++s) {
        for (int d = 0; d <= 1; ++d) {
          const int bit = (t >> (p * 4 + s * 2 + d)) & 1;
          // A pattern operation does not depend on S, so its result can be read at S = 0, which
          // leaves 4P + D as the bit number.
          const int expected = s ? d : static_cast<int>((pat >> (p * 4 + d)) & 1);
          EXPECT_EQ(bit, expected) << "ROP2 " << r << " P" << p << " S" << s << " D" << d;
        }
      }
    }
  }
}

TEST(BitmapHelpers, ReverseDibPatternSwapsRedAndBlueOfTwoColourPatterns) {
  LOGBRUSH brush{BS_DIBPATTERNPT, 0, 0};
  BITMAPINFOHEADER h{};
  h.biWidth = h.biHeight = 8;
  h.biBitCount = 1;
  h.biClrUsed = 2;
  // RGBQUAD stores blue, green, red, so the first entry has blue 1 and red 3 before the swap.
  RGBQUAD colours[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  qv::render::ReverseDIBPatternRGB(&brush, &h, colours);
  EXPECT_EQ(colours[0].rgbBlue, 3);
  EXPECT_EQ(colours[1].rgbRed, 4);
  // The pattern is no longer 8 x 8. A second swap would bring blue back to 1, so the unchanged 3
  // below proves the call did nothing.
  h.biWidth = 16;
  qv::render::ReverseDIBPatternRGB(&brush, &h, colours);
  EXPECT_EQ(colours[0].rgbBlue, 3) << "other patterns are left alone";
}

}  // namespace
