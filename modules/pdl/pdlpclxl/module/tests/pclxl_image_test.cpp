// The PCL XL output object's images, JPEG sources and glyph images, read back with the tests'
// stream reader and page renderer: the printed pixels are the source's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "JpegFrame.h"
#include "XlIndexedColour.h"
#include "pclxl_test_support.h"
#include "testing/fake_objects.h"

namespace {

using namespace xltest;
using qv::testing::FakeObjBitmap;
using qv::testing::LendingFakeBitmap;
using qv::testing::FakeObjRegion;

struct Rgb {
  BYTE r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A source bitmap whose pixel (x, y) (y from the top) has a colour that tells x and y apart.
struct Source {
  FakeObjBitmap bitmap;
  int bpp;
  LONG w, h;
  Source(int bitsPerPixel, LONG width, LONG height) : bpp(bitsPerPixel), w(width), h(height) {
    bitmap.SetFormat(w, h, static_cast<WORD>(bpp), 1);
    RGBQUAD* table = bitmap.GetColorTable();
    if (bpp <= 8) {
      const int n = 1 << bpp;
      for (int i = 0; i < n; ++i) {
        // Distinct, not grey, colours; index 0 black and the last white for one bit.
        table[i] = bpp == 1 ? RGBQUAD{BYTE(i * 255), BYTE(i * 255), BYTE(i * 255), 0}
                            : RGBQUAD{BYTE((i * 37) & 0xFF), BYTE((i * 91 + 40) & 0xFF), BYTE((255 - i * 13) & 0xFF), 0};
      }
      bitmap.GetBitmapInfo()->bmiHeader.biClrUsed = static_cast<DWORD>(n);
    }
    const int stride = bitmap.GetStride();
    for (LONG y = 0; y < h; ++y) {
      BYTE* row = bitmap.bits().data() + static_cast<size_t>(h - 1 - y) * stride;
      for (LONG x = 0; x < w; ++x) {
        const unsigned v = static_cast<unsigned>(x * 7 + y * 13);
        switch (bpp) {
          case 1:
            if ((x + y / 3) % 2) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            break;
          case 4: row[x / 2] |= static_cast<BYTE>((v % 16) << ((x % 2) ? 0 : 4)); break;
          case 8: row[x] = static_cast<BYTE>(v % 256); break;
          case 24:
            row[3 * x] = static_cast<BYTE>(x * 9), row[3 * x + 1] = static_cast<BYTE>(y * 5), row[3 * x + 2] = static_cast<BYTE>(v);
            break;
        }
      }
    }
  }
  Rgb At(LONG x, LONG y) const {
    auto& b = const_cast<FakeObjBitmap&>(bitmap);
    const BYTE* row = b.bits().data() + static_cast<size_t>(h - 1 - y) * b.GetStride();
    const RGBQUAD* t = b.GetColorTable();
    unsigned i = 0;
    switch (bpp) {
      case 1: i = (row[x / 8] >> (7 - x % 8)) & 1; break;
      case 4: i = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 15; break;
      case 8: i = row[x]; break;
      default: return Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    }
    return Rgb{t[i].rgbRed, t[i].rgbGreen, t[i].rgbBlue};
  }
};

Rgb Grey(Rgb c) {
  const BYTE g = static_cast<BYTE>((5 * c.r + 9 * c.g + 2 * c.b) >> 4);
  return Rgb{g, g, g};
}

Rgb PageAt(const pcl::XlPage& p, LONG x, LONG y) {
  const uint8_t* q = p.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  return Rgb{q[0], q[1], q[2]};
}

// Counts the destination pixels that are not the source pixel the mapping names.
template <typename Map>
int Mismatches(const pcl::XlPage& page, const Source& s, bool colour, RECT dst, Map map) {
  int bad = 0;
  for (LONG y = dst.top; y < dst.bottom; ++y) {
    for (LONG x = dst.left; x < dst.right; ++x) {
      LONG sx, sy;
      map(x - dst.left, y - dst.top, sx, sy);
      const Rgb want = colour ? s.At(sx, sy) : Grey(s.At(sx, sy));
      bad += PageAt(page, x, y) == want ? 0 : 1;
    }
  }
  return bad;
}

TEST(PclXlImage, PixelsEqualTheSourceAtEveryDepthPlainMirroredAndClipped) {
  enum Kind { Plain, MirrorX, MirrorY, MirrorXY, ClipDoubled, ClipCut };
  const struct {
    int bpp;
    bool colour;
    Kind kind;
  } cases[] = {
      {1, false, Plain},   {4, false, Plain},    {8, false, Plain},       {24, false, Plain},
      {1, true, Plain},    {4, true, Plain},     {8, true, Plain},        {24, true, Plain},
      {8, false, MirrorX}, {24, true, MirrorY},  {4, true, MirrorXY},     {1, false, MirrorX},
      {8, false, ClipDoubled}, {24, true, ClipDoubled}, {24, true, ClipCut}, {8, true, ClipCut},
  };
  const LONG w = 37, h = 23, x0 = 100, y0 = 150;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpp << " bpp, " << (c.colour ? "colour" : "mono") << ", kind " << c.kind);
    Page page(c.colour);
    page.Begin();
    Source s(c.bpp, w, h);
    FakeObjRegion clip;
    DRAW_STRETCHBLT rec{};
    rec.pSource = &s.bitmap;
    rec.xSrc = 0, rec.ySrc = 0, rec.cxSrc = w, rec.cySrc = h;
    rec.xDst = x0, rec.yDst = y0, rec.cxDst = w, rec.cyDst = h;
    rec.dwRop = 0xCC0020;
    RECT check{x0, y0, x0 + w, y0 + h};
    auto map = [&](LONG x, LONG y, LONG& sx, LONG& sy) {
      sx = c.kind == MirrorX || c.kind == MirrorXY ? w - 1 - x : x;
      sy = c.kind == MirrorY || c.kind == MirrorXY ? h - 1 - y : y;
      if (c.kind == ClipDoubled) sx = x / 2, sy = y / 2;
      if (c.kind == ClipCut) sx = x * w / (w * 5 / 2), sy = y * h / (h * 5 / 2);
    };
    if (c.kind == MirrorX || c.kind == MirrorXY) rec.xDst = x0 + w, rec.cxDst = -w;
    if (c.kind == MirrorY || c.kind == MirrorXY) rec.yDst = y0 + h, rec.cyDst = -h;
    if (c.kind == ClipDoubled || c.kind == ClipCut) {
      // Twice (or two and a half times) the size, cut by a clip rectangle.
      rec.cxDst = c.kind == ClipDoubled ? 2 * w : w * 5 / 2;
      rec.cyDst = c.kind == ClipDoubled ? 2 * h : h * 5 / 2;
      RECT r{x0 + 10, y0 + 5, x0 + 60, y0 + 40};
      clip.SetRects(&r, 0, nullptr);
      rec.pClip = &clip;
    }
    page.xl.EmitStretchBlt(1, &rec);
    const pcl::XlRenderResult r = page.End();
    ASSERT_EQ(r.pages.size(), 1u) << r.error;
    if (c.kind == ClipDoubled || c.kind == ClipCut) {
      const RECT inside{x0 + 10, y0 + 5, x0 + 60, y0 + 40};
      auto shifted = [&](LONG x, LONG y, LONG& sx, LONG& sy) { map(x + 10, y + 5, sx, sy); };
      // Nearest-neighbour sampling at a fractional scale may land a pixel on its neighbour's
      // source; at most one column and row of such pixels in the cut.
      const int bad = Mismatches(r.pages[0], s, c.colour, inside, shifted);
      EXPECT_LE(bad, c.kind == ClipCut ? (50 + 35) * 2 : 0);
      EXPECT_EQ(PageAt(r.pages[0], x0 + 5, y0 + 20), (Rgb{255, 255, 255})) << "outside the clip";
      EXPECT_EQ(PageAt(r.pages[0], x0 + 65, y0 + 20), (Rgb{255, 255, 255})) << "outside the clip";
    } else {
      EXPECT_EQ(Mismatches(r.pages[0], s, c.colour, check, map), 0);
      EXPECT_EQ(PageAt(r.pages[0], x0 - 1, y0), (Rgb{255, 255, 255})) << "nothing left of the image";
      EXPECT_EQ(PageAt(r.pages[0], x0 + w, y0 + h), (Rgb{255, 255, 255})) << "nothing past its corner";
    }
  }
}

// A picture one pixel wide has rows shorter than a byte at one and four bits a pixel; each row
// still takes four bytes of the image data, and every printed row is its own source row, at its
// own size and stretched upside down (a stripe of such a picture stretched over a page). The
// source's rows differ in colour, so a row read from another row's place shows.
TEST(PclXlImage, APictureOnePixelWideKeepsEveryRow) {
  const struct {
    int bpp;
    bool colour;
    LONG scale;  // destination pixels a source row; the stretched ones are mirrored top to bottom
  } cases[] = {
      {4, true, 1}, {4, true, 4}, {4, false, 4}, {1, true, 4}, {8, true, 4}, {24, true, 4},
  };
  const LONG h = 9, x0 = 100, y0 = 150;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpp << " bpp, " << (c.colour ? "colour" : "mono") << ", scale " << c.scale);
    Page page(c.colour);
    page.Begin();
    Source s(c.bpp, 1, h);
    const bool mirrored = c.scale > 1;
    DRAW_STRETCHBLT rec{};
    rec.pSource = &s.bitmap;
    rec.xSrc = 0, rec.ySrc = 0, rec.cxSrc = 1, rec.cySrc = h;
    rec.xDst = x0, rec.yDst = mirrored ? y0 + h * c.scale : y0;
    rec.cxDst = c.scale, rec.cyDst = mirrored ? -h * c.scale : h;
    rec.dwRop = 0xCC0020;
    page.xl.EmitStretchBlt(1, &rec);
    const pcl::XlRenderResult r = page.End();
    ASSERT_EQ(r.pages.size(), 1u) << r.error;
    const RECT box{x0, y0, x0 + c.scale, y0 + h * c.scale};
    EXPECT_EQ(Mismatches(r.pages[0], s, c.colour, box,
                         [&](LONG, LONG y, LONG& sx, LONG& sy) {
                           sx = 0;
                           sy = mirrored ? h - 1 - y / c.scale : y / c.scale;
                         }),
              0);
    EXPECT_EQ(PageAt(r.pages[0], x0, box.bottom), (Rgb{255, 255, 255})) << "nothing below the picture";
  }
}

// A picture enlarged a hundredfold and cut through its first column and row (a picture that
// begins left of and above the page, enlarged on a poster or at 200 %): each source pixel prints
// where it falls, the part of the first shown as a part, at every colour depth sent as a cut. A
// one-bit picture cut at a column inside its first byte is sent shifted, its last pixels taken
// from the byte after the cut's last whole one (not printed in index 0's black).
TEST(PclXlImage, AnEnlargedPictureCutThroughAPixelKeepsEachPixelInPlace) {
  const LONG x0 = 100, y0 = 150;
  const struct {
    int bpp;
    LONG w, h, dw, dh;
    RECT inside;  // relative to the picture's corner
  } cases[] = {
      {8, 4, 3, 410, 310, {50, 50, 300, 250}},  // 102.5 and 103.3 per pixel
      {24, 4, 3, 410, 310, {50, 50, 300, 250}},
      {1, 20, 3, 410, 310, {70, 50, 370, 250}},  // from column 3 to 18, 16 columns of 20.5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpp << " bpp");
    const RECT inside{x0 + c.inside.left, y0 + c.inside.top, x0 + c.inside.right, y0 + c.inside.bottom};
    Page page(true);
    page.Begin();
    Source s(c.bpp, c.w, c.h);
    FakeObjRegion clip;
    clip.SetRects(&inside, 0, nullptr);
    DRAW_STRETCHBLT rec{};
    rec.pSource = &s.bitmap;
    rec.xSrc = 0, rec.ySrc = 0, rec.cxSrc = c.w, rec.cySrc = c.h;
    rec.xDst = x0, rec.yDst = y0, rec.cxDst = c.dw, rec.cyDst = c.dh;
    rec.dwRop = 0xCC0020;
    rec.pClip = &clip;
    page.xl.EmitStretchBlt(1, &rec);
    const pcl::XlRenderResult r = page.End();
    ASSERT_EQ(r.pages.size(), 1u) << r.error;
    auto map = [&](LONG x, LONG y, LONG& sx, LONG& sy) {
      sx = (x + c.inside.left) * c.w / c.dw, sy = (y + c.inside.top) * c.h / c.dh;
    };
    // A pixel's edge may fall a device pixel either way: at most one column and one row each.
    const LONG iw = inside.right - inside.left, ih = inside.bottom - inside.top;
    EXPECT_LE(Mismatches(r.pages[0], s, true, inside, map), 2 * (iw + ih) * 2);
    EXPECT_EQ(PageAt(r.pages[0], inside.left - 10, y0 + 100), (Rgb{255, 255, 255})) << "outside the clip";
    EXPECT_EQ(PageAt(r.pages[0], x0 + 100, inside.bottom + 10), (Rgb{255, 255, 255})) << "outside the clip";
  }
}

TEST(PclXlImage, BandsCompressionAndTheJpegRule) {
  const struct {
    int bpp;
    bool colour, jpegModel;
    LONG w, h;
    std::vector<std::pair<int64_t, int64_t>> blocks;  // StartLine, BlockHeight
    int64_t mode;
    const char* why;
  } cases[] = {
      {8, false, false, 40, 250, {{0, 200}, {200, 50}}, 1, "250 rows: two bands, run-length, grey"},
      {24, true, true, 100, 100, {{0, 100}}, 2, "24 bits on a JPEG model: one JPEG block"},
      {24, true, true, 37, 451, {{0, 451}}, 2, "451 rows, encoded a band at a time: still one JPEG block"},
      {24, true, true, 1, 100, {{0, 100}}, 3, "one pixel wide: delta row instead"},
      {24, true, false, 100, 100, {{0, 100}}, 3, "no JPEG bit: delta row"},
      {4, true, false, 30, 10, {{0, 10}}, 1, "indexed: run-length"},
  };
  for (const auto& c : cases) {
    Page page(c.colour);
    page.pd.SetJpeg(c.jpegModel);
    page.Begin();
    Source s(c.bpp, c.w, c.h);
    DRAW_BITBLT rec{};
    rec.pSource = &s.bitmap;
    rec.xDst = 50, rec.yDst = 60, rec.cxDst = c.w, rec.cyDst = c.h;
    rec.dwRop = 0xCC0020;
    page.xl.EmitBitBlt(1, &rec);
    const auto ops = page.Drawn();
    std::vector<std::pair<int64_t, int64_t>> blocks;
    for (const auto& o : ops) {
      if (o.op != kReadImage) continue;
      blocks.emplace_back(o.Int(0x6D), o.Int(0x63));
      EXPECT_EQ(o.Int(0x65), c.mode) << c.why;
    }
    EXPECT_EQ(blocks, c.blocks) << c.why;
    if (c.mode == 2) {
      // The JPEG payload is a whole stream that an independent decoder reads.
      const pcl::XlOperator* read = FindOp(ops, kReadImage);
      ASSERT_NE(read, nullptr);
      const char* why = nullptr;
      EXPECT_TRUE(CheckJpegStream(read->data.data(), static_cast<DWORD>(read->data.size()), &why)) << why;
      if (std::system("command -v djpeg >/dev/null 2>&1") != 0) continue;
      const std::string path = (std::filesystem::temp_directory_path() / "qv-xl-image.jpg").string();
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(read->data.data()), static_cast<std::streamsize>(read->data.size()));
      EXPECT_EQ(std::system(("djpeg -pnm '" + path + "' >/dev/null").c_str()), 0) << c.why;
      std::filesystem::remove(path);
    }
  }
}

// JPEG's loss stays small only where the picture prints as itself: a level sent a step off
// and then combined bit by bit with the page (128 as 127 flips every bit) comes out in another
// colour altogether, so such operations get the picture as it is.
TEST(PclXlImage, APhotoCombinedWithThePageGoesWithoutLoss) {
  const struct {
    DWORD rop;
    int64_t mode;
    const char* why;
  } cases[] = {
      {0xCC0020, 2, "SRCCOPY: the picture itself, JPEG"},
      {0x330008, 2, "NOTSRCCOPY: its inverse, a level off stays a level off, JPEG"},
      {0x440328, 3, "SRCERASE (S and not D): delta row"},
      {0x8800C6, 3, "SRCAND: delta row"},
      {0xEE0086, 3, "SRCPAINT: delta row"},
      {0x660046, 3, "SRCINVERT: delta row"},
      {0x1100A6, 3, "NOTSRCERASE: delta row"},
  };
  for (const auto& c : cases) {
    Page page(true);
    page.pd.SetJpeg(true);
    page.Begin();
    Source s(24, 40, 30);
    DRAW_BITBLT rec{};
    rec.pSource = &s.bitmap;
    rec.xDst = 50, rec.yDst = 60, rec.cxDst = s.w, rec.cyDst = s.h;
    rec.dwRop = c.rop;
    page.xl.EmitBitBlt(1, &rec);
    // Stretched, the same.
    DRAW_STRETCHBLT stretch{};
    stretch.pSource = &s.bitmap;
    stretch.cxSrc = s.w, stretch.cySrc = s.h;
    stretch.xDst = 300, stretch.yDst = 60, stretch.cxDst = 3 * s.w, stretch.cyDst = 2 * s.h;
    stretch.dwRop = c.rop;
    page.xl.EmitStretchBlt(1, &stretch);
    int images = 0;
    for (const auto& o : page.Drawn()) {
      if (o.op != kReadImage) continue;
      ++images;
      EXPECT_EQ(o.Int(0x65), c.mode) << c.why;
    }
    EXPECT_EQ(images, 2) << c.why;
  }
}

// A render whose JPEG encoder fails at once, as when memory runs out.
class FailingJpegRender : public ToolboxRender {
 public:
  LONG DCTEncode(const BYTE*, LONG, BYTE*, LONG, LONG* needed) override {
    if (needed != nullptr) *needed = 0;
    return 0;
  }
  bool DCTEncodeRows(const BYTE*, LONG, std::vector<BYTE>*) override { return false; }
};

TEST(PclXlImage, AJpegEncodingThatFailsSendsDeltaRowsInstead) {
  Page page(true);
  page.pd.SetJpeg(true);
  FailingJpegRender failing;
  page.job.SetRender(&failing);
  page.Begin();
  Source s(24, 40, 250);
  DRAW_BITBLT rec{};
  rec.pSource = &s.bitmap;
  rec.xDst = 50, rec.yDst = 60, rec.cxDst = s.w, rec.cyDst = s.h;
  rec.dwRop = 0xCC0020;
  page.xl.EmitBitBlt(1, &rec);
  const auto ops = page.Drawn();
  std::vector<std::pair<int64_t, int64_t>> blocks;
  bool ended = false;
  for (const auto& o : ops) {
    if (o.op == kReadImage) {
      blocks.emplace_back(o.Int(0x6D), o.Int(0x63));
      EXPECT_EQ(o.Int(0x65), 3) << "delta row";
    }
    ended |= o.op == 0xB2;  // EndImage
  }
  EXPECT_EQ(blocks, (std::vector<std::pair<int64_t, int64_t>>{{0, 200}, {200, 50}}));
  EXPECT_TRUE(ended) << "the image is ended, not left open";
  const auto result = page.End();
  EXPECT_TRUE(result.error.empty()) << result.error;
}

// A render that counts the image encodings it makes.
class CountingRender : public ToolboxRender {
 public:
  int encodings = 0;  // images begun (JPEG) and bands compressed (run-length, delta row)
  void InitDCTEncoder(LONG columns, LONG rows, int components, const BYTE* h, const BYTE* v, const BYTE* const* tables,
                      FLOAT scale, LONG a, LONG b, BYTE transform) override {
    ++encodings;
    ToolboxRender::InitDCTEncoder(columns, rows, components, h, v, tables, scale, a, b, transform);
  }
  LONG EncodePackBits(const BYTE* data, LONG length, BYTE* out) override {
    ++encodings;
    return ToolboxRender::EncodePackBits(data, length, out);
  }
  LONG EncodeDeltaRow(const BYTE* row, const BYTE* seed, DWORD length, BYTE* out) override {
    ++encodings;
    return ToolboxRender::EncodeDeltaRow(row, seed, length, out);
  }
};

// The image data blocks (ReadImage payloads and their lines) of the operators given.
std::vector<std::vector<BYTE>> ImageBlocks(const std::vector<pcl::XlOperator>& ops) {
  std::vector<std::vector<BYTE>> out;
  for (const auto& o : ops) {
    if (o.op != kReadImage) continue;
    std::vector<BYTE> b = o.data;
    for (const int64_t v : {o.Int(0x65), o.Int(0x6D), o.Int(0x63)}) b.push_back(static_cast<BYTE>(v));
    out.push_back(std::move(b));
  }
  return out;
}

TEST(PclXlImage, AnImageDrawnAgainIsSentAsBeforeWithoutEncodingItAgain) {
  enum Change { Same, OnePixel, Placement };
  const struct {
    int bpp;
    bool colour, jpegModel;
    Change change;
    bool encodedAgain;
    const char* why;
  } cases[] = {
      {24, true, true, Same, false, "a photo on a JPEG model: one encoding"},
      {24, true, false, Same, false, "delta rows"},
      {24, false, false, Same, false, "grey run-length rows"},
      {8, true, false, Same, false, "indexed rows"},
      {24, true, true, Placement, false, "elsewhere on the page and larger: the same data"},
      {24, true, true, OnePixel, true, "one pixel changed: encoded again"},
      {8, false, false, OnePixel, true, "one pixel changed, grey: encoded again"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Page page(c.colour);
    page.pd.SetJpeg(c.jpegModel);
    CountingRender counting;
    page.job.SetRender(&counting);
    page.Begin();
    Source s(c.bpp, 160, 120);
    DRAW_STRETCHBLT rec{};
    rec.pSource = &s.bitmap;
    rec.cxSrc = s.w, rec.cySrc = s.h;
    rec.xDst = 40, rec.yDst = 50, rec.cxDst = 2 * s.w, rec.cyDst = 2 * s.h;
    rec.dwRop = 0xCC0020;
    page.xl.EmitStretchBlt(1, &rec);
    const auto first = page.Drawn();
    const int firstEncodings = counting.encodings;
    ASSERT_GT(firstEncodings, 0);
    page.xl.EmitEndPage(1, 0);
    page.xl.EmitStartPage(1, 0, 0);
    page.mark = page.job.bytes.size();
    if (c.change == OnePixel) s.bitmap.bits()[s.bitmap.GetStride() * 40 + 7] ^= 0x5A;
    if (c.change == Placement) rec.xDst = 300, rec.cxDst = 3 * s.w;
    page.xl.EmitStretchBlt(1, &rec);
    const auto second = page.Drawn();
    EXPECT_EQ(counting.encodings > firstEncodings, c.encodedAgain);
    EXPECT_EQ(ImageBlocks(second) == ImageBlocks(first), !c.encodedAgain);
    EXPECT_EQ(CountOps(second, kBeginImage), 1);
    const auto result = page.End();
    ASSERT_EQ(result.pages.size(), 2u) << result.error;
  }
}

TEST(PclXlImage, AnImageSentAgainStillMakesItsPageAColourPage) {
  // Colour page counting on: the first page's photo is preceded by red, so its own colour is
  // not looked at; the second page's must be, and the third is sent from what was kept.
  Page page(true);
  page.pd.SetJpeg(true);
  page.pd.SetBit(206, 22, true);  // the model counts colour pages
  CountingRender counting;
  page.job.SetRender(&counting);
  page.Begin();
  Source colour(24, 120, 90);
  DRAW_BITBLT rec{};
  rec.pSource = &colour.bitmap;
  rec.xDst = 40, rec.yDst = 50, rec.cxDst = colour.w, rec.cyDst = colour.h;
  rec.dwRop = 0xCC0020;
  page.xl.MarkColorUsed();
  page.xl.EmitBitBlt(1, &rec);
  std::vector<bool> coloured;
  std::vector<int> encodings{counting.encodings};
  for (int p = 0; p < 2; ++p) {
    page.xl.EmitEndPage(1, 0);
    page.xl.EmitStartPage(1, 0, 0);
    EXPECT_FALSE(page.xl.IsColorPage());
    page.xl.EmitBitBlt(1, &rec);
    coloured.push_back(page.xl.IsColorPage());
    encodings.push_back(counting.encodings);
  }
  EXPECT_EQ(coloured, (std::vector<bool>{true, true}));
  EXPECT_GT(encodings[1], encodings[0]) << "its colour was not known: encoded again";
  EXPECT_EQ(encodings[2], encodings[1]) << "now it is: sent as kept";
  page.End();
}

// A picture that lends its rows (a journal bitmap carried from page to page) has its rows read
// once while the loan lasts, not at every draw: a change the bitmap tells of, or another part
// of it drawn, is sent anew; the loan is given back when the output object goes first.
TEST(PclXlImage, ALendingPictureIsReadOnceWhileItLendsItsRows) {
  struct Lending : LendingFakeBitmap {
    void Change(BYTE value, bool tell) {
      if (tell) EndLoans();
      std::fill(bits().begin(), bits().end(), value);
    }
  };
  // Before each page's draw: the rows as they are, changed unsaid, changed and told, another
  // part of the bitmap.
  enum Step { Same, Unsaid, Told, OtherPart };
  const struct {
    bool colour;
    const char* why;
  } cases[] = {{false, "grey run-length rows"}, {true, "colour delta rows"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Lending picture;
    {
      Page page(c.colour);
      page.pd.SetJpeg(false);
      CountingRender counting;
      page.job.SetRender(&counting);
      page.Begin();
      picture.SetFormat(160, 120, 24, 1);
      picture.Change(0x40, false);
      DRAW_STRETCHBLT rec{};
      rec.pSource = &picture;
      rec.cxSrc = 160, rec.cySrc = 120;
      rec.xDst = 40, rec.yDst = 50, rec.cxDst = 320, rec.cyDst = 240;
      rec.dwRop = 0xCC0020;
      page.xl.EmitStretchBlt(1, &rec);
      auto last = ImageBlocks(page.Drawn());
      EXPECT_EQ(picture.loans.size(), 1u);
      const struct {
        Step step;
        bool encodedAgain;
      } steps[] = {{Same, false}, {Unsaid, false}, {Told, true}, {Same, false}, {OtherPart, true}};
      for (const auto& st : steps) {
        SCOPED_TRACE(static_cast<int>(st.step));
        page.xl.EmitEndPage(1, 0);
        page.xl.EmitStartPage(1, 0, 0);
        page.mark = page.job.bytes.size();
        if (st.step == Unsaid) picture.Change(0x90, false);
        if (st.step == Told) picture.Change(0xC0, true);
        if (st.step == OtherPart) rec.xSrc = 32, rec.cxSrc = 128, rec.cxDst = 256;
        const int before = counting.encodings;
        page.xl.EmitStretchBlt(1, &rec);
        EXPECT_EQ(counting.encodings > before, st.encodedAgain);
        const auto blocks = ImageBlocks(page.Drawn());
        EXPECT_EQ(blocks == last, !st.encodedAgain) << "the data of the draw before";
        last = blocks;
        EXPECT_EQ(picture.loans.size(), 1u);
      }
      const auto result = page.End();
      ASSERT_EQ(result.pages.size(), 6u) << result.error;
      // The rows told of print as they are now: 0xC0 on the fourth page and after.
      const Rgb told{0xC0, 0xC0, 0xC0};
      EXPECT_EQ(PageAt(result.pages[0], 200, 170), (Rgb{0x40, 0x40, 0x40}));
      EXPECT_EQ(PageAt(result.pages[3], 200, 170), told);
      EXPECT_EQ(PageAt(result.pages[5], 200, 170), told);
    }
    EXPECT_TRUE(picture.loans.empty()) << "the output object went with the loan still out";
  }
}

std::vector<BYTE> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PclXlImage, JpegSourcesPassThroughTrimmedAndChecked) {
  const std::vector<BYTE> photo = ReadFile(std::string(QV_SAMPLES_DIR) + "/photo.jpg");
  ASSERT_GT(photo.size(), 100u);
  JpegFrameInfo frame;
  GetBitsPerComponent(photo.data(), static_cast<DWORD>(photo.size()), &frame);
  ASSERT_TRUE(frame.found);
  std::vector<BYTE> trailing = photo;
  trailing.insert(trailing.end(), {0x01, 0x02, 0x03});
  std::vector<BYTE> cut(photo.begin(), photo.begin() + static_cast<long>(photo.size() / 2));
  std::vector<BYTE> noFrame = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x00, 0xFF, 0xD9};
  const struct {
    std::vector<BYTE> data;
    size_t sent;  // bytes of the ReadImage payload; 0 for no image
    const char* why;
  } cases[] = {
      {photo, photo.size(), "a whole stream goes unchanged"},
      {trailing, photo.size(), "3 bytes after the end-of-image marker are dropped"},
      {cut, 0, "a stream cut in half is refused"},
      {noFrame, 0, "a scan without a frame header is refused"},
  };
  for (const auto& c : cases) {
    Page page(true);
    page.Begin();
    FakeObjBitmap jpeg;
    jpeg.SetFormat(frame.width, frame.height, 24, 1);
    jpeg.bits().assign(c.data.begin(), c.data.end());
    jpeg.GetBitmapInfo()->bmiHeader.biCompression = 4;  // BI_JPEG
    jpeg.GetBitmapInfo()->bmiHeader.biSizeImage = static_cast<DWORD>(c.data.size());
    DRAW_STRETCHBLT rec{};
    rec.pSource = &jpeg;
    rec.cxSrc = frame.width, rec.cySrc = frame.height;
    rec.xDst = 20, rec.yDst = 30, rec.cxDst = frame.width, rec.cyDst = frame.height;
    rec.dwRop = 0xCC0020;
    page.xl.EmitStretchBlt(1, &rec);
    const auto ops = page.Drawn();
    const pcl::XlOperator* read = FindOp(ops, kReadImage);
    if (c.sent == 0) {
      EXPECT_EQ(read, nullptr) << c.why;
      EXPECT_EQ(CountOps(ops, kBeginImage), 0) << c.why;
      continue;
    }
    ASSERT_NE(read, nullptr) << c.why;
    EXPECT_EQ(read->data.size(), c.sent) << c.why;
    EXPECT_TRUE(std::equal(read->data.begin(), read->data.end(), photo.begin())) << c.why;
    const pcl::XlOperator* begin = FindOp(ops, kBeginImage);
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->Find(0x67)->value.ints, (std::vector<int64_t>{frame.width, frame.height})) << "1:1, no extra clip";
    EXPECT_EQ(CountOps(ops, kSetClipRectangle), 0);
  }
}

TEST(PclXlImage, AGreyJpegIsDeclaredGrey) {
  // data/grey.jpg: data/samples/photo.jpg through "djpeg -grayscale | cjpeg" (one component).
  const struct {
    std::string file;
    int64_t space;
  } cases[] = {{std::string(QV_XL_TEST_DATA) + "/grey.jpg", 1}, {std::string(QV_SAMPLES_DIR) + "/photo.jpg", 2}};
  for (const auto& c : cases) {
    const std::vector<BYTE> data = ReadFile(c.file);
    ASSERT_FALSE(data.empty()) << c.file;
    JpegFrameInfo frame;
    GetBitsPerComponent(data.data(), static_cast<DWORD>(data.size()), &frame);
    Page page(true);
    page.Begin();
    FakeObjBitmap jpeg;
    jpeg.SetFormat(frame.width, frame.height, 24, 1);
    jpeg.bits().assign(data.begin(), data.end());
    jpeg.GetBitmapInfo()->bmiHeader.biCompression = 4;
    jpeg.GetBitmapInfo()->bmiHeader.biSizeImage = static_cast<DWORD>(data.size());
    DRAW_BITBLT rec{};
    rec.pSource = &jpeg;
    rec.xDst = 10, rec.yDst = 10, rec.cxDst = frame.width, rec.cyDst = frame.height, rec.dwRop = 0xCC0020;
    page.xl.EmitBitBlt(1, &rec);
    const auto ops = page.Drawn();
    int64_t space = 2;  // a colour page starts in RGB; the writer leaves a repeat out
    for (const auto& o : ops) {
      if (o.op == 0x6A) space = o.Int(0x03);  // the last SetColorSpace before the image
      if (o.op == kBeginImage) break;
    }
    EXPECT_EQ(space, c.space) << c.file;
    EXPECT_EQ(CountOps(ops, kReadImage), 1) << c.file;
  }
}

TEST(PclXlImage, JpegStreamChecks) {
  const std::vector<BYTE> sof = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x10, 0x00, 0x20, 0x01, 0x01, 0x11, 0x00};
  auto stream = [&](const std::vector<BYTE>& middle) {
    static const BYTE kScan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x12, 0x34, 0xFF, 0xD9};
    std::vector<BYTE> s;
    s.reserve(2 + middle.size() + sizeof kScan);
    s.push_back(0xFF), s.push_back(0xD8);
    for (BYTE b : middle) s.push_back(b);
    for (BYTE b : kScan) s.push_back(b);
    return s;
  };
  std::vector<BYTE> zeroSize = sof;
  zeroSize[5] = zeroSize[6] = 0;
  std::vector<BYTE> twoComponents = sof;
  twoComponents[9] = 2;
  std::vector<BYTE> longSegment = sof;
  longSegment[3] = 0xFF;
  const struct {
    std::vector<BYTE> data;
    bool ok;
    int bits;
    const char* why;
  } cases[] = {
      {stream(sof), true, 8, "one component: 8 bits, still sent as RGB"},
      {stream(zeroSize), false, 8, "a frame of no height"},
      {stream(twoComponents), false, 24, "two components"},
      {stream(longSegment), false, 8, "a frame segment longer than the data: refused, though its header reads"},
      {{0xFF, 0xD8}, false, 24, "SOI alone"},
      {{0x00, 0x01, 0x02}, false, 24, "not JPEG at all"},
  };
  for (const auto& c : cases) {
    const char* why = nullptr;
    EXPECT_EQ(CheckJpegStream(c.data.data(), static_cast<DWORD>(c.data.size()), &why), c.ok) << c.why;
    if (!c.ok) {
      EXPECT_NE(why, nullptr) << c.why;
    }
    EXPECT_EQ(GetBitsPerComponent(c.data.data(), static_cast<DWORD>(c.data.size()), nullptr), c.bits) << c.why;
  }
}

// The page's top left 300 dots filled with one colour, a ground that blits show against.
void FillGround(Page& page, COLORREF colour) {
  qv::testing::FakeObjBrush brush;
  brush.GetLogBrush()->lbColor = colour;
  RECT ground{0, 0, 300, 300};
  DRAW_FILLRECT fill{};
  fill.pBrush = &brush, fill.pRects = &ground, fill.cRects = 1;
  page.xl.EmitFillRect(1, &fill);
}

TEST(PclXlImage, BlackAndWhiteBlitsPaintWithoutAnImage) {
  const struct {
    DWORD rop;
    Rgb colour;
  } cases[] = {{0x000042, {0, 0, 0}}, {0xFF0062, {255, 255, 255}}};
  for (const auto& c : cases) {
    Page page(true);
    page.Begin();
    FillGround(page, RGB(128, 128, 128));  // grey, so that white shows
    Source s(8, 10, 10);
    DRAW_BITBLT rec{};
    rec.pSource = &s.bitmap;
    rec.xDst = 50, rec.yDst = 60, rec.cxDst = 40, rec.cyDst = 30, rec.dwRop = c.rop;
    page.xl.EmitBitBlt(1, &rec);
    const auto ops = page.Drawn();
    EXPECT_EQ(CountOps(ops, kBeginImage), 0);
    const pcl::XlRenderResult r = page.End();
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(PageAt(r.pages[0], 70, 70), c.colour);
    EXPECT_EQ(PageAt(r.pages[0], 95, 70), (Rgb{128, 128, 128}));
  }
}

// A blit of no source and no brush whose operation reads no pattern (DSTINVERT) inverts the page
// after a stroke too, which leaves the printer's null brush in effect (it painted nothing).
TEST(PclXlImage, ABlitThatReadsNoPatternPaintsAfterAStroke) {
  Page page(true);
  page.Begin();
  FillGround(page, RGB(64, 64, 64));
  qv::testing::FakeObjBrush pen;
  POINT points[] = {{20, 400}, {200, 400}};
  DRAW_LINETO line{};
  line.pBrush = &pen, line.uMix = 13, line.pPoints = points, line.cPoints = 2;
  page.xl.EmitLineTo(1, &line);
  DRAW_BITBLT rec{};
  rec.xDst = 250, rec.yDst = 100, rec.cxDst = 100, rec.cyDst = 50, rec.dwRop = 0x550009;
  page.xl.EmitBitBlt(1, &rec);
  const pcl::XlRenderResult r = page.End();
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(PageAt(r.pages[0], 270, 120), (Rgb{191, 191, 191})) << "the grey inverted";
  EXPECT_EQ(PageAt(r.pages[0], 330, 120), (Rgb{0, 0, 0})) << "the white inverted";
  EXPECT_EQ(PageAt(r.pages[0], 330, 200), (Rgb{255, 255, 255})) << "nothing outside the blit";
}

}  // namespace

// The colour count (the page comments accounting reads) judges an indexed image by the entries
// its pixels use: a grey image whose palette holds an unused coloured entry is a grey page.
TEST(PclXlImage, ColourCountJudgesTheEntriesThePixelsUse) {
  const struct {
    int bpp;
    LONG srcX;       // where the source rectangle starts
    RGBQUAD unused;  // the entry no pixel of the rectangle names
    bool colourPage;
    const char* why;
  } cases[] = {
      {8, 0, {0, 0, 255, 0}, false, "8 bits: an unused red entry"},
      {4, 0, {255, 0, 0, 0}, false, "4 bits: an unused blue entry"},
      {1, 0, {0, 255, 0, 0}, false, "1 bit: an unused green entry"},
      {1, 3, {0, 255, 0, 0}, false, "1 bit from a column off the byte: an unused green entry"},
      {8, 0, {90, 90, 90, 0}, false, "8 bits: every entry grey"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Page page(true);
    page.pd.SetBit(206, 22, true);  // count colour pages
    page.Begin();
    FakeObjBitmap bitmap;
    const LONG w = 16, h = 4;
    bitmap.SetFormat(w, h, static_cast<WORD>(c.bpp), 1);
    RGBQUAD* table = bitmap.GetColorTable();
    const int n = 1 << c.bpp;
    for (int i = 0; i < n; ++i) table[i] = RGBQUAD{BYTE(i * 255 / (n - 1)), BYTE(i * 255 / (n - 1)), BYTE(i * 255 / (n - 1)), 0};
    table[n - 1] = c.unused;  // the pixels use entries 0 and 1 (one bit: 0) only
    bitmap.GetBitmapInfo()->bmiHeader.biClrUsed = static_cast<DWORD>(n);
    const int stride = bitmap.GetStride();
    for (LONG y = 0; y < h; ++y) {
      BYTE* row = bitmap.bits().data() + static_cast<size_t>(y) * stride;
      for (LONG x = 0; x < w; ++x) {
        const unsigned v = c.bpp == 1 ? 0 : (x + y) % 2;  // one bit: entry 0 only
        if (c.bpp == 1) row[x / 8] |= static_cast<BYTE>(v << (7 - x % 8));
        if (c.bpp == 4) row[x / 2] |= static_cast<BYTE>(v << ((x % 2) ? 0 : 4));
        if (c.bpp == 8) row[x] = static_cast<BYTE>(v);
      }
    }
    FakeObjRegion clip;
    DRAW_STRETCHBLT rec{};
    rec.pSource = &bitmap;
    rec.xSrc = c.srcX, rec.ySrc = 0, rec.cxSrc = w - c.srcX, rec.cySrc = h;
    rec.xDst = 100, rec.yDst = 100, rec.cxDst = w - c.srcX, rec.cyDst = h;
    rec.dwRop = 0xCC0020;
    page.xl.EmitStretchBlt(1, &rec);
    page.End();
    const std::string out(page.job.bytes.begin(), page.job.bytes.end());
    EXPECT_NE(out.find(c.colourPage ? "CMNT Page=1," : "CMNT Page=0,"), std::string::npos);
    EXPECT_NE(out.find(c.colourPage ? "Color=1, Mono=0" : "Color=0, Mono=1"), std::string::npos);
  }
  // And a coloured entry that a pixel uses makes the page a colour one.
  Page page(true);
  page.pd.SetBit(206, 22, true);
  page.Begin();
  FakeObjBitmap bitmap;
  bitmap.SetFormat(8, 2, 8, 1);
  bitmap.GetColorTable()[0] = RGBQUAD{0, 0, 0, 0};
  bitmap.GetColorTable()[1] = RGBQUAD{0, 0, 255, 0};
  bitmap.GetBitmapInfo()->bmiHeader.biClrUsed = 2;
  bitmap.bits()[3] = 1;
  DRAW_STRETCHBLT rec{};
  rec.pSource = &bitmap;
  rec.cxSrc = 8, rec.cySrc = 2, rec.xDst = 100, rec.yDst = 100, rec.cxDst = 8, rec.cyDst = 2;
  rec.dwRop = 0xCC0020;
  page.xl.EmitStretchBlt(1, &rec);
  page.End();
  const std::string out(page.job.bytes.begin(), page.job.bytes.end());
  EXPECT_NE(out.find("CMNT Page=1,"), std::string::npos);
}

TEST(PclXlIndexedColour, RowsNameAColouredEntryOnlyWithinTheirWidth) {
  // Entry 1 is the only coloured one; the rest are grey.
  RGBQUAD table[256];
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  table[1] = RGBQUAD{0, 0, 255, 0};
  const struct {
    int bpp;
    std::vector<BYTE> row;
    LONG width;
    bool colour;
    const char* why;
  } cases[] = {
      {1, {0x00, 0x00}, 16, false, "1 bit: every pixel entry 0"},
      {1, {0x00, 0x01}, 16, true, "1 bit: the last pixel of the last whole byte"},
      {1, {0x00, 0x3F}, 10, false, "1 bit: set bits only in the padding past the width"},
      {1, {0x00, 0x20}, 11, true, "1 bit: the last pixel of a partial byte"},
      {2, {0x00, 0x04}, 7, true, "2 bits: pixel 6 in a partial byte"},
      {2, {0x00, 0x01}, 7, false, "2 bits: entry 1 in the padding pixel"},
      {4, {0x22, 0x10}, 3, true, "4 bits: the high nibble of a partial byte"},
      {4, {0x22, 0x01}, 3, false, "4 bits: entry 1 in the padding nibble"},
      {8, {7, 9, 200, 1}, 4, true, "8 bits: the last pixel"},
      {8, {7, 9, 200, 1}, 3, false, "8 bits: the coloured pixel outside the width"},
      {8, {7, 9}, 0, false, "no pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const XlIndexedColour judge(table, c.bpp);
    EXPECT_TRUE(judge.PaletteHasColour());
    EXPECT_EQ(judge.RowUsesColour(c.row.data(), c.width), c.colour);
  }
  // A palette with no coloured entry among those the depth can name settles every row at once,
  // as does no palette or a depth that is not indexed.
  RGBQUAD grey[256];
  for (int i = 0; i < 256; ++i) grey[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  grey[2] = RGBQUAD{0, 255, 0, 0};  // beyond what one bit names
  BYTE ones[16];  // sixteen pixels at the deepest depth
  std::fill(std::begin(ones), std::end(ones), BYTE(0xFF));
  for (const XlIndexedColour& judge : {XlIndexedColour(grey, 1), XlIndexedColour(nullptr, 8), XlIndexedColour(table, 24)}) {
    EXPECT_FALSE(judge.PaletteHasColour());
    EXPECT_FALSE(judge.RowUsesColour(ones, 16));
  }
}
