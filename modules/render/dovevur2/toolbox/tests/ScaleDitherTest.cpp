// Scaled dithering: the two screens, the tone curve, brightness and contrast, mirroring,
// sampling, the clip of the bitmap form and the buffer limits.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "BitmapHelpers.h"
#include "ScaleDither.h"
#include "render_test_util.h"

namespace {

using qv::render::DibStride;
using qv::render::DitherSettings;
using rendertest::ImageRow;
using rendertest::MakeBitmap;
using rendertest::PixelAt;

// An 8-bit grey-palette image buffer, bottom-up, pixel (x, y) = gray(x, y).
struct GreyImage {
  int w, h;
  // Members are initialised in the order they are declared, so stride has to stand before bits,
  // whose size is computed from it.
  LONG stride;
  std::vector<BYTE> bits;
  RGBQUAD palette[256];
  template <typename F>
  GreyImage(int w_, int h_, F gray) : w(w_), h(h_), stride(DibStride(w_, 8)), bits(static_cast<size_t>(stride) * h_) {
    for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    // The row index is flipped because the buffer is bottom-up: with h = 8, image row 0 goes to
    // memory row 7. The palette is the identity ramp, so the stored index is also the pixel's
    // grey.
    for (int y = 0; y < h; ++y) for (int x = 0; x < w; ++x) bits[(h - 1 - y) * stride + x] = static_cast<BYTE>(gray(x, y));
  }
};

// A 1-bit, bottom-up destination. The buffer is 16 bytes longer than the image; those bytes follow
// the top image row and serve as a guard area. The fill value covers them as well.
struct Mono {
  int w, h;
  LONG stride;
  std::vector<BYTE> bits;
  Mono(int w_, int h_, BYTE fill = 0) : w(w_), h(h_), stride(DibStride(w_, 1)), bits(static_cast<size_t>(stride) * h_ + 16, fill) {}
  // The leftmost pixel is the highest bit of a byte: x = 10 reads byte 1 shifted right by 5.
  int at(int x, int y) const { return (bits[(h - 1 - y) * stride + x / 8] >> (7 - x % 8)) & 1; }
};

// Takes the whole source rectangle first and then the destination one, whereas ScaleAndDitherImage
// wants both origins before both sizes. The reordering happens in this one place, so keep the two
// argument lists in step.
void Dither(const DitherSettings& s, const GreyImage& src, Mono& dst, LONG sx, LONG sy, LONG sw, LONG sh,
            LONG dx, LONG dy, LONG dw, LONG dh, bool tone = false, int xPhase = 0) {
  qv::render::ScaleAndDitherImage(s, src.bits.data(), dst.bits.data(), sx, sy, dx, dy, sw, sh, dw, dh,
                                  src.stride, dst.stride, src.palette, 8, xPhase, 0, src.h, dst.h, BI_RGB, tone);
}

// The 48 x 32 destination is a whole multiple of both screens, so every screen cell is met. A bit
// is set when the threshold is below the grey, so a cell of 255 stays 0 even under white, and
// black sets no bit at all.
TEST(ScaleDither, WhiteAndBlackThroughBothScreens) {
  GreyImage white(8, 8, [](int, int) { return 255; }), black(8, 8, [](int, int) { return 0; });
  for (int dpi : {300, 600, 1200}) {
    // The two buffers start out as the opposite of the expected result, so a pixel that is never
    // written shows up as an error.
    Mono w(48, 32), b(48, 32, 0xFF);
    Dither({dpi, 0, 0}, white, w, 0, 0, 8, 8, 0, 0, 48, 32, true);
    Dither({dpi, 0, 0}, black, b, 0, 0, 8, 8, 0, 0, 48, 32, true);
    std::set<std::pair<int, int>> zeros;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 48; ++x) {
        // Folding by 24 and 16 reduces the repeats of the 1200 dpi screen to one tile. At the
        // lower resolutions the set has to be empty, so the folding does not matter there.
        if (!w.at(x, y)) zeros.insert({x % 24, y % 16});
        EXPECT_EQ(b.at(x, y), 0) << dpi;
      }
    }
    // The 24 x 16 screen holds six cells of 255, the 16 x 16 one none.
    const std::set<std::pair<int, int>> at1200 = {{3, 9}, {9, 5}, {9, 13}, {15, 1}, {21, 5}, {21, 13}};
    const std::set<std::pair<int, int>> none;
    EXPECT_EQ(zeros, dpi == 1200 ? at1200 : none) << dpi;
  }
}

TEST(ScaleDither, ToneCurveOnlyBelow1200Dpi) {
  // The greys run from 40 to 189, which keeps black and white out of the picture: those would look
  // the same with and without the curve.
  GreyImage mid(16, 16, [](int x, int y) { return 40 + (x * 16 + y) % 150; });
  for (int dpi : {600, 1200}) {
    Mono plain(32, 32), curved(32, 32);
    Dither({dpi, 0, 0}, mid, plain, 0, 0, 16, 16, 0, 0, 32, 32, false);
    Dither({dpi, 0, 0}, mid, curved, 0, 0, 16, 16, 0, 0, 32, 32, true);
    if (dpi == 1200) {
      EXPECT_EQ(plain.bits, curved.bits) << "not applied at 1200 dpi";
    } else {
      EXPECT_NE(plain.bits, curved.bits) << "the curve lifts the mid greys";
    }
  }
}

// Brightness 100 is worth 127.5 grey levels and contrast scales the distance from 128. For example
// 150 is 22 above 128, giving 128 + 44 = 172 at contrast 100 and 128 + 11 = 139 at -100. For 128
// at brightness -100 the sum is 0.5, which truncates to 0.
TEST(ScaleDither, BrightnessAndContrast) {
  const struct {
    int v, brightness, contrast, expected;
    const char* reason;
  } cases[] = {
      {100, 100, 0, 227, "brightness 100 adds 127.5, truncated"},
      {200, 100, 0, 255, "clamped at 255"},
      {150, 0, 100, 172, "contrast 100 doubles the distance from 128"},
      {150, 0, -100, 139, "contrast -100 halves it"},
      {10, 0, 100, 0, "clamped at 0"},
      {128, -100, 0, 0, "brightness -100"},
      {90, 0, 0, 90, "unchanged"},
  };
  for (const auto& c : cases) EXPECT_EQ(qv::render::AdjustBrightnessContrast(c.v, c.brightness, c.contrast), c.expected) << c.reason;
}

// Black and white pixels come through any screen as they are: the sampling shows exactly.
TEST(ScaleDither, SamplingAndMirroring) {
  const int W = 7, H = 5;
  // The pattern differs from its own mirror image, so a missing flip is noticed: row 0 is 1001010
  // from the left and 0101001 from the right.
  auto bit = [](int x, int y) { return ((x * 3 + y * 5) % 7) < 3; };
  GreyImage src(W, H, [&](int x, int y) { return bit(x, y) ? 255 : 0; });
  const struct {
    LONG dw, dh;
    // Plain function pointers, so the lambdas in the table may not capture. They can still use W
    // and H because these are constants known at compile time.
    int (*sx)(int x), (*sy)(int y);
    const char* reason;
  } cases[] = {
      {W, H, [](int x) { return x; }, [](int y) { return y; }, "one to one"},
      {-W, H, [](int x) { return W - 1 - x; }, [](int y) { return y; }, "negative width mirrors across"},
      {W, -H, [](int x) { return x; }, [](int y) { return H - 1 - y; }, "negative height mirrors down"},
      {2 * W, 2 * H, [](int x) { return x / 2; }, [](int y) { return y / 2; }, "doubled"},
  };
  for (const auto& c : cases) {
    const int w = std::abs(c.dw), h = std::abs(c.dh);
    // The picture is placed at (3, 2) in a larger destination, leaving a border on all four sides
    // that must stay 0.
    Mono dst(w + 10, h + 4);
    Dither({600, 0, 0}, src, dst, 0, 0, W, H, 3, 2, c.dw, c.dh);
    for (int y = 0; y < dst.h; ++y) {
      for (int x = 0; x < dst.w; ++x) {
        // A negative extent flips the picture in place: it still covers the columns from 3 to 3 +
        // w - 1 and does not extend to the left of the origin.
        const bool inside = x >= 3 && x < 3 + w && y >= 2 && y < 2 + h;
        EXPECT_EQ(dst.at(x, y), inside ? bit(c.sx(x - 3), c.sy(y - 2)) : 0) << c.reason << " at " << x << "," << y;
      }
    }
  }
}

// 24-bit sources: each destination pixel takes the grey of the source pixel under it, whether
// the picture is enlarged (greys worked out once a source pixel), shrunk or mirrored. Steps
// that are whole binary fractions, so that the sampled column is exactly x * sw / dw.
TEST(ScaleDither, TwentyFourBitSourcesSampleTheirPixels) {
  const int W = 9, H = 6;
  auto white = [](int x, int y) { return ((x * 5 + y * 3) % 7) < 3; };
  const LONG stride = DibStride(W, 24);
  std::vector<BYTE> bits(static_cast<size_t>(stride) * H, 0);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      // All three channels get the same value, so the pixel is pure white or black and the screen
      // cannot alter it.
      if (white(x, y)) std::fill_n(bits.begin() + (H - 1 - y) * stride + 3 * x, 3, BYTE{255});
    }
  }
  const struct {
    LONG sx, sw, dw, dh;
    const char* reason;
  } cases[] = {
      {0, 9, 36, 12, "four times as wide"},
      {0, 5, 8, 6, "five source columns over eight"},
      {1, 8, 64, 6, "eight columns from the second, eight times as wide"},
      {0, 8, 4, 6, "halved"},
      {0, 9, 9, 6, "one to one"},
      {0, 9, -36, 6, "four times as wide, mirrored"},
  };
  for (const auto& c : cases) {
    const LONG w = std::abs(c.dw);
    Mono dst(static_cast<int>(w) + 8, static_cast<int>(c.dh));
    // The palette argument is null here, as 24-bit pixels carry their own colour.
    qv::render::ScaleAndDitherImage({600, 0, 0}, bits.data(), dst.bits.data(), c.sx, 0, 2, 0, c.sw, H, c.dw, c.dh,
                                    stride, dst.stride, nullptr, 24, 0, 0, H, dst.h, BI_RGB, false);
    for (int y = 0; y < dst.h; ++y) {
      for (int x = 0; x < dst.w; ++x) {
        const bool inside = x >= 2 && x < 2 + w;
        LONG j = x - 2;
        // Mirroring is undone before the column is worked out. In the mirrored case x = 2 gives j
        // = 0, which becomes 35, and 35 * 9 / 36 is source column 8, the last one.
        if (c.dw < 0) j = w - 1 - j;
        // The integer division rounds down: with five columns over eight, j = 3 gives 15 / 8 = 1
        // and j = 7 gives 35 / 8 = 4.
        const int column = inside ? static_cast<int>(c.sx + j * c.sw / w) : 0;
        EXPECT_EQ(dst.at(x, y), inside ? white(column, y * H / static_cast<int>(c.dh)) : 0)
            << c.reason << " at " << x << "," << y;
      }
    }
  }
}

TEST(ScaleDither, SixteenBitSourcesAndLayouts) {
  // 5-5-5 with all channels 31 is white; through masks 5-6-5 as well.
  std::vector<BYTE> white555(4, 0xFF), white565(4, 0xFF);
  // Pixels are little-endian, so the odd bytes are the high ones. 0x7FFF leaves the unused top bit
  // clear and sets all fifteen colour bits.
  white555[1] = white555[3] = 0x7F;
  // The masks are passed with BI_RGB too, where they must be ignored: read through them, 0x7FFF
  // would have a red of 15 out of 31 and not be white.
  const DWORD m565[3] = {0xF800, 0x7E0, 0x1F};
  for (const auto& [bits, masks, compression] :
       {std::tuple{white555.data(), static_cast<const DWORD*>(m565), BI_RGB},
        std::tuple{white565.data(), static_cast<const DWORD*>(m565), BI_BITFIELDS}}) {
    Mono dst(16, 16);
    qv::render::ScaleAndDitherImage({600, 0, 0}, bits, dst.bits.data(), 0, 0, 0, 0, 2, 1, 16, 16, 4,
                                    dst.stride, masks, 16, 0, 0, 1, 16, compression, false);
    for (int y = 0; y < 16; ++y) for (int x = 0; x < 16; ++x) ASSERT_EQ(dst.at(x, y), 1);
  }
}

// The same scaled picture is drawn once through a clip as large as the destination and once
// through a smaller one. Where the clips overlap the bits must agree, so both sampling and screen
// position have to follow the destination and not the clip.
TEST(ScaleDither, BitmapFormWritesOnlyTheClipAlignedWithTheDestination) {
  auto src = MakeBitmap(20, 12, 8);
  for (int y = 0; y < 12; ++y) for (int x = 0; x < 20; ++x) ImageRow(src.get(), y)[x] = static_cast<BYTE>((x * 37 + y * 11) % 256);
  const DitherSettings s{600, 0, 0};
  auto run = [&](RECT clip) {
    // The output buffer is sized by the clip, not by the 40 x 24 destination, and its first pixel
    // belongs to the clip's left edge.
    const LONG stride = DibStride(clip.right - clip.left, 1);
    std::vector<BYTE> out(static_cast<size_t>(stride) * (clip.bottom - clip.top));
    qv::render::ScaleAndDitherBitmap(s, src.get(), 0, 0, 20, 12, 5, 3, 40, 24, &clip, out.data(), stride, false);
    return std::pair{out, stride};
  };
  const RECT whole{5, 3, 45, 27}, part{13, 9, 30, 20};
  const auto [full, fullStride] = run(whole);
  const auto [cut, cutStride] = run(part);
  // Output row 0 holds the clip's bottom row; bit 0 its left column.
  for (LONG y = part.top; y < part.bottom; ++y) {
    for (LONG x = part.left; x < part.right; ++x) {
      // Both indexes count up from the bottom of their own clip. Pixel (13, 9) is row 17, bit 8 in
      // the full output and row 10, bit 0 in the cut one.
      const LONG fi = whole.bottom - 1 - y, fj = x - whole.left;
      const LONG ci = part.bottom - 1 - y, cj = x - part.left;
      const int a = (full[fi * fullStride + fj / 8] >> (7 - fj % 8)) & 1;
      const int b = (cut[ci * cutStride + cj / 8] >> (7 - cj % 8)) & 1;
      EXPECT_EQ(b, a) << x << "," << y;
    }
  }
  // 0xEE holds both ones and zeros, so a stray write of solid black or white would change it.
  // Unlike the image form, which mirrors, the bitmap form has to leave the buffer alone for a
  // negative width.
  std::vector<BYTE> untouched(64, 0xEE);
  qv::render::ScaleAndDitherBitmap(s, src.get(), 0, 0, 20, 12, 0, 0, -4, 4, &whole, untouched.data(), 8, false);
  qv::render::ScaleAndDitherBitmap(s, src.get(), 0, 0, 20, 12, 0, 0, 4, 4, nullptr, untouched.data(), 8, false);
  EXPECT_EQ(untouched, std::vector<BYTE>(64, 0xEE)) << "a negative extent or no clip writes nothing";
}

TEST(ScaleDither, CoordinatesOutsideTheBuffersReadAndWriteNothingThere) {
  GreyImage src(8, 8, [](int, int) { return 255; });
  Mono dst(16, 8, 0);
  // These are the extra bytes Mono adds behind the top image row, where a write running past the
  // end of the image would land.
  const std::vector<BYTE> guard(dst.bits.end() - 16, dst.bits.end());
  // Destination from x -5 and y -3, 40 pixels wide and 20 high; source rectangle past its edges.
  Dither({600, 0, 0}, src, dst, -4, -4, 30, 30, -5, -3, 40, 20);
  EXPECT_EQ(std::vector<BYTE>(dst.bits.end() - 16, dst.bits.end()), guard);
  int ones = 0;
  for (int y = 0; y < 8; ++y) for (int x = 0; x < 16; ++x) ones += dst.at(x, y);
  // White gives a one in every cell of the 600 dpi screen, so all 128 pixels count. This includes
  // pixels that map outside the source: x = 0 is 5 into the destination, 5 * 30 / 40 is 3, and -4
  // + 3 is column -1.
  EXPECT_EQ(ones, 16 * 8) << "the visible part is drawn";
}

// An 8-bit image whose colour table holds two entries, the last bytes before an unreadable
// page: only the entries the pixels name are read (a read of 256 entries faults).
TEST(ScaleDither, EightBitSourceWithAShortColourTable) {
  const long pageSize = sysconf(_SC_PAGESIZE);
  // Two pages are mapped and the second is then made inaccessible, so that reading one byte past
  // the first raises a fault.
  void* area = mmap(nullptr, static_cast<size_t>(2 * pageSize), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(area, MAP_FAILED);
  ASSERT_EQ(mprotect(static_cast<BYTE*>(area) + pageSize, static_cast<size_t>(pageSize), PROT_NONE), 0);
  // The table ends exactly on the page boundary, so entry 2 would already lie in the protected
  // page.
  auto* table = reinterpret_cast<RGBQUAD*>(static_cast<BYTE*>(area) + pageSize - 2 * sizeof(RGBQUAD));
  table[0] = RGBQUAD{0, 0, 0, 0};
  table[1] = RGBQUAD{255, 255, 255, 0};
  // Left half black (entry 0), right half white (entry 1).
  const LONG stride = DibStride(8, 8);
  std::vector<BYTE> bits(static_cast<size_t>(stride) * 4);
  // The rows are all alike, so the bottom-up order needs no attention here.
  for (int y = 0; y < 4; ++y) for (int x = 4; x < 8; ++x) bits[y * stride + x] = 1;
  Mono dst(32, 16);
  qv::render::ScaleAndDitherImage({600, 0, 0}, bits.data(), dst.bits.data(), 0, 0, 0, 0, 8, 4, 32, 16, stride,
                                  dst.stride, table, 8, 0, 0, 4, 16, BI_RGB, false);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) ASSERT_EQ(dst.at(x, y), x < 16 ? 0 : 1) << x << "," << y;
  }
  munmap(area, static_cast<size_t>(2 * pageSize));
}

}  // namespace

namespace {

// Each destination bit is the screen's threshold below the pixel's grey, whatever bit of a byte
// the row starts and ends on and whatever the pattern phase; the bits beside the row keep what
// they held.
TEST(ScaleDither, EveryBitOfUnalignedRowsFollowsTheScreen) {
  // One source pixel maps to one destination pixel throughout this test, so scaling plays no part
  // in the expected values.
  GreyImage src(40, 2, [](int x, int y) { return (x * 53 + y * 101 + 7) % 256; });
  for (int dpi : {600, 1200}) {
    for (int brightness : {0, 30}) {
      // Running with both fills reveals neighbouring bits that were wrongly cleared as well as
      // those wrongly set.
      for (BYTE fill : {BYTE{0x00}, BYTE{0xFF}}) {
        // Ten starts cover every bit position of a byte, and widths in steps of 3 do the same for
        // the end. The furthest end is 9 + 40 = 49, so there are untouched bits to the right in
        // all cases.
        for (int dx = 0; dx < 10; ++dx) {
          for (int w = 1; w <= 40; w += 3) {
            for (int xPhase : {0, 5}) {
              Mono dst(64, 2, fill);
              Dither({dpi, brightness, 0}, src, dst, 0, 0, w, 2, dx, 0, w, 2, false, xPhase);
              for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 64; ++x) {
                  const bool inside = x >= dx && x < dx + w;
                  // The threshold is looked up by destination column plus phase, not by distance
                  // from dx, so moving the row slides it across a fixed screen. The comparison is
                  // strict: a grey equal to the threshold gives 0.
                  const int expected = inside ? qv::render::ScreenThreshold(dpi == 1200, x + xPhase, y) <
                                                    qv::render::AdjustBrightnessContrast(
                                                        src.bits[(1 - y) * src.stride + x - dx], brightness, 0)
                                              : (fill ? 1 : 0);
                  ASSERT_EQ(dst.at(x, y), expected)
                      << dpi << " brightness " << brightness << " fill " << int(fill) << " dx " << dx << " w " << w
                      << " phase " << xPhase << " at " << x << "," << y;
                }
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
