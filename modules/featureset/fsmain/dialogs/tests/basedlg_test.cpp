// The dialog base: code page, font and reading direction by language, accelerator stripping,
// the width estimate, control texts and fonts, pictures in controls and the private-flag rule.
#include <filesystem>
#include <string>

#include "BaseDlg.h"
#include "platform/gdi.h"
#include "platform/loader.h"
#include "platform/window.h"
#include "tabs_fixture.h"
#include "ui/CBitmapHelper.h"

namespace tabstest {
namespace {

// Calls the helpers of the dialog base on an empty subclass without running a dialog; where a
// window is needed, a plain Static popup takes its place. Init draws on the printer's user
// language, the setup block and the host in the collection, so a test sets these first and then
// calls Init on a new object. It can also write back, as the language flag in the setup block
// shows. Results are read from getters, from the windows or from the pixels of a bitmap.
class Dialog : public BaseDlg {};

// Lets a case choose the sheet kind, which decides between two faces for English on XP: kind 1
// gives MS Sans Serif, kind 2 Microsoft Sans Serif.
class KindHost : public Host {
 public:
  int kind = 2;
  int GetSheetKind() override { return kind; }
};

class BaseDlgTest : public TabTest {
 public:
  KindHost kindHost;
};

// The members up to sheetKind are set before Init; those after it are what the dialog and the
// setup block have to hold afterwards.
struct FontCase {
  WORD user;
  BYTE fixed;
  DWORD setupLanguage;
  DWORD major;
  int sheetKind;
  UINT codePage;
  int charSet;
  WORD points;
  std::u16string face;
  bool rightToLeft, farEast;
  DWORD languageAfter;
  // Init may clear this flag in the setup block: the Japanese case goes from 1 to 0, while the
  // English user on Vista gets English back with the flag still at 1.
  BYTE fixedAfter;
  const char* why;
};

TEST_F(BaseDlgTest, CodePageFontAndDirectionByLanguage) {
  const FontCase cases[] = {
      {0x0411, 1, 0x040C, 6, 2, 932, SHIFTJIS_CHARSET, 9, u"Ms UI Gothic", false, true, 0x0411, 0,
       "Japanese user: the printer's French is switched off"},
      {0x0409, 1, 0x040C, 6, 2, 1252, DEFAULT_CHARSET, 8, u"Segoe UI", false, false, 0x0409, 1,
       "English user with the printer's French on Vista: back to the user's English"},
      {0x0409, 1, 0x040C, 5, 2, 1252, DEFAULT_CHARSET, 8, u"Microsoft Sans Serif", false, false, 0x040C, 1,
       "the same on XP keeps the printer's French"},
      {0x0409, 0, 0, 5, 1, 1252, DEFAULT_CHARSET, 8, u"MS Sans Serif", false, false, 0x0409, 0,
       "English on XP in a sheet of kind 1"},
      {0x0409, 0, 0, 5, 2, 1252, DEFAULT_CHARSET, 8, u"Microsoft Sans Serif", false, false, 0x0409, 0, "English on XP"},
      {0x0C0C, 0, 0, 6, 2, 1252, DEFAULT_CHARSET, 8, u"Microsoft Sans Serif", false, false, 0x0C0C, 0,
       "French of Canada is not western"},
      {0x0401, 0, 0, 6, 2, 1256, ARABIC_CHARSET, 8, u"Microsoft Sans Serif", true, false, 0x0401, 0, "Arabic"},
      {0x040D, 0, 0, 6, 2, 1255, HEBREW_CHARSET, 8, u"Microsoft Sans Serif", true, false, 0x040D, 0, "Hebrew"},
      {0x0004, 0, 0, 6, 2, 1257, DEFAULT_CHARSET, 8, u"Microsoft Sans Serif", false, false, 0x0004, 0,
       "an unlisted language takes the system's page"},
      {0x0412, 0, 0, 6, 2, 949, HANGUL_CHARSET, 9, u"Gulim", false, true, 0x0412, 0, "Korean"},
      {0x00C0, 0, 0, 6, 2, 936, GB2312_CHARSET, 9, u"Simsun", false, true, 0x00C0, 0, "Simplified Chinese"},
      {0x00C1, 0, 0, 6, 2, 950, CHINESEBIG5_CHARSET, 9, u"PMingliu", false, true, 0x00C1, 0, "Traditional Chinese"},
      {0x041E, 0, 0, 6, 2, 874, THAI_CHARSET, 8, u"Microsoft Sans Serif", false, false, 0x041E, 0, "Thai"},
      {0x0407, 0, 0, 6, 2, 1252, DEFAULT_CHARSET, 8, u"Segoe UI", false, false, 0x0407, 0, "German on Vista"},
      {0x0402, 0, 0, 6, 2, 1251, DEFAULT_CHARSET, 8, u"Microsoft Sans Serif", false, false, 0x0402, 0, "Bulgarian"},
  };
  collection.host = &kindHost;
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.why);
    qv::platform::Config().version.major = c.major;
    // No listed language here expects 1257, so the case of 0x0004 can get it only from the
    // system's setting.
    qv::platform::Config().ansiCodePage = 1257;
    kindHost.kind = c.sheetKind;
    pd.userLanguage = c.user;
    setup()->uiLanguageFixed = c.fixed;
    setup()->uiLanguage = c.setupLanguage;
    // Made after all inputs are set, because Init works out code page, font and direction from
    // them in one go.
    Dialog dialog;
    EXPECT_TRUE(dialog.Init(nullptr, m(), &collection));
    EXPECT_EQ(dialog.CodePage(), c.codePage);
    EXPECT_EQ(dialog.CharSet(), c.charSet);
    EXPECT_EQ(dialog.FontPoints(), c.points);
    EXPECT_EQ(std::u16string(dialog.FaceName()), c.face);
    EXPECT_EQ(dialog.RightToLeft(), c.rightToLeft);
    EXPECT_EQ(dialog.FarEast(), c.farEast);
    EXPECT_EQ(dialog.UILanguage(), c.languageAfter);
    EXPECT_EQ(setup()->uiLanguageFixed, c.fixedAfter);
  }
}

TEST_F(BaseDlgTest, StripAcceleratorsByLanguage) {
  // In the Japanese and Arabic cases the whole bracket goes, and an unclosed one is cut up to the
  // end of the text. In the English cases only the mark goes, so Print(&P) becomes Print(P), and a
  // doubled && stays.
  struct Case {
    WORD language;
    std::u16string in, out;
  };
  const Case cases[] = {
      {0x0411, u"Print(&P)", u"Print"},
      {0x0411, u"Save(&S)...", u"Save..."},
      {0x0411, u"&Open", u"Open"},
      {0x0411, u"Close(&", u"Close"},
      {0x0411, u"Close(&C", u"Close"},
      {0x0401, u"Print(&P) now", u"Print now"},
      {0x0409, u"&Print", u"Print"},
      {0x0409, u"A && B", u"A && B"},
      {0x0409, u"Print(&P)", u"Print(P)"},
      {0x0409, u"Plain", u"Plain"},
  };
  for (const Case& c : cases) {
    pd.userLanguage = c.language;
    Dialog dialog;
    dialog.Init(nullptr, m(), &collection);
    // Zero-filled, so the copied text is terminated without copying a terminator; the stripping
    // then works in place.
    WCHAR text[260] = {};
    std::copy(c.in.begin(), c.in.end(), text);
    dialog.StripAccelerators(text);
    EXPECT_EQ(std::u16string(text), c.out) << std::string(c.in.begin(), c.in.end());
  }
  Dialog dialog;
  // A null text is accepted, even on a dialog that was never initialised.
  dialog.StripAccelerators(nullptr);
}

TEST_F(BaseDlgTest, EstimateTextWidthByCharacter) {
  // The length counts, not the terminator: Wim measured over 1 character gives 10 for the W alone,
  // and over all 3 gives 21.
  struct Case {
    const char* text;
    int length, width;
  };
  const Case cases[] = {{"Wim", 3, 21},       {"Ab 1", 4, 25},   {"IMWZ", 4, 31},  {"ilrtmwz", 7, 35},
                        {"\x80\x8E\x92\x98\x9C\x9E\xA5", 7, 56}, {"\x8B\x8D\xA1", 3, 12}, {"\x81\xA7", 2, 12},
                        {"\xE2\xE4\xE9\xED", 4, 32}, {"\xE0\xEF\xF0", 3, 18}, {"Wim", 1, 10}, {"", 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(BaseDlg::EstimateTextWidth(c.text, c.length), c.width) << c.text;
  // A null text gives 0 even though the length says 4.
  EXPECT_EQ(BaseDlg::EstimateTextWidth(nullptr, 4), 0);
}

TEST_F(BaseDlgTest, LocalizeControlsMakesTheFontOnceAndTheCaptionTheLastText) {
  pd.userLanguage = 0x0411;
  // Replaces the whole text table, so only these three ids can be found in this test.
  pd.texts = {{10, u"\u5370\u5237"}, {11, u"first"}, {12, u"caption"}};
  HWND dlg = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  HWND control = CreateWindowExW(0, u"Static", u"", WS_CHILD, 10, 10, 50, 12, dlg,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(1001)), nullptr, nullptr);
  Dialog dialog;
  dialog.Init(nullptr, m(), &collection);
  dialog.LocalizeControls(dlg, nullptr, 0, nullptr, 0);
  EXPECT_EQ(dialog.Font(), nullptr) << "no tables: no font";

  const LOCALIZE_CONTROL_ENTRY controls[] = {{1001, 10}};
  // The entries only point to these buffers, so the buffers have to outlive the call that fills
  // them.
  WCHAR a[400], b[400];
  // Both texts are loaded into their buffers, but only the last one becomes the window's caption,
  // so the order of this table matters.
  const LOCALIZE_TEXT_ENTRY texts[] = {{11, a}, {12, b}};
  dialog.LocalizeControls(dlg, controls, 1, texts, 2);
  ASSERT_NE(dialog.Font(), nullptr);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), dialog.Font());
  WCHAR read[32];
  GetWindowTextW(control, read, 32);
  EXPECT_EQ(std::u16string(read), u"\u5370\u5237");
  RECT r{};
  GetWindowRect(control, &r);
  EXPECT_EQ(r.bottom - r.top, 14) << "a 9-point font makes the control 2 pixels taller";
  EXPECT_EQ(std::u16string(a), u"first");
  GetWindowTextW(dlg, read, 32);
  EXPECT_EQ(std::u16string(read), u"caption");
  HFONT font = dialog.Font();
  // A second pass over the controls has to reuse the font, since the control was already given
  // this handle.
  dialog.LocalizeControls(dlg, controls, 1, nullptr, 0);
  EXPECT_EQ(dialog.Font(), font) << "made once";
  DestroyWindow(dlg);
}

TEST_F(BaseDlgTest, TextsAndConversionsStayWithinTheirBuffers) {
  pd.userLanguage = 0x0415;
  pd.texts = {{20, u"\u0141\u00F3d\u017A"}};
  Dialog dialog;
  WCHAR wide[260];
  char narrow[8];
  EXPECT_FALSE(dialog.LoadText(20, wide, narrow, sizeof narrow)) << "no printer data before Init";
  dialog.Init(nullptr, m(), &collection);
  // Both buffers are required; with either one null nothing is loaded and the answer is false.
  EXPECT_FALSE(dialog.LoadText(20, nullptr, narrow, sizeof narrow));
  EXPECT_FALSE(dialog.LoadText(20, wide, nullptr, 0));
  ASSERT_TRUE(dialog.LoadText(20, wide, narrow, sizeof narrow));
  EXPECT_EQ(std::u16string(wide), u"\u0141\u00F3d\u017A");
  // The literal is split because d is a hexadecimal digit and would otherwise be read as part of
  // the escape before it.
  EXPECT_EQ(std::string(narrow), "\xA3\xF3" "d\x9F") << "in the Polish code page";
  // The filler makes a write past the given size visible.
  std::memset(narrow, '#', sizeof narrow);
  // A size of 3 leaves room for two characters and the terminator at index 2, so index 3 must
  // still hold the filler.
  dialog.ToNarrow(narrow, 3, wide, false);
  EXPECT_EQ(std::string(narrow), "\xA3\xF3");
  EXPECT_EQ(narrow[3], '#');
}

TEST_F(BaseDlgTest, PrivateFlagRuleIsTheTabsRule) {
  Dialog dialog;
  dialog.Init(nullptr, m(), &collection);
  m()->flags = 1u << 7;  // collate without a disk: the printer data's bin decides
  EXPECT_TRUE(dialog.RulePrivateFlag80());
  // Compared with the tab's own answer for the same data, so a change to one of the two rules
  // alone fails here.
  EXPECT_EQ(dialog.RulePrivateFlag80(), tab.RulePrivateFlag80(pd.GetBaseFeatures(), m(), setup()));
  dialog.SetPrivateFlag10000();
  EXPECT_TRUE(m()->flags & 0x10000u);
  dialog.ClearPrivateFlag10000();
  EXPECT_FALSE(m()->flags & 0x10000u);
  // Clears bit 7 too, and without it the rule answers false.
  m()->flags = 0;
  EXPECT_FALSE(dialog.RulePrivateFlag80());
}

// Bitmap 910 of the test resources (fixtures/resources/bitmaps, made with Pillow): 20 x 6, teal
// around a green bar at 2,1-17,4.
// Widened to its text, a label never ends narrower than its text in its own font plus the
// room the caller asked for; a rule that gives more is kept.
TEST_F(BaseDlgTest, FitControlToTextNeverCutsTheLabel) {
  // The label starts 20 pixels wide, far too narrow for its text, and the font is set on it
  // directly, so the result depends on the label's own font and not on one made by the dialog.
  HWND dlg = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr);
  HWND label = CreateWindowExW(0, u"Button", u"Quality settings", WS_CHILD | BS_GROUPBOX, 10, 10, 20, 40, dlg,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(1100)), nullptr, nullptr);
  HFONT font = CreateFontW(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HDC dc = GetDC(dlg);
  HGDIOBJ old = SelectObject(dc, font);
  // The text is measured here with the same font, independently of the code under test, to give
  // the least width allowed.
  SIZE text{};
  GetTextExtentPoint32W(dc, u"Quality settings", 16, &text);
  SelectObject(dc, old);
  ReleaseDC(dlg, dc);
  Dialog dialog;
  dialog.FitControlToText(dlg, 1100, 8);
  RECT r{};
  GetWindowRect(label, &r);
  EXPECT_GE(r.right - r.left, text.cx + 8) << "a large font's text is not cut";
  // Only the width may change.
  EXPECT_EQ(r.bottom - r.top, 40);
  DestroyWindow(dlg);
  // Deleted after the window that still used it is gone.
  DeleteObject(font);
}

TEST_F(BaseDlgTest, BitmapWiderThanItsControlIsDrawnOnePixelFromTheEdge) {
  std::filesystem::copy_file(QV_TABS_RESOURCES, driverDir_ + "/qvtabres.so");
  HMODULE module = LoadLibraryExW(u"QVTABRES.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  pd.resources = module;
  HWND dlg = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 60, nullptr, nullptr, module, nullptr);
  // The control is 12 pixels wide and the bitmap 20, so centring would start left of the control;
  // the height of 20 leaves room to centre the 6 rows.
  CreateWindowExW(0, u"Static", u"", WS_CHILD, 10, 10, 12, 20, dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(1700)),
                  module, nullptr);
  Dialog dialog;
  dialog.Init(nullptr, m(), &collection);
  HBITMAP canvas = CBitmapHelper::CreateDIB(24, 60, 40);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  RECT all{0, 0, 60, 40};
  FillRect(dc, &all, white);
  DeleteObject(white);
  // Only the DC is filled in, so the drawing goes to the canvas, where pixels can be read back,
  // and not to the window.
  PAINTSTRUCT paint{};
  paint.hdc = dc;
  EXPECT_TRUE(dialog.DrawBitmapControl(dlg, &paint, 910, 1700));
  // x: 10 + 1 (narrower than the bitmap), y: 10 + (20 - 6) / 2 = 17.
  EXPECT_EQ(GetPixel(dc, 11 + 2, 17 + 1), RGB(0, 160, 0));
  EXPECT_EQ(GetPixel(dc, 11 + 1, 17 + 1), RGB(255, 255, 255)) << "the top-left colour is transparent";
  // The bar's last corner lands at x 28, beyond the control's right edge at 22: the picture is not
  // clipped to the control.
  EXPECT_EQ(GetPixel(dc, 11 + 17, 17 + 4), RGB(0, 160, 0));
  // Row 5 is the teal just below the bar, so it stays white as well.
  EXPECT_EQ(GetPixel(dc, 11 + 2, 17 + 5), RGB(255, 255, 255));
  // The two calls answer differently for a missing resource: false for a bitmap, true for a PNG.
  EXPECT_FALSE(dialog.DrawBitmapControl(dlg, &paint, 911, 1700)) << "no such bitmap";
  EXPECT_TRUE(dialog.DrawPngControl(dlg, &paint, 999, 1700)) << "a missing picture draws nothing and answers true";
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(canvas);
  DestroyWindow(dlg);
  // Freed last, because the windows were created with this module.
  FreeLibrary(module);
}

}  // namespace
}  // namespace tabstest
