// The drawing hooks' routing, the page bitmap's clearing and bands, the page and document
// hooks' sheet bookkeeping, and the settings the main feature set adjusts at the start of a
// document.
#include <algorithm>

#include "CApiObjects.h"
#include "fsmain_fixture.h"
#include "platform/protect.h"
#include "platform/memory.h"
#include "printerdata/PasswordCipher.h"
#include "printerdata/SettingsUnlock.h"
#include "private_section.h"

namespace fsmaintest {
namespace {

using HooksTest = MainSetTest;

// Calls every drawing hook once in phase 1 with records that carry only what routing needs.
void CallEveryDrawingHook(CMainFeatureSet& set) {
  DRAW_TEXTOUT text{};
  DRAW_STRETCHBLT stretch{};
  DRAW_BITBLT blt{};
  DRAW_PATBLT pat{};
  DRAW_LINETO line{};
  DRAW_FILLRECT fill{};
  DRAW_FILLPATH fillPath{};
  DRAW_STROKEPATH stroke{};
  DRAW_STROKEANDFILLPATH strokeFill{};
  DRAW_SCANLINES scan{};
  set.TextOut(1, &text);
  set.StretchBlt(1, &stretch);
  set.BitBlt(1, &blt);
  set.PatBlt(1, &pat);
  set.LineTo(1, &line);
  set.FillRect(1, &fill);
  set.FillPath(1, &fillPath);
  set.StrokePath(1, &stroke);
  set.StrokeAndFillPath(1, &strokeFill);
  set.ScanLines(1, &scan);
}

const std::vector<std::string> kAllEmits = {"EmitTextOut(1)",  "EmitStretchBlt(1)", "EmitBitBlt(1)",
                                            "EmitPatBlt(1)",   "EmitLineTo(1)",     "EmitFillRect(1)",
                                            "EmitFillPath(1)", "EmitStrokePath(1)", "EmitStrokeAndFillPath(1)",
                                            "EmitScanLines(1)"};
const std::vector<std::string> kAllRenders = {"RenderTextOut",  "RenderStretchBlt", "RenderBitBlt",
                                              "RenderPatBlt",   "RenderLineTo",     "RenderFillRect",
                                              "RenderFillPath", "RenderStrokePath", "RenderStrokeAndFillPath",
                                              "RenderScanLines"};

std::vector<std::string> Drawing(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const auto& c : calls) {
    if (std::find(kAllEmits.begin(), kAllEmits.end(), c) != kAllEmits.end()) out.push_back(c);
  }
  return out;
}

TEST_F(HooksTest, GdiModeSendsEveryDrawingCallToTheRenderModule) {
  SetupBlock()->pdlFlags |= SETUP_PDL_GDI_MODE;
  StartDocument();
  EXPECT_EQ(set_->GetRasterMask(), RASTER_MASK_GDI_MODE);
  CallEveryDrawingHook(*set_);
  EXPECT_EQ(render_->calls, kAllRenders);
  EXPECT_TRUE(Drawing(pdl_->calls()).empty());
}

TEST_F(HooksTest, WithoutGdiModeEveryDrawingCallGoesToTheOutputModule) {
  StartDocument();
  EXPECT_EQ(set_->GetRasterMask(), 0u);
  CallEveryDrawingHook(*set_);
  EXPECT_TRUE(render_->calls.empty());
  EXPECT_EQ(Drawing(pdl_->calls()), kAllEmits);
}

TEST_F(HooksTest, DuringAPreviewOnlyTextIsRendered) {
  StartDocument();
  set_->makeWindow = [this]() {
    auto w = std::make_unique<FakeWindow>();
    w->during = [this]() {
      EXPECT_EQ(set_->GetRasterMask(), RASTER_MASK_PREVIEW);
      DRAW_TEXTOUT text{};
      DRAW_LINETO line{};
      set_->TextOut(1, &text);
      set_->LineTo(1, &line);
    };
    return w;
  };
  set_->RunPrintPreview(job_.get(), nullptr);
  EXPECT_EQ(render_->calls, (std::vector<std::string>{"RenderTextOut"}));
  EXPECT_EQ(Drawing(pdl_->calls()), (std::vector<std::string>{"EmitLineTo(1)"}));
}

TEST_F(HooksTest, RenderCallsLeaveTheBrushesAsTheyWere) {
  SetupBlock()->pdlFlags |= SETUP_PDL_GDI_MODE;
  StartDocument();
  qv::testing::FakeObjBrush fore, opaque, fillBrush;
  fore.GetLogBrush()->lbColor = 0xFF;
  const LOGBRUSH foreBefore = *fore.GetLogBrush(), opaqueBefore = *opaque.GetLogBrush();
  const LOGBRUSH fillBefore = *fillBrush.GetLogBrush();
  DRAW_TEXTOUT text{};
  text.pForeBrush = &fore;
  text.pOpaqueBrush = &opaque;
  DRAW_FILLPATH fill{};
  fill.pBrush = &fillBrush;
  set_->TextOut(1, &text);
  set_->FillPath(1, &fill);
  ASSERT_EQ(render_->calls, (std::vector<std::string>{"RenderTextOut", "RenderFillPath"}));
  auto same = [](const LOGBRUSH& a, const LOGBRUSH& b) {
    return a.lbStyle == b.lbStyle && a.lbColor == b.lbColor && a.lbHatch == b.lbHatch;
  };
  EXPECT_TRUE(same(*fore.GetLogBrush(), foreBefore));
  EXPECT_TRUE(same(*opaque.GetLogBrush(), opaqueBefore));
  EXPECT_TRUE(same(*fillBrush.GetLogBrush(), fillBefore));
}

TEST_F(HooksTest, PrinterLanguageDataIsDroppedInGdiMode) {
  BYTE bytes[sizeof(DRAW_PASSTHROUGH) + 4] = {};
  auto* pass = reinterpret_cast<DRAW_PASSTHROUGH*>(bytes);
  pass->cbChunk = 4;
  VPDL_FONT_ITEM font{};
  for (bool gdi : {true, false}) {
    SCOPED_TRACE(gdi ? "GDI mode" : "printer language");
    SetUp();
    if (gdi) SetupBlock()->pdlFlags |= SETUP_PDL_GDI_MODE;
    StartDocument();
    set_->PassThrough(1, pass);
    set_->DownloadVpdlFont(1, &font);
    const auto& calls = pdl_->calls();
    const bool sent = std::count(calls.begin(), calls.end(), "EmitPassThrough(1)") == 1 &&
                      std::count(calls.begin(), calls.end(), "DownloadVpdlFont(1)") == 1;
    EXPECT_EQ(sent, !gdi);
    TearDown();
  }
}

// A poster set whose page area is fixed; the clip rule is the plain intersection.
class FakePoster : public CApiPoster {
 public:
  RECT area{100, 100, 4860, 6916};
  void SetPrintJob(CApiPrintJob*) override {}
  void ResetJob() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 2; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }
  bool BeginDoc(CApiPrintJob*) override { return true; }
  bool BeginPage(CApiPrintJob*) override { return true; }
  bool IsPosterOn() override { return true; }
  bool HasProofSheet() override { return false; }
  bool HasPosterPages() override { return true; }
  DWORD GetTileLayout() override { return 0x20002; }
  int GetTileCount() override { return 4; }
  int GetSelectedTileCount() override { return 4; }
  bool GetPrintableArea(RECT* out) override {
    *out = area;
    return true;
  }
  DWORD GetCropMarks() override { return 0; }
  DWORD GetAssemblyMarks() override { return 0; }
  bool SelectTile(int) override { return true; }
  bool SetProofSheetMode(bool) override { return true; }
  bool ComputeScale(bool, LONG, LONG, LONG, LONG) override { return true; }
  bool SetTileOrigin(bool, LONG, LONG, LONG, LONG) override { return true; }
  bool ComputePrintableArea(bool, RECT*) override { return true; }
  bool IntersectClip(RECT* out, const RECT* a, const RECT* b) override {
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    *out = r.left < r.right && r.top < r.bottom ? r : *b;
    return true;
  }
  bool DrawCropMarks(LONG, LONG, LONG, LONG) override { return true; }
  bool DrawAssemblyMarks() override { return true; }
};

TEST_F(HooksTest, PosterPrintingClipsEveryCallToThePageArea) {
  FakePoster poster;
  job_->poster = &poster;
  Main()->flags |= MAIN_FLAG_POSTER;
  StartDocument();
  DRAW_FILLPATH fill{};
  set_->FillPath(1, &fill);
  ASSERT_EQ(pdl_->fillClips.size(), 1u);
  EXPECT_EQ(Rect(pdl_->fillClips[0]), "(100,100,4860,6916)") << "a region of the area is made for the call";
  EXPECT_EQ(fill.pClip, nullptr) << "and taken out of the record after it";

  qv::testing::FakeObjRegion outside;
  const RECT far{5000, 7000, 5100, 7100};
  outside.SetRects(&far, 0, nullptr);
  fill.pClip = &outside;
  set_->FillPath(1, &fill);
  EXPECT_EQ(Rect(pdl_->fillClips[1]), "(0,0,0,0)") << "a clip that misses the area draws nothing";

  DRAW_PATBLT pat{};
  pat.rcBounds = RECT{0, 0, 200, 300};
  set_->PatBlt(1, &pat);
  EXPECT_EQ(Rect(pdl_->patRects[0]), "(100,100,200,300)") << "the rectangle is cut in place";
  EXPECT_EQ(Rect(pdl_->patClips[0]), "(-1,-1,-1,-1)") << "a call that fills its rectangle gets no clip made";

  // A paint of the whole page fills its clip, which the output modules take as its area: the
  // clip is cut too, or every tile's pass would paint the whole sheet over the passes before.
  qv::testing::FakeObjRegion page;
  const RECT whole{0, 0, 4960, 7016};
  page.SetRects(&whole, 0, nullptr);
  pat.rcBounds = whole;
  pat.pClip = &page;
  set_->PatBlt(1, &pat);
  EXPECT_EQ(Rect(pdl_->patRects[1]), "(100,100,4860,6916)");
  EXPECT_EQ(Rect(pdl_->patClips[1]), "(100,100,4860,6916)");
}

// What a page draws past its own printable area (the surface it was drawn on) stays off the
// sheet: under pages per sheet, and under scaling printed alone, a call across the area's edge
// gets a clip of its part on it, one wholly outside is not drawn, one inside goes as it is; and
// nothing reaches past the sheet's printable area, which an enlarged page overhangs. A page
// printed at its size is cut by the surface it was drawn on, and the cell's border (drawn after
// the page) is not the page's.
TEST_F(HooksTest, EveryCallIsCutAtItsPagesPrintableAreaOnTheSheet) {
  const struct {
    const char* why;
    WORD pages;
    WORD scaling;
    RECT bounds;
    bool otherTarget;
    RECT clip;  // left > right: none
    int drawn;
    const char* clipSeen;  // "(-1,-1,-1,-1)": none
  } cases[] = {
      // 4-up, the first cell: the page's printable area, 4760 x 6814, at (46, 67) scaled by
      // 0.479742: 2283.6 x 3269.0. A call without a clip gets the part of it that its extent
      // (a fill's bounds widened by 2 for the pen) reaches.
      {"4-up, inside the page", 4, 100, {100, 100, 200, 200}, false, {1, 0, 0, 0}, 1, "(-1,-1,-1,-1)"},
      {"4-up, across the page's right edge", 4, 100, {2000, 100, 3000, 200}, false, {1, 0, 0, 0}, 1,
       "(1998,98,2330,202)"},
      {"4-up, in the next cell", 4, 100, {3000, 100, 3100, 200}, false, {1, 0, 0, 0}, 0, ""},
      {"4-up, a clip across the edge is cut", 4, 100, {0, 0, 2500, 150}, false, {0, 0, 2500, 150}, 1,
       "(46,67,2330,150)"},
      {"4-up, a clip inside the page is kept", 4, 100, {0, 0, 2500, 150}, false, {100, 100, 200, 150}, 1,
       "(100,100,200,150)"},
      {"4-up, a clip wholly in the next cell draws nothing", 4, 100, {0, 0, 3500, 150}, false,
       {2500, 100, 3500, 150}, 0, ""},
      {"4-up, drawing into another bitmap", 4, 100, {2000, 100, 3000, 200}, true, {1, 0, 0, 0}, 1,
       "(-1,-1,-1,-1)"},
      {"1-up at 50 %, past the scaled printable area", 1, 50, {2000, 3000, 3000, 4000}, false, {1, 0, 0, 0}, 1,
       "(1998,2998,2380,3407)"},
      {"1-up at its size: the printer's edge cuts it", 1, 100, {4000, 6000, 9000, 9000}, false, {1, 0, 0, 0}, 1,
       "(-1,-1,-1,-1)"},
      {"1-up at 200 %: the enlarged page is cut at the sheet's printable area", 1, 200, {-500, -500, 3000, 3000},
       false, {1, 0, 0, 0}, 1, "(0,0,3002,3002)"},
      {"1-up at 200 %: a call inside the printable area goes as it is", 1, 200, {500, 500, 3000, 3000}, false,
       {1, 0, 0, 0}, 1, "(-1,-1,-1,-1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    NewJob();
    pdl_->fillClips.clear();
    SetNup(c.pages, 8, false);
    Main()->layoutScaling = c.scaling;
    StartDocument();
    Place();
    qv::testing::FakeObjBitmap other(false);
    qv::testing::FakeObjRegion clip;
    clip.SetRects(&c.clip, 0, nullptr);
    DRAW_FILLPATH fill{};
    fill.pBitmap = c.otherTarget ? static_cast<CApiObjBitmap*>(&other) : &job_->pageBitmap;
    fill.rcBounds = c.bounds;
    fill.pClip = c.clip.left <= c.clip.right ? &clip : nullptr;
    CApiObjRegion* const given = fill.pClip;
    set_->FillPath(1, &fill);
    ASSERT_EQ(static_cast<int>(pdl_->fillClips.size()), c.drawn);
    if (c.drawn != 0) EXPECT_EQ(Rect(pdl_->fillClips[0]), c.clipSeen);
    EXPECT_EQ(fill.pClip, given) << "the record gets its own clip back";
  }

  // A call without a clip across the edge gets the part of the area it reaches: a pattern fill,
  // which the output modules paint over its whole clip, fills its own part of the page alone.
  NewJob();
  SetNup(4, 8, false);
  Main()->layoutScaling = 100;
  StartDocument();
  Place();
  DRAW_PATBLT pat{};
  pat.pBitmap = &job_->pageBitmap;
  pat.rcBounds = RECT{2000, 100, 3000, 200};
  pdl_->patClips.clear();
  set_->PatBlt(1, &pat);
  ASSERT_EQ(pdl_->patClips.size(), 1u);
  EXPECT_EQ(Rect(pdl_->patClips[0]), "(2000,100,2330,200)");
  EXPECT_EQ(pat.pClip, nullptr) << "the record gets its own (no) clip back";

  NewJob();
  SetNup(4, 8, false, true);
  StartDocument();
  Page();
  const auto& calls = pdl_->calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "EmitLineTo(1)"), 4) << "the cell's border is drawn whole";
}

TEST_F(HooksTest, PageBitmapBands) {
  const struct {
    const char* why;
    bool colour;
    bool oneBand;
    std::vector<LONG> rows;
  } cases[] = {
      {"colour model: bands of 256 rows", true, false, {256, 256, 256, 232}},
      {"colour model that takes the page at once", true, true, {1000}},
      {"monochrome model: one call", false, false, {1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    SetModelBit(190, 0, c.colour);   // ColorPrinter
    SetModelBit(206, 31, c.oneBand);  // ZADARidiv
    SetupBlock()->pdlFlags |= SETUP_PDL_GDI_MODE;
    job_->pageBitmap.SetFormat(64, 1000, 1, 1);
    StartDocument();
    Page();
    EXPECT_EQ(pdl_->bandRows, c.rows);
    TearDown();
  }
}

TEST_F(HooksTest, ClearingThePageBitmapByDepth) {
  const struct {
    WORD bits;
    BYTE fill;
  } cases[] = {{1, 0xFF}, {4, 0x77}, {8, 0x00}, {24, 0xFF}, {16, 0x5A}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    SetUp();
    SetupBlock()->pdlFlags |= SETUP_PDL_GDI_MODE;  // the render module draws into it
    job_->pageBitmap.SetFormat(8, 4, c.bits, 1);
    std::fill(job_->pageBitmap.bits().begin(), job_->pageBitmap.bits().end(), BYTE{0x5A});
    StartDocument();
    Options() |= JOB_OPTION_SHEET_START;
    set_->StartPage(1, 0, 0);
    EXPECT_TRUE(std::all_of(job_->pageBitmap.bits().begin(), job_->pageBitmap.bits().end(),
                            [&](BYTE b) { return b == c.fill; }));
    TearDown();
  }
}

// A vector job reads no page bitmap: its sheets start without making or filling one (a page of
// 100000 x 100000 would otherwise take a page-sized buffer for one line). The clear it owes is
// made before the first drawing that does reach the bitmap.
TEST_F(HooksTest, APageBitmapIsClearedOnlyForAReader) {
  const struct {
    bool gdiMode;
    bool gdiModeLater;  // switched on by a settings reload within the sheet
    bool clearedAtStart;
    bool clearedAtText;
    const char* why;
  } cases[] = {
      {true, true, true, true, "GDI mode: the render module draws into the bitmap"},
      {false, false, false, false, "vector job: the output module draws, nobody reads the bitmap"},
      {false, true, false, true, "GDI mode from within the sheet: cleared before its first drawing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    if (c.gdiMode) SetupBlock()->pdlFlags |= SETUP_PDL_GDI_MODE;
    job_->pageBitmap.SetFormat(8, 4, 1, 1);
    std::fill(job_->pageBitmap.bits().begin(), job_->pageBitmap.bits().end(), BYTE{0x5A});
    const auto cleared = [this] {
      return std::all_of(job_->pageBitmap.bits().begin(), job_->pageBitmap.bits().end(),
                         [](BYTE b) { return b == 0xFF; });
    };
    StartDocument();
    Options() |= JOB_OPTION_SHEET_START;
    set_->StartPage(1, 0, 0);
    EXPECT_EQ(cleared(), c.clearedAtStart);
    EXPECT_EQ(job_->pageBitmap.selections > 0, c.clearedAtStart) << "selecting it makes its buffer";
    if (c.gdiModeLater) SetupBlock()->pdlFlags |= SETUP_PDL_GDI_MODE;
    set_->ResetJob();
    DRAW_TEXTOUT text{};
    set_->TextOut(1, &text);
    EXPECT_EQ(cleared(), c.clearedAtText);
    TearDown();
  }
}

TEST_F(HooksTest, AnEmptySheetCarriesTheBlankPageMark) {
  Main()->flags |= 1u << 14;
  StartDocument();
  Page();
  ASSERT_EQ(pdl_->patRects.size(), 1u);
  EXPECT_EQ(Rect(pdl_->patRects[0]), "(0,0,2,2)");
}

TEST_F(HooksTest, AnEmptyPageThatMayBeDroppedMakesNoSheet) {
  StartDocument();
  Place(0, 0x200);
  set_->StartPage(1, 0, 0x200);
  set_->EndPage(0, 0);
  set_->EndPage(1, 0);
  EXPECT_EQ(Options() & (JOB_OPTION_SHEET_COMPLETE | JOB_OPTION_SHEET_PENDING), 0u);
}

TEST_F(HooksTest, FourUpDocumentOfFivePagesFlushesItsLastSheet) {
  SetNup(4, 8, false);
  StartDocument();
  std::vector<int> cells;
  DRAW_LINETO line{};
  for (int i = 0; i < 5; ++i) {
    Place();
    cells.push_back(set_->GetCellIndex());
    set_->LineTo(1, &line);
    FinishPage();
  }
  EXPECT_EQ(cells, (std::vector<int>{0, 1, 2, 3, 0}));
  const auto endPages = [this] {
    return std::count(pdl_->calls().begin(), pdl_->calls().end(), "EmitEndPage(1)");
  };
  const auto before = endPages();
  EXPECT_TRUE(set_->FlushSheet(true)) << "the fifth page's sheet is partly filled";
  EXPECT_EQ(endPages(), before + 1);
  EXPECT_FALSE(set_->FlushSheet(true)) << "nothing is left to send";
  EXPECT_EQ(endPages(), before + 1);
}

TEST_F(HooksTest, A3PrintedAtPaperSizeOnAModelWithoutA3GoesToA4) {
  for (bool a3Machine : {false, true}) {
    SCOPED_TRACE(a3Machine ? "A3 model" : "model without A3");
    SetUp();
    SetModelBit(194, 19, a3Machine);
    Dm()->dmPaperSize = DMPAPER_A3;
    Main()->scaleInfo |= 0x80000000u;
    Main()->printSizeIndex = 3;
    set_->ResetJob();
    EXPECT_EQ(Main()->printSizeIndex, a3Machine ? 3 : 0) << "A4 is the model's first size";
    EXPECT_EQ((Main()->scaleInfo & 0x80000000u) != 0, a3Machine);
    TearDown();
  }
}

class HandOverTest : public MainSetTest {
 protected:
  std::string Key() const { return "Software\\Zezuzir Adur\\" + std::string("QV Colour Demo"); }
  void LeavePassword(const std::u16string& text) {
    std::vector<BYTE> plain(reinterpret_cast<const BYTE*>(text.c_str()),
                            reinterpret_cast<const BYTE*>(text.c_str() + text.size() + 1));
    DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()};
    DATA_BLOB out{};
    ASSERT_TRUE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
    job_->userValues[Key() + "|QvBoxPassword"].assign(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
  }
};

TEST_F(HandOverTest, BoxPasswordAndNumberAreTakenOnce) {
  LeavePassword(u"s\u00e9cret\u20ac");
  const DWORD number = 4321;
  job_->userValues[Key() + "|QvBoxNumber"].assign(reinterpret_cast<const BYTE*>(&number),
                                                  reinterpret_cast<const BYTE*>(&number) + 4);
  StartDocument();
  // Narrowed with the ANSI code page 1252: e-acute is 0xE9, the euro sign 0x80.
  EXPECT_EQ(std::string(Main()->text854), "s\xe9" "cret\x80");
  EXPECT_EQ(Main()->word852, 4321);
  EXPECT_TRUE(job_->userValues.empty()) << "both values are read and deleted";
  set_->EndDoc(0);
  set_->EndDoc(1);
  std::strcpy(Main()->text854, "kept");
  StartDocument();
  EXPECT_EQ(std::string(Main()->text854), "kept") << "a second document finds nothing";
}

TEST_F(HandOverTest, ALongPasswordIsCutToItsField) {
  LeavePassword(std::u16string(60, u'x'));
  Main()->jobNameAppFlags = 0xA5A5;
  StartDocument();
  EXPECT_EQ(std::string(Main()->text854), std::string(sizeof Main()->text854 - 1, 'x'));
  EXPECT_EQ(Main()->jobNameAppFlags, 0xA5A5) << "nothing is written past the field";
}

TEST_F(HandOverTest, APasswordThatDoesNotUnprotectChangesNothing) {
  job_->userValues[Key() + "|QvBoxPassword"] = {1, 2, 3, 4};
  std::strcpy(Main()->text854, "before");
  StartDocument();
  EXPECT_EQ(std::string(Main()->text854), "before");
}

TEST_F(HooksTest, BlackAndWhiteLockByColourInterface) {
  const struct {
    DWORD colorUiType;
    WORD options;  // bits 3-7 of the word at 428 after the lock, from 0xB8
  } cases[] = {{2, 0xC0}, {4, 0xC0}, {5, 0xD0}, {1, 0x78}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colorUiType);
    SetUp();
    BYTE* base = pd_->GetBaseFeatures();
    DWORD w194 = 0;
    std::memcpy(&w194, base + 194, 4);
    w194 = (w194 & ~(0xFu << 26)) | (c.colorUiType << 26);
    std::memcpy(base + 194, &w194, 4);
    SetupBlock()->lockFlags |= SETUP_LOCK_MONOCHROME;
    Main()->colorMode = 0;
    Main()->colorModeFlags = 0xB8;
    Main()->colorCorrection = 0xE;
    Main()->colorReproduction = 21;
    StartDocument();
    EXPECT_EQ(Main()->colorMode & 7, 2);
    EXPECT_EQ(Main()->colorModeFlags & 0xF8, c.options);
    EXPECT_EQ(Main()->colorCorrection, 0x1u) << "matching off";
    EXPECT_EQ(Main()->colorReproduction, c.colorUiType >= 4 ? 0 : 21);
    TearDown();
  }
}

// The job's unlocked-by-password byte counts only with the proof the tabs leave beside it when
// the settings-lock password was typed, under the password stored now.
TEST_F(HooksTest, BlackAndWhiteLockYieldsOnlyToAnUnlockByThePassword) {
  const auto storePassword = [this](const char* text) {
    BYTE sealed[32] = {};
    PasswordCipher cipher;
    ASSERT_GE(cipher.Protect(sealed, text, 32), 0);
    ASSERT_TRUE(pd_->SetPrinterRegData("IDTPassword", REG_BINARY, sealed, 32));
  };
  enum class Mark { kByteOnly, kByTheTabs, kForgedProof };
  const struct {
    Mark mark;
    const char* passwordAtPrint;  // null: the one the tabs saw
    WORD colour;
    const char* why;
  } cases[] = {
      {Mark::kByteOnly, nullptr, 2, "any application can write the byte into its DEVMODE"},
      {Mark::kForgedProof, nullptr, 2, "a proof made up beside the byte"},
      {Mark::kByTheTabs, nullptr, 0, "unlocked with the password: the colour stands"},
      {Mark::kByTheTabs, "changed", 2, "the password changed since: the unlock is void"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    storePassword("secret");
    SetupBlock()->lockFlags |= SETUP_LOCK_MONOCHROME;
    Main()->colorMode = 0;
    switch (c.mark) {
      case Mark::kByteOnly: Main()->unlocked = 1; break;
      case Mark::kByTheTabs: qv::printerdata::MarkUnlockedByPassword(pd_.get(), Main()); break;
      case Mark::kForgedProof:
        Main()->unlocked = 1;
        Main()->unlockProof = 0x12345678;
        break;
    }
    if (c.passwordAtPrint != nullptr) storePassword(c.passwordAtPrint);
    StartDocument();
    EXPECT_EQ(Main()->colorMode & 7, c.colour);
    EXPECT_EQ(Main()->unlocked, c.colour == 2 ? 0 : 1) << "later readers see the same answer";
    set_->EndDoc(0);
    EXPECT_EQ(Main()->unlocked, 0) << "cleared at the end of the document";
    EXPECT_EQ(Main()->unlockProof, 0u);
    TearDown();
  }
}

TEST_F(HooksTest, SecurityLockForcesTheSecureSettings) {
  SetupBlock()->lockFlags |= SETUP_LOCK_SECURITY;
  PRIVATE_SECTION_HEADER* wm = pd_->GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0);
  ASSERT_NE(wm, nullptr);
  const WORD on = 1;
  std::memcpy(reinterpret_cast<BYTE*>(wm) + 20, &on, 2);
  Main()->flags |= MAIN_FLAG_QUALITY | 0x00F00000u;
  Main()->grayscaleAdjust1 = 30;
  Main()->colorAdjustParams[3] = 9;
  Dm()->dmICMMethod = 3;
  StartDocument();
  WORD wmOn = 1;
  std::memcpy(&wmOn, reinterpret_cast<BYTE*>(pd_->GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0)) + 20, 2);
  EXPECT_EQ(wmOn, 0) << "no secure-print section: the watermark goes off";
  const MAIN_PRIVATE_DATA* m = Main();
  EXPECT_EQ(m->flags & (MAIN_FLAG_QUALITY | 0x00F00000u), 0u);
  EXPECT_EQ(m->xResolution, 600u);
  EXPECT_EQ(m->qualityIndex, 2);
  EXPECT_EQ(m->defaultResolutionSelector, 3u) << "the model has no usable quality record";
  EXPECT_EQ(m->yResolution, 600u);
  EXPECT_EQ(Dm()->dmPrintQuality, 600);
  EXPECT_EQ(Dm()->dmICMMethod, 1u);
  EXPECT_EQ(m->grayscaleAdjust1, 0);
  EXPECT_EQ(m->colorAdjustParams[3], 0u);
  EXPECT_EQ(m->colorAdjustment & 0x1F, 0x3u);
  EXPECT_EQ((std::vector<DWORD>(m->dword620, m->dword620 + 7)),
            (std::vector<DWORD>{640, 330, 300, 600, 150, 60, 22}));
  EXPECT_EQ(m->word416 & 7, 1);
  EXPECT_EQ(m->word424 & 0xF, 1);
}

TEST_F(HooksTest, SecurityLockOnAQualityModelLeavesAQualityValue) {
  SetModelBit(198, 21, true);
  SetupBlock()->lockFlags |= SETUP_LOCK_SECURITY;
  StartDocument();
  // ResQuality600 (0) is the model's medium quality (ResQualityHigh is 1).
  EXPECT_EQ(Dm()->dmPrintQuality, -3);
}

}  // namespace
}  // namespace fsmaintest
