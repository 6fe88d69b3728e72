// List views, tree views, image lists, tooltips, the extended combo box, the built-in
// comctl32 module and sheets made from a module's resources and modeless.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/commctrl.h"
#include "platform/config.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/sysparams.h"
#include "platform/text.h"
#include "platform/ui_driver.h"

namespace {

namespace ui = qv::platform::ui;

// What the host window has heard since the last Reset, together with the switches that decide how
// it answers. Host fills it while a message is being handled; a test sends messages, then reads
// the lists. Being global, it is shared by every test that uses the host.
struct Seen {
  std::vector<std::pair<int, int>> asked;  // (item, sub-item) display-info requests
  std::vector<UINT> codes;
  std::vector<NMLISTVIEW> changes;
  std::vector<DRAWITEMSTRUCT> draws;
  std::vector<NMTREEVIEWW> selections;
  std::vector<std::u16string> endEdits;
  // The edit box's text as the parent reads it while it hears of the edit's start and end.
  std::u16string boxAtBegin, boxAtEnd;
  std::vector<UINT_PTR> tipIds;
  std::vector<WPARAM> commands;
  // Read when a control asks which notification format its parent wants, so the ANSI case sets it
  // before it creates its list.
  bool answerAnsi = false;
  // Host returns this for the end of a label edit: true keeps the typed label, false refuses it.
  bool keepEdit = true;
  // The lParam of the tree item to draw in blue. The trees here give their items positive values,
  // so -1 matches none of them.
  LPARAM blueParam = -1;
} g;

// Assigning a fresh record restores the switches to their defaults as well as emptying the lists.
void Reset() { g = Seen{}; }

// Names a cell by the last digit of its row and by its column, so the text is four characters long
// whatever the row: row 5, column 1 is "r5c1", and row 12 reads as "r2". The column has to be a
// single digit.
std::u16string Cell(int item, int sub) { return u"r" + std::u16string(1, u'0' + item % 10) + u"c" + std::u16string(1, u'0' + sub); }

// The parent window of the controls under test. It records each notification in the global record
// and plays the application's part: it supplies callback texts, accepts or refuses label edits and
// colours tree items. Messages other than notifications go on to the default procedure, the
// recorded ones included.
LRESULT Host(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFYFORMAT) return g.answerAnsi ? NFR_ANSI : NFR_UNICODE;
  // The structure is copied because the pointer holds only while the message is handled. The
  // copy's device context must not be drawn on later.
  if (msg == WM_DRAWITEM) g.draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
  if (msg == WM_COMMAND) g.commands.push_back(wParam);
  if (msg != WM_NOTIFY) return DefWindowProcW(hwnd, msg, wParam, lParam);
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  // Recorded ahead of the switch, so codes without a case of their own, such as NM_CLICK and
  // LVN_BEGINDRAG, can still be looked up by the tests.
  g.codes.push_back(hdr->code);
  switch (hdr->code) {
    case LVN_GETDISPINFOW: {
      auto* n = reinterpret_cast<NMLVDISPINFOW*>(lParam);
      g.asked.emplace_back(n->item.iItem, n->item.iSubItem);
      const std::u16string t = Cell(n->item.iItem, n->item.iSubItem);
      // Writes straight into the buffer the control supplies: four characters and a terminator.
      // Cell's fixed length matters here.
      std::copy(t.begin(), t.end(), n->item.pszText);
      n->item.pszText[t.size()] = 0;
      // Asks the list to store this answer and not to ask again. ReportList numbers its rows from
      // 1000, so a row gets here only when a test has set its lParam to 99.
      if (n->item.lParam == 99) n->item.mask |= LVIF_DI_SETITEM;
      return 0;
    }
    case LVN_GETDISPINFOA: {
      auto* n = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      // The column is stored as -1 minus its number, so a narrow request for column 0 shows as -1
      // and for column 1 as -2, and cannot be taken for a wide one.
      g.asked.emplace_back(n->item.iItem, -1 - n->item.iSubItem);
      std::snprintf(n->item.pszText, static_cast<size_t>(n->item.cchTextMax), "ansi%d", n->item.iItem);
      return 0;
    }
    case LVN_ITEMCHANGED: g.changes.push_back(*reinterpret_cast<NMLISTVIEW*>(lParam)); return 0;
    case TVN_GETDISPINFOW: {
      auto* n = reinterpret_cast<NMTVDISPINFOW*>(lParam);
      // The digit comes from the item's lParam, so an item with lParam 4 is "item4". Items with
      // callback texts need an lParam from 0 to 9.
      const std::u16string t = u"item" + std::u16string(1, static_cast<char16_t>(u'0' + n->item.lParam));
      std::copy(t.begin(), t.end(), n->item.pszText);
      n->item.pszText[t.size()] = 0;
      return 0;
    }
    case TVN_SELCHANGEDW: g.selections.push_back(*reinterpret_cast<NMTREEVIEWW*>(lParam)); return 0;
    case TVN_ENDLABELEDITW: {
      auto* n = reinterpret_cast<NMTVDISPINFOW*>(lParam);
      // A null text is how the tree reports a cancelled edit; the placeholder keeps that apart
      // from an edit that ended with an empty label.
      g.endEdits.push_back(n->item.pszText ? std::u16string(n->item.pszText) : u"(cancelled)");
      // Read during the notification because the edit box is gone once TVM_ENDEDITLABELNOW has
      // returned.
      g.boxAtEnd = ui::TextOf(reinterpret_cast<HWND>(SendMessageW(hdr->hwndFrom, TVM_GETEDITCONTROL, 0, 0)));
      return g.keepEdit;
    }
    case TVN_BEGINLABELEDITW: {
      g.boxAtBegin = ui::TextOf(reinterpret_cast<HWND>(SendMessageW(hdr->hwndFrom, TVM_GETEDITCONTROL, 0, 0)));
      // Zero lets the edit begin; a nonzero answer would forbid it.
      return 0;
    }
    case NM_CUSTOMDRAW: {
      auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
      // List views send this code too, with a structure of another layout after the common part,
      // so whatever does not come from a tree is left to default drawing before the tree's fields
      // are used.
      if (hdr->hwndFrom != nullptr && ui::ClassOf(hdr->hwndFrom) != u"SysTreeView32") return CDRF_DODEFAULT;
      // Without this answer the tree would not send the per-item stage, and the colour below would
      // never be set.
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      // The colour is changed in the tree's own structure; the default answer that follows then
      // lets the tree draw the item with it.
      if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.lItemlParam == g.blueParam) cd->clrText = RGB(0, 0, 255);
      return CDRF_DODEFAULT;
    }
    case TTN_GETDISPINFOW: {
      auto* n = reinterpret_cast<NMTTDISPINFOW*>(lParam);
      g.tipIds.push_back(hdr->idFrom);
      // The tip gets a pointer and not a copy, so the text must outlive this call; a literal does.
      n->lpszText = const_cast<LPWSTR>(u"Prints on both sides");
      return 0;
    }
    default: return 0;
  }
}

// Gives each test a visible host window with the helpers to fill it. The members are public
// because the free helper functions and the lambdas in the case table reach them through a
// CommonControls reference, which protected members would not allow.
class CommonControls : public ::testing::Test {
 public:
  void SetUp() override {
    // The class is registered once for the process: a second registration under the same name
    // would fail. The static keeps the first result, so later tests still check it.
    static bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = Host;
      wc.lpszClassName = u"QvListHost";
      // A system colour index plus one is the documented way to pass a system colour as a class
      // brush.
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    InitCommonControls();
    Reset();
    host_ = CreateWindowExW(0, u"QvListHost", u"host", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 420, 320, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
    SetForegroundWindow(host_);
  }
  void TearDown() override {
    // Destroying the host takes its child controls with it; the pump then handles what is still
    // queued, so it does not reach the next test.
    DestroyWindow(host_);
    ui::Pump();
  }
  // Creates a visible child of the host. The id travels in the menu parameter and comes back as
  // the control id in WM_DRAWITEM and in the low word of WM_COMMAND, which is where the tests
  // check it.
  HWND Child(LPCWSTR cls, DWORD style, int x, int y, int cx, int cy, int id) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, host_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  // A report view with three columns and rows whose texts come from the parent.
  HWND ReportList(DWORD style, int rows, int height = 120) {
    // Three columns of 80 make 240, which fits in the 298 pixels left between the one-pixel
    // borders; tests that want a horizontal bar widen the columns afterwards.
    HWND lv = Child(WC_LISTVIEWW, LVS_REPORT | WS_BORDER | style, 10, 10, 300, height, 100);
    const char16_t* names[] = {u"Name", u"Size", u"Kind"};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMNW col{LVCF_TEXT | LVCF_WIDTH, 0, 80, const_cast<LPWSTR>(names[c]), 0, c, 0, 0};
      EXPECT_EQ(SendMessageW(lv, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col)), c);
    }
    for (int i = 0; i < rows; ++i) {
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = i;
      // The list stores no text for the row and asks Host each time it needs one, which is what
      // fills the record of asked cells.
      item.pszText = LPSTR_TEXTCALLBACKW;
      // Row i carries 1000 + i, so a test can tell from an item's data which row it was inserted
      // as.
      item.lParam = 1000 + i;
      EXPECT_EQ(SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), i);
      for (int s = 1; s < 3; ++s) {
        // LVM_SETITEMTEXT takes the row from wParam and just the column and the text from the
        // structure, so the mask can stay zero.
        LVITEMW sub{};
        sub.iSubItem = s;
        sub.pszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(lv, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
      }
    }
    return lv;
  }
  static RECT ItemRect(HWND lv, int i, int part) {
    RECT r{};
    // LVM_GETITEMRECT reads the wanted part from the left field and then overwrites it with the
    // rectangle.
    r.left = part;
    SendMessageW(lv, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  static std::vector<int> Selected(HWND lv) {
    std::vector<int> out;
    // The search starts after the index passed in, so -1 begins at the first row and each answer
    // is the start of the next search. With rows 1, 3 and 4 selected it goes -1, 1, 3, 4 and ends
    // on the -1 that says there is no further one.
    for (int i = -1; (i = static_cast<int>(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
      out.push_back(i);
    return out;
  }
  // A 16-pixel square state list: image 0 clear, image 1 checked.
  static HIMAGELIST StateImages() {
    // The caller owns the returned list and destroys it, after taking it away from the control
    // that shows it.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(32, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    // One bitmap holds two cells side by side: an outlined square in x 0 to 15 and a filled one in
    // x 16 to 31. The bitmap is cut at the list's width of 16, so it yields two images.
    RECT all{0, 0, 32, 16}, one{2, 2, 14, 14}, two{18, 2, 30, 14};
    FillRect(mem, &all, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(mem, &one, GetSysColorBrush(COLOR_WINDOWTEXT));
    FillRect(mem, &two, GetSysColorBrush(COLOR_WINDOWTEXT));
    // The bitmap must be out of the device context before the image list can read it.
    SelectObject(mem, old);
    DeleteDC(mem);
    // Pixels in the window colour become the transparent part of each image. The result is the
    // index of the first image added, 0 in a fresh list.
    EXPECT_EQ(ImageList_AddMasked(list, bmp, GetSysColor(COLOR_WINDOW)), 0);
    // The list keeps its own copy of the pixels, so the bitmap can go.
    DeleteObject(bmp);
    return list;
  }
  HWND host_ = nullptr;
};

// ---- scrolling -----------------------------------------------------------------------------

// A list box of `rows` items, a little over five rows tall, with a vertical scroll bar.
HWND ScrollingListBox(CommonControls& t, int rows, DWORD style = WS_VSCROLL) {
  // LBS_NOINTEGRALHEIGHT keeps the height at 100; without it the box would shrink to whole rows
  // and the pixel sums in the tests would no longer be about the size asked for.
  HWND lb = t.Child(u"ListBox", WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | style, 10, 10, 150, 100, 200);
  for (int i = 0; i < rows; ++i) {
    // The names run from "Size A" by letter, so 20 rows end at "Size T".
    const std::u16string text = u"Size " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    SendMessageW(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  return lb;
}

// The first row shown, in a list box or, with the flag set, in a list view; the two use different
// messages for the same question.
int Top(HWND list, bool view = false) {
  return static_cast<int>(SendMessageW(list, view ? LVM_GETTOPINDEX : LB_GETTOPINDEX, 0, 0));
}

// The point of a window's scroll bar at `fraction` of its height (0 the up arrow's middle, 1
// the down arrow's), in screen coordinates.
POINT BarPoint(HWND hwnd, double fraction) {
  RECT c{};
  GetClientRect(hwnd, &c);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  // The width of the bar also serves as the height of its arrow buttons.
  const int arrow = GetSystemMetrics(SM_CXVSCROLL);
  // The span runs from the middle of one arrow to the middle of the other. With an arrow of 16 and
  // a client height of 98 that is 8 to 90, so a fraction of 0.5 lands at 49.
  const int top = o.y + arrow / 2, bottom = o.y + c.bottom - arrow / 2;
  // The bar lies outside the client area, so its left edge is the client's right edge and half an
  // arrow further is its middle.
  return POINT{o.x + c.right + arrow / 2, top + static_cast<int>((bottom - top) * fraction)};
}

TEST_F(CommonControls, AListBoxScrollsToItsSelectionAndByWheelKeysAndBar) {
  HWND lb = ScrollingListBox(*this, 20);
  ui::Pump();
  const RECT window = ui::ScreenRectOf(lb);
  RECT client{};
  GetClientRect(lb, &client);
  // The 2 is the one-pixel border on either side; what else the window has beyond its client is
  // the bar.
  EXPECT_EQ(window.right - window.left - client.right, 2 + GetSystemMetrics(SM_CXVSCROLL)) << "the bar beside the rows";
  // Whole rows only: the division drops the partly visible one. The two checks after it make sure
  // that there is something to page through and something out of view.
  const int per = static_cast<int>(client.bottom) / static_cast<int>(SendMessageW(lb, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(per, 2);
  ASSERT_LT(per, 20);

  // The list scrolls no further than it must. With five rows in view, choosing row 15 makes it the
  // lowest, so the top is 11; choosing row 2 from there makes that row the top one.
  SendMessageW(lb, LB_SETCURSEL, 15, 0);
  EXPECT_EQ(Top(lb), 15 - per + 1) << "the selection scrolled into view from above";
  SendMessageW(lb, LB_SETCURSEL, 2, 0);
  EXPECT_EQ(Top(lb), 2) << "and from below";
  // Row 19 cannot be the top row, as there would be blank space under it; the top stops at 20 less
  // the rows in view.
  SendMessageW(lb, LB_SETTOPINDEX, 19, 0);
  EXPECT_EQ(Top(lb), 20 - per) << "the last page stays full";

  SendMessageW(lb, LB_SETTOPINDEX, 0, 0);
  ui::Focus(lb);
  ui::PressKey(VK_END);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), 19);
  EXPECT_EQ(Top(lb), 20 - per) << "End shows the last row";
  ui::PressKey(VK_PRIOR);
  // With five rows in view the selection goes from 19 to 15, the row that was at the top.
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), 19 - (per - 1)) << "a page up keeps one row in view";
  ui::PressKey(VK_HOME);
  EXPECT_EQ(Top(lb), 0);

  POINT middle{(window.left + window.right) / 2, (window.top + window.bottom) / 2};
  ASSERT_TRUE(ui::WheelScreen(middle, -1));
  EXPECT_EQ(Top(lb), 3) << "three rows a notch down";
  // Two notches up ask for six rows but the list is just three down, so it stops at row 0.
  ASSERT_TRUE(ui::WheelScreen(middle, 2));
  EXPECT_EQ(Top(lb), 0) << "and up, to the first row";

  // The three clicks build on each other from row 0: a row down gives 1, a page gives 1 + per, and
  // a row back gives per.
  ui::ClickScreen(BarPoint(lb, 1.0));
  EXPECT_EQ(Top(lb), 1) << "the down arrow: one row";
  ui::ClickScreen(BarPoint(lb, 0.75));
  EXPECT_EQ(Top(lb), 1 + per) << "the track below the thumb: a page";
  ui::ClickScreen(BarPoint(lb, 0.0));
  EXPECT_EQ(Top(lb), per) << "the up arrow: one row back";
  // The thumb taken at the top of the track and dragged to the bottom: the last page.
  SendMessageW(lb, LB_SETTOPINDEX, 0, 0);
  // With row 0 at the top the thumb lies directly below the up arrow, and a fifth of the way down
  // still falls on it.
  const POINT thumb = BarPoint(lb, 0.2);
  // This message carries screen coordinates, while the mouse messages that follow carry client
  // ones, hence the conversion of the second point. The casts keep the low 16 bits of each
  // coordinate.
  SendMessageW(lb, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(static_cast<WORD>(thumb.x), static_cast<WORD>(thumb.y)));
  EXPECT_EQ(GetCapture(), lb) << "the thumb follows the mouse";
  // 200 pixels is more than the whole height of the box, so the drag runs past the end of the
  // track and has to stop at the last page.
  POINT below{thumb.x, thumb.y + 200};
  ScreenToClient(lb, &below);
  SendMessageW(lb, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(below.x), static_cast<WORD>(below.y)));
  EXPECT_EQ(Top(lb), 20 - per) << "while dragged";
  SendMessageW(lb, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(below.x), static_cast<WORD>(below.y)));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Top(lb), 20 - per) << "and dropped";
  // The position sits in the high word, so this asks for row 7 directly.
  SendMessageW(lb, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 0);
  EXPECT_EQ(Top(lb), 7);
  SendMessageW(lb, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  EXPECT_EQ(Top(lb), 20 - per);

  // Rows that all fit show no bar; deleting rows brings the first one back.
  for (int i = 19; i >= 3; --i) SendMessageW(lb, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
  ui::Pump();
  GetClientRect(lb, &client);
  // The outer size measured at the start still holds because the box is not resized; the client
  // alone grows by the bar's width.
  EXPECT_EQ(window.right - window.left - client.right, 2) << "no bar for three rows";
  EXPECT_EQ(Top(lb), 0);
  // Passing 0 replaces the default style, so this second box has no vertical bar.
  HWND plain = ScrollingListBox(*this, 20, 0);
  ui::Pump();
  SendMessageW(plain, LB_SETCURSEL, 15, 0);
  EXPECT_EQ(Top(plain), 15 - per + 1) << "without WS_VSCROLL the list still follows its selection";
  GetClientRect(plain, &client);
  EXPECT_EQ(ui::ScreenRectOf(plain).right - ui::ScreenRectOf(plain).left - client.right, 2) << "but shows no bar";
}

TEST_F(CommonControls, AReportListViewScrollsByWheelAndBar) {
  HWND lv = ReportList(0, 30);
  ui::Pump();
  const int per = static_cast<int>(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_LT(per, 30);
  RECT client{};
  GetClientRect(lv, &client);
  const RECT window = ui::ScreenRectOf(lv);
  EXPECT_EQ(window.right - window.left - client.right, 2 + GetSystemMetrics(SM_CXVSCROLL)) << "the bar beside the rows";
  const POINT middle{(window.left + window.right) / 2, (window.top + window.bottom) / 2};
  ASSERT_TRUE(ui::WheelScreen(middle, -2));
  // Two notches of three rows each.
  EXPECT_EQ(Top(lv, true), 6);
  ui::ClickScreen(BarPoint(lv, 1.0));
  EXPECT_EQ(Top(lv, true), 7);
  SendMessageW(lv, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  EXPECT_EQ(Top(lv, true), 30 - per);
  // A click on a row after scrolling chooses the row shown there.
  ui::Click(lv, Centre(ItemRect(lv, 30 - per, LVIR_LABEL)));
  EXPECT_EQ(Selected(lv), std::vector<int>{30 - per});
  HWND few = ReportList(0, 2);
  ui::Pump();
  GetClientRect(few, &client);
  EXPECT_EQ(ui::ScreenRectOf(few).right - ui::ScreenRectOf(few).left - client.right, 2) << "no bar for two rows";
}

// Columns wider than the client: a bar below the rows, which the client gives its height to,
// scrolls them sideways (the header with them) as far as the last column's end, and so do
// LVM_SCROLL, WM_HSCROLL and the arrow keys; the bar goes when the columns fit again, and a
// list with LVS_NOSCROLL shows none.
TEST_F(CommonControls, AReportListViewNarrowerThanItsColumnsScrollsSideways) {
  // The left edge of a row is 0 when nothing is scrolled and goes negative as the columns move
  // left, so its negation is the distance scrolled.
  const auto scrolled = [](HWND lv) { return -static_cast<int>(ItemRect(lv, 0, LVIR_BOUNDS).left); };
  const auto setWidths = [](HWND lv, int width) {
    for (int c = 0; c < 3; ++c) SendMessageW(lv, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), MAKELPARAM(width, 0));
  };
  // The point of the horizontal bar at `fraction` of its width (0 the left arrow's middle).
  const auto barPoint = [](HWND lv, double fraction) {
    RECT c{};
    GetClientRect(lv, &c);
    POINT o{0, 0};
    ClientToScreen(lv, &o);
    const int arrow = GetSystemMetrics(SM_CYHSCROLL);
    const int left = o.x + arrow / 2, right = o.x + c.right - arrow / 2;
    // The bar begins where the client ends, so half an arrow below the client's bottom is its
    // middle.
    return POINT{left + static_cast<int>((right - left) * fraction), o.y + c.bottom + arrow / 2};
  };
  HWND lv = ReportList(0, 2);
  ui::Pump();
  const RECT window = ui::ScreenRectOf(lv);
  const int height = window.bottom - window.top;
  RECT client{};
  GetClientRect(lv, &client);
  ASSERT_EQ(height - client.bottom, 2) << "three columns of 80 fit: no bar";
  setWidths(lv, 150);
  ui::Pump();
  GetClientRect(lv, &client);
  EXPECT_EQ(height - client.bottom, 2 + GetSystemMetrics(SM_CYHSCROLL)) << "the bar below the rows";
  EXPECT_EQ(window.right - window.left - client.right, 2) << "two rows need no bar beside them";
  // Three columns of 150 make 450. With the client 298 pixels wide, the furthest the rows can go
  // is 152.
  const int last = 450 - static_cast<int>(client.right);
  ASSERT_GT(last, 0);

  // The size of one arrow step is measured here and not assumed; the later checks use the measured
  // value.
  ui::ClickScreen(barPoint(lv, 1.0));
  const int step = scrolled(lv);
  EXPECT_GT(step, 0) << "the right arrow";
  EXPECT_LT(step, last);
  ui::ClickScreen(barPoint(lv, 0.9));
  // A page is the width of the client, but the scroll stops where the last column ends. A step
  // plus 298 is more than 152, so here the page click reaches the end.
  EXPECT_EQ(scrolled(lv), std::min(last, step + static_cast<int>(client.right))) << "the track right of the thumb: a page";
  const int page = scrolled(lv);
  ui::ClickScreen(barPoint(lv, 0.0));
  EXPECT_EQ(scrolled(lv), page - step) << "the left arrow";
  // For a horizontal bar SB_TOP and SB_BOTTOM mean the far left and the far right; they share
  // their values with SB_LEFT and SB_RIGHT.
  SendMessageW(lv, WM_HSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  EXPECT_EQ(scrolled(lv), 0);
  SendMessageW(lv, WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  EXPECT_EQ(scrolled(lv), last) << "the last column's end at the client's edge";
  RECT header = ui::ScreenRectOf(reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0)));
  POINT origin{0, 0};
  ClientToScreen(lv, &origin);
  // The header's position is in screen coordinates, so the origin of the list's client area is
  // taken off before comparing.
  EXPECT_EQ(header.left - origin.x, -last) << "the header scrolls with the rows";
  SendMessageW(lv, LVM_SCROLL, 1000, 0);
  EXPECT_EQ(scrolled(lv), last) << "no further than the columns go";
  // The distance is signed although it travels in wParam; a large negative one ends at 0.
  SendMessageW(lv, LVM_SCROLL, static_cast<WPARAM>(-1000), 0);
  EXPECT_EQ(scrolled(lv), 0);
  SendMessageW(lv, LVM_SCROLL, 40, 0);
  EXPECT_EQ(scrolled(lv), 40);
  ui::Focus(lv);
  // Left and then right returns to 40 exactly only if a key step is no longer than 40; a longer
  // one would stop at 0 and come back to its own length.
  ui::PressKey(VK_LEFT);
  EXPECT_LT(scrolled(lv), 40) << "the left arrow key";
  ui::PressKey(VK_RIGHT);
  EXPECT_EQ(scrolled(lv), 40) << "and the right one";

  // The list is scrolled when its columns shrink, so the offset has to be taken back along with
  // the bar.
  setWidths(lv, 80);
  ui::Pump();
  GetClientRect(lv, &client);
  EXPECT_EQ(height - client.bottom, 2) << "the columns fit again: the bar goes";
  EXPECT_EQ(scrolled(lv), 0) << "and the rows start at the first column";

  // Both bars: many rows and wide columns; the rows' room is what the lower bar leaves.
  HWND both = ReportList(0, 30);
  setWidths(both, 150);
  ui::Pump();
  GetClientRect(both, &client);
  const RECT bothWindow = ui::ScreenRectOf(both);
  // Each bar takes room from the other's direction, and the list must allow for both in one
  // layout.
  EXPECT_EQ(bothWindow.right - bothWindow.left - client.right, 2 + GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(bothWindow.bottom - bothWindow.top - client.bottom, 2 + GetSystemMetrics(SM_CYHSCROLL));
  const int row = ItemRect(both, 1, LVIR_BOUNDS).top - ItemRect(both, 0, LVIR_BOUNDS).top;
  // The top of row 0 lies under the header, so the sum counts the height between the header and
  // the lower bar, in whole rows.
  EXPECT_EQ(SendMessageW(both, LVM_GETCOUNTPERPAGE, 0, 0), (client.bottom - ItemRect(both, 0, LVIR_BOUNDS).top) / row);

  HWND fixed = ReportList(LVS_NOSCROLL, 2);
  setWidths(fixed, 150);
  ui::Pump();
  GetClientRect(fixed, &client);
  EXPECT_EQ(ui::ScreenRectOf(fixed).bottom - ui::ScreenRectOf(fixed).top - client.bottom, 2) << "LVS_NOSCROLL: no bar";
}

// ---- list view -----------------------------------------------------------------------------

TEST_F(CommonControls, ListViewCases) {
  // Each case gets its own list and a cleared record from the loop at the end of this test. A
  // failed ASSERT leaves just the case's lambda, so the loop still cleans up and goes on to the
  // next case.
  struct Case {
    const char* name;
    std::function<void(CommonControls&)> run;
  };
  const Case cases[] = {
      {"callback texts are asked per visible cell",
       [](CommonControls& t) {
         HWND lv = t.ReportList(0, 40);
         const int per = static_cast<int>(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0));
         ASSERT_GT(per, 1);
         ASSERT_LT(per, 40);
         // Whatever was asked while the rows were inserted is dropped, so that the set holds
         // requests made for this picture.
         g.asked.clear();
         ui::TakeSnapshot(lv);
         std::set<std::pair<int, int>> got(g.asked.begin(), g.asked.end()), want;
         // One row more than a full page is allowed, because the last row may be partly visible
         // and is painted as well.
         for (int i = 0; i < per + 1; ++i)
           for (int s = 0; s < 3; ++s) want.emplace(i, s);
         for (const auto& a : got) EXPECT_TRUE(want.count(a)) << a.first << "," << a.second;
         // Column 2 stands for the row: asking for it shows that painting reached the last cell of
         // each full row.
         for (int i = 0; i < per; ++i) EXPECT_TRUE(got.count({i, 2})) << i;
         EXPECT_FALSE(got.count({per + 2, 0})) << "rows out of view are not asked";
         // Read through the list, the text is asked again; the answer is the parent's.
         WCHAR buf[32];
         LVITEMW item{};
         item.iSubItem = 1;
         item.pszText = buf;
         item.cchTextMax = 32;
         EXPECT_EQ(SendMessageW(lv, LVM_GETITEMTEXTW, 5, reinterpret_cast<LPARAM>(&item)), 4);
         EXPECT_EQ(std::u16string(buf), u"r5c1");
         // A short buffer gets what fits.
         item.cchTextMax = 3;
         // Three characters of room hold two of text and the terminator; the result counts the
         // characters copied, without the terminator.
         EXPECT_EQ(SendMessageW(lv, LVM_GETITEMTEXTW, 5, reinterpret_cast<LPARAM>(&item)), 2);
         EXPECT_EQ(std::u16string(buf), u"r5");
       }},
      {"an answer with LVIF_DI_SETITEM is kept",
       [](CommonControls& t) {
         HWND lv = t.ReportList(0, 2);
         LVITEMW set{};
         set.mask = LVIF_PARAM;
         set.iItem = 1;
         // 99 is the value on which Host asks for its answer to be stored. The first read below
         // fetches the text and stores it, and the second has to do without a request.
         set.lParam = 99;
         SendMessageW(lv, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&set));
         WCHAR buf[32];
         LVITEMW item{};
         item.pszText = buf;
         item.cchTextMax = 32;
         SendMessageW(lv, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item));
         g.asked.clear();
         SendMessageW(lv, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item));
         EXPECT_TRUE(g.asked.empty());
         EXPECT_EQ(std::u16string(buf), u"r1c0");
       }},
      {"an ANSI parent is asked with LVN_GETDISPINFOA",
       [](CommonControls& t) {
         // Set before the list exists, because a control asks its parent for the format on its own
         // account and may do so as early as its creation.
         g.answerAnsi = true;
         HWND lv = t.ReportList(0, 1);
         char buf[32];
         LVITEMA item{};
         item.pszText = buf;
         item.cchTextMax = 32;
         EXPECT_EQ(SendMessageW(lv, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)), 5);
         EXPECT_STREQ(buf, "ansi0");
         ASSERT_FALSE(g.asked.empty());
         // Column 0 as recorded by the narrow branch of Host: -1 - 0.
         EXPECT_EQ(g.asked.back().second, -1);
         // Narrow items and widths.
         LVITEMA narrow{};
         narrow.mask = LVIF_TEXT;
         // Index 9 lies past the end of a one-row list, so the item is appended and gets index 1.
         narrow.iItem = 9;
         narrow.pszText = const_cast<LPSTR>("Plain");
         EXPECT_EQ(SendMessageW(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&narrow)), 1);
         EXPECT_EQ(SendMessageW(lv, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("Plain")),
                   SendMessageW(lv, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(u"Plain")));
         EXPECT_GT(SendMessageW(lv, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(u"Plain")), 10);
       }},
      {"sort by a callback",
       [](CommonControls& t) {
         HWND lv = t.ReportList(0, 0);
         for (LPARAM p : {30, 10, 20, 10}) {
           LVITEMW item{};
           item.mask = LVIF_TEXT | LVIF_PARAM;
           // Past the end each time, so the rows keep the order of the values: 30, 10, 20, 10.
           item.iItem = 99;
           item.pszText = const_cast<LPWSTR>(u"x");
           item.lParam = p;
           SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
         }
         // The third argument is the value given in wParam. With -1 the result for 30 and 10 is
         // -20, which puts 30 first; with 1 the same function would sort upwards.
         auto descending = [](LPARAM a, LPARAM b, LPARAM sign) { return static_cast<int>(sign * (a - b)); };
         // The plus sign turns the lambda into a plain function pointer, which the message needs
         // and which is possible because the lambda captures nothing.
         ASSERT_TRUE(SendMessageW(lv, LVM_SORTITEMS, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(+descending)));
         std::vector<LPARAM> order;
         for (int i = 0; i < 4; ++i) {
           LVITEMW item{};
           item.mask = LVIF_PARAM;
           item.iItem = i;
           SendMessageW(lv, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
           order.push_back(item.lParam);
         }
         EXPECT_EQ(order, (std::vector<LPARAM>{30, 20, 10, 10}));
       }},
      {"hit test on a state icon, a label and below the rows",
       [](CommonControls& t) {
         HWND lv = t.ReportList(0, 3);
         HIMAGELIST states = StateImages();
         SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(states));
         LVITEMW state{};
         state.state = INDEXTOSTATEIMAGEMASK(1);
         state.stateMask = LVIS_STATEIMAGEMASK;
         SendMessageW(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
         // Taken after the state image is set, because the icon moves the label to the right.
         const RECT row = ItemRect(lv, 1, LVIR_BOUNDS), label = ItemRect(lv, 1, LVIR_LABEL);
         struct {
           POINT pt;
           int item;
           // The state images are 16 wide and start at the row's left edge, so 8 is the middle of
           // one. The last probe keeps the label's x and goes three row heights down, past row 2,
           // so that its height alone makes it miss.
           UINT flags;
         } const probes[] = {{POINT{row.left + 8, (row.top + row.bottom) / 2}, 1, LVHT_ONITEMSTATEICON},
                             {POINT{label.left + 10, (label.top + label.bottom) / 2}, 1, LVHT_ONITEMLABEL},
                             {POINT{label.left + 10, row.bottom + 3 * (row.bottom - row.top)}, -1, LVHT_NOWHERE}};
         for (const auto& p : probes) {
           LVHITTESTINFO hit{};
           hit.pt = p.pt;
           EXPECT_EQ(SendMessageW(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), p.item);
           EXPECT_EQ(hit.flags, p.flags);
         }
         // With check boxes, a click on the state icon checks the row.
         SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
         ui::Click(lv, POINT{row.left + 8, (row.top + row.bottom) / 2});
         // The row was given state image 1 above; the click moves it on to 2, the checked one.
         EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
         // Taken from the control before it is destroyed, so the list view is not left with a dead
         // handle.
         SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_STATE, 0);
         ImageList_Destroy(states);
       }},
      {"GETNEXTITEM after a shift-click range",
       [](CommonControls& t) {
         HWND lv = t.ReportList(LVS_SHOWSELALWAYS, 6);
         ui::Click(lv, Centre(ItemRect(lv, 1, LVIR_LABEL)));
         // The first click sets the anchor at row 1; the shift-click selects from there through
         // row 4 and moves the focus to row 4.
         ui::Click(lv, Centre(ItemRect(lv, 4, LVIR_LABEL)), ui::MouseButton::kLeft, MK_SHIFT);
         EXPECT_EQ(Selected(lv), (std::vector<int>{1, 2, 3, 4}));
         EXPECT_EQ(SendMessageW(lv, LVM_GETSELECTEDCOUNT, 0, 0), 4);
         EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 4);
         // With Ctrl held a click toggles one row and leaves the others, so row 2 drops out of the
         // range.
         ui::Click(lv, Centre(ItemRect(lv, 2, LVIR_LABEL)), ui::MouseButton::kLeft, MK_CONTROL);
         EXPECT_EQ(Selected(lv), (std::vector<int>{1, 3, 4}));
         // The parent heard of each change, the clicks too.
         EXPECT_FALSE(g.changes.empty());
         EXPECT_NE(std::find(g.codes.begin(), g.codes.end(), NM_CLICK), g.codes.end());
         // A single-selection list keeps one.
         SetWindowLongW(lv, GWL_STYLE, GetWindowLongW(lv, GWL_STYLE) | LVS_SINGLESEL);
         ui::Click(lv, Centre(ItemRect(lv, 0, LVIR_LABEL)), ui::MouseButton::kLeft, MK_SHIFT);
         EXPECT_EQ(Selected(lv), (std::vector<int>{0}));
       }},
      {"owner-drawn rows get WM_DRAWITEM with ODS_SELECTED",
       [](CommonControls& t) {
         HWND lv = t.ReportList(LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, 4);
         LVITEMW sel{};
         sel.state = sel.stateMask = LVIS_SELECTED;
         SendMessageW(lv, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&sel));
         g.draws.clear();
         ui::TakeSnapshot(lv);
         // One message for a row and not one for each of its three columns.
         ASSERT_EQ(g.draws.size(), 4u);
         for (const auto& d : g.draws) {
           EXPECT_EQ(d.CtlType, ODT_LISTVIEW);
           EXPECT_EQ(d.CtlID, 100u);
           // Row i was inserted with 1000 + i, so the data handed to the parent must belong to the
           // row it is asked to draw.
           EXPECT_EQ(d.itemData, 1000u + d.itemID);
           EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, d.itemID == 2) << d.itemID;
         }
         // Later paints draw the whole row again, the selection change marked once.
         sel.state = 0;
         SendMessageW(lv, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&sel));
         g.draws.clear();
         ui::TakeSnapshot(lv);
         ASSERT_EQ(g.draws.size(), 4u);
         // Rows are drawn from the top, so entry 2 is row 2. It alone changed since the last paint
         // and is marked as a selection change; its neighbour is an ordinary full draw.
         EXPECT_EQ(g.draws[2].itemAction, ODA_SELECT);
         EXPECT_EQ(g.draws[2].itemState & ODS_SELECTED, 0u);
         EXPECT_EQ(g.draws[1].itemAction, ODA_DRAWENTIRE);
       }},
      {"find, column click, auto width and drag",
       [](CommonControls& t) {
         HWND lv = t.ReportList(0, 3);
         // The rows hold callback texts in lower case, so a match here shows that the search
         // fetches the text from the parent and ignores case.
         LVFINDINFOW f{LVFI_STRING, u"R2C0", 0, {}, 0};
         EXPECT_EQ(SendMessageW(lv, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&f)), 2);
         f.psz = u"none";
         EXPECT_EQ(SendMessageW(lv, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&f)), -1);
         HWND header = reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0));
         ASSERT_NE(header, nullptr);
         RECT second{};
         SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
         ui::Click(header, Centre(second));
         EXPECT_NE(std::find(g.codes.begin(), g.codes.end(), LVN_COLUMNCLICK), g.codes.end());
         HDITEMW mark{};
         mark.mask = HDI_FORMAT;
         mark.fmt = HDF_STRING | HDF_SORTUP;
         EXPECT_TRUE(SendMessageW(header, HDM_SETITEMW, 1, reinterpret_cast<LPARAM>(&mark)));
         // Cleared before reading back, so the flag found afterwards must come from the header.
         mark.fmt = 0;
         SendMessageW(header, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&mark));
         EXPECT_TRUE(mark.fmt & HDF_SORTUP);
         // Before version 6 a sort arrow is a bitmap of the owner's, drawn at the right end.
         const std::vector<DWORD> bits(8 * 7, 0x00FF0000);
         BITMAPINFO bi{};
         // A negative height means that the first line of the data is the top one. With a single
         // colour it makes no difference to the look, but the layout must agree with the 8 by 7
         // values above.
         bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -7, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
         HDC screen = GetDC(nullptr);
         HBITMAP arrow = CreateDIBitmap(screen, &bi.bmiHeader, CBM_INIT, bits.data(), &bi, DIB_RGB_COLORS);
         ReleaseDC(nullptr, screen);
         ASSERT_NE(arrow, nullptr);
         HDITEMW withBitmap{};
         withBitmap.mask = HDI_FORMAT | HDI_BITMAP;
         withBitmap.fmt = HDF_STRING | HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
         withBitmap.hbm = arrow;
         EXPECT_TRUE(SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&withBitmap)));
         HDITEMW back{};
         back.mask = HDI_FORMAT | HDI_BITMAP;
         SendMessageW(header, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&back));
         EXPECT_EQ(back.hbm, arrow);
         EXPECT_TRUE((back.fmt & HDF_BITMAP) && (back.fmt & HDF_BITMAP_ON_RIGHT));
         RECT first{};
         SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
         const ui::Snapshot shot = ui::TakeSnapshot(header);
         const int y = (first.top + first.bottom) / 2;
         auto pixel = [&](int x) { return shot.pixels[static_cast<size_t>(y * shot.width + x)]; };
         // Ten pixels from the column's right end: six for the gap and four for half of the
         // arrow's width. The bitmap is solid red, so the exact line does not matter as long as it
         // is the middle of the header.
         EXPECT_EQ(pixel(first.right - 6 - 4), 0xFF0000u) << "inside the arrow";
         EXPECT_NE(pixel(first.left + 2), 0xFF0000u);
         // The header is told to stop using the bitmap before the owner deletes it.
         withBitmap.mask = HDI_FORMAT;
         withBitmap.fmt = HDF_STRING;
         SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&withBitmap));
         DeleteObject(arrow);
         // The last column filled to the list's right edge.
         SendMessageW(lv, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
         RECT client;
         GetClientRect(lv, &client);
         // The first two columns keep their 80 each, so the last one gets the rest of the client:
         // 298 - 160 = 138.
         EXPECT_EQ(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 2, 0), client.right - 160);
         // A press that moves past the drag distance begins a drag, not a click.
         g.codes.clear();
         const POINT at = Centre(ItemRect(lv, 0, LVIR_LABEL));
         SendMessageW(lv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
         // The mouse moves 12 pixels each way, which has to be beyond the drag distance; a shorter
         // move would count as an unsteady click and send NM_CLICK on release.
         SendMessageW(lv, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 12, at.y + 12));
         SendMessageW(lv, WM_LBUTTONUP, 0, MAKELPARAM(at.x + 12, at.y + 12));
         EXPECT_NE(std::find(g.codes.begin(), g.codes.end(), LVN_BEGINDRAG), g.codes.end());
         EXPECT_EQ(std::find(g.codes.begin(), g.codes.end(), NM_CLICK), g.codes.end());
         POINT origin{};
         // The caller gets a new image list holding the picture of one row and has to destroy it.
         HIMAGELIST drag = reinterpret_cast<HIMAGELIST>(SendMessageW(lv, LVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(&origin)));
         ASSERT_NE(drag, nullptr);
         EXPECT_EQ(ImageList_GetImageCount(drag), 1);
         ImageList_Destroy(drag);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    c.run(*this);
    // The first child is asked for again each time, since a destroyed window cannot be asked for
    // its next sibling. The controls go before the next case builds its own at the same place.
    for (HWND k = GetWindow(host_, GW_CHILD); k; k = GetWindow(host_, GW_CHILD)) DestroyWindow(k);
  }
}

// ---- tree view -----------------------------------------------------------------------------

HTREEITEM Insert(HWND tv, HTREEITEM parent, LPCWSTR text, LPARAM param, UINT state = 0) {
  // Adds an item after its last sibling, so the display order is the order of the calls. The state
  // is set in the same message; the mask covers the state image and the expanded flag, so a plain
  // call with 0 clears both.
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
  ins.item.pszText = const_cast<LPWSTR>(text);
  ins.item.lParam = param;
  ins.item.state = state;
  ins.item.stateMask = TVIS_STATEIMAGEMASK | TVIS_EXPANDED;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
}

// Walks the tree one step in the direction the code names. The root and the caret need no starting
// item, and null is passed for them.
HTREEITEM NextOf(HWND tv, UINT code, HTREEITEM from) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(from)));
}

std::u16string TreeText(HWND tv, HTREEITEM h) {
  // Zeroed, so a refused request gives an empty string and not what happened to be in memory.
  WCHAR buf[64] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = h;
  item.pszText = buf;
  item.cchTextMax = 64;
  SendMessageW(tv, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return buf;
}

RECT TreeRect(HWND tv, HTREEITEM h, bool label) {
  RECT r{};
  // Copied by bytes because a RECT and a handle are unrelated types; the handle fills the first
  // fields and leaves the right and bottom ones zero.
  std::memcpy(&r, &h, sizeof h);  // the item goes in where the rectangle comes out
  SendMessageW(tv, TVM_GETITEMRECT, label, reinterpret_cast<LPARAM>(&r));
  return r;
}

// A report view whose last column runs past its right edge draws that column's text as if
// the column ended at the edge: cut with an ellipsis there, not in the middle of a letter.
TEST_F(CommonControls, AColumnPastTheEdgeEndsWithAnEllipsis) {
  auto list = [&](int secondWidth) {
    // No border and no header, so the picture contains nothing but the rows and, if the columns do
    // not fit, the bar.
    HWND lv = Child(WC_LISTVIEWW, LVS_REPORT | LVS_NOCOLUMNHEADER, 10, 10, 150, 40, 101);
    const int widths[] = {80, secondWidth};
    for (int c = 0; c < 2; ++c) {
      LVCOLUMNW col{LVCF_WIDTH, 0, widths[c], nullptr, 0, c, 0, 0};
      SendMessageW(lv, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(u"Name");
    SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = const_cast<LPWSTR>(u"A detail far longer than the room left for it");
    SendMessageW(lv, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&sub));
    return lv;
  };
  // The rows' lines only: the list whose column runs past its edge has a scroll bar below them.
  const auto rows = [](HWND lv) {
    RECT client{};
    GetClientRect(lv, &client);
    ui::Snapshot s = ui::TakeSnapshot(lv);
    // The picture is stored line by line from the top, so shortening the height and the pixel
    // vector cuts off the bar and nothing else.
    s.height = std::min<int>(s.height, client.bottom);
    s.pixels.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
    return s;
  };
  HWND past = list(200);
  RECT client{};
  GetClientRect(past, &client);
  const ui::Snapshot cut = rows(past);
  DestroyWindow(past);
  // The second column now ends exactly at the client's edge: in a client of 150 it is 70 wide
  // where the first list had 200.
  HWND fitted = list(client.right - 80);
  ui::Snapshot ended = rows(fitted);
  DestroyWindow(fitted);
  ASSERT_GT(cut.height, 0);
  // This list has no bar and so more lines of rows; it is cut to the first one's height, since
  // pictures of unequal size could not compare equal.
  ended.height = cut.height;
  ended.pixels.resize(cut.pixels.size());
  EXPECT_TRUE(cut == ended);
}

TEST_F(CommonControls, TreeStateIconHitTogglesTheCheckImage) {
  HWND tv = Child(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_SHOWSELALWAYS | WS_BORDER, 10, 10, 250, 200, 200);
  // State image 1 is the empty check box and 2 the checked one; 0 would show no box at all.
  HTREEITEM paper = Insert(tv, TVI_ROOT, u"Paper", 1, INDEXTOSTATEIMAGEMASK(1));
  HTREEITEM duplex = Insert(tv, paper, u"Duplex", 2, INDEXTOSTATEIMAGEMASK(1));
  HTREEITEM color = Insert(tv, TVI_ROOT, u"Colour", 3, INDEXTOSTATEIMAGEMASK(1));
  ASSERT_NE(duplex, nullptr);
  EXPECT_EQ(SendMessageW(tv, TVM_GETCOUNT, 0, 0), 3);
  // The right field is looked at because the item handle passed in occupies the start of the
  // rectangle, and that part stays as it was when the request is refused.
  EXPECT_EQ(TreeRect(tv, duplex, true).right, 0) << "a collapsed branch's child has no rectangle";
  EXPECT_TRUE(SendMessageW(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(paper)));

  const RECT label = TreeRect(tv, duplex, true);
  ASSERT_GT(label.right, label.left);
  // The check box sits directly left of the label, so eight pixels back is the middle of a
  // 16-pixel image.
  const POINT state{label.left - 8, (label.top + label.bottom) / 2};
  TVHITTESTINFO hit{};
  hit.pt = state;
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), duplex);
  EXPECT_EQ(hit.flags, TVHT_ONITEMSTATEICON);
  struct {
    // The item starts at image 1, so three clicks in a row must give 2, then 1, then 2 again.
    UINT image;
  } const clicks[] = {{2}, {1}, {2}};
  for (const auto& c : clicks) {
    g.codes.clear();
    ui::Click(tv, state);
    EXPECT_EQ(SendMessageW(tv, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(duplex), TVIS_STATEIMAGEMASK),
              static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(c.image)));
    EXPECT_NE(std::find(g.codes.begin(), g.codes.end(), NM_CLICK), g.codes.end());
  }
  // Walking the tree.
  EXPECT_EQ(NextOf(tv, TVGN_ROOT, nullptr), paper);
  EXPECT_EQ(NextOf(tv, TVGN_CHILD, paper), duplex);
  EXPECT_EQ(NextOf(tv, TVGN_NEXT, paper), color);
  EXPECT_EQ(NextOf(tv, TVGN_PARENT, duplex), paper);
  EXPECT_EQ(NextOf(tv, TVGN_PARENT, paper), nullptr);
  // Visible order goes through the opened branch: Paper, Duplex, Colour. The plain next sibling of
  // Paper above is Colour.
  EXPECT_EQ(NextOf(tv, TVGN_NEXTVISIBLE, paper), duplex);
  EXPECT_EQ(NextOf(tv, TVGN_NEXTVISIBLE, duplex), color);
  EXPECT_EQ(NextOf(tv, TVGN_PREVIOUSVISIBLE, color), duplex);

  // A click on a label selects by mouse; collapsing moves the caret up to the branch.
  g.selections.clear();
  ui::Click(tv, POINT{label.left + 4, (label.top + label.bottom) / 2});
  ASSERT_EQ(g.selections.size(), 1u);
  EXPECT_EQ(g.selections[0].action, TVC_BYMOUSE);
  EXPECT_EQ(g.selections[0].itemNew.hItem, duplex);
  // The item's own data comes with the notification: 2 is what Duplex was inserted with.
  EXPECT_EQ(g.selections[0].itemNew.lParam, 2);
  // The caret cannot stay on an item that is no longer shown, so closing the branch hands it to
  // Paper.
  SendMessageW(tv, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(paper));
  EXPECT_EQ(NextOf(tv, TVGN_CARET, nullptr), paper);
  ui::Focus(tv);
  // With the branch closed, the next visible item after Paper is Colour; Duplex is passed over.
  ui::PressKey(VK_DOWN);
  EXPECT_EQ(NextOf(tv, TVGN_CARET, nullptr), color);
  EXPECT_EQ(g.selections.back().action, TVC_BYKEYBOARD);
  // Deleting a branch deletes what is under it, so of three items one is left.
  SendMessageW(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(paper));
  EXPECT_EQ(SendMessageW(tv, TVM_GETCOUNT, 0, 0), 1);
  TVITEMW stale{};
  stale.mask = TVIF_PARAM | TVIF_HANDLE;
  // The handle was valid until the branch went. The tree has to recognise it as no longer its own
  // and refuse it, without following it.
  stale.hItem = duplex;
  EXPECT_FALSE(SendMessageW(tv, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&stale))) << "a deleted item is refused";
}

// A tree's state image is the image at the state's own index (0 shows none), as in the lists
// the driver builds with a placeholder first.
TEST_F(CommonControls, TreeStateImageIsTheOneAtTheStatesIndex) {
  HWND tv = Child(WC_TREEVIEWW, TVS_LINESATROOT | WS_BORDER, 10, 10, 250, 200, 200);
  // Index 0 is red, 1 green and 2 blue, so the colour that shows up in the picture tells which
  // index the tree used.
  HIMAGELIST states = ImageList_Create(8, 8, ILC_COLOR24, 3, 0);
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  for (COLORREF colour : colours) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // Made to match the screen and not the memory context, which starts out with a monochrome
    // bitmap and would give a monochrome one.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, 8, 8};
    FillRect(mem, &all, brush);
    // The brush was used but not selected into the context, so it can be deleted at once; the
    // bitmap has to be deselected before the list takes it.
    DeleteObject(brush);
    SelectObject(mem, old);
    DeleteDC(mem);
    ImageList_Add(states, bmp, nullptr);
    DeleteObject(bmp);
  }
  SendMessageW(tv, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(states));
  Insert(tv, TVI_ROOT, u"Option", 1, INDEXTOSTATEIMAGEMASK(2));
  const ui::Snapshot shot = ui::TakeSnapshot(tv);
  auto count = [&](std::uint32_t rgb) { return std::count(shot.pixels.begin(), shot.pixels.end(), rgb); };
  // 64 is the full 8 by 8 image, so it is drawn once, unscaled and uncovered. The check relies on
  // nothing else in the tree being pure blue.
  EXPECT_EQ(count(0x0000FFu), 64) << "state 2 shows image 2";
  EXPECT_EQ(count(0x00FF00u), 0);
  EXPECT_EQ(count(0xFF0000u), 0);
  // The tree goes first, because it still refers to the image list.
  DestroyWindow(tv);
  ImageList_Destroy(states);
}

// The test driver's check-box click finds the item by text or place, opens its branch and
// clicks where the control itself sees the check box.
TEST_F(CommonControls, DriverClicksItemCheckBoxes) {
  HWND tv = Child(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES | WS_BORDER, 10, 10, 250, 200, 200);
  HTREEITEM paper = Insert(tv, TVI_ROOT, u"Paper", 1, INDEXTOSTATEIMAGEMASK(1));
  HTREEITEM tray = Insert(tv, paper, u"Tray 3", 2, INDEXTOSTATEIMAGEMASK(1));
  HTREEITEM color = Insert(tv, TVI_ROOT, u"Colour", 3, INDEXTOSTATEIMAGEMASK(1));
  auto image = [&](HTREEITEM h) {
    // The state image's number is kept from bit 12 upwards, so the shift turns 0x2000 into 2.
    return SendMessageW(tv, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(h), TVIS_STATEIMAGEMASK) >> 12;
  };
  // The text is matched without regard to case, as the item is called "Tray 3".
  EXPECT_TRUE(ui::ClickItemCheckBox(tv, u"tray 3")) << "the collapsed branch opens";
  EXPECT_EQ(image(tray), 2);
  EXPECT_EQ(image(paper), 1);
  // Places count from 0, so 2 is the third item shown.
  EXPECT_TRUE(ui::ClickItemCheckBox(tv, u"2")) << "display order: Paper, Tray 3, Colour";
  EXPECT_EQ(image(color), 2);
  EXPECT_FALSE(ui::ClickItemCheckBox(tv, u"Tray 4"));
  // Neither a place, since three items end at 2, nor a text: "Tray 3" merely contains it, and the
  // whole text has to match.
  EXPECT_FALSE(ui::ClickItemCheckBox(tv, u"3"));
  DestroyWindow(tv);  // the list takes its place

  HWND lv = ReportList(0, 3);
  HIMAGELIST states = StateImages();
  SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(states));
  SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  EXPECT_TRUE(ui::ClickItemCheckBox(lv, u"1"));
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
  EXPECT_FALSE(ui::ClickItemCheckBox(lv, u"7"));
  SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_STATE, 0);
  ImageList_Destroy(states);
  HWND edit = Child(WC_EDITW, 0, 10, 220, 100, 20, 300);
  EXPECT_FALSE(ui::ClickItemCheckBox(edit, u"0")) << "not a list";
}

TEST_F(CommonControls, TreeCallbackTextsLabelEditingAndItemColours) {
  HWND tv = Child(WC_TREEVIEWW, TVS_EDITLABELS | WS_BORDER, 10, 10, 250, 200, 201);
  HTREEITEM a = Insert(tv, TVI_ROOT, LPSTR_TEXTCALLBACKW, 4);
  HTREEITEM b = Insert(tv, TVI_ROOT, u"Fixed", 7);
  // The item holds no text of its own, so this comes from Host by way of its lParam, 4.
  EXPECT_EQ(TreeText(tv, a), u"item4");
  EXPECT_EQ(TreeText(tv, b), u"Fixed");

  struct {
    bool keep;
    bool cancel;
    std::u16string want;
    // keep is the parent's answer, cancel the argument that ends the edit, want the label
    // afterwards and heard the text the parent is told. The rows run on one item and build on each
    // other: the first renames it, and the other two must leave "Renamed" in place. The cancelled
    // row has keep set, to show that a cancel wins over the parent's consent.
    std::u16string heard;
  } const edits[] = {{true, false, u"Renamed", u"Renamed"}, {false, false, u"Renamed", u"Other"}, {true, true, u"Renamed", u"(cancelled)"}};
  for (const auto& e : edits) {
    g.keepEdit = e.keep;
    const std::u16string before = TreeText(tv, b);
    HWND edit = reinterpret_cast<HWND>(SendMessageW(tv, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(b)));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(tv, TVM_GETEDITCONTROL, 0, 0)), edit);
    // The cancelled row needs a typed text too, so that there is something to throw away.
    SetWindowTextW(edit, e.heard == u"(cancelled)" ? u"Ignored" : e.heard.c_str());
    EXPECT_TRUE(SendMessageW(tv, TVM_ENDEDITLABELNOW, e.cancel, 0));
    EXPECT_FALSE(IsWindow(edit));
    ASSERT_FALSE(g.endEdits.empty());
    EXPECT_EQ(g.endEdits.back(), e.heard);
    EXPECT_EQ(g.boxAtBegin, before) << "the edit is there, with the label, while the parent is asked";
    EXPECT_EQ(g.boxAtEnd, e.heard == u"(cancelled)" ? u"Ignored" : e.heard) << "a cancelled edit still shows its text";
    EXPECT_EQ(TreeText(tv, b), e.want);
  }
  // Enter in the edit ends the edit as the user means it.
  g.keepEdit = true;
  HWND edit = reinterpret_cast<HWND>(SendMessageW(tv, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(b)));
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, u"Typed");
  // The key goes to the window with the focus, so the edit box has to have it for Enter to mean
  // the end of the edit.
  ui::Focus(edit);
  ui::PressKey(VK_RETURN);
  EXPECT_EQ(TreeText(tv, b), u"Typed");

  // The parent's custom draw colours one item's text blue.
  const ui::Snapshot plain = ui::TakeSnapshot(tv);
  auto blue = [](const ui::Snapshot& s) {
    return std::count(s.pixels.begin(), s.pixels.end(), 0x0000FFu);
  };
  EXPECT_EQ(blue(plain), 0);
  // 7 is the lParam of the second item; Host compares it with the value that comes with each
  // item's draw stage.
  g.blueParam = 7;
  // The switch changes nothing the tree knows of, so it has to be told to paint again.
  InvalidateRect(tv, nullptr, TRUE);
  // A lower limit and not an exact count, since the number of pixels depends on the font.
  EXPECT_GT(blue(ui::TakeSnapshot(tv)), 10);
}

// ---- image lists ---------------------------------------------------------------------------

TEST_F(CommonControls, ImageListsKeepMasksMergeAndDrag) {
  HIMAGELIST states = StateImages();
  ASSERT_EQ(ImageList_GetImageCount(states), 2);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(states, &cx, &cy));
  EXPECT_EQ(cx, 16);
  // Drawn over red, the masked pixels stay red.
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateBitmap(16, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, target);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 16, 16};
  FillRect(mem, &all, red);
  EXPECT_TRUE(ImageList_Draw(states, 1, mem, 0, 0, ILD_TRANSPARENT));
  // The corner lies outside the filled square, which covers 2 to 13 in each direction; the point
  // at 8, 8 below lies inside it.
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 8, 8), GetSysColor(COLOR_WINDOWTEXT));
  // The list holds two images, so index 2 is the first one out of range.
  EXPECT_FALSE(ImageList_Draw(states, 2, mem, 0, 0, ILD_NORMAL));

  // 16 colours: a near-red becomes the standard red.
  HIMAGELIST sixteen = ImageList_Create(16, 16, ILC_COLOR4, 1, 0);
  HBITMAP reddish = CreateBitmap(16, 16, 1, 32, nullptr);
  SelectObject(mem, reddish);
  HBRUSH near = CreateSolidBrush(RGB(250, 10, 5));
  FillRect(mem, &all, near);
  // Putting the target back releases the other bitmap, which may not be selected anywhere while
  // the image list reads it.
  SelectObject(mem, target);
  EXPECT_EQ(ImageList_Add(sixteen, reddish, nullptr), 0);
  EXPECT_TRUE(ImageList_Draw(sixteen, 0, mem, 0, 0, ILD_NORMAL));
  // Of the 16 colours, 255, 0, 0 is the closest to 250, 10, 5, so the exact shade is lost when the
  // image is stored.
  EXPECT_EQ(GetPixel(mem, 3, 3), RGB(255, 0, 0));

  // The second image is set 16 pixels below the first, so two squares of 16 make one picture 16
  // wide and 32 high.
  HIMAGELIST merged = ImageList_Merge(states, 0, states, 1, 0, 16);
  ASSERT_NE(merged, nullptr);
  EXPECT_TRUE(ImageList_GetIconSize(merged, &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 32);
  EXPECT_EQ(ImageList_Merge(states, 5, states, 1, 0, 16), nullptr);

  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  // The hot spot 3, 4 is fixed when the drag begins, while the position follows the last call, so
  // 70, 80 replaces 50, 60.
  EXPECT_TRUE(ImageList_BeginDrag(merged, 0, 3, 4));
  EXPECT_TRUE(ImageList_DragEnter(nullptr, 50, 60));
  EXPECT_TRUE(ImageList_DragMove(70, 80));
  POINT at{}, hot{};
  ASSERT_NE(ImageList_GetDragImage(&at, &hot), nullptr);
  EXPECT_EQ(at.x, 70);
  EXPECT_EQ(hot.y, 4);
  EXPECT_TRUE(ImageList_DragLeave(nullptr));
  ImageList_EndDrag();
  // Ending the drag clears the state for the whole process: there is no picture any more and a
  // further move is refused.
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
  EXPECT_FALSE(ImageList_DragMove(1, 1));

  EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR24, 1, 0), nullptr);
  EXPECT_EQ(ImageList_Add(states, nullptr, nullptr), -1);
  for (HIMAGELIST h : {states, sixteen, merged}) EXPECT_TRUE(ImageList_Destroy(h));
  // The handle is checked against the living lists, so a second call fails and does not free the
  // list again.
  EXPECT_FALSE(ImageList_Destroy(states)) << "destroyed twice";
  // The target is still selected here; a bitmap in use by a context cannot be deleted, so the old
  // one goes back first.
  SelectObject(mem, old);
  DeleteDC(mem);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(target), static_cast<HGDIOBJ>(reddish), static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(near)})
    DeleteObject(o);
}

// ---- tooltips and the extended combo box ---------------------------------------------------

TEST_F(CommonControls, TooltipShowsTheCallbackTextAfterTheDelay) {
  HWND button = Child(u"Button", BS_PUSHBUTTON, 20, 20, 80, 24, 300);
  ui::AdvanceClock(0);
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, host_, nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  // The first flag says that the id is a window handle; the second lets the tip watch that
  // window's messages itself, so the test need not relay mouse moves to it.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = host_;
  info.uId = reinterpret_cast<UINT_PTR>(button);
  // The text is asked from the host when the tip is about to show, with TTN_GETDISPINFOW.
  info.lpszText = LPSTR_TEXTCALLBACKW;
  ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 120);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 300);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

  SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  // One millisecond short of the 300 set above, so the tip must still be hidden; the next single
  // millisecond completes the delay. Each step is followed by a pump, which lets the due timer
  // act.
  ui::AdvanceClock(299);
  ui::Pump();
  EXPECT_FALSE(IsWindowVisible(tip));
  ui::AdvanceClock(1);
  ui::Pump();
  EXPECT_TRUE(IsWindowVisible(tip));
  // Asked once for one showing, and under the tool's id, which is the button's handle.
  ASSERT_EQ(g.tipIds.size(), 1u);
  EXPECT_EQ(g.tipIds[0], reinterpret_cast<UINT_PTR>(button));
  EXPECT_EQ(ui::TextOf(tip), u"Prints on both sides");
  EXPECT_LE(ui::ScreenRectOf(tip).right - ui::ScreenRectOf(tip).left, 120 + 8) << "wrapped to the maximum width";
  const ui::Snapshot a = ui::TakeSnapshot(tip), b = ui::TakeSnapshot(tip);
  EXPECT_TRUE(a == b);
  // A press hides it; without the tool the mouse shows nothing.
  SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(IsWindowVisible(tip));
  // The tool is found by its owner window and id, so the structure used to add it serves to remove
  // it.
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(9, 9));
  // Well beyond the delay, so a tip that still watched the button would have shown by now.
  ui::AdvanceClock(1000);
  ui::Pump();
  EXPECT_FALSE(IsWindowVisible(tip));
  DestroyWindow(tip);
}

TEST_F(CommonControls, ComboBoxExKeepsItemsAndSpeaksForItsCombo) {
  // The extended combo box is a window around an ordinary one: it keeps the items with their
  // images and data, and passes on what its inner box reports under its own id.
  HWND cbe = Child(WC_COMBOBOXEXW, CBS_DROPDOWNLIST, 10, 10, 200, 150, 400);
  HIMAGELIST states = StateImages();
  SendMessageW(cbe, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(states));
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(cbe, CBEM_GETIMAGELIST, 0, 0)), states);
  const char16_t* names[] = {u"Letter", u"A4", u"Legal"};
  for (int i = 0; i < 3; ++i) {
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_LPARAM;
    // -1 means at the end; the result is the index the item got.
    item.iItem = -1;
    item.pszText = const_cast<LPWSTR>(names[i]);
    // Images 0, 1, 0, all within the two the list holds.
    item.iImage = i % 2;
    item.lParam = 50 + i;
    EXPECT_EQ(SendMessageW(cbe, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), i);
  }
  EXPECT_EQ(SendMessageW(cbe, CB_GETCOUNT, 0, 0), 3);
  WCHAR buf[16];
  COMBOBOXEXITEMW got{};
  got.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_LPARAM;
  got.iItem = 1;
  got.pszText = buf;
  got.cchTextMax = 16;
  ASSERT_TRUE(SendMessageW(cbe, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(std::u16string(buf), u"A4");
  EXPECT_EQ(got.iImage, 1);
  EXPECT_EQ(got.lParam, 51);
  got.iItem = 7;
  EXPECT_FALSE(SendMessageW(cbe, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&got)));
  HWND combo = reinterpret_cast<HWND>(SendMessageW(cbe, CBEM_GETCOMBOCONTROL, 0, 0));
  ASSERT_NE(combo, nullptr);
  // Emptied so that the first command looked at below is one caused by the selection.
  g.commands.clear();
  EXPECT_TRUE(ui::Select(combo, 2));
  EXPECT_EQ(SendMessageW(cbe, CB_GETCURSEL, 0, 0), 2);
  ASSERT_FALSE(g.commands.empty());
  // The selection was made in the inner box, but the parent must see the id of the outer one, 400.
  EXPECT_EQ(LOWORD(g.commands[0]), 400);
  const ui::Snapshot a = ui::TakeSnapshot(cbe), b = ui::TakeSnapshot(cbe);
  EXPECT_TRUE(a == b);
  // The control goes before the image list it draws with.
  DestroyWindow(cbe);
  ImageList_Destroy(states);
}

// ---- pictures ------------------------------------------------------------------------------

TEST_F(CommonControls, SnapshotsAreStableAndValidPng) {
  HWND lv = ReportList(LVS_SHOWSELALWAYS, 5, 100);
  // A zero in wParam applies the value to all extended styles, so these two are switched on and
  // the others off.
  SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  LVITEMW sel{};
  sel.state = sel.stateMask = LVIS_SELECTED;
  SendMessageW(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));
  HWND icons = Child(WC_LISTVIEWW, LVS_ICON | WS_BORDER, 10, 120, 300, 80, 101);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.pszText = const_cast<LPWSTR>(u"Icon");
  SendMessageW(icons, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  HWND tv = Child(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER, 320, 10, 90, 200, 102);
  HTREEITEM root = Insert(tv, TVI_ROOT, u"Root", 1);
  // The branch is not opened, so the picture shows the root with its button.
  Insert(tv, root, u"Leaf", 2);
  const bool havePngcheck = std::system("pngcheck -q /dev/null >/dev/null 2>&1") != 127 &&
                            std::system("command -v pngcheck >/dev/null 2>&1") == 0;
  const std::string dir = std::filesystem::temp_directory_path() / ("qv_cc_png_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  int n = 0;
  for (HWND h : {lv, icons, tv, reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0))}) {
    // Two pictures of an unchanged control must agree in each pixel; a difference would mean that
    // painting depends on something besides the control's state.
    const ui::Snapshot a = ui::TakeSnapshot(h), b = ui::TakeSnapshot(h);
    EXPECT_GT(a.width, 0);
    EXPECT_TRUE(a == b) << ui::ClassOf(h).size();
    const std::string path = dir + "/c" + std::to_string(n++) + ".png";
    ASSERT_TRUE(ui::WriteSnapshotPng(h, path));
    if (havePngcheck) {
      EXPECT_EQ(std::system(("pngcheck -q " + path + " >/dev/null").c_str()), 0) << path;
    }
  }
  std::filesystem::remove_all(dir);
  // Comes last, so the comparisons and the writing have been checked even where the test is
  // reported as skipped.
  if (!havePngcheck) GTEST_SKIP() << "pngcheck is not installed";
}

// ---- the built-in module -------------------------------------------------------------------

TEST(Comctl32Module, LoadsWithoutAFileAndAnswersItsExports) {
  // Three spellings of one module: with the extension, without it, and as a full path in mixed
  // case. Each has to give the same handle.
  struct {
    const char16_t* name;
  } const names[] = {{u"comctl32.dll"}, {u"COMCTL32"}, {u"C:\\Windows\\System32\\ComCtl32.DLL"}};
  HMODULE first = nullptr;
  for (const auto& n : names) {
    HMODULE h = LoadLibraryW(n.name);
    ASSERT_NE(h, nullptr) << static_cast<int>(n.name[0]);
    if (!first) first = h;
    EXPECT_EQ(h, first);
    EXPECT_EQ(GetModuleHandleW(n.name), first);
  }
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(first, "InitCommonControlsEx")), reinterpret_cast<void*>(&InitCommonControlsEx));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(first, "PropertySheetW")), reinterpret_cast<void*>(&PropertySheetW));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(first, MAKEINTRESOURCEA(17))), reinterpret_cast<void*>(&InitCommonControls));
  // Cleared so that the error read below is known to come from the failed lookup.
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(first, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  WCHAR path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(first, path, MAX_PATH), 0u);
  EXPECT_EQ(std::u16string(path), u"C:\\Windows\\System32\\comctl32.dll");
  // One release for each of the three loads; asking for the module handle in between added none.
  // The count is back where it began, and the lookup that follows must still work.
  for (size_t i = 0; i < std::size(names); ++i) EXPECT_TRUE(FreeLibrary(first));
  EXPECT_NE(GetProcAddress(first, "ImageList_Create"), nullptr) << "never unloaded";
}

// ---- sheets from a module, modeless sheets -------------------------------------------------

struct PageEvent {
  // The page's number, as set in its lParam, and not a window handle, so events can still be
  // matched to pages after the sheet is gone.
  int page;
  UINT code;
  LPARAM lParam;
};
// Global because the dialog procedure is a plain function with no link to the fixture; SetUp
// empties it for each test.
std::vector<PageEvent> g_pageEvents;

// Serves each page of the test sheets. It notes which page it runs for when the dialog is created,
// records the sheet's notifications and accepts each of them.
INT_PTR ModulePageProc(HWND page, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    // For a page created by a sheet, lParam points to its page structure. The number is copied
    // into the window because later messages do not bring the structure along.
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  const auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
  // These codes count downwards from PSN_FIRST, so the range runs from the lower bound up to it.
  // Notifications from controls on the page fall outside and are not recorded.
  if (n->hdr.code >= PSN_FIRST - 20 && n->hdr.code <= PSN_FIRST)
    g_pageEvents.push_back({static_cast<int>(GetWindowLongPtrW(page, DWLP_USER)), n->hdr.code, n->lParam});
  // A dialog procedure hands its answer over in this slot and returns TRUE to say that it is
  // there. Zero lets the page be shown or left and lets an apply go through.
  SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
  return TRUE;
}

// Loads a test module and prepares a three-page sheet from its dialog templates without opening
// it; each test sets its own flags and calls PropertySheetW.
class ModuleSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = qv::platform::Config();
    // The bare file name below is looked up through this setting. It is process-wide, so the old
    // configuration is saved first and put back in TearDown.
    qv::platform::Config().driverDir = QV_TEST_LIB_DIR;
    module_ = LoadLibraryW(u"QVSHEETTEST.DLL");
    ASSERT_NE(module_, nullptr);
    g_pageEvents.clear();
    for (int i = 0; i < 3; ++i) {
      pages_[i] = PROPSHEETPAGEW{};
      pages_[i].dwSize = sizeof(PROPSHEETPAGEW);
      pages_[i].hInstance = reinterpret_cast<HINSTANCE>(module_);
      // Templates 201, 202 and 203, in the order of the pages; the instance above says which
      // module they are read from.
      pages_[i].pszTemplate = MAKEINTRESOURCEW(201 + i);
      pages_[i].pfnDlgProc = ModulePageProc;
      pages_[i].lParam = i;
    }
    header_ = PROPSHEETHEADERW{};
    header_.dwSize = sizeof header_;
    header_.dwFlags = PSH_PROPSHEETPAGE;
    header_.pszCaption = u"Module";
    header_.nPages = 3;
    // The header points into the fixture's own array, so the pages stay valid for as long as the
    // test runs and can be changed before another call.
    header_.ppsp = pages_;
  }
  void TearDown() override {
    ui::ResetModalScript();
    // Last use of the module: the templates of the pages are read from it, so it has to stay
    // loaded until the sheets are gone.
    FreeLibrary(module_);
    qv::platform::Config() = saved_;
  }
  static std::vector<PageEvent> Of(UINT code) {
    std::vector<PageEvent> out;
    for (const auto& e : g_pageEvents)
      if (e.code == code) out.push_back(e);
    return out;
  }
  qv::platform::PlatformConfig saved_;
  HMODULE module_ = nullptr;
  PROPSHEETPAGEW pages_[3];
  PROPSHEETHEADERW header_;
};

TEST_F(ModuleSheet, PagesFromTheModulesTemplates) {
  // Registered before the sheet opens, because PropertySheetW does not return while a modal sheet
  // is up. The function runs from inside that wait and has to press OK, or the wait would have no
  // end.
  ui::WhenModal([&](HWND sheet) {
    HWND tab = GetDlgItem(sheet, kSheetTabId);
    std::vector<std::u16string> titles;
    for (int i = 0; i < 3; ++i) {
      WCHAR buf[32];
      TCITEMW item{TCIF_TEXT, 0, 0, buf, 32, 0, 0};
      SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      titles.emplace_back(buf);
    }
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"Basic", u"Layout", u"Job"})) << "titles from the templates' captions";
    HWND duplex = ui::FindById(sheet, 1101);
    ASSERT_NE(duplex, nullptr);
    EXPECT_TRUE(ui::SetChecked(duplex, BST_CHECKED));
    // A page's dialog is made when it is first shown. Visiting pages 1 and 2 creates them, so
    // their controls can be found and all three pages take part in the apply.
    for (int i : {1, 2}) {
      EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0));
    }
    EXPECT_EQ(ui::ClassOf(ui::FindById(sheet, 1302)), u"SysTreeView32");
    EXPECT_EQ(ui::ClassOf(ui::FindById(sheet, 1202)), u"SysListView32");
    ui::PressButton(GetDlgItem(sheet, IDOK));
  });
  // 1 is the result for a sheet closed with OK.
  EXPECT_EQ(PropertySheetW(&header_), 1);
  const auto active = Of(PSN_SETACTIVE);
  ASSERT_EQ(active.size(), 3u);
  // The sheet opens on page 0 and the script then visits 1 and 2, which makes one activation each
  // in that order.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(active[static_cast<size_t>(i)].page, i);
  const auto applies = Of(PSN_APPLY);
  ASSERT_EQ(applies.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(applies[static_cast<size_t>(i)].page, i);
  // Zero shows that no modal wait began without a script to end it.
  EXPECT_EQ(ui::UnscriptedModalWaits(), 0);
}

TEST_F(ModuleSheet, ModelessSheetStaysUntilItsOwnerDestroysIt) {
  header_.dwFlags |= PSH_MODELESS;
  const INT_PTR r = PropertySheetW(&header_);
  // With PSH_MODELESS the call returns at once, and the result is the sheet's window and not a
  // success code.
  HWND sheet = reinterpret_cast<HWND>(r);
  ASSERT_TRUE(IsWindow(sheet));
  ui::Pump();
  EXPECT_NE(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
  HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  // A message built by hand and not taken from the queue: a Tab press in a control on the current
  // page, which the sheet must recognise as dialog navigation and handle itself.
  MSG tabKey{GetDlgItem(page, 1101), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  ASSERT_NE(tabKey.hwnd, nullptr);
  EXPECT_TRUE(SendMessageW(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&tabKey)));
  // Marks the current page as changed, as its own code would do after an edit.
  SendMessageW(sheet, PSM_CHANGED, SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
  EXPECT_TRUE(ui::PressButton(GetDlgItem(sheet, IDOK)));
  // A modal sheet would be gone after OK. A modeless one stays, and a null current page is the
  // sign by which its owner knows that it may be destroyed.
  EXPECT_TRUE(IsWindow(sheet));
  EXPECT_EQ(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0) << "closed: the owner may destroy it";
  // Pages 1 and 2 were never shown, so there are no dialogs to notify and page 0 alone hears of
  // the apply.
  ASSERT_EQ(Of(PSN_APPLY).size(), 1u);
  // TRUE tells the page that the apply came from OK and that the sheet is closing.
  EXPECT_EQ(Of(PSN_APPLY)[0].lParam, TRUE);
  EXPECT_TRUE(DestroyWindow(sheet));
  // A template the module lacks: no window.
  pages_[0].pszTemplate = MAKEINTRESOURCEW(299);
  EXPECT_EQ(PropertySheetW(&header_), -1);
}

}  // namespace
