// The user-box setting dialog: the modes the stored list and the login settings offer, the
// number and password fields of the fixed box, what OK stores in the job's box fields, and the
// read-only view of the stored boxes.
#include <gtest/gtest.h>

#include <cstring>

#include "CUserBoxListDlg.h"
#include "CUserBoxSelectDlg.h"
#include "boxes_fixture.h"
#include "lists/UserBoxList.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/help.h"

namespace boxestest {
namespace {

// The ids do not run in mode order: 4115 is mode 0 and 4114 is mode 1, followed by 4116 for mode 2
// and 4117 for mode 3.
constexpr int kModeFixed = 4114, kModePrompt = 4115, kModeList = 4116, kModeLogin = 4117;

class BoxSettingDialogTest : public BoxDialogTest {
 protected:
  // Writes straight to the spooler printer, past the write counter of the test printer. A failed
  // assertion leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
  // test as well.
  void StoreBoxes(const std::vector<std::pair<const char*, bool>>& boxes) {
    qv::lists::UserBoxList list;
    for (const auto& [number, shared] : boxes) {
      qv::lists::UserBox b;
      b.number = number;
      // Takes exactly four characters, so each number passed in must have at least four.
      b.name = u"Box " + std::u16string(number, number + 4);
      b.userName = u"owner";
      b.shared = shared;
      b.password = shared ? "pw" : "";
      list.push_back(b);
    }
    auto store = Store();
    ASSERT_TRUE(qv::lists::SaveUserBoxList(store, list, nullptr, false));
  }
  // Writes the job's box fields at their raw offsets: the mode at 850, the number at 852 and 17
  // password bytes from 854. The password may have at most 16 characters, which leaves room for
  // the closing zero.
  void SetJobBox(WORD mode, WORD number, const char* password) {
    BYTE* s = reinterpret_cast<BYTE*>(m());
    std::memcpy(s + 850, &mode, 2);
    std::memcpy(s + 852, &number, 2);
    // Clearing all 17 bytes first keeps the tail of a longer earlier password from showing behind
    // a shorter one.
    std::memset(s + 854, 0, 17);
    std::memcpy(s + 854, password, std::strlen(password));
  }
  // A new dialog object for each opening, so what a second opening shows must come from the stored
  // job fields and not from members.
  INT_PTR Open() {
    CUserBoxSelectDlg dlg;
    return dlg.DoModal(nullptr, m(), &collection);
  }
  struct Offered {
    bool modes[4] = {};
    // Stays -1 when none of the four buttons is checked, which no expected mode matches.
    int checked = -1;
    std::u16string number, password;
  };
  // Opens the dialog, records what it offers and cancels it. The callback is registered first
  // because Open does not return until the dialog is closed; it may write to the local o for the
  // same reason.
  Offered Look() {
    Offered o;
    ui::WhenModal([&o](HWND dlg) {
      // Listed in mode order, so the index of the checked button is the mode itself.
      const int ids[] = {kModePrompt, kModeFixed, kModeList, kModeLogin};
      for (int i = 0; i < 4; ++i) {
        o.modes[i] = IsWindowEnabled(GetDlgItem(dlg, ids[i]));
        if (IsDlgButtonChecked(dlg, ids[i]) == BST_CHECKED) o.checked = i;
      }
      o.number = ui::TextOf(GetDlgItem(dlg, 4121));
      o.password = ui::TextOf(GetDlgItem(dlg, 4122));
      EXPECT_FALSE(ui::IsShown(GetDlgItem(dlg, 4118))) << "the list button stays hidden";
      ui::PressButton(GetDlgItem(dlg, IDCANCEL));
    });
    EXPECT_EQ(Open(), 0);
    return o;
  }
};

// Modes 2 and 3 need a stored box and, on a login model with login off, a shared one. When they
// are not offered, a job in mode 3 without a number opens in mode 0, while mode 1 with number 5
// stays as it is.
TEST_F(BoxSettingDialogTest, TheStoredListAndTheLoginDecideTheModesOffered) {
  struct Case {
    const char* why;
    std::vector<std::pair<const char*, bool>> boxes;
    bool loginModel, loginOn;
    WORD mode, number;
    // One flag for modes 2 and 3, which are expected to be offered or withheld together.
    bool listModes;
    int checked;
  } const cases[] = {
      {"no stored boxes: only modes 0 and 1", {}, false, false, 0, 0, false, 0},
      {"stored boxes, no login model: all four", {{"0001", false}}, false, false, 2, 0, true, 2},
      {"login model, login off, no shared box: 2 and 3 off, mode 0", {{"0001", false}}, true, false, 3, 0, false, 0},
      {"the same with a box number set keeps the mode", {{"0001", false}}, true, false, 1, 5, false, 1},
      {"login model, login off, one shared box: all four", {{"0001", false}, {"0002", true}}, true, false, 3, 0, true, 3},
      {"login model with login on: all four", {{"0001", false}}, true, true, 2, 0, true, 2},
  };
  for (const Case& c : cases) {
    auto store = Store();
    // Count and data are both removed, so the case without boxes sees a printer that has no list
    // rather than the list of the case before.
    store.Remove(qv::lists::kUserBoxCountValue);
    store.Remove(qv::lists::kUserBoxDataValue);
    if (!c.boxes.empty()) {
      ASSERT_NO_FATAL_FAILURE(StoreBoxes(c.boxes));
    }
    UseModel(constrainttest::StandardModel(c.loginModel ? std::vector<std::pair<std::string_view, LONG>>{{"UserLoginSupport", 1}}
                                                       : std::vector<std::pair<std::string_view, LONG>>{}));
    // Must follow UseModel, which installs another setup block and would drop a flag set earlier.
    setup()->userLoginFlags[0] = c.loginOn ? 1 : 0;
    SetJobBox(c.mode, c.number, "");
    const Offered o = Look();
    EXPECT_TRUE(o.modes[0] && o.modes[1]) << c.why;
    EXPECT_EQ(o.modes[2], c.listModes) << c.why;
    EXPECT_EQ(o.modes[3], c.listModes) << c.why;
    EXPECT_EQ(o.checked, c.checked) << c.why;
  }
}

// In the refused cases the first OK is pressed in the dialog, the second closes the message box,
// and Cancel then leaves the dialog, which must still be open. The job's fields are expected to
// stay 0 there.
TEST_F(BoxSettingDialogTest, TheFixedBoxIsCheckedAndStoredOnOk) {
  struct Case {
    const char* why;
    std::string script;
    INT_PTR answer;
    std::vector<WORD> messages;
    WORD mode, number;
    std::string password;
  } const cases[] = {
      {"5000 shows 1000", "click 4114\nclick 4121\ntype 5000\nexpect 4121 text 1000\npress OK", IDOK, {}, 1, 1000, ""},
      {"an empty number is refused", "click 4114\nclick 4122\ntype abc\npress OK\npress OK\nexpect 4121 text \"\"\npress Cancel",
       0, {7101}, 0, 0, ""},
      {"0 is refused", "click 4114\nclick 4121\ntype 0\npress OK\npress OK\npress Cancel", 0, {7101}, 0, 0, ""},
      {"7 and a password are stored", "click 4114\nclick 4121\ntype 7\nclick 4122\ntype abc\npress OK", IDOK, {}, 1, 7,
       "abc"},
      {"the fields are off outside mode 1", "expect 4121 enabled 0\nexpect 4122 enabled 0\npress Cancel", 0, {}, 0, 0, ""},
      {"mode 3 stores no number", "click 4117\npress OK", IDOK, {}, 3, 0, ""},
  };
  // A stored box keeps mode 3 on offer for the last case; the model has no login support, so no
  // login setting is needed.
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({{"0001", true}}));
  for (const Case& c : cases) {
    // Set back for each case, since an OK in the case before has changed the same private data.
    SetJobBox(0, 0, "");
    qv::platform::ClearShownMessageBoxes();
    const Run run = Drive([&] { return Open(); }, c.script);
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(run.answer, c.answer) << c.why;
    EXPECT_EQ(MessagesShown(), c.messages) << c.why;
    for (const auto& box : qv::platform::ShownMessageBoxes()) EXPECT_EQ(box.caption, pd.texts[7102]) << c.why;
    EXPECT_EQ(CUserBoxSelectDlg::PromptMode(m()), c.mode) << c.why;
    EXPECT_EQ(CUserBoxSelectDlg::BoxNumber(m()), c.number) << c.why;
    EXPECT_EQ(CUserBoxSelectDlg::BoxPassword(m()), c.password) << c.why;
  }
}

// The number 7 is shown padded as 0007. Look cancels, so the job still holds mode 1 and number 7
// when the second opening switches to mode 0.
TEST_F(BoxSettingDialogTest, AStoredFixedBoxReopensWithFourDigitsAndModeZeroKeepsIt) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({{"0001", true}}));
  SetJobBox(1, 7, "abc");
  const Offered o = Look();
  EXPECT_EQ(o.checked, 1);
  EXPECT_EQ(o.number, u"0007");
  EXPECT_EQ(o.password, u"abc");
  // Mode 0 with the number still shown keeps it.
  const Run run = Drive([&] { return Open(); }, "click 4115\npress OK");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_EQ(CUserBoxSelectDlg::PromptMode(m()), 0);
  EXPECT_EQ(CUserBoxSelectDlg::BoxNumber(m()), 7);
}

// The numbers are stored out of order, 0009 before 0002, so a view that sorted them would fail.
TEST_F(BoxSettingDialogTest, TheListViewShowsTheStoredBoxesInStoredOrder) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({{"0009", false}, {"0002", true}}));
  std::vector<std::u16string> numbers, names;
  ui::WhenModal([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, 1041);
    const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[80] = {};
      LVITEMW item{};
      item.pszText = text;
      item.cchTextMax = 80;
      item.iSubItem = 0;
      // Both columns share one buffer; the number is copied into the vector before the name
      // overwrites it.
      SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
      numbers.push_back(text);
      item.iSubItem = 1;
      SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
      names.push_back(text);
    }
    ui::PressButton(GetDlgItem(dlg, IDOK));
  });
  CUserBoxListDlg view;
  EXPECT_EQ(view.DoModal(nullptr, m(), &collection), IDOK);
  EXPECT_EQ(numbers, (std::vector<std::u16string>{u"0009", u"0002"}));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Box 0009", u"Box 0002"}));
  // BoxPrinter counts writes made through SetPrinterRegData. StoreBoxes goes around it, so the
  // count covers the dialog alone.
  const int writes = pd.writes;
  EXPECT_EQ(writes, 0) << "the view stores nothing";
}

// A refused character puts the last number back and leaves the caret where the typing had put it.
TEST_F(BoxSettingDialogTest, ARefusedCharacterKeepsTheCaret) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({{"0001", true}}));
  SetJobBox(0, 0, "");
  std::u16string shown;
  // 99 lies outside the two-character text, so an unanswered EM_GETSEL cannot pass for a caret
  // position.
  DWORD start = 99, end = 99;
  ui::WhenModal([&](HWND dlg) {
    ui::PressButton(GetDlgItem(dlg, kModeFixed));
    HWND box = GetDlgItem(dlg, 4121);
    ui::TypeText(box, u"12");
    // The caret goes between 1 and 2. Inserting a character there moves it to 2, where it must
    // stay once the text is 12 again.
    SendMessageW(box, EM_SETSEL, 1, 1);
    SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"\u00e9"));
    shown = ui::TextOf(box);
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    ui::PressButton(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(shown, u"12");
  EXPECT_EQ(start, 2u) << "after the refused character, not one before it";
  EXPECT_EQ(end, 2u);
}

// The list view has one help: F1 on a control gives the same small help as its context menu.
TEST_F(BoxSettingDialogTest, TheListViewAnswersF1WithTheSmallHelp) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({{"0009", false}}));
  std::vector<qv::platform::HelpRequest> f1, menu;
  ui::WhenModal([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, 1041);
    HELPINFO help{};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = 1041;
    help.hItemHandle = list;
    // Cleared before each of the two requests, so that f1 and menu hold just their own calls.
    qv::platform::ClearHelpRequests();
    SendMessageW(dlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    f1 = qv::platform::HelpRequests();
    qv::platform::ClearHelpRequests();
    SendMessageW(dlg, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), 0);
    menu = qv::platform::HelpRequests();
    ui::PressButton(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(CUserBoxListDlg().DoModal(nullptr, m(), &collection), IDOK);
  // The sizes must match before the loop, which indexes menu by the length of f1.
  ASSERT_EQ(f1.size(), menu.size()) << "F1 opened another help than the right button";
  for (size_t i = 0; i < f1.size(); ++i) {
    EXPECT_EQ(f1[i].command, menu[i].command);
    EXPECT_EQ(f1[i].file, menu[i].file);
  }
}

// Passing a name as the third argument makes Drive write a picture after each step. The first
// dialog is pictured with the fixed box chosen and 12 typed in, the list view with its stored
// boxes.
TEST_F(BoxSettingDialogTest, SnapshotsOfTheDialogs) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({{"0001", true}, {"0002", false}}));
  const Run run = Drive([&] { return Open(); }, "click 4114\nclick 4121\ntype 12\npress Cancel", "boxsetting");
  EXPECT_TRUE(run.scriptOk) << run.error;
  CheckPngs(run.snapshots);
  const Run view = Drive([&] { return CUserBoxListDlg().DoModal(nullptr, m(), &collection); }, "press OK", "boxlist");
  EXPECT_TRUE(view.scriptOk) << view.error;
  EXPECT_FALSE(view.snapshots.empty());
  CheckPngs(view.snapshots);
}

}  // namespace
}  // namespace boxestest
