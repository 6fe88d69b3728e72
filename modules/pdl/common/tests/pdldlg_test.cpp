// The output-module dialog base on a test dialog: the dialog font of each language (with the
// setup block's fixed language), the right-to-left decision, the resource library's texts on
// controls and captions, and the text conversions of its code page.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CPDLDlgBase.h"
#include "platform/config.h"
#include "platform/window.h"
#include "pdldlg_fixture.h"
#include "printer_setup.h"

namespace {

// The two ids that ControlTextsAndCaptions asks for are 1100 and 1200; GetString answers -1 for an
// id outside this table. Text 1885 is a face name too, but the Japanese rows expect "Ms UI
// Gothic", so a dialog showing this text as its face would fail them.
class TextPrinterData : public qv::pdl::test::DialogPrinterData {
 public:
  TextPrinterData()
      : DialogPrinterData({{1100, u"Tray 3"}, {1200, u"Settings"}, {1885, u"MS PGothic"}}) {}
};

using Collection = qv::pdl::test::DialogCollection;

// The handlers return constants because no test here runs a message loop: the tests call the
// base's own methods directly and read back the results.
class TestDialog : public CPDLDlgBase {
 public:
  INT_PTR OnCommand(HWND, UINT_PTR, LONG_PTR) override { return 1; }
  INT_PTR OnInitDialog(HWND, UINT_PTR, LONG_PTR) override { return 1; }
  INT_PTR SaveSettings(HWND, UINT_PTR, LONG_PTR) override { return 0; }
  // Hands the collection, and through it the printer data, to the base. The font and control-text
  // tests call this first, since the language comes from that printer data; TextCodePage does
  // without it.
  INT_PTR DoModal(HWND parent, HINSTANCE module, int caller, CApiCtrlSetCollection* c) override {
    return Bind(parent, module, caller, c);
  }
};

class PdlDlgTest : public ::testing::Test {
 protected:
  // The platform configuration is shared by the whole process and the tests change its version and
  // code page, so it is reset on both sides of each test.
  void SetUp() override { qv::platform::ResetConfig(); }
  void TearDown() override { qv::platform::ResetConfig(); }
};

TEST_F(PdlDlgTest, DialogFontByLanguage) {
  struct Case {
    WORD user;
    DWORD fixed;  // 0: the setup block fixes none
    int major;
    const char16_t* face;
    WORD points;
    // GDI character set: 1 is DEFAULT_CHARSET, 128 Shift-JIS, 129 Hangul, 134 GB2312 and 136
    // Chinese Big5.
    DWORD charSet;
    bool rightToLeft;
    const char* why;
  } cases[] = {
      {0x0409, 0, 6, u"Segoe UI", 8, 1, false, "English on Vista"},
      {0x0409, 0, 5, u"Microsoft Sans Serif", 8, 1, false, "English before Vista"},
      {0x0C0C, 0, 6, u"Microsoft Sans Serif", 8, 1, false, "Canadian French"},
      {0x040C, 0, 6, u"Segoe UI", 8, 1, false, "French"},
      {0x0816, 0, 6, u"Microsoft Sans Serif", 8, 1, false, "Portuguese of Portugal"},
      {0x0416, 0, 6, u"Segoe UI", 8, 1, false, "Brazilian Portuguese"},
      {0x0411, 0, 6, u"Ms UI Gothic", 9, 128, false, "Japanese"},
      {0x0412, 0, 6, u"Gulim", 9, 129, false, "Korean"},
      {192, 0, 6, u"Simsun", 9, 134, false, "simplified Chinese"},
      {193, 0, 5, u"PMingliu", 9, 136, false, "traditional Chinese"},
      {0x0401, 0, 6, u"Microsoft Sans Serif", 8, 1, true, "Arabic reads right to left"},
      {0x0409, 0x0411, 6, u"Ms UI Gothic", 9, 128, false, "the setup block's fixed Japanese"},
      {0x0409, 0x040D, 5, u"Microsoft Sans Serif", 8, 1, true, "fixed Hebrew before Vista: right to left"},
      {0x0409, 0x040D, 6, u"Segoe UI", 8, 1, false,
       "fixed Hebrew on Vista: the Western test takes the user's English, and with it the direction"},
  };
  for (const Case& c : cases) {
    // The configuration keeps the previous row's version, so each row sets its own before the
    // dialog is bound.
    qv::platform::Config().version.major = c.major;
    TextPrinterData pd;
    pd.userLanguage = c.user;
    // A row with 0 sets no setup block, leaving the user's language to decide. With user 0x0409
    // and fixed 0x0411 the block wins, and the Japanese face at 9 points is expected.
    if (c.fixed != 0) {
      PRINTER_SETUP_BLOCK s{};
      s.uiLanguageFixed = 1;
      s.uiLanguage = c.fixed;
      pd.SetSetupBlock(s);
    }
    // The collection keeps a plain pointer to pd, so pd is declared first and outlives it.
    Collection collection(&pd);
    TestDialog dlg;
    EXPECT_EQ(dlg.DoModal(nullptr, nullptr, 7, &collection), 1);
    EXPECT_EQ(std::u16string(dlg.FaceName()), c.face) << c.why;
    EXPECT_EQ(dlg.PointSize(), c.points) << c.why;
    EXPECT_EQ(dlg.CharSet(), c.charSet) << c.why;
    EXPECT_EQ(dlg.RightToLeft(), c.rightToLeft) << c.why;
    EXPECT_FALSE(dlg.AnsiMode());
  }
}

TEST_F(PdlDlgTest, ControlTextsAndCaptions) {
  // One 8-point and one 9-point language, so that both outcomes of the height check below are
  // reached.
  for (WORD language : {WORD{0x0409}, WORD{0x0411}}) {
    TextPrinterData pd;
    pd.userLanguage = language;
    Collection collection(&pd);
    TestDialog dlg;
    dlg.DoModal(nullptr, nullptr, 0, &collection);
    // Plain Static windows stand in for a template, so no module is needed. The child gets its id,
    // 1001, through the menu parameter.
    HWND dialog = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 50, 60, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND control = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 10, 80, 14, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(1001)), nullptr, nullptr);
    const CONTROL_TEXT_ENTRY controls[] = {{1001, 1100}, {1002, 1100}};  // 1002: no such control
    WCHAR caption[400];
    // The caption text has two destinations, this buffer and the dialog's title; both are checked
    // below.
    const CAPTION_TEXT_ENTRY captions[] = {{1200, caption}};
    dlg.SetControlTexts(dialog, controls, 2, captions, 1);
    WCHAR text[64] = {};
    GetWindowTextW(control, text, 64);
    EXPECT_EQ(std::u16string(text), u"Tray 3") << language;
    EXPECT_EQ(std::u16string(caption), u"Settings");
    GetWindowTextW(dialog, text, 64);
    EXPECT_EQ(std::u16string(text), u"Settings") << "the caption on the dialog window";
    ASSERT_NE(dlg.DialogFont(), nullptr);
    // Comparing handles proves that the control uses the dialog's own font and not an equal copy.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), dlg.DialogFont());
    RECT r{};
    GetWindowRect(control, &r);
    EXPECT_EQ(r.bottom - r.top, language == 0x0411 ? 16 : 14) << "9-point languages: 2 pixels taller";
    EXPECT_EQ(r.right - r.left, 80);
    dlg.SetControlTexts(dialog, nullptr, 0, nullptr, 0);  // nothing to do
    // Takes the child window along, and runs while dlg, whose font the control uses, still exists.
    DestroyWindow(dialog);
  }
}

TEST_F(PdlDlgTest, TextCodePage) {
  struct Case {
    UINT acp;
    UINT codePage;
    std::string byte;
    std::u16string wide;
    const char* why;
  } cases[] = {
      {1252, 0, "\xE9", u"\u00E9", "1252 is not converted: bytes widened"},
      {1251, 1251, "\xE9", u"\u0439", "Cyrillic"},
      {932, 932, "\xB1", u"\uFF71", "Japanese: a half-width katakana"},
  };
  for (const Case& c : cases) {
    // Set before the dialog is constructed; no DoModal follows, so the code page must not depend
    // on a collection.
    qv::platform::Config().ansiCodePage = c.acp;
    TestDialog dlg;
    EXPECT_EQ(dlg.TextCodePage(), c.codePage) << c.why;
    WCHAR wide[400];
    EXPECT_EQ(std::u16string(dlg.ToWide(wide, c.byte.c_str(), false)), c.wide) << c.why;
    char ansi[4];
    // The way back must give the same byte: under 1252, E9 widens to U+00E9 and narrows to E9
    // again. Four bytes are enough for one character and its terminator.
    EXPECT_EQ(std::string(dlg.ToAnsi(ansi, sizeof ansi, c.wide.c_str(), false)), c.byte) << c.why;
  }
}

}  // namespace
