// The mailbox dialog over a model with five MAILBOX records and output bins whose masks offer
// some of them: what it lists, what it stores after OK and Cancel, and the bins that always
// deliver into a mailbox.
#include <gtest/gtest.h>

#include "CMailboxDlg.h"
#include "boxes_fixture.h"
#include "platform/controls.h"

namespace boxestest {
namespace {

// The scripts below are plain text and spell these ids as literal numbers, so a changed id has to
// be changed there too.
constexpr int kCheck = 1366;
constexpr int kList = 1337;

class MailboxDialogTest : public BoxDialogTest {
 protected:
  void SetUp() override {
    BoxDialogTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone; without this check
    // the model would be built on a half-made fixture.
    if (HasFatalFailure()) return;
    Model model = constrainttest::StandardModel({});
    const char16_t* names[] = {u"Mailbox A", u"Mailbox B", u"Mailbox C", u"Mailbox D", u"Mailbox E"};
    // Record i answers to mask bit i, so the position in the model is what the bin mask and the
    // stored index count, not ValueID, which starts at 1.
    for (WORD i = 0; i < 5; ++i) {
      auto& r = model.Add<MD_MAILBOX>(MDT_MAILBOX);
      r.StringID = static_cast<WORD>(9101 + i);
      r.ValueID = static_cast<WORD>(i + 1);
      pd.texts[r.StringID] = names[i];
    }
    UseModel(model);
  }
  // DoModal returns only once the dialog is closed, so the script or ui::WhenModal callback that
  // closes it has to be in place before the call.
  INT_PTR Open(WORD bin, WORD mask) {
    CMailboxDlg dlg(bin, mask);
    return dlg.DoModal(nullptr, m(), &collection, nullptr);
  }
};

// In the stored word bit 12 means on and the bits below it hold the zero-based record index; it is
// not the list row. With mask 0x0005 the list shows A and C, so C is row 1 but is stored as
// 0x1002.
TEST_F(MailboxDialogTest, OffersTheBinsMailboxesAndStoresTheChoice) {
  struct Case {
    const char* why;
    WORD bin, mask, stored;
    std::string script;
    INT_PTR answer;
    WORD after;
  } const cases[] = {
      {"mask 0x0005 offers A and C; a stored 1 becomes 0", 20, 0x0005, 0x1001,
       "expect 1366 checked 1\nexpect 1337 text \"Mailbox A\"\npress OK", 1, 0x1000},
      {"mask bits above the records are ignored", 20, 0xFFF0, 0x1000,
       "expect 1337 text \"Mailbox E\"\npress OK", 1, 0x1004},
      {"choosing C, then A again, stores A", 20, 0x0005, 0x1000,
       "select 1337 1\nexpect 1337 text \"Mailbox C\"\nselect 1337 0\npress OK", 1, 0x1000},
      {"choosing C stores index 2", 20, 0x0005, 0x1000, "select 1337 \"Mailbox C\"\npress OK", 1, 0x1002},
      {"turning it off stores off and index 0, bits 13-15 kept", 20, 0x0005, 0xF002,
       "click 1366\nexpect 1337 enabled 0\npress OK", 1, 0xE000},
      {"turning it on takes the shown mailbox", 20, 0x0005, 0x0002,
       "expect 1337 enabled 0\nclick 1366\nexpect 1337 enabled 1\npress OK", 1, 0x1002},
      {"Cancel after changes keeps the field", 20, 0x0005, 0x1002, "click 1366\nselect 1337 0\npress Cancel", 0,
       0x1002},
      {"bin 27 always uses a mailbox: checked and disabled, Cancel keeps bit 12", 27, 0x0003, 0x0001,
       "expect 1366 checked 1\nexpect 1366 enabled 0\nexpect 1337 enabled 1\npress Cancel", 0, 0x1001},
      {"turned on over an empty list, OK leaves it off", 20, 0x0000, 0x0000, "click 1366\npress OK", 1, 0x0000},
  };
  for (const Case& c : cases) {
    m()->mailbox = c.stored;
    const Run run = Drive([&] { return Open(c.bin, c.mask); }, c.script);
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(run.answer, c.answer) << c.why;
    EXPECT_EQ(m()->mailbox, c.after) << c.why;
  }
}

TEST_F(MailboxDialogTest, ListsTheOfferedRecordsInRecordOrderWithTheirTexts) {
  std::vector<std::u16string> items;
  // The callback fills items by reference while Open is still running. It must press a button
  // itself, since no script drives this dialog.
  ui::WhenModal([&](HWND dlg) {
    items = ui::ItemTexts(GetDlgItem(dlg, kList));
    ui::PressButton(GetDlgItem(dlg, IDCANCEL));
  });
  m()->mailbox = 0x1000;
  EXPECT_EQ(Open(20, 0x0015), 0);
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Mailbox A", u"Mailbox C", u"Mailbox E"}));
  // A model without mailboxes lists nothing; the check box still works.
  UseModel(constrainttest::StandardModel({}));
  // items still holds three names from the first run, so the empty check below also fails if this
  // callback never runs.
  ui::WhenModal([&](HWND dlg) {
    items = ui::ItemTexts(GetDlgItem(dlg, kList));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, kCheck)));
    ui::PressButton(GetDlgItem(dlg, IDOK));
  });
  // The mask offers every position here, so an empty list can only come from the model.
  EXPECT_EQ(Open(20, 0xFFFF), 1);
  EXPECT_TRUE(items.empty());
}

TEST_F(MailboxDialogTest, SnapshotsOfTheDialog) {
  m()->mailbox = 0x1000;
  const Run run = Drive([&] { return Open(20, 0x0005); }, "select 1337 1\nclick 1366\npress OK", "mailbox");
  EXPECT_TRUE(run.scriptOk) << run.error;
  // Checked on its own, so a run that took no pictures fails here whatever CheckPngs makes of an
  // empty set.
  EXPECT_FALSE(run.snapshots.empty());
  CheckPngs(run.snapshots);
}

}  // namespace
}  // namespace boxestest
