// Plug-in text and bitmap requests through CPlugInWrapFS, checked on the DRAW_* records the
// output and render modules receive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modules/PlugInDraw.h"
#include "modules/PlugInFont.h"
#include "modules/PlugInWrapFS.h"
#include "platform/config.h"
#include "platform/basics.h"
#include "platform/gdi.h"
#include "printer_setup.h"
#include "testing/fake_objects.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"
#include "testing/recording_modules.h"
#include "testing/stubs.h"

namespace {

using qv::testing::FakeObjBitmap;
using qv::testing::FakePrintJob;
using qv::testing::FakePrinterData;
using qv::testing::RecordingPDL;

// What one text record carried, copied while the call lasts (the names are cleared after it).
struct TextSeen {
  FONT_RECORD font{};
  std::u16string face, family, style, unique;
  std::u16string text;
  std::vector<POINT> positions;
  LONG cChars = 0;
  UINT align = 0, foreMix = 0, backMix = 0;
  RECT bounds{}, clip{};
  bool opaqueBrush = false, advances = false;
  LOGBRUSH brush{};
};

struct BltSeen {
  DRAW_STRETCHBLT record{};
  RECT clip{};
  BITMAPINFOHEADER header{};
};

std::u16string Str(const WCHAR* p) { return p != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(p)) : u"(null)"; }

RECT ClipOf(CApiObjRegion* region) {
  RECT r{-1, -1, -1, -1};
  if (region != nullptr) region->GetBounds(&r);
  return r;
}

TextSeen CopyText(const DRAW_TEXTOUT* p) {
  TextSeen s;
  s.font = *p->pFont->GetFontRecord();
  s.face = Str(s.font.pszFaceName);
  s.family = Str(s.font.pszFamilyName);
  s.style = Str(s.font.pszStyleName);
  s.unique = Str(s.font.pszUniqueName);
  s.text.assign(reinterpret_cast<const char16_t*>(p->pText), static_cast<std::size_t>(p->cChars));
  s.positions.assign(p->pPositions, p->pPositions + p->cPositions);
  s.cChars = p->cChars;
  s.align = p->uTextAlign;
  s.foreMix = p->uForeMix;
  s.backMix = p->uBackMix;
  s.bounds = p->rcBounds;
  s.clip = ClipOf(p->pClip);
  s.opaqueBrush = p->pOpaqueBrush != nullptr;
  s.advances = p->pAdvances != nullptr;
  if (p->pForeBrush != nullptr) s.brush = *p->pForeBrush->GetLogBrush();
  return s;
}

class CapturingPDL : public RecordingPDL {
 public:
  int EmitTextOut(int phase, DRAW_TEXTOUT* p) override {
    texts.push_back(CopyText(p));
    return RecordingPDL::EmitTextOut(phase, p);
  }
  int EmitStretchBlt(int phase, DRAW_STRETCHBLT* p) override {
    BltSeen s;
    s.record = *p;
    s.clip = ClipOf(p->pClip);
    s.header = p->pSource->GetBitmapInfo()->bmiHeader;
    blts.push_back(s);
    return RecordingPDL::EmitStretchBlt(phase, p);
  }
  std::vector<TextSeen> texts;
  std::vector<BltSeen> blts;
};

class CapturingRender : public qv::testing::RenderStubs {
 public:
  bool RenderTextOut(DRAW_TEXTOUT*) override {
    ++texts;
    return true;
  }
  bool RenderStretchBlt(DRAW_STRETCHBLT*, BOOL) override {
    ++blts;
    return true;
  }
  int texts = 0;
  int blts = 0;
};

// The fake bitmap keeps no pixels of its own: this one takes them as the header describes.
class PixelBitmap : public FakeObjBitmap {
 public:
  explicit PixelBitmap(std::vector<BYTE>* sink) : sink_(sink) {}
  bool SetBits(const void* data, DWORD cb, DWORD offset) override {
    if (data == nullptr || offset != 0) return false;
    sink_->assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + cb);
    return true;
  }

 private:
  std::vector<BYTE>* sink_;
};

class PixelJob : public FakePrintJob {
 public:
  CApiObjBitmap* NewBitmap(bool keep) override {
    if (keep) return FakePrintJob::NewBitmap(keep);
    return new PixelBitmap(&pixels);
  }
  std::vector<BYTE> pixels;
};

class NullPlugIn : public CApiPlugInFeatureSet {
 public:
  int GetLevel() override { return 122; }
  int Reserved1() override { return 0; }
  int Reserved2() override { return 0; }
  PFN_PLUGIN_FEATURESET_FREE GetFreeRoutine() override {
    return [](CApiPlugInFeatureSet* p) { delete static_cast<NullPlugIn*>(p); };
  }
  int SetHelper(CApiPlugInFSHelper_110* helper) override {
    helper_ = helper;
    return 1;
  }
  int Reserved5() override { return 0; }
  int StartDoc(int) override { return 0; }
  int StartPage(int) override { return 0; }
  int EndPage(int) override { return 0; }
  int EndDoc(int) override { return 0; }
  int Notify(int, int, int) override { return 0; }
  CApiPlugInFSHelper_110* helper_ = nullptr;

 protected:
  ~NullPlugIn() override = default;
};

class PlugInDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ResetConfig();
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-draw-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    qv::platform::Config().root = root_;
    ASSERT_NE(printerData_.GetDevModeW(), nullptr);
    printerData_.GetDevModeW()->dmPrintQuality = 600;
    job_.SetPrinterData(&printerData_);
    job_.SetPDL(&pdl_);
    plugIn_ = new NullPlugIn;
    wrapper_ = std::make_unique<CPlugInWrapFS>();
    wrapper_->AttachPlugIn(plugIn_);
    wrapper_->SetPrintJob(&job_);
  }
  void TearDown() override {
    wrapper_.reset();
    qv::platform::ResetConfig();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  CApiPlugInFSHelper_110* helper() { return plugIn_->helper_; }
  void OpenPage() { wrapper_->StartPage(2, 0, 0); }
  int Dpi() { return printerData_.GetDevModeW()->dmPrintQuality; }
  void SetRaster() {
    PRINTER_SETUP_BLOCK block{};
    block.pdlFlags = 1;
    printerData_.SetSetupBlock(block);
  }
  TextSeen DrawOne(const char* text, LONG style, LONG angle = 0) {
    OpenPage();
    PLUGIN_TEXT t{text, "Arial", 100, 200, 0x0000FF, 12.0, style, angle};
    EXPECT_TRUE(helper()->DrawText(&t));
    EXPECT_EQ(pdl_.texts.size(), 1u);
    return pdl_.texts.empty() ? TextSeen{} : pdl_.texts.back();
  }

  std::string root_;
  FakePrinterData printerData_;
  PixelJob job_;
  CapturingPDL pdl_;
  NullPlugIn* plugIn_ = nullptr;
  std::unique_ptr<CPlugInWrapFS> wrapper_;
};

TEST(PlugInDrawQuarterTurns, RoundsToTheNearestQuarter) {
  struct Case {
    LONG angle;
    int q;
  } cases[] = {
      {0, 0},   {44, 0},  {45, 1},   {134, 1},  {135, 2}, {180, 2},
      {-90, 3}, {270, 3}, {360, 0},  {-360, 0}, {-45, 3}, {-180, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(PlugInQuarterTurns(c.angle), c.q) << c.angle;
}

TEST(PlugInDrawCharsets, CodePagesMapToCharacterSets) {
  struct Case {
    UINT cp;
    BYTE set;
  } cases[] = {{1, 255}, {42, 2},    {866, 204},  {932, 128},  {936, 134},
               {949, 129}, {950, 136}, {1252, 163}, {1361, 130}, {437, 1}};
  for (const Case& c : cases) EXPECT_EQ(CodePageToCharset(c.cp), c.set) << c.cp;
}

TEST(PlugInFontTest, LogFontFromSizeStyleAndResolution) {
  DEVMODEW dm{};
  dm.dmPrintQuality = 600;
  struct Case {
    double points;
    LONG style;
    LONG height, weight;
    BYTE italic;
  } cases[] = {
      {12.0, 0, -100, 400, 0},   // 600 * 12 / 72 = 100
      {10.0, 4, -83, 700, 0},    // 83.33 rounds down
      {7.5, 2, -63, 400, 1},     // 62.5 rounds up
      {12.0, 6, -100, 700, 1},
  };
  for (const Case& c : cases) {
    CPlugInFont font(&dm, "Arial", c.points, c.style);
    LOGFONTA lf{};
    ASSERT_TRUE(font.MakeLogFont(&lf));
    EXPECT_EQ(lf.lfHeight, c.height) << c.points;
    EXPECT_EQ(lf.lfWeight, c.weight) << c.style;
    EXPECT_EQ(lf.lfItalic, c.italic) << c.style;
    EXPECT_EQ(lf.lfEscapement, 2700);
    EXPECT_EQ(lf.lfOrientation, 2700);
    EXPECT_EQ(lf.lfCharSet, 1);
    EXPECT_EQ(lf.lfOutPrecision, 7);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
  }
}

TEST(PlugInFontTest, LongFaceIsCutToTheLogFont) {
  DEVMODEW dm{};
  dm.dmPrintQuality = 300;
  const std::string longFace(40, 'F');
  CPlugInFont font(&dm, longFace.c_str(), 10.0, 0);
  LOGFONTA lf{};
  ASSERT_TRUE(font.MakeLogFont(&lf));
  EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, 'F'));
}

TEST_F(PlugInDrawTest, PointSizeIsTakenBackFromTheHeight) {
  const TextSeen s = DrawOne("x", 0);
  EXPECT_EQ(s.font.ePointSize, static_cast<FLOAT>(MulDiv(s.font.lUnitsPerEm, 72, Dpi())));
  EXPECT_EQ(s.font.ePointSize, 12.0f);
  EXPECT_GT(s.font.lHeight, 0);
  EXPECT_GT(s.font.lWidth, 0);
}

TEST_F(PlugInDrawTest, OutsideTheDrawingWindowNothingIsDrawn) {
  PLUGIN_TEXT t{"Hi", "Arial", 0, 0, 0, 10.0, 0, 0};
  EXPECT_FALSE(helper()->DrawText(&t));
  PLUGIN_PLACEMENT p{};
  EXPECT_FALSE(helper()->DrawBitmap(&p));
  EXPECT_TRUE(pdl_.texts.empty());
  EXPECT_TRUE(pdl_.blts.empty());
}

TEST_F(PlugInDrawTest, TextRecordDescribesTheFont) {
  const TextSeen s = DrawOne("Hello", 0);
  EXPECT_EQ(s.text, u"Hello");
  EXPECT_EQ(s.cChars, 5);
  ASSERT_EQ(s.positions.size(), 5u);
  const LONG em = static_cast<LONG>(Dpi() * 12.0 / 72.0 + 0.5);
  EXPECT_EQ(s.font.lUnitsPerEm, em);
  EXPECT_EQ(s.font.lWeight, 400);
  EXPECT_EQ(s.font.eM11, 1.0f);
  EXPECT_EQ(s.font.eM22, 1.0f);
  EXPECT_NE(s.font.flFlags & FONT_RECORD_CELL_HEIGHT, 0u);
  EXPECT_EQ(s.font.flFlags & FONT_RECORD_SIM_BOLD, 0u);
  EXPECT_EQ(s.face, u"Arial");
  EXPECT_EQ(s.family, u"Arial");
  EXPECT_EQ(s.unique, u"Arial");
  EXPECT_EQ(s.style, u"Regular");
  EXPECT_EQ(s.align, 24u);
  EXPECT_EQ(s.foreMix, 0xA803A9u);
  EXPECT_EQ(s.backMix, 0u);
  EXPECT_FALSE(s.opaqueBrush);
  EXPECT_FALSE(s.advances);
  EXPECT_EQ(s.brush.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(s.brush.lbColor, 0x0000FFu);
  EXPECT_EQ(s.clip.right, 65535);
  EXPECT_EQ(s.clip.bottom, 65535);
  // Unturned: the baseline point sits below the given top by the ascent, and each glyph moves
  // right by a positive advance on the same line.
  EXPECT_EQ(s.positions[0].x, 100);
  EXPECT_GT(s.positions[0].y, 200);
  EXPECT_LE(s.positions[0].y - 200, static_cast<LONG>(s.font.dwReserved));  // at most the ascent
  for (std::size_t i = 1; i < s.positions.size(); ++i) {
    EXPECT_GT(s.positions[i].x, s.positions[i - 1].x) << i;
    EXPECT_EQ(s.positions[i].y, s.positions[0].y) << i;
  }
}

TEST_F(PlugInDrawTest, OneCharacterMakesOnePosition) {
  const TextSeen s = DrawOne("A", 0);
  ASSERT_EQ(s.positions.size(), 1u);
  EXPECT_EQ(s.positions[0].x, 100);
}

TEST_F(PlugInDrawTest, TurnedTextRunsUpThePage) {
  const TextSeen flat = DrawOne("AB", 0, 0);
  pdl_.texts.clear();
  const TextSeen s = DrawOne("AB", 0, 90);
  ASSERT_EQ(flat.positions.size(), 2u);
  ASSERT_EQ(s.positions.size(), 2u);
  // The same offset and advance, turned a quarter counter-clockwise.
  EXPECT_EQ(100 - s.positions[0].x, flat.positions[0].y - 200);
  EXPECT_EQ(s.positions[0].y, 200);
  EXPECT_EQ(s.positions[0].y - s.positions[1].y, flat.positions[1].x - flat.positions[0].x);
  EXPECT_EQ(s.font.lEscapement, 900);
  EXPECT_EQ(s.font.lOrientation, 900);
  EXPECT_NEAR(s.font.eM12, -1.0f, 1e-6);
  // At 90 degrees the ascent offset goes left and the advance goes up (smaller y).
  EXPECT_LT(s.positions[0].x, 100);
  EXPECT_EQ(s.positions[1].x, s.positions[0].x);
  EXPECT_LT(s.positions[1].y, s.positions[0].y);
}

TEST_F(PlugInDrawTest, BoldOnWesternCodePageNamesTheStyleInTheFace) {
  qv::platform::Config().ansiCodePage = 1252;
  const TextSeen s = DrawOne("Hi", 4);
  EXPECT_EQ(s.face, u"Arial Bold");
  EXPECT_EQ(s.family, u"Arial Bold");
  EXPECT_EQ(s.unique, u"Arial Bold");
  EXPECT_EQ(s.style, u"Bold");
  EXPECT_EQ(s.font.lWeight, 700);
  EXPECT_NE(s.font.flFlags & FONT_RECORD_SIM_BOLD, 0u);
}

TEST_F(PlugInDrawTest, BoldOnJapaneseCodePageKeepsTheFace) {
  qv::platform::Config().ansiCodePage = 932;
  const TextSeen s = DrawOne("Hi", 4);
  EXPECT_EQ(s.face, u"Arial");
  EXPECT_EQ(s.style, u"Bold");
  EXPECT_NE(s.font.flFlags & FONT_RECORD_SIM_BOLD, 0u);
}

TEST_F(PlugInDrawTest, ItalicSetsBothItalicFlags) {
  const TextSeen s = DrawOne("Hi", 2);
  EXPECT_EQ(s.face, u"Arial Italic");
  EXPECT_EQ(s.style, u"Italic");
  EXPECT_EQ(s.font.flFlags & (FONT_RECORD_ITALIC | FONT_RECORD_SIM_ITALIC),
            FONT_RECORD_ITALIC | FONT_RECORD_SIM_ITALIC);
}

TEST_F(PlugInDrawTest, RightToLeftUsersMarkTheFontId) {
  struct Case {
    LANGID lang;
    bool marked;
  } cases[] = {{0x040D, true}, {0x0401, true}, {0x0409, false}, {0x0407, false}};
  for (const Case& c : cases) {
    qv::platform::Config().userDefaultLanguage = c.lang;
    pdl_.texts.clear();
    const TextSeen s = DrawOne("x", 0);
    EXPECT_EQ((s.font.dwFontId & 0x88000000u) == 0x88000000u, c.marked) << std::hex << c.lang;
  }
}

TEST_F(PlugInDrawTest, RasterModeSendsToTheRenderModule) {
  CapturingRender render;
  job_.SetRender(&render);
  SetRaster();
  OpenPage();
  PLUGIN_TEXT t{"Hi", "Arial", 0, 0, 0, 10.0, 0, 0};
  EXPECT_TRUE(helper()->DrawText(&t));
  EXPECT_EQ(render.texts, 1);
  EXPECT_TRUE(pdl_.texts.empty());
}

TEST_F(PlugInDrawTest, MissingModuleStillAnswersTrue) {
  SetRaster();  // no render module given
  OpenPage();
  PLUGIN_TEXT t{"Hi", "Arial", 0, 0, 0, 10.0, 0, 0};
  EXPECT_TRUE(helper()->DrawText(&t));
  EXPECT_TRUE(pdl_.texts.empty());
}

// A 3 x 2 bitmap whose pixel (column c, DIB row r) has blue = 10 r + c.
HBITMAP MakeSource() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bm == nullptr || bits == nullptr) return nullptr;
  auto* p = static_cast<BYTE*>(bits);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      BYTE* px = p + r * 12 + c * 3;
      px[0] = static_cast<BYTE>(10 * r + c);
      px[1] = 0x40;
      px[2] = 0x80;
    }
  }
  return bm;
}

struct TurnCase {
  LONG angle;
  LONG width, height;
  // Blue of the destination pixels, row by row as they lie in the DIB.
  std::vector<int> blue;
};

TEST_F(PlugInDrawTest, BitmapIsTurnedByQuarterTurns) {
  // Worked by hand from the pixel mappings: source rows (0 1 2) and (10 11 12).
  const TurnCase cases[] = {
      {0, 3, 2, {0, 1, 2, 10, 11, 12}},
      {90, 2, 3, {10, 0, 11, 1, 12, 2}},
      {180, 3, 2, {12, 11, 10, 2, 1, 0}},
      {-90, 2, 3, {2, 12, 1, 11, 0, 10}},
  };
  HBITMAP source = MakeSource();
  ASSERT_NE(source, nullptr);
  for (const TurnCase& c : cases) {
    pdl_.blts.clear();
    OpenPage();
    PLUGIN_PLACEMENT p{source, 5, 6, 30, 20, c.angle, 0x00CC0020};
    ASSERT_TRUE(helper()->DrawBitmap(&p));
    ASSERT_EQ(pdl_.blts.size(), 1u);
    const BltSeen& s = pdl_.blts.back();
    EXPECT_EQ(s.header.biWidth, c.width) << c.angle;
    EXPECT_EQ(s.header.biHeight, c.height) << c.angle;
    EXPECT_EQ(s.header.biBitCount, 24);
    EXPECT_EQ(s.record.cxSrc, c.width);
    EXPECT_EQ(s.record.cySrc, c.height);
    const std::size_t stride = ((static_cast<std::size_t>(c.width) * 24 + 31) / 32) * 4;
    ASSERT_EQ(job_.pixels.size(), stride * static_cast<std::size_t>(c.height));
    std::vector<int> blue;
    for (LONG r = 0; r < c.height; ++r) {
      for (LONG x = 0; x < c.width; ++x) blue.push_back(job_.pixels[r * stride + x * 3]);
    }
    EXPECT_EQ(blue, c.blue) << c.angle;
  }
  DeleteObject(source);
}

TEST_F(PlugInDrawTest, BitmapRecordCarriesThePlacement) {
  HBITMAP source = MakeSource();
  ASSERT_NE(source, nullptr);
  OpenPage();
  PLUGIN_PLACEMENT p{source, 5, 6, 30, 20, 0, 0x00EE0086};
  ASSERT_TRUE(helper()->DrawBitmap(&p));
  ASSERT_EQ(pdl_.blts.size(), 1u);
  const DRAW_STRETCHBLT& r = pdl_.blts[0].record;
  EXPECT_EQ(r.xDst, 5);
  EXPECT_EQ(r.yDst, 6);
  EXPECT_EQ(r.cxDst, 30);
  EXPECT_EQ(r.cyDst, 20);
  EXPECT_EQ(r.dwRop, 0x00EE0086u);
  EXPECT_EQ(r.dwRopBack, 0x00EE0086u);
  EXPECT_EQ(r.iMode, 0u);
  EXPECT_EQ(r.pMask, nullptr);
  EXPECT_EQ(r.pBrush, nullptr);
  EXPECT_EQ(r.pColorAdjust, nullptr);
  EXPECT_EQ(r.pBitmap, job_.GetCurrentBitmap());
  PLUGIN_PAGE_AREA* area = helper()->GetPlugInUtil()->GetPrintableArea();
  EXPECT_EQ(pdl_.blts[0].clip.right, area->s[0]);
  EXPECT_EQ(pdl_.blts[0].clip.bottom, area->s[1]);

  CapturingRender render;
  job_.SetRender(&render);
  SetRaster();
  ASSERT_TRUE(helper()->DrawBitmap(&p));
  EXPECT_EQ(render.blts, 1);
  EXPECT_EQ(pdl_.blts.size(), 1u);
  DeleteObject(source);
}

}  // namespace
