// The rules that force text, lines, fills and outlines to black.
#include "controller_support.h"

namespace ctltest {
namespace {

using W = JournalWriter;

// Colours are laid out as 0x00BBGGRR, so red sits in the low byte.
constexpr DWORD kRed = 0x0000FF;
constexpr DWORD kWhite = 0xFFFFFF;

// Each test walks a table of cases: Settings stores the printer keys and job options, Begin opens
// a document and its page, Write plays journal records into the job, and the colours that job_
// recorded are compared before End closes the page and then the document. Settings is called
// before Begin, so the job starts with the case's values in place.
class PlayerColorTest : public ControllerTest {
 protected:
  void Settings(LONG colorModel, LONG customUi, bool textBlack, bool graphicsBlack, WORD colorMode = 0) {
    pd_->SetKey("ColorPrinter", colorModel);
    pd_->SetKey("CustomUI", customUi);
    // Both option bits are cleared first, so a case does not inherit them from the one before; the
    // other bits stay. After a case that set 0x1, one asking only for graphicsBlack ends with
    // 0x400 and not 0x401.
    WORD o = Main()->imageOptions & ~0x401;
    if (textBlack) o |= 0x1;
    if (graphicsBlack) o |= 0x400;
    Main()->imageOptions = o;
    Main()->colorMode = colorMode;
  }
  CApiPrintJob* Begin() {
    CApiPrintJob* job = StartDocument();
    // A null job is handed back as it is, for the caller's ASSERT_NE to report.
    if (job) driver_->DrvSplStartPage(job);
    return job;
  }
  void End(CApiPrintJob* job) {
    driver_->DrvSplEndPage(job);
    driver_->DrvSplEndDoc(job);
  }
};

// CustomUI 10 moves the decision about text from bit 0x1 to bit 0x400: with 0x1 alone red text
// stays 0x0000FF, with 0x400 alone it becomes 0.
TEST_F(PlayerColorTest, BlackText) {
  struct Case {
    LONG customUi;
    bool textBlack, graphicsBlack;
    DWORD fore;
    const char* why;
  } cases[] = {
      {0, false, false, kRed, "no option: the colour as drawn"},
      {0, true, false, 0, "print text as black"},
      {0, false, true, kRed, "graphics-as-black does not touch text"},
      {10, true, false, kRed, "CustomUI 10: text-as-black alone changes nothing"},
      {10, false, true, 0, "CustomUI 10: graphics-as-black decides for text"},
  };
  for (const Case& c : cases) {
    Settings(1, c.customUi, c.textBlack, c.graphicsBlack);
    CApiPrintJob* job = Begin();
    ASSERT_NE(job, nullptr);
    W::Text t;
    t.text = u"x";
    t.positions = {{1, 1}};
    t.fore = kRed;
    // Green differs from both the red text and black, so the brush check can tell an untouched
    // background from one that was given the text's colour.
    t.opaque = 0x00FF00;
    t.hasOpaque = true;
    t.opaqueRect = RECT{0, 0, 5, 5};
    Write(job, {W::Font(1, u"Arial"), W::TextOut(t)});
    EXPECT_EQ(job_->foreColor, c.fore) << c.why;
    ASSERT_NE(job_->lastText.pOpaqueBrush, nullptr);
    EXPECT_EQ(job_->lastText.pOpaqueBrush->GetForeColor(), 0x00FF00u) << "the opaque brush keeps its colour";
    End(job);
  }
}

// Bit 0x400 acts when the model is monochrome or colorMode is 2: model 1 with mode 2 turns red
// into 0, while model 1 with mode 0 keeps it.
TEST_F(PlayerColorTest, BlackLinesAndFills) {
  struct Case {
    LONG colorModel;
    WORD colorMode;
    bool graphicsBlack;
    DWORD key;
    DWORD line, fill;
    const char* why;
  } cases[] = {
      {0, 0, true, kRed, 0, 0, "monochrome model: red line and fill become black"},
      {0, 0, true, kWhite, 0, kWhite, "a white line becomes black; a white fill stays white"},
      {1, 2, true, kRed, 0, 0, "colour model in black-and-white mode"},
      {1, 0, true, kRed, kRed, kRed, "colour model in colour: nothing changes"},
      {0, 0, false, kRed, kRed, kRed, "without the option nothing changes"},
  };
  for (const Case& c : cases) {
    Settings(c.colorModel, 0, false, c.graphicsBlack, c.colorMode);
    CApiPrintJob* job = Begin();
    ASSERT_NE(job, nullptr);
    // Line and fill share one key, so a case shows where their rules part: kWhite gives a line of
    // 0 but a fill of 0xFFFFFF.
    Write(job, {W::LineTo({0, 0}, {10, 0}, c.key), W::FillPath({{0, 0}, {160, 0}, {160, 160}}, c.key, RECT{0, 0, 10, 10})});
    EXPECT_EQ(job_->lineColor, c.line) << c.why;
    EXPECT_EQ(job_->fillColor, c.fill) << c.why;
    End(job);
  }
}

// A thin cosmetic line of a monochrome model of resource family 3 is drawn black: width 1.0,
// no style array, and one of the two line-attribute bits. The rule asks for a model without
// colour; a colour model keeps the line's colour in black-and-white mode too.
TEST_F(PlayerColorTest, ThinLineRule) {
  struct Case {
    LONG colorModel;
    WORD colorMode;
    FLOAT width;
    DWORD lineStyle;
    DWORD pen;
    const char* why;
  } cases[] = {
      {0, 0, 1.0f, 0x200000, 0, "width 1 with attribute 0x200000: black"},
      {0, 0, 1.0f, 0x800000, 0, "width 1 with attribute 0x800000: black"},
      {0, 0, 2.0f, 0x200000, kRed, "wider lines keep their colour"},
      {0, 0, 1.0f, 0, kRed, "without the attribute bits the colour stays"},
      {1, 2, 1.0f, 0x200000, kRed, "colour model in black-and-white mode: the colour stays"},
      {1, 0, 1.0f, 0x800000, kRed, "colour model in colour: the colour stays"},
  };
  for (const Case& c : cases) {
    // Both blackening options are off, so a black pen can come only from the thin-line rule.
    Settings(c.colorModel, 0, false, false, c.colorMode);
    pd_->SetKey("OEMResID", 3);
    CApiPrintJob* job = Begin();
    ASSERT_NE(job, nullptr);
    W::Bytes rec = W::StrokePath({{0, 0}, {160, 0}}, kRed, RECT{0, 0, 10, 1}, c.width);
    // The attribute bits are patched into the finished record at the field's offset; width goes in
    // through StrokePath, so each can vary alone.
    W::Put(rec, offsetof(JREC_STROKEPATH_RECORD, dwLineStyle), c.lineStyle);
    Write(job, {rec});
    EXPECT_EQ(job_->penColor, c.pen) << c.why;
    End(job);
  }
}

}  // namespace
}  // namespace ctltest
