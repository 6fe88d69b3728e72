// CHalfTone on real DIB sections through the platform GDI: ordered dither (the word-wide path
// against the per-pixel one), error diffusion, the blit geometry, source formats, masks and
// the 4-bit colour diffusion.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "HalfTone.h"
#include "render_test_util.h"

namespace {

using rendertest::ImageRow;
using rendertest::MakeBitmap;
using rendertest::MakeMonoBitmap;
using rendertest::PixelAt;
using rendertest::Random;
using Gray = std::function<int(int x, int y)>;

// A source of the given depth showing grey(x, y); 1- and 4-bit sources hold the nearest
// palette entry of their grey ramp.
std::unique_ptr<CObjBitmap> Source(int w, int h, int bpp, const Gray& gray) {
  auto b = MakeBitmap(w, h, static_cast<WORD>(bpp));
  for (int y = 0; y < h; ++y) {
    BYTE* row = ImageRow(b.get(), y);
    for (int x = 0; x < w; ++x) {
      const int g = gray(x, y);
      switch (bpp) {
        // The leftmost pixel is the top bit of its byte: x = 10 lands in byte 1 under the bit
        // 0x20. The clearing branch matters as much as the setting one, because the result then
        // does not depend on what MakeBitmap left in the row.
        case 1: if (g >= 128) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8)); else row[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8))); break;
        // Two pixels share a byte, the even x in the high nibble, so each write keeps the other
        // half. The division by 17 takes 0..255 to 0..15 (255 gives 15, 128 gives 7); a grey above
        // 255 would spill out of its nibble.
        case 4: row[x / 2] = static_cast<BYTE>(x % 2 ? (row[x / 2] & 0xF0) | (g / 17) : (row[x / 2] & 0x0F) | ((g / 17) << 4)); break;
        case 8: row[x] = static_cast<BYTE>(g); break;
        // Equal channels make the pixel a pure grey, so the byte order of the channels has no
        // bearing on the result.
        case 24: row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = static_cast<BYTE>(g); break;
        case 32: row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = static_cast<BYTE>(g); row[4 * x + 3] = 0; break;
      }
    }
  }
  return b;
}

class HalfToneTest : public ::testing::Test {
 protected:
  // Null asks GDI for a memory DC compatible with the screen. Each test gets its own, and TearDown
  // releases it.
  void SetUp() override { dc_ = CreateCompatibleDC(nullptr); }
  void TearDown() override { DeleteDC(dc_); }

  // Fixes the arguments that the tests do not vary: no mask, two zero arguments after the
  // rectangles and SRCCOPY as the first raster operation. Negative widths and heights are passed
  // on unchanged, since they stand for mirroring.
  bool Blt(CHalfTone& ht, CApiObjBitmap* target, CApiObjBitmap* source, LONG dX, LONG dY, LONG dW,
           LONG dH, LONG sX, LONG sY, LONG sW, LONG sH, CApiObjBitmap* mask = nullptr,
           DWORD back = SRCCOPY) {
    return ht.HalfToneBlt(target, source, mask, dc_, dX, dY, dW, dH, sX, sY, sW, sH, 0, 0, SRCCOPY, back);
  }
  // Target bits of image row y as 0/1 values.
  static std::vector<int> Row(CApiObjBitmap* b, int y) {
    std::vector<int> r;
    // Stops at biWidth, so the padding bits at the end of a scan line stay out of the comparison,
    // unlike in Bits.
    for (int x = 0; x < b->GetBitmapInfo()->bmiHeader.biWidth; ++x) r.push_back(PixelAt(b, x, y));
    return r;
  }
  // Copies the whole buffer, padding included, so comparing two results also catches writes past
  // the right edge of a row. The copy outlives the bitmap, which lets a helper return it after its
  // target is gone. biHeight has to be positive here, as it gives the end of the range.
  static std::vector<BYTE> Bits(CApiObjBitmap* b) {
    const BYTE* p = static_cast<const BYTE*>(b->GetBits());
    return {p, p + b->GetStride() * b->GetBitmapInfo()->bmiHeader.biHeight};
  }

  // Each CHalfTone is handed the address of this job. The fixture outlives the objects, which are
  // locals of the test bodies.
  rendertest::GdiPrintJob job_;
  HDC dc_ = nullptr;
};

TEST_F(HalfToneTest, UniformWhiteAndBlackGiveAllOnesAndAllZeros) {
  BYTE pattern[16 * 16];
  Random rnd(1);
  // White is then above every threshold. A cell of 255 would make the all-ones result hang on how
  // a grey equal to its cell is treated.
  for (auto& p : pattern) p = static_cast<BYTE>(rnd.Below(255));  // every cell below 255
  BYTE pattern3x5[15];
  for (auto& p : pattern3x5) p = static_cast<BYTE>(rnd.Below(255));
  const struct {
    int method;
    bool fast;  // a 16 x 16 pattern takes the word-wide path
    int value, expected;
  } cases[] = {
      {0, true, 255, 1}, {0, true, 0, 0}, {1, true, 255, 1}, {1, true, 0, 0},
      {0, false, 255, 1}, {1, false, 0, 0},
  };
  for (const auto& c : cases) {
    CHalfTone ht(&job_);
    ht.SetMethod(c.method);
    // Picks the path under test: the 16 x 16 pattern goes word by word, the 3 x 5 one pixel by
    // pixel.
    if (c.fast) ht.SetDitherPattern(pattern, 16, 16);
    else ht.SetDitherPattern(pattern3x5, 3, 5);
    // The target starts filled with the opposite of the expected value, so a pixel that the blit
    // misses fails the test. A width of 77 is four 16-bit words and 13 bits, which brings in a
    // partly used last word.
    auto target = MakeMonoBitmap(77, 9, 1 - c.expected);
    auto source = Source(10, 3, 8, [&](int, int) { return c.value; });
    ASSERT_TRUE(Blt(ht, target.get(), source.get(), 0, 0, 77, 9, 0, 0, 10, 3));
    for (int y = 0; y < 9; ++y) EXPECT_EQ(Row(target.get(), y), std::vector<int>(77, c.expected)) << c.method << " " << c.value;
  }
}

TEST_F(HalfToneTest, WordWideOrderedDitherGivesTheSameBitsAsThePerPixelOne) {
  Random rnd(2);
  BYTE pattern[256];
  // The full byte range is allowed here, 255 included: the two paths are held against each other
  // and not against a fixed result.
  for (auto& p : pattern) p = rnd.Byte();
  BYTE curves[3][256];
  for (int c = 0; c < 3; ++c) {
    // Three different curves, so that mixing them up would show: the first darkens (255 becomes
    // 170), the second adds 1, the third brightens and reaches 255 at v = 190. The cap keeps the
    // cast from wrapping round to dark values.
    for (int v = 0; v < 256; ++v) curves[c][v] = static_cast<BYTE>(std::min(255, v * (c + 2) / 3 + c));
  }
  const struct {
    LONG dX, dY, dW, dH, sX, sY, sW, sH;
    const char* reason;
  } geometry[] = {
      {0, 0, 97, 70, 0, 0, 97, 70, "one to one"},
      {5, 3, 120, 40, 2, 1, 50, 30, "enlarged, odd phase"},
      {33, 17, 31, 19, 0, 0, 90, 66, "reduced"},
      {140, 2, -70, 60, 1, 1, 60, 50, "mirrored across"},
      {3, 90, 100, -85, 0, 0, 97, 70, "mirrored down"},
      {-20, -9, 90, 60, 0, 0, 97, 70, "partly left of and above the target"},
      {150, 70, 80, 80, 0, 0, 97, 70, "beyond the right and bottom edges"},
      {0, 0, 200, 100, 0, 0, 1, 1, "one source pixel over many runs"},
  };
  for (int bpp : {1, 4, 8, 24}) {
    // The noise generator moves on with each pixel, so a source cannot be built twice with the
    // same content. It is built once per depth and shared by both objects; building it for each of
    // them would compare different pictures.
    auto source = Source(97, 70, bpp, [&](int x, int y) { return (x * 7 + y * 3 + rnd.Below(60)) % 256; });
    for (bool withCurves : {false, true}) {
      for (const auto& g : geometry) {
        CHalfTone fast(&job_), general(&job_);
        // The one setting in which the two objects differ. Pattern, method and curves are set
        // alike in the loop below.
        general.SetFastPathEnabled(false);
        for (CHalfTone* ht : {&fast, &general}) {
          ht->SetMethod(CHalfTone::kClusterDither);
          ht->SetDitherPattern(pattern, 16, 16);
          if (withCurves) ht->SetToneCurves(curves[0], curves[1], curves[2]);
        }
        auto a = MakeMonoBitmap(190, 110, 0), b = MakeMonoBitmap(190, 110, 0);
        Blt(fast, a.get(), source.get(), g.dX, g.dY, g.dW, g.dH, g.sX, g.sY, g.sW, g.sH);
        Blt(general, b.get(), source.get(), g.dX, g.dY, g.dW, g.dH, g.sX, g.sY, g.sW, g.sH);
        // Compares all bytes of the two buffers, so a word-wide write that spills outside the
        // clipped rectangle is caught too.
        EXPECT_EQ(Bits(a.get()), Bits(b.get())) << g.reason << ", " << bpp << " bits, curves " << withCurves;
      }
    }
  }
}

TEST_F(HalfToneTest, PatternColumnIsTheAbsoluteXPlusTwo) {
  // Cell 2 of a 4 x 1 pattern is the only one below grey 128: (x + 2) mod 4 == 2 at x = 0, 4, 8.
  const BYTE pattern[4] = {200, 200, 0, 200};
  // Shifting the blit must not shift the dots, since the pattern is tied to target columns and not
  // to the left edge of the blit.
  for (LONG dX : {0, 1, 2}) {
    CHalfTone ht(&job_);
    ht.SetMethod(CHalfTone::kDispersedDither);
    ht.SetDitherPattern(pattern, 4, 1);
    auto target = MakeMonoBitmap(16, 1, 0);
    // A uniform grey takes the stretch from 4 to 12 columns out of the picture: 128 passes the
    // cell of 0 and stays below the cells of 200.
    auto source = Source(4, 1, 8, [](int, int) { return 128; });
    ASSERT_TRUE(Blt(ht, target.get(), source.get(), dX, 0, 12, 1, 0, 0, 4, 1));
    std::vector<int> expected(16, 0);
    // The blit merely clips the fixed dot columns. For dX = 0 they are 0, 4 and 8; for dX = 1 the
    // range is 1 to 12, which drops column 0 and takes in column 12.
    for (int x = 0; x < 16; x += 4) expected[x] = x >= dX && x < dX + 12;
    EXPECT_EQ(Row(target.get(), 0), expected) << "moved right by " << dX;
  }
}

TEST_F(HalfToneTest, ErrorDiffusionOfMidGrey) {
  for (LONG dY : {0, 1}) {
    // No method or pattern is set, so this test rests on error diffusion being the state of a new
    // object; ordered dither without a pattern is refused.
    CHalfTone ht(&job_);
    auto target = MakeMonoBitmap(64, 40, 0);
    auto source = Source(8, 8, 8, [](int, int) { return 128; });
    ASSERT_TRUE(Blt(ht, target.get(), source.get(), 0, dY, 64, 32, 0, 0, 8, 8));
    int ones = 0;
    for (int y = dY; y < dY + 32; ++y) for (int v : Row(target.get(), y)) ones += v;
    // Of 2048 pixels about half must be set; the tolerance of 0.03 allows roughly 61 dots either
    // way.
    EXPECT_NEAR(ones / (64.0 * 32), 0.5, 0.03);
    const auto first = Row(target.get(), dY);
    // The first row scans from the left when DY is odd, from the right when even: the first
    // pixel scanned carries no error and 128 sets it.
    if (dY & 1) {
      // Showing 128 as full white leaves an error of -127. The share handed to the next pixel
      // pulls it below the threshold, hence the 0 beside the 1.
      EXPECT_EQ(first[0], 1);
      EXPECT_EQ(first[1], 0);
    } else {
      // The same pair seen from the other end: column 63 is scanned first and column 62 receives
      // its error.
      EXPECT_EQ(first[63], 1);
      EXPECT_EQ(first[62], 0);
    }
  }
}

// Black and white sources diffuse without error: the geometry shows exactly.
struct GeometryCase {
  LONG dX, dY, dW, dH, sX, sY, sW, sH;
  // The two coordinates come packed as row * 100 + column, so column 5 of row 3 is 305. This holds
  // as long as the source is narrower than 100 columns.
  std::function<int(int x, int y)> sourceAt;  // source coordinates of target (x, y), -1 none
  const char* reason;
};

TEST_F(HalfToneTest, GeometryOfTheBlit) {
  constexpr int W = 12, H = 7;
  Random rnd(3);
  std::vector<int> bits(W * H);
  // Random bits rather than a regular picture, because a shift by a column or a missed mirroring
  // could go unnoticed in a repeating one.
  for (auto& b : bits) b = rnd.Below(2);
  auto src = Source(W, H, 8, [&](int x, int y) { return bits[y * W + x] * 255; });
  // Source column and row drawn at target (x, y), or -1 where nothing is drawn.
  auto at = [](int sx, int sy) { return sx < 0 || sy < 0 || sx >= W || sy >= H ? -1 : sy * 100 + sx; };
  // Two cases traced: in the 2 x 2 stretch, target columns 0 to 3 show source columns 5, 5, 6, 6.
  // In the mirrored source, columns 0 to 3 show 3, 2, 1, 0, and columns 4 and 5 would need source
  // columns -1 and -2, so they stay untouched.
  const GeometryCase cases[] = {
      {2, 1, W, H, 0, 0, W, H, [&](int x, int y) { return at(x - 2, y - 1); }, "one to one"},
      {W - 1, 0, -W, H, 0, 0, W, H, [&](int x, int y) { return x < W ? at(W - 1 - x, y) : -1; },
       "negative width: the destination runs left from x and is mirrored"},
      {0, H - 1, W, -H, 0, 0, W, H, [&](int x, int y) { return y < H ? at(x, H - 1 - y) : -1; },
       "negative height: mirrored down"},
      {-3, -2, W, H, 0, 0, W, H, [&](int x, int y) { return at(x + 3, y + 2); }, "clipped left and top: the source start moves"},
      {0, 0, 4, 4, 5, 3, 2, 2, [&](int x, int y) { return x < 4 && y < 4 ? at(5 + x / 2, 3 + y / 2) : -1; },
       "2 x 2 stretched to 4 x 4"},
      {0, 0, 6, 1, 3, 0, -6, 1, [&](int x, int y) { return x < 4 && y == 0 ? at(3 - x, 0) : -1; },
       "a mirrored source running past its first column keeps column 0"},
  };
  for (const auto& c : cases) {
    CHalfTone ht(&job_);
    auto target = MakeMonoBitmap(20, 12, 0);
    ASSERT_TRUE(Blt(ht, target.get(), src.get(), c.dX, c.dY, c.dW, c.dH, c.sX, c.sY, c.sW, c.sH));
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 20; ++x) {
        const int s = c.sourceAt(x, y);
        const bool inside = s >= 0;
        const int sx = s % 100, sy = s / 100;
        // Pixels outside the drawn area must keep the 0 that the target was filled with. The test
        // on inside also keeps bits from being indexed with the values unpacked from -1.
        EXPECT_EQ(PixelAt(target.get(), x, y), inside ? bits[sy * W + sx] : 0) << c.reason << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(HalfToneTest, SourceFormatsGiveTheSameGrey) {
  // Values that 5-, 6-bit and 4-bit channels hold exactly.
  auto gray = [](int x, int y) { return ((x + 3 * y) % 16) * 17; };
  // The greys are multiples of 17, which 4-bit sources hold without loss: x = 5, y = 2 gives 11 *
  // 17 = 187, and 187 / 17 is entry 11 again.
  auto reference = Source(32, 8, 24, gray);
  // Builds a fresh object with the same pattern for each source, which leaves the source format as
  // the one thing that can change the bits.
  auto run = [&](CApiObjBitmap* src) {
    CHalfTone ht(&job_);
    BYTE pattern[64];
    // Thresholds from 0 to 252 in steps of 4, one per cell of the 8 x 8 pattern.
    for (int i = 0; i < 64; ++i) pattern[i] = static_cast<BYTE>(i * 4);
    ht.SetMethod(CHalfTone::kDispersedDither);
    ht.SetDitherPattern(pattern, 8, 8);
    auto target = MakeMonoBitmap(32, 8, 0);
    Blt(ht, target.get(), src, 0, 0, 32, 8, 0, 0, 32, 8);
    return Bits(target.get());
  };
  const auto expected = run(reference.get());
  auto pal4 = Source(32, 8, 4, gray);
  auto bgrx = Source(32, 8, 32, gray);
  EXPECT_EQ(run(pal4.get()), expected) << "4-bit palette";
  EXPECT_EQ(run(bgrx.get()), expected) << "32-bit";
  // 5-6-5: each channel holds v exactly when v's expansion gives it back (multiples of 17 do
  // not all; take the expanded value of the nearest code for the 24-bit reference instead).
  auto rgb565 = MakeBitmap(32, 8, 16);
  // With BI_BITFIELDS the three channel masks, red, green and blue, stand where the colour table
  // would begin; that is why they are copied through GetColorTable.
  rgb565->GetBitmapInfo()->bmiHeader.biCompression = BI_BITFIELDS;
  const DWORD masks[3] = {0xF800, 0x7E0, 0x1F};
  std::memcpy(rgb565->GetColorTable(), masks, sizeof masks);
  auto expanded = MakeBitmap(32, 8, 24);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Drops the low bits of each channel: 187 becomes 23 in five bits and 46 in six.
      const int v = gray(x, y), r5 = v >> 3, g6 = v >> 2;
      const WORD p = static_cast<WORD>((r5 << 11) | (g6 << 5) | r5);
      // A 16-bit pixel is stored with its low byte first.
      ImageRow(rgb565.get(), y)[2 * x] = static_cast<BYTE>(p);
      ImageRow(rgb565.get(), y)[2 * x + 1] = static_cast<BYTE>(p >> 8);
      BYTE* e = ImageRow(expanded.get(), y) + 3 * x;
      // Repeating the top bits in the freed low ones makes the largest code full white: 31 gives
      // 248 + 7 = 255. The code 23 gives 184 + 5 = 189, while the six-bit 46 gives 186, so the
      // pixel is no longer an exact grey.
      e[0] = e[2] = static_cast<BYTE>((r5 << 3) + (r5 >> 2));
      e[1] = static_cast<BYTE>((g6 << 2) + (g6 >> 4));
    }
  }
  // Compared with its own expansion and not with the earlier result, as 187 has turned into 189
  // and 186 here.
  EXPECT_EQ(run(rgb565.get()), run(expanded.get())) << "5-6-5 against its expansion as 24-bit";
}

TEST_F(HalfToneTest, WiderBlitsGrowTheBuffersAndNarrowerOnesReuseThem) {
  auto source = Source(300, 80, 8, [](int x, int y) { return (x * 5 + y * 11) % 256; });
  CHalfTone reused(&job_);
  std::vector<std::vector<BYTE>> results;
  // The order matters: 20 then 300 makes the reused object grow, and 60 then runs in buffers sized
  // for 300. Anything left over from the wide blit would show against the fresh object.
  for (LONG w : {20, 300, 60}) {
    auto a = MakeMonoBitmap(300, 80, 0);
    Blt(reused, a.get(), source.get(), 0, 0, w, 80, 0, 0, w, 80);
    CHalfTone fresh(&job_);
    auto b = MakeMonoBitmap(300, 80, 0);
    Blt(fresh, b.get(), source.get(), 0, 0, w, 80, 0, 0, w, 80);
    EXPECT_EQ(Bits(a.get()), Bits(b.get())) << "width " << w;
  }
}

TEST_F(HalfToneTest, MaskKeepsTheTargetWhereTheMaskIsZero) {
  CHalfTone ht(&job_);
  auto target = MakeMonoBitmap(16, 2, 0);
  // An all-white source would set each pixel it reaches, so the ones in the target trace the mask
  // exactly.
  auto source = Source(16, 2, 8, [](int, int) { return 255; });
  auto mask = MakeMonoBitmap(16, 2, 0);
  ImageRow(mask.get(), 0)[0] = 0xF0;  // first four pixels of row 0
  ImageRow(mask.get(), 1)[1] = 0x0F;  // pixels 12 to 15 of row 1
  // The last argument replaces the default SRCCOPY for pixels whose mask bit is 0, and the
  // expected rows require it to leave the target's zeros alone.
  ASSERT_TRUE(Blt(ht, target.get(), source.get(), 0, 0, 16, 2, 0, 0, 16, 2, mask.get(), 0xAA0029));
  std::vector<int> row0(16, 0), row1(16, 0);
  for (int x = 0; x < 4; ++x) row0[x] = 1;
  for (int x = 12; x < 16; ++x) row1[x] = 1;
  EXPECT_EQ(Row(target.get(), 0), row0);
  EXPECT_EQ(Row(target.get(), 1), row1);
}

TEST_F(HalfToneTest, ColourDiffusionIntoAFourBitTarget) {
  // Red, green, blue, white, black, then red again: saturated channels carry no error.
  const BYTE colours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {255, 0, 0}};
  auto source = MakeBitmap(5, 1, 24);
  for (int x = 0; x < 5; ++x) {
    BYTE* p = ImageRow(source.get(), 0) + 3 * x;
    // A 24-bit pixel is stored blue, green, red, while the table lists red first, hence the
    // reversed indices.
    p[0] = colours[x][2];
    p[1] = colours[x][1];
    p[2] = colours[x][0];
  }
  auto target = MakeBitmap(5, 2, 4);
  CHalfTone ht(&job_);
  ht.SetMethod(CHalfTone::kClusterDither);  // any method: 4-bit targets always diffuse colour
  BYTE pattern[1] = {0};
  // Ordered dither without a pattern is refused, so one is set to keep the method chosen above
  // from failing the call.
  ht.SetDitherPattern(pattern, 1, 1);
  // One source row is stretched over two target rows, and both must come out alike: saturated
  // colours leave no error to carry into the second.
  ASSERT_TRUE(Blt(ht, target.get(), source.get(), 0, 0, 5, 2, 0, 0, 5, 1));
  for (int y = 0; y < 2; ++y) {
    const BYTE* row = ImageRow(target.get(), y);
    // Bit 0 red, bit 1 green, bit 2 blue; even pixels in the high nibble, the odd last pixel too.
    EXPECT_EQ(row[0], 0x12) << y;
    // Blue is 4 and white is 1 + 2 + 4 = 7, giving 0x47; in the byte before, red and green give 1
    // and 2.
    EXPECT_EQ(row[1], 0x47) << y;
    // The low nibble lies beyond the fifth pixel, so it is shifted out and not tested.
    EXPECT_EQ(row[2] >> 4, 0) << y;
  }
}

TEST_F(HalfToneTest, RefusalsAndNothingToDraw) {
  auto target = MakeMonoBitmap(8, 8, 0);
  // White source pixels would leave ones in the target, which starts at 0, so the row check at the
  // end can tell that they were not drawn.
  auto source = Source(8, 8, 8, [](int, int) { return 255; });
  CHalfTone ht(&job_);
  ht.SetMethod(CHalfTone::kClusterDither);
  EXPECT_FALSE(Blt(ht, target.get(), source.get(), 0, 0, 8, 8, 0, 0, 8, 8)) << "ordered dither without a pattern";
  EXPECT_FALSE(Blt(ht, target.get(), nullptr, 0, 0, 8, 8, 0, 0, 8, 8)) << "no source";
  // Error diffusion needs no pattern, so the calls below get past the refusal seen above. An empty
  // or fully clipped rectangle counts as success, not as failure.
  ht.SetMethod(CHalfTone::kErrorDiffusion);
  EXPECT_TRUE(Blt(ht, target.get(), source.get(), 20, 0, 8, 8, 0, 0, 8, 8)) << "right of the target";
  EXPECT_TRUE(Blt(ht, target.get(), source.get(), 0, 0, 0, 8, 0, 0, 8, 8)) << "zero width";
  auto odd = MakeBitmap(8, 8, 16);
  odd->GetBitmapInfo()->bmiHeader.biCompression = BI_BITFIELDS;
  // A 4-4-4 layout. The call is expected to report success and still draw nothing, so a caller
  // cannot tell this case from the return value.
  const DWORD masks[3] = {0xF00, 0xF0, 0xF};
  std::memcpy(odd->GetColorTable(), masks, sizeof masks);
  EXPECT_TRUE(Blt(ht, target.get(), odd.get(), 0, 0, 8, 8, 0, 0, 8, 8)) << "unsupported masks";
  EXPECT_EQ(Row(target.get(), 0), std::vector<int>(8, 0)) << "nothing was drawn";
}

}  // namespace
