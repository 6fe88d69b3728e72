// The page helpers of the job-control layer: printable sizes in decipoints and the manual-duplex
// instruction sheet, drawn into a bitmap and written as BRAXOL drawing commands.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdl_fixture.h"
#include "platform/gdi.h"
#include "testing/fake_objects.h"

namespace qv::pdl::test {
namespace {

// These tests check page sizes in decipoints and the manual-duplex sheet in both its forms,
// command text and bitmap. SheetData answers the size and string questions from fields a test can
// set, and PageHelpers ties it to a job and a CPDLInit. The text tests choose a language and a
// binding, send the sheet and search the job's output; the drawing tests give the job's current
// bitmap a format, draw into a second bitmap and probe single pixels. Language, binding and
// orientation live in the shared data object, so they must be set before the sheet is made.
class SheetData : public PdlPrinterData {
 public:
  LONG printableX = 4960, printableY = 6600;
  std::map<WORD, std::u16string> texts;
  bool GetPrintableAreaSize(LONG* cx, LONG* cy, SHORT) override {
    *cx = printableX;
    *cy = printableY;
    return true;
  }
  bool GetPaperSize(LONG* cx, LONG* cy, SHORT) override {
    *cx = 850;
    *cy = 1100;
    return true;
  }
  // An id without a text yields T and its last digit, so 2203 gives T3. Ids with the same last
  // digit look alike, so a test that must tell two languages apart has to supply both texts. The
  // copy is cut to leave room for the terminator, which the returned length leaves out.
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE*, bool, DWORD) override {
    const auto it = texts.find(id);
    const std::u16string t = it != texts.end() ? it->second : u"T" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10));
    const size_t n = std::min<size_t>(t.size(), cch - 1);
    std::memcpy(buffer, t.data(), n * sizeof(WCHAR));
    buffer[n] = 0;
    return static_cast<int>(n);
  }
};

class PageHelpers : public ::testing::Test {
 protected:
  // The block starts zeroed, so a setting that a test does not write is 0.
  PageHelpers() {
    PRINTER_SETUP_BLOCK s{};
    s.dwSize = PRINTER_SETUP_SIZE;
    s.dwVersion = PRINTER_SETUP_VERSION;
    pd.SetSetupBlock(s);
  }
  void Language(int l) {
    pd.GetPrinterSetup()->uiLanguageFixed = 1;
    pd.GetPrinterSetup()->uiLanguage = static_cast<DWORD>(l);
  }
  std::string Out() const { return std::string(job.output().begin(), job.output().end()); }
  SheetData pd;
  // The job keeps a pointer to pd, so pd must be declared before it: members are built in this
  // order and destroyed in reverse.
  PdlJob job{&pd};
  CPDLInit init;
};

TEST_F(PageHelpers, DecipointsAreTruncated) {
  // A decipoint is 1/720 inch. 4963 pixels at 600 dpi are 5955.6 and 9921 at 1200 dpi are 5952.6;
  // both lose the fraction instead of rounding up.
  const struct {
    LONG pixels;
    WORD dpi;
    WORD decipoints;
  } cases[] = {{4960, 600, 5952}, {4963, 600, 5955}, {2480, 300, 5952}, {9921, 1200, 5952}, {0, 600, 0}};
  for (const auto& c : cases) {
    pd.printableX = c.pixels;
    pd.printableY = c.pixels * 2;
    EXPECT_EQ(init.GetPaperWidthDecipoints(&job, c.dpi), c.decipoints) << c.pixels << " at " << c.dpi;
    // The factor is formed as a float before the multiplication. Near a whole number another order
    // could truncate to a neighbouring value.
    EXPECT_EQ(init.GetPaperLengthDecipoints(&job, c.dpi), static_cast<WORD>(static_cast<LONG>(c.pixels * 2 * (720.0f / c.dpi))));
  }
  EXPECT_EQ(init.GetPaperWidthDecipoints(&job, 0), 0) << "no resolution, no size";
}

TEST_F(PageHelpers, BraxolSheetTextsAndFontsByLanguage) {
  // Each text comes as a pair, the English id lying 6720 above the local one: 2200 and 8920 are
  // the same title.
  pd.texts = {{2200, u"Duplex-Anleitung"}, {8920, u"Manual Duplex Instructions"}, {2201, u"Lange Kante"},
              {8921, u"Long Edge Binding"}, {2209, u"Kurze Kante"}, {8929, u"Short edge binding"}};
  // The title has a space before its closing quote and the binding text has none, so the expected
  // strings must keep that difference.
  const struct {
    const char* why;
    int language;
    WORD binding;
    const char* title;
    const char* binder;
    const char* arrow;
  } cases[] = {
      {"English: the English texts and the 30-point title", 9, 2, "SFNT 'Arial', 30;TEXT \"Manual Duplex Instructions \";",
       "TEXT \"Long Edge Binding\";", "PMZP 10.5, 12.5;"},
      {"German: its own texts and the 20-point title", 7, 2, "SFNT 'Arial', 20;TEXT \"Duplex-Anleitung \";",
       "TEXT \"Lange Kante\";", "PMZP 10.5, 12.5;"},
      {"short edge: arrows up", 7, 3, "SFNT 'Arial', 20;", "TEXT \"Kurze Kante\";", "PMZP 10.5, 9;"},
      {"a binding word of 0 draws the long-edge sheet", 9, 0, "SFNT 'Arial', 30;", "TEXT \"Long Edge Binding\";",
       "GPAT 0.375;  FILL;"},
  };
  for (const auto& c : cases) {
    // A new job for each case starts with empty output and no counted calls, which the
    // start-of-text and single-write checks need.
    PdlJob fresh(&pd);
    Language(c.language);
    pd.GetMainPrivateData()->duplexBinding = c.binding;
    EXPECT_TRUE(init.SendBraxolInstructionSheet(&fresh));
    const std::string s(fresh.output().begin(), fresh.output().end());
    EXPECT_EQ(s.rfind("!R! RES; UNIT C;CSET  9U;MZP 3.5, 3;", 0), 0u) << c.why;
    EXPECT_NE(s.find(c.title), std::string::npos) << c.why << "\n" << s;
    EXPECT_NE(s.find(c.binder), std::string::npos) << c.why << "\n" << s;
    EXPECT_NE(s.find(c.arrow), std::string::npos) << c.why << "\n" << s;
    EXPECT_TRUE(s.ends_with("PAGE; EXIT; ")) << c.why;
    EXPECT_EQ(fresh.CountCalls("WritePrinterData"), 1) << "one write";
  }
}

// A quote inside the title would close the TEXT argument early. Both are dropped, and the space
// after hi is the one that ends every title.
TEST_F(PageHelpers, BraxolSheetDropsQuotesThatWouldEndItsText) {
  pd.texts = {{8920, u"Say \"hi\""}};
  Language(9);
  init.SendBraxolInstructionSheet(&job);
  EXPECT_NE(Out().find("TEXT \"Say hi \";"), std::string::npos) << Out();
}

TEST_F(PageHelpers, DrawnSheetLaysOutOnThePaper) {
  const struct {
    const char* why;
    SHORT orientation;
    WORD binding;
    LONG width, height;  // of the drawn bitmap
    bool headRightOfCentre;  // the probe point of the first arrow lies in its head
  } cases[] = {
      {"portrait, long edge: the arrows point down", 1, 2, 850, 1100, true},
      {"portrait, short edge: the arrows point up", 1, 3, 850, 1100, false},
      {"landscape: the header's width and height are swapped", 2, 2, 1100, 850, true},
  };
  for (const auto& c : cases) {
    pd.orientation = c.orientation;
    pd.GetMainPrivateData()->duplexBinding = c.binding;
    auto* current = static_cast<qv::testing::FakeObjBitmap*>(job.GetCurrentBitmap());
    // The format is the same in every case, so the swapped 1100 by 850 of the landscape sheet
    // comes from the orientation alone.
    current->SetFormat(850, 1100, 24, 1);
    DibBitmap sheet;
    // An assertion, because the header read next needs a drawn sheet; a failure here ends the
    // whole test, not just this case.
    ASSERT_TRUE(init.DrawStartPageImage(&job, &sheet)) << c.why;
    const BITMAPINFOHEADER& h = sheet.GetBitmapInfo()->bmiHeader;
    EXPECT_EQ(h.biWidth, c.width) << c.why;
    EXPECT_EQ(h.biHeight, c.height) << c.why;
    // Units of the layout: a hundredth of the width over 8.5, of the height over 11.
    const float ux = static_cast<float>(c.width) / 8.5f, uy = static_cast<float>(c.height) / 11.0f;
    // Two pixels below the bar's top edge, to stay clear of rounding. In portrait uy is 100, so
    // the point is (425, 152).
    EXPECT_EQ(sheet.Pixel(c.width / 2, static_cast<LONG>(1.5f * uy) + 2), 0x000000u) << c.why << ": the black bar";
    EXPECT_EQ(sheet.Pixel(3, 3), 0xFFFFFFu) << c.why << ": white paper";
    // In portrait this is about (465, 480). A downward arrow has its grey head there; with an
    // upward arrow the same point is white paper.
    const DWORD probe = sheet.Pixel(c.width / 2 + static_cast<LONG>(0.4f * ux), static_cast<LONG>(4.8f * uy));
    EXPECT_EQ(probe, c.headRightOfCentre ? 0xE6E6E6u : 0xFFFFFFu) << c.why << ": the first arrow";
  }
}

TEST_F(PageHelpers, NoSheetWithoutABitmapHandle) {
  // The current bitmap has a valid format, so the two failures below can only come from the target
  // sheet.
  static_cast<qv::testing::FakeObjBitmap*>(job.GetCurrentBitmap())->SetFormat(850, 1100, 24, 1);
  DibBitmap sheet;
  sheet.fail_ = true;
  EXPECT_FALSE(init.DrawStartPageImage(&job, &sheet));
  EXPECT_FALSE(init.DrawStartPageImage(&job, nullptr));
}

}  // namespace
}  // namespace qv::pdl::test
