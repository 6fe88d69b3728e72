// Colour images of the PCL5 output object, read back with the test reader and its raster
// decoders: the commands that frame a whole image and the rows decoded from its blocks.
#include <gtest/gtest.h>

#include <vector>

#include "Pcl5BoxRows.h"
#include "RasterDecode.h"
#include "pcl5_module_fixture.h"
#include "testing/fake_objects.h"

namespace {

// Draws bitmaps with known pixel values through the colour PCL5 object and checks the commands and
// rows that come out. In the page tests FillSource makes the source, OnPage sets up the page, runs
// the blit and turns the bytes written after the set-up into tokens; Framing then picks out the
// raster set-up commands, while DecodeRasterRows rebuilds the pixels from the same tokens. The row
// tests skip the page and call the pixel converters directly. The last test uses a new job and
// object for each bad blit and looks for raster commands in the raw output.
class Pcl5cImage : public qv::pdl::test::Pcl5ObjectFixture<CPdlPcl5C> {
 protected:
  // A page set up; `draw` runs on it and answers what it wrote, read back.
  template <typename F>
  std::vector<pcl::Pcl5Token> OnPage(F&& draw) {
    pdl.SetPrintJob(&job);
    pdl.EmitStartDoc(1);
    pdl.EmitStartPage(1, 1, 0);
    const size_t mark = job.output().size();
    draw();
    // The pending escape sequence is ended and the buffer flushed before the copy below; otherwise
    // the last command could be missing from the bytes read back.
    pdl.Printer()->EndEscape();
    pdl.Printer()->FlushOutput();
    const std::vector<BYTE> body(job.output().begin() + static_cast<long>(mark), job.output().end());
    std::string error;
    auto tokens = pcl::ReadAllPcl5(body, &error);
    EXPECT_EQ(error, "");
    return tokens;
  }
};

// A bottom-up DIB whose pixel (x, y) (y from the top) has a colour made from x and y.
void FillSource(qv::testing::FakeObjBitmap& bitmap, LONG w, LONG h, WORD bpp) {
  bitmap.SetFormat(w, h, bpp, 1);
  const int stride = bitmap.GetStride();
  for (LONG y = 0; y < h; ++y) {
    // Rows are stored from the bottom: with h = 50, the top row y = 0 goes to stored row 49.
    BYTE* row = bitmap.bits().data() + static_cast<size_t>(h - 1 - y) * stride;
    for (LONG x = 0; x < w; ++x) {
      if (bpp == 24) {
        // In the largest 24-bit source, 100 x 50, blue reaches 198 and green 245, so neither wraps
        // in its byte and a shifted column or row shows as a wrong value.
        row[3 * x] = static_cast<BYTE>(x * 2);       // blue
        row[3 * x + 1] = static_cast<BYTE>(y * 5);   // green
        row[3 * x + 2] = static_cast<BYTE>(x ^ y);   // red
      } else if (bpp == 8) {
        // Indexes stay within 0 to 3, so a palette of four entries covers them.
        row[x] = static_cast<BYTE>((x + y) % 4);
      }
    }
  }
}

// Keeps the size, position, start and end commands in the order they were sent, each joined as
// group, value and letter, such as "*p30X". Configuration, palette and row data tokens are
// dropped, so a test can compare the whole frame as one list.
std::vector<std::string> Framing(const std::vector<pcl::Pcl5Token>& tokens) {
  std::vector<std::string> out;
  for (const auto& t : tokens) {
    if (t.Is("*r", 'S') || t.Is("*r", 'T') || t.Is("*t", 'H') || t.Is("*t", 'V') || t.Is("*r", 'A') ||
        t.Is("*p", 'X') || t.Is("*p", 'Y') || t.Is("*r", 'C')) {
      out.push_back(t.group + t.value + t.letter);
    }
  }
  return out;
}

TEST_F(Pcl5cImage, StretchedImageIsScaledByThePrinter) {
  qv::testing::FakeObjBitmap source;
  FillSource(source, 100, 50, 24);
  DRAW_STRETCHBLT blt{};
  blt.pSource = &source;
  blt.cxSrc = 100;
  blt.cySrc = 50;
  blt.xDst = 30;
  blt.yDst = 40;
  blt.cxDst = 200;
  blt.cyDst = 100;
  blt.dwRop = 0xCC0020;
  const auto tokens = OnPage([&] { pdl.EmitStretchBlt(1, &blt); });
  std::string error;
  // 200 x 100 dots at 600 dpi are 240 x 120 decipoints.
  EXPECT_EQ(Framing(tokens), (std::vector<std::string>{"*p30X", "*p40Y", "*r100S", "*r50T", "*t240H", "*t120V",
                                                       "*r3A", "*rC"}));
  std::vector<std::vector<uint8_t>> rows;
  // A row is 100 pixels of 3 bytes, hence 300.
  ASSERT_TRUE(pcl::DecodeRasterRows(tokens, 300, rows, &error)) << error;
  ASSERT_EQ(rows.size(), 50u);
  for (LONG y = 0; y < 50; ++y) {
    for (LONG x = 0; x < 100; ++x) {
      // The DIB holds blue first and the printer's rows hold red first, so the value FillSource
      // put in the third byte is expected in the first. Rows come top down, so y needs no turning
      // here.
      ASSERT_EQ(rows[y][3 * x], static_cast<uint8_t>(x ^ y)) << x << "," << y;
      ASSERT_EQ(rows[y][3 * x + 1], static_cast<uint8_t>(y * 5));
      ASSERT_EQ(rows[y][3 * x + 2], static_cast<uint8_t>(x * 2));
    }
  }
  // Configure Image Data: device RGB, direct by pixel, 8 bits per primary.
  bool configured = false;
  // Each configuration command overwrites the flag, so the last one sent decides; if there is
  // none, it stays false.
  for (const auto& t : tokens) {
    if (t.Is("*v", 'W')) configured = t.data == std::vector<uint8_t>{0, 3, 0, 8, 8, 8};
  }
  EXPECT_TRUE(configured);
}

TEST_F(Pcl5cImage, IndexedImageWithItsPalette) {
  qv::testing::FakeObjBitmap source;
  FillSource(source, 8, 4, 8);
  RGBQUAD* table = source.GetColorTable();
  // RGBQUAD is blue, green, red: entry 3 is blue 30, green 60, red 90.
  for (int i = 0; i < 4; ++i) table[i] = {static_cast<BYTE>(10 * i), static_cast<BYTE>(20 * i), static_cast<BYTE>(30 * i), 0};
  // A zero here would mean the full 256 colours of an 8-bit DIB; four makes the expected number of
  // palette assignments below four.
  source.GetBitmapInfo()->bmiHeader.biClrUsed = 4;
  DRAW_BITBLT blt{};
  blt.pSource = &source;
  blt.cxDst = 8;
  blt.cyDst = 4;
  blt.dwRop = 0xCC0020;
  const auto tokens = OnPage([&] { pdl.EmitBitBlt(1, &blt); });
  std::string error;
  int assigned = 0;
  for (const auto& t : tokens) assigned += t.Is("*v", 'I') ? 1 : 0;
  EXPECT_EQ(assigned, 4);
  // Same size: start raster mode 1, no destination size.
  EXPECT_EQ(Framing(tokens), (std::vector<std::string>{"*p0X", "*p0Y", "*r8S", "*r4T", "*r1A", "*rC"}));
  std::vector<std::vector<uint8_t>> rows;
  // Indexed rows carry one byte per pixel, so 8 pixels are 8 bytes.
  ASSERT_TRUE(pcl::DecodeRasterRows(tokens, 8, rows, &error)) << error;
  ASSERT_EQ(rows.size(), 4u);
  for (LONG y = 0; y < 4; ++y) {
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(rows[y][x], (x + y) % 4) << x << "," << y;
  }
}

TEST_F(Pcl5cImage, MirroredImageSentAtItsLeftEdge) {
  // 3 x 2 pixels drawn 6 x -4 wide and high at (100, 50): the image turned both ways, from
  // (94, 46), scaled by the printer.
  qv::testing::FakeObjBitmap source;
  FillSource(source, 3, 2, 24);
  DRAW_STRETCHBLT blt{};
  blt.pSource = &source;
  blt.cxSrc = 3;
  blt.cySrc = 2;
  blt.xDst = 100;
  blt.yDst = 50;
  blt.cxDst = -6;
  blt.cyDst = -4;
  blt.dwRop = 0xCC0020;
  const auto tokens = OnPage([&] { pdl.EmitStretchBlt(1, &blt); });
  // 6 dots at 600 dpi are 7.2 decipoints and 4 dots are 4.8, sent as 7 and 5: the size is rounded
  // to the nearest, since truncation would give 4 for the height.
  EXPECT_EQ(Framing(tokens), (std::vector<std::string>{"*p94X", "*p46Y", "*r3S", "*r2T", "*t7H", "*t5V", "*r3A", "*rC"}));
  std::vector<std::vector<uint8_t>> rows;
  std::string error;
  ASSERT_TRUE(pcl::DecodeRasterRows(tokens, 9, rows, &error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  for (LONG y = 0; y < 2; ++y) {
    for (LONG x = 0; x < 3; ++x) {
      // Both axes are turned: output pixel (0, 0) is source pixel (2, 1), with red 2 ^ 1 = 3,
      // green 5 and blue 4.
      const LONG sx = 2 - x, sy = 1 - y;
      EXPECT_EQ(rows[y][3 * x], static_cast<uint8_t>(sx ^ sy)) << x << "," << y;
      EXPECT_EQ(rows[y][3 * x + 1], static_cast<uint8_t>(sy * 5)) << x << "," << y;
      EXPECT_EQ(rows[y][3 * x + 2], static_cast<uint8_t>(sx * 2)) << x << "," << y;
    }
  }
}

TEST(Pcl5cImageRows, SixteenAndThirtyTwoBitPixels) {
  struct Case {
    int bits;
    // Channel order of the pixel: 1 is 5-5-5, 2 is 5-6-5, 3 is blue first and 4 is red first in 32
    // bits.
    BYTE layout;
    std::vector<BYTE> pixel;
    std::vector<BYTE> rgb;
    const char* why;
  };
  // 16-bit pixels are given low byte first: {0x21, 0x04} is 0x0421, one in each 5-bit channel, and
  // 1 * 255 / 31 gives 8.
  const Case cases[] = {
      {16, 1, {0xFF, 0x7F}, {255, 255, 255}, "5-5-5 white"},
      {16, 1, {0x21, 0x04}, {8, 8, 8}, "5-5-5 one step of each: 255 / 31 truncated"},
      {16, 1, {0x00, 0x7C}, {255, 0, 0}, "5-5-5 red in bits 10-14"},
      {16, 2, {0xE0, 0x07}, {0, 255, 0}, "5-6-5 green in bits 5-10"},
      {16, 2, {0x00, 0xF8}, {255, 0, 0}, "5-6-5 red in bits 11-15"},
      {32, 3, {10, 20, 30, 0}, {30, 20, 10}, "blue, green, red, x"},
      {32, 4, {10, 20, 30, 0}, {10, 20, 30}, "red, green, blue, x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<BYTE> out(3);
    // The column pair 0, 0 is inclusive and names a single pixel.
    CPdlPcl5C::ConvertRow(c.pixel.data(), 0, 0, c.bits, 3, out.data(), 3, c.layout);
    EXPECT_EQ(out, c.rgb);
  }
}

TEST(Pcl5cImageRows, BoxRowsReadTheNamedColumnsAtEveryDepth) {
  // A row of distinct bytes and columns out of order, repeated and at both ends, as mirrored
  // and scaled boxes name them; each pixel is judged against the one-pixel converter (direct
  // depths) or the palette entry its index names (indexed ones), blue first as the box takes it.
  std::vector<BYTE> row(64);
  // 37 is odd, so the 64 values stay distinct after wrapping to a byte, and a read from the wrong
  // offset gives a different value.
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<BYTE>(i * 37 + 11);
  RGBQUAD table[256];
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 3), 0};
  const std::vector<LONG> columns = {5, 0, 0, 3, 7, 2, 2, 6, 1, 4};
  // Columns are counted from here. Starting at 3 makes the packed depths begin inside a byte:
  // column 0 is the low half of byte 1 at 4 bits, and column 5 is pixel 8, the first bit of byte
  // 1, at 1 bit.
  const LONG sx = 3;  // the source rectangle's first column
  const struct {
    int bpp;
    BYTE layout;
    bool palette;
    const char* why;
  } cases[] = {
      {1, 0, true, "1 bit"},          {4, 0, true, "4 bits"},         {8, 0, true, "8 bits"},
      {8, 0, false, "8 bits, no palette: grey"},                      {16, 1, false, "16 bits 5-5-5"},
      {16, 2, false, "16 bits 5-6-5"}, {24, 0, false, "24 bits"},      {32, 3, false, "32 bits blue first"},
      {32, 4, false, "32 bits red first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const RGBQUAD* t = c.palette ? table : nullptr;
    std::vector<BYTE> got(3 * columns.size());
    Pcl5BoxRowReader(c.bpp, t, c.layout).Read(row.data(), sx, columns.data(), static_cast<LONG>(columns.size()), got.data());
    for (size_t i = 0; i < columns.size(); ++i) {
      const LONG x = sx + columns[i];
      BYTE rgb[3];
      if (c.bpp <= 8) {
        // The leftmost pixel sits in the highest bits: at 1 bit, x = 3 is bit 4 of byte 0.
        const BYTE index = c.bpp == 1   ? (row[x / 8] >> (7 - x % 8)) & 1
                           : c.bpp == 4 ? (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0xF)
                                        : row[x];
        const RGBQUAD q = t != nullptr ? t[index] : RGBQUAD{index, index, index, 0};
        rgb[0] = q.rgbRed, rgb[1] = q.rgbGreen, rgb[2] = q.rgbBlue;
      } else {
        CPdlPcl5C::ConvertRow(row.data(), x, x, c.bpp, 3, rgb, 3, c.layout);
      }
      // The reader writes blue first while rgb holds red first, so the outer channels are compared
      // crosswise.
      EXPECT_EQ(got[3 * i], rgb[2]) << "column " << i;
      EXPECT_EQ(got[3 * i + 1], rgb[1]) << "column " << i;
      EXPECT_EQ(got[3 * i + 2], rgb[0]) << "column " << i;
    }
  }
}

TEST_F(Pcl5cImage, NothingForEmptyOrBadBlits) {
  qv::testing::FakeObjBitmap source;
  FillSource(source, 4, 4, 24);
  qv::testing::FakeObjBitmap empty;
  const struct {
    CApiObjBitmap* source;
    LONG xSrc, cxDst;
  } cases[] = {{&source, 0, 0}, {&source, -1, 4}, {&empty, 0, 4}, {&source, 3, 4}};
  // In turn: no destination width, a source rectangle starting left of the bitmap, a bitmap never
  // given a format, and columns 3 to 6 of a bitmap 4 wide.
  for (const auto& c : cases) {
    qv::pdl::test::PdlJob j(&pd);
    CPdlPcl5C object;
    object.SetPrintJob(&j);
    DRAW_STRETCHBLT blt{};
    blt.pSource = c.source;
    blt.xSrc = c.xSrc;
    blt.cxSrc = 4;
    blt.cySrc = 4;
    blt.cxDst = c.cxDst;
    blt.cyDst = 4;
    blt.dwRop = 0xCC0020;
    // A blit that draws nothing still answers 0, so only the output tells it from one that
    // printed.
    EXPECT_EQ(object.EmitStretchBlt(1, &blt), 0);
    object.Printer()->EndEscape();
    object.Printer()->FlushOutput();
    const std::string out(j.output().begin(), j.output().end());
    EXPECT_EQ(out.find("\033*r"), std::string::npos) << c.xSrc << " " << c.cxDst;
  }
}

}  // namespace
