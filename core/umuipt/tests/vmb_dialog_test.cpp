// The virtual-mailbox dialog: the stored list shown sorted, the choice written as a bit mask
// over the stored records, the templates by language.
#include <string>
#include <vector>

#include "VmbSelectDlg.h"
#include "doc_event_fixture.h"
#include "lists/HandOverValues.h"
#include "lists/VmbList.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/loader.h"
#include "platform/ui_driver.h"

namespace uitest {
namespace {

using qv::lists::VMB_RECORD;
namespace ui = qv::platform::ui;

// The zeroed record supplies the terminator after the name, which must be shorter than the field.
VMB_RECORD Mailbox(const std::u16string& name) {
  VMB_RECORD r{};
  std::copy(name.begin(), name.end(), r.Name);
  r.Marker = 1;  // a stored selection byte the dialog must not take over
  return r;
}

// Run copies the items, title, label and rectangle into members while the window exists, so that
// the tests can check them after the dialog has closed. Each run overwrites them.
class VmbDialogTest : public DocEventTest {
 protected:
  bool WithLibrary() override { return true; }
  void SetUp() override {
    DocEventTest::SetUp();
    if (HasFatalFailure()) return;
    // Loaded as a data file, the library gives its resources without running any of its code. The
    // dialog takes its templates from this module.
    module_ = LoadLibraryExW((std::u16string(Data()->GetDriverDirectory()) + u"DEVO31VE.DLL").c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    ui::ResetModalScript();
    // TearDown also runs after a failed SetUp, in which case the module may never have been
    // loaded.
    if (module_ != nullptr) FreeLibrary(module_);
    DocEventTest::TearDown();
  }

  // The records in "JwVMBData", and from `split` on in "JwVMBData2".
  void StoreMailboxes(const std::vector<std::u16string>& names, size_t split = SIZE_MAX) {
    std::vector<VMB_RECORD> records;
    for (const auto& n : names) records.push_back(Mailbox(n));
    const DWORD count = static_cast<DWORD>(records.size());
    SetValue(u"JwVMBCount", REG_DWORD, &count, sizeof count);
    // With the default split everything goes into the first value. 40 records split at 30 give 30
    // in "JwVMBData" and 10 in "JwVMBData2", while the count covers both.
    const size_t first = std::min(split, records.size());
    SetValue(u"JwVMBData", REG_BINARY, records.data(), static_cast<DWORD>(first * sizeof(VMB_RECORD)));
    if (first < records.size()) {
      SetValue(u"JwVMBData2", REG_BINARY, records.data() + first,
               static_cast<DWORD>((records.size() - first) * sizeof(VMB_RECORD)));
    }
    // The values were written past the cache, so a list read earlier has to be dropped before the
    // dialog opens.
    ClearThreadPrinterCache();
  }

  // Runs the dialog; `act` gets the list before OK is pressed.
  INT_PTR Run(const std::function<void(HWND dialog, HWND list)>& act, WORD* templateId = nullptr) {
    // The state is recorded before `act` can change it, and OK comes last so that the choice made
    // in `act` is the one stored. A test that must not press OK has to set its own script.
    ui::WhenModal([&](HWND dialog) {
      HWND list = GetDlgItem(dialog, CVmbSelectDlg::kListId);
      items_ = ui::ItemTexts(list);
      title_ = ui::TextOf(dialog);
      label_ = ui::TextOf(GetDlgItem(dialog, CVmbSelectDlg::kLabelId));
      GetWindowRect(dialog, &rect_);
      act(dialog, list);
      ui::PressButton(GetDlgItem(dialog, IDOK));
    });
    CVmbSelectDlg dlg;
    const INT_PTR result = dlg.DoModal(nullptr, module_, Data());
    if (templateId != nullptr) *templateId = dlg.TemplateId();
    return result;
  }
  // Selects the items whose texts are given, and only those.
  static void Choose(HWND list, const std::vector<std::u16string>& texts) {
    // Index -1 addresses all items at once. This clears whatever the dialog had selected on
    // opening.
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    const std::vector<std::u16string> items = ui::ItemTexts(list);
    for (const auto& t : texts) {
      const auto at = std::find(items.begin(), items.end(), t);
      ASSERT_NE(at, items.end());
      // The index is the place in the sorted list as shown, not the number of the stored record;
      // turning one into the other is the dialog's work.
      SendMessageW(list, LB_SETSEL, TRUE, at - items.begin());
    }
  }
  // Each word covers 32 stored records, the lowest bit first: record n is bit n % 32 of word n /
  // 32.
  DWORD MaskWord(size_t i) { return Main()->dword444[i]; }

  HMODULE module_ = nullptr;
  std::vector<std::u16string> items_;
  std::u16string title_, label_;
  RECT rect_{};
};

TEST_F(VmbDialogTest, ThreeMailboxesShowSortedAndTheChoiceSetsTheirStoredBits) {
  // Stored order is Sales 0, Accounts 1, Print Room 2. Sorted, the two chosen stand at places 0
  // and 1, so a mask built from places would be 0x3 instead of 0x6.
  StoreMailboxes({u"Sales", u"Accounts", u"Print Room"});
  EXPECT_EQ(Run([](HWND, HWND list) { Choose(list, {u"Accounts", u"Print Room"}); }), IDOK);
  EXPECT_EQ(items_, (std::vector<std::u16string>{u"Accounts", u"Print Room", u"Sales"}));
  EXPECT_EQ(title_, u"Virtual Mailbox Selection");
  EXPECT_EQ(label_, u"Defined names:");
  EXPECT_EQ(MaskWord(0), 0x6u) << "records 1 and 2 of the stored list";
  EXPECT_EQ(Main()->byte476[1], 1);
  // The stored list stays as it was.
  std::vector<BYTE> stored = Value(u"JwVMBData");
  ASSERT_EQ(stored.size(), 3 * sizeof(VMB_RECORD));
  // Byte 96 falls on a Marker that Mailbox set to 1. It must not be rewritten to reflect the new
  // choice.
  EXPECT_EQ(stored[96], 1);
}

TEST_F(VmbDialogTest, AListSplitInTwoValuesShowsEveryRecordWithItsOwnNumber) {
  std::vector<std::u16string> names;
  // Counting from 100 gives all names the same length, so sorting by text keeps the numeric order.
  for (int i = 0; i < 40; ++i) names.push_back(u"Box " + qv::U16FromUtf8(std::to_string(100 + i)));
  StoreMailboxes(names, 30);
  // "Box 135" is record 35, the sixth one in the second value. Numbering must run on across the
  // split: 35 = 32 + 3 gives bit 3 of word 1, where a fresh start would give bit 5 of word 0.
  EXPECT_EQ(Run([](HWND, HWND list) { Choose(list, {u"Box 135"}); }), IDOK);
  EXPECT_EQ(items_.size(), 40u);
  EXPECT_EQ(MaskWord(0), 0u);
  EXPECT_EQ(MaskWord(1), 1u << 3) << "record 35 of the whole list";
}

TEST_F(VmbDialogTest, DeselectingTheLastItemSelectsTheItemAtTheCaretAgain) {
  StoreMailboxes({u"A", u"B", u"C"});
  Run([](HWND dialog, HWND list) {
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    SendMessageW(list, LB_SETCARETINDEX, 2, FALSE);
    // A list box does not notify its parent of changes made with LB_SETSEL, so the notification a
    // user's click would cause is sent by hand.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CVmbSelectDlg::kListId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    // LB_GETSEL gives 0 for an item not selected and a negative value on error, so only a positive
    // result will do.
    EXPECT_GT(SendMessageW(list, LB_GETSEL, 2, 0), 0);
  });
  EXPECT_EQ(MaskWord(0), 1u << 2);
}

TEST_F(VmbDialogTest, EscapeCancelsButStoresTheSelectionAsWell) {
  StoreMailboxes({u"A", u"B"});
  // Run would press OK, so this test sets its own script and ends with the cancel command. B is
  // stored record 1, hence bit 1.
  ui::WhenModal([](HWND dialog) {
    Choose(GetDlgItem(dialog, CVmbSelectDlg::kListId), {u"B"});
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  CVmbSelectDlg dlg;
  EXPECT_EQ(dlg.DoModal(nullptr, module_, Data()), IDCANCEL);
  EXPECT_EQ(MaskWord(0), 1u << 1);
}

TEST_F(VmbDialogTest, NoListOpensEmptyAndStoresAnEmptyChoice) {
  // Flag and mask start with values from an earlier choice, so the test sees them cleared and not
  // merely untouched.
  Main()->byte476[1] = 1;
  Main()->dword444[0] = 5;
  EXPECT_EQ(Run([](HWND, HWND) {}), IDOK);
  EXPECT_TRUE(items_.empty());
  EXPECT_EQ(MaskWord(0), 0u);
  EXPECT_EQ(Main()->byte476[1], 0);
}

TEST_F(VmbDialogTest, AListLongerThanItsValuesIsNotRead) {
  StoreMailboxes({u"A", u"B"});
  // The data holds two records but the count claims five. The dialog then lists nothing, not even
  // the two that are there.
  const DWORD count = 5;
  SetValue(u"JwVMBCount", REG_DWORD, &count, sizeof count);
  ClearThreadPrinterCache();
  EXPECT_EQ(Run([](HWND, HWND) {}), IDOK);
  EXPECT_TRUE(items_.empty());
}

TEST_F(VmbDialogTest, OnlyTheMailboxesTheMaskCanAddressAreListed) {
  std::vector<std::u16string> names;
  for (int i = 0; i < 300; ++i) names.push_back(u"M" + qv::U16FromUtf8(std::to_string(1000 + i)));
  StoreMailboxes(names);
  // The mask has 8 words of 32 bits, so records 0 to 255 fit. M1255 is record 255 = 7 * 32 + 31,
  // the top bit of the last word; M1256 is the first one left out.
  EXPECT_EQ(Run([](HWND, HWND list) { Choose(list, {u"M1255"}); }), IDOK);
  EXPECT_EQ(items_.size(), 256u);
  EXPECT_EQ(std::count(items_.begin(), items_.end(), u"M1256"), 0);
  EXPECT_EQ(MaskWord(7), 1u << 31);
}

// The first four members are what ChooseTemplate is given, the last three what it must answer.
struct TemplateCase {
  WORD language;
  bool ansi;
  bool vista;
  WORD user;
  WORD templateId;
  UINT codePage;
  bool rightToLeft;
};

TEST(VmbTemplateTest, TheLanguageChoosesTemplateAndCodePage) {
  // The code page goes with the language: 0x419 gives 1251 although the user's is 0x409. The
  // template depends on more: 0x407 gives 132, 125 without Vista and 131 with the ANSI flag.
  const TemplateCase cases[] = {
      {0x401, false, true, 0x409, 128, 1256, true},  {0x429, false, true, 0x409, 128, 1256, true},
      {0x40D, false, true, 0x409, 128, 1255, true},  {0x411, false, true, 0x409, 130, 932, false},
      {0x412, false, true, 0x409, 129, 949, false},  {192, false, true, 0x409, 127, 936, false},
      {193, false, true, 0x409, 126, 950, false},    {0x407, false, true, 0x407, 132, 1252, false},
      {0x407, false, false, 0x407, 125, 1252, false}, {0x407, true, true, 0x407, 131, 1252, false},
      {0x40C, false, true, 0xC0C, 125, 1252, false}, {0x405, false, true, 0x405, 125, 1250, false},
      {0x419, false, true, 0x409, 132, 1251, false}, {0x408, false, true, 0x409, 132, 1253, false},
      {0x41E, false, true, 0x409, 132, 874, false},  {0x41F, false, true, 0x409, 132, 1254, false},
      {0x427, false, true, 0x409, 132, 1257, false},
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.language);
    // Set anew for each row, so a code page left from the row before cannot pass. No row expects
    // 0.
    UINT cp = 0;
    bool rtl = false;
    EXPECT_EQ(CVmbSelectDlg::ChooseTemplate(c.language, c.ansi, c.vista, c.user, &cp, &rtl), c.templateId);
    EXPECT_EQ(cp, c.codePage);
    EXPECT_EQ(rtl, c.rightToLeft);
  }
}

TEST_F(VmbDialogTest, JapaneseOpensTemplate130AndGermanOnVistaGrowsTemplate132) {
  StoreMailboxes({u"A"});
  WORD id = 0;
  Run([](HWND, HWND) {}, &id);
  EXPECT_EQ(id, 132) << "English on Windows 7";
  // The next run overwrites rect_, so the width has to be taken now.
  const LONG englishWidth = rect_.right - rect_.left;
  SetupBlock()->uiLanguageFixed = 1;
  SetupBlock()->uiLanguage = 0x407;
  Run([](HWND, HWND) {}, &id);
  EXPECT_EQ(id, 132);
  // German shares template 132 with English, so the template number alone would not show the
  // difference; the window is 35 wider.
  EXPECT_EQ(rect_.right - rect_.left, englishWidth + 35);
  SetupBlock()->uiLanguage = 0x411;
  Run([](HWND, HWND) {}, &id);
  EXPECT_EQ(id, 130);
  EXPECT_EQ(items_, std::vector<std::u16string>{u"A"});
}

TEST_F(VmbDialogTest, ThePromptHandsTheChoiceOverUnderThePrintersName) {
  // The prompt is given no module, unlike the dialog in Run, so the templates must be reachable
  // through this setting.
  SetOwnResourceModule(module_);
  StoreMailboxes({u"Sales", u"Accounts"});
  SetupBlock()->pdlCode = 0;  // PCL XL
  ui::WhenModal([](HWND dialog) {
    Choose(GetDlgItem(dialog, CVmbSelectDlg::kListId), {u"Sales"});
    ui::PressButton(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(CPrintTimePrompt().PromptVirtualMailbox(Data()), IDOK);
  // Reset before the ASSERTs below, which may leave the test early; TearDown then frees the
  // module, and the setting must not go on pointing to it.
  SetOwnResourceModule(nullptr);
  BYTE entry[32] = {};
  // The size goes in as the room available and comes back as the bytes read, so it is set again
  // before the second call. 32 bytes are the whole 256-bit mask; Sales is record 0, so the first
  // byte is 1.
  DWORD size = sizeof entry;
  ASSERT_TRUE(qv::lists::ReadHandOver(Data()->GetFullPrinterName(), "QvVMBEntry", entry, &size));
  EXPECT_EQ(size, 32u);
  EXPECT_EQ(entry[0], 1);
  BYTE selected = 0;
  size = 1;
  ASSERT_TRUE(qv::lists::ReadHandOver(Data()->GetFullPrinterName(), "QvVMBisSelected", &selected, &size));
  EXPECT_EQ(selected, 1);
}

}  // namespace
}  // namespace uitest
