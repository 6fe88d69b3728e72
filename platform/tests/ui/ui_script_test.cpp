// Scripts: what parses, and a run over a dialog and a message box.
#include "platform/ui_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/msgbox.h"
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
      {"expect 5 visible true", "line 1: expect checks checked, text or enabled"},
      {"expect 5 checked", "line 1: expect needs more arguments"},
      {"press", "line 1: press needs a text"},
      {"click 99999999999", "line 1: \"99999999999\" is not a control id"},
      {"toggle 1214", "line 1: toggle needs more arguments"},
      {"toggle tree \"Tray 3\"", "line 1: \"tree\" is not a control id"},
  };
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
  EXPECT_EQ(steps[3].args, (std::vector<std::string>{"1002", "Letter size"}));
  EXPECT_EQ(steps[6].args[0], "C:\\My Files\\a.csv");
  EXPECT_EQ(steps[9].args, (std::vector<std::string>{"5", "text", "a \"b\""}));
}

INT_PTR ScriptDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    HWND combo = GetDlgItem(dialog, 1002);
    for (const char16_t* s : {u"Letter", u"A4"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wParam) == 1004) {
    const int r = MessageBoxW(dialog, u"Reset?", u"Printer", MB_YESNO);
    SetDlgItemTextW(dialog, 1003, r == IDYES ? u"reset" : u"kept");
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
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

struct Outcome {
  bool ok;
  std::string error;
  INT_PTR result;
  int steps;
};

Outcome RunScript(const char* text, DLGPROC proc = ScriptDialogProc) {
  std::vector<ui::ScriptStep> steps;
  std::string error;
  EXPECT_TRUE(ui::ParseScript(text, steps, error)) << error;
  ui::ScriptRun run(steps);
  int seen = 0;
  run.OnStep([&](const ui::ScriptStep&, HWND) { ++seen; });
  run.Start();
  const std::vector<BYTE> bytes = ScriptDialog();
  const INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr, proc, 0);
  Outcome o{run.Finish(error), error, r, seen};
  return o;
}

TEST(UiScriptRun, Typing) {
  const Outcome o = RunScript("click 1003\ntype hello\nexpect 1003 text hello\npress OK");
  EXPECT_TRUE(o.ok) << o.error;
}

TEST(UiScriptRun, StepsRunInTheWaitingWindowsAndAFailureNamesItsLine) {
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

// The dialog with a window of its own beside it (as a sheet owns its side panel) holding check
// box 2001, and a window nobody owns holding check box 3001.
HWND g_owned = nullptr;
HWND g_stranger = nullptr;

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
  if (msg == WM_DESTROY) {
    DestroyWindow(g_owned);
    DestroyWindow(g_stranger);
  }
  return ScriptDialogProc(dialog, msg, wParam, lParam);
}

TEST(UiScriptRun, IdsReachTheWindowsTheWaitingOneOwns) {
  const Outcome good = RunScript("click 2001\nexpect 2001 checked true\nclick 1001\npress OK", OwnerDialogProc);
  EXPECT_TRUE(good.ok) << good.error;
  const Outcome stranger = RunScript("click 3001\npress OK", OwnerDialogProc);
  EXPECT_FALSE(stranger.ok);
  EXPECT_EQ(stranger.error, "line 1: click: no control 3001 in \"Driver\"") << "a window the dialog does not own";
}

}  // namespace
