// Text through the render object: colour or path mode by the foreground brush, advances from
// the positions, the clip rectangle lowered to GDI's 16-bit range, and simulated bold. Glyph
// shapes come from FreeType (DejaVu): the tests compare pictures of one run with another, never
// with fixed glyph bitmaps.
#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/gdi_text.h"
#include "render_gdi_fixture.h"

using namespace rendertest;

namespace {

class TestFont : public qv::testing::FakeObjFont {
 public:
  explicit TestFont(LONG height) {
    handle_ = CreateFontW(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"DejaVu Sans");
    GetFontRecord()->lHeight = height;
  }
  ~TestFont() override { DeleteObject(handle_); }
  HFONT GetHandle() override { return handle_; }

 private:
  HFONT handle_;
};

struct TextRun {
  std::u16string text = u"Hi";
  std::vector<POINT> positions{{4, 30}};
};

DRAW_TEXTOUT TextRecord(CApiObjBitmap* page, CApiObjFont* font, CApiObjBrush* brush, TextRun& run) {
  DRAW_TEXTOUT rec{};
  rec.pBitmap = page;
  rec.pFont = font;
  rec.pForeBrush = brush;
  rec.rcBounds = RECT{0, 0, 64, 40};
  rec.pText = reinterpret_cast<const WCHAR*>(run.text.data());
  rec.cChars = static_cast<LONG>(run.text.size());
  rec.pPositions = run.positions.data();
  rec.cPositions = static_cast<LONG>(run.positions.size());
  rec.uTextAlign = DRAW_TEXT_ALIGN_BASELINE;
  rec.uForeMix = R2_COPYPEN;
  rec.uBackMix = R2_COPYPEN;
  return rec;
}

class RenderGdi2Text : public ::testing::Test {
 protected:
  void SetUp() override { f.Bind(); }
  void TearDown() override { qv::platform::ResetConfig(); }
  RenderFixture f;
};

TEST_F(RenderGdi2Text, SolidBrushTextAndPathModeTextInkTheSameGlyphs) {
  TestFont font(20);
  auto solidPage = WhitePage(64, 40, 1);
  TestBrush solid(RGB(0, 0, 0));
  TextRun run;
  DRAW_TEXTOUT rec = TextRecord(solidPage.get(), &font, &solid, run);
  EXPECT_TRUE(f.render.RenderTextOut(&rec));
  const int solidInk = CountBlack(solidPage.get());
  EXPECT_GT(solidInk, 20);

  // A brush that is not a palette colour draws the glyphs as a filled path.
  auto pathPage = WhitePage(64, 40, 1);
  TestBrush pattern(RGB(0, 0, 0));
  pattern.inPalette = false;
  rec = TextRecord(pathPage.get(), &font, &pattern, run);
  EXPECT_TRUE(f.render.RenderTextOut(&rec));
  const int pathInk = CountBlack(pathPage.get());
  EXPECT_GT(pathInk, solidInk / 2);
  EXPECT_LT(pathInk, solidInk * 2);
}

TEST_F(RenderGdi2Text, PositionsGiveTheAdvances) {
  TestFont font(20);
  TestBrush brush(RGB(0, 0, 0));
  // The same glyphs 30 pixels apart: the second one starts right of where it would.
  TextRun wide{u"II", {{4, 30}, {34, 30}}};
  auto page = WhitePage(64, 40, 1);
  DRAW_TEXTOUT rec = TextRecord(page.get(), &font, &brush, wide);
  EXPECT_TRUE(f.render.RenderTextOut(&rec));
  const std::string pic = Picture(page.get(), RECT{20, 0, 34, 40});
  EXPECT_EQ(pic.find('#'), std::string::npos) << "nothing between the two glyphs";
  EXPECT_GT(CountBlack(page.get()), 0);
  EXPECT_NE(Picture(page.get(), RECT{34, 0, 44, 40}).find('#'), std::string::npos);
}

TEST_F(RenderGdi2Text, ARightEdgeBeyondGdiRangeIsLoweredInTheRecord) {
  TestFont font(12);
  TestBrush brush(RGB(0, 0, 0));
  TextRun run;
  auto page = WhitePage(64, 40, 1);
  DRAW_TEXTOUT rec = TextRecord(page.get(), &font, &brush, run);
  rec.rcBounds.right = 40000;
  rec.rcBounds.bottom = 32767;
  EXPECT_TRUE(f.render.RenderTextOut(&rec));
  EXPECT_EQ(rec.rcBounds.right, 32767);
  EXPECT_EQ(rec.rcBounds.bottom, 32767);
  EXPECT_GT(CountBlack(page.get()), 0);
}

TEST_F(RenderGdi2Text, ManyPositionsGrowTheScratchBuffer) {
  TestFont font(8);
  TestBrush brush(RGB(0, 0, 0));
  TextRun run;
  run.text.assign(3000, u'.');
  run.positions.clear();
  for (int i = 0; i < 3000; ++i) run.positions.push_back(POINT{i, 30});
  auto page = WhitePage(64, 40, 1);
  DRAW_TEXTOUT rec = TextRecord(page.get(), &font, &brush, run);
  EXPECT_EQ(f.render.GetScratchCapacity(), 4096u + 2048u);
  EXPECT_TRUE(f.render.RenderTextOut(&rec));
  EXPECT_EQ(f.render.GetScratchCapacity(), 3000u * sizeof(INT) + 2048u);
}

TEST_F(RenderGdi2Text, OpaqueRectangleIsFilledWithTheBackgroundBrush) {
  TestFont font(12);
  TestBrush brush(RGB(255, 255, 255));
  TestBrush back(RGB(0, 0, 0));
  TextRun run{u" ", {{0, 10}}};
  auto page = WhitePage(16, 8, 1);
  DRAW_TEXTOUT rec = TextRecord(page.get(), &font, &brush, run);
  RECT opaque{2, 2, 6, 4};
  rec.prcOpaque = &opaque;
  rec.pOpaqueBrush = &back;
  EXPECT_TRUE(f.render.RenderTextOut(&rec));
  EXPECT_EQ(CountBlack(page.get()), 8);
}

TEST_F(RenderGdi2Text, MissingTargetAnswersFalse) {
  TestFont font(12);
  TestBrush brush(RGB(0, 0, 0));
  TextRun run;
  DRAW_TEXTOUT rec = TextRecord(nullptr, &font, &brush, run);
  EXPECT_FALSE(f.render.RenderTextOut(&rec));
  EXPECT_FALSE(f.render.RenderTextOut(nullptr));
}

// Simulated bold strikes the run again around its position before Windows XP; from XP on the
// system emboldens and one stroke is made.
TEST_F(RenderGdi2Text, SimulatedBoldStrikesAroundBeforeWindowsXp) {
  auto ink = [](DWORD major, DWORD minor, bool bold, LONG height) {
    qv::platform::Config().version.major = major;
    qv::platform::Config().version.minor = minor;
    TestFont font(12);
    FONT_RECORD record{};
    record.lHeight = height;
    record.flFlags = bold ? FONT_RECORD_SIM_BOLD : 0;
    auto page = WhitePage(64, 40, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, page->GetHandle());
    HGDIOBJ oldFont = SelectObject(dc, font.GetHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE);
    const WCHAR text[] = {u'I'};
    EXPECT_TRUE(CRenderGdi2::BoldExtTextOut(dc, 20, 20, ETO_OPAQUE, nullptr, text, 1, nullptr, &record));
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    return Picture(page.get());
  };
  const std::string plain = ink(5, 0, false, 300);
  EXPECT_EQ(ink(5, 1, true, 300), plain) << "XP: one stroke";
  EXPECT_EQ(ink(6, 1, true, 300), plain) << "7: one stroke";
  // Height 300: strokes at x +-1 and +-2, y +-2. Each glyph row widens by two pixels a side.
  const std::string bold = ink(5, 0, true, 300);
  auto rowWidth = [](const std::string& pic, int row) {
    const std::string line = pic.substr(static_cast<size_t>(row) * 65, 64);
    return static_cast<int>(line.find_last_of('#') - line.find('#') + 1);
  };
  const int mid = 15;
  ASSERT_NE(plain.substr(mid * 65, 64).find('#'), std::string::npos);
  EXPECT_EQ(rowWidth(bold, mid), rowWidth(plain, mid) + 4);
  // Height 100: offset 1 only.
  EXPECT_EQ(rowWidth(ink(5, 0, true, 100), mid), rowWidth(plain, mid) + 2);
}

}  // namespace
