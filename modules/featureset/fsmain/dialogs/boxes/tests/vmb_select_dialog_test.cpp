// The virtual-mailbox selection dialog over a stored list: the sorted names, the mask over the
// stored positions, the prompt box, the time stamps that void a selection made on an older
// list, and the message when nothing is chosen.
#include <gtest/gtest.h>

#include "CVMBSelectDlg.h"
#include "boxes_fixture.h"
#include "lists/VmbList.h"
#include "platform/controls.h"

namespace boxestest {
namespace {

constexpr int kList = 1177;
constexpr int kPrompt = 1897;
// Bit 26 of the flags, 0x04000000; the tests mask with it so that the other flags do not matter.
constexpr DWORD kPromptFlag = 1u << 26;

// A list time long before any selection stamp, and a stamp after it.
constexpr qv::lists::LIST_TIMESTAMP kOldListTime{(2016u << 16) | (1u << 8) | 1u, 0x01000000u};
// The date holds the year in the high word, then month and day, so a later date is a larger
// number: 2020-06-01 is 0x07E40601, above 0x07E00101 for 2016-01-01.
constexpr qv::lists::LIST_TIMESTAMP kLaterStamp{(2020u << 16) | (6u << 8) | 1u, 0x0C000000u};

class VmbSelectDialogTest : public BoxDialogTest {
 protected:
  // Saves the names in the given order, which fixes their mask bits. With old set, the list counts
  // as stored before kLaterStamp; without it, the list is as new as the test run, and kLaterStamp
  // is the older of the two.
  void StoreList(const std::vector<std::u16string>& names, bool old) {
    qv::lists::VMBList list;
    for (const auto& n : names) list.push_back({n, "1"});
    auto store = Store();
    ASSERT_TRUE(qv::lists::SaveVMBList(store, list, nullptr));
    // Has to follow the save, which writes a time of its own that this one replaces.
    if (old) {
      ASSERT_TRUE(store.Set(qv::lists::kVmbTimeValue, REG_BINARY, &kOldListTime, sizeof kOldListTime));
    }
  }
  // The selection's stamp lies in the model data as two separate words. Zero in both means that no
  // selection was ever confirmed.
  void SetStamp(const qv::lists::LIST_TIMESTAMP& s) {
    m()->dword840 = s.date;
    m()->dword844 = s.time;
  }
  INT_PTR Open() {
    CVMBSelectDlg dlg;
    return dlg.DoModal(nullptr, m(), &collection, nullptr);
  }
  struct Shown {
    std::vector<std::u16string> items;
    std::vector<std::u16string> selected;
    bool prompt = false;
    bool promptEnabled = false;
    bool listEnabled = false;
  };
  // Queues a look at what the dialog shows when it opens, kept in last_; then `act` (may
  // press OK or Cancel), else Cancel.
  void Look(std::function<void(HWND)> act = {}) {
    // Cleared so that values from an earlier dialog cannot pass for this one's.
    last_ = Shown{};
    // act is captured by value: Look has returned by the time the dialog opens, and a reference to
    // its parameter would dangle.
    ui::WhenModal([this, act](HWND dlg) {
      Shown& s = last_;
      HWND list = GetDlgItem(dlg, kList);
      s.items = ui::ItemTexts(list);
      // LB_GETSEL answers above 0 for a selected row, 0 for an unselected one and a negative
      // LB_ERR on failure, hence the test for above 0.
      for (size_t i = 0; i < s.items.size(); ++i)
        if (SendMessageW(list, LB_GETSEL, i, 0) > 0) s.selected.push_back(s.items[i]);
      s.prompt = IsDlgButtonChecked(dlg, kPrompt) == BST_CHECKED;
      s.promptEnabled = IsWindowEnabled(GetDlgItem(dlg, kPrompt));
      s.listEnabled = IsWindowEnabled(list);
      if (act) act(dlg);
      else ui::PressButton(GetDlgItem(dlg, IDCANCEL));
    });
  }
  Shown last_;
  static void Choose(HWND dlg, std::u16string_view name) {
    HWND list = GetDlgItem(dlg, kList);
    const auto items = ui::ItemTexts(list);
    // Sets every row, not just the match, so whatever was selected before is cleared.
    for (size_t i = 0; i < items.size(); ++i) SendMessageW(list, LB_SETSEL, items[i] == name, static_cast<LPARAM>(i));
  }
};

TEST_F(VmbSelectDialogTest, ShowsTheNamesSortedAndStoresTheStoredPositions) {
  ASSERT_NO_FATAL_FAILURE(StoreList({u"Zeta", u"Alpha", u"Mid"}, true));
  SetStamp(kLaterStamp);
  Look([](HWND dlg) {
    Choose(dlg, u"Alpha");
    ui::PressButton(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Open(), 1);
  EXPECT_EQ(last_.items, (std::vector<std::u16string>{u"Alpha", u"Mid", u"Zeta"}));
  // The mask counts stored positions, not rows: Alpha is row 0 in the sorted list but position 1
  // in the store, which gives 1 << 1 = 0x2.
  EXPECT_EQ(m()->dword444[0], 0x2u) << "Alpha is stored second";
  EXPECT_EQ(m()->byte476[1], 1);
  EXPECT_EQ(m()->flags & kPromptFlag, 0u);
  // OK replaces the stamp with the current time; the later opening relies on it being newer than
  // the list.
  const qv::lists::LIST_TIMESTAMP now{m()->dword840, m()->dword844};
  EXPECT_TRUE(qv::lists::IsOlder(kLaterStamp, now)) << "the confirmed selection is stamped";
  // Made after the list was stored, the selection shows again.
  Look();
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(last_.selected, (std::vector<std::u16string>{u"Alpha"}));
  EXPECT_FALSE(last_.prompt);
}

TEST_F(VmbSelectDialogTest, AListStoredAfterTheSelectionVoidsIt) {
  struct Case {
    const char* why;
    std::vector<std::u16string> names;
    qv::lists::LIST_TIMESTAMP stamp;
    bool promptAfter;
    std::vector<std::u16string> selectedAfter;
    bool promptEnabled;
  } const cases[] = {
      {"a confirmed selection on an older list: none chosen, prompt ticked", {u"A", u"B"}, kLaterStamp, true, {}, true},
      {"never confirmed: none chosen, no prompt", {u"A", u"B"}, {0, 0}, false, {}, true},
      {"first use with one entry: preselected, no prompt, box disabled", {u"Only"}, {0, 0}, false, {u"Only"}, false},
      {"one entry after a confirmed selection: still preselected without prompt", {u"Only"}, kLaterStamp, false,
       {u"Only"}, false},
  };
  for (const Case& c : cases) {
    // Saved with the present time, which makes the list newer than either stamp in the table.
    ASSERT_NO_FATAL_FAILURE(StoreList(c.names, false));
    SetStamp(c.stamp);
    // Both bits are set, so a selection that wrongly survived would show up as selected names.
    m()->dword444[0] = 0x3;
    // Cleared so that a ticked prompt box can only come from the dialog's own decision.
    m()->flags &= ~kPromptFlag;
    Look();
    EXPECT_EQ(Open(), 0) << c.why;
    const Shown& shown = last_;
    EXPECT_EQ(shown.prompt, c.promptAfter) << c.why;
    EXPECT_EQ(shown.selected, c.selectedAfter) << c.why;
    EXPECT_EQ(shown.promptEnabled, c.promptEnabled) << c.why;
    // The list is off exactly while the prompt box is ticked.
    EXPECT_EQ(shown.listEnabled, !c.promptAfter) << c.why;
  }
}

TEST_F(VmbSelectDialogTest, OneEntryOnFirstUseIsStoredOnOk) {
  ASSERT_NO_FATAL_FAILURE(StoreList({u"Only"}, false));
  SetStamp({0, 0});
  // Nothing is clicked in the list; the preselected entry alone is enough for OK, and it is stored
  // as bit 0.
  Look([](HWND dlg) { ui::PressButton(GetDlgItem(dlg, IDOK)); });
  EXPECT_EQ(Open(), 1);
  EXPECT_EQ(m()->dword444[0], 1u);
  EXPECT_EQ(m()->byte476[1], 1);
  EXPECT_NE(m()->dword840, 0u);
}

TEST_F(VmbSelectDialogTest, OkWithNothingChosenAsksUnlessPrompting) {
  ASSERT_NO_FATAL_FAILURE(StoreList({u"A", u"B"}, true));
  SetStamp(kLaterStamp);
  m()->dword444[0] = 0;
  // Prompting off: the message, the dialog stays; then Cancel.
  const Run refused = Drive([&] { return Open(); }, "press OK\npress OK\npress Cancel");
  EXPECT_TRUE(refused.scriptOk) << refused.error;
  EXPECT_EQ(refused.answer, 0);
  EXPECT_EQ(MessagesShown(), std::vector<WORD>{1107});
  ASSERT_EQ(qv::platform::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(qv::platform::ShownMessageBoxes()[0].caption, pd.texts[478]);
  // The type also carries the button flags, so the icon is masked out before it is compared.
  EXPECT_EQ(qv::platform::ShownMessageBoxes()[0].type & MB_ICONMASK, MB_ICONWARNING);
  // Prompting on: accepted with nothing chosen.
  qv::platform::ClearShownMessageBoxes();
  const Run accepted = Drive([&] { return Open(); }, "click 1897\nexpect 1177 enabled 0\npress OK");
  EXPECT_TRUE(accepted.scriptOk) << accepted.error;
  EXPECT_EQ(accepted.answer, 1);
  EXPECT_TRUE(qv::platform::ShownMessageBoxes().empty());
  // With prompting on, no selection is marked as defined, unlike after an OK with chosen names.
  EXPECT_EQ(m()->byte476[1], 0);
  EXPECT_NE(m()->flags & kPromptFlag, 0u);
  // An empty list: the message too, and prompting still works.
  auto store = Store();
  // Removing the count alone is enough to make the list read as empty.
  ASSERT_TRUE(store.Remove(qv::lists::kVmbCountValue));
  // The accepted run left prompting on; with it still set, OK would go through without the
  // message.
  m()->flags &= ~kPromptFlag;
  qv::platform::ClearShownMessageBoxes();
  const Run empty = Drive([&] { return Open(); }, "press OK\npress OK\nclick 1897\npress OK");
  EXPECT_TRUE(empty.scriptOk) << empty.error;
  EXPECT_EQ(empty.answer, 1);
  EXPECT_EQ(MessagesShown(), std::vector<WORD>{1107});
}

TEST_F(VmbSelectDialogTest, StoredPromptingSelectsTheFirstEntryToo) {
  ASSERT_NO_FATAL_FAILURE(StoreList({u"Zeta", u"Alpha", u"Mid"}, true));
  // Newer than the list, so the selection is not voided and the stored prompt flag alone decides
  // what is shown.
  SetStamp(kLaterStamp);
  m()->dword444[0] = 0x4;  // Mid
  m()->flags |= kPromptFlag;
  Look();
  EXPECT_EQ(Open(), 0);
  const Shown& shown = last_;
  EXPECT_TRUE(shown.prompt);
  EXPECT_FALSE(shown.listEnabled);
  EXPECT_EQ(shown.selected, (std::vector<std::u16string>{u"Mid", u"Zeta"}));
  // Cancel stores nothing but the first entry's bit.
  EXPECT_EQ(m()->dword444[0], 0x5u);
}

TEST_F(VmbSelectDialogTest, SnapshotsOfTheDialog) {
  ASSERT_NO_FATAL_FAILURE(StoreList({u"Zeta", u"Alpha", u"Mid"}, true));
  SetStamp(kLaterStamp);
  // Two clicks tick the prompt box and untick it again, so the pictures can cover the list both
  // off and on.
  const Run run = Drive([&] { return Open(); }, "click 1897\nclick 1897\npress Cancel", "vmbselect");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_FALSE(run.snapshots.empty());
  CheckPngs(run.snapshots);
}

}  // namespace
}  // namespace boxestest
