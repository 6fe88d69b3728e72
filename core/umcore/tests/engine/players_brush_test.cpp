// Brush records played into the job's brushes: what a pattern record may ask for, and the
// brushes a page turned into its cell paints with.
#include <climits>
#include <cstddef>

#include "controller_support.h"
#include "testing/stubs.h"

namespace ctltest {
namespace {

using W = JournalWriter;

// A pattern brush record makes a pattern only of a depth a DIB has, on one plane; any other
// record is refused before its pattern is sized, so that its numbers cannot ask for gigabytes.
TEST(BrushRecords, PatternsOnlyOfTheDepthsADibHas) {
  const struct {
    DWORD bitsPerPixel, planes;
    bool made;
    const char* why;
  } cases[] = {
      {1, 1, true, "1 bpp"},
      {4, 1, true, "4 bpp"},
      {8, 1, true, "8 bpp"},
      {16, 1, true, "16 bpp"},
      {24, 1, true, "24 bpp"},
      {32, 1, true, "32 bpp"},
      {8, 0, true, "no plane count, read as one"},
      {0, 1, false, "no bits"},
      {2, 1, false, "2 bpp, no DIB's depth"},
      {1, 2, false, "two planes"},
      {0xFFFF, 0x7FFF, false, "the fuzzer's record: a 24 GB pattern"},
      {0x10001, 1, false, "a depth that would read as 1 bpp cut to 16 bits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ControllerPrinterData pd;
    ControllerJob job(&pd);
    CUserDriver driver;
    JREC_BRUSH_RECORD r{};
    r.dwBrushId = JOURNAL_BRUSH_FIRST_REALIZED + 5;
    r.dwTargetId = static_cast<DWORD>(JOURNAL_SURFACE_DEVICE);
    r.dwKind = JBRUSH_KIND_PATTERN;
    JBRUSH_PATTERN pat{};
    pat.dwBitsPerPixel = c.bitsPerPixel;
    pat.dwOne = c.planes;
    pat.dwTableKind = JBRUSH_TABLE_RGB;
    pat.cx = 8;
    pat.cy = 8;
    pat.cjBits = 8 * 32;  // eight rows of the deepest pattern
    W::Bytes tail(sizeof pat + pat.cjBits, 0x55);
    std::memcpy(tail.data(), &pat, sizeof pat);
    const W::Bytes rec = W::Fixed(r, JREC_BRUSH, tail);
    DWORD consumed = 0;
    driver.PlayRecords(&job, rec.data(), static_cast<DWORD>(rec.size()), &consumed, false);
    CObjBrush* brush = nullptr;
    for (const auto& b : job.GetObjectStore()->Brushes()) {
      if (b->GetColorKey() == r.dwBrushId) brush = b.get();
    }
    const void* dib = brush ? brush->GetPatternDib() : nullptr;
    EXPECT_EQ(dib != nullptr, c.made);
    if (dib) {
      BITMAPINFOHEADER h;
      std::memcpy(&h, dib, sizeof h);
      EXPECT_EQ(h.biBitCount, c.bitsPerPixel);
      EXPECT_EQ(h.biPlanes, 1);
    }
  }
}

// A render module that turns a one-bit picture a quarter, rows padded to 32 bits: direction 2
// sends column x, row y of a W x H source to column H - 1 - y, row x; any other direction to
// column y, row W - 1 - x.
class TurningRender : public qv::testing::RenderStubs {
 public:
  int RotateBitmap90(const BYTE* in, LONG* width, LONG* height, int bitsPerPixel, BYTE* out, int direction) override {
    if (!out || bitsPerPixel != 1) return 0;
    const LONG w = *width, h = std::abs(*height);
    const auto stride = [](LONG pixels) { return static_cast<size_t>((pixels + 31) / 32 * 4); };
    std::memset(out, 0, stride(h) * static_cast<size_t>(w));
    for (LONG y = 0; y < h; ++y) {
      for (LONG x = 0; x < w; ++x) {
        if (!((in[stride(w) * static_cast<size_t>(y) + x / 8] >> (7 - x % 8)) & 1)) continue;
        const LONG cx = direction == 2 ? h - 1 - y : y, cy = direction == 2 ? x : w - 1 - x;
        out[stride(h) * static_cast<size_t>(cy) + cx / 8] |= static_cast<BYTE>(0x80 >> (cx % 8));
      }
    }
    std::swap(*width, *height);
    return 1;
  }
};

class TurnedPageBrushTest : public ControllerTest {
 protected:
  static constexpr DWORD kBrush = JOURNAL_BRUSH_FIRST_REALIZED + 7;

  // A page of 2-up, scaled by a half; turned for its orientation when `turned`.
  CApiPrintJob* StartPage(SHORT orientation, bool turned) {
    Main()->pagesPerSheet = 2;
    CApiPrintJob* job = StartDocument();
    if (!job) return nullptr;
    job_->SetRender(&render_);
    driver_->DrvSplStartPage(job);
    DevMode()->dmOrientation = orientation;
    PAGE_TRANSFORM* t = job->GetPageTransform();
    t->fl |= PAGE_TRANSFORM_SCALE | (turned ? PAGE_TRANSFORM_TURN : 0);
    t->eScale = 0.5f;
    return job;
  }
  void EndPage(CApiPrintJob* job) {
    driver_->DrvSplEndPage(job);
    driver_->DrvSplEndDoc(job);
  }
  static W::Bytes Hatch(DWORD style) {
    JREC_BRUSH_RECORD r{};
    r.dwBrushId = kBrush;
    r.dwTargetId = static_cast<DWORD>(JOURNAL_SURFACE_DEVICE);
    r.dwKind = style;
    const JBRUSH_HATCH colours{0x0000FF, 0xFFFFFF};
    W::Bytes tail(sizeof colours);
    std::memcpy(tail.data(), &colours, sizeof colours);
    return W::Fixed(r, JREC_BRUSH, tail);
  }
  // A one-bit pattern 8 wide and 4 high (rows of 4 bytes) with its two colours.
  static W::Bytes Pattern(const std::vector<BYTE>& rows) {
    JREC_BRUSH_RECORD r{};
    r.dwBrushId = kBrush;
    r.dwTargetId = static_cast<DWORD>(JOURNAL_SURFACE_DEVICE);
    r.dwKind = JBRUSH_KIND_PATTERN;
    JBRUSH_PATTERN pat{};
    pat.dwBitsPerPixel = 1;
    pat.dwOne = 1;
    pat.dwTableKind = JBRUSH_TABLE_RGB;
    pat.cx = 8;
    pat.cy = 4;
    pat.cbPalette = 8;
    pat.cjBits = static_cast<DWORD>(rows.size());
    W::Bytes tail(sizeof pat + 8);
    std::memcpy(tail.data(), &pat, sizeof pat);
    const DWORD palette[2] = {0x000000, 0xFFFFFF};
    std::memcpy(tail.data() + sizeof pat, palette, sizeof palette);
    tail.insert(tail.end(), rows.begin(), rows.end());
    return W::Fixed(r, JREC_BRUSH, tail);
  }
  // The calls that paint with the brush: what each is dispatched as, and where the test double
  // keeps the brush it was dispatched with (a pen gives a module its brush).
  struct Call {
    const char* name;
    std::vector<W::Bytes> records;
    ControllerJob::SeenBrush ControllerJob::*seen;
  };
  static std::vector<Call> Calls() {
    W::Text text;
    text.text = u"A";
    text.positions = {{100, 150}};
    text.box = RECT{100, 100, 160, 160};
    text.fore = kBrush;
    return {{"FillPath", {W::FillPath({{100, 100}, {300, 100}, {300, 200}}, kBrush, RECT{100, 100, 301, 201})},
             &ControllerJob::brush},
            {"PatBlt", {W::Paint(RECT{100, 100, 300, 200}, kBrush)}, &ControllerJob::brush},
            {"BitBlt", {W::BitBlt(RECT{100, 100, 300, 200}, kBrush, 0xF0F0)}, &ControllerJob::brush},
            {"StrokePath", {W::StrokePath({{100, 100}, {300, 200}}, kBrush, RECT{90, 90, 311, 211}, 20.0f)},
             &ControllerJob::penBrush},
            {"TextOut", {W::Font(1, u"Arial"), W::TextOut(text)}, &ControllerJob::textBrush}};
  }
  void Play(CApiPrintJob* job, const W::Bytes& brush, const Call& call) {
    std::vector<W::Bytes> records{brush};
    records.insert(records.end(), call.records.begin(), call.records.end());
    Write(job, records);
  }
  TurningRender render_;
};

// A page turned into its cell fills, paints, blits, strokes (a pen of the brush) and writes
// text with its hatch turned as the page is, as its pictures and pattern brushes are: a
// horizontal hatch comes out vertical on the sheet, so that it lies along the page's own lines;
// fills and paints kept the hatch of the sheet, so the page's horizontal hatch came out across
// the page (seed 430 on 2-up: 1.7-2.9 % of the sheet, its worst square 5-9 %), and pens and text
// kept it so until they turned too. An upright page keeps its hatch.
TEST_F(TurnedPageBrushTest, HatchesTurnWithThePage) {
  const struct {
    DWORD hatch;
    bool turned;
    ULONG_PTR expected;
  } cases[] = {
      {HS_HORIZONTAL, true, HS_VERTICAL},   {HS_VERTICAL, true, HS_HORIZONTAL}, {HS_FDIAGONAL, true, HS_BDIAGONAL},
      {HS_BDIAGONAL, true, HS_FDIAGONAL},   {HS_CROSS, true, HS_CROSS},         {HS_DIAGCROSS, true, HS_DIAGCROSS},
      {HS_HORIZONTAL, false, HS_HORIZONTAL}, {HS_FDIAGONAL, false, HS_FDIAGONAL},
  };
  for (const auto& c : cases) {
    for (const Call& call : Calls()) {
      SCOPED_TRACE(std::string(call.name) + " of hatch " + std::to_string(c.hatch) + (c.turned ? " turned" : ""));
      CApiPrintJob* job = StartPage(1, c.turned);
      ASSERT_NE(job, nullptr);
      Play(job, Hatch(c.hatch), call);
      ASSERT_EQ(job_->log.back(), call.name);
      const ControllerJob::SeenBrush& seen = job_->*call.seen;
      ASSERT_TRUE(seen.present);
      EXPECT_EQ(seen.style, static_cast<UINT>(BS_HATCHED));
      EXPECT_EQ(seen.hatch, c.expected);
      EXPECT_EQ(seen.fore, 0x0000FFu);
      // The job's brush stays the page's: a later call of an upright page finds it unturned.
      CObjBrush* cached = nullptr;
      for (const auto& b : job_->GetObjectStore()->Brushes()) {
        if (b->GetColorKey() == kBrush) cached = b.get();
      }
      ASSERT_NE(cached, nullptr);
      EXPECT_EQ(cached->GetLogBrush()->lbHatch, c.hatch);
      EndPage(job);
    }
  }
}

// A pattern brush on a turned page fills, paints, blits, strokes and writes text with its pixels
// turned a quarter, for the page's orientation, with its own LOGBRUSH pointing at its own
// turned pixels (which the output modules send): fills and paints kept the pattern of the
// sheet, the blit's turned copy pointed its LOGBRUSH at the job's unturned pattern, and pens
// and text kept the sheet's pattern (a pen gave the modules none at all).
TEST_F(TurnedPageBrushTest, PatternsTurnWithThePage) {
  // Rows in memory order: the first two pixels of row 0 are set.
  const std::vector<BYTE> rows = {0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Turned, 4 wide and 8 high: for a portrait page pixels (0, 0) and (1, 0) go to column 0 of
  // rows 7 and 6; for a landscape page to column 3 of rows 0 and 1.
  std::vector<BYTE> portrait(32, 0), landscape(32, 0);
  portrait[24] = portrait[28] = 0x80;
  landscape[0] = landscape[4] = 0x10;
  // Recorded for a banded replay, a call keeps its own copy of the brush, which names its own
  // pixels too: it named those of the brush copied, a turned copy gone after the call.
  for (const bool recorded : {false, true}) {
  for (const SHORT orientation : {SHORT{1}, SHORT{2}}) {
    for (const Call& call : Calls()) {
      SCOPED_TRACE(std::string(call.name) + " on a page of orientation " + std::to_string(orientation) +
                   (recorded ? ", recorded" : ""));
      CApiPrintJob* job = StartPage(orientation, true);
      ASSERT_NE(job, nullptr);
      if (recorded) {
        job_->BeginPageBuffer();
        job_->SetTargetBitmap(job_->GetPageBitmap());
      }
      Play(job, Pattern(rows), call);
      if (recorded) job->PlayPageBuffer(INT_MIN / 2, INT_MAX / 2, 0, 0xFFFFFFFF);
      ASSERT_EQ(job_->log.back(), call.name);
      const ControllerJob::SeenBrush& seen = job_->*call.seen;
      ASSERT_TRUE(seen.present);
      EXPECT_EQ(seen.style, static_cast<UINT>(BS_DIBPATTERNPT));
      EXPECT_TRUE(seen.ownPattern) << "its LOGBRUSH points at another brush's pattern";
      EXPECT_EQ(seen.width, 4);
      EXPECT_EQ(seen.height, 8);
      EXPECT_EQ(seen.bits, orientation == 1 ? portrait : landscape);
      EndPage(job);
    }
  }
  }
}

// Every call that paints with a pattern lays it from its own brush origin, placed with the page
// on the sheet (scaled by a half, moved by 7, 3: the origin 30, 14 comes to 22, 10), kept or
// played at once. The stretch blits (a blit from a picture on a scaled page is one), the pens
// and the text left the brush's origin where it was: 0, 0, the sheet's corner, or an earlier
// call's, so a picture put through its own pattern (0xD6 on 4-up, seed 653) mixed with the
// pattern's other cells than the page's (89.9 % of its worst square in PCL XL, 90 % in PDF).
TEST_F(TurnedPageBrushTest, PatternsLaidFromTheCallsOriginOnTheSheet) {
  const std::vector<BYTE> rows(16, 0x5A);
  constexpr POINTL kOrigin{30, 14};
  JREC_BITBLT_RECORD blit{};
  blit.rclBounds = blit.rclTarget = RECTL{100, 100, 116, 108};
  blit.lTargetId = JOURNAL_SURFACE_DEVICE;
  blit.lClipId = JOURNAL_CLIP_NONE;
  blit.dwBrush = kBrush;
  blit.ptlBrush = kOrigin;
  blit.rop4 = 0xF0F0;
  JREC_BITBLT_RECORD fromPicture = blit;
  fromPicture.lSourceId = 5;
  fromPicture.rop4 = 0xD6D6;
  JREC_STRETCHBLTROP_RECORD stretch{};
  stretch.rclBounds = stretch.rclDest = RECTL{100, 100, 132, 116};
  stretch.lTargetId = JOURNAL_SURFACE_DEVICE;
  stretch.lSourceId = 5;
  stretch.lClipId = JOURNAL_CLIP_NONE;
  stretch.rclSource = RECTL{0, 0, 16, 8};
  stretch.ptlHTOrg = kOrigin;
  stretch.iMode = 3;
  stretch.dwBrush = kBrush;
  stretch.rop4 = 0xD6D6;
  JREC_PAINT_RECORD paint{};
  paint.rclBounds = RECTL{100, 100, 300, 200};
  paint.lTargetId = JOURNAL_SURFACE_DEVICE;
  paint.lClipId = JOURNAL_CLIP_BOUNDS;
  paint.dwBrush = kBrush;
  paint.ptlBrush = kOrigin;
  paint.mix = 0x0D0D;
  // A wide line whose pen is the brush, and text in it, with the same brush origin.
  W::Bytes stroke = W::StrokePath({{100, 100}, {300, 200}}, kBrush, RECT{90, 90, 311, 211}, 20.0f);
  std::memcpy(stroke.data() + offsetof(JREC_STROKEPATH_RECORD, ptlBrush), &kOrigin, sizeof kOrigin);
  W::Text t;
  t.text = u"A";
  t.positions = {{100, 150}};
  t.box = RECT{100, 100, 160, 160};
  t.fore = kBrush;
  W::Bytes text = W::TextOut(t);
  std::memcpy(text.data() + offsetof(JREC_TEXTOUT_RECORD, ptlBrush), &kOrigin, sizeof kOrigin);
  const struct {
    const char* call;
    W::Bytes record;
    const char* dispatched;
    ControllerJob::SeenBrush ControllerJob::*seen;
  } cases[] = {
      {"pattern bit-blit", W::Fixed(blit, JREC_BITBLT), "BitBlt", &ControllerJob::brush},
      {"bit-blit from a picture", W::Fixed(fromPicture, JREC_BITBLT), "StretchBlt", &ControllerJob::brush},
      {"stretch blit with a raster operation", W::Fixed(stretch, JREC_STRETCHBLTROP), "StretchBlt",
       &ControllerJob::brush},
      {"paint", W::Fixed(paint, JREC_PAINT), "PatBlt", &ControllerJob::brush},
      {"stroke with a pen of the brush", stroke, "StrokePath", &ControllerJob::penBrush},
      {"text in the brush", text, "TextOut", &ControllerJob::textBrush},
  };
  for (const bool recorded : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.call) + (recorded ? ", recorded" : ""));
      CApiPrintJob* job = StartPage(1, false);
      ASSERT_NE(job, nullptr);
      PAGE_TRANSFORM* t = job->GetPageTransform();
      t->fl |= PAGE_TRANSFORM_OFFSET;
      t->dx = 7;
      t->dy = 3;
      if (recorded) {
        job_->BeginPageBuffer();
        job_->SetTargetBitmap(job_->GetPageBitmap());
      }
      W::Bytes bits(16 * 8 * 4, 0x11);
      Write(job, {Pattern(rows), W::Bitmap(5, 16, 8, 6), W::Bits(5, bits), W::Font(1, u"Arial"), c.record});
      if (recorded) job->PlayPageBuffer(INT_MIN / 2, INT_MAX / 2, 0, 0xFFFFFFFF);
      ASSERT_FALSE(job_->log.empty());
      ASSERT_EQ(job_->log.back(), c.dispatched);
      const ControllerJob::SeenBrush& seen = job_->*c.seen;
      ASSERT_TRUE(seen.present);
      EXPECT_EQ(seen.origin.x, 15 + 7);
      EXPECT_EQ(seen.origin.y, 7 + 3);
      EndPage(job);
    }
  }
}

}  // namespace
}  // namespace ctltest
