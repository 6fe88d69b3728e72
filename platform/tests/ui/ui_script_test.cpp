// Scripts: what parses, and a run over a dialog and a message box.
#include "platform/ui_script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/ui_driver.h"
#include "ui/dialog_builders.h"

namespace {

namespace ui = qv::platform::ui;
using qv::platform::uitest::Item;

TEST(UiScriptParse, CommandsAndTheirErrors) {
  struct {
    const char* text;
    const char* error;  // empty: parses
  } const cases[] = {
      {"click 1001\n# comment\n\n  type \"two words\"\nkey Shift+Tab\nselect 1002 Letter size\npress OK\npage 2\n"
       "file C:\\My Files\\a.csv\nwait \"Printer Properties\"\nexpect 0x3E9 checked true\nexpect 5 text \"a \\\"b\\\"\"\nsleep 50",
       ""},
      {"dance 1", "line 1: unknown command \"dance\""},
      {"\nclick", "line 2: click takes 1 argument"},
      {"click abc", "line 1: \"abc\" is not a control id"},
      {"key Hyper+Q", "line 1: unknown key \"Hyper+Q\""},
      {"key F13", "line 1: unknown key \"F13\""},
      {"type \"open", "line 1: a quote is not closed"},
      {"page 0", "line 1: page takes a number from 1"},
      {"sleep -5", "line 1: sleep takes milliseconds"},
      {"expect 5 visible true", "line 1: expect checks checked, text, enabled, drawn or count"},
      {"await 5 count many", "line 1: a count is a number"},
      {"await 5 shown true", "line 1: await checks checked, text, enabled, drawn or count"},
      {"expect 5 checked", "line 1: expect needs more arguments"},
      {"press", "line 1: press needs a text"},
      {"click 99999999999", "line 1: \"99999999999\" is not a control id"},
      {"toggle 1214", "line 1: toggle needs more arguments"},
      {"toggle tree \"Tray 3\"", "line 1: \"tree\" is not a control id"},
      {"drag 1102", "line 1: drag takes 2 arguments"},
      {"drag list/1 1103", "line 1: \"list\" is not a control id"},
      {"drag 1102/0 1103/", "line 1: \"1103/\" names no item after the /"},
      {"rclick", "line 1: rclick takes 1 argument"},
      {"rclick tree Paper", "line 1: \"tree\" is not a control id"},
  };
  // An empty expected error stands for two things at once: ParseScript returns true and leaves the
  // error string empty. A failing row must match the whole message, including the line number.
  for (const auto& c : cases) {
    std::vector<ui::ScriptStep> steps;
    std::string error;
    const bool ok = ui::ParseScript(c.text, steps, error);
    EXPECT_EQ(ok, std::string(c.error).empty()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  std::vector<ui::ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(ui::ParseScript(cases[0].text, steps, error));
  ASSERT_EQ(steps.size(), 11u);
  EXPECT_EQ(steps[1].args, (std::vector<std::string>{"two words"}));
  EXPECT_EQ(steps[1].line, 4);
  // The last argument of select takes the rest of the line, so an item text with a space needs no
  // quotes.
  EXPECT_EQ(steps[3].args, (std::vector<std::string>{"1002", "Letter size"}));
  // Outside quotes a backslash is an ordinary character, which lets Windows paths be written
  // plainly; inside quotes, as in the step checked below, \" stands for a quote.
  EXPECT_EQ(steps[6].args[0], "C:\\My Files\\a.csv");
  EXPECT_EQ(steps[9].args, (std::vector<std::string>{"5", "text", "a \"b\""}));
}

// The other dialog procedures here hand on to this one what they don't finish themselves, so it
// supplies the closing by OK or Cancel for all of them. FALSE leaves a message to the dialog
// manager.
INT_PTR ScriptDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    HWND combo = GetDlgItem(dialog, 1002);
    for (const char16_t* s : {u"Letter", u"A4"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wParam) == 1004) {
    // MessageBoxW runs a second modal wait inside this handler, so the script's next steps act on
    // the box and not on the dialog. Edit 1003 changes only after the box is answered: pressing No
    // gives "kept".
    const int r = MessageBoxW(dialog, u"Reset?", u"Printer", MB_YESNO);
    SetDlgItemTextW(dialog, 1003, r == IDYES ? u"reset" : u"kept");
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    // The button's id becomes the return value of DialogBoxIndirectParamW, which is how a test
    // tells a dialog closed by OK from one that was cancelled.
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

std::vector<BYTE> ScriptDialog() {
  qv::platform::DialogTemplate t;
  t.items.push_back(Item(kDialogClassButton, u"&Duplex", 1001, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 80, 10));
  t.items.push_back(Item(kDialogClassComboBox, u"", 1002, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 7, 58, 80, 60));
  t.items.push_back(Item(kDialogClassEdit, u"", 1003, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 40, 80, 12));
  t.items.push_back(Item(kDialogClassButton, u"&Reset", 1004, BS_PUSHBUTTON | WS_TABSTOP, 100, 7, 50, 14));
  t.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 90, 50, 14));
  t.items.push_back(Item(kDialogClassButton, u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 150, 90, 50, 14));
  return qv::platform::uitest::Bytes(t);
}

// The first two members report the script, result is what the dialog returned, and steps counts
// the calls of the step callback.
struct Outcome {
  bool ok;
  std::string error;
  INT_PTR result;
  int steps;
};

// Runs a script over a modal dialog and returns when that dialog has closed. The default template
// is built afresh for each call and lives until the call ends, long enough for the dialog to read
// it.
Outcome RunScript(const char* text, DLGPROC proc = ScriptDialogProc, const std::vector<BYTE>& bytes = ScriptDialog()) {
  std::vector<ui::ScriptStep> steps;
  std::string error;
  EXPECT_TRUE(ui::ParseScript(text, steps, error)) << error;
  ui::ScriptRun run(steps);
  int seen = 0;
  run.OnStep([&](const ui::ScriptStep&, HWND) { ++seen; });
  // Start comes before the dialog is opened because the next call blocks until EndDialog; the
  // steps can only run from within that wait. The run and the counter are locals that outlive it.
  run.Start();
  const INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr, proc, 0);
  // The members of a braced list are initialized from left to right, so Finish has filled error
  // before it is copied into the second member. Swapping those two members would return the text
  // from before Finish.
  Outcome o{run.Finish(error), error, r, seen};
  return o;
}

TEST(UiScriptRun, Typing) {
  const Outcome o = RunScript("click 1003\ntype hello\nexpect 1003 text hello\npress OK");
  EXPECT_TRUE(o.ok) << o.error;
}

TEST(UiScriptRun, StepsRunInTheWaitingWindowsAndAFailureNamesItsLine) {
  // The wait for Printer and the press of No run in the message box that Reset opens; the steps
  // after them are back in the dialog. Button texts match without the mnemonic mark: "Reset" finds
  // "&Reset".
  const Outcome good = RunScript(
      "wait Driver\nclick 1001\nexpect 1001 checked true\nselect 1002 A4\nclick 1003\ntype hello\n"
      "expect 1003 text hello\npress Reset\nwait Printer\npress No\nexpect 1003 text kept\nexpect 1004 enabled 1\n"
      "key Tab\nkey Shift+Tab\npress OK");
  EXPECT_TRUE(good.ok) << good.error;
  EXPECT_EQ(good.result, IDOK);
  EXPECT_EQ(good.steps, 15);

  struct {
    const char* text;
    const char* error;
  } const failures[] = {
      {"click 1001\nexpect 1001 checked false\npress OK", "line 2: expect: control 1001 is checked"},
      {"wait Other", "line 1: wait: the window waiting is \"Driver\""},
      {"press 4242", "line 1: press: no button 4242"},
      {"page 1", "line 1: page: the window waiting is no property sheet"},
      {"press OK\nclick 1001", "line 2: click: no window was waiting for this step"},
  };
  for (const auto& f : failures) {
    const Outcome o = RunScript(f.text);
    EXPECT_FALSE(o.ok) << f.text;
    EXPECT_EQ(o.error, f.error) << f.text;
  }
  EXPECT_EQ(RunScript("click 1001\nexpect 1001 checked false\npress OK").result, IDCANCEL) << "a failure cancels the dialog";
}

// A third paper size that another thread adds 150 ms after the dialog opened, by a message
// sent to the dialog's thread, as a search worker hands over what it found.
std::thread g_adder;
// Starts the late sender and then hands WM_INITDIALOG on as well, so the combo box gets Letter and
// A4 from the shared procedure while the thread still sleeps.
INT_PTR LateItemDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    HWND combo = GetDlgItem(dialog, 1002);
    // The combo box handle is captured by value because the thread runs on after this call has
    // returned.
    g_adder = std::thread([combo] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      // A message sent from another thread is carried out by the thread that owns the window, and
      // only when that one handles messages. The item therefore can't appear while a step keeps
      // the dialog's thread busy.
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A3"));
    });
  }
  return ScriptDialogProc(dialog, msg, wParam, lParam);
}

TEST(UiScriptRun, CountsAndWaitsForWhatAnotherThreadBrings) {
  struct {
    const char* text;
    const char* error;  // empty: passes
  } const cases[] = {
      // At once the list has its two items; the third comes while await handles the messages.
      {"expect 1002 count 2\nawait 1002 count 3\nselect 1002 A3\npress OK", ""},
      {"expect 1002 count 3\npress OK", "line 1: expect: control 1002 holds 2 items"},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = RunScript(c.text, LateItemDialogProc);
    // The thread must be joined after each case: assigning a new thread to g_adder while the old
    // one is still joinable would terminate the program. Joining also waits out the 150 ms when
    // the dialog has closed earlier.
    g_adder.join();
    EXPECT_EQ(o.ok, std::string(c.error).empty()) << c.text;
    EXPECT_EQ(o.error, c.error) << c.text;
    // The time taken is bounded so that an await that fails to go on when the third item arrives
    // shows up as a failure, even if the script passes in the end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.text;
  }
}

TEST(UiScriptRun, AnIdThatTwoPagesUseNamesTheShownControl) {
  // A hidden page's edit 1003 stands before the shown one, as the selector's pages share ids.
  qv::platform::DialogTemplate t;
  qv::platform::DialogItem hidden = Item(kDialogClassEdit, u"hidden page", 1003, WS_BORDER, 7, 40, 80, 12);
  // The style is changed after Item has built the control, since it must be hidden yet stay first
  // in the template. A plain search by id would stop at this one.
  hidden.style &= ~static_cast<DWORD>(WS_VISIBLE);
  t.items.push_back(hidden);
  t.items.push_back(Item(kDialogClassEdit, u"", 1003, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 40, 80, 12));
  t.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 90, 50, 14));
  // The two edits share a rectangle and an id but not their text, so reading the hidden one would
  // give "hidden page" and fail the expect step.
  const Outcome o = RunScript("click 1003\ntype shown\nexpect 1003 text shown\npress OK", ScriptDialogProc,
                              qv::platform::uitest::Bytes(t));
  EXPECT_TRUE(o.ok) << o.error;
}

// A dialog holding a tab strip (1200, of two tabs) and, above it in the z-order, a page made in
// the strip's body with check box 1201, as the administrator's dialog holds its pages. The strip
// clips its siblings when g_clipSiblings is set; the tab chosen goes into g_chosenTab.
bool g_clipSiblings = false;
// -1 means that the dialog was told of no tab change; the tabs themselves count from 0.
int g_chosenTab = -1;

// Builds the strip and its page in WM_INITDIALOG, so the template needs only the OK button.
// Notifications are noted and still passed on.
INT_PTR TabPageDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    // Without WS_CLIPSIBLINGS the strip paints its whole rectangle, including the part where the
    // page lies, and so covers the page's check box although the page is above it in the z-order.
    HWND tabs = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | (g_clipSiblings ? WS_CLIPSIBLINGS : 0), 5,
                                5, 300, 150, dialog, reinterpret_cast<HMENU>(1200), nullptr, nullptr);
    for (const char16_t* text : {u"One", u"Two"}) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<char16_t*>(text);
      // The present item count serves as the index of the new tab, so each one is appended: One
      // goes to 0 and Two to 1.
      SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)),
                   reinterpret_cast<LPARAM>(&item));
    }
    HWND page = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 40, 280, 100, dialog, nullptr, nullptr,
                                nullptr);
    // Raises the page above the strip explicitly; the two flags make the zero position and size be
    // ignored.
    SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The check box is a child of the page and not of the dialog, so its position counts from the
    // page's corner, and a script step naming 1201 has to look deeper than the dialog's direct
    // children.
    CreateWindowExW(0, u"Button", u"Page box", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 5, 5, 120, 16, page,
                    reinterpret_cast<HMENU>(1201), nullptr, nullptr);
    return TRUE;
  }
  // The strip sends TCN_SELCHANGE after the selection has moved, so TCM_GETCURSEL already gives
  // the new tab. Setting the tab by TCM_SETCURSEL sends no such notification, so a value here
  // shows that the tab was chosen as a user would.
  if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == TCN_SELCHANGE)
    g_chosenTab = static_cast<int>(SendDlgItemMessageW(dialog, 1200, TCM_GETCURSEL, 0, 0));
  return ScriptDialogProc(dialog, msg, wParam, lParam);
}

TEST(UiScriptRun, ATabIsChosenByAClickAndAControlPaintedOverIsNotDrawn) {
  // A tab can be named by its text or by its index from 0, so "select 1200 1" picks Two. The drawn
  // check compares what is on the screen with what the control draws itself, which is why the clip
  // flag decides the result.
  struct {
    bool clip;
    const char* text;
    const char* error;  // empty: passes
  } const cases[] = {
      {true, "expect 1200 count 2\nexpect 1201 drawn true\nexpect 1200 text One\nselect 1200 Two\nexpect 1200 text Two\npress OK", ""},
      {true, "select 1200 1\nexpect 1201 drawn false\npress OK", "line 2: expect: control 1201 shows as it draws itself"},
      {true, "select 1200 Three\npress OK", "line 1: select: no item Three in control 1200"},
      // The strip is painted after the page above it, over the page's body.
      {false, "expect 1201 drawn true\npress OK", "line 1: expect: control 1201 does not show as it draws itself"},
  };
  qv::platform::DialogTemplate t;
  t.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 100, 50, 14));
  for (const auto& c : cases) {
    g_clipSiblings = c.clip;
    // Both globals are set again for each case, or a tab chosen in an earlier one would pass for
    // this one's.
    g_chosenTab = -1;
    const Outcome o = RunScript(c.text, TabPageDialogProc, qv::platform::uitest::Bytes(t));
    EXPECT_EQ(o.error, c.error) << c.text;
    // Only a script that passes gets this far, and the passing one selects Two, which is index 1.
    if (o.ok) EXPECT_EQ(g_chosenTab, 1) << c.text << ": the strip told its dialog";
  }
}

// The dialog with a window of its own beside it (as a sheet owns its side panel) holding check
// box 2001, and a window nobody owns holding check box 3001.
HWND g_owned = nullptr;
// Set while the dialog is initialized and destroyed with it, like the handle above.
HWND g_stranger = nullptr;

// With WS_POPUP the window passed as parent becomes the owner instead, and null gives a window
// without one. The two popups thus differ only in owner, place and check box id.
HWND PopupWithCheckBox(HWND owner, int x, int id) {
  HWND popup = CreateWindowExW(0, u"Static", u"Beside", WS_POPUP | WS_VISIBLE, x, 500, 120, 60, owner, nullptr,
                               nullptr, nullptr);
  CreateWindowExW(0, u"Button", u"Page", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 5, 5, 80, 16, popup,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  return popup;
}

INT_PTR OwnerDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    g_owned = PopupWithCheckBox(dialog, 600, 2001);
    g_stranger = PopupWithCheckBox(nullptr, 800, 3001);
  }
  // The second popup has no owner, so it would outlast the dialog if it were not destroyed here,
  // and stay on the screen for later tests.
  if (msg == WM_DESTROY) {
    DestroyWindow(g_owned);
    DestroyWindow(g_stranger);
  }
  return ScriptDialogProc(dialog, msg, wParam, lParam);
}

TEST(UiScriptRun, IdsReachTheWindowsTheWaitingOneOwns) {
  const Outcome good = RunScript("click 2001\nexpect 2001 checked true\nclick 1001\npress OK", OwnerDialogProc);
  EXPECT_TRUE(good.ok) << good.error;
  // Check box 3001 is visible and built just like 2001, so the missing owner is the one reason for
  // the step to find no such control.
  const Outcome stranger = RunScript("click 3001\npress OK", OwnerDialogProc);
  EXPECT_FALSE(stranger.ok);
  EXPECT_EQ(stranger.error, "line 1: click: no control 3001 in \"Driver\"") << "a window the dialog does not own";
}

// A dialog whose list box (1101), list view (1102) and tree view (1103) are dragged from and
// onto as the profile lists are: the dialog takes the capture when a drag begins and finds the
// item under the mouse when the button comes up. What it sees goes into g_events.
std::vector<std::string> g_events;
// The dialog while a drag is under way, otherwise null; it tells the button-up that ends a drag
// from any other.
HWND g_captured = nullptr;

// Names what lies under a point given in the dialog's client coordinates. The point goes to screen
// coordinates to find the window and then to that window's own, which the hit tests expect. A list
// view yields the row, or -1 beside the rows, a tree the item's text, and anything else its
// control id.
std::string ItemUnder(HWND dialog, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(dialog, &p);
  HWND over = WindowFromPoint(p);
  ScreenToClient(over, &p);
  if (over == GetDlgItem(dialog, 1102)) {
    LVHITTESTINFO hit{};
    hit.pt = p;
    return "list view " + std::to_string(SendMessageW(over, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  }
  if (over == GetDlgItem(dialog, 1103)) {
    TVHITTESTINFO hit{};
    hit.pt = p;
    auto t = reinterpret_cast<HTREEITEM>(SendMessageW(over, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // The buffer starts zeroed, so a point on no tree item gives "tree " with nothing after it.
    char16_t text[64] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = t;
    item.pszText = text;
    item.cchTextMax = 64;
    if (t) SendMessageW(over, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return "tree " + qv::Utf8FromU16(text);
  }
  return "control " + std::to_string(GetDlgCtrlID(over));
}

// Adds an entry to g_events for each drag, drop, right click and context menu, in the order they
// arrive. The tests compare the whole list, so an extra or missing notification fails them.
INT_PTR DragDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      HWND lb = GetDlgItem(dialog, 1101);
      for (const char16_t* s : {u"One", u"Two"}) SendMessageW(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      HWND lv = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, 10, 100, 140, 90,
                                dialog, reinterpret_cast<HMENU>(1102), nullptr, nullptr);
      LVCOLUMNW col{LVCF_TEXT | LVCF_WIDTH, 0, 120, const_cast<LPWSTR>(u"Profile"), 0, 0, 0, 0};
      SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
      int row = 0;
      for (const char16_t* s : {u"Alpha", u"Beta", u"Gamma"}) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row++;
        item.pszText = const_cast<LPWSTR>(s);
        SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      }
      HWND tv = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_LINESATROOT,
                                160, 100, 140, 90, dialog, reinterpret_cast<HMENU>(1103), nullptr, nullptr);
      // Each inserted item becomes the parent of the next, so Tray 3 lies under Paper. Nothing
      // here expands Paper, which makes a step that names Tray 3 deal with a nested item.
      HTREEITEM parent = TVI_ROOT;
      for (const char16_t* s : {u"Paper", u"Tray 3"}) {
        TVINSERTSTRUCTW ins{};
        ins.hParent = parent;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT;
        ins.item.pszText = const_cast<LPWSTR>(s);
        parent = reinterpret_cast<HTREEITEM>(SendMessageW(tv, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->code == LVN_BEGINDRAG) {
        g_events.push_back("begin list view " + std::to_string(reinterpret_cast<const NMLISTVIEW*>(lParam)->iItem));
      } else if (hdr->code == TVN_BEGINDRAGW) {
        // The tree gives ptDrag in its own client coordinates, while ItemUnder takes the dialog's,
        // so the point is mapped and packed first. The list view needs none of this, as its
        // notification carries the row.
        g_events.push_back("begin " + ItemUnder(dialog, [&] {
                             POINT p = reinterpret_cast<const NMTREEVIEWW*>(lParam)->ptDrag;
                             MapWindowPoints(hdr->hwndFrom, dialog, &p, 1);
                             return MAKELPARAM(p.x, p.y);
                           }()));
      } else if (hdr->code == NM_RCLICK) {
        g_events.push_back("right button on " + std::to_string(hdr->idFrom));
        // FALSE lets the control go on with its usual handling of the right click, which then
        // brings the WM_CONTEXTMENU that the tests expect as the second event.
        return FALSE;
      } else {
        return FALSE;
      }
      // Only the two drag notifications get here. The capture sends the button-up to the dialog
      // even when the mouse is over one of its controls.
      SetCapture(dialog);
      g_captured = dialog;
      return TRUE;
    }
    case WM_LBUTTONUP:
      // A button-up without a drag begun is left alone, so a drag from the list box, which
      // notifies nobody, adds no event.
      if (g_captured != dialog) return FALSE;
      g_captured = nullptr;
      ReleaseCapture();
      g_events.push_back("drop on " + ItemUnder(dialog, lParam));
      return TRUE;
    case WM_CONTEXTMENU: {
      // WM_CONTEXTMENU carries screen coordinates, unlike the button-up above, so they are turned
      // into the dialog's before ItemUnder is asked.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(dialog, &p);
      g_events.push_back("menu of " + std::to_string(GetDlgCtrlID(reinterpret_cast<HWND>(wParam))) + " over " +
                         ItemUnder(dialog, MAKELPARAM(p.x, p.y)));
      return TRUE;
    }
    default: return ScriptDialogProc(dialog, msg, wParam, lParam);
  }
}

// Holds just the list box and OK; the list view and the tree are created in WM_INITDIALOG, in
// pixels and not dialog units.
std::vector<BYTE> DragDialog() {
  qv::platform::DialogTemplate t;
  t.items.push_back(Item(kDialogClassListBox, u"", 1101, LBS_NOTIFY | WS_BORDER | WS_TABSTOP, 7, 7, 60, 40));
  t.items.push_back(Item(kDialogClassButton, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 7, 50, 14));
  return qv::platform::uitest::Bytes(t);
}

TEST(UiScriptRun, DragsAndRightClicksReachTheControlsAsAUsersDo) {
  // After the slash stands an item's text or its index from 0: "1102/Gamma 1102/0" begins on row 2
  // and drops on row 0, Alpha. Without a slash the target is the control itself.
  struct {
    const char* text;
    std::vector<std::string> events;
  } const cases[] = {
      {"drag 1102/Gamma 1102/0\npress OK", {"begin list view 2", "drop on list view 0"}},
      {"drag 1102/1 1102/Beta\npress OK", {"begin list view 1", "drop on list view 1"}},
      {"drag \"1103/Tray 3\" 1102/Alpha\npress OK", {"begin tree Tray 3", "drop on list view 0"}},
      {"drag 1103/Paper 1101\npress OK", {"begin tree Paper", "drop on control 1101"}},
      // A list box starts no drag of its own: the dialog sees nothing.
      {"drag 1101/Two 1102/Beta\npress OK", {}},
      {"rclick 1102 Beta\npress OK", {"right button on 1102", "menu of 1102 over list view 1"}},
      {"rclick 1103 \"Tray 3\"\npress OK", {"right button on 1103", "menu of 1103 over tree Tray 3"}},
      {"rclick 1101\npress OK", {"menu of 1101 over control 1101"}},
  };
  for (const auto& c : cases) {
    // The procedure only appends to the list, so events of the case before would otherwise be
    // compared too.
    g_events.clear();
    const Outcome o = RunScript(c.text, DragDialogProc, DragDialog());
    EXPECT_TRUE(o.ok) << c.text << ": " << o.error;
    EXPECT_EQ(g_events, c.events) << c.text;
  }
  // Both ends of a drag are covered: an unknown item at the source and an unknown control at the
  // target each give a message of their own.
  struct {
    const char* text;
    const char* error;
  } const failures[] = {
      {"drag 1102/Zeta 1103", "line 1: drag: no item Zeta in control 1102"},
      {"drag 1102/0 4242", "line 1: drag: no control 4242 in \"Driver\""},
      {"rclick 1103 Ink", "line 1: rclick: no item Ink in control 1103"},
  };
  for (const auto& f : failures) {
    const Outcome o = RunScript(f.text, DragDialogProc, DragDialog());
    EXPECT_FALSE(o.ok) << f.text;
    EXPECT_EQ(o.error, f.error) << f.text;
  }
}

}  // namespace
