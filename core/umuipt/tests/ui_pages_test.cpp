// The window side of a tab: the buttons beside OK and Cancel by model and language, the buttons
// of the Device Settings and Render tabs, and the sub-page navigation. The page templates and
// the logo come from the built library, read as a data file.
#include <gtest/gtest.h>

#include "PropertySheets.h"
#include "platform/config.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/ui_driver.h"
#include "model_record.h"
#include "platform/loader.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "sheet_fixture.h"
#include "root_fixture.h"

#include <filesystem>

namespace {

using namespace sheettest;

// A driver directory holding the built library and nothing else: no printer is needed.
class SheetPagesWindows : public qv::umcore_test::DriverRootTest {
 protected:
  // The link has to exist before the library is loaded by its DLL name. OK ends at 380 and Cancel
  // starts at 386, the numbers the button tests count with.
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_symlink(QV_DEVO_LIBRARY, driverDir_ + "/DEVO31VE.so");
    // Loaded as a data file, the library gives its resources (templates, logo) without its code
    // being run through this handle.
    library_ = LoadLibraryExW(u"DEVO31VE.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(library_, nullptr);
    sheet_ = CreateWindowExW(0, u"STATIC", u"Sheet", WS_POPUP, 0, 0, 600, 500, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(sheet_, nullptr);
    // OK and Cancel as the common sheet places them: 80 x 23, 6 pixels apart.
    ok_ = CreateWindowExW(0, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE, 300, 450, 80, 23, sheet_,
                          reinterpret_cast<HMENU>(IDOK), nullptr, nullptr);
    cancel_ = CreateWindowExW(0, u"BUTTON", u"Cancel", WS_CHILD | WS_VISIBLE, 386, 450, 80, 23, sheet_,
                              reinterpret_cast<HMENU>(IDCANCEL), nullptr, nullptr);
  }
  // SetUp can stop half-way, hence the null checks. Destroying the sheet also destroys its
  // children: OK, Cancel and any page a test left open.
  void TearDown() override {
    if (sheet_ != nullptr) DestroyWindow(sheet_);
    if (library_ != nullptr) FreeLibrary(library_);
    DriverRootTest::TearDown();
  }
  // The page belongs to the sheet window, so a test need not destroy it.
  HWND NewPage() {
    return CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 10, 30, 560, 400, sheet_, nullptr, nullptr, nullptr);
  }
  // GetWindowRect answers in screen coordinates; mapping both corners gives them relative to the
  // parent's client area, the system in which OK and Cancel were placed.
  static RECT RectIn(HWND parent, HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // Reads the window's own style bit. IsWindowVisible would be false for every child here, because
  // the sheet itself is created without WS_VISIBLE. A null window counts as not shown.
  static bool Shown(HWND w) { return w != nullptr && (GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE) != 0; }

  HMODULE library_ = nullptr;
  HWND sheet_ = nullptr, ok_ = nullptr, cancel_ = nullptr;
};

// A BASE_FEATURES record of the given OEMID flag (bit 27 of the word at 190).
std::vector<BYTE> BaseFeatures(bool oem) {
  std::vector<BYTE> r(300, 0);
  auto* h = reinterpret_cast<MODEL_RECORD_HEADER*>(r.data());
  h->wType = 1;
  // The size in the header covers the whole record, header included.
  h->dwSize = static_cast<DWORD>(r.size());
  h->dwTag = MODEL_RECORD_TAG;
  // Bit 27 of a little-endian 32-bit word is bit 3 of its fourth byte: 190 + 3 = 193, mask 0x08.
  if (oem) r[190 + 3] |= 0x08;
  return r;
}

// The buttons take their measures from Cancel: 80 wide, and 86 from one left edge to the next. In
// the plain case About is at 6 and Profile at 6 + 86 = 92; in French About is 90 wide and Profile
// starts at 102. With the 40 pixel logo Profile starts at 56 in both cases, by 2 * 6 + 40 + 4 or
// by 6 + 40 + 10.
TEST_F(SheetPagesWindows, ButtonsBesideOkAndCancelByModelAndLanguage) {
  const LONG gap = 6, pitch = 86, width = 80;
  struct Case {
    const char* why;
    bool baseFeatures, oem;
    // uiLanguage is what the user runs; a non-zero helpOverride is fixed in the printer setup and
    // wins over it, as the English cases with wide buttons show.
    WORD uiLanguage, helpOverride;  // helpOverride 0: none
    bool picture;
    LONG aboutWidth, profileX, profileWidth;
    std::u16string profileText;
  } cases[] = {
      {"English OEM model: two buttons of Cancel's size", true, true, 0x0409, 0, false, width, gap + pitch, width,
       u"Profiles..."},
      {"French help language: both 10 pixels wider", true, true, 0x0409, 0x040C, false, width + 10, gap + pitch + 10,
       width + 10, u"Profiles..."},
      {"Thai: only the Profile button is wider and moved", true, true, 0x041E, 0, false, width, gap + pitch + 10,
       width + 10, u"Profiles..."},
      {"Hebrew puts the ellipsis first", true, true, 0x040D, 0, false, width, gap + pitch, width, u"...Profiles"},
      {"the maker's own model: the logo", true, false, 0x0409, 0, true, 40, 2 * gap + 40 + 4, width, u"Profiles..."},
      {"the logo in a wide language", true, false, 0x0409, 0x0411, true, 40, gap + 40 + 10, width + 10, u"Profiles..."},
      {"no model data: the About button", false, false, 0x0409, 0, false, width, gap + pitch, width, u"Profiles..."},
  };
  for (const Case& c : cases) {
    MainSheet p({{6000, 1}, {6001, 1}}, library_);
    p.pd.userLanguage = c.uiLanguage;
    if (c.helpOverride != 0) {
      p.pd.GetPrinterSetup()->uiLanguageFixed = 1;
      p.pd.GetPrinterSetup()->uiLanguage = c.helpOverride;
    }
    // Without an image the manager has no OEM flag to read, and the last case expects the same
    // About button as an OEM model gets.
    if (c.baseFeatures) p.pd.SetModelImage(BaseFeatures(c.oem));
    ASSERT_TRUE(p.Build()) << c.why;
    HWND page = NewPage();
    p.manager.InitPropertyPage(page, 0, true);
    PROPERTY_PAGE_ENTRY* e = p.manager.GetPageEntry(0);
    // The handles are asserted because the rectangles and texts below are read from them.
    ASSERT_NE(e->hAbout, nullptr) << c.why;
    ASSERT_NE(e->hProfile, nullptr) << c.why;
    const RECT about = RectIn(sheet_, e->hAbout), profile = RectIn(sheet_, e->hProfile);
    WCHAR cls[32] = {};
    GetClassNameW(e->hAbout, cls, 32);
    // The window class tells the two forms apart: the logo is a static control, About a push
    // button. It is lowered first, so the spelling of the class name does not matter.
    EXPECT_EQ(qv::ToLower(std::u16string(cls)), c.picture ? u"static" : u"button") << c.why;
    EXPECT_EQ(about.left, gap) << c.why;
    // The same top as OK and Cancel, so the four stand in one row.
    EXPECT_EQ(about.top, 450) << c.why;
    EXPECT_EQ(about.right - about.left, c.aboutWidth) << c.why;
    EXPECT_EQ(profile.left, c.profileX) << c.why;
    EXPECT_EQ(profile.right - profile.left, c.profileWidth) << c.why;
    WCHAR text[64] = {};
    GetWindowTextW(e->hProfile, text, 64);
    EXPECT_EQ(std::u16string(text), c.profileText) << c.why;
    EXPECT_EQ(GetDlgCtrlID(e->hAbout), 30000);
    EXPECT_EQ(GetDlgCtrlID(e->hProfile), 30001);
    EXPECT_EQ(p.manager.GetProfileButton(), e->hProfile);
    EXPECT_EQ(p.manager.GetSheetWindow(), sheet_);
    // The sheet window serves all the cases, so the page of this one is removed before the next
    // case makes its own.
    DestroyWindow(page);
  }
}

// Indexes 0 to 2 are the titles 15, 20 and 6000 in tab order. Each page entry has its own About
// and Profile buttons, while the panel button is a single one that the manager keeps for all tabs.
TEST_F(SheetPagesWindows, DeviceSettingsAndRenderTabsHideProfileAndPanel) {
  MainSheet p({{15, 1}, {20, 1}, {6000, 1}}, library_);
  ASSERT_TRUE(p.Build());
  // All pages are fitted out first, so that the loop below sees what activation alone shows and
  // hides.
  for (int i = 0; i < 3; ++i) p.manager.InitPropertyPage(NewPage(), i, true);
  for (int i = 0; i < 3; ++i) {
    p.manager.OnSetActive(sheet_, nullptr, i);
    const PROPERTY_PAGE_ENTRY* e = p.manager.GetPageEntry(i);
    EXPECT_EQ(Shown(e->hProfile), e->titleId == 6000) << "title " << e->titleId;
    EXPECT_TRUE(Shown(e->hAbout)) << "title " << e->titleId;
    ASSERT_NE(p.manager.GetPanelButton(), nullptr);
    EXPECT_FALSE(Shown(p.manager.GetPanelButton())) << "title " << e->titleId;
    ASSERT_TRUE(p.manager.OnKillActive(i));
    // The page being left must hide its own About button, as the next page brings another one.
    EXPECT_FALSE(Shown(e->hAbout)) << "title " << e->titleId;
  }
  EXPECT_EQ(GetDlgCtrlID(p.manager.GetPanelButton()), 30002);
}

TEST_F(SheetPagesWindows, SubPageNavigation) {
  const LONG units = GetDialogBaseUnits();
  // Each set fills more than half the page's width and its whole height: one a sub-page.
  const LONG wide = 336 * LOWORD(units) / 4 / 2 + 1, tall = 237 * HIWORD(units) / 8 - 40 * HIWORD(units) / 8;
  MainSheet p({{6000, 1, 0, {wide, tall}}, {6000, 2, 0, {wide, tall}}, {6000, 3, 0, {wide, tall}}, {6001, 1}}, library_);
  ASSERT_TRUE(p.Build());
  HWND first = NewPage(), second = NewPage();
  p.manager.InitPropertyPage(first, 0, true);
  p.manager.InitPropertyPage(second, 1, true);
  const PROPERTY_PAGE_ENTRY* e = p.manager.GetPageEntry(0);
  ASSERT_EQ(e->subPageCount, 3);
  ASSERT_NE(e->hNavigation, nullptr);
  EXPECT_EQ(p.manager.GetPageEntry(1)->hNavigation, nullptr) << "one sub-page: no navigation";
  // 1001 goes back, 1002 goes forward and 1004 shows the number of the sub-page, counted from 1.
  HWND back = GetDlgItem(e->hNavigation, 1001), next = GetDlgItem(e->hNavigation, 1002);
  auto number = [&] {
    WCHAR t[8] = {};
    GetDlgItemTextW(e->hNavigation, 1004, t, 8);
    return std::u16string(t);
  };
  EXPECT_FALSE(Shown(back));
  EXPECT_TRUE(Shown(next));
  EXPECT_EQ(number(), u"1");
  // Sets 0 and 1 are on different sub-pages, so their last events tell which sub-page is shown.
  EXPECT_EQ(p.collection->sets[0]->events.back(), "show");
  EXPECT_EQ(p.collection->sets[1]->events.back(), "hide");

  p.manager.OnSetActive(sheet_, first, 0);
  // The low word of the parameter is the button's id and the high word 0 is a click, so this acts
  // like pressing the button.
  SendMessageW(e->hNavigation, WM_COMMAND, 1002, 0);
  EXPECT_EQ(number(), u"2");
  EXPECT_TRUE(Shown(back));
  EXPECT_TRUE(Shown(next));
  EXPECT_EQ(p.collection->sets[1]->events.back(), "show");
  EXPECT_EQ(p.collection->sets[0]->events.back(), "hide");
  SendMessageW(e->hNavigation, WM_COMMAND, 1002, 0);
  EXPECT_EQ(number(), u"3");
  EXPECT_FALSE(Shown(next)) << "the last sub-page hides \"->\"";
  // The message is sent although the button is hidden by now, so it is the handler itself that
  // must stop at the last sub-page.
  SendMessageW(e->hNavigation, WM_COMMAND, 1002, 0);
  EXPECT_EQ(number(), u"3") << "no sub-page past the last";
  // Two steps back lead from 3 over 2 to 1, where the back button is hidden again.
  SendMessageW(e->hNavigation, WM_COMMAND, 1001, 0);
  SendMessageW(e->hNavigation, WM_COMMAND, 1001, 0);
  EXPECT_EQ(number(), u"1");
  EXPECT_FALSE(Shown(back));
  EXPECT_TRUE(Shown(next));
  EXPECT_EQ(p.collection->sets[0]->events.back(), "show");
}

// Group 4 exists, but group 9 is asked for. No answer to a modal dialog is scripted here, so the
// call has to return without running one.
TEST_F(SheetPagesWindows, GroupDialogRefusesAGroupWithoutControlSets) {
  MainSheet p({{6000, 1}, {200, 1, 4}}, library_);
  ASSERT_TRUE(p.Build());
  EXPECT_FALSE(p.manager.ShowGroupDialog(sheet_, 9)) << "no control set of group 9";
}

TEST_F(SheetPagesWindows, GroupDialogStacksItsGroupAndTellsHowItEnded) {
  const LONG units = GetDialogBaseUnits();
  const LONG by = HIWORD(units);
  // Two sets of group 4, one of group 5; the nominal sizes (half the pixel sizes here) set the
  // dialog's size in dialog units.
  MainSheet p({{6000, 1}, {200, 2, 4, {400, 300}}, {200, 1, 4, {400, 100}}, {200, 1, 5}}, library_);
  ASSERT_TRUE(p.Build());
  for (int button : {IDOK, IDCANCEL}) {
    // In dialog units until the callback maps it: 400 / 2 = 200 wide, and 300 / 2 + 100 / 2 + 3 +
    // 50 = 253 high.
    RECT client{}, wanted{0, 0, 200, 150 + 50 + 3 + 50};
    // Drops the callback of the previous round, which would press the other button.
    qv::platform::ui::ResetModalScript();
    // Sizes are taken inside the callback because the dialog is gone once ShowGroupDialog returns,
    // and MapDialogRect needs the dialog itself for its font.
    qv::platform::ui::WhenModal([&](HWND dialog) {
      GetClientRect(dialog, &client);
      MapDialogRect(dialog, &wanted);
      EXPECT_EQ(p.manager.GetNotifyWindow(), dialog) << "the dialog is the tabs' owner while it runs";
      // Posted, not sent: the command waits in the queue until the callback has returned and the
      // dialog's own loop picks it up.
      PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
    // True for OK and Cancel alike; which button ended the dialog is told to the control sets
    // only, through their last event.
    ASSERT_TRUE(p.manager.ShowGroupDialog(sheet_, 4));
    FakeControlSet* upper = p.collection->sets[2].get();  // sort order 1 comes first
    FakeControlSet* lower = p.collection->sets[1].get();
    EXPECT_EQ(upper->pos.y, 0);
    // With a vertical base unit of 16 this is 100 + 6 = 106.
    EXPECT_EQ(lower->pos.y, 100 + 3 * by / 8) << "below the first, one vertical gap apart";
    EXPECT_EQ(upper->events.back(), button == IDOK ? "group-ok" : "group-cancel");
    EXPECT_EQ(lower->events.back(), button == IDOK ? "group-ok" : "group-cancel");
    EXPECT_TRUE(p.collection->sets[3]->events.empty()) << "another group is left alone";
    // Width 200 DLU (the widest nominal width), height 150 + 50 + 3 + 50 DLU (the nominal
    // heights, the gap between them and the buttons' band): both above the template's 186 x 95.
    EXPECT_EQ(client.right, wanted.right);
    EXPECT_EQ(client.bottom, wanted.bottom);
  }
}

// Title and help file together choose the topic: title 14 gives 39 in one file and 576 in the
// other. The lower-case name shows that the choice does not depend on case and that the name is
// passed on as it was written.
TEST_F(SheetPagesWindows, HelpOfATabByTitle) {
  struct Case {
    int title;
    const char16_t* helpFile;
    bool html;
    std::u16string file;
    DWORD context;
  } cases[] = {
      {1, u"QWFHEN28.CHM", true, u"QWFHEN28.CHM", 2},
      {4, u"QWFHEN28.CHM", true, u"QWFHEN28.CHM", 300},
      {9, u"QWFHEN28.CHM", true, u"QWFHEN28.CHM", 343},
      {14, u"QWFHEN28.CHM", true, u"QWFHEN28.CHM", 39},
      {14, u"QWFHENEn.CHM", true, u"QWFHENEn.CHM", 576},
      {15, u"qwfhen28.chm", true, u"qwfhen28.chm", 40},
      {6000, u"QWFHEN28.HLP", false, u"QWFHEN28.HLP", 1},
  };
  for (const Case& c : cases) {
    struct HelpData : SheetPrinterData {
      std::u16string help;
      const WCHAR* GetHelpFileName() override { return help.c_str(); }
    };
    MainSheet p({{c.title, 1}}, library_);
    // This data object replaces the sheet's own, so it takes over the setup block and the stored
    // values, and is set before Build reads them.
    HelpData pd;
    pd.help = c.helpFile;
    pd.SetSetupBlock(*p.pd.GetPrinterSetup());
    pd.values() = p.pd.values();
    p.manager.SetPrinterData(&pd);
    ASSERT_TRUE(p.Build());
    // Earlier cases leave their requests in the log; cleared, it must hold exactly the one made by
    // OnHelp.
    qv::platform::ClearHelpRequests();
    EXPECT_EQ(p.manager.OnHelp(0), 0);
    const auto log = qv::platform::HelpRequests();
    ASSERT_EQ(log.size(), 1u) << "title " << c.title;
    EXPECT_EQ(log[0].html, c.html) << "title " << c.title;
    // An HTML help file is asked for with the driver directory in front, a HLP file by its bare
    // name.
    const std::u16string expected = c.html ? std::u16string(pd.GetDriverDirectory()) + c.file : c.file;
    EXPECT_EQ(log[0].file, expected) << "title " << c.title;
    // The context number is recorded as decimal text, so 300 is compared as "300".
    EXPECT_EQ(log[0].topic, qv::U16FromUtf8(std::to_string(c.context))) << "title " << c.title;
  }
}

// The leading printer name is replaced by the model, "Test Printer Properties" becoming "QW 7655C
// Properties". If the model file does not suit, "QV" follows the model. Only a Romanian title
// without the printer name in front is built anew, from text 8440 and the model.
TEST_F(SheetPagesWindows, UniversalDriverTitle) {
  struct Universal : SheetPrinterData {
    bool suits = true;
    const WCHAR* GetModelDataFile() override { return u"QW 7655C"; }
    bool CheckUniversalMDXFile() override { return suits; }
  };
  struct Case {
    const char* why;
    std::u16string title;
    LANGID system;
    bool suits;
    std::u16string expected;
  } cases[] = {
      {"the printer name gives way to the model", u"Test Printer Properties", 0x0409, true, u"QW 7655C Properties"},
      {"a title that begins with the model stays", u"QW 7655C Properties", 0x0409, true, u"QW 7655C Properties"},
      {"a model file that does not suit is marked", u"Test Printer Properties", 0x0409, false,
       u"QW 7655C QV Properties"},
      {"Romanian without the printer name first", u"Preferences", 0x0418, true, u"Preferinte QW 7655C"},
      {"Romanian with the printer name first", u"Test Printer Preferences", 0x0418, true, u"QW 7655C Preferences"},
  };
  for (const Case& c : cases) {
    MainSheet p({{6000, 1}}, library_);
    Universal pd;
    pd.suits = c.suits;
    pd.strings[8440] = u"Preferinte";
    pd.SetSetupBlock(*p.pd.GetPrinterSetup());
    pd.values() = p.pd.values();
    pd.SetUniversalDriver(true);
    p.manager.SetPrinterData(&pd);
    ASSERT_TRUE(p.Build()) << c.why;
    // The system language is global platform state, so each case sets its own, and English is put
    // back after the loop for the tests that follow.
    qv::platform::Config().systemDefaultLanguage = c.system;
    // The old title must be on the sheet before the page is fitted out, since that step reads and
    // rewrites it.
    SetWindowTextW(sheet_, c.title.c_str());
    p.manager.InitPropertyPage(NewPage(), 0, true);
    WCHAR title[128] = {};
    GetWindowTextW(sheet_, title, 128);
    EXPECT_EQ(std::u16string(title), c.expected) << c.why;
  }
  qv::platform::Config().systemDefaultLanguage = 0x0409;
}

// A page made as the sheet makes it, from the page template and with the record as its lParam.
struct PageDialog {
  PROPSHEETPAGEW psp{};
  HWND hwnd = nullptr;
  // The dialog gets the address of the page structure as its creation parameter, as a property
  // sheet does it, and the page procedure finds the record through the structure's lParam. psp is
  // a member, so it lives as long as the window.
  PageDialog(HMODULE library, HWND sheet, SHEET_RECORD* record, int index) {
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_USETITLE;
    psp.hInstance = library;
    psp.pszTemplate = MAKEINTRESOURCEW(110);
    psp.pszTitle = record->tabNames[index];
    psp.pfnDlgProc = &PropertyPageDlgProc;
    psp.lParam = reinterpret_cast<LPARAM>(record);
    hwnd = CreateDialogParamW(library, MAKEINTRESOURCEW(110), sheet, &PropertyPageDlgProc, reinterpret_cast<LPARAM>(&psp));
  }
  ~PageDialog() { DestroyWindow(hwnd); }
  // A dialog procedure leaves its answer to a notification in DWLP_MSGRESULT. The 77 put there
  // first would come back if the procedure did not write an answer, so a 0 below is a real one.
  LONG_PTR Notify(UINT code, LPARAM param = 0) {
    PSHNOTIFY n{};
    n.hdr.code = code;
    n.lParam = param;
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 77);
    SendMessageW(hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    return GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
  }
};

TEST_F(SheetPagesWindows, PageProcedureRoutesTheSheetsNotifications) {
  HWND apply = CreateWindowExW(0, u"BUTTON", u"&Apply", WS_CHILD | WS_VISIBLE, 472, 450, 80, 23, sheet_,
                               reinterpret_cast<HMENU>(IDAPPLY), nullptr, nullptr);
  // The order matters: with caller 0 the Apply button is hidden and OK and Cancel are moved on the
  // shared sheet window, and nothing in the loop moves them back for a later round.
  for (BYTE caller : {1, 0}) {
    MainSheet p({{6000, 1}, {6000, 2}, {6001, 1}}, library_);
    p.pd.strings[6000] = u"Basic";
    p.pd.strings[6001] = u"Layout";
    SHEET_RECORD* record = NewSheetRecord(u"Test Printer");
    record->pManager = &p.manager;
    ASSERT_TRUE(p.manager.CreateUI(record, SHEET_KIND_DOCUMENT));
    record->callerFlag = caller;
    DEVMODEW unused{};
    // Mode 0 and no first argument: the call brings up no sheet. It is made before the page
    // exists, so it is the latest export when the page is fitted out.
    DOCUMENTPROPERTYHEADER size{sizeof size, 0, nullptr, nullptr, nullptr, &unused, 0, 0};
    DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&size));  // the document sheet's export last
    {
      // Index 1 is the tab of title 6001, whose single control set is sets[2]. The block destroys
      // the page before the record it points to is freed.
      PageDialog second(library_, sheet_, record, 1);
      ASSERT_NE(second.hwnd, nullptr);
      EXPECT_NE(p.manager.GetPageEntry(1)->hOverlay, nullptr) << "the page was fitted out as tab 2";
      EXPECT_EQ(p.manager.GetPageFlag(), caller);
      EXPECT_EQ(second.Notify(PSN_SETACTIVE), 0);
      EXPECT_EQ(p.manager.GetActivePageIndex(), 1);
      FakeControlSet* set = p.collection->sets[2].get();
      EXPECT_EQ(set->events.back(), "active");
      set->allowKill = false;
      EXPECT_EQ(second.Notify(PSN_KILLACTIVE), TRUE) << "a refused kill-active keeps the page";
      set->allowKill = true;
      EXPECT_EQ(second.Notify(PSN_KILLACTIVE), FALSE);
      set->allowApply = false;
      // The set still refuses in both applies. The last parameter is TRUE for OK and FALSE for
      // Apply, and the sheet is told "no error" either way.
      EXPECT_EQ(second.Notify(PSN_APPLY, FALSE), PSNRET_NOERROR) << "Apply Now: whatever the pages answer";
      EXPECT_EQ(set->events.back(), "apply");
      EXPECT_EQ(second.Notify(PSN_APPLY, TRUE), PSNRET_NOERROR) << "OK";
      EXPECT_EQ(second.Notify(PSN_RESET), 0);
      EXPECT_EQ(set->events.back(), "reset");
    }
    // The caller may not apply: Apply goes, Cancel takes its place and OK Cancel's.
    EXPECT_EQ((GetWindowLongPtrW(apply, GWL_STYLE) & WS_VISIBLE) != 0, caller == 1);
    // With caller 0 each button moves one place of 86 pixels to the right: Cancel from 386 to
    // Apply's 472, OK from 300 to 386.
    EXPECT_EQ(RectIn(sheet_, cancel_).left, caller == 1 ? 386 : 472);
    EXPECT_EQ(RectIn(sheet_, ok_).left, caller == 1 ? 300 : 386);
    // The manager is part of p and goes with it, so the record lets go of it before being freed.
    record->pManager = nullptr;
    FreeSheetRecord(record);
  }
}

}  // namespace
