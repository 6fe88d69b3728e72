// The PCL5 output objects' text: the output kind of a run, the font selection values of the
// device-font files, bitmap soft fonts downloaded once and printed character by character
// inside the clip, glyph images, the command-language face, and the monochrome object's
// differences. Streams are read back with the tests' PCL5 reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CApiDeviceFonts.h"
#include "ModelRecords.h"
#include "RasterDecode.h"
#include "SfntReader.h"
#include "pcl5_module_fixture.h"
#include "testing/fake_objects.h"
#include "testing/stubs.h"

namespace {

using qv::pdl::test::Pcl5ObjectFixture;

// Glyph bitmaps are solid boxes of 10 x 12 pixels whose origin is (1, 12), 11 pixels apart.
class BoxFontManager : public qv::testing::FontManagerStubs {
 public:
  DWORD GetGlyphData(WCHAR, void* buffer, DWORD cb, GLYPHMETRICS* gm, UINT) override {
    ++glyphCalls;
    const DWORD size = 12 * 4;
    if (gm != nullptr) *gm = GLYPHMETRICS{10, 12, {1, 12}, 11, 0};
    if (buffer == nullptr || cb < size) return size;
    for (DWORD row = 0; row < 12; ++row) {
      BYTE* r = static_cast<BYTE*>(buffer) + 4 * row;
      r[0] = 0xFF, r[1] = 0xC0, r[2] = r[3] = 0;
    }
    return size;
  }
  bool GetCharWidth(UINT first, UINT last, LONG* widths) override {
    for (UINT c = first; c <= last; ++c) widths[c - first] = 11;
    return true;
  }
  TEXTMETRICW* GetTextMetricW() override { return hasMetrics ? &metrics : nullptr; }
  int glyphCalls = 0;
  bool hasMetrics = false;
  TEXTMETRICW metrics{};
};

class BoxFont : public qv::testing::FakeObjFont {
 public:
  BoxFont() {
    FONT_RECORD* r = GetFontRecord();
    r->dwFontId = 7;
    r->flFlags = FONT_RECORD_TRUETYPE;
    r->ePointSize = 12;
    r->eM11 = r->eM22 = 1;
    r->lUnitsPerEm = 2048;
    r->lWeight = 400;
    r->lWidth = 40;
    r->pszFaceName = face_;
    r->pszStyleName = style_;
  }
  CApiFontManager* GetFontManager() override { return &manager; }
  void SetFace(const char16_t* face) {
    std::u16string(face).copy(face_, 31);
    face_[std::char_traits<char16_t>::length(face)] = 0;
  }
  void SetStyle(const char16_t* style) {
    std::u16string(style).copy(style_, 15);
    style_[std::char_traits<char16_t>::length(style)] = 0;
  }
  BoxFontManager manager;

 private:
  WCHAR face_[32] = u"Arial";
  WCHAR style_[16] = u"Regular";
};

// A device-font list of `count` fonts; every font's symbol set is 277 (8U).
class CountedDeviceFonts : public CApiDeviceFonts {
 public:
  explicit CountedDeviceFonts(DWORD count) : count_(count) {}
  DWORD GetFontCount() override { return count_; }
  const BYTE* GetFontEntry(DWORD) override { return nullptr; }
  const BYTE* GetFontMetrics(DWORD) override { return nullptr; }
  const BYTE* GetFontBlock12(DWORD) override { return nullptr; }
  const BYTE* GetFontBlock20(DWORD) override { return nullptr; }
  const BYTE* GetFontBlock28(DWORD) override { return nullptr; }
  const BYTE* GetFontBlock36(DWORD) override { return nullptr; }
  const char* GetFontText48(DWORD) override { return nullptr; }
  WORD GetFontValue44(DWORD) override { return 4148; }
  const BYTE* GetFontBlock56(DWORD) override { return nullptr; }
  const BYTE* GetFontBlock64(DWORD) override { return nullptr; }
  WORD GetFontValue68(DWORD) override { return 0; }
  const BYTE* GetFontBlock72(DWORD) override { return symbolSet_; }
  WORD GetFontTextLength(DWORD) override { return 0; }
  WORD GetFontValue84(DWORD) override { return 0; }
  const BYTE* GetFontBlock80(DWORD) override { return nullptr; }
  const BYTE* GetSharedBlock(DWORD) override { return nullptr; }
  BYTE GetFontByte(DWORD) override { return 0x21; }
  WORD GetMaxValue84() override { return 0; }
  WORD GetMaxSharedValue() override { return 0; }
  const BYTE* GetSharedTable() override { return nullptr; }
  bool IsUsable() override { return true; }

 private:
  DWORD count_;
  BYTE symbolSet_[2] = {0x15, 0x01};  // 277, little-endian
};

// A DEVICE_FONTS model record naming one file.
std::vector<BYTE> DeviceFontsRecord(const std::u16string& file) {
  std::vector<BYTE> r(sizeof(MD_DEVICE_FONTS) + sizeof(MD_TEXT_ENTRY));
  const DWORD textAt = static_cast<DWORD>(r.size());
  for (char16_t c : file + u'\0') r.push_back(static_cast<BYTE>(c)), r.push_back(static_cast<BYTE>(c >> 8));
  const DWORD size = static_cast<DWORD>(r.size());
  std::memcpy(r.data() + offsetof(MODEL_RECORD_HEADER, dwSize), &size, 4);
  std::memcpy(r.data() + sizeof(MD_DEVICE_FONTS) + offsetof(MD_TEXT_ENTRY, dwOffset), &textAt, 4);
  return r;
}

class TextPrinterData : public qv::pdl::test::Pcl5PrinterData {
 public:
  MODEL_RECORD_HEADER* GetModelRecord(WORD type, WORD index) override {
    if (type == MDT_DEVICE_FONTS) {
      return deviceFontsRecord.empty() ? nullptr : reinterpret_cast<MODEL_RECORD_HEADER*>(deviceFontsRecord.data());
    }
    return Pcl5PrinterData::GetModelRecord(type, index);
  }
  CApiDeviceFonts* GetDeviceFonts() override { return deviceFonts; }
  std::vector<BYTE> deviceFontsRecord;
  CApiDeviceFonts* deviceFonts = nullptr;
};

template <class Object>
class TextFixture : public Pcl5ObjectFixture<Object> {
 protected:
  using Base = Pcl5ObjectFixture<Object>;
  TextFixture() {
    this->Dm().dmTTOption = DMTT_BITMAP;
    this->Dm().dmYResolution = 600;
  }

  Object& Pdl() { return this->pdl; }

  // A run of `text` at x = 100, 111, 122, ... on the baseline y (200 unless given).
  DRAW_TEXTOUT Run(BoxFont& font, const std::u16string& text, LONG y = 200) {
    text_ = text;
    at_.clear();
    for (size_t i = 0; i < text.size(); ++i) at_.push_back(POINT{100 + static_cast<LONG>(11 * i), y});
    DRAW_TEXTOUT rec{};
    rec.pBitmap = &surface_;
    rec.pFont = &font;
    rec.pForeBrush = &black_;
    rec.rcBounds = RECT{100, 180, 400, 210};
    rec.pText = text_.data();
    rec.cChars = static_cast<LONG>(text_.size());
    rec.pPositions = at_.data();
    rec.cPositions = static_cast<LONG>(at_.size());
    rec.uTextAlign = DRAW_TEXT_ALIGN_BASELINE;
    rec.uForeMix = 13;
    rec.uBackMix = 11;
    return rec;
  }

  // The page's stream from the end of the page set-up on.
  std::string PageBytes(const std::vector<DRAW_TEXTOUT*>& runs) {
    Object& pdl = this->pdl;
    pdl.SetPrintJob(&this->job);
    pdl.EmitStartDoc(1);
    pdl.EmitStartPage(1, 1, 0);
    const size_t mark = this->job.output().size();
    for (DRAW_TEXTOUT* r : runs) pdl.EmitTextOut(1, r);
    const std::string out = this->Out();
    std::string page(out.begin() + static_cast<long>(mark), out.end());
    pdl.EmitEndPage(1, 0);
    pdl.EmitEndDoc(1);
    return page;
  }
  std::string PageBytes(DRAW_TEXTOUT& run) { return PageBytes(std::vector<DRAW_TEXTOUT*>{&run}); }

  // The page's stream, read back, from the end of the page set-up on.
  std::string Print(const std::vector<DRAW_TEXTOUT*>& runs) {
    const std::string page = PageBytes(runs);
    std::string error;
    std::string text;
    const std::vector<uint8_t> bytes(page.begin(), page.end());
    for (const auto& t : pcl::ReadAllPcl5(bytes, &error)) text += pcl::DumpPcl5Token(t) + "\n";
    if (!error.empty()) text += "error " + error + "\n";
    return text;
  }
  std::string Print(DRAW_TEXTOUT& run) { return Print(std::vector<DRAW_TEXTOUT*>{&run}); }

  static int Count(const std::string& text, const std::string& what) { return Base::Count(text, what); }

  // Glyph images at and past the right edge of PCL's logical page (both objects alike).
  void CheckGlyphImagesPastTheLogicalPage();
  void CheckCharactersPastTheLogicalPage();

  qv::testing::FakeObjBitmap surface_{true};
  qv::testing::FakeObjBrush black_;
  std::u16string text_;
  std::vector<POINT> at_;
};

class Pcl5cText : public TextFixture<CPdlPcl5C> {};
class Pcl5eText : public TextFixture<CPdlPcl5e> {};

// ---- selection values ----

TEST(Pcl5TextValues, StrokeWeightAndStyleByDeviceFontFile) {
  struct Case {
    const char16_t* file;  // nullptr: no DEVICE_FONTS record
    DWORD deviceFont;      // 0: a TrueType font
    DWORD flags;
    const char16_t* style;
    SHORT weight, styleValue;
    const char* why;
  };
  const Case cases[] = {
      {nullptr, 27, FONT_RECORD_DEVICE, u"Bold", 0, 0, "no record: plain"},
      {u"QwBitPCL.fdf", 27, FONT_RECORD_DEVICE, u"Regular", 4, 0, "font 27 of the bitmap file"},
      {u"QwBitPCL.fdf", 28, FONT_RECORD_DEVICE, u"Regular", 0, 1, "font 28: upright style 1"},
      {u"QwBitPCL.fdf", 26, FONT_RECORD_DEVICE, u"Regular", 1, 0, "font 26"},
      {u"QwBitPCL.fdf", 14, FONT_RECORD_DEVICE | FONT_RECORD_SIM_BOLD, u"Regular", 3, 4, "simulated bold, style 4"},
      {u"QwBitPCL.fdf", 0, FONT_RECORD_TRUETYPE | FONT_RECORD_ITALIC, u"Bold", 0, 1, "style names do not count"},
      {u"QwAgf14.fdf", 62, FONT_RECORD_DEVICE, u"Bold", 0, 0, "the outline file: only simulation"},
      {u"QwPcl6.fdf", 62, FONT_RECORD_DEVICE, u"Regular", -3, 0, "fonts 62 and 64 are light"},
      {u"QwPcl6.fdf", 63, FONT_RECORD_DEVICE, u"Regular", 2, 0, "font 63"},
      {u"QwPcl6.fdf", 1, FONT_RECORD_DEVICE, u"Regular", 4, 0, "font 1"},
      {u"QwPcl6.fdf", 43, FONT_RECORD_DEVICE, u"Regular", 0, 5, "font 43: style 5"},
      {u"QwPcl6.fdf", 0, FONT_RECORD_TRUETYPE, u"Kursiv Halbfett", 3, 0, "a bold style name"},
      {u"QwPcl6.fdf", 0, FONT_RECORD_TRUETYPE, u"Bold Oblique", 0, 0, "not in the list"},
      {u"QwPcl6.fdf", 0, FONT_RECORD_TRUETYPE | FONT_RECORD_SIM_ITALIC, u"Regular", 0, 1, "simulated italic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TextPrinterData pd;
    if (c.file != nullptr) pd.deviceFontsRecord = DeviceFontsRecord(c.file);
    qv::pdl::test::PdlJob job{&pd};
    CPdlPcl5C pdl;
    pdl.SetPrintJob(&job);
    BoxFont font;
    FONT_RECORD* f = font.GetFontRecord();
    f->flFlags = c.flags;
    f->dwDeviceFace = c.deviceFont;
    font.SetStyle(c.style);
    EXPECT_EQ(pdl.GetStrokeWeight(f), c.weight);
    EXPECT_EQ(pdl.GetStyleValue(f), c.styleValue);
  }
}

TEST(Pcl5TextValues, WidthRatioAgainstPointSizeOrPixelHeight) {
  // 12 points at 600 dpi with a stored pixel height of 100: eM11 x 2048 / 12 in colour, / 100
  // in monochrome.
  qv::pdl::test::Pcl5PrinterData pd;
  pd.GetDevModeW()->dmYResolution = 600;
  qv::pdl::test::PdlJob job{&pd};
  CPdlPcl5C colour;
  CPdlPcl5e mono;
  colour.SetPrintJob(&job);
  mono.SetPrintJob(&job);
  BoxFont font;
  FONT_RECORD* f = font.GetFontRecord();
  f->lHeight = 100;
  f->eM11 = 0.0732421875f;
  f->eM22 = 0.048828125f;
  EXPECT_NEAR(colour.GetWidthRatio(f), 12.5, 1e-4);
  EXPECT_NEAR(mono.GetWidthRatio(f), 1.5, 1e-4);
  f->eM22 = f->eM11;
  EXPECT_EQ(colour.GetWidthRatio(f), 1.0);
  // The pixel height: the stored one, else the size at the vertical resolution.
  EXPECT_EQ(mono.GetFontPixelHeight(f), 100);
  f->lHeight = 0;
  EXPECT_EQ(mono.GetFontPixelHeight(f), 100);
  f->lHeight = 96;
  EXPECT_EQ(mono.GetFontPixelHeight(f), 96);
}

// ---- kinds ----

TEST_F(Pcl5cText, OutputKindOfARun) {
  struct Case {
    float points;
    DWORD flags;
    int ttOption;
    bool clipped, outside;
    int kind;
    const char* why;
  };
  const Case cases[] = {
      {12, FONT_RECORD_TRUETYPE, DMTT_BITMAP, false, false, DMTT_BITMAP, "bitmap soft font"},
      {72, FONT_RECORD_TRUETYPE, DMTT_BITMAP, false, false, DMTT_BITMAP, "72 points is not large"},
      {73, FONT_RECORD_TRUETYPE, DMTT_BITMAP, false, false, PCL5_TEXT_IMAGE, "above 72 points: images"},
      {41, FONT_RECORD_TRUETYPE | FONT_RECORD_SIM_BOLD, DMTT_BITMAP, false, false, PCL5_TEXT_IMAGE, "bold above 40"},
      {12, FONT_RECORD_TRUETYPE, DMTT_BITMAP, true, false, PCL5_TEXT_IMAGE, "cut by the clip: images"},
      {12, FONT_RECORD_TRUETYPE, DMTT_BITMAP, true, true, PCL5_TEXT_NONE, "outside the clip: nothing"},
      {12, 0, DMTT_DOWNLOAD, false, false, DMTT_BITMAP, "not TrueType: bitmap"},
      {12, 0, DMTT_DOWNLOAD, true, false, PCL5_TEXT_IMAGE,
       "not TrueType but cut by the clip: images too (its characters would be kept or dropped whole)"},
      {12, 0, DMTT_DOWNLOAD, true, true, PCL5_TEXT_NONE, "not TrueType, outside the clip: nothing"},
      {12, FONT_RECORD_TRUETYPE | FONT_RECORD_ITALIC, DMTT_DOWNLOAD, false, false, DMTT_BITMAP,
       "italic TrueType downloads carry no transform"},
      {12, FONT_RECORD_TRUETYPE, DMTT_DOWNLOAD, false, false, DMTT_BITMAP, "no font tables to download: bitmap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Dm().dmTTOption = static_cast<SHORT>(c.ttOption);
    BoxFont font;
    font.GetFontRecord()->ePointSize = c.points;
    font.GetFontRecord()->flFlags = c.flags;
    // The run spans x 100 to 155 on the baseline 1000, its cell up to 600 pixels high.
    DRAW_TEXTOUT run = Run(font, u"Hello", 1000);
    qv::testing::FakeObjRegion clip;
    const RECT cut = c.outside ? RECT{2000, 2000, 2200, 2200} : RECT{0, 0, 120, 1400};
    const RECT all{0, 0, 2000, 2000};
    clip.SetRects(c.clipped ? &cut : &all, 0, nullptr);
    run.pClip = &clip;
    Pdl().SetPrintJob(&job);
    EXPECT_EQ(Pdl().ClassifyTextOutput(&run), c.kind);
  }
}

// A clip of several rectangles cuts a run as its rectangles do, not as their bounds: the run was
// tested against its own bounds, so text between the rectangles, though within their bounds,
// was printed (seed 587's "dogs ---" below a clip's rectangles: 23.7 % of its square in PCL5e).
TEST_F(Pcl5cText, ARunUnderAClipOfSeveralRectangles) {
  const struct {
    std::vector<RECT> rects;
    int kind;
    const char* why;
  } cases[] = {
      {{RECT{0, 0, 2000, 300}, RECT{0, 1500, 2000, 2000}}, PCL5_TEXT_NONE, "between the rectangles: nothing"},
      {{RECT{0, 0, 2000, 1400}, RECT{0, 1500, 2000, 2000}}, DMTT_BITMAP, "wholly in one: text"},
      {{RECT{0, 0, 120, 1400}, RECT{130, 0, 2000, 1400}}, PCL5_TEXT_IMAGE, "across the gap between two: images"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    BoxFont font;
    font.GetFontRecord()->ePointSize = 12;
    font.GetFontRecord()->flFlags = FONT_RECORD_TRUETYPE;
    // The run spans x 100 to 155 on the baseline 1000, within the bounds GDI gives it.
    DRAW_TEXTOUT run = Run(font, u"Hello", 1000);
    const RECT bounds{0, 0, 2000, 2000};
    run.rcBounds = bounds;
    qv::testing::FakeObjRegion clip;
    clip.SetRects(&bounds, static_cast<DWORD>(c.rects.size()), c.rects.data());
    run.pClip = &clip;
    Pdl().SetPrintJob(&job);
    EXPECT_EQ(Pdl().ClassifyTextOutput(&run), c.kind);
  }
}

// A face whose ascent and descent pass its em, as a mathematical face's do (241 and 186 pixels
// at a 100-pixel em): its glyphs stand up to the ascent above the baseline, so a run whose
// glyphs lie in the clip is drawn there, whole or cut, however far its descent reaches below.
TEST_F(Pcl5cText, ARunOfATallFaceInsideItsClipIsDrawn) {
  const struct {
    RECT clip;
    int kind;
    const char* why;
  } cases[] = {
      {RECT{0, 700, 2000, 1250}, DMTT_BITMAP, "the clip holds the run's whole cell"},
      {RECT{0, 800, 2000, 1010}, PCL5_TEXT_IMAGE, "the clip holds the glyphs above the baseline: cut"},
      {RECT{0, 700, 130, 1250}, PCL5_TEXT_IMAGE, "the clip cuts the run at its right"},
      {RECT{0, 700, 2000, 750}, PCL5_TEXT_NONE, "the clip lies above the ascent"},
      {RECT{0, 1200, 2000, 1300}, PCL5_TEXT_NONE, "the clip lies below the descent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Dm().dmTTOption = DMTT_BITMAP;
    BoxFont font;
    font.GetFontRecord()->ePointSize = 12;  // a 100-pixel em at 600 dpi
    font.manager.hasMetrics = true;
    font.manager.metrics.tmAscent = 241;
    font.manager.metrics.tmDescent = 186;
    font.manager.metrics.tmHeight = 427;
    DRAW_TEXTOUT run = Run(font, u"Hello", 1000);
    qv::testing::FakeObjRegion clip;
    clip.SetRects(&c.clip, 0, nullptr);
    run.pClip = &clip;
    Pdl().SetPrintJob(&job);
    EXPECT_EQ(Pdl().ClassifyTextOutput(&run), c.kind);
  }
}

// A run is where its characters stand, each at its own position and turned with the font: one
// whose advances go back (negative ones, as an application may give) has characters off the line
// its first one starts, and a turned run's descent lies up or beside on the page, not below its
// baseline. Such a run was measured as one cell from its first position along the sum of its
// widths, its descent taken down the page, so characters on the page were dropped with the rest
// (seed 898's "u" of a 93-point run at 210 degrees, whose first letters lie below the printable
// area and whose descent points up the page: 35 % of its square in PCL5c).
TEST_F(Pcl5cText, ARunIsMeasuredWhereItsCharactersStand) {
  const struct {
    LONG escapement;
    LONG descent;  // 0: no metrics
    std::vector<POINT> at;
    RECT clip;
    int kind;
    const char* why;
  } cases[] = {
      {0, 0, {{100, 1000}, {111, 1000}, {122, 1000}}, RECT{0, 0, 2000, 2000}, DMTT_BITMAP, "in order, inside: text"},
      {0, 0, {{100, 1000}, {111, 1000}, {122, 1000}}, RECT{0, 0, 90, 2000}, PCL5_TEXT_NONE,
       "in order, right of the clip"},
      {0, 0, {{100, 1000}, {40, 1000}, {122, 1000}}, RECT{0, 0, 90, 2000}, PCL5_TEXT_IMAGE,
       "the second one went back into the clip: cut"},
      {0, 0, {{100, 1000}, {40, 1000}, {122, 1000}}, RECT{30, 0, 2000, 2000}, DMTT_BITMAP,
       "went back, all inside: text"},
      {0, 0, {{100, 1000}, {40, 1000}, {122, 1000}}, RECT{60, 0, 2000, 2000}, PCL5_TEXT_IMAGE,
       "went back out of the clip: cut"},
      {2100, 0, {{1000, 1000}, {990, 1006}, {1300, 700}}, RECT{1200, 0, 2000, 900}, PCL5_TEXT_IMAGE,
       "turned, the third one up and right of the first, inside the clip: cut"},
      {2100, 0, {{1000, 1000}, {990, 1006}, {980, 1012}}, RECT{1200, 0, 2000, 900}, PCL5_TEXT_NONE,
       "turned, all down and left of the clip"},
      {0, 20, {{100, 1000}, {111, 1000}, {122, 1000}}, RECT{0, 1010, 2000, 2000}, PCL5_TEXT_IMAGE,
       "upright: the descent reaches down into the clip"},
      {1800, 20, {{1000, 1000}, {989, 1000}, {978, 1000}}, RECT{0, 0, 2000, 990}, PCL5_TEXT_IMAGE,
       "upside down: the descent reaches up into the clip"},
      {1800, 20, {{1000, 1000}, {989, 1000}, {978, 1000}}, RECT{0, 1090, 2000, 2000}, PCL5_TEXT_NONE,
       "upside down: the ascent ends above the clip"},
      {900, 20, {{1000, 1000}, {1000, 989}, {1000, 978}}, RECT{1010, 0, 2000, 2000}, PCL5_TEXT_IMAGE,
       "up the page: the descent reaches right into the clip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Dm().dmTTOption = DMTT_BITMAP;
    BoxFont font;
    font.GetFontRecord()->ePointSize = 12;  // a 100-pixel em at 600 dpi
    font.GetFontRecord()->lEscapement = c.escapement;
    font.manager.hasMetrics = c.descent != 0;
    font.manager.metrics.tmAscent = 100 - c.descent;
    font.manager.metrics.tmDescent = c.descent;
    font.manager.metrics.tmHeight = 100;
    DRAW_TEXTOUT run = Run(font, u"abc", 1000);
    at_ = c.at;
    run.pPositions = at_.data();
    qv::testing::FakeObjRegion clip;
    clip.SetRects(&c.clip, 0, nullptr);
    run.pClip = &clip;
    Pdl().SetPrintJob(&job);
    EXPECT_EQ(Pdl().ClassifyTextOutput(&run), c.kind);
  }
}

TEST_F(Pcl5cText, BitmapSoftFontDownloadedOnceAndPrintedPerCharacter) {
  BoxFont font;
  DRAW_TEXTOUT first = Run(font, u"abca");
  std::vector<POINT> secondAt;
  DRAW_TEXTOUT second = first;
  const std::u16string secondText = u"cd";
  second.pText = secondText.data();
  second.cChars = 2;
  secondAt = {POINT{300, 260}, POINT{311, 260}};
  second.pPositions = secondAt.data();
  second.cPositions = 2;
  second.rcBounds = RECT{250, 240, 400, 270};
  const std::string dump = Print({&first, &second});
  // One 90-byte header, a, b, c in the first run, d in the second.
  EXPECT_EQ(Count(dump, ")s 90 W"), 1) << dump;
  // Boxes repeat row after row: each goes run-length packed, 19 bytes against 40 plain.
  EXPECT_EQ(Count(dump, "(s 19 W"), 4) << dump;
  EXPECT_EQ(font.manager.glyphCalls >= 4, true);
  // Each character goes to its own position: the cursor before the first and between the others.
  const size_t text = dump.find("text ");
  ASSERT_NE(text, std::string::npos) << dump;
  EXPECT_NE(dump.find("*p 100 X"), std::string::npos) << dump;
  EXPECT_NE(dump.find("*p 111 X"), std::string::npos) << dump;
  EXPECT_NE(dump.find("*p 300 X"), std::string::npos) << dump;
  // The font is selected by its id.
  EXPECT_NE(dump.find("( 16384 X"), std::string::npos) << dump;
}

TEST_F(Pcl5cText, CharactersOutsideTheClipRectangleAreDropped) {
  // The run is wholly inside for the classifier only when the clip is larger than its cell, so
  // the character test is exercised on a run whose clip rectangle is its box.
  BoxFont font;
  DRAW_TEXTOUT run = Run(font, u"abc");
  run.rcBounds = RECT{105, 150, 400, 210};  // 'a' at 100 reaches 110: kept; nothing is left of it
  const std::string kept = Print(run);
  EXPECT_NE(kept.find("*p 100 X"), std::string::npos) << kept;

  BoxFont font2;
  DRAW_TEXTOUT late = Run(font2, u"abc");
  late.rcBounds = RECT{0, 150, 115, 210};  // 'c' at 122 lies right of the box: dropped
  const std::string dropped = Print(late);
  EXPECT_NE(dropped.find("*p 111 X"), std::string::npos) << dropped;
  EXPECT_EQ(dropped.find("*p 122 X"), std::string::npos) << dropped;
}

TEST_F(Pcl5cText, CommandLanguageFaceGoesAsOemBytes) {
  BoxFont font;
  font.SetFace(u"BRAXOL");
  font.GetFontRecord()->flFlags = 0;
  DRAW_TEXTOUT run = Run(font, u"@PJL");
  const std::string dump = Print(run);
  EXPECT_NE(dump.find("( 19 U"), std::string::npos) << dump;  // symbol set 629
  EXPECT_NE(dump.find("text \"@PJL\""), std::string::npos) << dump;
  EXPECT_EQ(dump.find(")s"), std::string::npos) << dump;  // no download
}

TEST_F(Pcl5cText, GlyphImagesOfALargeRun) {
  BoxFont font;
  font.GetFontRecord()->ePointSize = 80;
  DRAW_TEXTOUT run = Run(font, u"ab");
  run.rcBounds = RECT{0, 0, 2000, 2000};
  const std::string dump = Print(run);
  EXPECT_EQ(Count(dump, "*r 1 A"), 2) << dump;  // one raster per glyph, cut to the box
  // Both glyphs 10 x 12: the encoder sends the sizes once.
  EXPECT_EQ(Count(dump, "*r 10 S"), 1) << dump;
  EXPECT_EQ(Count(dump, "*r 12 T"), 1) << dump;
  EXPECT_EQ(Count(dump, "*b 2 W"), 24) << dump;
  // The first glyph's top-left corner: (x + origin x, y - origin y).
  EXPECT_NE(dump.find("*p 101 X"), std::string::npos) << dump;
  EXPECT_NE(dump.find("*p 188 Y"), std::string::npos) << dump;
  EXPECT_NE(dump.find("*v 255 A"), std::string::npos) << dump;  // index 0 white
}

// Glyph images under a clip of several rectangles are cut to each: the glyphs of "ab" (10 x 12
// at x 101 and 112) under rectangles that end at 106 and start at 116 keep 5 and 6 columns.
TEST_F(Pcl5cText, GlyphImagesAreCutToTheClipsRectangles) {
  BoxFont font;
  font.GetFontRecord()->ePointSize = 80;
  DRAW_TEXTOUT run = Run(font, u"ab");
  run.rcBounds = RECT{0, 0, 2000, 2000};
  qv::testing::FakeObjRegion clip;
  const RECT rects[] = {{0, 0, 106, 2000}, {116, 0, 2000, 2000}};
  clip.SetRects(&run.rcBounds, 2, rects);
  run.pClip = &clip;
  const std::string dump = Print(run);
  EXPECT_EQ(Count(dump, "*r 1 A"), 2) << dump;
  EXPECT_EQ(Count(dump, "*r 5 S"), 1) << dump;
  EXPECT_EQ(Count(dump, "*r 6 S"), 1) << dump;
  EXPECT_EQ(Count(dump, "*r 10 S"), 0) << dump;
  EXPECT_NE(dump.find("*p 116 X"), std::string::npos) << dump;
}

TEST_F(Pcl5cText, RunWithoutSurfaceWritesNothing) {
  BoxFont font;
  DRAW_TEXTOUT run = Run(font, u"abc");
  run.pBitmap = nullptr;
  RECT opaque{0, 0, 50, 50};
  run.prcOpaque = &opaque;
  run.pOpaqueBrush = &black_;
  EXPECT_EQ(Print(run), "");
}

// Glyph outlines are in the units of the font's own em; the record may carry the logical font's.
class HeadFontManager : public BoxFontManager {
 public:
  DWORD GetFontData(DWORD table, DWORD, void* buffer, DWORD cb) override {
    if (table != FontDataTag(SfntTag('h', 'e', 'a', 'd'))) return GDI_ERROR;
    BYTE head[54] = {};
    head[18] = 0x08, head[19] = 0x00;  // 2048 units per em
    if (buffer != nullptr) std::memcpy(buffer, head, std::min<DWORD>(cb, sizeof head));
    return sizeof head;
  }
};

TEST_F(Pcl5cText, TrueTypeHeaderTakesTheFontsUnitsPerEm) {
  struct HeadFont : BoxFont {
    CApiFontManager* GetFontManager() override { return &head; }
    HeadFontManager head;
  } font;
  font.GetFontRecord()->lUnitsPerEm = 48;
  DRAW_TEXTOUT run = Run(font, u"a");
  this->pdl.SetPrintJob(&this->job);
  this->pdl.EmitStartDoc(1);
  this->pdl.EmitStartPage(1, 1, 0);
  const size_t mark = this->job.output().size();
  this->pdl.TextOutKind2(&run);
  const std::string out = this->Out().substr(mark);
  const size_t at = out.find(")s");
  ASSERT_NE(at, std::string::npos);
  const size_t data = out.find('W', at) + 1;
  ASSERT_GT(out.size(), data + 66);
  EXPECT_EQ(static_cast<BYTE>(out[data + 64]), 0x08);
  EXPECT_EQ(static_cast<BYTE>(out[data + 65]), 0x00);
}

TEST_F(Pcl5eText, HeaderSentByARunWithoutNewCharactersAndPixelHeightSelection) {
  BoxFont font;
  font.GetFontRecord()->lHeight = 96;
  DRAW_TEXTOUT run = Run(font, u"ab");
  const std::string dump = Print(run);
  EXPECT_EQ(Count(dump, ")s 90 W"), 1) << dump;
  EXPECT_EQ(Count(dump, "(s 19 W"), 2) << dump;
}

TEST_F(Pcl5eText, GlyphImagesAreBlackAndWhiteRasters) {
  BoxFont font;
  font.GetFontRecord()->ePointSize = 80;
  DRAW_TEXTOUT run = Run(font, u"a");
  run.rcBounds = RECT{0, 0, 2000, 2000};
  const std::string dump = Print(run);
  EXPECT_EQ(Count(dump, "*r 1 A"), 1) << dump;
  // No palette, no image configuration, no destination size.
  EXPECT_EQ(dump.find("*v 255 A"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("*v 6 W"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("&p"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("*t"), std::string::npos) << dump;
}

// A raster that starts right of PCL's logical page prints nothing (the reader dropped the last
// letters of a line and a letter at the page's right edge, whose glyph images started there),
// while one that starts inside it prints its whole width. On the fixture's paper of 4960 dots
// the logical page ends at 4660: a glyph image right of it starts on column 4659, blank up to
// the glyph. The glyphs are the box font's, 10 x 12, one column right of their place.
template <class Object>
void TextFixture<Object>::CheckGlyphImagesPastTheLogicalPage() {
  const struct {
    LONG place;        // the glyph's place on its baseline
    LONG clipRight;    // the run's clip rectangle's right edge (exclusive)
    LONG cursor;       // where its raster starts
    LONG width;        // and how wide it is
    LONG inkFrom, inkTo;  // the ink's columns, the last exclusive
    const char* why;
  } cases[] = {
      {4600, 4900, 4601, 10, 4601, 4611, "inside the logical page: as it stands"},
      {4655, 4900, 4656, 10, 4656, 4666, "starting inside, crossing its edge: as it stands"},
      {4700, 4900, 4659, 52, 4701, 4711, "right of its edge: from its last column"},
      {4700, 4706, 4659, 47, 4701, 4706, "right of its edge and cut by the clip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    this->pd.paperX = 4960, this->pd.paperY = 7016;
    BoxFont font;
    font.GetFontRecord()->ePointSize = 80;
    DRAW_TEXTOUT run = Run(font, u"a");
    at_[0].x = c.place;
    run.rcBounds = RECT{4000, 0, c.clipRight, 2000};
    const std::string page = PageBytes(run);
    std::string error;
    const std::vector<pcl::Pcl5Token> tokens = pcl::ReadAllPcl5(std::vector<uint8_t>(page.begin(), page.end()), &error);
    ASSERT_EQ(error, "");
    LONG cursor = -1, width = -1;
    int rasters = 0;
    for (const pcl::Pcl5Token& t : tokens) {
      if (t.Is("*p", 'X')) cursor = std::stol(t.value);
      if (t.Is("*r", 'S')) width = std::stol(t.value);
      if (t.Is("*r", 'A')) ++rasters;
    }
    ASSERT_EQ(rasters, 1);
    EXPECT_EQ(cursor, c.cursor);
    EXPECT_EQ(width, c.width);
    std::vector<std::vector<uint8_t>> rows;
    ASSERT_TRUE(pcl::DecodeRasterRows(tokens, static_cast<size_t>(c.width + 7) / 8, rows, &error)) << error;
    ASSERT_EQ(rows.size(), 12u);
    for (size_t r = 0; r < rows.size(); ++r) {
      for (LONG i = 0; i < c.width; ++i) {
        const bool ink = (rows[r][static_cast<size_t>(i / 8)] & (0x80 >> (i % 8))) != 0;
        const LONG column = c.cursor + i;
        ASSERT_EQ(ink, column >= c.inkFrom && column < c.inkTo) << "row " << r << ", column " << column;
      }
    }
  }
}

TEST_F(Pcl5cText, GlyphImagesRightOfTheLogicalPageStartInsideIt) { CheckGlyphImagesPastTheLogicalPage(); }
TEST_F(Pcl5eText, GlyphImagesRightOfTheLogicalPageStartInsideIt) { CheckGlyphImagesPastTheLogicalPage(); }

// Nor does PCL print a character placed right of its logical page (the last letters of lines
// that end at the page's right edge were lost): in a run of a downloaded font such a character
// goes as its glyph's image, the others as characters. "abc" at 4638, 4649 and 4660: "c" lies
// right of the logical page, which ends at 4660 on the fixture's paper.
template <class Object>
void TextFixture<Object>::CheckCharactersPastTheLogicalPage() {
  this->pd.paperX = 4960, this->pd.paperY = 7016;
  BoxFont font;
  DRAW_TEXTOUT run = Run(font, u"abc");
  for (size_t i = 0; i < at_.size(); ++i) at_[i].x = 4638 + 11 * static_cast<LONG>(i);
  run.rcBounds = RECT{4000, 150, 4900, 210};
  const std::string page = PageBytes(run);
  std::string error;
  const std::vector<pcl::Pcl5Token> tokens = pcl::ReadAllPcl5(std::vector<uint8_t>(page.begin(), page.end()), &error);
  ASSERT_EQ(error, "");
  LONG cursor = -1, width = -1, rasterAt = -1;
  int characters = 0, rasters = 0;
  bool selected = false;  // the run's text comes after its font's selection by id
  for (const pcl::Pcl5Token& t : tokens) {
    if (t.Is("*p", 'X')) cursor = std::stol(t.value);
    if (t.Is("*r", 'S')) width = std::stol(t.value);
    if (t.Is("*r", 'A')) ++rasters, rasterAt = cursor;
    if (t.Is("(", 'X')) selected = true;
    if (selected && t.kind == pcl::Pcl5Token::Text) {
      characters += static_cast<int>(t.data.size() / 2);  // a code of two bytes each
      EXPECT_LT(cursor, 4660) << "a character placed right of the logical page";
    }
  }
  std::string dump;
  for (const pcl::Pcl5Token& t : tokens) dump += pcl::DumpPcl5Token(t) + "\n";
  EXPECT_EQ(characters, 2) << dump;
  ASSERT_EQ(rasters, 1);
  // The glyph's image, one column right of its place, starts on the logical page's last column.
  EXPECT_EQ(rasterAt, 4659);
  EXPECT_EQ(width, 12);
  std::vector<std::vector<uint8_t>> rows;
  ASSERT_TRUE(pcl::DecodeRasterRows(tokens, 2, rows, &error)) << error;
  ASSERT_EQ(rows.size(), 12u);
  for (const std::vector<uint8_t>& row : rows) EXPECT_EQ(row, (std::vector<uint8_t>{0x3F, 0xF0}));
}

TEST_F(Pcl5cText, CharactersRightOfTheLogicalPageGoAsGlyphImages) { CheckCharactersPastTheLogicalPage(); }
TEST_F(Pcl5eText, CharactersRightOfTheLogicalPageGoAsGlyphImages) { CheckCharactersPastTheLogicalPage(); }

}  // namespace

// ---- font substitution ----

namespace {

// The substitution table as the printer data keeps older values: 66-byte entries of a face
// and a device-font number. `count` entries, the first ones as given, then fillers.
std::vector<BYTE> SubstitutionValue(const std::vector<std::pair<std::u16string, WORD>>& first, size_t count) {
  std::vector<BYTE> v;
  for (size_t i = 0; i < count; ++i) {
    FONT_SUB_ENTRY e{};
    const std::u16string face = i < first.size() ? first[i].first : u"Filler" + std::u16string(1, char16_t(u'A' + i % 26));
    face.copy(reinterpret_cast<char16_t*>(e.szTrueType), 31);
    e.wDeviceFont = i < first.size() ? first[i].second : 9;
    const BYTE* b = reinterpret_cast<const BYTE*>(&e);
    v.insert(v.end(), b, b + sizeof e);
  }
  return v;
}

}  // namespace

TEST_F(Pcl5cText, SubstitutionTableTurnsTrueTypeFacesIntoDeviceFonts) {
  const struct {
    const char* why;
    bool mono;
    DWORD deviceFonts;
    std::vector<std::pair<std::u16string, WORD>> entries;
    size_t count;
    LONG weight;
    DWORD ttOption;
    DWORD deviceFace;  // 0: not substituted
  } cases[] = {
      {"a matching entry", false, 20, {{u"Arial", 3}}, 21, 400, DMTT_SUBDEV, 3},
      {"names agree but for their last character", false, 20, {{u"Ariaz", 3}}, 1, 400, DMTT_SUBDEV, 3},
      {"an entry without a number is passed over", false, 20, {{u"Arial", 0}, {u"Arial", 5}}, 2, 400, DMTT_SUBDEV, 5},
      {"bold takes the next font", false, 20, {{u"Arial", 3}}, 1, 700, DMTT_SUBDEV, 4},
      {"no entry for the face", false, 20, {{u"Times", 3}}, 1, 400, DMTT_SUBDEV, 0},
      {"the table serves device-font output only", false, 20, {{u"Arial", 3}}, 1, 400, DMTT_BITMAP, 0},
      {"monochrome: a table longer than the font list is not used", true, 20, {{u"Arial", 3}}, 21, 400, DMTT_SUBDEV, 0},
      {"monochrome: as long as the font list", true, 21, {{u"Arial", 3}}, 21, 400, DMTT_SUBDEV, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    CountedDeviceFonts fonts(c.deviceFonts);
    TextPrinterData data;
    data.deviceFonts = &fonts;
    data.values()["JwFontSubW"] = qv::testing::StoredValue{3, SubstitutionValue(c.entries, c.count)};
    data.GetDevModeW()->dmTTOption = static_cast<SHORT>(c.ttOption);
    data.GetDevModeW()->dmYResolution = 600;
    data.GetDevModeW()->dmPrintQuality = 600;
    qv::pdl::test::PdlJob textJob{&data};
    BoxFont font;
    font.GetFontRecord()->flFlags = FONT_RECORD_TRUETYPE;
    font.GetFontRecord()->lWeight = c.weight;
    DRAW_TEXTOUT run = Run(font, u"Hello");
    CPdlPcl5C colour;
    CPdlPcl5e mono;
    CPdlPcl5C& object = c.mono ? static_cast<CPdlPcl5C&>(mono) : colour;
    object.SetPrintJob(&textJob);
    const int kind = object.ClassifyTextOutput(&run);
    EXPECT_EQ(font.GetFontRecord()->dwDeviceFace, c.deviceFace);
    EXPECT_EQ((font.GetFontRecord()->flFlags & FONT_RECORD_DEVICE) != 0, c.deviceFace != 0);
    if (c.deviceFace != 0) {
      EXPECT_EQ(kind, DMTT_SUBDEV);
    }
  }
}
