// The poster feature set against in-memory doubles: a DEVMODE with the main and poster sections
// (A4 at 600 dpi: a 4960 x 7016-pixel sheet), a print job and output and render modules that
// keep what each mark record carried. The label glyph is given by the test, so the band is
// known without a font.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CApiObjects.h"
#include "CPoster.h"
#include "draw_records.h"
#include "main_private_data.h"
#include "poster_settings.h"
#include "printer_setup.h"
#include "testing/fake_objects.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"
#include "testing/recording_modules.h"
#include "testing/stubs.h"

namespace postertest {

// What one mark record carried while it was sent.
struct SentLine {
  // The phase the output module was called with, or -1 when the record came through the render
  // module, whose calls carry none.
  int phase;
  POINT from;
  POINT to;
  RECT bounds;
  UINT mix;
  // Stays 99 when the record has no brush, as brushColour stays 0x123456, so a missing brush fails
  // a check for solid black instead of passing as one.
  UINT brushStyle;
  COLORREF brushColour;
  bool hasClip;
};
struct SentText {
  int phase;
  std::u16string text;
  // One entry per position in the record, copied out because the record's own array belongs to the
  // sender.
  std::vector<POINT> positions;
  UINT align;
  UINT foreMix;
  COLORREF colour;
  bool colourInPalette;
  RECT bounds;
  RECT clip;
  FONT_RECORD font;
  std::u16string face, family, style, unique;
};

// Reads exactly two points, so the record must hold a start and an end. The initialisers follow
// the member order of SentLine; a new member has to be added at the same place in both.
inline SentLine Capture(int phase, const DRAW_LINETO* p) {
  SentLine l{phase, p->pPoints[0], p->pPoints[1], p->rcBounds, p->uMix, 99, 0x123456, p->pClip != nullptr};
  if (p->pBrush != nullptr) {
    l.brushStyle = p->pBrush->GetLogBrush()->lbStyle;
    l.brushColour = p->pBrush->GetLogBrush()->lbColor;
  }
  return l;
}

// Starts with the flag set, so a test that reads false knows the drawing code cleared it.
class MarkBrush : public qv::testing::FakeObjBrush {
 public:
  void SetColorInPalette(bool in) override { inPalette = in; }
  bool IsColorInPalette() override { return inPalette; }
  bool inPalette = true;
};

inline SentText Capture(int phase, const DRAW_TEXTOUT* p) {
  SentText t{};
  t.phase = phase;
  // The length comes from cChars, so the text needs no terminating zero.
  t.text.assign(reinterpret_cast<const char16_t*>(p->pText), static_cast<std::size_t>(p->cChars));
  t.positions.assign(p->pPositions, p->pPositions + p->cPositions);
  t.align = p->uTextAlign;
  t.foreMix = p->uForeMix;
  t.colour = p->pForeBrush != nullptr ? p->pForeBrush->GetLogBrush()->lbColor : 0x123456;
  t.colourInPalette = p->pForeBrush != nullptr && p->pForeBrush->IsColorInPalette();
  t.bounds = p->rcBounds;
  // Without a clip the rectangle stays all zero from the initialisation above.
  if (p->pClip != nullptr) p->pClip->GetBounds(&t.clip);
  // This copies the record but not the strings it points to, so the four names are copied
  // separately below and remain readable after the call.
  t.font = *p->pFont->GetFontRecord();
  // A null name becomes "(null)", which keeps it apart from an empty one.
  auto text = [](const WCHAR* s) { return s != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(s)) : u"(null)"; };
  t.face = text(t.font.pszFaceName);
  t.family = text(t.font.pszFamilyName);
  t.style = text(t.font.pszStyleName);
  t.unique = text(t.font.pszUniqueName);
  return t;
}

// Captures each record first and then passes it to the base class, so calls() and the base's
// return value work as usual.
class MarkPDL : public qv::testing::RecordingPDL {
 public:
  std::vector<SentLine> lines;
  std::vector<SentText> texts;
  int EmitLineTo(int phase, DRAW_LINETO* p) override {
    lines.push_back(Capture(phase, p));
    return RecordingPDL::EmitLineTo(phase, p);
  }
  int EmitTextOut(int phase, DRAW_TEXTOUT* p) override {
    texts.push_back(Capture(phase, p));
    return RecordingPDL::EmitTextOut(phase, p);
  }
};

// Stands at the other end of the raster path and reports success for each mark, with the same
// captured form as MarkPDL so that tests can compare both.
class MarkRender : public qv::testing::RenderStubs {
 public:
  std::vector<SentLine> lines;
  std::vector<SentText> texts;
  bool RenderLineTo(DRAW_LINETO* p) override {
    lines.push_back(Capture(-1, p));
    return true;
  }
  bool RenderTextOut(DRAW_TEXTOUT* p) override {
    texts.push_back(Capture(-1, p));
    return true;
  }
};

// The sheet of the reference numbers: A4 at 600 dpi.
class SheetPrinterData : public qv::testing::FakePrinterData {
 public:
  // The printable area is 200 pixels narrower and 202 lower than the sheet, so a test can tell
  // which of the two sizes a record used.
  LONG paperX = 4960, paperY = 7016;
  LONG printableX = 4760, printableY = 6814;
  bool GetPaperSize(LONG* x, LONG* y, SHORT) override {
    *x = paperX;
    *y = paperY;
    return true;
  }
  bool GetPrintableAreaSize(LONG* x, LONG* y, SHORT) override {
    *x = printableX;
    *y = printableY;
    return true;
  }
};

class MarkJob : public qv::testing::FakePrintJob {
 public:
  using FakePrintJob::FakePrintJob;
  bool fontFails = false;
  CApiObjBrush* NewBrush(bool keep) override {
    // Kept brushes come from the base class; the others are MarkBrush objects, which remember the
    // palette flag.
    if (keep) return FakePrintJob::NewBrush(true);
    return new MarkBrush();
  }
  CApiObjFont* NewFont(bool keep) override { return fontFails ? nullptr : FakePrintJob::NewFont(keep); }
};

// CPoster with a fixed glyph box for every character.
class TestPoster : public CPoster {
 public:
  UINT glyphWidth = 50, glyphHeight = 50;
  bool glyphFails = false;

 protected:
  // Device context and character are ignored, so label positions depend only on the two sizes a
  // test sets.
  bool MeasureGlyph(HDC, WCHAR, GLYPHMETRICS* gm) override {
    if (glyphFails) return false;
    *gm = GLYPHMETRICS{glyphWidth, glyphHeight, {0, 0}, 0, 0};
    return true;
  }
};

class PosterTest : public ::testing::Test {
 protected:
  // The order matters: the DEVMODE must be in place before its sections are looked up, and the job
  // needs its modules before the poster gets it. The setup block is all zero, so marks go to the
  // output module until SetRaster(true).
  void SetUp() override {
    pd_.devMode() = qv::testing::MakeDefaultDevMode();
    DEVMODEW* dm = pd_.devMode().get();
    dm->dmPrintQuality = 600;
    dm->dmYResolution = 600;
    MAIN_PRIVATE_DATA* m = pd_.GetMainPrivateData();
    ASSERT_NE(m, nullptr);
    m->scalePercent = 100;
    m->flags |= MAIN_FLAG_POSTER;
    PRINTER_SETUP_BLOCK setup{};
    pd_.SetSetupBlock(setup);
    job_ = std::make_unique<MarkJob>(&pd_);
    job_->SetPDL(&pdl_);
    job_->SetRender(&render_);
    poster_.SetPrintJob(job_.get());
    SetLayout(2, 2);
  }

  POSTER_SETTINGS* Settings() {
    return reinterpret_cast<POSTER_SETTINGS*>(pd_.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
  }
  void SetLayout(DWORD columns, DWORD rows) {
    POSTER_SETTINGS* s = Settings();
    ASSERT_NE(s, nullptr);
    // Rows go into the high word and columns into the low one: 3 columns by 2 rows give 0x00020003
    // and a count of 6.
    s->dwTileLayout = (rows << 16) | columns;
    s->dwTileCount = columns * rows;
  }
  void SetRange(const char* text) {
    POSTER_SETTINGS* s = Settings();
    s->wTileRangeMode = POSTER_RANGE_LIST;
    // Clearing the whole field and copying at most one byte less than its size keeps the last byte
    // zero, so a longer text is cut but still terminated.
    std::memset(s->szTileRange, 0, sizeof s->szTileRange);
    std::strncpy(s->szTileRange, text, sizeof s->szTileRange - 1);
  }
  void SetRaster(bool on) {
    // Starts from the current block, so the other setup fields survive; pdlFlags itself is
    // replaced as a whole.
    PRINTER_SETUP_BLOCK setup = *pd_.GetPrinterSetup();
    setup.pdlFlags = on ? SETUP_PDL_GDI_MODE : 0;
    pd_.SetSetupBlock(setup);
  }
  // One poster play of the selected tile index, as the core and the main feature set make it.
  void PlayTile(int index, RECT* page) {
    poster_.BeginPage(job_.get());
    poster_.SelectTile(index);
    poster_.SetProofSheetMode(false);
    // Fills the page rectangle that the next two calls take, so it has to run before them and
    // after the tile is selected.
    poster_.ComputePrintableArea(false, page);
    poster_.ComputeScale(false, page->left, page->top, page->right, page->bottom);
    poster_.SetTileOrigin(false, page->left, page->top, page->right, page->bottom);
  }

  // Members are destroyed in reverse order: the poster goes before the job, and the job before the
  // modules and printer data it points to. Keep this order when adding members.
  SheetPrinterData pd_;
  MarkPDL pdl_;
  MarkRender render_;
  std::unique_ptr<MarkJob> job_;
  TestPoster poster_;
};

}  // namespace postertest
