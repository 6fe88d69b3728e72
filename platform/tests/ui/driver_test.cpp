// The test driver, pictures of dialogs, help and context menus, owner drawing, timers, hot
// keys, right-to-left text and the list box's tabs, columns and horizontal extent.
#include "platform/ui_driver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/commctrl.h"
#include "platform/controls.h"
#include "dialog_builders.h"
#include "platform/dialog.h"
#include "platform/errors.h"
#include "platform/input.h"
#include "platform/sysparams.h"

namespace {

namespace ui = qv::platform::ui;
using qv::platform::DialogTemplate;

using qv::platform::uitest::Bytes;
using qv::platform::uitest::Item;

// One message as Recorder got it. The HELPINFO and DRAWITEMSTRUCT are copied by value because the
// lParam of those messages points at memory that is good only while the message is handled; read
// help and draw later, not the stored lParam.
struct Seen {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  HELPINFO help{};
  DRAWITEMSTRUCT draw{};
};
// Filled by Recorder in order of arrival and shared by the tests in this file. Open empties it,
// and a test empties it again just before the action whose messages it wants to count.
std::vector<Seen> g_seen;
// Recorder's answer to WM_INITDIALOG. TRUE lets the dialog manager give the focus to the first
// control that can take it.
INT_PTR g_initResult = TRUE;

// Dialog procedure of the dialogs made through Open. The message kinds named in the switch are
// stored and answered as handled; WM_INITDIALOG returns before it is stored, and anything else
// returns FALSE so that the default dialog handling runs.
INT_PTR Recorder(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  Seen s{msg, wParam, lParam};
  switch (msg) {
    case WM_INITDIALOG: return g_initResult;
    case WM_HELP: s.help = *reinterpret_cast<const HELPINFO*>(lParam); break;
    case WM_DRAWITEM: s.draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam); break;
    // The height goes back through the sender's own structure. The owner drawing test counts on
    // these 20 pixels, both from LB_GETITEMHEIGHT and in the item rectangles.
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20; break;
    case WM_CONTEXTMENU:
    case WM_COMMAND:
    case WM_TIMER:
    case WM_HOTKEY: break;
    default: return FALSE;
  }
  g_seen.push_back(s);
  // A dialog procedure's return value says only whether it handled the message. The message's own
  // result travels in DWLP_MSGRESULT, so it is set to 0 before TRUE is returned.
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
  return TRUE;
}

// Returns copies in order of arrival, so a result stays usable after g_seen is cleared or grows.
std::vector<Seen> SeenOf(UINT msg) {
  std::vector<Seen> out;
  for (const auto& s : g_seen)
    if (s.msg == msg) out.push_back(s);
  return out;
}

class DriverTest : public ::testing::Test {
 protected:
  // Makes a modeless dialog from the template, shows it, brings it to the front and pumps once, so
  // that a caller starts with a settled window. On failure it records a test failure and returns
  // nullptr without stopping the test, which is why callers follow with ASSERT_NE.
  HWND Open(const DialogTemplate& t, const std::u16string& face = u"MS Sans Serif", WORD points = 8) {
    // The template bytes go into the fixture first, so the pointer passed to the create call
    // refers to storage that outlives it.
    bytes_.push_back(Bytes(t, face, points));
    // Cleared before the dialog is created, not after, so that messages sent during creation, such
    // as WM_MEASUREITEM, are still recorded.
    g_seen.clear();
    HWND d = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes_.back().data()), nullptr,
                                        Recorder, 0);
    EXPECT_NE(d, nullptr);
    if (!d) return nullptr;
    ShowWindow(d, SW_SHOW);
    SetForegroundWindow(d);
    ui::Pump();
    dialogs_.push_back(d);
    return d;
  }
  // Some tests destroy their own dialogs, hence the IsWindow check. The modal script is state
  // outside the fixture and has to be reset, or what one test leaves there would reach the next.
  void TearDown() override {
    for (HWND d : dialogs_)
      if (IsWindow(d)) DestroyWindow(d);
    ui::ResetModalScript();
    ui::Pump();
  }
  std::vector<std::vector<BYTE>> bytes_;
  std::vector<HWND> dialogs_;
};

// ---- finding and acting --------------------------------------------------------------------

// The screen's mouse event by event, as the live presenter hands it over: a press released off
// its button clicks nothing, one released on it clicks; a double click in an edit selects the
// word under it; a greyed button takes no Space; and a dialog's own tab strip walks its tabs on
// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp, round, as a property sheet does.
TEST_F(DriverTest, TheScreensMouseAndKeysAsOnTheDesktop) {
  // Registers the common control classes. The tab control made further down could not be created
  // without it.
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&icc));
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassButton, u"&Duplex", 12, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 50, 60, 10));
  t.items.push_back(Item(kDialogClassEdit, u"two words", 11, WS_TABSTOP | WS_BORDER, 5, 65, 100, 12));
  t.items.push_back(Item(kDialogClassButton, u"&Greyed", 13, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 5, 80, 60, 10));
  HWND d = Open(t);
  ASSERT_NE(d, nullptr);
  // Middle of a window in screen coordinates, which is what the driver's Screen functions take.
  const auto centre = [](HWND h) {
    const RECT r = ui::ScreenRectOf(h);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  HWND check = GetDlgItem(d, 12);
  // At this font 10 dialog units are about 16 pixels, so the box reaches only about 8 pixels below
  // its centre, and a point 40 pixels down is clearly outside it.
  const POINT on = centre(check), off{on.x, on.y + 40};
  // The button goes down on the box, moves off while still held, and comes up elsewhere. The move
  // carries MK_LBUTTON so that it counts as a drag and not as a free move.
  ASSERT_TRUE(ui::ButtonScreen(on, ui::MouseButton::kLeft, true, MK_LBUTTON));
  ui::MoveScreen(off, MK_LBUTTON);
  ui::ButtonScreen(off, ui::MouseButton::kLeft, false);
  EXPECT_EQ(ui::CheckStateOf(check), BST_UNCHECKED) << "released off the box";
  ui::ButtonScreen(on, ui::MouseButton::kLeft, true, MK_LBUTTON);
  ui::ButtonScreen(on, ui::MouseButton::kLeft, false);
  EXPECT_EQ(ui::CheckStateOf(check), BST_CHECKED) << "released on the box";
  EnableWindow(d, FALSE);  // as under a modal dialog
  // The box itself is still enabled; only its parent is not. It is checked at this point, so a
  // click that got through would toggle it back to unchecked and show up below.
  ui::ButtonScreen(on, ui::MouseButton::kLeft, true, MK_LBUTTON);
  ui::ButtonScreen(on, ui::MouseButton::kLeft, false);
  EXPECT_EQ(ui::CheckStateOf(check), BST_CHECKED) << "a window under a modal dialog takes no click";
  EnableWindow(d, TRUE);

  HWND edit = GetDlgItem(d, 11);
  const RECT er = ui::ScreenRectOf(edit);
  const POINT word{er.left + (er.right - er.left) * 2 / 5, (er.top + er.bottom) / 2};
  ui::ButtonScreen(word, ui::MouseButton::kLeft, true, MK_LBUTTON);
  ui::ButtonScreen(word, ui::MouseButton::kLeft, false);
  // The last argument marks the press as the second of a double click. An ordinary press and
  // release come before it, in the order a real mouse gives them.
  ui::ButtonScreen(word, ui::MouseButton::kLeft, true, MK_LBUTTON, true);
  ui::ButtonScreen(word, ui::MouseButton::kLeft, false);
  DWORD from = 0, to = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  // Positions count characters and the end is exclusive: "two " takes 0 to 3, so "words" starts at
  // 4 and its five letters end at 9.
  EXPECT_EQ(from, 4u) << "the second word";
  EXPECT_EQ(to, 9u);

  // The focus comes back to the dialog's last control only while it can take it: a control
  // greyed since gives it to the first one the keyboard reaches.
  ui::Focus(check);
  EnableWindow(check, FALSE);
  // WM_SETFOCUS sent to the dialog makes it hand the focus on to a control. Of the three template
  // controls the box has just been greyed and 13 was disabled from the start, which leaves the
  // edit.
  SendMessageW(d, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(GetFocus(), edit) << "the box was greyed after it had the focus";
  EXPECT_EQ(SetFocus(check), nullptr) << "a greyed control takes no focus";
  EXPECT_EQ(GetFocus(), edit);
  EnableWindow(check, TRUE);

  HWND greyed = GetDlgItem(d, 13);
  g_seen.clear();
  // The keys are sent straight to the control, because a disabled window cannot hold the focus
  // that key presses follow. Both halves are needed, since a button clicks when Space is released.
  SendMessageW(greyed, WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(greyed, WM_KEYUP, VK_SPACE, 0);
  ui::Pump();
  EXPECT_EQ(ui::CheckStateOf(greyed), BST_UNCHECKED);
  EXPECT_TRUE(SeenOf(WM_COMMAND).empty()) << "a greyed box is not clicked by Space";

  // Position and size are in pixels here, unlike the dialog units of the template. The strip ends
  // at pixel 65, above the check box at 50 units, about 81 pixels, so it covers none of the
  // controls used earlier. For a child window the menu argument carries the control id.
  HWND strip = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE, 5, 5, 200, 60, d,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(14)), nullptr, nullptr);
  ASSERT_NE(strip, nullptr);
  for (const char16_t* name : {u"General", u"Lock Settings", u"User Login"}) {
    std::u16string n = name;
    TCITEMW item{TCIF_TEXT, 0, 0, n.data(), 0, -1, 0};
    // Index 9 lies past the end, so each tab is appended and the three names get the indexes 0, 1
    // and 2. The text is copied into n first because the item's text pointer is not const.
    SendMessageW(strip, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
  }
  // A press that comes as a double click still chooses its tab.
  RECT tabRect{};
  // The rectangle comes back in the strip's client coordinates and must be turned into screen
  // coordinates before it can be clicked.
  SendMessageW(strip, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tabRect));
  POINT onTab{(tabRect.left + tabRect.right) / 2, (tabRect.top + tabRect.bottom) / 2};
  ClientToScreen(strip, &onTab);
  ui::ButtonScreen(onTab, ui::MouseButton::kLeft, true, MK_LBUTTON, true);
  ui::ButtonScreen(onTab, ui::MouseButton::kLeft, false);
  EXPECT_EQ(SendMessageW(strip, TCM_GETCURSEL, 0, 0), 2) << "a double click's press on a tab";
  // Back to the first tab, because the steps below count from 0.
  SendMessageW(strip, TCM_SETCURSEL, 0, 0);
  ui::Focus(edit);
  // Each step starts from the tab the one before it left: from 0, Ctrl+Tab gives 1, Ctrl+PageDown
  // 2, Ctrl+Tab wraps to 0, Ctrl+Shift+Tab wraps back to 2, and Ctrl+PageUp gives 1. Changing or
  // reordering one step changes what the later ones must expect.
  const struct {
    BYTE key;
    UINT mods;
    int tab;
  } steps[] = {{VK_TAB, ui::kControl, 1}, {VK_NEXT, ui::kControl, 2}, {VK_TAB, ui::kControl, 0},
               {VK_TAB, ui::kControl | ui::kShift, 2}, {VK_PRIOR, ui::kControl, 1}};
  for (const auto& step : steps) {
    ui::PressKey(step.key, step.mods);
    EXPECT_EQ(SendMessageW(strip, TCM_GETCURSEL, 0, 0), step.tab) << "key " << int(step.key) << " mods " << step.mods;
  }
  ui::PressKey(VK_TAB);
  EXPECT_EQ(SendMessageW(strip, TCM_GETCURSEL, 0, 0), 1) << "Tab alone moves the focus only";
}

// Looks controls up in several ways, then types, clicks, selects and uses a mnemonic on the same
// dialog. The later steps build on the state the earlier ones leave.
TEST_F(DriverTest, FindsByClassCaptionAndIdAndActsLikeAUser) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassStatic, u"&Name:", 10, 0, 5, 5, 40, 10));
  t.items.push_back(Item(kDialogClassEdit, u"", 11, WS_TABSTOP | WS_BORDER, 50, 5, 80, 12));
  t.items.push_back(Item(kDialogClassButton, u"&Duplex", 12, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 22, 60, 10));
  t.items.push_back(Item(kDialogClassComboBox, u"", 13, CBS_DROPDOWNLIST | WS_TABSTOP, 5, 36, 80, 60));
  t.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 90, 50, 14));
  HWND d = Open(t);
  ASSERT_NE(d, nullptr);

  // A nullopt leaves that part out of the comparison. The id is what proves the right window came
  // back, so the ids in the template must stay distinct.
  struct {
    ui::WindowQuery query;
    int id;
    const char* why;
  } const finds[] = {
      {{u"edit", std::nullopt, std::nullopt}, 11, "class names compare without case"},
      {{u"", u"Name:", std::nullopt}, 10, "captions compare without their '&' marks"},
      {{u"Button", u"duplex", std::nullopt}, 12, "class and caption together"},
      {{u"", std::nullopt, IDOK}, IDOK, "by id"},
  };
  for (const auto& f : finds) {
    HWND h = ui::FindWindowBy(d, f.query);
    ASSERT_NE(h, nullptr) << f.why;
    EXPECT_EQ(GetDlgCtrlID(h), f.id) << f.why;
  }
  EXPECT_EQ(ui::FindById(d, 999), nullptr);
  // Without a parent the search runs over the top-level windows, where the dialog is found by
  // #32770, the system's class for dialogs, together with its caption.
  EXPECT_EQ(ui::FindWindowBy(nullptr, {u"#32770", u"Driver", std::nullopt}), d);

  HWND edit = ui::FindById(d, 11);
  ui::TypeText(edit, u"Zürich 5");
  EXPECT_EQ(ui::TextOf(edit), u"Zürich 5");

  HWND check = ui::FindById(d, 12);
  EXPECT_TRUE(ui::Click(check));
  EXPECT_EQ(ui::CheckStateOf(check), BST_CHECKED);
  EXPECT_EQ(GetFocus(), check);
  // Puts the box back to unchecked, so that the Alt+D press further down can be seen to check it.
  EXPECT_TRUE(ui::SetChecked(check, BST_UNCHECKED));

  HWND combo = ui::FindById(d, 13);
  // The combo box has no sort style, so the strings keep this order and "A4" stays at index 1.
  for (const char16_t* s : {u"Letter", u"A4", u"Legal"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  g_seen.clear();
  EXPECT_TRUE(ui::SelectText(combo, u"a4"));
  EXPECT_EQ(ui::SelectionOf(combo), 1);
  EXPECT_EQ(ui::TextOf(combo), u"A4");
  // With three strings the valid indexes are 0 to 2. The refused call must also send no
  // notification, since the list of codes compared below holds just the two from the successful
  // selection.
  EXPECT_FALSE(ui::Select(combo, 3)) << "past the end";
  std::vector<WORD> codes;
  // The low word of wParam is the control's id and the high word its notification code. Commands
  // from other controls are filtered out by id.
  for (const auto& s : SeenOf(WM_COMMAND))
    if (LOWORD(s.wParam) == 13) codes.push_back(HIWORD(s.wParam));
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK}));

  g_seen.clear();
  ui::PressKey('D', ui::kAlt);
  EXPECT_EQ(ui::CheckStateOf(check), BST_CHECKED) << "Alt and the mnemonic click the check box";
  const RECT r = ui::ScreenRectOf(ui::FindById(d, IDOK));
  EXPECT_GT(r.right, r.left);
  EXPECT_TRUE(ui::ClickScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  ASSERT_FALSE(SeenOf(WM_COMMAND).empty());
  // Alt+D has already left a command from the check box in g_seen, so the OK click is looked for
  // at the end of the list.
  EXPECT_EQ(LOWORD(SeenOf(WM_COMMAND).back().wParam), IDOK);
}

// A modal dialog whose button opens a second one: each wait of a modal loop takes the next
// action, and a wait with nothing scripted ends that loop instead of hanging the test.
std::vector<BYTE> g_inner;
// Closes with the id of the pressed button for ids 1 (IDOK) to 9, so button 7 makes the modal call
// return 7.
INT_PTR InnerProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LOWORD(wParam) >= IDOK && LOWORD(wParam) <= 9) return EndDialog(dialog, LOWORD(wParam)), TRUE;
  return FALSE;
}

// Button 20 runs the inner dialog and puts its result into edit 21. OK and Cancel end the outer
// dialog with a number that holds both the edit's value and the closing command, so one return
// value shows whether the two dialogs worked together. g_inner must be filled before the button is
// pressed.
INT_PTR OuterProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LOWORD(wParam) == 20) {
    // Blocks in a modal loop of its own, nested inside the outer dialog's, and returns when
    // InnerProc calls EndDialog. Until then edit 21 keeps its old value.
    const INT_PTR inner = DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(g_inner.data()), dialog,
                                                  InnerProc, 0);
    SetDlgItemInt(dialog, 21, static_cast<UINT>(inner), FALSE);
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    // Tens hold the edit's number and units the command: 7 in the edit and IDOK (1) give 71, while
    // an untouched 0 and IDCANCEL (2) give 2.
    EndDialog(dialog, static_cast<INT_PTR>(GetDlgItemInt(dialog, 21, nullptr, FALSE)) * 10 + LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// The three actions are used up in the order they are queued. The first is still inside
// PressButton when the inner dialog's loop takes the second; after that ends the first one
// resumes, and the outer loop's next wait takes the third.
TEST_F(DriverTest, ModalScriptsActWhenTheLoopWaits) {
  DialogTemplate outer;
  outer.items.push_back(Item(kDialogClassButton, u"More...", 20, BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 50, 14));
  outer.items.push_back(Item(kDialogClassEdit, u"0", 21, WS_TABSTOP, 5, 25, 50, 12));
  outer.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 90, 50, 14));
  DialogTemplate inner;
  inner.items.push_back(Item(kDialogClassButton, u"Seven", 7, BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 50, 14));
  const std::vector<BYTE> outerBytes = Bytes(outer);
  g_inner = Bytes(inner);

  // Declared before the actions because they capture it by reference and run later, during the
  // modal call.
  std::vector<std::string> order;
  ui::WhenModal([&](HWND d) {
    order.push_back("outer");
    EXPECT_TRUE(ui::PressButton(ui::FindById(d, 20)));  // opens the inner dialog; returns when it ends
    EXPECT_EQ(ui::TextOf(ui::FindById(d, 21)), u"7");
  });
  ui::WhenModal([&](HWND d) {
    order.push_back("inner");
    EXPECT_EQ(ui::ClassOf(d), u"#32770");
    EXPECT_TRUE(ui::PressButton(ui::FindById(d, 7)));
  });
  ui::WhenModal([&](HWND d) {
    order.push_back("ok");
    // Enter would press the focused "More..." button again.
    EXPECT_TRUE(ui::PressButton(ui::FindById(d, IDOK)));
  });
  const INT_PTR r =
      DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(outerBytes.data()), nullptr, OuterProc, 0);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "ok"}));
  // The inner dialog returned 7 and OK closed the outer one, so OuterProc makes 7 * 10 + 1 = 71.
  EXPECT_EQ(r, 7 * 10 + IDOK);
  EXPECT_EQ(ui::UnscriptedModalWaits(), 0);

  // Nothing scripted: the loop ends with IDCANCEL and the wait is counted.
  ui::WhenModal([](HWND) {});
  // The empty action uses up the first wait without closing anything, so the second wait is the
  // one that finds the script empty.
  const INT_PTR again =
      DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(outerBytes.data()), nullptr, OuterProc, 0);
  // The edit of this new dialog still reads 0, so a cancel that passes through OuterProc gives 0 *
  // 10 + 2, which is IDCANCEL itself.
  EXPECT_EQ(again, IDCANCEL);
  EXPECT_EQ(ui::UnscriptedModalWaits(), 1);
}

// ---- pictures ------------------------------------------------------------------------------

bool HavePngcheck() { return std::system("command -v pngcheck >/dev/null 2>&1") == 0; }

// Fills a dialog with one of many control kinds and compares its pictures with each other, with
// the window's size and with the picture of a single control, then checks the PNG encoding.
TEST_F(DriverTest, ADialogPaintedTwiceGivesTheSamePictureAndAValidPng) {
  DialogTemplate t;
  t.exStyle = 0;
  t.style = DS_CONTEXTHELP;
  t.items.push_back(Item(kDialogClassStatic, u"&Copies:", 10, 0, 5, 5, 40, 10));
  t.items.push_back(Item(kDialogClassEdit, u"12", 11, WS_TABSTOP | WS_BORDER | ES_NUMBER, 50, 5, 40, 12));
  t.items.push_back(Item(kDialogClassButton, u"Collate", 12, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 22, 60, 10));
  t.items.push_back(Item(kDialogClassButton, u"Options", 13, BS_GROUPBOX, 100, 5, 90, 50));
  t.items.push_back(Item(kDialogClassButton, u"Fast", 14, BS_AUTORADIOBUTTON | WS_GROUP, 105, 15, 60, 10));
  t.items.push_back(Item(kDialogClassListBox, u"", 15, WS_BORDER | LBS_NOTIFY, 5, 36, 80, 40));
  t.items.push_back(Item(kDialogClassComboBox, u"", 16, CBS_DROPDOWNLIST, 100, 60, 80, 60));
  t.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 90, 100, 50, 14));
  HWND d = Open(t);
  ASSERT_NE(d, nullptr);
  SendDlgItemMessageW(d, 15, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Plain"));
  SendDlgItemMessageW(d, 15, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Bond"));
  SendDlgItemMessageW(d, 15, LB_SETCURSEL, 1, 0);
  CheckDlgButton(d, 12, BST_CHECKED);

  const ui::Snapshot first = ui::TakeSnapshot(d);
  const ui::Snapshot second = ui::TakeSnapshot(d);
  RECT wr;
  GetWindowRect(d, &wr);
  // The picture covers the whole window with its frame and caption, not just the client area. The
  // comparison of the list box below relies on that for its offsets.
  EXPECT_EQ(first.width, wr.right - wr.left);
  EXPECT_EQ(first.height, wr.bottom - wr.top);
  EXPECT_TRUE(first == second);
  // Something was drawn: the face colour and dark text both appear.
  const COLORREF f = GetSysColor(COLOR_BTNFACE);
  // COLORREF keeps red in the low byte, while the snapshot's pixels keep it in the third, so red
  // and blue change places: 0x112233 becomes 0x332211.
  const std::uint32_t faceRgb = (f & 0xFF) << 16 | (f & 0xFF00) | (f >> 16 & 0xFF);
  size_t face = 0, dark = 0;
  for (auto p : first.pixels) {
    // A comparison adds 0 or 1, so these lines count matching pixels.
    face += p == faceRgb;
    dark += p == 0;
  }
  EXPECT_GT(face, first.pixels.size() / 2);
  EXPECT_GT(dark, 50u);

  // A control's picture is its part of the dialog's.
  HWND list = GetDlgItem(d, 15);
  const ui::Snapshot part = ui::TakeSnapshot(list);
  RECT lr;
  GetWindowRect(list, &lr);
  ASSERT_EQ(part.width, lr.right - lr.left);
  // The offset of the control in the big picture is the difference of the two window rectangles.
  // For a list 10 pixels right of and 30 below the dialog's corner, its pixel (0, 0) is number 30
  // * first.width + 10. ASSERT stops at the first difference instead of reporting thousands.
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x)
      ASSERT_EQ(part.pixels[static_cast<size_t>(y * part.width + x)],
                first.pixels[static_cast<size_t>((lr.top - wr.top + y) * first.width + (lr.left - wr.left + x))]);

  const std::vector<BYTE> png = ui::EncodePng(first);
  // A PNG file starts with an 8-byte signature, so anything useful is longer than that.
  ASSERT_GT(png.size(), 8u);
  // Equal pictures must encode to equal bytes, so the encoder may not put anything into the file
  // that changes between calls, such as a time.
  EXPECT_EQ(png, ui::EncodePng(second));
  EXPECT_TRUE(ui::EncodePng(ui::Snapshot{}).empty());
  // Comes after the checks that need no outside tool, so they have run even where the rest is
  // skipped.
  if (!HavePngcheck()) GTEST_SKIP() << "pngcheck is not installed";
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() / ("qv-ui-png-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "dialog.png").string();
  std::string error;
  ASSERT_TRUE(ui::WriteSnapshotPng(d, path, &error)) << error;
  EXPECT_EQ(std::system(("pngcheck -q " + path + " >/dev/null").c_str()), 0);
  // A handle that belongs to no window must make the call return false.
  EXPECT_FALSE(ui::WriteSnapshotPng(reinterpret_cast<HWND>(0x7777), path + ".x", &error));
  std::filesystem::remove_all(dir);
}

// Takes each control's picture enabled and disabled and compares a single pixel, which should go
// from the window colour to the face colour.
TEST_F(DriverTest, DisabledFieldsAndBoxesTakeTheFaceColour) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassComboBox, u"", 10, CBS_DROPDOWNLIST | WS_TABSTOP, 5, 5, 100, 60));
  t.items.push_back(Item(kDialogClassButton, u"Collate", 11, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 25, 60, 10));
  t.items.push_back(Item(kDialogClassButton, u"Fast", 12, BS_AUTORADIOBUTTON | WS_TABSTOP, 5, 40, 60, 10));
  HWND d = Open(t);
  ASSERT_NE(d, nullptr);
  SendDlgItemMessageW(d, 10, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A"));
  SendDlgItemMessageW(d, 10, CB_SETCURSEL, 0, 0);
  CheckDlgButton(d, 11, BST_CHECKED);
  // A drop-down list with the focus paints its field in the highlight colour, which would hide the
  // colour looked for here.
  SetFocus(nullptr);
  // The same exchange of red and blue as in the test above, to match the snapshot's pixel order.
  auto rgb = [](int index) {
    const COLORREF c = GetSysColor(index);
    return std::uint32_t((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
  };
  // A point of each control that only its field or box colour covers.
  const struct {
    int id;
    int x;
    int y;  // from the middle of the control
    const char* why;
  } cases[] = {
      {10, 50, 0, "the combo box's field, right of its text"},
      {11, 4, -3, "the check box's box, above its mark"},
      {12, 6, -4, "the radio button's circle, above its dot"},
  };
  for (const auto& c : cases) {
    HWND control = GetDlgItem(d, c.id);
    EnableWindow(control, TRUE);
    const ui::Snapshot on = ui::TakeSnapshot(control);
    EnableWindow(control, FALSE);
    const ui::Snapshot off = ui::TakeSnapshot(control);
    // Rows are counted from the middle so that the point stays on the mark at any control height.
    // For a picture 105 wide and 16 high, the check box's point is row 16 / 2 - 3 = 5, column 4,
    // index 5 * 105 + 4 = 529.
    const size_t at = static_cast<size_t>((on.height / 2 + c.y) * on.width + c.x);
    EXPECT_EQ(on.pixels[at], rgb(COLOR_WINDOW)) << c.why;
    EXPECT_EQ(off.pixels[at], rgb(COLOR_BTNFACE)) << c.why;
  }
}

// Every row of the table becomes a control, and FindCutTexts must report just those marked cut.
// Combo box items, a hidden control and list view headers follow on the same dialog.
TEST_F(DriverTest, CutTextsAreFoundWithTheControlsFont) {
  DialogTemplate t;
  // Sizes are in dialog units. The ids are the keys the results are matched by, so a new row needs
  // an id of its own, also different from 30 and 40 used below.
  const struct {
    WORD cls;
    const char16_t* text;
    int id;
    DWORD style;
    SHORT cx, cy;
    bool cut;
    const char* why;
  } cases[] = {
      {kDialogClassStatic, u"Print quality:", 10, SS_LEFT, 80, 8, false, "a label with room"},
      {kDialogClassStatic, u"Print quality:", 11, SS_LEFTNOWORDWRAP, 20, 8, true, "one line wider than its control"},
      {kDialogClassStatic, u"Print on both sides", 12, SS_LEFT, 40, 16, false, "broken into the two lines it has"},
      {kDialogClassStatic, u"Print on both sides", 13, SS_LEFT, 40, 8, true, "two lines in the height of one"},
      {kDialogClassStatic, u"Print on both sides", 14, SS_LEFT | SS_ENDELLIPSIS, 20, 8, false, "shortened on purpose"},
      {kDialogClassButton, u"&Collate", 15, BS_AUTOCHECKBOX, 60, 10, false, "the mnemonic mark takes no room"},
      {kDialogClassButton, u"Collate copies", 16, BS_AUTOCHECKBOX, 40, 10, true, "the box leaves too little"},
      {kDialogClassButton, u"Factory Defaults...", 17, BS_PUSHBUTTON, 40, 14, true, "a push button's edge"},
      {kDialogClassButton, u"<", 18, BS_PUSHBUTTON, 4, 40, false, "one character is a mark"},
  };
  for (const auto& c : cases) t.items.push_back(Item(c.cls, c.text, static_cast<DWORD>(c.id), c.style, 5, 5, c.cx, c.cy));
  t.items.push_back(Item(kDialogClassComboBox, u"", 30, CBS_DROPDOWNLIST, 5, 60, 60, 40));
  HWND d = Open(t);
  ASSERT_NE(d, nullptr);
  SendDlgItemMessageW(d, 30, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Upper left"));
  SendDlgItemMessageW(d, 30, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Horizontal (picket fence)"));
  std::map<int, std::vector<ui::CutText>> found;
  for (const ui::CutText& f : ui::FindCutTexts(d)) found[f.id].push_back(f);
  // Uses count and not the index operator, which would add an empty entry for a missing id.
  for (const auto& c : cases) EXPECT_EQ(found.count(c.id) != 0, c.cut) << c.why;
  ASSERT_EQ(found[30].size(), 1u) << "the long item of the combo box, not the short one";
  // The item is the index in the combo box, so 1 is the second string added.
  EXPECT_EQ(found[30][0].item, 1);
  EXPECT_EQ(found[30][0].text, u"Horizontal (picket fence)");
  // Control 11 was reported as cut while it was visible, so its absence now is due to the hiding
  // alone.
  ShowWindow(GetDlgItem(d, 11), SW_HIDE);
  for (const ui::CutText& f : ui::FindCutTexts(d)) EXPECT_NE(f.id, 11) << "a hidden control shows nothing";

  // A report's column headers: one too narrow for its title is cut, the others not.
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&icc));
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 5, 100, 300, 60, d,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(40)), nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  const struct {
    const char16_t* title;
    int width;
  } columns[] = {{u"Association name", 40}, {u"Profile", 100}};
  for (int k = 0; k < 2; ++k) {
    // The column's text pointer is not const, so the title is copied into a string that lives
    // until the message returns.
    std::u16string title = columns[k].title;
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.cx = columns[k].width;
    c.pszText = title.data();
    c.iSubItem = k;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&c));
  }
  std::vector<ui::CutText> headers;
  for (const ui::CutText& f : ui::FindCutTexts(d))
    if (f.id == 40) headers.push_back(f);
  ASSERT_EQ(headers.size(), 1u) << "the narrow column's title only";
  // An item of -1 stands for the header row, and subItem is then the column.
  EXPECT_EQ(headers[0].item, -1);
  EXPECT_EQ(headers[0].subItem, 0);
  EXPECT_EQ(headers[0].text, u"Association name");
}

// A report whose columns are wider than the list scrolls sideways to each of them: a cell is cut
// only by its own column. One that cannot scroll (LVS_NOSCROLL) shows no further than its edge.
TEST_F(DriverTest, AReportCellIsCutByItsColumnOrByTheEdgeOfAListThatCannotScroll) {
  DialogTemplate t;
  HWND d = Open(t);
  ASSERT_NE(d, nullptr);
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&icc));
  using Cut = std::tuple<int, int, std::u16string>;  // row (-1 a header), column, text
  // The columns need 110 + 180 = 290 pixels in a list of 140. "Letter" fits its 180-pixel column
  // but has only about 30 pixels before the edge, so it counts as cut only where nothing can be
  // scrolled into view.
  const struct {
    DWORD style;
    std::set<Cut> cut;
    const char* why;
  } cases[] = {
      {0, {{1, 0, u"[ Custom Settings ]"}}, "a column too narrow for its text, past the edge or not"},
      {LVS_NOSCROLL,
       {{-1, 1, u"Detail"}, {0, 1, u"Letter"}, {1, 0, u"[ Custom Settings ]"}, {1, 1, u"Fast 1200"}},
       "and every text the edge cuts"},
  };
  for (const auto& c : cases) {
    // 140 pixels wide: the second column starts 30 pixels before the edge.
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | c.style, 5, 5, 140, 90, d,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(40)), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    const struct {
      const char16_t* title;
      int width;
    } columns[] = {{u"Item", 110}, {u"Detail", 180}};
    for (int k = 0; k < 2; ++k) {
      std::u16string title = columns[k].title;
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      column.cx = columns[k].width;
      column.pszText = title.data();
      column.iSubItem = k;
      SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&column));
    }
    const char16_t* rows[][2] = {{u"Paper Size:", u"Letter"}, {u"[ Custom Settings ]", u"Fast 1200"}};
    for (int i = 0; i < 2; ++i) {
      std::u16string item = rows[i][0], detail = rows[i][1];
      LVITEMW row{};
      row.mask = LVIF_TEXT;
      row.iItem = i;
      row.pszText = item.data();
      // Inserting the row sets the text of column 0. The second text then goes in through the same
      // structure, with iSubItem set to 1 and the row number in wParam.
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
      row.iSubItem = 1;
      row.pszText = detail.data();
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&row));
    }
    // A set, because the order in which the cuts are found does not matter. The dialog has no
    // controls of its own, so whatever is found comes from the list.
    std::set<Cut> found;
    for (const ui::CutText& f : ui::FindCutTexts(d)) found.emplace(f.item, f.subItem, f.text);
    EXPECT_EQ(found, c.cut) << c.why;
    // Must go before the next round: its successor takes the same id and place, and a search of
    // the dialog would report the cells of both.
    DestroyWindow(list);
  }
}

// A visible control that reaches past its page's client area is cut by the edge, though its
// text fits the control; one inside, or hidden, is not.
TEST_F(DriverTest, AControlPastThePagesEdgeIsCut) {
  DialogTemplate owner;
  HWND sheet = Open(owner);
  ASSERT_NE(sheet, nullptr);
  DialogTemplate t;
  // The page is 100 x 60 units. Control 11 reaches 60 + 90 = 150 across and control 12 reaches 55
  // + 10 = 65 down, so both pass an edge; control 10 ends at 65 across and 15 down, and 13 would
  // end at 170 but gets hidden.
  t.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
  t.cx = 100;
  t.cy = 60;
  t.items.push_back(Item(kDialogClassButton, u"Inside", 10, BS_AUTOCHECKBOX, 5, 5, 60, 10));
  t.items.push_back(Item(kDialogClassButton, u"Past the right", 11, BS_AUTOCHECKBOX, 60, 20, 90, 10));
  t.items.push_back(Item(kDialogClassButton, u"Below", 12, BS_AUTOCHECKBOX, 5, 55, 60, 10));
  t.items.push_back(Item(kDialogClassButton, u"Hidden past", 13, BS_AUTOCHECKBOX, 80, 40, 90, 10));
  bytes_.push_back(Bytes(t, u"MS Sans Serif", 8));
  // Created directly and not through Open, since it needs the sheet as its parent. It is not added
  // to dialogs_ because a child is destroyed together with its parent.
  HWND d = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes_.back().data()), sheet,
                                      Recorder, 0);
  ASSERT_NE(d, nullptr);
  ShowWindow(GetDlgItem(d, 13), SW_HIDE);
  std::map<int, std::vector<ui::CutText>> found;
  for (const ui::CutText& f : ui::FindCutTexts(d)) found[f.id].push_back(f);
  EXPECT_EQ(found.count(10), 0u);
  ASSERT_EQ(found.count(11), 1u);
  EXPECT_LT(found[11][0].room.cx, found[11][0].needed.cx);
  EXPECT_EQ(found[11][0].text, u"Past the right");
  EXPECT_EQ(found.count(12), 1u);
  EXPECT_EQ(found.count(13), 0u);
  // The page inside its sheet is walked as the sheet's part; the sheet's own edge is not a page's.
  size_t fromSheet = 0;
  for (const ui::CutText& f : ui::FindCutTexts(sheet)) fromSheet += f.id == 11 || f.id == 12 ? 1 : 0;
  EXPECT_EQ(fromSheet, 2u);
}

TEST_F(DriverTest, APasswordIsDrawnMasked) {
  // The same picture as an edit that holds the mask characters themselves.
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassEdit, u"", 10, WS_BORDER | ES_PASSWORD, 5, 5, 80, 12));
  t.items.push_back(Item(kDialogClassEdit, u"", 11, WS_BORDER, 5, 25, 80, 12));
  HWND d = Open(t);
  ASSERT_NE(d, nullptr);
  SetDlgItemTextW(d, 10, u"secret");
  SetDlgItemTextW(d, 11, u"******");
  // With the focus in neither edit, no caret can make one picture differ from the other.
  SetFocus(nullptr);
  const ui::Snapshot masked = ui::TakeSnapshot(GetDlgItem(d, 10));
  const ui::Snapshot plain = ui::TakeSnapshot(GetDlgItem(d, 11));
  EXPECT_TRUE(masked == plain);
  // The control check: the same word unmasked must look different, or the equality above would
  // prove nothing.
  SetDlgItemTextW(d, 11, u"secret");
  EXPECT_FALSE(masked == ui::TakeSnapshot(GetDlgItem(d, 11)));
}

// ---- dialog units --------------------------------------------------------------------------

TEST_F(DriverTest, MapDialogRectOfAPageFollowsTheDialogFont) {
  // Pixels of a 336 x 237 unit page; the metrics are those of the faces fontconfig gives our
  // GDI for each name (FreeType), so they hold for the project's font set.
  struct {
    const char16_t* face;
    WORD points;
    LONG width, height;
  } const cases[] = {
      {u"MS Sans Serif", 8, 588, 385},
      {u"MS Shell Dlg", 8, 588, 385},
      {u"Tahoma", 8, 588, 385},
      {u"Segoe UI", 9, 588, 415},
      {u"MS Sans Serif", 10, 672, 444},
      {u"Arial", 12, 756, 504},
  };
  for (const auto& c : cases) {
    DialogTemplate t;
    HWND d = Open(t, c.face, c.points);
    ASSERT_NE(d, nullptr);
    RECT r{0, 0, 336, 237};
    ASSERT_TRUE(MapDialogRect(d, &r));
    // These are the system font's units and not this dialog's, so they are only checked to be
    // positive.
    const LONG units = GetDialogBaseUnits();
    EXPECT_GT(units, 0);
    EXPECT_EQ(r.right, c.width) << std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face));
    EXPECT_EQ(r.bottom, c.height);
    DestroyWindow(d);
  }
}

// ---- help and context menus ----------------------------------------------------------------

TEST_F(DriverTest, HelpFromF1AndFromTheContextHelpButton) {
  DialogTemplate t;
  t.style = DS_CONTEXTHELP;
  t.items.push_back(Item(kDialogClassEdit, u"", 30, WS_TABSTOP | WS_BORDER, 5, 5, 80, 12));
  t.items.push_back(Item(kDialogClassButton, u"Staple", 31, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 25, 60, 10));
  HWND d = Open(t);
  ASSERT_NE(d, nullptr);
  // The test asks for the button by the dialog style DS_CONTEXTHELP; the window has to carry it as
  // the extended style.
  ASSERT_TRUE(GetWindowLongPtrW(d, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
  HWND edit = GetDlgItem(d, 30), check = GetDlgItem(d, 31);
  SetWindowContextHelpId(edit, 7001);

  ui::Focus(edit);
  g_seen.clear();
  ui::PressKey(VK_F1);
  auto help = SeenOf(WM_HELP);
  // A control passes an unhandled WM_HELP up to its parent, and Recorder answers it there. More
  // than one entry would mean it was sent on again.
  ASSERT_EQ(help.size(), 1u) << "F1 in a control climbs to the dialog once";
  EXPECT_EQ(help[0].help.iContextType, HELPINFO_WINDOW);
  EXPECT_EQ(help[0].help.iCtrlId, 30);
  EXPECT_EQ(help[0].help.hItemHandle, edit);
  EXPECT_EQ(help[0].help.dwContextId, 7001u);

  // The caption's "?" button, then a click on the check box: help for it, and no click.
  RECT wr;
  GetWindowRect(d, &wr);
  POINT help_button{0, 0};
  bool found = false;
  // Asks the window itself where the button is, going left from the right edge through the top 30
  // rows until a point answers HTHELP. The test thus needs no knowledge of the caption's
  // measurements. The cast to WORD packs the low 16 bits of the screen coordinates, as
  // WM_NCHITTEST expects.
  for (int x = wr.right - 1; x > wr.left && !found; --x)
    for (int y = wr.top; y < wr.top + 30 && !found; ++y)
      if (SendMessageW(d, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))) == HTHELP)
        help_button = POINT{x, y}, found = true;
  ASSERT_TRUE(found) << "the caption has a context-help button";
  g_seen.clear();
  // The first click turns help mode on and the second is taken as the question. Their order
  // matters, and nothing may be clicked in between.
  EXPECT_TRUE(ui::ClickScreen(help_button));
  EXPECT_TRUE(ui::Click(check));
  help = SeenOf(WM_HELP);
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].help.iCtrlId, 31);
  EXPECT_EQ(help[0].help.hItemHandle, check);
  POINT at = help[0].help.MousePos;
  ScreenToClient(check, &at);
  RECT cr;
  GetClientRect(check, &cr);
  EXPECT_TRUE(PtInRect(&cr, at)) << "MousePos is the click's screen point";
  EXPECT_EQ(ui::CheckStateOf(check), BST_UNCHECKED) << "the help click is not a click";
  EXPECT_TRUE(SeenOf(WM_COMMAND).empty());
  // Help mode lasts one click.
  EXPECT_TRUE(ui::Click(check));
  EXPECT_EQ(ui::CheckStateOf(check), BST_CHECKED);
  // g_seen has not been cleared since the help click, so a count still at one shows that the last
  // click sent no further WM_HELP.
  EXPECT_EQ(SeenOf(WM_HELP).size(), 1u);
}

// Opens the context menu in three ways. wParam names the window in each case; lParam is a screen
// point for the mouse and -1 for the keyboard, by which a handler can tell them apart.
TEST_F(DriverTest, ContextMenuFromTheRightButtonAndTheKeyboard) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassListBox, u"", 40, WS_TABSTOP | WS_BORDER, 5, 5, 80, 40));
  HWND d = Open(t);
  ASSERT_NE(d, nullptr);
  HWND list = GetDlgItem(d, 40);
  struct {
    bool mouse;
    BYTE vk;
    UINT mods;
    const char* why;
  } const cases[] = {
      {true, 0, 0, "a right click gives the screen point"},
      {false, VK_F10, ui::kShift, "Shift+F10 gives -1"},
      {false, VK_APPS, 0, "the menu key gives -1"},
  };
  for (const auto& c : cases) {
    ui::Focus(list);
    g_seen.clear();
    if (c.mouse) ui::Click(list, POINT{10, 12}, ui::MouseButton::kRight);
    else ui::PressKey(c.vk, c.mods);
    const auto menus = SeenOf(WM_CONTEXTMENU);
    ASSERT_EQ(menus.size(), 1u) << c.why;
    EXPECT_EQ(reinterpret_cast<HWND>(menus[0].wParam), list) << c.why;
    if (c.mouse) {
      // The click was given in the list's client coordinates, while the message carries screen
      // coordinates.
      POINT p{10, 12};
      ClientToScreen(list, &p);
      EXPECT_EQ(GET_X_LPARAM(menus[0].lParam), p.x) << c.why;
      EXPECT_EQ(GET_Y_LPARAM(menus[0].lParam), p.y) << c.why;
    } else {
      EXPECT_EQ(menus[0].lParam, -1) << c.why;
    }
  }
}

// ---- owner drawing -------------------------------------------------------------------------

TEST_F(DriverTest, OwnerDrawnControlsAskTheirDialog) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassButton, u"", 50, BS_OWNERDRAW | WS_TABSTOP, 5, 5, 50, 14));
  t.items.push_back(Item(kDialogClassListBox, u"", 51, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER, 5, 25, 80, 70));
  t.items.push_back(Item(kDialogClassStatic, u"", 52, SS_OWNERDRAW, 100, 5, 40, 20));
  HWND d = Open(t);
  ASSERT_NE(d, nullptr);
  HWND list = GetDlgItem(d, 51);
  for (const char16_t* s : {u"a", u"b", u"c"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageW(list, LB_SETITEMDATA, 2, 0x5150);
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  // The question was asked while Open created the dialog, and Recorder answered it with 20.
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 20) << "WM_MEASUREITEM set the height";
  // Drops the draw requests from showing and filling the dialog, so that the counts below belong
  // to one painting.
  g_seen.clear();
  // Called for its side effect: painting the whole dialog sends one WM_DRAWITEM for each
  // owner-drawn part.
  ui::TakeSnapshot(d);
  std::map<UINT, std::vector<DRAWITEMSTRUCT>> byId;
  for (const auto& s : SeenOf(WM_DRAWITEM)) byId[s.draw.CtlID].push_back(s.draw);
  ASSERT_EQ(byId[50].size(), 1u);
  EXPECT_EQ(byId[50][0].CtlType, ODT_BUTTON);
  EXPECT_EQ(byId[50][0].itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  ASSERT_EQ(byId[52].size(), 1u);
  EXPECT_EQ(byId[52][0].CtlType, ODT_STATIC);
  ASSERT_EQ(byId[51].size(), 3u);
  // The list is 70 units high, about 113 pixels, so three items of 20 fit and are drawn from the
  // top down. A smaller list or more items would change the number of requests.
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(byId[51][i].CtlType, ODT_LISTBOX);
    EXPECT_EQ(byId[51][i].itemID, i);
    EXPECT_EQ((byId[51][i].itemState & ODS_SELECTED) != 0, i == 2) << i;
    EXPECT_EQ(byId[51][i].rcItem.bottom - byId[51][i].rcItem.top, 20);
  }
  EXPECT_EQ(byId[51][2].itemData, 0x5150u);
}

// ---- timers and hot keys -------------------------------------------------------------------

std::vector<UINT_PTR> g_procTicks;
// Notes which timer called. A test compares the number of entries, so it has to empty g_procTicks
// first.
void TimerCallback(HWND, UINT, UINT_PTR id, DWORD) { g_procTicks.push_back(id); }

// Moves the platform's clock by hand instead of waiting, which makes the number of ticks exact.
TEST_F(DriverTest, TimersFollowThePlatformClock) {
  DialogTemplate t;
  HWND d = Open(t);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(SetTimer(d, 5, 100, nullptr), 5u);
  // Without a window the id passed in is ignored; the returned one is needed to stop the timer.
  const UINT_PTR free = SetTimer(nullptr, 0, 250, TimerCallback);
  ASSERT_NE(free, 0u);
  g_procTicks.clear();
  // The clock stands at 50, 110, 115, 215 and 315 after the steps. The 100 ms timer has ticked
  // once by 110, not again at 115, and three times by 315; the 250 ms timer ticks first at 315. No
  // step passes more than one period, so merged ticks cannot blur the counts.
  struct {
    DWORD advance;
    size_t windowTicks;
    size_t procTicks;
  } const steps[] = {{50, 0, 0}, {60, 1, 0}, {5, 1, 0}, {100, 2, 0}, {100, 3, 1}};
  g_seen.clear();
  for (const auto& s : steps) {
    ui::AdvanceClock(s.advance);
    ui::Pump();
    EXPECT_EQ(SeenOf(WM_TIMER).size(), s.windowTicks) << s.advance;
    EXPECT_EQ(g_procTicks.size(), s.procTicks) << s.advance;
  }
  EXPECT_EQ(SeenOf(WM_TIMER)[0].wParam, 5u);
  EXPECT_TRUE(KillTimer(d, 5));
  // The second call finds no such timer any more and must say so.
  EXPECT_FALSE(KillTimer(d, 5));
  KillTimer(nullptr, free);
  // Long enough for both timers to fire again, so unchanged counts show that they are stopped.
  ui::AdvanceClock(1000);
  ui::Pump();
  EXPECT_EQ(SeenOf(WM_TIMER).size(), 3u);
  EXPECT_EQ(g_procTicks.size(), 1u);
}

// Registers Alt+P, then checks that it is taken before the focused edit sees it while P alone is
// not.
TEST_F(DriverTest, HotKeysTakeTheirKeys) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassEdit, u"", 60, WS_TABSTOP | WS_BORDER, 5, 5, 80, 12));
  HWND d = Open(t);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(RegisterHotKey(d, 77, MOD_ALT, 'P'));
  EXPECT_FALSE(RegisterHotKey(d, 78, MOD_ALT, 'P'));
  // Read directly after the refused call, before another call can change the last error.
  EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
  HWND edit = GetDlgItem(d, 60);
  ui::Focus(edit);
  g_seen.clear();
  ui::PressKey('P', ui::kAlt);
  ui::PressKey('P');
  const auto hot = SeenOf(WM_HOTKEY);
  ASSERT_EQ(hot.size(), 1u) << "only Alt+P";
  EXPECT_EQ(hot[0].wParam, 77u);
  // The low word holds the modifiers and the high word the virtual key.
  EXPECT_EQ(LOWORD(hot[0].lParam), MOD_ALT);
  EXPECT_EQ(HIWORD(hot[0].lParam), 'P');
  // A single letter also shows that Alt+P typed nothing. It is small because Shift was not down.
  EXPECT_EQ(ui::TextOf(edit), u"p") << "a plain P still types";
  EXPECT_TRUE(UnregisterHotKey(d, 77));
  EXPECT_FALSE(UnregisterHotKey(d, 77));
}

// ---- text ----------------------------------------------------------------------------------

TEST(DrawTextLayout, RightToLeftReadingAndTabs) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 0, 0, 0, 0, u"MS Sans Serif");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE ab{};
  GetTextExtentPoint32W(dc, u"ab", 2, &ab);
  // The box runs from 10 to 210. For a text 12 pixels wide the expected left edges would be 10 at
  // the left, 198 at the right and 10 + 188 / 2 = 104 in the centre.
  struct {
    UINT format;
    LONG left;  // of the text after DT_CALCRECT within a 200-pixel box at x 10
    const char* why;
  } const cases[] = {
      {DT_LEFT, 10, "left"},
      {DT_RIGHT, 210 - ab.cx, "right"},
      {DT_RTLREADING, 210 - ab.cx, "right-to-left reading starts at the right"},
      {DT_RTLREADING | DT_RIGHT, 10, "and its right is the left"},
      {DT_CENTER | DT_RTLREADING, 10 + (200 - ab.cx) / 2, "centred stays centred"},
  };
  for (const auto& c : cases) {
    RECT r{10, 0, 210, 20};
    ASSERT_GT(DrawTextW(dc, u"ab", 2, &r, c.format | DT_SINGLELINE | DT_CALCRECT), 0) << c.why;
    // A box of its own, because DT_CALCRECT has changed r.
    RECT box{10, 0, 210, 20};
    // Where ink lands tells the alignment: draw and find the first dark column.
    BITMAPINFO bmi{};
    // The negative height stores the rows from the top down, so pixel (x, y) is at y * 220 + x.
    // Rows of 32-bit pixels need no padding.
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 220, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    PatBlt(dc, 0, 0, 220, 20, WHITENESS);
    DrawTextW(dc, u"ab", 2, &box, c.format | DT_SINGLELINE);
    int first = -1;
    // Goes column by column from the left, so the first pixel that is not white gives the left
    // edge of the ink. The mask drops the fourth byte, which holds no colour.
    for (int x = 0; x < 220 && first < 0; ++x)
      for (int y = 0; y < 20; ++y)
        if ((static_cast<const DWORD*>(bits)[y * 220 + x] & 0xFFFFFF) != 0xFFFFFF) {
          first = x;
          break;
        }
    // GDI does not delete a bitmap that is still selected, so the old one goes back first. Both
    // steps come before the ASSERT, which may leave the function.
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    ASSERT_GE(first, 0) << c.why;
    // Two pixels of tolerance, since a letter's ink need not start exactly at its left edge.
    EXPECT_NEAR(first, c.left, 2) << c.why;
  }
  // Tab stops: one stop is a spacing, more are places.
  const INT every[] = {40};
  const INT places[] = {30, 100};
  // With the single stop 40, two tabs end at 80. With the places 30 and 100 the second tab goes to
  // 100, and "ab" followed by a tab continues at 30, which requires "ab" to be narrower than 30
  // pixels.
  EXPECT_EQ(LOWORD(GetTabbedTextExtentW(dc, u"\t", 1, 1, every)), 40);
  EXPECT_EQ(LOWORD(GetTabbedTextExtentW(dc, u"\t\t", 2, 1, every)), 80);
  EXPECT_EQ(LOWORD(GetTabbedTextExtentW(dc, u"\t\t", 2, 2, places)), 100);
  EXPECT_EQ(LOWORD(GetTabbedTextExtentW(dc, u"ab\tab", 5, 2, places)), 30 + ab.cx);
  // The font is taken out of the context before it is deleted, and the context goes last.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}

// ---- list box layout -----------------------------------------------------------------------

TEST_F(DriverTest, ListBoxTabStopsColumnsAndHorizontalExtent) {
  DialogTemplate t;
  t.items.push_back(Item(kDialogClassListBox, u"", 70, WS_BORDER | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT, 5, 5, 150, 30));
  t.items.push_back(Item(kDialogClassListBox, u"", 71, WS_BORDER | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT, 5, 40, 150, 30));
  t.items.push_back(Item(kDialogClassListBox, u"", 72, WS_BORDER | WS_HSCROLL | LBS_NOINTEGRALHEIGHT, 5, 75, 80, 30));
  HWND d = Open(t, u"MS Sans Serif", 8);
  ASSERT_NE(d, nullptr);

  // Tabs: an item "a\tb" draws its "b" at the stop, in quarters of the average character.
  HWND tabs = GetDlgItem(d, 70);
  SendMessageW(tabs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"\tX"));
  // Leftmost black pixel in the first rows of the list's picture, or -1 if there is none. Two
  // pixels are skipped on each side so that the border is not taken for text.
  auto firstInk = [&](HWND list) {
    const ui::Snapshot s = ui::TakeSnapshot(list);
    for (int x = 2; x < s.width - 2; ++x)
      for (int y = 2; y < 16 && y < s.height; ++y)
        if (s.pixels[static_cast<size_t>(y * s.width + x)] == 0) return x;
    return -1;
  };
  const int defaultStop = firstInk(tabs);
  const INT stop = 64;
  // A single stop is repeated as a spacing, so the first tab now ends at 64 units.
  ASSERT_TRUE(SendMessageW(tabs, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
  const int wideStop = firstInk(tabs);
  // 4 x 8 units are one average character, so units.right is its width in pixels. At 7 pixels the
  // difference of 64 - 32 = 32 units is 32 * 7 / 4 = 56 pixels.
  RECT units{0, 0, 4, 8};
  MapDialogRect(d, &units);
  ASSERT_GT(defaultStop, 0);
  // 32 units by default, 64 after; the dialog's own unit is its font's quarter character.
  EXPECT_NEAR(wideStop - defaultStop, 32 * units.right / 4, 2);

  // Columns: items fill a column top to bottom, then the next one.
  HWND cols = GetDlgItem(d, 71);
  SendMessageW(cols, LB_SETITEMHEIGHT, 0, 10);
  SendMessageW(cols, LB_SETCOLUMNWIDTH, 60, 0);
  for (const char16_t* s : {u"1", u"2", u"3", u"4", u"5"}) SendMessageW(cols, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  RECT client;
  GetClientRect(cols, &client);
  // The list is about 49 pixels high with its border, so four items of 10 fit in a column. The
  // five strings are just enough for item perColumn to exist; a taller list would need more.
  const int perColumn = client.bottom / 10;
  ASSERT_GT(perColumn, 0);
  // With four items in a column, item 3 is the last of the first column, at (0, 30), and item 4
  // starts the second, at (60, 0).
  struct {
    int item;
    int column;
    int row;
  } cells[] = {{0, 0, 0}, {perColumn - 1, 0, perColumn - 1}, {perColumn, 1, 0}};
  for (const auto& c : cells) {
    RECT r{};
    ASSERT_NE(SendMessageW(cols, LB_GETITEMRECT, static_cast<WPARAM>(c.item), reinterpret_cast<LPARAM>(&r)), LB_ERR);
    EXPECT_EQ(r.left, c.column * 60) << c.item;
    EXPECT_EQ(r.top, c.row * 10) << c.item;
    // Three pixels in from the corner is well inside a cell of 60 x 10. The answer's low word is
    // the item's index.
    EXPECT_EQ(LOWORD(SendMessageW(cols, LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(r.left + 3), static_cast<WORD>(r.top + 3)))),
              c.item);
  }

  // The horizontal extent widens every item past the client.
  HWND wide = GetDlgItem(d, 72);
  SendMessageW(wide, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"a long line of text that does not fit"));
  // The extent is in pixels and is set by the program; the list box does not work it out from its
  // texts. The list itself is 80 units, about 140 pixels, wide.
  SendMessageW(wide, LB_SETHORIZONTALEXTENT, 400, 0);
  EXPECT_EQ(SendMessageW(wide, LB_GETHORIZONTALEXTENT, 0, 0), 400);
  RECT r{};
  SendMessageW(wide, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.right - r.left, 400);
}

}  // namespace
