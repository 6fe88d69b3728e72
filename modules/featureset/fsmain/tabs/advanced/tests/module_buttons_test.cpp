// The Advanced page's feature-module buttons over the test modules: which records are loaded,
// which modules get a button and where it stands, and the security modules' data queries.
#include "CPanelDlg.h"
#include "TabSections.h"
#include "advanced_fixture.h"
#include "platform/input.h"
#include "stub_settings.h"

namespace advancedtest {
namespace {

// Column one has x 17 and rows 51 apart from y 34. Column two starts at half the width plus 17,
// 250 + 17 = 267, where index 6 stands in the second row, y 85, and index 10 in the first. A third
// column follows at 267 + 180 + 17 = 464. Right to left mirrors x as width - x - button width, so
// 17 becomes 303 and 267 becomes 53.
TEST(ModuleButtonPlaces, ColumnsAndRows) {
  struct Case {
    int index;
    bool twin, rtl;
    LONG x, y;
    const char* why;
  };
  // A page 500 pixels wide, buttons 180 wide.
  const Case cases[] = {
      {0, false, false, 17, 34, "the first button"},
      {5, false, false, 17, 5 * 51 + 34, "index 5 is row six of column one"},
      {6, false, false, 267, 51 + 34, "index 6 starts column two at row two"},
      {10, false, false, 267, 34, "index 10 takes column two's first row"},
      {11, false, false, 267 + 197, 51 + 34, "index 11 starts a third column instead of overlapping"},
      {3, true, false, 17, 2 * 51 + 34, "with the twin every later button moves up one row"},
      {0, false, true, 500 - 17 - 180, 34, "right to left from the right edge"},
      {6, false, true, 500 - 267 - 180, 51 + 34, "and column two left of the middle"},
  };
  for (const Case& c : cases) {
    const POINT p = qv::advanced::ModuleButtonPlace(c.index, c.twin, 500, 180, c.rtl);
    EXPECT_EQ(p.x, c.x) << c.why;
    EXPECT_EQ(p.y, c.y) << c.why;
  }
}

TEST(ModuleButtonFonts, ByTheUsersLanguage) {
  struct Case {
    DWORD language, major;
    bool western;
    BYTE charSet;
    int points;
    std::string face;
  };
  const Case cases[] = {
      {0x0411, 6, false, 128, 9, "Ms UI Gothic"},      {0x0412, 6, false, 129, 9, "Gulim"},
      {0x08C0, 6, false, 134, 9, "Simsun"},            {0x04C1, 6, false, 136, 9, "PMingliu"},
      {0x0409, 6, true, 1, 8, "Segoe UI"},             {0x0409, 5, true, 1, 8, "Microsoft Sans Serif"},
      {0x0409, 4, true, 1, 8, "MS Sans Serif"},        {0x0407, 6, true, 1, 8, "Segoe UI"},
      {0x0419, 6, false, 1, 8, "Microsoft Sans Serif"}, {0x0419, 4, false, 1, 8, "MS Sans Serif"},
  };
  for (const Case& c : cases) {
    const qv::advanced::ModuleButtonFont f = qv::advanced::ModuleButtonFontFor(c.language, c.major, c.western);
    EXPECT_EQ(f.charSet, c.charSet) << std::hex << c.language << " on " << c.major;
    EXPECT_EQ(f.points, c.points) << std::hex << c.language << " on " << c.major;
    EXPECT_EQ(f.face, c.face) << std::hex << c.language << " on " << c.major;
  }
}

// The colour of pixel (10, 10) of a 24-bit icon image.
COLORREF IconPixel(HBITMAP image) {
  // bmBits is set only for a DIB section, and the offset below assumes three bytes a pixel. Other
  // images give CLR_INVALID, which no RGB value equals.
  BITMAP b{};
  if (image == nullptr || GetObjectW(image, sizeof b, &b) == 0 || b.bmBits == nullptr || b.bmBitsPixel != 24) {
    return CLR_INVALID;
  }
  // bmWidthBytes includes the padding of a row, so it is used instead of width times 3. For an
  // icon 32 pixels wide it is 96, and the offset is 10 * 96 + 30 = 990. The bytes of a pixel lie
  // in the order blue, green, red, hence p[2] first below.
  const BYTE* p = static_cast<const BYTE*>(b.bmBits) + 10 * b.bmWidthBytes + 10 * 3;
  return RGB(p[2], p[1], p[0]);
}

std::vector<std::u16string> Names(const CControlSetPlugins& page) {
  std::vector<std::u16string> out;
  for (int i = 0; i < page.ButtonCount(); ++i) out.push_back(page.Button(i).displayName);
  return out;
}

// There is no record 3, so the search stops there and record 4 is not reached, although its
// library is in place. Two modules still give three buttons, because the watermark brings its
// twin, 5066, next to its own 5057. The prologue's 5051 comes first in spite of being registered
// second.
TEST_F(AdvancedTest, TheRecordChainEndsAtTheFirstGap) {
  Register(1, "QVSTWMK.DLL", "CWatermark", "QVSTWMK");
  Register(2, "QVSTPRE.DLL", "CPrologEpilog", "QVSTPRE");
  Register(4, "QVSTSWM.DLL", "CSecurityWmark", "QVSTSWM");
  Open();
  EXPECT_EQ(page->ModuleCount(), 2);
  EXPECT_EQ(Names(*page),
            (std::vector<std::u16string>{u"Braxol settings", u"Watermark settings", u"Watermark settings"}))
      << "the fixed buttons come in their own order, the watermark with its twin";
  EXPECT_NE(Item(5051), nullptr);
  ASSERT_NE(Item(5057), nullptr);
  ASSERT_NE(Item(5066), nullptr);
  EXPECT_EQ(Top(5066), Top(5057)) << "the twin lies over the watermark button";
  EXPECT_TRUE(Visible(5057));
  EXPECT_TRUE(Enabled(5057));
  EXPECT_FALSE(Visible(5066)) << "without the security lock the twin stays hidden";
}

TEST_F(AdvancedTest, RecordsThatAreNotLoaded) {
  struct Case {
    const char* file;
    const char* engineClass;
    Keys keys;
    const char* why;
  };
  const Case cases[] = {
      {"QVSTPRE.DLL", "CPrologEpilog", {{"HideProEpi", 1}}, "the model hides the prologue module"},
      {"..\\QVSTWMK.DLL", "CWatermark", {}, "a name leaving the driver directory"},
      {"sub/QVSTWMK.DLL", "CWatermark", {}, "a name with a folder"},
      {"C:QVSTWMK.DLL", "CWatermark", {}, "a name with a drive"},
      {"QVSTNEW.DLL", "CNewer", {}, "a module of a newer kit"},
      {"NOSUCH.DLL", "CNone", {}, "a library that is not there"},
  };
  // A rejected record is not a gap: the chain goes on to record 2, which is the one counted.
  // Record 3 names the newer kit's module and adds nothing. With QVSTPRE and QVSTNEW copied into
  // the driver directory, the first and fifth rows cannot be turned down merely because a file is
  // absent.
  for (const Case& c : cases) {
    page.reset();
    Use(c.keys);
    Register(1, c.file, c.engineClass, "QVSTPRE");
    Register(2, "QVSTWMK.DLL", "CWatermark", "QVSTWMK");
    Register(3, "QVSTNEW.DLL", "CNewer", "QVSTNEW");
    Register(1, c.file, c.engineClass);
    Open();
    EXPECT_EQ(page->ModuleCount(), 1) << c.why << ": the next record is still loaded";
  }
}

TEST_F(AdvancedTest, TheColourOptimizerOnlyOnColourModels) {
  Register(1, "QVSTCOL.DLL", "CColorOptimizer", "QVSTCOL");
  Open();
  EXPECT_EQ(Item(5111), nullptr) << "a monochrome model";
  page.reset();
  Use({{"EMFcheckBox", 1}, {"ColorPrinter", 1}});
  // colorMode is set after Use, which installs a new DEVMODE and would discard an earlier value.
  // The model key decides whether the button exists at all; the mode decides whether it can be
  // pressed.
  m()->colorMode = 2;
  Open();
  ASSERT_NE(Item(5111), nullptr);
  EXPECT_FALSE(Enabled(5111)) << "black and white printing with the lock off greys it";
  page.reset();
  m()->colorMode = 0;
  Open();
  EXPECT_TRUE(Enabled(5111));
}

TEST_F(AdvancedTest, APressOpensTheModulesPageAndResetsTheChangeMark) {
  Register(1, "QVSTWMK.DLL", "CWatermark", "QVSTWMK");
  const DWORD one = 1;
  ASSERT_TRUE(pd.SetPrinterRegData("Qv_IsPluginChanged", REG_DWORD, &one, sizeof one));
  Open();
  ASSERT_NE(Item(5057), nullptr);
  DWORD during = 9;
  bool ran = false;
  // The script is set before the press, because Click does not return until the modal dialog has
  // closed. It reads the mark while the dialog is up and then ends the dialog; without EndDialog
  // the press would not come back.
  ui::WhenModal([&](HWND dialog) {
    ran = true;
    DWORD size = sizeof during;
    EXPECT_TRUE(pd.GetPrinterRegData("Qv_IsPluginChanged", &during, &size));
    EndDialog(dialog, IDOK);
  });
  Click(5057);
  EXPECT_TRUE(ran) << "the module's page opened in the container";
  EXPECT_EQ(during, 0u) << "the mark is reset before the module's page opens";
  // The script holds references to locals of this test, so it must not be left behind for a dialog
  // opened later.
  ui::ResetModalScript();
}

// What the module without pages was given when its settings were last asked for. The module
// library is loaded by the page: loading it again gives the same one.
StubSettings SettingsCall(const std::u16string& library) {
  // LoadLibraryW on a library already in the process only raises its reference count, so the
  // export answers from the very instance the page called. A library or export that cannot be
  // found gives a zeroed record with calls at 0.
  HMODULE module = LoadLibraryW(library.c_str());
  auto call = module != nullptr ? reinterpret_cast<const void* (*)()>(GetProcAddress(module, "StubSettingsCall")) : nullptr;
  StubSettings copy{};
  if (call != nullptr) copy = *static_cast<const StubSettings*>(call());
  if (module != nullptr) FreeLibrary(module);
  return copy;
}

TEST_F(AdvancedTest, AModuleWithoutPagesShowsItsOwnSettingsAndTheColourAdjustmentFollows) {
  Use({{"EMFcheckBox", 1}, {"ColorPrinter", 1}});
  Register(1, "QVSTCOL.DLL", "CColorOptimizer", "QVSTCOL");
  CColorAdjustList list;
  COLOR_ADJUST_VALUES values{};
  values.masterHue = 12;
  // The values run from 0.5 to 11.5, all different, so a shifted index would show, and all exact
  // in binary, so EXPECT_EQ can compare the floats.
  for (int i = 0; i < 12; ++i) values.values[i] = 0.5f + static_cast<float>(i);
  const FLOAT bands[6] = {};
  ASSERT_TRUE(list.InsertAfterCurrent(0, COLOR_ADJUST_VALUES{}, 3, 0, 2, bands));
  // The entry above is number 0 with all values at zero; this one is number 2 with hue 12, the one
  // the selection of 2 picks. The 1, 5 and 1 after its values come back below as mode, hue channel
  // and picture.
  ASSERT_TRUE(list.InsertAfterCurrent(2, values, 1, 5, 1, bands));
  ASSERT_TRUE(SaveColorAdjustList(&pd, &list));
  m()->colorAdjustSelection = 2;
  Open();
  ASSERT_NE(Item(5111), nullptr);
  const int changes = pd.devModeChanges();
  // The section is emptied after Open, so the values read later can only have come from the press.
  ClearColorAdjustValues(m());
  m()->colorAdjustment = 0;
  m()->dword556 = 0;
  Click(5111);
  const StubSettings call = SettingsCall(pd.GetDriverDirectory() + std::u16string(u"QVSTCOL.DLL"));
  EXPECT_EQ(call.calls, 1);
  EXPECT_EQ(call.owner, Page());
  EXPECT_EQ(std::u16string(call.printer), std::u16string(pd.GetFullPrinterName()));
  EXPECT_EQ(call.saveAllowed, 1) << "the document's settings can always be kept";
  EXPECT_EQ(call.documentMode, 1);
  EXPECT_TRUE(call.hadUtil);
  EXPECT_TRUE(call.devModeMatches) << "the services object is bound to the DEVMODE handed over";
  EXPECT_EQ(pd.devModeChanges(), changes + 1) << "the printer data hears of the change";
  COLOR_ADJUST_VALUES now{};
  ReadColorAdjustValues(m(), &now);
  EXPECT_EQ(now.masterHue, 12);
  EXPECT_EQ(now.values[11], 11.5f);
  EXPECT_EQ(m()->dword556, 1u) << "the entry's picture";
  // The mode sits in the low two bits and the hue channel in the three above: 1 | (5 << 2) = 21,
  // within the mask of 0x1F.
  EXPECT_EQ(m()->colorAdjustment & 0x1Fu, 1u | (5u << 2)) << "its mode and hue channel";

  // A selection the list does not hold takes the default entry.
  m()->colorAdjustSelection = 3;
  Click(5111);
  ReadColorAdjustValues(m(), &now);
  EXPECT_EQ(now.masterHue, 0);
  // No selection leaves the section's values alone.
  m()->colorAdjustSelection = 0;
  m()->colorAdjustParams[0] = 77;
  Click(5111);
  EXPECT_EQ(m()->colorAdjustParams[0], 77u);
  EXPECT_EQ(SettingsCall(pd.GetDriverDirectory() + std::u16string(u"QVSTCOL.DLL")).calls, 3);
}

TEST_F(AdvancedTest, AfterAModulesPageTheSidePanelShowsWhatChanged) {
  Register(1, "QVSTWMK.DLL", "CWatermark", "QVSTWMK");
  ASSERT_NE(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), nullptr);
  struct Case {
    WORD scaling;
    DWORD poster;
    WORD pages;
    DWORD mark;
    const char16_t* scalingRow;
    bool profileOff;
    const char* why;
  };
  const Case cases[] = {
      {100, qv::tabs::kOneTile, 1, 0, nullptr, false, "nothing changed"},
      {150, qv::tabs::kOneTile, 1, 0, u"150%", false, "the module changed the scaling"},
      {100, 0x00020002, 1, 0, nullptr, false, "the module made a poster of 2 by 2"},
      {100, qv::tabs::kOneTile, 4, 0, nullptr, false, "the module put four pages on a sheet"},
      {100, qv::tabs::kOneTile, 1, 1, nullptr, true, "the module marked its settings changed"},
  };
  // In each round the script plays the module: it changes the job while the page is open, and
  // after the press the panel must show that change and leave its other rows as they were. The
  // DEVMODE outlives the page, so scaling, pages and poster are put back before Open.
  for (const Case& c : cases) {
    page.reset();
    m()->layoutScaling = 100;
    m()->pagesPerSheet = 1;
    ASSERT_TRUE(qv::tabs::WriteSection(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, qv::tabs::kOneTile));
    Open();
    const char16_t kept[] = u"kept";
    ASSERT_TRUE(pd.SetPrinterRegData("Qv_CurrProfileName", REG_SZ, kept, sizeof kept));
    auto* panel = static_cast<CPanelDlg*>(GetPropW(host.sheet, u"pPanel"));
    ASSERT_NE(panel, nullptr) << c.why;
    const std::u16string before = panel->RowText(panel->FindRow(4316), 1);
    const DWORD posterBefore = panel->PosterLayout();
    const std::u16string pagesBefore = panel->RowText(panel->FindRow(6211), 1);
    ui::WhenModal([&](HWND dialog) {
      m()->layoutScaling = c.scaling;
      m()->pagesPerSheet = c.pages;
      ASSERT_TRUE(qv::tabs::WriteSection(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, c.poster));
      // The mark is written from inside the dialog because the press clears it just before opening
      // the module's page.
      ASSERT_TRUE(pd.SetPrinterRegData("Qv_IsPluginChanged", REG_DWORD, &c.mark, sizeof c.mark));
      EndDialog(dialog, IDOK);
    });
    Click(5057);
    ui::ResetModalScript();
    EXPECT_EQ(panel->RowText(panel->FindRow(4316), 1), c.scalingRow != nullptr ? c.scalingRow : before) << c.why;
    EXPECT_EQ(panel->PosterLayout(), c.poster != qv::tabs::kOneTile ? c.poster : posterBefore) << c.why;
    EXPECT_EQ(panel->RowText(panel->FindRow(6211), 1), c.pages != 1 ? u"4" : pagesBefore) << c.why;
    WCHAR name[64] = {};
    DWORD size = sizeof name;
    ASSERT_TRUE(pd.GetPrinterRegData("Qv_CurrProfileName", name, &size));
    EXPECT_EQ(std::u16string(name) != kept, c.profileOff) << c.why << ": the panel marks the settings changed";
  }
}

TEST_F(AdvancedTest, UnderTheSecurityLockTheWatermarkTwinStandsGreyed) {
  Register(1, "QVSTWMK.DLL", "CWatermark", "QVSTWMK");
  // The section is appended to a copy of the DEVMODE, which then becomes the printer's; the writes
  // come after SetDevMode so that they land in the DEVMODE the page reads. The lock is set up in
  // two places: a 1 at offset 20 of the section and bit 18 of lockFlags.
  qv::testing::DevModeBuffer job = pd.devMode();
  ASSERT_TRUE(job.AppendSection(PRIVATE_DATA_ID_SECURITYPKG, 0, 196));
  pd.SetDevMode(job);
  ASSERT_TRUE(qv::tabs::WriteSection(pd.GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0), 20, 1));
  setup()->lockFlags |= 1u << 18;
  Open();
  ASSERT_NE(Item(5066), nullptr);
  EXPECT_TRUE(Visible(5066));
  EXPECT_FALSE(Enabled(5066));
  EXPECT_FALSE(Visible(5057));
  EXPECT_FALSE(Enabled(5057));
  // The test module draws its picture id into its picture: red the low byte, green the high.
  ASSERT_EQ(page->ButtonCount(), 2);
  EXPECT_EQ(IconPixel(page->Button(0).icon.Image()), RGB(0x01, 0x01, 0)) << "the watermark's own picture";
  // 50203 is 0xC41B, so red is 0x1B, 27, and green is 0xC4, 196.
  EXPECT_EQ(IconPixel(page->Button(1).icon.Image()), RGB(50203 & 0xFF, 50203 >> 8, 0)) << "the twin shows 50203";
  const COLORREF grey = IconPixel(page->Button(1).icon.GreyImage());
  EXPECT_TRUE(GetRValue(grey) == GetGValue(grey) && GetGValue(grey) == GetBValue(grey)) << "its greyed picture";
}

TEST_F(AdvancedTest, AnOlderKitsModuleShowsItsBitmap) {
  Register(1, "QVSTOLD.DLL", "COlder", "QVSTOLD");
  Register(2, "QVSTWMK.DLL", "CWatermark", "QVSTWMK");
  Open();
  ASSERT_EQ(page->ButtonCount(), 3) << "the watermark, its twin and the module of the older kit";
  EXPECT_EQ(page->Button(2).displayName, u"Older settings");
  EXPECT_EQ(IconPixel(page->Button(2).icon.Image()), RGB(0xFE, 0xFE, 0)) << "from its bitmap, not its picture";
  EXPECT_EQ(IconPixel(page->Button(0).icon.Image()), RGB(0x01, 0x01, 0)) << "a current module's picture";
}

TEST_F(AdvancedTest, MoreModulesThanTheListAndTheButtonsHold) {
  // All 55 records name the same file, so it is copied once. The numbers run without a gap, so the
  // list's size is what ends the loading and not the chain.
  for (int n = 1; n <= 55; ++n) Register(n, "QVSTOLD.DLL", "COlder", n == 1 ? "QVSTOLD" : nullptr);
  Open();
  EXPECT_EQ(page->ModuleCount(), qv::advanced::kModuleListSize);
  ASSERT_EQ(page->ButtonCount(), qv::advanced::kModuleButtonCount);
  RECT page_rect{};
  GetClientRect(Page(), &page_rect);
  for (int i = 0; i < page->ButtonCount(); ++i) {
    RECT r{};
    ASSERT_TRUE(GetWindowRect(page->Button(i).window, &r));
    for (int j = 0; j < i; ++j) {
      RECT other{}, overlap{};
      GetWindowRect(page->Button(j).window, &other);
      EXPECT_FALSE(IntersectRect(&overlap, &r, &other)) << "buttons " << j << " and " << i << " overlap";
    }
  }
}

TEST_F(AdvancedTest, RightToLeftPagesMirrorTheButtonsAndTheirTips) {
  Register(1, "QVSTWMK.DLL", "CWatermark", "QVSTWMK");
  pd.userLanguage = 0x040D;  // Hebrew
  Open();
  ASSERT_NE(page->ToolTipWindow(), nullptr);
  const LONG_PTR exStyle = GetWindowLongPtrW(page->ToolTipWindow(), GWL_EXSTYLE);
  EXPECT_NE(exStyle & WS_EX_LAYOUTRTL, 0);
  EXPECT_NE(exStyle & WS_EX_RIGHT, 0);
  RECT client{}, button{};
  GetClientRect(Page(), &client);
  ASSERT_TRUE(DialogUtil::GetControlRect(Page(), 5057, &button));
  // This mirrors the left margin: ModuleButtonPlace gives width - 17 - button width as x, which
  // puts the button's right edge at width - 17.
  EXPECT_EQ(button.right, client.right - 17) << "the first column stands at the right edge";
}

TEST_F(AdvancedTest, TooltipsOfTheFixedButtonsAndTheColourOptimizer) {
  Use({{"EMFcheckBox", 1}, {"ColorPrinter", 1}});
  Register(1, "QVSTWMK.DLL", "CWatermark", "QVSTWMK");
  Register(2, "QVSTPRE.DLL", "CPrologEpilog", "QVSTPRE");
  Register(3, "QVSTCOL.DLL", "CColorOptimizer", "QVSTCOL");
  Open();
  EXPECT_EQ(page->ToolTipText(5057), u"Set Watermark text in the document.");
  EXPECT_EQ(page->ToolTipText(5051), u"Insert macros into specific locations in the print job.");
  EXPECT_EQ(page->ToolTipText(5111), u"A module for tests") << "the colour optimizer's own description";
  EXPECT_EQ(page->ToolTipText(5066), u"");
  ASSERT_NE(page->ToolTipWindow(), nullptr);
  // Tools are added when the pointer first comes over a control, not when the page opens.
  // WM_SETCURSOR names the page itself as the window, so the page has to find the button from the
  // cursor's position. Over 5057, the corner, 5057 and 5111 the count goes 1, 1, 1, 2.
  auto hover = [&](int control) {
    RECT r{};
    if (control != 0) GetWindowRect(Item(control), &r);
    SetCursorPos(control != 0 ? r.left + 3 : 0, control != 0 ? r.top + 3 : 0);
    SendMessageW(Page(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Page()), 0);
    return SendMessageW(page->ToolTipWindow(), TTM_GETTOOLCOUNT, 0, 0);
  };
  EXPECT_EQ(hover(5057), 1);
  EXPECT_EQ(hover(0), 1);
  EXPECT_EQ(hover(5057), 1) << "a control gets its tool once";
  EXPECT_EQ(hover(5111), 2);
}

TEST_F(AdvancedTest, TheSecurityPackagesButtonBringsTheColourOptimizerUpToDate) {
  Use({{"EMFcheckBox", 1}, {"ColorPrinter", 1}});
  Register(1, "QVSTSPK.DLL", "CSecurityPkg", "QVSTSPK");
  Register(2, "QVSTCOL.DLL", "CColorOptimizer", "QVSTCOL");
  Open();
  ASSERT_NE(Item(5063), nullptr);
  ASSERT_NE(Item(5111), nullptr);
  EXPECT_EQ(page->ToolTipText(5063), u"Set Security Watermark text in the document (600 dpi only).");
  EXPECT_TRUE(Enabled(5111));
  m()->colorMode = 2;  // black and white, chosen elsewhere
  EXPECT_TRUE(Enabled(5111)) << "nothing has looked yet";
  // Writing colorMode sends no message, so the button keeps its old state until something makes
  // the page look again; focus reaching the security package's button is such a moment.
  SetFocus(Item(5063));
  EXPECT_FALSE(Enabled(5111));
  EXPECT_EQ(page->GetDataById(60003, nullptr, 0), 4245) << "the security package's page answers";
}

TEST_F(AdvancedTest, SecurityModulesAnswerBeforeThePageIsShown) {
  Register(1, "QVSTSWM.DLL", "CSecurityWmark", "QVSTSWM");
  // Make builds the page without showing it, so no module list is loaded yet. A query loads the
  // list for itself, asks the security module and frees the list again, which is why the count
  // ends at 0. Ids that nobody answers, 60003 with no package registered and the unknown 12, give
  // -1.
  Make();
  EXPECT_EQ(page->GetDataById(60000, nullptr, 0), 4242);
  EXPECT_EQ(page->GetDataById(60003, nullptr, 0), -1) << "no security package is registered";
  EXPECT_EQ(page->GetDataById(12, nullptr, 0), -1);
  EXPECT_EQ(page->ModuleCount(), 0) << "the list loaded for the query is freed";
}

}  // namespace
}  // namespace advancedtest
