// The players' coordinates: the page's quarter turn, the page transform's rounding and the
// inclusive rule, and the calls a scaled page changes or drops.
#include "controller_support.h"
#include "players/PlayerGeometry.h"

namespace ctltest {
namespace {

using W = JournalWriter;
using qv::players::ScaleRound;
using qv::players::Transform;

class PlayerGeometryTest : public ControllerTest {
 protected:
  CApiPrintJob* StartPage() {
    CApiPrintJob* job = StartDocument();
    if (job) driver_->DrvSplStartPage(job);
    return job;
  }
  PAGE_TRANSFORM* T() { return job_->GetPageTransform(); }
};

// A glyph at (100, 50) on a page turned for landscape arrives at (50, -100); for portrait at
// (-50, 100) (the worked example of the quarter turn). The glyphs turn with their places, scaled
// or not: the font drawn on the page is prepared with the quarter turn of the page's orientation
// (a font of a memory bitmap is not: that bitmap is not turned).
TEST_F(PlayerGeometryTest, TurnedTextPositions) {
  struct Case {
    SHORT orientation;
    DWORD transform;
    DWORD fontFlags;
    POINT expected;
    FLOAT factor;
    bool rotate;
    int kind;
  } cases[] = {
      {2, PAGE_TRANSFORM_TURN, JFONT_ON_DEVICE_SURFACE, {50, -100}, 1.0f, true, 2},
      {1, PAGE_TRANSFORM_TURN, JFONT_ON_DEVICE_SURFACE, {-50, 100}, 1.0f, true, 1},
      {2, PAGE_TRANSFORM_TURN | PAGE_TRANSFORM_SCALE, JFONT_ON_DEVICE_SURFACE, {50, -100}, 1.0f, true, 2},
      {2, PAGE_TRANSFORM_TURN | PAGE_TRANSFORM_SCALE, 0, {50, -100}, 1.0f, false, 0},
  };
  for (const Case& c : cases) {
    CApiPrintJob* job = StartPage();
    ASSERT_NE(job, nullptr);
    DevMode()->dmOrientation = c.orientation;
    T()->fl |= c.transform;
    W::Text t;
    t.text = u"A";
    t.positions = {{100, 50}};
    t.box = RECT{100, 40, 110, 55};
    // The scaled cases keep the scale 1 and no offset: only the turn moves the glyph.
    Write(job, {W::Font(1, u"Arial", 400, c.fontFlags), W::TextOut(t)});
    EXPECT_EQ(job_->firstGlyph.x, c.expected.x) << c.orientation;
    EXPECT_EQ(job_->firstGlyph.y, c.expected.y) << c.orientation;
    auto* font = static_cast<RecordingFont*>(job_->lastText.pFont);
    ASSERT_NE(font, nullptr);
    const std::string what = std::to_string(c.orientation) + " " + std::to_string(c.transform) + " " +
                             std::to_string(c.fontFlags);
    EXPECT_EQ(font->xform.factor, c.factor) << what;
    EXPECT_EQ(font->xform.rotate, c.rotate) << what;
    EXPECT_EQ(font->xform.kind, c.kind) << what;
    driver_->DrvSplEndPage(job);
    driver_->DrvSplEndDoc(job);
  }
}

// A paint on a page turned into its cell (pages per sheet) covers its bounds turned, clipped to
// them as a fill is: its bounds stayed unturned, so the clip of its bounds was found where the
// page does not lie, and the paint was lost (a paint through a clip rectangle on an A4 page
// beside a Letter landscape one, 2-up: 100 % of the square under it).
TEST_F(PlayerGeometryTest, TurnedPaintCoversItsTurnedBounds) {
  for (const SHORT orientation : {SHORT{2}, SHORT{1}}) {
    CApiPrintJob* job = StartPage();
    ASSERT_NE(job, nullptr);
    DevMode()->dmOrientation = orientation;
    T()->fl |= PAGE_TRANSFORM_TURN;
    Write(job, {W::Paint(RECT{100, 40, 300, 80}, 0)});
    const RECT expected = orientation == 2 ? RECT{40, -300, 80, -100} : RECT{-80, 100, -40, 300};
    const RECT& b = job_->lastPatBlt.rcBounds;
    EXPECT_TRUE(b.left == expected.left && b.top == expected.top && b.right == expected.right && b.bottom == expected.bottom)
        << orientation << ": " << b.left << "," << b.top << "-" << b.right << "," << b.bottom;
    ASSERT_NE(job_->lastPatBlt.pClip, nullptr) << orientation;
    const RECT* clip = job_->lastPatBlt.pClip->GetRectangle();
    ASSERT_NE(clip, nullptr) << orientation;
    EXPECT_TRUE(clip->left == expected.left && clip->top == expected.top && clip->right == expected.right &&
                clip->bottom == expected.bottom)
        << orientation << ": the clip of its bounds, " << clip->left << "," << clip->top << "-" << clip->right << ","
        << clip->bottom;
    driver_->DrvSplEndPage(job);
    driver_->DrvSplEndDoc(job);
  }
}

// Text through a clip of several rectangles on a scaled and moved page (a page in a cell of
// pages per sheet) is cut by its clip where the page lies on the sheet, as a fill's clip is: the
// clip stayed where the page lies unscaled, and the text of the third page of 4-up showed where
// its clip cut it away on the page.
TEST_F(PlayerGeometryTest, TextClipGoesWithThePageOnTheSheet) {
  CApiPrintJob* job = StartPage();
  ASSERT_NE(job, nullptr);
  T()->fl |= PAGE_TRANSFORM_SCALE | PAGE_TRANSFORM_OFFSET;
  T()->eScale = 0.5f;
  T()->dx = 1000;
  T()->dy = 2000;
  W::Text t;
  t.text = u"A";
  t.positions = {{150, 200}};
  t.box = RECT{150, 180, 170, 210};
  t.clip = 5;
  Write(job, {W::Font(1, u"Arial", 400), W::Clip(5, RECT{100, 100, 400, 300}, {{100, 100, 200, 300}, {300, 100, 400, 300}}),
              W::TextOut(t)});
  EXPECT_EQ(job_->firstGlyph.x, 1075);
  EXPECT_EQ(job_->firstGlyph.y, 2100);
  ASSERT_NE(job_->lastText.pClip, nullptr);
  const RGNDATA* list = job_->lastText.pClip->GetRectList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->rdh.nCount, 2u);
  const auto* r = reinterpret_cast<const RECT*>(reinterpret_cast<const BYTE*>(list) + list->rdh.dwSize);
  const RECT expected[2] = {{1050, 2050, 1100, 2150}, {1150, 2050, 1200, 2150}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(r[i].left == expected[i].left && r[i].top == expected[i].top && r[i].right == expected[i].right &&
                r[i].bottom == expected[i].bottom)
        << i << ": " << r[i].left << "," << r[i].top << "-" << r[i].right << "," << r[i].bottom;
  }
  driver_->DrvSplEndPage(job);
  driver_->DrvSplEndDoc(job);
}

// Single-precision products rounded half away from zero.
TEST(PlayerRounding, HalfAwayFromZero) {
  struct Case {
    FLOAT s;
    LONG v;
    LONG expected;
  } cases[] = {{0.5f, 11, 6}, {0.5f, -11, -6}, {0.5f, 10, 5}, {1.5f, 3, 5}, {0.25f, 2, 1}, {0.25f, -2, -1}};
  for (const Case& c : cases) EXPECT_EQ(ScaleRound(c.s, c.v), c.expected) << c.s << " * " << c.v;
}

// Bounding rectangles under scaling: a side that collapses moves by one, outwards for a
// rectangle with extent, to left - 1 for an empty one.
TEST(PlayerRounding, InclusiveBounds) {
  Transform tf;
  tf.active = tf.scale = true;
  tf.s = 0.5f;
  struct Case {
    RECT in;
    RECT out;
    const char* why;
  } cases[] = {
      {{10, 10, 12, 14}, {5, 5, 6, 7}, "plain scaling"},
      {{11, 10, 12, 20}, {6, 5, 7, 10}, "width collapses: right = left + 1"},
      {{10, 10, 10, 20}, {5, 5, 4, 10}, "empty width stays empty: right = left - 1"},
  };
  for (const Case& c : cases) {
    RECT r = c.in;
    tf.Bounds(r);
    EXPECT_EQ(r.left, c.out.left) << c.why;
    EXPECT_EQ(r.top, c.out.top) << c.why;
    EXPECT_EQ(r.right, c.out.right) << c.why;
    EXPECT_EQ(r.bottom, c.out.bottom) << c.why;
  }
}

// On a page scaled to 0.5 a PATINVERT bit-blit 1 pixel wide is not drawn; a pattern copy 1
// pixel wide is drawn 1 pixel wide.
TEST_F(PlayerGeometryTest, NarrowBlitsOnAHalfScaledPage) {
  CApiPrintJob* job = StartPage();
  ASSERT_NE(job, nullptr);
  T()->fl |= PAGE_TRANSFORM_SCALE;
  T()->eScale = 0.5f;
  Write(job, {W::BitBlt(RECT{11, 10, 12, 30}, 0x000000, 0x5A5A)});
  EXPECT_EQ(std::count(job_->log.begin(), job_->log.end(), "BitBlt"), 0);
  Write(job, {W::BitBlt(RECT{11, 10, 12, 30}, 0x000000, 0xF0F0)});
  ASSERT_EQ(std::count(job_->log.begin(), job_->log.end(), "BitBlt"), 1);
  EXPECT_EQ(job_->lastBitBlt.cxDst, 1);
  EXPECT_EQ(job_->lastBitBlt.cyDst, 10);
  EXPECT_EQ(job_->lastBitBlt.xDst, 6);
  driver_->DrvSplEndPage(job);
  driver_->DrvSplEndDoc(job);
}

// On a scaled page a bit-blit from a real source bitmap becomes a stretch blit (mode 1, the
// destination size as source size); a pattern-only one stays a bit-blit.
TEST_F(PlayerGeometryTest, ScaledSourceBlitBecomesStretch) {
  CApiPrintJob* job = StartPage();
  ASSERT_NE(job, nullptr);
  T()->fl |= PAGE_TRANSFORM_SCALE | PAGE_TRANSFORM_OFFSET;
  T()->eScale = 0.5f;
  T()->dx = 7;
  T()->dy = 3;
  W::Bytes rows(16 * 8 * 4, 0x11);
  Write(job, {W::Bitmap(5, 16, 8, 6), W::Bits(5, rows), W::BitBlt(RECT{20, 40, 36, 48}, JOURNAL_BRUSH_NONE, 0xCCCC, 5)});
  ASSERT_EQ(std::count(job_->log.begin(), job_->log.end(), "StretchBlt"), 1);
  const DRAW_STRETCHBLT& s = job_->lastStretch;
  EXPECT_EQ(s.iMode, 1u);
  EXPECT_EQ(s.cxSrc, 16);
  EXPECT_EQ(s.cySrc, 8);
  EXPECT_EQ(s.xDst, 10 + 7);
  EXPECT_EQ(s.yDst, 20 + 3);
  EXPECT_EQ(s.cxDst, 8);
  EXPECT_EQ(s.cyDst, 4);
  EXPECT_EQ(s.pColorAdjust, nullptr);
  EXPECT_EQ(s.dwRop, ROP_SRCCOPY);
  driver_->DrvSplEndPage(job);
  driver_->DrvSplEndDoc(job);
}

// A render module that turns a bitmap by exchanging its sides only: what the players ask of it.
struct TurningRender : qv::testing::RenderStubs {
  int RotateBitmap90(const BYTE*, LONG* width, LONG* height, int, BYTE*, int) override {
    ++turns;
    std::swap(*width, *height);
    return 1;
  }
  int turns = 0;
};

// A stretch blit on a page turned into its cell (pages per sheet) draws a turned copy of its
// whole picture, with or without a raster operation: with one, the picture went unturned into
// the turned place, its rows across the page's (seed 600's one-bit picture ANDed onto a
// landscape page on 2-up: 73 % of the worst square in PCL XL and PDF).
TEST_F(PlayerGeometryTest, TurnedStretchBlitsTurnTheirPicture) {
  for (const bool withRop : {false, true}) {
    SCOPED_TRACE(withRop ? "stretch blit with a raster operation" : "stretch blit");
    CApiPrintJob* job = StartPage();
    ASSERT_NE(job, nullptr);
    TurningRender render;
    job_->SetRender(&render);
    DevMode()->dmOrientation = 2;
    T()->fl |= PAGE_TRANSFORM_TURN;
    JREC_STRETCHBLTROP_RECORD r{};
    r.rclBounds = RECTL{20, 40, 52, 56};
    r.lTargetId = JOURNAL_SURFACE_DEVICE;
    r.lSourceId = 5;
    r.lClipId = JOURNAL_CLIP_NONE;
    r.rclSource = RECTL{0, 0, 16, 8};
    r.rclDest = RECTL{20, 40, 52, 56};
    r.iMode = 3;
    r.dwBrush = JOURNAL_BRUSH_NONE;
    r.rop4 = 0x8888;
    JREC_STRETCHBLT_RECORD plain{};
    std::memcpy(reinterpret_cast<BYTE*>(&plain) + sizeof plain.hdr, reinterpret_cast<const BYTE*>(&r) + sizeof r.hdr,
                sizeof plain - sizeof plain.hdr);
    W::Bytes rows(16 * 8 * 4, 0x11);
    Write(job, {W::Bitmap(5, 16, 8, 6), W::Bits(5, rows),
                withRop ? W::Fixed(r, JREC_STRETCHBLTROP) : W::Fixed(plain, JREC_STRETCHBLT)});
    ASSERT_EQ(std::count(job_->log.begin(), job_->log.end(), "StretchBlt"), 1);
    const DRAW_STRETCHBLT& s = job_->lastStretch;
    EXPECT_EQ(render.turns, 1);
    EXPECT_EQ(s.cxSrc, 8);
    EXPECT_EQ(s.cySrc, 16);
    EXPECT_EQ(s.xDst, 40);
    EXPECT_EQ(s.yDst, -52);
    EXPECT_EQ(s.cxDst, 16);
    EXPECT_EQ(s.cyDst, 32);
    EXPECT_EQ(s.dwRop, withRop ? 0x008800C6u : DWORD{ROP_SRCCOPY});
    driver_->DrvSplEndPage(job);
    driver_->DrvSplEndDoc(job);
  }
}

// The raster-operation codes of a journal ROP4: foreground from the low byte, background from
// the second (the worked examples of the records).
TEST_F(PlayerGeometryTest, RopCodesFromRop4) {
  CApiPrintJob* job = StartPage();
  ASSERT_NE(job, nullptr);
  struct Case {
    DWORD rop4;
    DWORD fore, back;
  } cases[] = {{0xCCCC, 0x00CC0020, 0x00CC0020}, {0xAACC, 0x00CC0020, 0x00AA0029}};
  for (const Case& c : cases) {
    Write(job, {W::BitBlt(RECT{0, 0, 4, 4}, 0, c.rop4)});
    EXPECT_EQ(job_->lastBitBlt.dwRop, c.fore);
    EXPECT_EQ(job_->lastBitBlt.dwRopBack, c.back);
  }
  driver_->DrvSplEndPage(job);
  driver_->DrvSplEndDoc(job);
}

}  // namespace
}  // namespace ctltest
