// The Basic tab's Mailbox button opens the mailbox dialog for the chosen output bin, and the
// mailbox chosen there is the job's.
#include <gtest/gtest.h>

#include "CControlSetBasic.h"
#include "basic_fixture.h"
#include "platform/controls.h"
#include "platform/ui_driver.h"

namespace basictest {
namespace {

namespace ui = qv::platform::ui;

TEST_F(BasicTest, TheMailboxButtonOpensTheMailboxDialog) {
  constrainttest::Model model = BasicModel();
  auto& sorter = model.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN);
  sorter.StringID = kFinisherText;
  sorter.ValueID = 18;
  // The mask picks records by position: 0x6 is bits 1 and 2, so Bin B and Bin C are offered and
  // Bin A (bit 0) is not.
  sorter.Mailbox = 0x6;
  const char16_t* names[] = {u"Bin A", u"Bin B", u"Bin C"};
  for (WORD i = 0; i < 3; ++i) {
    auto& r = model.Add<MD_MAILBOX>(MDT_MAILBOX);
    r.StringID = static_cast<WORD>(9201 + i);
    r.ValueID = static_cast<WORD>(i + 1);
    pd.texts[r.StringID] = names[i];
  }
  Use(model);
  // The model's entry code installs the sorter too.
  std::vector<BYTE> image = model.bytes();
  // Records follow each other by dwSize. A size below the header's ends the walk, since a zero
  // size would never move it on.
  for (size_t at = 0; at + sizeof(MODEL_RECORD_HEADER) <= image.size();) {
    auto* h = reinterpret_cast<MODEL_RECORD_HEADER*>(image.data() + at);
    if (h->dwSize < sizeof *h) break;
    if (h->wType == MDT_ENTRY_CODE) reinterpret_cast<MD_ENTRY_CODE*>(h)->OutputBin = 0x7;
    at += h->dwSize;
  }
  // Use was given the unpatched records, so the patched copy has to be installed after it and
  // before the page opens.
  pd.SetModelImage(image);
  m()->outputBinIndex = 2;
  m()->mailbox = 0;
  Open();
  HWND button = GetDlgItem(Page(), basic_id::kMailbox);
  ASSERT_TRUE(ui::IsShown(button));
  std::vector<std::u16string> offered;
  // The action is queued before the click because SendMessageW returns only after the modal dialog
  // has closed.
  ui::WhenModal([&](HWND dlg) {
    offered = ui::ItemTexts(GetDlgItem(dlg, 1337));
    ui::SetChecked(GetDlgItem(dlg, 1366), BST_CHECKED);
    ui::Select(GetDlgItem(dlg, 1337), 1);
    ui::PressButton(GetDlgItem(dlg, IDOK));
  });
  SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(basic_id::kMailbox, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  EXPECT_EQ(ui::PendingModalActions(), 0) << "the dialog opened";
  EXPECT_EQ(offered, (std::vector<std::u16string>{u"Bin B", u"Bin C"}));
  // The choice is kept as a record position, not a list position: entry 1 of the shortened list is
  // Bin C, record 2, stored as 0x1000 (on) plus 2.
  EXPECT_EQ(m()->mailbox & 0x1FFFu, 0x1002u) << "on, the third record";
}

}  // namespace
}  // namespace basictest
