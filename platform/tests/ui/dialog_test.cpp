// Dialogs built from templates, driven by synthetic keys through the dialog manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/controls.h"
#include "dialog_builders.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/sysparams.h"
#include "platform/thread.h"
#include "platform/ui_driver.h"

namespace {

using qv::platform::DialogTemplate;

using qv::platform::uitest::Bytes;
using qv::platform::uitest::Item;

// Builds dialogs and plain windows in memory, feeds them synthetic keys and checks focus,
// commands, sizes and drawn pixels. DialogTest::Open turns a template into bytes and shows the
// dialog; Key then queues input that has no effect until Pump passes it through the dialog
// manager. The dialog's procedure records each WM_COMMAND in g_commands, so a test clears that
// list just before the key it wants to judge. The modal test instead answers from inside the
// blocking call, and the Windows tests make their windows without the fixture.
std::vector<std::pair<WORD, WORD>> g_commands;

// Records commands without acting on them, so OK and Cancel leave the dialog open and one dialog
// can serve a whole table of keys. TRUE for WM_INITDIALOG lets the dialog manager place the first
// focus.
INT_PTR CALLBACK_Proc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND) g_commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
  return FALSE;
}

// Runs until the queue is empty and then returns. A message that IsDialogMessageW takes has
// already been handled, so dispatching it as well would deliver it twice. TearDown passes null to
// drain what is left once the dialog is gone.
void Pump(HWND dialog) {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageW(dialog, &m)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
}

// Modifiers go down before the key and come up after it in reverse order. One left down would
// change the meaning of each later key.
void Key(BYTE vk, bool shift = false, bool alt = false) {
  if (shift) keybd_event(VK_SHIFT, 0, 0, 0);
  if (alt) keybd_event(VK_MENU, 0, 0, 0);
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  if (alt) keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  if (shift) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
}

// The pixel size of 336 by 237 dialog units when the font's base unit is 7 by 13: 336 * 7 / 4 =
// 588, and 237 * 13 / 8 = 385.125, rounded to 385.
constexpr LONG kSansSerif8Width = 588;
constexpr LONG kSansSerif8Height = 385;

class DialogTest : public ::testing::Test {
 protected:
  // Leaves the dialog visible, in the foreground and with its opening messages drained, so a
  // test's first Key goes to it and not to another window.
  void Open(const DialogTemplate& t) {
    bytes_ = Bytes(t);
    g_commands.clear();
    dialog_ = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()), nullptr,
                                         CALLBACK_Proc, 0);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    SetForegroundWindow(dialog_);
    Pump(dialog_);
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    Pump(nullptr);
  }
  // The id of the focused control itself, also when it sits inside a container and is not a direct
  // child of the dialog.
  int FocusId() { return GetDlgCtrlID(GetFocus()); }
  std::vector<BYTE> bytes_;
  HWND dialog_ = nullptr;
};

TEST_F(DialogTest, TabVisitsTabStopsIncludingAControlParentsChildren) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassEdit, u"", 10, WS_TABSTOP | WS_BORDER, 5, 5, 50, 12));
  t.items.push_back(Item(kDialogClassStatic, u"label", 11, 0, 5, 20, 50, 10));
  t.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 90, 50, 14));
  Open(t);
  // A container with WS_EX_CONTROLPARENT whose children join the dialog's tab order.
  HWND box = CreateWindowExW(WS_EX_CONTROLPARENT, u"Static", u"", WS_CHILD | WS_VISIBLE, 80, 5, 100, 60, dialog_,
                             reinterpret_cast<HMENU>(20), nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  // Tab order follows the order of siblings. Placing the box after label 11 puts its child 21
  // between edit 10 and OK.
  SetWindowPos(box, GetDlgItem(dialog_, 11), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  CreateWindowExW(0, u"Button", u"inner", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 80, 14, box,
                  reinterpret_cast<HMENU>(21), nullptr, nullptr);
  SetFocus(GetDlgItem(dialog_, 10));
  // The label has no WS_TABSTOP and is passed over, and the box is entered but not stopped at. Tab
  // from OK wraps to 10, and Shift+Tab from 10 wraps back to OK.
  struct {
    BYTE vk;
    bool shift;
    int expected;
  } const steps[] = {{VK_TAB, false, 21}, {VK_TAB, false, IDOK}, {VK_TAB, false, 10}, {VK_TAB, true, IDOK},
                     {VK_TAB, true, 21}};
  for (const auto& s : steps) {
    Key(s.vk, s.shift);
    Pump(dialog_);
    EXPECT_EQ(FocusId(), s.expected);
  }
}

// The group runs from A, which has WS_GROUP, up to the next control that has it, here OK. That
// bounds the arrows: Down from C wraps to A and Up from A wraps to C, without reaching OK.
TEST_F(DialogTest, ArrowsMoveAndCheckWithinARadioGroup) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassButton, u"A", 30, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 5, 5, 60, 10));
  t.items.push_back(Item(kDialogClassButton, u"B", 31, BS_AUTORADIOBUTTON, 5, 17, 60, 10));
  t.items.push_back(Item(kDialogClassButton, u"C", 32, BS_AUTORADIOBUTTON, 5, 29, 60, 10));
  t.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 5, 90, 50, 14));
  Open(t);
  CheckRadioButton(dialog_, 30, 32, 30);
  SetFocus(GetDlgItem(dialog_, 30));
  struct {
    BYTE vk;
    int focus;
    int checked;
  } const steps[] = {{VK_DOWN, 31, 31}, {VK_DOWN, 32, 32}, {VK_DOWN, 30, 30}, {VK_UP, 32, 32}};
  for (const auto& s : steps) {
    Key(s.vk);
    Pump(dialog_);
    EXPECT_EQ(FocusId(), s.focus);
    // Looks at all three buttons, since a move must also clear the one checked before.
    for (int id = 30; id <= 32; ++id)
      EXPECT_EQ(IsDlgButtonChecked(dialog_, id), id == s.checked ? BST_CHECKED : BST_UNCHECKED) << id;
  }
}

TEST_F(DialogTest, EnterEscapeAndMnemonics) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassStatic, u"&Name:", 40, 0, 5, 5, 40, 10));
  t.items.push_back(Item(kDialogClassEdit, u"", 41, WS_TABSTOP | WS_BORDER, 50, 5, 60, 12));
  t.items.push_back(Item(kDialogClassButton, u"&Apply", 42, BS_PUSHBUTTON | WS_TABSTOP, 5, 70, 50, 14));
  t.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 60, 90, 50, 14));
  t.items.push_back(Item(kDialogClassButton, u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 120, 90, 50, 14));
  Open(t);
  struct {
    int focus;  // before the key
    BYTE vk;
    bool alt;
    int command;  // the WM_COMMAND id it gives, 0 for none
    int focusAfter;
    const char* why;
  } const cases[] = {
      {41, VK_RETURN, false, IDOK, 41, "Enter in an edit presses the default button"},
      {42, VK_RETURN, false, 42, 42, "Enter on a push button presses that one"},
      {41, VK_ESCAPE, false, IDCANCEL, 41, "Escape is IDCANCEL"},
      {IDOK, 'N', true, 0, 41, "a label's mnemonic reaches the edit after it"},
      {41, 'A', true, 42, 42, "Alt and a button's mnemonic press it"},
  };
  for (const auto& c : cases) {
    SetFocus(GetDlgItem(dialog_, c.focus));
    // Drains what the focus change causes before the list is cleared, so that its notifications
    // are not taken for the key's.
    Pump(dialog_);
    g_commands.clear();
    Key(c.vk, false, c.alt);
    Pump(dialog_);
    if (c.command) {
      ASSERT_FALSE(g_commands.empty()) << c.why;
      // The last entry is the one judged, as notifications from the controls may come before it.
      EXPECT_EQ(g_commands.back().first, c.command) << c.why;
      EXPECT_EQ(g_commands.back().second, BN_CLICKED) << c.why;
    } else {
      // The list need not be empty here: the edit may report that it gained the focus. What must
      // be absent is a click.
      for (const auto& cmd : g_commands) EXPECT_NE(cmd.second, BN_CLICKED) << c.why;
    }
    EXPECT_EQ(FocusId(), c.focusAfter) << c.why;
  }
}

// How a modal dialog's procedure answers WM_INITDIALOG, for the focus test below.
struct InitAnswer {
  // TRUE asks the dialog manager to set the focus; FALSE says the procedure has seen to it.
  INT_PTR result;
  int focus;  // control the procedure gives the focus to, 0 for none
};
// Set before each dialog is opened, because the procedure reads it inside the blocking call.
InitAnswer g_init{};

// Sets the focus before it answers WM_INITDIALOG. The command's id becomes the dialog's result, so
// the caller can tell OK from Cancel; Apply (52) does not end the dialog.
INT_PTR ModalProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    if (g_init.focus != 0) SetFocus(GetDlgItem(dialog, g_init.focus));
    return g_init.result;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) EndDialog(dialog, LOWORD(wParam));
  return FALSE;
}

// The focus elsewhere (an edit of another window, which the dialog does not disable) when a
// modal dialog comes up: the dialog takes the focus, so its keys reach it.
TEST(ModalDialog, TakesTheFocusAndEnterAndEscapeEndIt) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.items.push_back(Item(kDialogClassStatic, u"Name:", 50, 0, 5, 5, 40, 10));
  t.items.push_back(Item(kDialogClassEdit, u"", 51, WS_TABSTOP | WS_BORDER, 50, 5, 60, 12));
  t.items.push_back(Item(kDialogClassButton, u"Apply", 52, BS_PUSHBUTTON | WS_TABSTOP, 5, 70, 50, 14));
  t.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 60, 90, 50, 14));
  t.items.push_back(Item(kDialogClassButton, u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 120, 90, 50, 14));
  const std::vector<BYTE> bytes = Bytes(t);
  HWND other = CreateWindowExW(0, u"Edit", u"", WS_POPUP | WS_VISIBLE, 0, 0, 80, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  // The last row shows that the default button follows the focus: Enter on Cancel gives IDCANCEL
  // although OK was made the default. The row before it has the focus in an edit, and there Enter
  // gives IDOK.
  const struct {
    InitAnswer init;
    BYTE vk;
    int focus;  // while the dialog waits
    INT_PTR result;
    const char* why;
  } cases[] = {
      {{TRUE, 0}, VK_ESCAPE, 51, IDCANCEL, "TRUE: the first tab stop; Escape cancels"},
      {{FALSE, 0}, VK_ESCAPE, 51, IDCANCEL, "FALSE and no focus set: the first tab stop all the same"},
      {{FALSE, 52}, VK_ESCAPE, 52, IDCANCEL, "FALSE after the procedure chose a control: that one"},
      {{FALSE, 0}, VK_RETURN, 51, IDOK, "Enter in the edit presses the default button"},
      {{FALSE, IDCANCEL}, VK_RETURN, IDCANCEL, IDCANCEL, "Enter on a push button presses that one"},
  };
  for (const auto& c : cases) {
    // Each round starts with the focus outside the dialog; otherwise the check on focused would
    // not show that the dialog took it.
    SetFocus(other);
    ASSERT_EQ(GetFocus(), other);
    g_init = c.init;
    // Stays -1 if the handler does not run, which matches no expected id.
    int focused = -1;
    qv::platform::ui::WhenModal([&](HWND) {
      focused = GetDlgCtrlID(GetFocus());
      qv::platform::ui::PressKey(c.vk);
    });
    // A way out for a key that fails to end the dialog: the wait goes on, this handler ends it
    // with 99, and the result check fails instead of the test hanging.
    qv::platform::ui::WhenModal([](HWND dialog) { EndDialog(dialog, 99); });  // the key did not reach it
    const INT_PTR result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr,
                                                   ModalProc, 0);
    // When the key worked, the handler with 99 is still queued; it has to go, or it would answer
    // the next round's dialog.
    qv::platform::ui::ResetModalScript();
    EXPECT_EQ(focused, c.focus) << c.why;
    EXPECT_EQ(result, c.result) << c.why;
  }
  DestroyWindow(other);
}

TEST_F(DialogTest, EditLimitPasswordAndNumber) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassEdit, u"", 50, WS_TABSTOP | ES_PASSWORD, 5, 5, 80, 12));
  t.items.push_back(Item(kDialogClassEdit, u"", 51, WS_TABSTOP | ES_NUMBER, 5, 20, 80, 12));
  Open(t);
  HWND edit = GetDlgItem(dialog_, 50);
  SendMessageW(edit, EM_LIMITTEXT, 16, 0);
  SetFocus(edit);
  qv::platform::ui::ClearBeeps();
  // The low byte of VkKeyScanW is the virtual key; the high byte holds the shift state, which
  // lower-case letters do not need. Of the 20 letters the limit lets in 16, a to p, and the other
  // 4 beep.
  for (char c : std::string("abcdefghijklmnopqrst")) Key(static_cast<BYTE>(VkKeyScanW(static_cast<WCHAR>(c)) & 0xFF));
  Pump(dialog_);
  WCHAR buf[64];
  GetDlgItemTextW(dialog_, 50, buf, 64);
  EXPECT_EQ(std::u16string(buf), u"abcdefghijklmnop");
  EXPECT_EQ(qv::platform::ui::Beeps().size(), 4u);  // one per refused character
  EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), u'*');

  SetFocus(GetDlgItem(dialog_, 51));
  // ES_NUMBER refuses the X, so the field reads 12. The ok flag is checked as well, because
  // GetDlgItemInt also returns 0 when it fails.
  Key('1');
  Key('X');
  Key('2');
  Pump(dialog_);
  BOOL ok = FALSE;
  EXPECT_EQ(GetDlgItemInt(dialog_, 51, &ok, FALSE), 12u);
  EXPECT_TRUE(ok);
}

TEST_F(DialogTest, ListSelectionAndDropListCleared) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassListBox, u"", 60, WS_TABSTOP | LBS_EXTENDEDSEL | LBS_NOTIFY, 5, 5, 80, 60));
  t.items.push_back(Item(kDialogClassComboBox, u"", 61, WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, 90, 5, 80, 60));
  Open(t);
  HWND list = GetDlgItem(dialog_, 60);
  for (const char16_t* s : {u"one", u"two", u"three", u"four"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SetFocus(list);
  // The first Down selects item 0 and makes it the anchor. Each Shift+Down stretches the range
  // from there, giving items 0 to 2.
  Key(VK_DOWN);         // the first item
  Key(VK_DOWN, true);   // and the second
  Key(VK_DOWN, true);   // and the third
  Pump(dialog_);
  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 3);
  INT sel[4] = {};
  ASSERT_EQ(SendMessageW(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(sel)), 3);
  EXPECT_EQ(sel[0], 0);
  EXPECT_EQ(sel[2], 2);

  HWND combo = GetDlgItem(dialog_, 61);
  // CBS_SORT orders the items a, b, c whatever the order they were added in, so index 1 is b, and
  // the search for "C", which ignores case, finds index 2.
  for (const char16_t* s : {u"b", u"c", u"a"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  WCHAR buf[8];
  SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(std::u16string(buf), u"a");  // sorted
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
  GetWindowTextW(combo, buf, 8);
  EXPECT_EQ(std::u16string(buf), u"b");
  // An index past the end clears the selection and the shown text, and returns CB_ERR.
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(GetWindowTextLengthW(combo), 0);
  // A start of -1 searches the list from its beginning.
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"C")), 2);
}

// A drop-down combo box is as high as its selection field, whatever height it was made or moved
// with (that is its list's), so that what lies below it shows; a simple one keeps its height.
TEST_F(DialogTest, DropDownComboBoxesAreTheirFieldsHeight) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassComboBox, u"", 61, WS_TABSTOP | CBS_DROPDOWNLIST, 5, 5, 80, 80));
  t.items.push_back(Item(kDialogClassComboBox, u"", 62, WS_TABSTOP | CBS_DROPDOWN, 90, 5, 80, 80));
  t.items.push_back(Item(kDialogClassComboBox, u"", 63, WS_TABSTOP | CBS_SIMPLE, 5, 100, 80, 40));
  Open(t);
  auto height = [&](int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dialog_, id), &r);
    return r.bottom - r.top;
  };
  HWND drop = GetDlgItem(dialog_, 61);
  // Item height plus 6 pixels of border and margin is the field's height; an item of 24 gives the
  // 30 expected further down.
  const LRESULT item = SendMessageW(drop, CB_GETITEMHEIGHT, 0, 0);
  EXPECT_EQ(height(61), item + 6);
  EXPECT_EQ(height(62), item + 6);
  // Made 40 dialog units high, which is more than 40 pixels in this font.
  EXPECT_GT(height(63), 40);
  // The 200 asked for is the extent of the dropped list; the window itself stays at field height.
  MoveWindow(drop, 10, 10, 120, 200, TRUE);
  EXPECT_EQ(height(61), item + 6) << "a move keeps the field's height";
  SendMessageW(drop, CB_SETITEMHEIGHT, 0, 24);
  EXPECT_EQ(height(61), 30) << "a taller item makes a taller field";

  // Below the field the dialog shows, not the box's white.
  const qv::platform::ui::Snapshot picture = qv::platform::ui::TakeSnapshot(dialog_);
  RECT field, whole;
  GetWindowRect(drop, &field);
  GetWindowRect(dialog_, &whole);
  // Both rectangles are in screen coordinates, so the dialog's corner is taken off to index its
  // picture. The point lies 40 pixels below the field, still within the 200 that the move asked
  // for, where a box drawn at full height would show.
  const int x = field.left - whole.left + 20, y = field.bottom - whole.top + 40;
  ASSERT_LT(y, picture.height);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const std::uint32_t seen = picture.pixels[static_cast<size_t>(y * picture.width + x)];
  // A COLORREF has red in its low byte while the picture's pixels have it in bits 16 to 23, so the
  // channels are put in the other order before comparing.
  EXPECT_EQ(seen, (std::uint32_t{GetRValue(face)} << 16) | (std::uint32_t{GetGValue(face)} << 8) | GetBValue(face));
}

// A check box's square stands beside the first line of text set at the top, and in the middle
// of the control otherwise.
TEST_F(DialogTest, CheckBoxSquareFollowsTheTextsPlace) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassButton, u"At the top of two lines of text", 70,
                         BS_AUTOCHECKBOX | BS_TOP | BS_MULTILINE | WS_TABSTOP, 5, 5, 60, 40));
  t.items.push_back(Item(kDialogClassButton, u"In the middle", 71, BS_AUTOCHECKBOX | WS_TABSTOP, 70, 5, 60, 40));
  Open(t);
  // The first row of the square's outline, from the control's top.
  auto squareTop = [&](int id) {
    const qv::platform::ui::Snapshot s = qv::platform::ui::TakeSnapshot(GetDlgItem(dialog_, id));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const std::uint32_t bg = (std::uint32_t{GetRValue(face)} << 16) | (std::uint32_t{GetGValue(face)} << 8) | GetBValue(face);
    // Walks down column 6, the middle of a square 13 pixels wide, to the first pixel that differs
    // from the dialog's face colour.
    for (int y = 0; y < s.height; ++y)
      if (s.pixels[static_cast<size_t>(y * s.width + 6)] != bg) return y;
    // No square found. The check for at least 0 catches this, since -1 would pass the upper limit
    // of 4.
    return -1;
  };
  RECT r;
  GetWindowRect(GetDlgItem(dialog_, 71), &r);
  EXPECT_GE(squareTop(70), 0);
  EXPECT_LE(squareTop(70), 4);
  // The square is 13 pixels high, so in a control 65 pixels high it starts at row (65 - 13) / 2 =
  // 26.
  EXPECT_EQ(squareTop(71), (r.bottom - r.top - 13) / 2);
}

// A disabled radio button, checked or not, draws no black: its circle and dot are grey, as
// a disabled check box's tick is; an enabled one keeps its black circle.
TEST_F(DialogTest, DisabledRadioButtonsDrawNoBlack) {
  DialogTemplate t;
  // The buttons have no text, as the black pixels of a label would be counted with those of the
  // circle.
  t.items.push_back(Item(kDialogClassButton, u"", 80, BS_RADIOBUTTON | WS_GROUP, 5, 5, 60, 10));
  t.items.push_back(Item(kDialogClassButton, u"", 81, BS_RADIOBUTTON, 5, 17, 60, 10));
  Open(t);
  CheckDlgButton(dialog_, 80, BST_CHECKED);
  auto blackPixels = [&](int id) {
    const qv::platform::ui::Snapshot s = qv::platform::ui::TakeSnapshot(GetDlgItem(dialog_, id));
    // Counts pixels equal to 0, which is pure black; grey drawing does not add to it.
    return std::count(s.pixels.begin(), s.pixels.end(), 0u);
  };
  struct {
    int id;
    bool enabled;
  } const cases[] = {{80, true}, {81, true}, {80, false}, {81, false}};
  // The enabled rows come first and show that black is found on these same two buttons, 80 checked
  // and 81 not, so a count of 0 after disabling means something.
  for (const auto& c : cases) {
    EnableWindow(GetDlgItem(dialog_, c.id), c.enabled ? TRUE : FALSE);
    if (c.enabled) {
      EXPECT_GT(blackPixels(c.id), 10) << c.id;
    } else {
      EXPECT_EQ(blackPixels(c.id), 0) << c.id;
    }
  }
}

TEST_F(DialogTest, MapDialogRectFollowsTheDialogFont) {
  DialogTemplate t;
  Open(t);
  RECT r{0, 0, 336, 237};
  ASSERT_TRUE(MapDialogRect(dialog_, &r));
  // Pixels of the face GDI picks for "MS Sans Serif" 8 (FreeType metrics of the stand-in face).
  EXPECT_EQ(r.right, kSansSerif8Width);
  EXPECT_EQ(r.bottom, kSansSerif8Height);
}

// ---- windows -------------------------------------------------------------------------------

std::vector<std::string> g_log;

// Logs both ends of a window's destruction by control id; a window made without an id logs as 0.
// WM_USER answers 100 plus wParam, so a caller can tell that this procedure ran and with which
// value.
LRESULT LogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) g_log.push_back("destroy " + std::to_string(GetDlgCtrlID(hwnd)));
  if (msg == WM_NCDESTROY) g_log.push_back("ncdestroy " + std::to_string(GetDlgCtrlID(hwnd)));
  if (msg == WM_USER) return 100 + static_cast<LRESULT>(wParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The procedure that Subclass replaces. It must be set before the subclassed window gets another
// message, since Subclass forwards to it.
WNDPROC g_inner = nullptr;
// Changes WM_USER both on the way in and on the way out: wParam 1 goes on as 2, LogProc answers
// 102, and the sender gets 204.
LRESULT Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) return CallWindowProcW(g_inner, hwnd, msg, wParam + 1, lParam) * 2;
  return CallWindowProcW(g_inner, hwnd, msg, wParam, lParam);
}

// Run alone (as CTest runs each test) this dialog and its controls are the first windows of the
// process, so one of them would get the desktop's handle if windows could take it.
TEST(Windows, NoWindowTakesTheDesktopsHandle) {
  DialogTemplate t;
  for (int i = 0; i < 8; ++i) t.items.push_back(Item(kDialogClassEdit, u"", 100 + i, WS_BORDER, 7, 7 + 14 * i, 60, 12));
  const std::vector<BYTE> bytes = Bytes(t);
  HWND d = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr,
                                      CALLBACK_Proc, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d, GetDesktopWindow());
  RECT dialog{};
  GetWindowRect(d, &dialog);
  for (int i = 0; i < 8; ++i) {
    HWND c = GetDlgItem(d, 100 + i);
    ASSERT_NE(c, nullptr) << i;
    EXPECT_NE(c, GetDesktopWindow()) << i;
    RECT r{};
    ASSERT_TRUE(GetWindowRect(c, &r));
    // The desktop's handle would report the whole screen's rectangle. A control 60 units wide must
    // be narrower than its dialog of 200.
    EXPECT_LT(r.right - r.left, dialog.right - dialog.left) << i << ": a control, not the screen";
  }
  DestroyWindow(d);
}

// A child dialog made with the desktop as its parent (how a page measures its template) is a
// window of its own, as large as the template, and can be destroyed again.
TEST(Windows, ChildOfTheDesktopIsATopLevelWindow) {
  DialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL;
  t.cx = 120;
  t.cy = 40;
  t.items.push_back(Item(kDialogClassEdit, u"", 100, WS_BORDER, 7, 7, 60, 12));
  const std::vector<BYTE> bytes = Bytes(t);
  HWND d = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), GetDesktopWindow(),
                                      CALLBACK_Proc, 0);
  ASSERT_NE(d, nullptr);
  // The desktop was passed as parent but is not reported as one, and the dialog is its own root.
  EXPECT_EQ(GetParent(d), nullptr);
  EXPECT_EQ(GetAncestor(d, GA_ROOT), d);
  RECT r{};
  ASSERT_TRUE(GetWindowRect(d, &r));
  EXPECT_GT(r.right - r.left, 120) << "dialog units become pixels";
  EXPECT_GT(r.bottom - r.top, 40);
  EXPECT_NE(GetDlgItem(d, 100), nullptr);
  EXPECT_TRUE(DestroyWindow(d));
  EXPECT_FALSE(IsWindow(d));
  // Null is not taken to mean the desktop: WS_CHILD needs a parent handle.
  EXPECT_EQ(CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr)
      << "a child without any parent is still refused";
}

// Takes no commands, so what lands in g_commands below came through the sheet's procedure and not
// the page's.
INT_PTR PageProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

// A page measured over the desktop and then moved into its sheet is the sheet's child, as it
// was made: the sheet's dialog manager takes the keys of the page's controls, so Escape cancels
// and Enter presses the sheet's default button whichever control of the page has the focus.
TEST_F(DialogTest, APageMadeOverTheDesktopJoinsTheDialogItIsMovedInto) {
  DialogTemplate sheet;
  sheet.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 60, 90, 50, 14));
  sheet.items.push_back(Item(kDialogClassButton, u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 120, 90, 50, 14));
  Open(sheet);
  DialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL;
  // Lets the sheet's dialog manager look inside the page for controls once the page is its child.
  t.exStyle = WS_EX_CONTROLPARENT;
  t.items.push_back(Item(kDialogClassListBox, u"", 70, WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 5, 5, 60, 40));
  t.items.push_back(Item(kDialogClassEdit, u"", 71, WS_TABSTOP | WS_BORDER, 5, 50, 60, 12));
  const std::vector<BYTE> bytes = Bytes(t);
  HWND page = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), GetDesktopWindow(),
                                         PageProc, 0);
  ASSERT_NE(page, nullptr);
  SetParent(page, dialog_);
  ShowWindow(page, SW_SHOW);
  EXPECT_EQ(GetParent(page), dialog_);
  EXPECT_EQ(GetAncestor(page, GA_ROOT), dialog_);
  EXPECT_NE(GetWindowLongW(page, GWL_STYLE) & WS_CHILD, 0);
  EXPECT_TRUE(IsChild(dialog_, GetDlgItem(page, 70)));
  const struct {
    int focus;
    BYTE vk;
    int command;
    bool driver;  // through the test driver's pump rather than the dialog's own loop
  } cases[] = {
      {70, VK_ESCAPE, IDCANCEL, false}, {70, VK_RETURN, IDOK, false}, {71, VK_ESCAPE, IDCANCEL, false},
      {71, VK_RETURN, IDOK, false},     {70, VK_ESCAPE, IDCANCEL, true}, {71, VK_RETURN, IDOK, true},
  };
  for (const auto& c : cases) {
    SetFocus(GetDlgItem(page, c.focus));
    Pump(dialog_);
    g_commands.clear();
    Key(c.vk);
    // Both loops must route the keys of a control nested in the page to the sheet.
    if (c.driver) qv::platform::ui::Pump();
    else Pump(dialog_);
    ASSERT_FALSE(g_commands.empty()) << "control " << c.focus << " key " << int(c.vk);
    EXPECT_EQ(g_commands.back().first, c.command) << "control " << c.focus << " key " << int(c.vk);
  }
  // Back over the desktop it is a window of its own again.
  SetParent(page, nullptr);
  EXPECT_EQ(GetParent(page), nullptr);
  EXPECT_EQ(GetWindowLongW(page, GWL_STYLE) & WS_CHILD, 0);
  DestroyWindow(page);
}

TEST(Windows, ClassesDestroyOrderSubclassingAndCrossThreadSend) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = LogProc;
  wc.lpszClassName = u"QvLogWindow";
  ASSERT_NE(RegisterClassW(&wc), 0);
  // A second registration under the same name is refused. The last error is read at once, before
  // another call can change it.
  EXPECT_EQ(RegisterClassW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  // Three levels: top has no id and logs as 0, its child a is 1, and a's child is 2.
  HWND top = CreateWindowExW(0, u"QvLogWindow", u"top", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND a = CreateWindowExW(0, u"QvLogWindow", u"", WS_CHILD, 0, 0, 10, 10, top, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  CreateWindowExW(0, u"QvLogWindow", u"", WS_CHILD, 0, 0, 5, 5, a, reinterpret_cast<HMENU>(2), nullptr, nullptr);
  ASSERT_NE(a, nullptr);

  g_inner = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(a, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  EXPECT_EQ(g_inner, LogProc);
  EXPECT_EQ(SendMessageW(a, WM_USER, 1, 0), 2 * (100 + 2));

  // Another thread's SendMessage waits until this thread takes it.
  LRESULT fromThread = 0;
  std::thread other([&] { fromThread = SendMessageW(top, WM_USER, 5, 0); });
  MSG m;
  // Looking at the queue is what lets this thread run LogProc for a message sent from another
  // thread, even with PM_NOREMOVE. Joining first would block both threads for good, as
  // SendMessageW waits for top's owner. The loop gives up after 1000 rounds.
  for (int i = 0; i < 1000 && fromThread == 0; ++i) PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE), Sleep(1);
  other.join();
  EXPECT_EQ(fromThread, 105);

  g_log.clear();
  ASSERT_TRUE(DestroyWindow(top));
  // Destroying top takes the whole tree: WM_DESTROY goes from parent to child, and WM_NCDESTROY
  // comes back from the innermost child to the parent.
  const std::vector<std::string> expected = {"destroy 0", "destroy 1", "destroy 2",
                                             "ncdestroy 2", "ncdestroy 1", "ncdestroy 0"};
  EXPECT_EQ(g_log, expected);
  EXPECT_FALSE(IsWindow(a));
  // Succeeds because no window of the class is left; a class still in use cannot be unregistered.
  EXPECT_TRUE(UnregisterClassW(u"QvLogWindow", nullptr));
}

}  // namespace
