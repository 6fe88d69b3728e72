// Image paths of the PCL5 objects. Black and white: which images go out as they are and which
// are dithered, the rows as the printer reads them back, images under one and several clip
// rectangles drawn by the tests' renderer, paths rendered into a work bitmap and sent as runs.
// Colour: images cut by clips and masked blits, drawn. And the watermark hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CApiWatermark.h"
#include "Pcl5PageRender.h"
#include "gpcl6_reader.h"
#include "RasterDecode.h"
#include "pcl5_module_fixture.h"
#include "pcl5_sheet_page.h"
#include "ToolboxRender.h"
#include "testing/deep_pattern_dib.h"
#include "testing/fake_objects.h"
#include "testing/stubs.h"

namespace {

using qv::testing::FakeObjBitmap;
using qv::testing::LendingFakeBitmap;

// The render toolbox with drawing of its own:
// a path fill blackens the box around the path's points, a stroke its top row, and a stroke
// and fill does both, its pen drawing in the pen's colour.
class MonoRender : public qv::render::ToolboxRender {
 public:
  bool RenderFillPath(DRAW_FILLPATH* p) override {
    Note(p->pClip, p->uForeMix, p->pBrush);
    if (!draws) return false;
    Paint(p->pBitmap, Box(p->pPath), false, 0);
    return true;
  }
  bool RenderStrokePath(DRAW_STROKEPATH* p) override {
    Note(p->pClip, p->uForeMix, nullptr);
    penColours.push_back(p->pPen->GetColor());
    if (!draws) return false;
    RECT top = Box(p->pPath);
    top.bottom = top.top + 1;
    Paint(p->pBitmap, top, false, 0);
    return true;
  }
  bool RenderStrokeAndFillPath(DRAW_STROKEANDFILLPATH* p) override {
    Note(p->pClip, p->uForeMix, p->pFillBrush);
    penColours.push_back(p->pPen != nullptr ? p->pPen->GetColor() : 0x123456);
    if (!draws) return false;
    RECT box = Box(p->pPath);
    Paint(p->pBitmap, box, false, 0);
    box.bottom = box.top + 1;
    Paint(p->pBitmap, box, (p->pPen->GetColor() & 0xFFFFFF) == 0xFFFFFF, 0);
    return true;
  }

  int ScaleAndDitherImage(const BYTE* pSrc, BYTE* pDst, LONG xSrc, LONG ySrc, LONG xDst, LONG yDst, LONG cxSrc,
                          LONG cySrc, LONG cxDst, LONG cyDst, LONG srcStride, LONG dstStride, const void* pSrcColors,
                          int srcBitsPerPixel, int xPhase, int yPhase, LONG srcRows, LONG dstRows, DWORD srcCompression,
                          bool bToneCurve) override {
    ++dithers;
    largestDither = std::max(largestDither, static_cast<size_t>(dstStride) * static_cast<size_t>(dstRows));
    return ToolboxRender::ScaleAndDitherImage(pSrc, pDst, xSrc, ySrc, xDst, yDst, cxSrc, cySrc, cxDst, cyDst,
                                              srcStride, dstStride, pSrcColors, srcBitsPerPixel, xPhase, yPhase,
                                              srcRows, dstRows, srcCompression, bToneCurve);
  }

  bool draws = true;
  int dithers = 0;
  size_t largestDither = 0;  // bytes of the largest buffer a dither was asked to fill
  std::vector<std::string> calls;
  std::vector<COLORREF> penColours;

 private:
  void Note(CApiObjRegion* clip, UINT mix, CApiObjBrush* brush) {
    const LOGBRUSH* lb = brush != nullptr ? brush->GetLogBrush() : nullptr;
    calls.push_back(std::string(clip != nullptr ? "clip" : "no clip") + " mix " + std::to_string(mix & 0xF) +
                    (lb != nullptr ? " brush " + std::to_string(lb->lbStyle) + "/" + std::to_string(lb->lbColor) : ""));
  }
  static RECT Box(CApiObjPath* path) {
    const PATH_RECORD* r = path->GetData();
    RECT b{0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF};
    const auto* p = reinterpret_cast<const POINT*>(r + 1);
    for (DWORD i = 0; i < r->cPoints; ++i) {
      b.left = std::min(b.left, p[i].x), b.top = std::min(b.top, p[i].y);
      b.right = std::max(b.right, p[i].x + 1), b.bottom = std::max(b.bottom, p[i].y + 1);
    }
    return b;
  }
  // Sets (white) or clears (black) the bits of the box, image rows counted from the top.
  static void Paint(CApiObjBitmap* bitmap, const RECT& box, bool white, int) {
    const BITMAPINFOHEADER& h = bitmap->GetBitmapInfo()->bmiHeader;
    const LONG stride = (h.biWidth + 31) / 32 * 4;
    BYTE* bits = static_cast<BYTE*>(bitmap->GetBits());
    for (LONG y = box.top; y < box.bottom; ++y) {
      for (LONG x = box.left; x < box.right; ++x) {
        BYTE& b = bits[static_cast<size_t>(h.biHeight - 1 - y) * stride + x / 8];
        b = static_cast<BYTE>(white ? b | (0x80 >> (x % 8)) : b & ~(0x80 >> (x % 8)));
      }
    }
  }
};

// A clip of several rectangles, as a region's rectangle list.
class RectList : public qv::testing::ObjRegionStubs {
 public:
  explicit RectList(std::vector<RECT> rects) : rects_(std::move(rects)) {
    data_.resize(sizeof(RGNDATAHEADER) + rects_.size() * sizeof(RECT));
    RGNDATAHEADER h{};
    h.dwSize = sizeof h, h.iType = 1, h.nCount = static_cast<DWORD>(rects_.size());
    h.rcBound = rects_[0];
    for (const RECT& r : rects_) {
      h.rcBound.left = std::min(h.rcBound.left, r.left), h.rcBound.top = std::min(h.rcBound.top, r.top);
      h.rcBound.right = std::max(h.rcBound.right, r.right), h.rcBound.bottom = std::max(h.rcBound.bottom, r.bottom);
    }
    std::memcpy(data_.data(), &h, sizeof h);
    std::memcpy(data_.data() + sizeof h, rects_.data(), rects_.size() * sizeof(RECT));
  }
  RGNDATA* GetRectList() override { return reinterpret_cast<RGNDATA*>(data_.data()); }
  int GetBounds(RECT* b) override {
    *b = reinterpret_cast<RGNDATAHEADER*>(data_.data())->rcBound;
    return 1;
  }
  int GetRectCount() override { return static_cast<int>(rects_.size()); }

 private:
  std::vector<RECT> rects_;
  std::vector<BYTE> data_;
};

constexpr DWORD kFigureStart = 0x10, kClose = 0x80, kLast = 0x100;

// One figure of four corners, as the path object holds it.
class BoxPath : public qv::testing::ObjPathStubs {
 public:
  BoxPath(LONG l, LONG t, LONG r, LONG b) : d_{kFigureStart | kClose | kLast, 4}, points_{{l, t}, {r, t}, {r, b}, {l, b}} {
    std::memcpy(data_, d_, sizeof d_);
    std::memcpy(data_ + 2, points_, sizeof points_);
  }
  PATH_RECORD* GetData() override { return reinterpret_cast<PATH_RECORD*>(data_); }
  void FixedToDevice() override {}

 private:
  DWORD d_[2];
  POINT points_[4];
  DWORD data_[2 + 8];
};

// A 1-bit bottom-up bitmap from rows given top first ('#' black, '.' white), its colour table
// black then white unless swapped.
void OneBitImage(FakeObjBitmap& b, const std::vector<std::string>& rows, bool whiteFirst = false) {
  const LONG w = static_cast<LONG>(rows[0].size()), h = static_cast<LONG>(rows.size());
  b.SetFormat(w, h, 1, 1);
  RGBQUAD* t = b.GetColorTable();
  t[0] = whiteFirst ? RGBQUAD{255, 255, 255, 0} : RGBQUAD{0, 0, 0, 0};
  t[1] = whiteFirst ? RGBQUAD{0, 0, 0, 0} : RGBQUAD{255, 255, 255, 0};
  const int stride = b.GetStride();
  for (LONG y = 0; y < h; ++y) {
    for (LONG x = 0; x < w; ++x) {
      const bool black = rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
      if (black == whiteFirst) b.bits()[static_cast<size_t>(h - 1 - y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  }
}

// A 24-bit bitmap of one grey.
void GreyImage(FakeObjBitmap& b, LONG w, LONG h, BYTE grey, WORD bpp = 24) {
  b.SetFormat(w, h, bpp, 1);
  std::fill(b.bits().begin(), b.bits().end(), grey);
}

template <class Object, bool kMono = true>
class MonoFixture : public qv::pdl::test::Pcl5ObjectFixture<Object> {
 protected:
  // A job and an object of their own for each case.
  struct Session {
    Session(qv::pdl::test::Pcl5PrinterData* pd, CApiRender* render) : job(pd) { job.SetRender(render); }
    qv::pdl::test::PdlJob job;
    Object pdl;
  };
  MonoFixture() {
    if (kMono) this->Main().colorMode = 2;  // black and white
    Fresh();
  }
  void Fresh() { s = std::make_unique<Session>(&this->pd, &mono); }
  void Start() {
    s->pdl.SetPrintJob(&s->job);
    mono.SetPrintJob(&s->job);
    s->pdl.EmitStartDoc(1);
    s->pdl.EmitStartPage(1, 1, 0);
  }
  // What `draw` wrote on a page, read back.
  template <typename F>
  std::vector<pcl::Pcl5Token> OnPage(F&& draw) {
    Start();
    const size_t mark = s->job.output().size();
    draw();
    s->pdl.Printer()->EndEscape();
    s->pdl.Printer()->FlushOutput();
    const std::vector<BYTE> body(s->job.output().begin() + static_cast<long>(mark), s->job.output().end());
    std::string error;
    auto tokens = pcl::ReadAllPcl5(body, &error);
    EXPECT_EQ(error, "");
    return tokens;
  }
  // The page `draw` drew, at 600 dpi, set back by the logical page's offset to the sheet's edge.
  template <typename F>
  pcl::XlPage Drawn(F&& draw) {
    Start();
    draw();
    s->pdl.EmitEndPage(1, 0);
    s->pdl.EmitEndDoc(1);
    pcl::Pcl5RenderOptions options;
    options.canvas.emplace_back(400, 300);
    const pcl::Pcl5RenderResult r = pcl::RenderPcl5(std::vector<uint8_t>(s->job.output().begin(), s->job.output().end()), options);
    EXPECT_EQ(r.error, "");
    return r.pages.empty() ? pcl::XlPage{} : AtSheetEdge(r.pages[0], r.logicalLeft[0]);
  }
  // The rows of the stream's rasters, `bytes` a row.
  static std::vector<std::vector<uint8_t>> Rows(const std::vector<pcl::Pcl5Token>& tokens, size_t bytes) {
    std::vector<std::vector<uint8_t>> rows;
    std::string error;
    EXPECT_TRUE(pcl::DecodeRasterRows(tokens, bytes, rows, &error)) << error;
    return rows;
  }
  static int Rasters(const std::vector<pcl::Pcl5Token>& tokens) {
    int n = 0;
    for (const auto& t : tokens) n += t.Is("*r", 'A') ? 1 : 0;
    return n;
  }
  static std::string Values(const std::vector<pcl::Pcl5Token>& tokens, const char* group, char letter) {
    std::string out;
    for (const auto& t : tokens) {
      if (t.Is(group, letter)) out += (out.empty() ? "" : " ") + t.value;
    }
    return out;
  }

  MonoRender mono;
  std::unique_ptr<Session> s;
};

using Pcl5cMono = MonoFixture<CPdlPcl5C>;
using Pcl5eMono = MonoFixture<CPdlPcl5e>;
using Pcl5cColourClip = MonoFixture<CPdlPcl5C, false>;

const std::vector<std::string> kLetterL = {"#.......", "#.......", "#.......", "#######."};

TEST_F(Pcl5cMono, ClassifyTwoColours) {
  const struct {
    RGBQUAD a, b;
    int kind;
  } cases[] = {{{0, 0, 0, 0}, {255, 255, 255, 0}, 0},
               {{255, 255, 255, 0}, {0, 0, 0, 0}, 1},
               {{0, 0, 0, 0}, {0, 0, 0, 0}, 2},
               {{0, 0, 255, 0}, {255, 255, 255, 0}, 2},  // red is not black
               {{0, 0, 0, 7}, {255, 255, 255, 9}, 0}};   // the reserved byte is not read
  for (const auto& c : cases) {
    const RGBQUAD table[2] = {c.a, c.b};
    EXPECT_EQ(CPdlPcl5C::ClassifyTwoColours(table), c.kind);
  }
  EXPECT_EQ(CPdlPcl5C::ClassifyTwoColours(nullptr), 0);
}

TEST_F(Pcl5cMono, BlackAndWhiteImageAtItsSizeGoesOutInvertedAndTheRestIsDithered) {
  const struct {
    const char* why;
    bool whiteFirst;
    LONG cx, cy;  // destination size
    bool direct;
  } cases[] = {{"black and white at its own size", false, 8, 4, true},
               {"white and black: dithered", true, 8, 4, false},
               {"stretched: dithered", false, 16, 8, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Fresh();
    FakeObjBitmap source;
    OneBitImage(source, kLetterL, c.whiteFirst);
    DRAW_STRETCHBLT blt{};
    blt.pSource = &source;
    blt.cxSrc = 8, blt.cySrc = 4, blt.xDst = 40, blt.yDst = 16, blt.cxDst = c.cx, blt.cyDst = c.cy;
    blt.dwRop = 0xCC0020;
    const auto tokens = OnPage([&] { s->pdl.EmitStretchBlt(1, &blt); });
    ASSERT_EQ(Rasters(tokens), 1);
    EXPECT_EQ(Values(tokens, "*r", 'S'), std::to_string(c.cx));
    EXPECT_EQ(Values(tokens, "*r", 'A'), "1");
    EXPECT_EQ(Values(tokens, "*v", 'W'), "") << "no image configuration in black and white";
    if (c.direct) {
      const auto rows = Rows(tokens, 1);
      EXPECT_EQ(rows, (std::vector<std::vector<uint8_t>>{{0x80}, {0x80}, {0x80}, {0xFE}}));
    }
  }
}

// The module keeps its ink buffer from image to image: a small image sent after a larger one
// carries none of the larger one's ink.
TEST_F(Pcl5cMono, ImageAfterALargerOneCarriesNoneOfItsInk) {
  FakeObjBitmap large, small;
  OneBitImage(large, std::vector<std::string>(32, std::string(64, '#')));
  OneBitImage(small, kLetterL);
  DRAW_STRETCHBLT first{};
  first.pSource = &large;
  first.cxSrc = 64, first.cySrc = 32, first.xDst = 40, first.yDst = 16, first.cxDst = 64, first.cyDst = 32;
  first.dwRop = 0xCC0020;
  DRAW_STRETCHBLT second = first;
  second.pSource = &small;
  second.cxSrc = 8, second.cySrc = 4, second.xDst = 200, second.cxDst = 8, second.cyDst = 4;
  const auto tokens = OnPage([&] {
    s->pdl.EmitStretchBlt(1, &first);
    s->pdl.EmitStretchBlt(1, &second);
  });
  ASSERT_EQ(Rasters(tokens), 2);
  // The second raster on its own: from the end of the first one.
  auto end = std::find_if(tokens.begin(), tokens.end(), [](const pcl::Pcl5Token& t) { return t.Is("*r", 'C') || t.Is("*r", 'B'); });
  ASSERT_NE(end, tokens.end());
  const std::vector<pcl::Pcl5Token> rest(end + 1, tokens.end());
  EXPECT_EQ(Rows(rest, 1), (std::vector<std::vector<uint8_t>>{{0x80}, {0x80}, {0x80}, {0xFE}}));
}

TEST_F(Pcl5cMono, DitheredImagesKeepTheirGreysAndPlace) {
  // A mid grey dithered to about half ink; white to none, black to all, where it was drawn.
  const struct {
    BYTE grey;
    WORD bpp;
    double minInk, maxInk;
  } cases[] = {{0, 24, 1.0, 1.0}, {255, 24, 0.0, 0.0}, {128, 24, 0.35, 0.65}, {0, 32, 1.0, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.grey) + " at " + std::to_string(c.bpp));
    Fresh();
    FakeObjBitmap source;
    GreyImage(source, 16, 16, c.grey, c.bpp);
    DRAW_STRETCHBLT blt{};
    blt.pSource = &source;
    blt.cxSrc = 16, blt.cySrc = 16, blt.xDst = 100, blt.yDst = 50, blt.cxDst = 64, blt.cyDst = 64;
    blt.dwRop = 0xCC0020;
    const pcl::XlPage page = Drawn([&] { s->pdl.EmitStretchBlt(1, &blt); });
    ASSERT_GT(page.width, 0u);
    int ink = 0, outside = 0;
    for (uint32_t y = 40; y < 124; ++y) {
      for (uint32_t x = 90; x < 174; ++x) {
        const bool black = page.At(x, y)[0] == 0;
        const bool in = x >= 100 && x < 164 && y >= 50 && y < 114;
        (in ? ink : outside) += black ? 1 : 0;
      }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GE(ink, static_cast<int>(c.minInk * 64 * 64));
    EXPECT_LE(ink, static_cast<int>(c.maxInk * 64 * 64));
  }
}

// A picture that goes out as one box is dithered a band of rows at a time as its raster takes
// them, not into a work bitmap of the whole picture (3.6 MB for a page at 600 dpi), and its
// dots are still those of one dither of the whole: the screen's phase follows each band.
TEST_F(Pcl5eMono, LargePictureIsDitheredInBandsWithTheDotsOfOneWholeDither) {
  const struct {
    const char* why;
    LONG cxDst, cyDst;
    std::vector<RECT> clip;
  } cases[] = {{"no clip", 1203, 1601, {}},
               {"mirrored top to bottom", 1203, -1601, {}},
               {"mirrored left to right", -1203, 1601, {}},
               {"under one clip rectangle that holds it", 1203, 1601, {{1200, 1600, 2600, 3400}}}};
  FakeObjBitmap source;
  source.SetFormat(301, 401, 24, 1);
  for (size_t k = 0; k < source.bits().size(); ++k) source.bits()[k] = static_cast<BYTE>((k * 37 + k / 997) & 0xFF);
  const LONG xDst = 1301, yDst = 1657;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Fresh();
    mono.largestDither = 0;
    qv::testing::FakeObjRegion one;
    if (!c.clip.empty()) one.SetRects(&c.clip[0], 0, nullptr);
    DRAW_STRETCHBLT blt{};
    blt.pSource = &source;
    blt.pClip = c.clip.empty() ? nullptr : &one;
    blt.cxSrc = 301, blt.cySrc = 401, blt.xDst = xDst, blt.yDst = yDst, blt.cxDst = c.cxDst, blt.cyDst = c.cyDst;
    blt.dwRop = 0xCC0020;
    const auto tokens = OnPage([&] { s->pdl.EmitStretchBlt(1, &blt); });
    const LONG width = std::labs(c.cxDst), height = std::labs(c.cyDst);
    const LONG x = c.cxDst < 0 ? xDst - width : xDst, y = c.cyDst < 0 ? yDst - height : yDst;
    const LONG stride = (width + 31) / 32 * 4;
    const size_t wholeBytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    EXPECT_GT(mono.largestDither, 0u);
    EXPECT_LT(mono.largestDither, wholeBytes / 3) << "a dither into a bitmap of the whole picture";

    // The whole picture dithered at once, bottom-up, as the reference.
    std::vector<BYTE> whole(wholeBytes, 0);
    mono.ToolboxRender::ScaleAndDitherImage(source.bits().data(), whole.data(), 0, 0, 0, 0, 301, 401, c.cxDst,
                                            c.cyDst, source.GetStride(), stride, nullptr, 24, xDst, yDst, 401, height,
                                            BI_RGB, false);
    const RECT box = c.clip.empty() ? RECT{x, y, x + width, y + height} : c.clip[0];
    const LONG left = std::max(box.left, x), top = std::max(box.top, y);
    const LONG right = std::min(box.right, x + width), bottom = std::min(box.bottom, y + height);
    const size_t bytes = static_cast<size_t>(right - left + 7) / 8;
    const auto rows = Rows(tokens, bytes);
    ASSERT_EQ(rows.size(), static_cast<size_t>(bottom - top));
    long wrong = 0;
    for (LONG r = top; r < bottom; ++r) {
      const BYTE* dots = whole.data() + static_cast<size_t>(height - 1 - (r - y)) * static_cast<size_t>(stride);
      for (LONG col = left; col < right; ++col) {
        const LONG bit = col - x;
        const bool ink = ((dots[bit / 8] >> (7 - bit % 8)) & 1) == 0;
        const LONG sent = col - left;
        const bool got = ((rows[static_cast<size_t>(r - top)][static_cast<size_t>(sent / 8)] >> (7 - sent % 8)) & 1) != 0;
        wrong += ink != got ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << "dots that differ from one dither of the whole picture";
  }
}

TEST_F(Pcl5cMono, ImagesUnderClipsPaintOnlyInsideThem) {
  // A black 40 x 20 image at (100, 100) on a page first filled grey-free white; the clip's
  // rectangles keep GDI's outside right and bottom edges.
  const struct {
    const char* why;
    std::vector<RECT> rects;
    int rasters;
  } cases[] = {{"one rectangle", {{110, 105, 130, 115}}, 1},
               {"two rectangles: masks of the white and the black pixels", {{100, 100, 110, 110}, {120, 110, 140, 125}}, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Fresh();
    FakeObjBitmap source;
    std::vector<std::string> rows(20, std::string(20, '#') + std::string(20, '.'));
    OneBitImage(source, rows);
    qv::testing::FakeObjRegion one;
    one.SetRects(&c.rects[0], 0, nullptr);
    RectList several(c.rects);
    CApiObjRegion& clip = c.rects.size() > 1 ? static_cast<CApiObjRegion&>(several) : one;
    DRAW_BITBLT blt{};
    blt.pSource = &source;
    blt.pClip = &clip;
    blt.xDst = 100, blt.yDst = 100, blt.cxDst = 40, blt.cyDst = 20;
    blt.dwRop = 0xCC0020;
    const auto tokens = OnPage([&] { s->pdl.EmitBitBlt(1, &blt); });
    EXPECT_EQ(Rasters(tokens), c.rasters);
    Fresh();
    const pcl::XlPage page = Drawn([&] {
      // Ink under the image's white half, to see that its white pixels paint white inside the clip.
      const RECT under{100, 100, 139, 119};
      s->pdl.FillRectangle(under.left, under.top, under.right, under.bottom, 0);
      s->pdl.EmitBitBlt(1, &blt);
    });
    ASSERT_GT(page.width, 0u);
    for (uint32_t y = 100; y < 120; ++y) {
      for (uint32_t x = 100; x < 140; ++x) {
        bool in = false;
        for (const RECT& r : c.rects) in = in || (LONG(x) >= r.left && LONG(x) < r.right && LONG(y) >= r.top && LONG(y) < r.bottom);
        // Inside: the image (black left half, white right half); outside: the ink beneath.
        const bool black = in ? x < 120 : true;
        ASSERT_EQ(page.At(x, y)[0] == 0, black) << x << "," << y;
      }
    }
  }
}

// A PCL cursor goes no further left or up than the page's edge: the part of an image beyond it
// is dropped, whatever the layout (an image moved onto the page would print over what lies
// there).
TEST_F(Pcl5cMono, OffPagePartIsDropped) {
  const struct {
    bool shift;
    LONG x, y;
    std::string at, width;
  } cases[] = {{true, -3, 20, "0 20", "5"}, {false, -3, 20, "0 20", "5"}, {true, 4, -2, "4 0", "8"},
               {false, -3, -2, "0 0", "5"}};
  for (const auto& c : cases) {
    Fresh();
    Main().finishingEdge = c.shift ? 0x200 : 0;
    FakeObjBitmap source;
    OneBitImage(source, kLetterL);
    DRAW_BITBLT blt{};
    blt.pSource = &source;
    blt.xDst = c.x, blt.yDst = c.y, blt.cxDst = 8, blt.cyDst = 4;
    blt.dwRop = 0xCC0020;
    const auto tokens = OnPage([&] { s->pdl.EmitBitBlt(1, &blt); });
    EXPECT_EQ(Values(tokens, "*p", 'X') + " " + Values(tokens, "*p", 'Y'), c.at) << c.x << "," << c.y;
    EXPECT_EQ(Values(tokens, "*r", 'S'), c.width) << c.x << "," << c.y;
    if (c.x < 0) {
      const auto rows = Rows(tokens, 1);
      // Columns 3 to 7 of the L (rows from the page's edge): only its foot is left.
      std::vector<std::vector<uint8_t>> foot{{0x00}, {0x00}, {0x00}, {0xF0}};
      foot.erase(foot.begin(), foot.begin() + std::max<LONG>(-c.y, 0));
      EXPECT_EQ(rows, foot);
    }
  }
}

// A 10-pixel row cut 3 pixels left of the page: its last two pixels lie in the source's second
// byte, past the one byte the 7 shifted pixels fill, and keep their white.
TEST_F(Pcl5cMono, OffPagePartKeepsThePixelsOfTheSourcesNextByte) {
  Fresh();
  FakeObjBitmap source;
  OneBitImage(source, {"...#......", "...#......"});
  DRAW_BITBLT blt{};
  blt.pSource = &source;
  blt.xDst = -3, blt.yDst = 20, blt.cxDst = 10, blt.cyDst = 2;
  blt.dwRop = 0xCC0020;
  const auto tokens = OnPage([&] { s->pdl.EmitBitBlt(1, &blt); });
  EXPECT_EQ(Values(tokens, "*r", 'S'), "7");
  EXPECT_EQ(Rows(tokens, 1), (std::vector<std::vector<uint8_t>>{{0x80}, {0x80}}));
}

TEST_F(Pcl5eMono, DirectPathNeedsBrightnessAndContrastAtZeroAndModelRulesPickTheCompression) {
  const struct {
    const char* why;
    LONG contrast;
    DWORD generation, customUi, disable;
    bool direct, adaptive;
  } cases[] = {{"adaptive", 0, 1, 0, 0, true, true},
               {"no adaptive compression on the model", 0, 0, 0, 0, true, false},
               {"model code 16 with adaptive switched off", 0, 1, 16, 1, true, false},
               {"model code 16 alone keeps it", 0, 1, 16, 0, true, true},
               {"another model code with adaptive switched off keeps it", 0, 1, 15, 1, true, true},
               {"a contrast sends the image through the dither", 10, 1, 0, 0, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Model({{"ModelGeneration", static_cast<LONG>(c.generation)}, {"CustomUI", static_cast<LONG>(c.customUi)},
           {"DisableADPTVComp", static_cast<LONG>(c.disable)}});
    Main().grayscaleAdjust2 = static_cast<SHORT>(c.contrast);
    Fresh();
    FakeObjBitmap source;
    OneBitImage(source, std::vector<std::string>(8, "#.#....."));
    DRAW_STRETCHBLT blt{};
    blt.pSource = &source;
    blt.cxSrc = 8, blt.cySrc = 8, blt.xDst = 40, blt.yDst = 16, blt.cxDst = 8, blt.cyDst = 8;
    blt.dwRop = 0xCC0020;
    const auto tokens = OnPage([&] { s->pdl.EmitStretchBlt(1, &blt); });
    ASSERT_EQ(Rasters(tokens), 1);
    EXPECT_EQ(Values(tokens, "*b", 'M').find('5') != std::string::npos, c.adaptive);
    const auto rows = Rows(tokens, 1);
    ASSERT_EQ(rows.size(), 8u);
    if (c.direct) {
      EXPECT_EQ(rows[7], (std::vector<uint8_t>{0xA0}));
    }
  }
}


// A picture dithered once is sent again from what was kept when it is drawn again with the same
// pixels at the same place and size under the same settings; anything else that changes its dots
// dithers it again. The second picture's rows must be those a fresh job prints of it. Bitmaps
// that lend their pixels are recognised by what they lent until they change.
TEST_F(Pcl5eMono, DitheredPictureDrawnAgainIsKeptOnlyWhileItsDotsWouldBeTheSame) {
  const struct {
    const char* why;
    LONG moveX, moveY, wider;
    bool changePixel;
    SHORT brightness;
    bool kept;
  } cases[] = {
      {"the same picture at the same place", 0, 0, 0, false, 0, true},
      {"one pixel changed in place", 0, 0, 0, true, 0, false},
      {"moved by a screen cell", 16, 16, 0, false, 0, false},
      {"moved within a screen cell", 3, 0, 0, false, 0, false},
      {"stretched wider", 0, 0, 8, false, 0, false},
      {"brighter", 0, 0, 0, false, 30, false},
  };
  Model({{"ModelGeneration", 1}});
  for (const bool lending : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.why) + (lending ? ", lent" : ""));
      // A 64 x 32 picture of soft greys, 512 x 256 dots on the page: 16 KB of ink rows.
      auto picture = [](FakeObjBitmap& b) {
        b.SetFormat(64, 32, 24, 1);
        for (size_t i = 0; i < b.bits().size(); ++i) b.bits()[i] = static_cast<BYTE>((i * 7 + i / 192 * 13) % 256);
      };
      DRAW_STRETCHBLT first{};
      first.cxSrc = 64, first.cySrc = 32, first.xDst = 40, first.yDst = 16, first.cxDst = 512, first.cyDst = 256;
      first.dwRop = 0xCC0020;
      DRAW_STRETCHBLT second = first;
      second.xDst += c.moveX, second.yDst += c.moveY, second.cxDst += c.wider;
      auto change = [&](FakeObjBitmap& b) {
        if (c.changePixel) {
          const BYTE v = b.bits()[3 * 70 + 1] ^ 0x80;
          b.SetBits(&v, 1, 3 * 70 + 1);
        }
        Main().grayscaleAdjust1 = c.brightness;
      };
      const size_t rowBytes = static_cast<size_t>(second.cxDst + 7) / 8;

      Main().grayscaleAdjust1 = 0;
      Fresh();
      LendingFakeBitmap lent;
      FakeObjBitmap plain;
      FakeObjBitmap& source = lending ? lent : plain;
      picture(source);
      first.pSource = second.pSource = &source;
      mono.dithers = 0;
      const auto both = OnPage([&] {
        s->pdl.EmitStretchBlt(1, &first);
        change(source);
        s->pdl.EmitStretchBlt(1, &second);
      });
      EXPECT_EQ(mono.dithers, c.kept ? 1 : 2);
      if (lending) {
        EXPECT_EQ(lent.loans.size(), 1u) << "the pixels drawn last are on loan";
        Fresh();
        EXPECT_TRUE(lent.loans.empty()) << "the object's end returns its loans";
      }

      Main().grayscaleAdjust1 = 0;
      Fresh();
      FakeObjBitmap alone;
      picture(alone);
      change(alone);
      second.pSource = &alone;
      const auto fresh = OnPage([&] { s->pdl.EmitStretchBlt(1, &second); });

      ASSERT_EQ(Rasters(both), 2);
      ASSERT_EQ(Rasters(fresh), 1);
      // Both pictures' rows, read as one stream when they are as wide, the second one's last.
      if (c.wider == 0) {
        const auto rows = Rows(both, rowBytes), expected = Rows(fresh, rowBytes);
        ASSERT_EQ(rows.size(), 2 * expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rows.begin() + static_cast<long>(expected.size())));
      }
    }
  }
  Main().grayscaleAdjust1 = 0;
}

TEST_F(Pcl5eMono, ColourImageCutByOneRectangleIsDitheredInsideTheBoxOnly) {
  FakeObjBitmap source;
  GreyImage(source, 20, 20, 0);
  qv::testing::FakeObjRegion clip;
  const RECT box{110, 105, 130, 115};
  clip.SetRects(&box, 0, nullptr);
  DRAW_STRETCHBLT blt{};
  blt.pSource = &source;
  blt.pClip = &clip;
  blt.cxSrc = 20, blt.cySrc = 20, blt.xDst = 100, blt.yDst = 100, blt.cxDst = 40, blt.cyDst = 40;
  blt.dwRop = 0xCC0020;
  const auto tokens = OnPage([&] { s->pdl.EmitStretchBlt(1, &blt); });
  ASSERT_EQ(Rasters(tokens), 1);
  EXPECT_EQ(Values(tokens, "*p", 'X') + " " + Values(tokens, "*p", 'Y'), "110 105");
  EXPECT_EQ(Values(tokens, "*r", 'S') + " " + Values(tokens, "*r", 'T'), "20 10");
  const auto rows = Rows(tokens, 3);
  ASSERT_EQ(rows.size(), 10u);
  for (const auto& r : rows) EXPECT_EQ(r, (std::vector<uint8_t>{0xFF, 0xFF, 0xF0}));
}

TEST_F(Pcl5cMono, ZeroSizedOrNoOpBlitsWriteNothing) {
  FakeObjBitmap source;
  OneBitImage(source, kLetterL);
  DRAW_BITBLT noop{};
  noop.pSource = &source;
  noop.cxDst = 8, noop.cyDst = 4, noop.dwRop = 0xAA0029;
  DRAW_BITBLT patternWithoutBrush{};
  patternWithoutBrush.cxDst = 8, patternWithoutBrush.cyDst = 4, patternWithoutBrush.dwRop = 0xF00021;
  DRAW_STRETCHBLT flat{};
  flat.pSource = &source;
  flat.cxSrc = 8, flat.cySrc = 4, flat.cxDst = 8, flat.cyDst = 0, flat.dwRop = 0xCC0020;
  const auto tokens = OnPage([&] {
    s->pdl.EmitBitBlt(1, &noop);
    s->pdl.EmitBitBlt(1, &patternWithoutBrush);
    s->pdl.EmitStretchBlt(1, &flat);
  });
  EXPECT_EQ(Rasters(tokens), 0);
  EXPECT_EQ(Values(tokens, "*c", 'P'), "");
}

// ---- paths rendered into a work bitmap ----

// Under three clip rectangles a 30 x 20 path box at (50, 40) is rendered; each row of ink is
// one rectangle fill, cut to the clip.
TEST_F(Pcl5cMono, PathUnderSeveralClipRectanglesIsSentAsRunsOfItsRenderedInk) {
  RectList clip({{40, 40, 60, 45}, {70, 40, 90, 45}, {40, 55, 90, 70}});
  const struct {
    const char* why;
    bool draws;
    int fills;
  } cases[] = {{"drawn: two runs in each of 5 rows, one run in each of 5", true, 15},
               {"the render module fails: nothing", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Fresh();
    mono.draws = c.draws;
    mono.calls.clear();
    BoxPath path(50, 40, 79, 59);
    qv::testing::FakeObjBrush brush;
    brush.GetLogBrush()->lbStyle = BS_HATCHED;
    brush.GetLogBrush()->lbColor = 0x0000FF;
    DRAW_FILLPATH fill{};
    fill.pPath = &path;
    fill.pBrush = &brush;
    fill.pClip = &clip;
    fill.rcBounds = RECT{50, 40, 79, 59};
    fill.uForeMix = 13;
    const auto tokens = OnPage([&] { s->pdl.EmitFillPath(1, &fill); });
    int fills = 0;
    for (const auto& t : tokens) fills += t.Is("*c", 'P') ? 1 : 0;
    EXPECT_EQ(fills, c.fills);
    EXPECT_EQ(Values(tokens, "*l", 'R'), "0") << "pixels on the grid";
    ASSERT_EQ(mono.calls.size(), 1u);
    EXPECT_EQ(mono.calls[0], "no clip mix 13 brush 0/0") << "drawn solid black without the clip";
    EXPECT_EQ(brush.GetLogBrush()->lbStyle, static_cast<UINT>(BS_HATCHED)) << "the brush is given back";
    EXPECT_EQ(path.GetData()->cPoints, 4u);
    EXPECT_EQ(reinterpret_cast<POINT*>(path.GetData() + 1)[0].x, 50) << "the path is moved back";
  }
  // Where the runs land.
  Fresh();
  mono.draws = true;
  BoxPath path(50, 40, 79, 59);
  qv::testing::FakeObjBrush brush;
  brush.GetLogBrush()->lbStyle = BS_SOLID;
  DRAW_FILLPATH fill{};
  fill.pPath = &path;
  fill.pBrush = &brush;
  fill.pClip = &clip;
  fill.rcBounds = RECT{50, 40, 79, 59};
  fill.uForeMix = 13;
  const pcl::XlPage page = Drawn([&] { s->pdl.EmitFillPath(1, &fill); });
  ASSERT_GT(page.width, 0u);
  for (uint32_t y = 35; y < 75; ++y) {
    for (uint32_t x = 35; x < 95; ++x) {
      bool in = x >= 50 && x < 80 && y >= 40 && y < 60 &&
                ((y < 45 && ((x >= 40 && x < 60) || (x >= 70 && x < 90))) || y >= 55);
      ASSERT_EQ(page.At(x, y)[0] == 0, in) << x << "," << y;
    }
  }
}

TEST_F(Pcl5eMono, StrokeAndFillRendersTheFillThenTheOutlineOfTheHalfWidthWhitePen) {
  RectList clip({{0, 0, 200, 100}, {0, 100, 200, 200}});
  BoxPath path(10, 10, 29, 19);
  qv::testing::FakeObjBrush brush;
  brush.GetLogBrush()->lbStyle = BS_HATCHED;
  brush.GetLogBrush()->lbHatch = HS_CROSS;
  brush.SetBackColor(0xFFFFFF);
  qv::testing::FakeObjPen pen;
  pen.SetWidth(5);
  pen.SetColor(0x000000, nullptr);
  DRAW_STROKEANDFILLPATH both{};
  both.pPath = &path;
  both.pFillBrush = &brush;
  both.pPen = &pen;
  both.pClip = &clip;
  both.rcBounds = RECT{10, 10, 30, 20};
  both.uForeMix = 13, both.uBackMix = 13;
  const auto tokens = OnPage([&] { s->pdl.EmitStrokeAndFillPath(1, &both); });
  ASSERT_EQ(mono.calls.size(), 2u);
  EXPECT_EQ(mono.calls[0].substr(0, 7), "no clip");
  EXPECT_EQ(mono.calls[1].substr(0, 4), "clip");
  EXPECT_EQ(mono.penColours, (std::vector<COLORREF>{0xFFFFFF, 0xFFFFFF}));
  EXPECT_EQ(pen.GetWidth(), 5u) << "the record's pen is given back";
  // The fill's 9 rows below the outline, then the white pen's row, each one run.
  int fills = 0;
  for (const auto& t : tokens) fills += t.Is("*c", 'P') ? 1 : 0;
  EXPECT_EQ(fills, 10);
  // The hatch is selected as the current pattern before the runs.
  EXPECT_NE(Values(tokens, "*v", 'T').find('3'), std::string::npos);
}

// The runs of a rendered path reaching past the logical page end in an HP-GL/2 polygon, after
// which the monochrome printers have forgotten the pattern's number: the next runs (the outline
// of a stroke and fill, or the next path's) are still filled with a pattern the stream defined,
// never with the undefined pattern 0, which prints nothing.
TEST_F(Pcl5eMono, RunsAfterAPolygonPastTheLogicalPageKeepTheirPattern) {
  // PCL's custom size at 600 dpi: the logical page is 4660 dots wide, 150 in from each edge.
  pd.paperX = 4960, pd.paperY = 7016;
  RectList clip({{0, 0, 4800, 100}, {0, 100, 4800, 200}});
  const struct {
    const char* why;
    RECT box;
  } cases[] = {
      {"the fill's rows cross the logical page's edge", {4600, 10, 4700, 19}},
      {"the fill's rows lie wholly past it", {4700, 10, 4750, 19}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Fresh();
    BoxPath path(c.box.left, c.box.top, c.box.right, c.box.bottom);
    qv::testing::FakeObjBrush brush;
    brush.GetLogBrush()->lbColor = 0x808080;  // a grey pattern on these printers
    qv::testing::FakeObjPen pen;
    pen.SetWidth(5);
    pen.SetColor(0x404040, nullptr);
    DRAW_STROKEANDFILLPATH both{};
    both.pPath = &path;
    both.pFillBrush = &brush;
    both.pPen = &pen;
    both.pClip = &clip;
    both.rcBounds = RECT{c.box.left, c.box.top, c.box.right + 1, c.box.bottom + 1};
    both.uForeMix = 13, both.uBackMix = 13;
    DRAW_FILLPATH fill{};
    BoxPath inside(100, 30, 120, 39);
    fill.pPath = &inside;
    fill.pBrush = &brush;
    fill.pClip = &clip;
    fill.rcBounds = RECT{100, 30, 121, 40};
    fill.uForeMix = 13;
    const auto tokens = OnPage([&] {
      s->pdl.EmitStrokeAndFillPath(1, &both);
      s->pdl.EmitFillPath(1, &fill);
    });
    std::set<std::string> defined;
    std::string selected, dump;
    int fills = 0;
    for (const auto& t : tokens) {
      dump += pcl::DumpPcl5Token(t) + "\n";
      if (t.Is("*c", 'G')) selected = t.value;
      if (t.Is("*c", 'W')) defined.insert(selected);
      if (t.Is("*c", 'P') && t.value == "4") {
        ++fills;
        EXPECT_TRUE(defined.count(selected) == 1) << "fill " << fills << " with pattern " << selected << "\n" << dump;
      }
    }
    // The outline's top row has a PCL part in the first case, and the other path's 10 rows.
    EXPECT_GE(fills, 10) << dump;
  }
}

// ---- colour images under clips, and masked blits ----

// A 24-bit image whose left half is red and right half blue.
void RedBlue(FakeObjBitmap& b, LONG w, LONG h) {
  b.SetFormat(w, h, 24, 1);
  const int stride = b.GetStride();
  for (LONG y = 0; y < h; ++y) {
    for (LONG x = 0; x < w; ++x) {
      BYTE* p = b.bits().data() + static_cast<size_t>(y) * stride + 3 * x;
      p[0] = x < w / 2 ? 0 : 255, p[1] = 0, p[2] = x < w / 2 ? 255 : 0;
    }
  }
}

TEST_F(Pcl5cColourClip, ImagesCutByClipsAreSentInsideThemAtTheDestinationScale) {
  // A 20 x 10 image stretched to 80 x 40 at (100, 100): red on x < 140, blue beyond.
  const struct {
    const char* why;
    std::vector<RECT> rects;
    bool mirror;
  } cases[] = {{"one rectangle across the colour edge", {{120, 110, 160, 130}}, false},
               {"two rectangles", {{100, 100, 110, 110}, {150, 120, 200, 160}}, false},
               {"mirrored: blue on the left", {{120, 110, 160, 130}}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Fresh();
    FakeObjBitmap source;
    RedBlue(source, 20, 10);
    qv::testing::FakeObjRegion one;
    one.SetRects(&c.rects[0], 0, nullptr);
    RectList several(c.rects);
    CApiObjRegion& clip = c.rects.size() > 1 ? static_cast<CApiObjRegion&>(several) : one;
    DRAW_STRETCHBLT blt{};
    blt.pSource = &source;
    blt.pClip = &clip;
    blt.cxSrc = 20, blt.cySrc = 10;
    blt.xDst = c.mirror ? 180 : 100, blt.yDst = 100, blt.cxDst = c.mirror ? -80 : 80, blt.cyDst = 40;
    blt.dwRop = 0xCC0020;
    const pcl::XlPage page = Drawn([&] { s->pdl.EmitStretchBlt(1, &blt); });
    ASSERT_GT(page.width, 0u);
    for (uint32_t y = 95; y < 145; ++y) {
      for (uint32_t x = 95; x < 185; ++x) {
        bool in = x >= 100 && x < 180 && y >= 100 && y < 140;
        bool clipped = false;
        for (const RECT& r : c.rects) clipped = clipped || (LONG(x) >= r.left && LONG(x) < r.right && LONG(y) >= r.top && LONG(y) < r.bottom);
        const uint8_t* px = page.At(x, y);
        const bool red = (x < 140) != c.mirror;
        if (in && clipped) {
          ASSERT_EQ(px[0], red ? 255 : 0) << x << "," << y;
          ASSERT_EQ(px[2], red ? 0 : 255) << x << "," << y;
        } else {
          ASSERT_EQ(px[0] + px[1] + px[2], 3 * 255) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(Pcl5cColourClip, MaskedBlitShowsTheSourceOnlyWhereTheMaskIsSet) {
  FakeObjBitmap source, mask;
  RedBlue(source, 16, 8);
  // The mask's left 4 columns clear: there the page (black ink) stays.
  OneBitImage(mask, std::vector<std::string>(8, "####............"));
  DRAW_BITBLT blt{};
  blt.pSource = &source;
  blt.pMask = &mask;
  blt.xDst = 200, blt.yDst = 100, blt.cxDst = 16, blt.cyDst = 8;
  blt.dwRop = 0xCC0020, blt.dwRopBack = 0xAA0029;
  const pcl::XlPage page = Drawn([&] {
    s->pdl.FillRectangle(200, 100, 215, 107, 0);
    s->pdl.EmitBitBlt(1, &blt);
  });
  ASSERT_GT(page.width, 0u);
  for (uint32_t x = 200; x < 216; ++x) {
    const uint8_t* px = page.At(x, 104);
    if (x < 204) {
      EXPECT_EQ(px[0] + px[1] + px[2], 0) << x;
    } else {
      EXPECT_EQ(px[0], x < 208 ? 255 : 0) << x;
      EXPECT_EQ(px[2], x < 208 ? 0 : 255) << x;
    }
  }
}

// ---- bitmap brushes ----

// A packed DIB of w x h pixels at `bpp`, its pixels from `pixel` (x, y from the top), with a
// colour table of `colours` entries.
std::vector<BYTE> PackedDib(LONG w, LONG h, WORD bpp, std::vector<RGBQUAD> colours,
                            const std::function<DWORD(LONG, LONG)>& pixel) {
  BITMAPINFOHEADER hd{};
  hd.biSize = sizeof hd, hd.biWidth = w, hd.biHeight = h, hd.biPlanes = 1, hd.biBitCount = bpp;
  hd.biClrUsed = static_cast<DWORD>(colours.size());
  const size_t stride = (static_cast<size_t>(bpp) * w + 31) / 32 * 4;
  std::vector<BYTE> dib(sizeof hd + colours.size() * sizeof(RGBQUAD) + stride * h, 0);
  std::memcpy(dib.data(), &hd, sizeof hd);
  if (!colours.empty()) std::memcpy(dib.data() + sizeof hd, colours.data(), colours.size() * sizeof(RGBQUAD));
  BYTE* bits = dib.data() + sizeof hd + colours.size() * sizeof(RGBQUAD);
  for (LONG y = 0; y < h; ++y) {
    BYTE* row = bits + static_cast<size_t>(h - 1 - y) * stride;
    for (LONG x = 0; x < w; ++x) {
      const DWORD v = pixel(x, y);
      if (bpp == 1) row[x / 8] |= static_cast<BYTE>((v & 1) << (7 - x % 8));
      if (bpp == 4) row[x / 2] |= static_cast<BYTE>(x % 2 == 0 ? (v & 15) << 4 : v & 15);
      if (bpp == 8) row[x] = static_cast<BYTE>(v);
      if (bpp == 24) row[3 * x] = static_cast<BYTE>(v), row[3 * x + 1] = static_cast<BYTE>(v >> 8), row[3 * x + 2] = static_cast<BYTE>(v >> 16);
    }
  }
  return dib;
}

// The header bytes of the pattern downloads of a stream: format, bits, height, width.
std::vector<std::string> PatternHeaders(const std::vector<pcl::Pcl5Token>& tokens) {
  std::vector<std::string> out;
  for (const auto& t : tokens) {
    if (!t.Is("*c", 'W') || t.data.size() < 8) continue;
    out.push_back(std::to_string(t.data[0]) + " " + std::to_string(t.data[2]) + " " +
                  std::to_string((t.data[4] << 8) | t.data[5]) + "x" + std::to_string((t.data[6] << 8) | t.data[7]));
  }
  return out;
}

// The rectangle filled with a brush of the packed DIB, copying, on a small one-bit target.
struct DibBrushFill {
  DibBrushFill(std::vector<BYTE>& dib, const RECT& rect) {
    brush.GetLogBrush()->lbStyle = BS_DIBPATTERNPT;
    brush.GetLogBrush()->lbHatch = reinterpret_cast<ULONG_PTR>(dib.data());
    target.SetFormat(64, 64, 1, 1);
    blt.pBitmap = &target;
    blt.pBrush = &brush;
    blt.rcBounds = rect;
    blt.uForeMix = 13;
  }
  DibBrushFill(const DibBrushFill&) = delete;
  qv::testing::FakeObjBrush brush;
  FakeObjBitmap target;
  DRAW_PATBLT blt{};
};

template <class F>
std::vector<pcl::Pcl5Token> PatternBlit(F& fixture, std::vector<BYTE>& dib) {
  DibBrushFill fill(dib, RECT{10, 10, 50, 50});
  return fixture.OnPage([&] { fixture.s->pdl.EmitPatBlt(1, &fill.blt); });
}

class Pcl5cPatternBrush : public MonoFixture<CPdlPcl5C, false> {
 public:
  using MonoFixture::Drawn;
  using MonoFixture::OnPage;
  using MonoFixture::s;
  using MonoFixture::Start;
  using MonoFixture::Fresh;
};

// PCL's colour patterns (format 1, at 300 dpi) hold palette indices only: a printer prints
// nothing for a pattern of another format or of direct colour.
TEST_F(Pcl5cPatternBrush, ColourPatternsGoAsPaletteIndices) {
  const auto stripes = [](LONG x, LONG) -> DWORD { return static_cast<DWORD>(x % 3); };
  const RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  // 512 colours: red 8 x, green 16 y, as the samples' 24-bit image.
  const auto gradient = [](LONG x, LONG y) -> DWORD { return 0x800000u | static_cast<DWORD>(16 * y) << 8 | static_cast<DWORD>(8 * x); };
  const struct {
    const char* why;
    std::vector<BYTE> dib;
    std::string header;  // format, bits, height x width of the cell (4 times at 600 dpi: twice at 300)
    int paletteEntries;
  } cases[] = {
      {"1 bit: indices with its two colours", PackedDib(8, 8, 1, {bw[0], bw[1]}, stripes), "1 1 16x16", 2},
      {"8 bits: its own indices", PackedDib(8, 8, 8, std::vector<RGBQUAD>(256, RGBQUAD{9, 9, 9, 0}), stripes), "1 8 16x16", 3},
      {"small 24-bit: three colours become a palette",
       PackedDib(8, 8, 24, {}, [](LONG x, LONG) -> DWORD { return x % 3 == 0 ? 0xFF0000u : x % 3 == 1 ? 0x00FF00u : 0x0000FFu; }),
       "1 8 16x16", 3},
      {"4 bits: its own indices", PackedDib(8, 8, 4, std::vector<RGBQUAD>(16, RGBQUAD{0, 0, 200, 0}), stripes), "1 8 16x16", 3},
      {"24-bit of more than 256 colours: reduced to 256", PackedDib(32, 16, 24, {}, gradient), "1 8 32x64", 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Fresh();
    std::vector<BYTE> dib = c.dib;
    const auto tokens = PatternBlit(*this, dib);
    EXPECT_EQ(PatternHeaders(tokens), (std::vector<std::string>{c.header}));
    int entries = 0;
    for (const auto& t : tokens) entries += t.Is("*v", 'I') ? 1 : 0;
    EXPECT_EQ(entries, c.paletteEntries);
    EXPECT_EQ(s->pdl.FillKind(), 2);
    EXPECT_EQ(s->pdl.FillValue(), 102u) << "a new pattern id";
  }
}

// A rectangle filled with an image brush prints as the brush's pattern, read back as a printer
// draws the stream: both of its colours inside the rectangle, no black box.
template <class F>
std::set<std::vector<int>> PatternRectColours(F& fixture, std::vector<BYTE>& dib) {
  DibBrushFill fill(dib, RECT{20, 20, 120, 120});
  const pcl::XlPage page = fixture.Drawn([&] { fixture.s->pdl.EmitPatBlt(1, &fill.blt); });
  std::set<std::vector<int>> colours;
  for (uint32_t y = 30; y < 110 && page.width != 0; ++y) {
    for (uint32_t x = 30; x < 110; ++x) colours.insert({page.At(x, y)[0], page.At(x, y)[1], page.At(x, y)[2]});
  }
  return colours;
}

TEST_F(Pcl5cPatternBrush, PatternRectanglePrintsItsPattern) {
  // 8 x 8, red on the left half, blue on the right.
  std::vector<BYTE> dib = PackedDib(8, 8, 24, {}, [](LONG x, LONG) -> DWORD { return x < 4 ? 0x0000FFu : 0xFF0000u; });
  const auto colours = PatternRectColours(*this, dib);
  EXPECT_EQ(colours, (std::set<std::vector<int>>{{255, 0, 0}, {0, 0, 255}}));
}

// A brush of more colours than a palette holds prints each pixel near its own colour: 256
// entries share the colour cube as cubes about 40 wide, so no channel need be more than about
// 20 off. Scattered colours (512, as a noise picture brush has them) lost their low bits, one
// more for every channel until they fit: nearly a pixel in two came out more than 24 off in a
// channel, up to 42.
TEST_F(Pcl5cPatternBrush, BrushOfManyColoursPrintsNearItsColours) {
  // A linear congruential generator (Knuth's MMIX constants), top bits taken.
  unsigned long long state = 875;
  std::vector<DWORD> noise(32 * 16);
  for (DWORD& v : noise) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    v = static_cast<DWORD>(state >> 40) & 0xFFFFFF;
  }
  std::vector<BYTE> dib = PackedDib(32, 16, 24, {}, [&](LONG x, LONG y) { return noise[static_cast<size_t>(y) * 32 + x]; });
  DibBrushFill fill(dib, RECT{0, 0, 256, 128});
  const pcl::XlPage page = Drawn([&] { s->pdl.EmitPatBlt(1, &fill.blt); });
  ASSERT_GT(page.width, 256u);
  int worst = 0, far = 0;
  // Each brush pixel four dots wide at 600 dpi: the middle of its square, over two cells each way.
  for (LONG by = 0; by < 32; ++by) {
    for (LONG bx = 0; bx < 64; ++bx) {
      const DWORD want = noise[static_cast<size_t>(by % 16) * 32 + bx % 32];
      const auto got = page.At(static_cast<uint32_t>(4 * bx + 2), static_cast<uint32_t>(4 * by + 2));
      int off = 0;
      for (int c = 0; c < 3; ++c) {
        off = std::max(off, std::abs(static_cast<int>(got[c]) - static_cast<int>((want >> (16 - 8 * c)) & 0xFF)));
      }
      worst = std::max(worst, off);
      far += off > 24 ? 1 : 0;
    }
  }
  EXPECT_EQ(far, 0) << "the worst channel is " << worst << " off";
}

// A brush too large for one printer pattern (200 x 200 pixels, four device pixels each) goes as
// images of its tiles, which start at the brush's origin: a page's brushes on a 2-up sheet
// have it at the page's corner. They started at the sheet's, out of phase with the page's.
TEST_F(Pcl5cPatternBrush, TilesOfALargeBrushStartAtItsOrigin) {
  // Blue on the left half (blue, green, red bytes), red on the right.
  std::vector<BYTE> dib = PackedDib(200, 200, 24, {}, [](LONG x, LONG) -> DWORD { return x < 100 ? 0x0000FFu : 0xFF0000u; });
  const std::vector<int> red{255, 0, 0}, blue{0, 0, 255};
  const struct {
    LONG originX;
    std::vector<int> at100, at220;  // the colours at x = 100 and x = 220
  } cases[] = {{0, blue, blue}, {200, red, blue}, {-600, red, blue}, {400, red, red}};
  for (const auto& c : cases) {
    SCOPED_TRACE("origin " + std::to_string(c.originX));
    Fresh();
    DibBrushFill fill(dib, RECT{0, 0, 400, 100});
    fill.brush.SetOrigin(c.originX, 0);
    const pcl::XlPage page = Drawn([&] { s->pdl.EmitPatBlt(1, &fill.blt); });
    ASSERT_GT(page.width, 220u);
    EXPECT_EQ((std::vector<int>{page.At(100, 50)[0], page.At(100, 50)[1], page.At(100, 50)[2]}), c.at100);
    EXPECT_EQ((std::vector<int>{page.At(220, 50)[0], page.At(220, 50)[1], page.At(220, 50)[2]}), c.at220);
  }
}

// A brush's cells start at its origin, which a page on a shared sheet (pages per sheet) has at
// its corner: the printer's cells started at the sheet's. Stripes of 8 dots (two brush pixels,
// four dots each at 600 dpi), black first: the colour at x = 4 tells the phase. Rectangles go
// through PCL's pattern reference point, paths through HP-GL/2's anchor corner.
// Fills a box path with the brush: the anchor corner written before its fill instruction is
// `anchor`, or none when it is "".
template <class F>
void ExpectAnchorBeforeFill(F& fixture, qv::testing::FakeObjBrush& brush, const std::string& fill, const char* anchor) {
  BoxPath path(0, 0, 100, 40);
  DRAW_FILLPATH fp{};
  fp.pBrush = &brush, fp.pPath = &path, fp.uForeMix = 13, fp.uBackMix = 13;
  std::string dump;
  for (const auto& t : fixture.OnPage([&] { fixture.s->pdl.EmitFillPath(1, &fp); })) dump += pcl::DumpPcl5Token(t) + "\n";
  const size_t ft = dump.find(fill);
  ASSERT_NE(ft, std::string::npos) << dump;
  const size_t ac = dump.rfind("HPGL AC", ft);
  if (*anchor == 0) {
    EXPECT_EQ(ac, std::string::npos) << dump;
  } else {
    ASSERT_NE(ac, std::string::npos) << dump;
    EXPECT_EQ(dump.substr(ac, dump.find('\n', ac) - ac), anchor);
  }
}

template <class F>
void CheckPatternPhase(F& fixture) {
  const RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  std::vector<BYTE> dib = PackedDib(8, 8, 1, {bw[0], bw[1]}, [](LONG x, LONG) -> DWORD { return (x / 2) % 2; });
  const struct {
    LONG originX, originY;
    bool blackAt4;
    const char* anchor;  // the anchor corner written before a path's fill, or "" for none
  } cases[] = {{0, 0, true, ""}, {8, 0, false, "HPGL AC 8,0"}, {16, 5, true, "HPGL AC 16,5"},
               {-600, 0, false, "HPGL AC 8,0"}, {-8, -1, false, "HPGL AC 24,31"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("origin " + std::to_string(c.originX) + "," + std::to_string(c.originY));
    fixture.Fresh();
    DibBrushFill fill(dib, RECT{0, 0, 100, 40});
    fill.brush.SetOrigin(c.originX, c.originY);
    const pcl::XlPage page = fixture.Drawn([&] { fixture.s->pdl.EmitPatBlt(1, &fill.blt); });
    ASSERT_GT(page.width, 40u);
    EXPECT_EQ(page.At(4, 20)[0] == 0, c.blackAt4);
    EXPECT_EQ(page.At(12, 20)[0] == 0, !c.blackAt4);

    fixture.Fresh();
    qv::testing::FakeObjBrush brush;
    brush.GetLogBrush()->lbStyle = BS_DIBPATTERNPT;
    brush.GetLogBrush()->lbHatch = reinterpret_cast<ULONG_PTR>(dib.data());
    brush.SetOrigin(c.originX, c.originY);
    ExpectAnchorBeforeFill(fixture, brush, "HPGL FT 22", c.anchor);
  }
}

TEST_F(Pcl5cPatternBrush, PatternCellsStartAtTheBrushOrigin) { CheckPatternPhase(*this); }

// The printer's own hatch (a hatch on white) tiles from PCL's pattern reference point in a
// rectangle and from HP-GL/2's anchor corner in a path, as a picture brush does: its cells, 32
// dots at 600 dpi, start at the brush's origin. They started at the page's corner whatever the
// origin: a poster's tiles and the pages of a shared sheet printed their hatch lines off the
// places GDI gives them.
template <class F>
void CheckHatchPhase(F& fixture) {
  const struct {
    LONG originX, originY;
    const char* reference;  // the pattern reference point written before the rectangle, or ""
    const char* anchor;     // the anchor corner written before the path's fill, or ""
  } cases[] = {{0, 0, "", ""},
               {8, 0, "8,0", "HPGL AC 8,0"},
               {40, 5, "8,5", "HPGL AC 8,5"},
               {-600, 0, "8,0", "HPGL AC 8,0"},
               {-8, -1, "24,31", "HPGL AC 24,31"},
               {64, -32, "", ""}};
  const auto hatch = [](qv::testing::FakeObjBrush& brush, LONG x, LONG y) {
    brush.GetLogBrush()->lbStyle = BS_HATCHED;
    brush.GetLogBrush()->lbHatch = HS_CROSS;
    brush.GetLogBrush()->lbColor = 0;
    brush.SetBackColor(0xFFFFFF);
    brush.SetOrigin(x, y);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("origin " + std::to_string(c.originX) + "," + std::to_string(c.originY));
    fixture.Fresh();
    std::vector<BYTE> noPicture;
    DibBrushFill fill(noPicture, RECT{0, 0, 100, 40});
    hatch(fill.brush, c.originX, c.originY);
    // The reference points set (at the cursor's place) and the rectangles filled.
    std::string pcl, reference;
    for (const auto& t : fixture.OnPage([&] { fixture.s->pdl.EmitPatBlt(1, &fill.blt); })) {
      if (t.Is("*p", 'X')) reference = t.value + ",";
      if (t.Is("*p", 'Y')) reference += t.value;
      if (t.Is("*p", 'R')) pcl += "R " + reference + "\n";
      if (t.Is("*c", 'P')) pcl += pcl::DumpPcl5Token(t) + "\n";
    }
    EXPECT_EQ(pcl, (*c.reference != 0 ? "R " + std::string(c.reference) + "\n" : std::string()) + "*c 3 P\n");

    fixture.Fresh();
    qv::testing::FakeObjBrush brush;
    hatch(brush, c.originX, c.originY);
    ExpectAnchorBeforeFill(fixture, brush, "HPGL FT 21", c.anchor);
  }
}

TEST_F(Pcl5cPatternBrush, HatchCellsStartAtTheBrushOrigin) { CheckHatchPhase(*this); }

class Pcl5ePatternBrush : public MonoFixture<CPdlPcl5e> {
 public:
  using MonoFixture::Drawn;
  using MonoFixture::OnPage;
  using MonoFixture::s;
  using MonoFixture::Start;
  using MonoFixture::Fresh;
};

TEST_F(Pcl5ePatternBrush, PatternCellsStartAtTheBrushOrigin) { CheckPatternPhase(*this); }

TEST_F(Pcl5ePatternBrush, HatchCellsStartAtTheBrushOrigin) { CheckHatchPhase(*this); }

TEST_F(Pcl5ePatternBrush, PatternRectanglePrintsItsPattern) {
  // 8 x 8 of 4-pixel black and white squares, dithered to the same two.
  const RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  std::vector<BYTE> dib = PackedDib(8, 8, 1, {bw[0], bw[1]}, [](LONG x, LONG y) -> DWORD { return (x / 4 + y / 4) % 2; });
  const auto colours = PatternRectColours(*this, dib);
  EXPECT_EQ(colours, (std::set<std::vector<int>>{{0, 0, 0}, {255, 255, 255}}));
}

// Bit-field pattern brushes of 16 and 32 bits, as PCL5c's colour pattern and PCL5e's
// halftoned one take them: the layout read from the masks (after a 40-byte header or inside a
// larger one), zero masks standing for the depth's default. Masks that cannot be read send no
// pattern.
struct DeepPatternCase {
  qv::testing::DeepPatternDibShape shape;
  bool prints;
  const char* why;
};

std::vector<DeepPatternCase> DeepPatternCases() {
  using L = qv::testing::DeepLayout;
  static const DWORD kZero[3] = {0, 0, 0}, kNoGreen[3] = {0xF800, 0, 0x1F}, kOverlap[3] = {0xFC00, 0x7E0, 0x1F},
                     kHoles[3] = {0xF400, 0x7E0, 0x1F};
  return {
      {{L::Rgb555, false}, true, "16 bits without masks: 5-5-5"},
      {{L::Rgb555, true}, true, "16 bits, 5-5-5 masks"},
      {{L::Rgb565, true}, true, "16 bits, 5-6-5 masks"},
      {{L::Rgb565, true, 124}, true, "16 bits, 5-6-5 masks inside a large header"},
      {{L::Bgr32, true}, true, "32 bits, masks of blue first"},
      {{L::Rgb32, true}, true, "32 bits, masks of red first"},
      {{L::Rgb32, true, 108}, true, "32 bits, masks of red first inside a large header"},
      {{L::Rgb555, true, 40, kZero}, true, "16 bits, zero masks: 5-5-5"},
      {{L::Rgb565, true, 40, kNoGreen}, false, "an empty channel mask"},
      {{L::Rgb565, true, 40, kOverlap}, false, "overlapping masks"},
      {{L::Rgb565, true, 40, kHoles}, false, "a mask with a hole"},
  };
}

TEST_F(Pcl5cPatternBrush, BitFieldPatternsPrintTheirColours) {
  for (const auto& c : DeepPatternCases()) {
    SCOPED_TRACE(c.why);
    Fresh();
    std::vector<BYTE> dib = qv::testing::DeepPatternDib(c.shape);
    if (!c.prints) {
      EXPECT_TRUE(PatternHeaders(PatternBlit(*this, dib)).empty());
      continue;
    }
    EXPECT_EQ(PatternRectColours(*this, dib), (std::set<std::vector<int>>{{255, 0, 0}, {0, 0, 255}}));
  }
}

// In black and white each layout halftones to the cell of the 24-bit brush of the same colours.
TEST_F(Pcl5ePatternBrush, BitFieldPatternsHalftoneAsTheirColours) {
  const auto cellOf = [&](std::vector<BYTE> dib) {
    std::vector<std::string> cells;
    for (const auto& t : PatternBlit(*this, dib)) {
      if (t.Is("*c", 'W')) cells.emplace_back(t.data.begin(), t.data.end());
    }
    return cells;
  };
  Fresh();
  const std::vector<std::string> expected = cellOf(qv::testing::DeepPatternDib({qv::testing::DeepLayout::Bgr24, false}));
  ASSERT_EQ(expected.size(), 1u);
  for (const auto& c : DeepPatternCases()) {
    SCOPED_TRACE(c.why);
    Fresh();
    EXPECT_EQ(cellOf(qv::testing::DeepPatternDib(c.shape)), c.prints ? expected : std::vector<std::string>{});
  }
}

TEST_F(Pcl5eMono, PatternCellsFollowThePatternScalingAndTheModel) {
  const auto checker = [](LONG x, LONG y) -> DWORD { return static_cast<DWORD>((x + y) % 2); };
  const struct {
    const char* why;
    WORD scaling;  // bits 11-13 of the image options
    LONG dpi;
    LONG oemResId;
    std::string header;
  } cases[] = {{"auto at 600 dpi: 4 times", 0, 600, 0, "20 1 32x32"},
               {"fine: its own size", 3 << 11, 600, 0, "20 1 8x8"},
               {"medium: twice", 2 << 11, 600, 0, "20 1 16x16"},
               {"auto at 300 dpi: twice", 0, 300, 0, "20 1 16x16"},
               {"a model that takes patterns at their size", 0, 600, 3, "20 1 8x8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Model({{"OEMResID", c.oemResId}});
    Main().imageOptions = c.scaling;
    Dm().dmPrintQuality = static_cast<SHORT>(c.dpi);
    Fresh();
    std::vector<BYTE> dib = PackedDib(8, 8, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, checker);
    qv::testing::FakeObjBrush brush;
    brush.GetLogBrush()->lbStyle = BS_DIBPATTERNPT;
    brush.GetLogBrush()->lbHatch = reinterpret_cast<ULONG_PTR>(dib.data());
    FakeObjBitmap target;
    target.SetFormat(64, 64, 1, 1);
    DRAW_PATBLT blt{};
    blt.pBitmap = &target;
    blt.pBrush = &brush;
    blt.rcBounds = RECT{10, 10, 50, 50};
    blt.uForeMix = 13;
    const auto tokens = OnPage([&] { s->pdl.EmitPatBlt(1, &blt); });
    EXPECT_EQ(PatternHeaders(tokens), (std::vector<std::string>{c.header}));
    // A checkerboard keeps half its cell inked.
    for (const auto& t : tokens) {
      if (!t.Is("*c", 'W')) continue;
      int ink = 0;
      for (size_t i = 12; i < t.data.size(); ++i) ink += __builtin_popcount(t.data[i]);
      const int cell = ((t.data[4] << 8) | t.data[5]) * ((t.data[6] << 8) | t.data[7]);
      EXPECT_EQ(ink * 2, cell);
    }
  }
}

TEST_F(Pcl5cPatternBrush, UnreadablePatternKeepsTheFill) {
  std::vector<BYTE> dib = PackedDib(8, 8, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, [](LONG, LONG) -> DWORD { return 0; });
  for (const int field : {0, 1, 2}) {
    std::vector<BYTE> bad = dib;
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(bad.data());
    if (field == 0) h->biSize = 12;       // an old core header
    if (field == 1) h->biBitCount = 2;    // a depth no printer takes
    if (field == 2) h->biWidth = 100000;  // larger than a pattern can be
    Fresh();
    const auto tokens = PatternBlit(*this, bad);
    EXPECT_TRUE(PatternHeaders(tokens).empty()) << field;
  }
}

// ---- the watermark hook ----

class FakeWatermark : public qv::testing::FeatureSetStubsOf<CApiWatermark> {
 public:
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_WATERMARK; }
  bool DrawOnPage(int language, CApiPDL* pdl, CApiPrintJob*, int event, LONG, LONG, LONG, LONG, FLOAT, LONG page,
                  const PAGE_INFO_PAIR*) override {
    calls += std::to_string(language) + "/" + std::to_string(event) + "/" + std::to_string(page) + " ";
    last = pdl;
    return true;
  }
  std::string calls;
  CApiPDL* last = nullptr;
};

class MainSet : public qv::testing::FeatureSetStubsOf<CApiFeatureSet> {
 public:
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_MAIN; }
};

TEST_F(Pcl5cMono, WatermarkSetDrawsThroughTheObjectInItsLanguage) {
  MainSet main;
  FakeWatermark mark, second;
  const struct {
    std::vector<CApiCommonFeatureSet*> sets;
    bool draws;
  } cases[] = {{{}, false}, {{&mark}, false}, {{&main, nullptr, &mark, &second}, true}};
  for (const auto& c : cases) {
    for (bool mono : {false, true}) {
      mark.calls.clear();
      std::vector<CApiCommonFeatureSet*> sets = c.sets;
      FEATURESET_LIST list{sets.data(), static_cast<DWORD>(sets.size())};
      s->job.featureSets = sets.empty() ? nullptr : &list;
      CPdlPcl5C colour;
      CPdlPcl5e monochrome;
      CPdlPcl5C& object = mono ? static_cast<CPdlPcl5C&>(monochrome) : colour;
      object.SetPrintJob(&s->job);
      EXPECT_TRUE(object.WatermarkPageEvent(1, 0, 0, 100, 100, 1, 3, nullptr));
      EXPECT_TRUE(object.WatermarkPageEvent(2, 0, 0, 100, 100, 1, 3, nullptr));
      const std::string l = mono ? "2" : "1";
      EXPECT_EQ(mark.calls, c.draws ? l + "/1/3 " + l + "/2/3 " : "");
      if (c.draws) {
        EXPECT_EQ(mark.last, static_cast<CApiPDL*>(&object));
      }
      EXPECT_EQ(second.calls, "");
    }
  }
  s->job.featureSets = nullptr;
}

}  // namespace

namespace {

// Brushes of 200 x 200 pixels fill a one-inch square at 600 dpi. PCL XL prints a brush pixel as
// 4 x 4 device pixels at 600 dpi with pattern scaling "Auto" (its pattern size times the
// multiplier), tiling from the page's origin: so the square shows the brush's columns and rows
// 150 to 199, then 0 to 99. The pattern commands cannot carry such cells whole (four times 200
// is 800 pixels a side); each printed cell of the brush's picture must still stand where that
// tile puts it, in its colour, read by the project's renderer and by gpcl6.
struct BigBrushCase {
  const char* why;
  std::vector<BYTE> dib;
  LONG cell;                                  // brush pixels a side of one square of its picture
  std::function<DWORD(LONG, LONG)> colour;    // 0xRRGGBB of the picture at brush pixel x, y
  bool tiled = false;                         // no pattern command carries it at any size
};

std::vector<BigBrushCase> BigBrushCases() {
  const RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  const auto checker = [](LONG x, LONG y) -> DWORD { return static_cast<DWORD>((x / 25 + y / 25) % 2); };
  // 16 squares of 50 brush pixels in colours far apart in grey too.
  const auto grid = [](LONG x, LONG y) -> DWORD {
    const DWORD i = static_cast<DWORD>(x / 50 + 4 * (y / 50));
    return ((i * 53) % 256) << 16 | ((255 - i * 16) % 256) << 8 | ((i * 97 + 40) % 256);
  };
  // The grid with a little of every pixel's place in red and green: 1,024 colours, more than a
  // palette of a pattern holds, so that no pattern command carries it at any size.
  const auto fine = [grid](LONG x, LONG y) -> DWORD {
    const DWORD g = grid(x, y);
    return (((g >> 16) & 0xF0) | static_cast<DWORD>(x % 8)) << 16 | (((g >> 8) & 0xF0) | static_cast<DWORD>(y % 8)) << 8 | (g & 0xFF);
  };
  return {
      {"1 bit", PackedDib(200, 200, 1, {bw[0], bw[1]}, checker), 25,
       [checker](LONG x, LONG y) -> DWORD { return checker(x, y) ? 0xFFFFFFu : 0; }},
      // PackedDib writes 24-bit values blue first from the low byte: 0xRRGGBB as given.
      {"24 bits", PackedDib(200, 200, 24, {}, grid), 50, grid},
      {"24 bits, 1,024 colours", PackedDib(200, 200, 24, {}, fine), 50, fine, true},
  };
}

// Each square of the picture inside the one-inch square, 40 device pixels in from its edges,
// averaged; the expected colour (or grey, by the monochrome driver's rule) beside it.
struct CellReading {
  int got[3], want[3];
  LONG x, y;
};

template <class Pixel>
std::vector<CellReading> ReadCells(const BigBrushCase& c, bool grey, Pixel&& pixel) {
  std::vector<CellReading> out;
  const LONG side = 4 * c.cell;
  for (LONG y0 = 600; y0 < 1200; y0 += side) {
    for (LONG x0 = 600; x0 < 1200; x0 += side) {
      const DWORD want = c.colour((x0 / 4) % 200, (y0 / 4) % 200);
      CellReading r{{0, 0, 0}, {static_cast<int>(want >> 16), static_cast<int>((want >> 8) & 0xFF), static_cast<int>(want & 0xFF)}, x0, y0};
      long sum[3] = {0, 0, 0}, n = 0;
      for (LONG y = y0 + 40; y < y0 + side - 40; ++y) {
        for (LONG x = x0 + 40; x < x0 + side - 40; ++x) {
          int rgb[3];
          pixel(x, y, rgb);
          for (int k = 0; k < 3; ++k) sum[k] += rgb[k];
          ++n;
        }
      }
      for (int k = 0; k < 3; ++k) r.got[k] = static_cast<int>(sum[k] / std::max(n, 1L));
      if (grey) {
        const int g = (5 * r.want[0] + 9 * r.want[1] + 2 * r.want[2]) >> 4;
        r.want[0] = r.want[1] = r.want[2] = g;
      }
      out.push_back(r);
    }
  }
  return out;
}

void ExpectCells(const std::vector<CellReading>& cells, const std::string& reader) {
  // A halftone averages to within a few levels of its grey; the colour road prints exact colours.
  for (const CellReading& r : cells) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(r.got[k], r.want[k], 40) << reader << ": the square at " << r.x << "," << r.y << ", channel " << k;
    }
  }
}

// How the one-inch square is filled: a pattern blit, or a path (the fixture's render module
// fills a path's box).
enum class BigBrushFill { Blit, Path, StrokeAndFill };

template <class F>
void PrintBigBrushes(F& fixture, bool mono, BigBrushFill how = BigBrushFill::Blit) {
  for (const BigBrushCase& c : BigBrushCases()) {
    // A shape other than a rectangle differs only for a brush that goes as tiles.
    if (how != BigBrushFill::Blit && !c.tiled) continue;
    SCOPED_TRACE(c.why);
    fixture.Fresh();
    std::vector<BYTE> dib = c.dib;
    DibBrushFill fill(dib, RECT{600, 600, 1199, 1199});
    fixture.Start();
    BoxPath path(600, 600, 1199, 1199);
    if (how == BigBrushFill::Blit) {
      fixture.s->pdl.EmitPatBlt(1, &fill.blt);
    } else if (how == BigBrushFill::Path) {
      DRAW_FILLPATH f{};
      f.pBitmap = &fill.target;
      f.pPath = &path;
      f.pBrush = &fill.brush;
      f.rcBounds = RECT{600, 600, 1199, 1199};
      f.uForeMix = 13;
      fixture.s->pdl.EmitFillPath(1, &f);
    } else {
      qv::testing::FakeObjPen pen;
      pen.SetWidth(1);
      pen.SetColor(0x000000, nullptr);
      DRAW_STROKEANDFILLPATH f{};
      f.pBitmap = &fill.target;
      f.pPath = &path;
      f.pFillBrush = &fill.brush;
      f.pPen = &pen;
      f.rcBounds = RECT{600, 600, 1200, 1200};
      f.uForeMix = 13;
      f.uBackMix = 13;
      fixture.s->pdl.EmitStrokeAndFillPath(1, &f);
    }
    fixture.s->pdl.EmitEndPage(1, 0);
    fixture.s->pdl.EmitEndDoc(1);
    const std::string job(fixture.s->job.output().begin(), fixture.s->job.output().end());

    const pcl::Pcl5RenderResult r = pcl::RenderPcl5(std::vector<uint8_t>(job.begin(), job.end()));
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.pages.size(), 1u);
    const pcl::XlPage& page = r.pages[0];
    const LONG left = static_cast<LONG>(r.logicalLeft[0]);
    ExpectCells(ReadCells(c, mono, [&](LONG x, LONG y, int* rgb) {
                  const uint8_t* p = page.At(static_cast<uint32_t>(x + left), static_cast<uint32_t>(y));
                  rgb[0] = p[0], rgb[1] = p[1], rgb[2] = p[2];
                }),
                "the project's renderer");

    if (!qv::pdl::test::HaveGpcl6()) {
      std::printf("gpcl6 not found (QV_GPCL6): the independent reading is left out\n");
      continue;
    }
    std::vector<qv::pdl::test::Gpcl6Page> read;
    std::string error;
    ASSERT_TRUE(qv::pdl::test::ReadWithGpcl6(job, mono ? "pgmraw" : "ppmraw", 600, read, error)) << error;
    ASSERT_EQ(read.size(), 1u);
    // The logical page is moved onto the printable area's corner, at the paper's corner here (the
    // fixture's printable area is the whole paper).
    ExpectCells(ReadCells(c, mono, [&](LONG x, LONG y, int* rgb) {
                  const uint8_t* p = read[0].At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                  for (int k = 0; k < 3; ++k) rgb[k] = p[read[0].channels == 3 ? k : 0];
                }),
                "gpcl6");
  }
}

}  // namespace

TEST_F(Pcl5cPatternBrush, BrushesLargerThanAPatternPrintAtTheirTileSize) { PrintBigBrushes(*this, false); }
// A path, filled alone or with its outline, shows the brush's picture as a rectangle does, not
// one colour for the whole shape.
TEST_F(Pcl5cPatternBrush, PathsFilledWithBrushesLargerThanAPatternShowThePicture) {
  PrintBigBrushes(*this, false, BigBrushFill::Path);
  PrintBigBrushes(*this, false, BigBrushFill::StrokeAndFill);
}

TEST_F(Pcl5ePatternBrush, BrushesLargerThanAPatternPrintAtTheirTileSize) { PrintBigBrushes(*this, true); }

namespace {

// An image of several adaptive blocks whose later blocks each start at a row that is nearly all
// zero bytes (black in colour, no ink in one bit): a few bytes of delta row against a cleared
// seed, and quite another row against the last one of the block before. The other rows are
// noise with no two equal bytes side by side, which neither PackBits nor a delta row shortens:
// sent unencoded, 9003 bytes with their header for 3000 colour pixels (three to a block, so
// every fourth row opens one), 378 for 3000 one-bit pixels (86 to the first block, then the
// nearly blank row and 86 more: every 87th row opens one).
// `start` starts the document and its page on `pdl`, which prints into `job`.
void PrintImageOverSeveralBlocks(const std::function<void()>& start, CPdlPcl5C& pdl, qv::pdl::test::PdlJob& job,
                                 bool oneBit) {
  const LONG w = 3000, h = oneBit ? 300 : 48;
  const auto opensBlock = [&](LONG y) { return oneBit ? y % 87 == 86 : y % 4 == 3; };
  const LONG bytes = oneBit ? w / 8 : 3 * w;
  FakeObjBitmap source;
  source.SetFormat(w, h, oneBit ? 1 : 24, 1);
  if (oneBit) {
    source.GetColorTable()[0] = RGBQUAD{0, 0, 0, 0};
    source.GetColorTable()[1] = RGBQUAD{255, 255, 255, 0};
  }
  const int stride = source.GetStride();
  uint32_t noise = 12345;
  // The rows as the printer gets them: ink bits, or red, green and blue.
  std::vector<std::vector<BYTE>> sent(static_cast<size_t>(h), std::vector<BYTE>(static_cast<size_t>(bytes), 0));
  for (LONG y = 0; y < h; ++y) {
    std::vector<BYTE>& o = sent[static_cast<size_t>(y)];
    for (LONG i = 0; i < bytes; ++i) {
      if (opensBlock(y)) {
        // A few dots: ink in one bit, white pixels in colour.
        const bool dot = oneBit ? i % 500 == 7 : (i / 3) % 500 == 7;
        o[static_cast<size_t>(i)] = dot ? (oneBit ? BYTE{0x10} : BYTE{255}) : BYTE{0};
        continue;
      }
      do {
        noise = noise * 1103515245u + 12345u;
        o[static_cast<size_t>(i)] = static_cast<BYTE>(noise >> 16);
      } while (i > 0 && o[static_cast<size_t>(i)] == o[static_cast<size_t>(i) - 1]);
    }
    BYTE* row = source.bits().data() + static_cast<size_t>(h - 1 - y) * stride;
    for (LONG i = 0; i < bytes; ++i) {
      // One bit: 1 is white paper in the source. Colour: the DIB keeps blue first.
      row[i] = oneBit ? static_cast<BYTE>(~o[static_cast<size_t>(i)]) : o[static_cast<size_t>(i / 3 * 3 + 2 - i % 3)];
    }
  }
  FakeObjBitmap target;
  target.SetFormat(64, 64, 1, 1);
  DRAW_BITBLT blt{};
  blt.pBitmap = &target;
  blt.pSource = &source;
  blt.xDst = 300, blt.yDst = 300, blt.cxDst = w, blt.cyDst = h;
  blt.dwRop = 0xCC0020;
  start();
  pdl.EmitBitBlt(1, &blt);
  pdl.EmitEndPage(1, 0);
  pdl.EmitEndDoc(1);
  const std::string stream(job.output().begin(), job.output().end());
  std::string error;
  int blocks = 0, mode = 0;
  for (const auto& t : pcl::ReadAllPcl5(std::vector<uint8_t>(stream.begin(), stream.end()), &error)) {
    if (t.Is("*b", 'M')) mode = t.Int();
    blocks += t.Is("*b", 'W') && mode == 5 ? 1 : 0;
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(blocks, oneBit ? 4 : 13) << "adaptive blocks";

  // `colour` (x, y, rgb) reads the page at the image's pixel; `grey` readers are held to the
  // black-and-white rows only.
  const auto compare = [&](const std::string& reader, bool grey, auto&& colour) {
    long wrong = 0;
    LONG firstY = -1;
    for (LONG y = 0; y < h; ++y) {
      if (grey && !oneBit && !opensBlock(y)) continue;
      const std::vector<BYTE>& o = sent[static_cast<size_t>(y)];
      for (LONG x = 0; x < w; ++x) {
        int got[3];
        colour(x + 300, y + 300, got);
        int want[3];
        if (oneBit) {
          const int v = (o[static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1 ? 0 : 255;
          want[0] = want[1] = want[2] = v;
        } else {
          for (int k = 0; k < 3; ++k) want[k] = o[static_cast<size_t>(3 * x + k)];
        }
        bool same = true;
        for (int k = 0; k < 3; ++k) same = same && std::abs(got[k] - want[k]) <= (grey ? 127 : 0);
        if (!same) {
          ++wrong;
          if (firstY < 0) firstY = y;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << reader << ": pixels that differ from the image, the first in row " << firstY;
  };
  const pcl::Pcl5RenderResult r = pcl::RenderPcl5(std::vector<uint8_t>(stream.begin(), stream.end()));
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.pages.size(), 1u);
  const LONG left = static_cast<LONG>(r.logicalLeft[0]);
  compare("the project's renderer", false, [&](LONG x, LONG y, int* rgb) {
    const uint8_t* p = r.pages[0].At(static_cast<uint32_t>(x + left), static_cast<uint32_t>(y));
    rgb[0] = p[0], rgb[1] = p[1], rgb[2] = p[2];
  });
  if (!qv::pdl::test::HaveGpcl6()) {
    std::printf("gpcl6 not found (QV_GPCL6): the independent readings are left out\n");
    return;
  }
  // gpcl6's 1-bit device reads one-bit streams; a colour raster it draws through its own
  // halftone, not as the image's colours.
  for (const char* device : {"pbmraw", "pgmraw", "ppmraw"}) {
    if (!oneBit && std::string(device) == "pbmraw") continue;
    std::vector<qv::pdl::test::Gpcl6Page> read;
    ASSERT_TRUE(qv::pdl::test::ReadWithGpcl6(stream, device, 600, read, error)) << device << ": " << error;
    ASSERT_EQ(read.size(), 1u) << device;
    // The logical page is moved onto the printable area's corner, the paper's here.
    compare(std::string("gpcl6 ") + device, read[0].channels == 1, [&](LONG x, LONG y, int* rgb) {
      const uint8_t* p = read[0].At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      for (int k = 0; k < 3; ++k) rgb[k] = p[read[0].channels == 3 ? k : 0];
    });
  }
}

}  // namespace

TEST_F(Pcl5cColourClip, ImageOverSeveralRasterBlocksReadsTheSameEverywhere) {
  PrintImageOverSeveralBlocks([this] { Start(); }, s->pdl, s->job, false);
}

TEST_F(Pcl5eMono, ImageOverSeveralRasterBlocksReadsTheSameEverywhere) {
  Model({{"ModelGeneration", 1}});  // a model that takes adaptive blocks
  Fresh();
  PrintImageOverSeveralBlocks([this] { Start(); }, s->pdl, s->job, true);
}
