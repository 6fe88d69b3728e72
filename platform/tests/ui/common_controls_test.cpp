// Property sheets and the common controls, driven through the test driver.
#include "platform/commctrl.h"
#include "platform/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/input.h"
#include "platform/sysparams.h"
#include "platform/ui_driver.h"

namespace {

namespace ui = qv::platform::ui;
using qv::platform::DialogField;
using qv::platform::DialogItem;
using qv::platform::DialogTemplate;

// Serializes a dialog template with a single edit control. The sheet's page record only points at
// the bytes, so the caller must keep the vector alive and unchanged while the page is in use.
std::vector<BYTE> PageBytes(const std::u16string& title, SHORT cx, SHORT cy, int editId) {
  DialogTemplate t;
  // Without DS_SETFONT a dialog template has no font fields, and the size and typeface set next
  // would not belong in it.
  t.style = DS_SETFONT | WS_CHILD;
  t.pointSize = 8;
  t.typeface = u"MS Shell Dlg";
  t.cx = cx;
  t.cy = cy;
  t.title = title;
  DialogItem e;
  e.windowClass = DialogField::Ordinal(kDialogClassEdit);
  e.text = DialogField::Text(u"");
  e.id = static_cast<DWORD>(editId);
  e.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
  e.x = 5;
  e.y = 5;
  e.cx = 60;
  e.cy = 12;
  t.items.push_back(e);
  return qv::platform::WriteDialogTemplate(t);
}

// One message seen by a page. For a WM_COMMAND the code is 0 and lParam holds the control's id;
// for a notification both come from the PSHNOTIFY.
struct Event {
  int page;
  UINT code;
  LPARAM lParam;
};
// The page procedure is a plain function with no access to the fixture, so tests talk to it
// through these globals. SetUp resets them, and tests clear the log again just before the step
// they want to count.
std::vector<Event> g_events;
// Answer to PSN_KILLACTIVE by page index; nonzero keeps the page in front.
LONG_PTR g_refuseKill[3] = {};
// Answer to PSN_APPLY by page index; 0 accepts and PSNRET_INVALID refuses.
LONG_PTR g_applyResult[3] = {};
// Holds the index plus 100, so that page 0, once made, differs from the 0 of a page that never
// was.
LPARAM g_initParam[3] = {};

// Shared by the three pages. WM_INITDIALOG stores the page's index in DWLP_USER, and later
// messages read it back to tell which page they belong to; a command arriving before that would be
// logged under index 0.
INT_PTR PageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) {
    // Recorded under the notification code 0 with the control's id.
    g_events.push_back({static_cast<int>(GetWindowLongPtrW(page, DWLP_USER)), 0, LOWORD(wParam)});
    return FALSE;
  }
  if (msg == WM_INITDIALOG) {
    const auto* rec = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    SetWindowLongPtrW(page, DWLP_USER, rec->lParam);
    g_initParam[rec->lParam] = rec->lParam + 100;
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  const auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
  const int index = static_cast<int>(GetWindowLongPtrW(page, DWLP_USER));
  g_events.push_back({index, n->hdr.code, n->lParam});
  // A dialog procedure's return value only says that the message was handled; the answer itself
  // goes through DWLP_MSGRESULT. It is written for every notification, so an earlier refusal
  // cannot linger as the answer to the next one.
  LONG_PTR result = 0;
  if (n->hdr.code == PSN_KILLACTIVE) result = g_refuseKill[index];
  if (n->hdr.code == PSN_APPLY) result = g_applyResult[index];
  SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
  return TRUE;
}

// Returns copies in the order of arrival, so a result stays valid after g_events is cleared.
std::vector<Event> Of(UINT code) {
  std::vector<Event> out;
  for (const auto& e : g_events)
    if (e.code == code) out.push_back(e);
  return out;
}

// Prepares a sheet of three pages, indexes 0 to 2, without showing it. Tests adjust header_ or
// pages_, register a callback with WhenModal and then call PropertySheetW.
class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    for (int i = 0; i < 3; ++i) g_refuseKill[i] = g_applyResult[i] = g_initParam[i] = 0;
    const char16_t* titles[] = {u"Basic", u"Layout", u"Job"};
    // The widths are 200, 210 and 220, so the pages differ in size, and the edits get ids 1000 to
    // 1002, which lets a test tell by id which pages exist.
    for (int i = 0; i < 3; ++i) bytes_[i] = PageBytes(titles[i], static_cast<SHORT>(200 + 10 * i), 150, 1000 + i);
    for (int i = 0; i < 3; ++i) {
      PROPSHEETPAGEW& p = pages_[i];
      p = PROPSHEETPAGEW{};
      p.dwSize = sizeof(PROPSHEETPAGEW);
      p.dwFlags = PSP_DLGINDIRECT;
      // Points into bytes_, which is a member so that the templates outlive the sheet.
      p.pResource = reinterpret_cast<const DLGTEMPLATE*>(bytes_[i].data());
      p.pfnDlgProc = PageProc;
      // The index that PageProc reads back from the record.
      p.lParam = i;
    }
    header_ = PROPSHEETHEADERW{};
    header_.dwSize = sizeof(PROPSHEETHEADERW);
    // PSH_PROPSHEETPAGE makes ppsp an array of records rather than handles. PSH_PROPTITLE extends
    // the caption, so "Printer" is shown as "Printer Properties".
    header_.dwFlags = PSH_PROPSHEETPAGE | PSH_PROPTITLE;
    header_.pszCaption = u"Printer";
    header_.nPages = 3;
    header_.ppsp = pages_;
  }
  // The callbacks capture a test's locals by reference, so none may stay registered after the test
  // ends.
  void TearDown() override { ui::ResetModalScript(); }
  static HWND Tab(HWND sheet) { return GetDlgItem(sheet, kSheetTabId); }
  static HWND Current(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
  // Clicks the middle of the tab's own rectangle, so the change takes the mouse path and a page
  // may refuse it. Nothing is reported back; callers check which page is in front.
  static void ClickTab(HWND sheet, int i) {
    RECT r{};
    SendMessageW(Tab(sheet), TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    ui::Click(Tab(sheet), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  std::vector<BYTE> bytes_[3];
  PROPSHEETPAGEW pages_[3];
  PROPSHEETHEADERW header_;
};

TEST_F(SheetTest, PagesActivateOnFirstShowAndOkAppliesEveryMadePage) {
  // Registered first because PropertySheetW returns only once the sheet has closed. The checks in
  // the callback run inside that call, and the callback must close the sheet itself.
  ui::WhenModal([&](HWND sheet) {
    EXPECT_EQ(ui::TextOf(sheet), u"Printer Properties");
    // With no PSH_PROPTITLE in wParam the new title is taken as it is, without the added word.
    SendMessageW(sheet, PSM_SETTITLEW, 0, reinterpret_cast<LPARAM>(u"Other"));
    EXPECT_EQ(ui::TextOf(sheet), u"Other");
    EXPECT_EQ(SendMessageW(Tab(sheet), TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(GetDlgCtrlID(ui::FindById(Current(sheet), 1000)), 1000);
    EXPECT_EQ(ui::FindById(sheet, 1001), nullptr) << "pages are made on first activation";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDAPPLY)));
    // Fixed places: OK left of Cancel left of Apply, on one line below the tabs.
    const RECT ok = ui::ScreenRectOf(GetDlgItem(sheet, IDOK)), cancel = ui::ScreenRectOf(GetDlgItem(sheet, IDCANCEL)),
               apply = ui::ScreenRectOf(GetDlgItem(sheet, IDAPPLY)), tab = ui::ScreenRectOf(Tab(sheet));
    EXPECT_LT(ok.right, cancel.left);
    EXPECT_LT(cancel.right, apply.left);
    EXPECT_EQ(ok.top, apply.top);
    EXPECT_GT(ok.top, tab.bottom);
    // Goes straight from page 0 to page 2. Page 1 is never visited, which the checks after the
    // sheet closes depend on.
    ClickTab(sheet, 2);
    EXPECT_NE(ui::FindById(sheet, 1002), nullptr);
    EXPECT_TRUE(IsWindowVisible(Current(sheet)));
    // A refusal keeps the page.
    g_refuseKill[2] = TRUE;
    ClickTab(sheet, 0);
    // The strip and the page are checked separately, since a strip that moved on its own would
    // name a page that is not shown.
    EXPECT_EQ(SendMessageW(Tab(sheet), TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(GetWindowLongPtrW(Current(sheet), DWLP_USER), 2);
    g_refuseKill[2] = FALSE;
    ClickTab(sheet, 0);
    EXPECT_EQ(GetWindowLongPtrW(Current(sheet), DWLP_USER), 0);
    // Drops the notifications of the tab clicks, so that what is counted later comes from OK
    // alone.
    g_events.clear();
    EXPECT_TRUE(ui::PressButton(GetDlgItem(sheet, IDOK)));
  });
  EXPECT_EQ(PropertySheetW(&header_), 1);
  EXPECT_EQ(g_initParam[0], 100) << "WM_INITDIALOG's lParam is the page's record";
  EXPECT_EQ(g_initParam[1], 0) << "the unvisited page was never made";
  const auto applies = Of(PSN_APPLY);
  // Pages 0 and 2 were made, so both are asked to apply, in page order, although only page 0 is in
  // front.
  ASSERT_EQ(applies.size(), 2u);
  EXPECT_EQ(applies[0].page, 0);
  EXPECT_EQ(applies[1].page, 2);
  // TRUE tells the page that the sheet is closing; the Apply button sends FALSE.
  EXPECT_EQ(applies[0].lParam, TRUE);
  // Only the page in front is asked whether it may be left.
  EXPECT_EQ(Of(PSN_KILLACTIVE).size(), 1u);
  EXPECT_EQ(ui::UnscriptedModalWaits(), 0);
}

TEST_F(SheetTest, ApplyKeepsTheSheetInvalidKeepsItOpenAndCancelResets) {
  header_.dwFlags |= PSH_USEPSTARTPAGE;
  header_.pStartPage = nullptr;
  // This flag chooses between pStartPage and nStartPage, so it must be clear for the index below
  // to count.
  header_.dwFlags &= ~PSH_USEPSTARTPAGE;
  header_.nStartPage = 1;
  ui::WhenModal([&](HWND sheet) {
    EXPECT_EQ(GetWindowLongPtrW(Current(sheet), DWLP_USER), 1) << "the start page";
    EXPECT_EQ(Of(PSN_SETACTIVE).size(), 1u);
    // A page reports an edit by sending its own handle; this is what enables Apply.
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(Current(sheet)), 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDAPPLY)));
    // Removes the start page's PSN_SETACTIVE, so the one found after Apply is a second activation.
    g_events.clear();
    EXPECT_TRUE(ui::PressButton(GetDlgItem(sheet, IDAPPLY)));
    ASSERT_EQ(Of(PSN_APPLY).size(), 1u);
    EXPECT_EQ(Of(PSN_APPLY)[0].lParam, FALSE);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDAPPLY)));
    EXPECT_TRUE(IsWindow(sheet));
    // The page left for Apply is entered again, and its next change enables Apply again.
    ASSERT_EQ(Of(PSN_SETACTIVE).size(), 1u);
    EXPECT_EQ(Of(PSN_SETACTIVE)[0].page, 1);
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(Current(sheet)), 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDAPPLY)));
    // PSM_SETCURSEL moves as a tab click does; a page's PSNRET_INVALID keeps the sheet.
    EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 0, 0));
    EXPECT_EQ(GetWindowLongPtrW(Current(sheet), DWLP_USER), 0);
    // Page 1 will refuse while page 0 is in front, so OK has to switch pages to show the one at
    // fault.
    g_applyResult[1] = PSNRET_INVALID;
    EXPECT_TRUE(ui::PressButton(GetDlgItem(sheet, IDOK)));
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_EQ(GetWindowLongPtrW(Current(sheet), DWLP_USER), 1) << "the invalid page comes to the front";
    // OK has already sent PSN_APPLY. Clearing here lets the last check prove that cancelling sends
    // none.
    g_events.clear();
    ui::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(PropertySheetW(&header_), 0);
  const auto resets = Of(PSN_RESET);
  // Pages 1 and 0 were made and are reset; page 2 was never shown and gets nothing.
  ASSERT_EQ(resets.size(), 2u);
  EXPECT_TRUE(Of(PSN_APPLY).empty());
}

// Ctrl+Tab and Ctrl+PageDown show the next page, Ctrl+Shift+Tab and Ctrl+PageUp the previous
// one, round the ends, from a page's edit as from anywhere; the strip always names the page
// shown, also when a page refuses to be left.
TEST_F(SheetTest, ControlKeysWalkThePagesRound) {
  ui::WhenModal([&](HWND sheet) {
    // Returns the index of the page in front and, on every call, also checks that the strip
    // agrees.
    auto shown = [&] {
      const LONG_PTR page = GetWindowLongPtrW(Current(sheet), DWLP_USER);
      EXPECT_EQ(SendMessageW(Tab(sheet), TCM_GETCURSEL, 0, 0), page) << "the strip names the page shown";
      return page;
    };
    // Puts the focus in a control inside the page, so the sheet has to catch the keys before the
    // edit uses them.
    SetFocus(ui::FindById(Current(sheet), 1000));
    // Starting from page 0 the steps give 1, 2, then 0 round the end, then 2 round the beginning,
    // then 1. VK_NEXT is Page Down and VK_PRIOR is Page Up.
    const struct {
      BYTE vk;
      UINT mods;
      LONG_PTR page;
    } steps[] = {{VK_TAB, ui::kControl, 1},
                 {VK_NEXT, ui::kControl, 2},
                 {VK_NEXT, ui::kControl, 0},
                 {VK_TAB, ui::kControl | ui::kShift, 2},
                 {VK_PRIOR, ui::kControl, 1}};
    for (const auto& step : steps) {
      ui::PressKey(step.vk, step.mods);
      EXPECT_EQ(shown(), step.page) << "key " << int(step.vk) << " with " << step.mods;
    }
    g_refuseKill[1] = TRUE;
    ui::PressKey(VK_TAB, ui::kControl);
    EXPECT_EQ(shown(), 1) << "a page that refuses to be left stays";
    // Lifted before the plain Tab, so that staying on page 1 cannot be put down to the refusal.
    g_refuseKill[1] = FALSE;
    ui::PressKey(VK_TAB);
    EXPECT_EQ(shown(), 1) << "Tab alone moves the focus only";
    ui::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(PropertySheetW(&header_), 0);
}

TEST_F(SheetTest, ButtonsAPagePutsOnTheSheetReachTheCurrentPage) {
  ui::WhenModal([&](HWND sheet) {
    // The button is a child of the sheet and not of a page, so its WM_COMMAND goes to the sheet,
    // which must pass it on.
    HWND extra = CreateWindowExW(0, u"BUTTON", u"About...", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, sheet,
                                 reinterpret_cast<HMENU>(30000), nullptr, nullptr);
    // Page 1 rather than 0, so a command sent to the first page regardless of the selection would
    // be noticed.
    ClickTab(sheet, 1);
    g_events.clear();
    EXPECT_TRUE(ui::PressButton(extra));
    std::vector<Event> commands;
    // The page's edit sends WM_COMMAND messages of its own, so the log is filtered by the button's
    // id.
    for (const Event& e : Of(0))
      if (e.lParam == 30000) commands.push_back(e);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].page, 1) << "the page in front";
    EXPECT_EQ(commands[0].lParam, 30000);
    ui::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(PropertySheetW(&header_), 0);
}

TEST_F(SheetTest, BadSheetsAreRefused) {
  // A copy, because header_ is needed with its three pages further down.
  PROPSHEETHEADERW none = header_;
  none.nPages = 0;
  EXPECT_EQ(PropertySheetW(&none), -1);
  EXPECT_EQ(PropertySheetW(nullptr), -1);
  // A page whose template its module does not have.
  pages_[1].dwFlags = PSP_DEFAULT;
  // PSP_DEFAULT means the template is looked up as a resource instead of read from memory. One
  // page that cannot be found is enough to refuse the whole sheet.
  pages_[1].pszTemplate = MAKEINTRESOURCEW(9999);
  EXPECT_EQ(PropertySheetW(&header_), -1);
  pages_[1].dwFlags = PSP_DLGINDIRECT;
  pages_[1].pResource = reinterpret_cast<const DLGTEMPLATE*>(bytes_[1].data());
  PROPSHEETPAGEW shortRecord = pages_[0];
  // Less than the size of the record, so it cannot be a valid PROPSHEETPAGEW.
  shortRecord.dwSize = 8;
  EXPECT_EQ(CreatePropertySheetPageW(&shortRecord), nullptr);
  // A page handle that is never handed to a sheet stays with its creator, who must destroy it.
  HPROPSHEETPAGE h = CreatePropertySheetPageW(&pages_[0]);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(DestroyPropertySheetPage(h));
}

// ---- controls ------------------------------------------------------------------------------

struct Scroll {
  // WM_HSCROLL or WM_VSCROLL; the two fields after it are the low and high words of wParam.
  UINT msg;
  WORD code;
  WORD pos;
};
std::vector<Scroll> g_scrolls;
// Whole copies, since the structure behind a WM_NOTIFY may be used only while the message is being
// handled.
std::vector<NMUPDOWN> g_deltas;

// Controls report to their parent, so this window logs what they send. Everything still goes on to
// DefWindowProcW, whose 0 for UDN_DELTAPOS lets the position change go ahead.
LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_HSCROLL || msg == WM_VSCROLL) g_scrolls.push_back({msg, LOWORD(wParam), HIWORD(wParam)});
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UDN_DELTAPOS)
    g_deltas.push_back(*reinterpret_cast<NMUPDOWN*>(lParam));
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Gives every test a fresh, visible host window and empty logs; controls are added with Child and
// go away with the host.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A class name can be registered only once in a process, while SetUp runs for every test, so a
    // static initializer does it and remembers the outcome.
    static bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = HostProc;
      wc.lpszClassName = u"QvControlHost";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    host_ = CreateWindowExW(0, u"QvControlHost", u"host", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
    // Key presses go to the foreground window's focus, so tests that use the keyboard need this.
    SetForegroundWindow(host_);
    g_scrolls.clear();
    g_deltas.clear();
  }
  void TearDown() override {
    DestroyWindow(host_);
    ui::Pump();
  }
  // For a child window the menu argument carries the control's id, hence the widening cast.
  HWND Child(LPCWSTR cls, DWORD style, int x, int y, int cx, int cy, int id) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, host_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  HWND host_ = nullptr;
};

TEST_F(ControlsTest, VersionAndBadInit) {
  DLLVERSIONINFO v{sizeof(v), 0, 0, 0, 0};
  EXPECT_EQ(DllGetVersion(&v), S_OK);
  EXPECT_EQ(v.dwMajorVersion, 6u);
  EXPECT_EQ(v.dwMinorVersion, 0u);
  // Tests reach the branches for the older common controls through the platform's setting.
  qv::platform::Config().commonControlsMajor = 5;
  EXPECT_EQ(DllGetVersion(&v), S_OK);
  EXPECT_EQ(v.dwMajorVersion, 5u);
  // Put back by hand, as this fixture does not restore the platform's settings.
  qv::platform::Config().commonControlsMajor = 6;
  // A dwSize of 3 does not match the structure.
  INITCOMMONCONTROLSEX bad{3, ICC_WIN95_CLASSES};
  EXPECT_FALSE(InitCommonControlsEx(&bad));
}

TEST_F(ControlsTest, TrackbarKeysGiveTheirScrollCodes) {
  HWND tb = Child(TRACKBAR_CLASSW, WS_TABSTOP, 10, 10, 200, 30, 1);
  // The default page step is a fifth of the range, here 10, and a line step is 1.
  SendMessageW(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50));
  SendMessageW(tb, TBM_SETPOS, TRUE, 25);
  ui::Focus(tb);
  // The cases build on each other from position 25: Page Down goes to 35 and Page Up returns to
  // 25. Right after End and Up after Home do not move, yet still send their codes.
  struct {
    BYTE vk;
    WORD code;
    int pos;
  } const cases[] = {{VK_RIGHT, TB_LINEDOWN, 26}, {VK_LEFT, TB_LINEUP, 25},   {VK_NEXT, TB_PAGEDOWN, 35},
                     {VK_PRIOR, TB_PAGEUP, 25},   {VK_END, TB_BOTTOM, 50},    {VK_RIGHT, TB_LINEDOWN, 50},
                     {VK_HOME, TB_TOP, 0},        {VK_UP, TB_LINEUP, 0}};
  for (const auto& c : cases) {
    g_scrolls.clear();
    ui::PressKey(c.vk);
    // One key press gives two messages: the movement's code, then TB_ENDTRACK when the key is
    // released.
    ASSERT_EQ(g_scrolls.size(), 2u) << int(c.vk);
    EXPECT_EQ(g_scrolls[0].msg, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(g_scrolls[0].code, c.code) << int(c.vk);
    EXPECT_EQ(g_scrolls[1].code, TB_ENDTRACK);
    EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), c.pos) << int(c.vk);
  }
}

TEST_F(ControlsTest, UpDownAcceleratesAndClampsAnInvertedRange) {
  // The edit must be created before the up-down control, because UDS_AUTOBUDDY takes the window
  // that precedes it.
  HWND edit = Child(u"Edit", WS_BORDER, 10, 10, 80, 20, 2);
  HWND ud = Child(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS, 0, 0, 16, 20, 3);
  ASSERT_EQ(reinterpret_cast<HWND>(SendMessageW(ud, UDM_GETBUDDY, 0, 0)), edit);
  EXPECT_EQ(ui::ScreenRectOf(ud).left, ui::ScreenRectOf(edit).right) << "placed at the buddy's right";
  SendMessageW(ud, UDM_SETRANGE32, 0, 1000);
  SendMessageW(ud, UDM_SETPOS32, 0, 10);
  EXPECT_EQ(ui::TextOf(edit), u"10");
  // Held on the up arrow: 1 a step for two seconds, then 5, then 20 after five seconds.
  PostMessageW(ud, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 2));
  ui::Pump();
  // Sixty steps of 100 ms are six seconds of test time, enough to pass both changes of speed.
  // Messages are pumped after each step so that the timer's ticks are handled one by one.
  for (int i = 0; i < 60; ++i) {
    ui::AdvanceClock(100);
    ui::Pump();
  }
  PostMessageW(ud, WM_LBUTTONUP, 0, MAKELPARAM(8, 2));
  ui::Pump();
  ASSERT_GE(g_deltas.size(), 50u);
  // Collapses runs of equal steps, so the check depends on the order of the speeds and not on how
  // many steps each one lasted.
  std::vector<int> seen;
  for (const auto& d : g_deltas)
    if (seen.empty() || seen.back() != d.iDelta) seen.push_back(d.iDelta);
  EXPECT_EQ(seen, (std::vector<int>{1, 5, 20}));
  // iPos is the position before the step is applied.
  EXPECT_EQ(g_deltas[0].iPos, 10);
  const size_t steps = g_deltas.size();
  ui::AdvanceClock(500);
  ui::Pump();
  EXPECT_EQ(g_deltas.size(), steps) << "released: no more steps";

  // Inverted (lower 10 above upper 0): up goes down, and both ends hold.
  SendMessageW(ud, UDM_SETRANGE, 0, MAKELPARAM(0, 10));
  // Starts one above the low end, so the first step reaches it and the second has nowhere to go.
  SendMessageW(ud, UDM_SETPOS, 0, MAKELPARAM(1, 0));
  // From 1, up gives -1 and position 0. Up again still announces -1 but stays at 0, since the
  // range is applied after the notification. Down then gives 1.
  struct {
    bool up;
    int delta;
    int pos;
  } const cases[] = {{true, -1, 0}, {true, -1, 0}, {false, 1, 1}};
  for (const auto& c : cases) {
    g_deltas.clear();
    // The control is 20 high, so y 2 hits the upper arrow and y 18 the lower one.
    const LPARAM at = c.up ? MAKELPARAM(8, 2) : MAKELPARAM(8, 18);
    PostMessageW(ud, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(ud, WM_LBUTTONUP, 0, at);
    ui::Pump();
    ASSERT_EQ(g_deltas.size(), 1u);
    EXPECT_EQ(g_deltas[0].iDelta, c.delta);
    EXPECT_EQ(LOWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)), c.pos);
  }
  SetWindowTextW(edit, u"abc");
  // UDM_GETPOS returns the position in the low word and an error mark in the high word.
  EXPECT_NE(HIWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)), 0) << "a buddy without a number is reported";
}

// The selected tab stands out: higher than the others and open to its page, where an unselected
// tab stands lower, on the page's frame line.
TEST_F(ControlsTest, TheSelectedTabStandsOutOpenToItsPage) {
  HWND tab = Child(WC_TABCONTROLW, 0, 10, 10, 240, 80, 4);
  for (const char16_t* t : {u"General", u"Lock Settings"}) {
    std::u16string s = t;
    TCITEMW item{TCIF_TEXT, 0, 0, s.data(), 0, -1, 0};
    // Index 9 is past the end, so the tabs are appended in the order of the list.
    SendMessageW(tab, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
  }
  RECT tabs[2]{};
  // Measured once; both rounds below take these rectangles as the reference for where a tab's edge
  // should be.
  for (int i = 0; i < 2; ++i) SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tabs[i]));
  const COLORREF f = GetSysColor(COLOR_BTNFACE);
  // A COLORREF keeps red in its lowest byte while the snapshot keeps it in the highest of the
  // three, so the channels are swapped: RGB(1, 2, 3) is 0x030201 and becomes 0x010203.
  const std::uint32_t face = (GetRValue(f) << 16) | (GetGValue(f) << 8) | GetBValue(f);
  for (int selected = 0; selected < 2; ++selected) {
    SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(selected), 0);
    const ui::Snapshot s = ui::TakeSnapshot(tab);
    ASSERT_GT(s.width, 0);
    // Pixels are stored row by row, and the mask drops the top byte so that only colour is
    // compared.
    const auto at = [&](int x, int y) { return s.pixels[static_cast<size_t>(y) * s.width + x] & 0xFFFFFF; };
    for (int i = 0; i < 2; ++i) {
      // A rectangle's bottom is exclusive, so line is the first row below the tab, where the
      // page's frame runs.
      const int x = (tabs[i].left + tabs[i].right) / 2, line = tabs[i].bottom;
      bool top = false;
      // Looks down the tab's middle column as far as one row below its nominal top. A pixel that
      // differs from the face colour there means the edge has been drawn that high.
      for (int y = 0; y < tabs[i].top + 2; ++y) top = top || at(x, y) != face;
      if (i == selected) {
        EXPECT_TRUE(top) << "tab " << i << " selected: its top edge stands above the others'";
        EXPECT_EQ(at(x, line), face) << "tab " << i << " selected: no frame line under it";
      } else {
        EXPECT_FALSE(top) << "tab " << i << " not selected: it stands lower";
        EXPECT_NE(at(x, line), face) << "tab " << i << " not selected: the frame line runs under it";
      }
    }
  }
}

TEST_F(ControlsTest, SnapshotsAreStableAndTheMarqueeMovesOnlyWithTheClock) {
  HWND tab = Child(WC_TABCONTROLW, 0, 10, 10, 200, 80, 4);
  for (const char16_t* t : {u"One", u"Two"}) {
    std::u16string s = t;
    TCITEMW item{TCIF_TEXT, 0, 0, s.data(), 0, -1, 0};
    SendMessageW(tab, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
  }
  HWND tb = Child(TRACKBAR_CLASSW, 0, 10, 100, 200, 30, 5);
  HWND ud = Child(UPDOWN_CLASSW, 0, 220, 10, 16, 24, 6);
  HWND bar = Child(PROGRESS_CLASSW, 0, 10, 140, 200, 16, 7);
  SendMessageW(bar, PBM_SETPOS, 40, 0);
  ui::AdvanceClock(0);  // the test clock from here on, so the marquee's timer starts on it
  HWND marquee = Child(PROGRESS_CLASSW, PBS_MARQUEE, 10, 170, 200, 16, 8);
  SendMessageW(marquee, PBM_SETMARQUEE, TRUE, 50);
  for (HWND h : {tab, tb, ud, bar, marquee}) {
    // No test time passes between the two, so any difference would come from the drawing itself.
    const ui::Snapshot a = ui::TakeSnapshot(h), b = ui::TakeSnapshot(h);
    EXPECT_GT(a.width, 0);
    EXPECT_TRUE(a == b) << ui::ClassOf(h).size();
    EXPECT_FALSE(ui::EncodePng(a).empty());
  }
  const ui::Snapshot before = ui::TakeSnapshot(marquee);
  // One millisecond short of the 50 ms interval, so the picture must not change; the next
  // millisecond completes it.
  ui::AdvanceClock(49);
  EXPECT_TRUE(ui::TakeSnapshot(marquee) == before);
  ui::AdvanceClock(1);
  EXPECT_FALSE(ui::TakeSnapshot(marquee) == before);
  // PBM_SETPOS returns the previous position, and the default range ends at 100.
  EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 500, 0), 40);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 100) << "clamped to the range";
}

}  // namespace
