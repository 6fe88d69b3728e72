// The Page Sizes dialog as the Basic tab's Page Sizes button opens it: the list of the
// document source's sizes and the custom ones, New, Apply and Delete, the size fields, and what OK, Cancel and a
// failed store leave in the printer data and the DEVMODE.
#include <cstring>

#include "devmode/CustomPageSizes.h"
#include "layout_fixture.h"

using namespace layouttest;

namespace {

// Each test seeds the printer data, hands RunPageSizes a lambda that plays the user, and then
// checks what the run left behind. The lambda runs while the dialog is modal, so it copies texts
// and states into the test's locals, which are compared once the dialog has closed. Results are
// read from the stored records (JwCPSCount, JwCPSData), from dmPaperSize in the DEVMODE and from
// the paper fields of the main private data. With all four standard sizes listed first, custom
// sizes start at list index 4 and at paper code 296.
constexpr int kList = 4107, kName = 1508, kLength = 1061, kWidth = 1509, kNew = 1016, kApply = 1340, kDelete = 1339,
              kCaption = 1528, kPageSizesButton = 1339;

// Narrows each UTF-16 unit to one char, which is exact only for ASCII; the texts compared here
// stay within that.
std::string TextIn(HWND d, int id) {
  const std::u16string t = ui::TextOf(GetDlgItem(d, id));
  return std::string(t.begin(), t.end());
}
std::vector<std::string> ListOf(HWND d) {
  std::vector<std::string> out;
  for (const auto& t : ui::ItemTexts(GetDlgItem(d, kList))) out.emplace_back(t.begin(), t.end());
  return out;
}
// Whether the Basic page's print sizes offer `name` (each entry ends with its zoom).
bool Offers(const std::vector<std::u16string>& sizes, const std::u16string& name) {
  // rfind with position 0 matches at the start only, and the added space ends the name: "Old"
  // matches "Old 100%" but not "Older 100%".
  return std::any_of(sizes.begin(), sizes.end(), [&](const std::u16string& s) { return s.rfind(name + u" ", 0) == 0; });
}
bool EnabledIn(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
void PressIn(HWND d, int id) { EXPECT_TRUE(ui::PressButton(GetDlgItem(d, id))) << "button " << id; }

}  // namespace

class CustomSizesTest : public LayoutTest {
 protected:
  // Opens the Basic page and runs its Page Sizes button with `action` while the dialog waits.
  void RunPageSizes(const ui::ModalAction& action) {
    // A page that the test has already opened is kept, so values read after its own Open() still
    // belong to the page the dialog runs from.
    if (page == nullptr) Open();
    // The action has to be queued before the press, because the press does not return until the
    // dialog has closed.
    ui::WhenModal(action);
    // The button shares id 1339 with the dialog's Delete; they are told apart only by the window
    // passed to GetDlgItem.
    ASSERT_TRUE(ui::PressButton(GetDlgItem(Page(), kPageSizesButton)));
    EXPECT_EQ(ui::PendingModalActions(), 0) << "the dialog did not open";
  }
  std::vector<CUSTOM_PAGE_SIZE> Stored() { return qv::devmode::ReadCustomPageSizes(&pd); }
  DWORD StoredCount() {
    // Starting from 0xFFFF separates "never written" from a stored count of 0; the tests for
    // deleting and for the PDF printer depend on that difference.
    DWORD n = 0xFFFF, cb = 4;
    return pd.GetPrinterRegData("JwCPSCount", &n, &cb) ? n : 0xFFFF;
  }
};

TEST_F(CustomSizesTest, NewGivesCustom01AndOkStoresItsRecord) {
  std::vector<std::string> listed;
  std::string name, length, width, caption;
  // These start as the opposite of what is expected, so an action that never ran cannot pass.
  bool newEnabled = false, editEnabled = true;
  RunPageSizes([&](HWND d) {
    listed = ListOf(d);
    newEnabled = EnabledIn(d, kNew);
    editEnabled = EnabledIn(d, kName);
    PressIn(d, kNew);
    name = TextIn(d, kName);
    length = TextIn(d, kLength);
    width = TextIn(d, kWidth);
    caption = TextIn(d, kCaption);
    PressIn(d, IDOK);
  });
  EXPECT_EQ(listed, (std::vector<std::string>{"Letter", "A4", "A3", "A5"}));
  EXPECT_TRUE(newEnabled);
  EXPECT_FALSE(editEnabled) << "a standard size is selected";
  EXPECT_EQ(name, "Custom_01");
  EXPECT_EQ(width, "8.50");
  EXPECT_EQ(length, "11.00");
  EXPECT_EQ(caption, "8.50 x 11.00 in.");
  EXPECT_EQ(StoredCount(), 1u);
  BYTE bytes[64] = {};
  DWORD cb = sizeof bytes;
  ASSERT_TRUE(pd.GetPrinterRegData("JwCPSData", bytes, &cb));
  // One record is 48 bytes: a 32-byte name and four DWORDs.
  ASSERT_EQ(cb, 48u);
  // The bytes after the name are zero-initialised, so the comparison also requires the stored name
  // to be padded with zeros.
  BYTE expected[48] = {'C', 'u', 's', 't', 'o', 'm', '_', '0', '1'};
  const DWORD fields[4] = {8500, 11000, 0, 1};  // width, length, unit, selected
  std::memcpy(expected + 32, fields, sizeof fields);
  EXPECT_EQ(std::memcmp(bytes, expected, 48), 0);
  // Custom sizes are numbered from 296 in stored order: the first is 296, the second 297.
  EXPECT_EQ(dm()->dmPaperSize, 296);
  EXPECT_EQ(m()->paperIndex, 4);
  EXPECT_NE(m()->paperFlags & 0x10u, 0u);
  EXPECT_EQ(m()->paperFlags & 0xFu, 0u);
  EXPECT_EQ(m()->paperCustomWidth, 8500u);
  EXPECT_EQ(m()->paperCustomLength, 11000u);
  EXPECT_STREQ(m()->paperCustomName, "Custom_01");
  EXPECT_EQ(m()->paperListPosition, 0);
  // The Basic tab's list now offers the new size.
  const auto sizes = Entries(basic_id::kPrintSize);
  EXPECT_TRUE(Offers(sizes, u"Custom_01"));
}

TEST_F(CustomSizesTest, NewClampsToTheSourceAndTakesAFreedName) {
  auto* tray = reinterpret_cast<MD_MEDIA_SOURCE*>(pd.GetModelRecord(MDT_MEDIA_SOURCE, 0));
  tray->MaxPageWidth = 2000;   // 787 hundredths
  tray->MaxPageLength = 2540;  // 1000 hundredths
  // Custom_02 is taken while Custom_01 is free, so New has to look for a free name; counting the
  // records and adding one would give Custom_02 again.
  StoreCustomSizes({Custom("Custom_02", 5000, 7000, 0)});
  std::string name, length, width;
  std::vector<std::string> listed;
  RunPageSizes([&](HWND d) {
    PressIn(d, kNew);
    name = TextIn(d, kName);
    length = TextIn(d, kLength);
    width = TextIn(d, kWidth);
    listed = ListOf(d);
    PressIn(d, IDOK);
  });
  EXPECT_EQ(name, "Custom_01");
  EXPECT_EQ(width, "7.87");
  EXPECT_EQ(length, "10.00");
  EXPECT_EQ(listed.back(), "Custom_01");
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  // The records keep the order in which they were added, not the order of their names, and the
  // selected mark sits on the new one alone.
  EXPECT_STREQ(stored[0].name, "Custom_02");
  EXPECT_EQ(stored[0].selected, 0u);
  EXPECT_EQ(stored[1].selected, 1u);
  EXPECT_EQ(dm()->dmPaperSize, 297);
}

TEST_F(CustomSizesTest, ASourceWithoutCustomPaperListsItsSizesOnly) {
  auto* automatic = reinterpret_cast<MD_MEDIA_SOURCE*>(pd.GetModelRecord(MDT_MEDIA_SOURCE, 1));
  automatic->CustomPaper = 0;
  // Bits 0 and 1 admit the first two sizes, Letter and A4. With CustomPaper at 0 the stored "Mine"
  // is left out of the list as well.
  automatic->MediaSize = 0x3;
  // 7 is DMBIN_AUTO, which makes the record changed above the one the dialog lists.
  dm()->dmDefaultSource = 7;
  StoreCustomSizes({Custom("Mine", 5000, 7000, 0)});
  std::vector<std::string> listed;
  bool newEnabled = true;
  RunPageSizes([&](HWND d) {
    listed = ListOf(d);
    newEnabled = EnabledIn(d, kNew);
    PressIn(d, IDCANCEL);
  });
  EXPECT_EQ(listed, (std::vector<std::string>{"Letter", "A4"}));
  EXPECT_FALSE(newEnabled);
}

TEST_F(CustomSizesTest, TwentySizesDisableNewUntilOneIsDeleted) {
  std::vector<CUSTOM_PAGE_SIZE> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(Custom(("S" + std::to_string(i)).c_str(), 5000, 7000, 0));
  StoreCustomSizes(twenty);
  bool before = true, after = false, applyAfter = false;
  RunPageSizes([&](HWND d) {
    before = EnabledIn(d, kNew);
    // Four standard sizes come before the custom ones, so index 23 is S19, the last of the twenty.
    ui::Select(GetDlgItem(d, kList), 4 + 19);
    PressIn(d, kDelete);
    after = EnabledIn(d, kNew);
    applyAfter = EnabledIn(d, kApply);
    PressIn(d, IDOK);
  });
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_TRUE(applyAfter);
  EXPECT_EQ(StoredCount(), 19u);
}

TEST_F(CustomSizesTest, ADuplicateNameIsRefusedAndItsOwnNameAccepted) {
  StoreCustomSizes({Custom("Mine", 5000, 7000, 0), Custom("Other", 6000, 8000, 0)});
  std::vector<std::string> afterDuplicate, afterOwn;
  RunPageSizes([&](HWND d) {
    ui::Select(GetDlgItem(d, kList), 4);
    // The name is tried against a standard size first, then against another custom one; both are
    // refused. "Mine" is the edited record's own name, so the search for duplicates has to skip
    // that record.
    SetWindowTextW(GetDlgItem(d, kName), u"A4");
    PressIn(d, kApply);
    afterDuplicate = ListOf(d);
    SetWindowTextW(GetDlgItem(d, kName), u"Other");
    PressIn(d, kApply);
    SetWindowTextW(GetDlgItem(d, kName), u"Mine");
    PressIn(d, kApply);
    afterOwn = ListOf(d);
    PressIn(d, IDCANCEL);
  });
  EXPECT_EQ(afterDuplicate, (std::vector<std::string>{"Letter", "A4", "A3", "A5", "Mine", "Other"}));
  EXPECT_EQ(afterOwn, afterDuplicate);
  EXPECT_STREQ(Stored()[0].name, "Mine") << "Cancel stores nothing";
}

TEST_F(CustomSizesTest, GermanFieldsReadTheCommaAndUndoOtherCharacters) {
  pd.userLanguage = 0x0407;  // millimetres, and the comma
  // Unit 2 counts tenths of a millimetre: 2100 by 2970 is 210.0 by 297.0 mm. Unit 0 counts
  // thousandths of an inch.
  StoreCustomSizes({Custom("Mine", 2100, 2970, 2)});
  std::string typed, undone, shown;
  RunPageSizes([&](HWND d) {
    ui::Select(GetDlgItem(d, kList), 4);
    shown = TextIn(d, kLength);
    HWND length = GetDlgItem(d, kLength);
    SetWindowTextW(length, u"");
    ui::TypeText(length, u"279,4");
    typed = TextIn(d, kLength);
    SetWindowTextW(length, u"");
    // The characters arrive one at a time, so only the refused "a" is undone and the accepted "27"
    // stays.
    ui::TypeText(length, u"27a");
    undone = TextIn(d, kLength);
    SetWindowTextW(length, u"");
    ui::TypeText(length, u"279,4");
    PressIn(d, kApply);
    PressIn(d, IDOK);
  });
  EXPECT_EQ(shown, "297,0");
  EXPECT_EQ(typed, "279,4");
  EXPECT_EQ(undone, "27");
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  // 279,4 mm is stored as 2794 tenths, and the record keeps its metric unit.
  EXPECT_EQ(stored[0].length, 2794u);
  EXPECT_EQ(stored[0].unit, 2u);
}

TEST_F(CustomSizesTest, RecordsShownInTheOtherUnit) {
  StoreCustomSizes({Custom("Metric", 2100, 2970, 2)});
  std::string width, length, caption;
  RunPageSizes([&](HWND d) {
    ui::Select(GetDlgItem(d, kList), 4);
    // The fields convert to the user's unit, 210 / 25.4 = 8.27 and 297 / 25.4 = 11.69 inches,
    // while the caption keeps the unit of the record.
    width = TextIn(d, kWidth);
    length = TextIn(d, kLength);
    caption = TextIn(d, kCaption);
    PressIn(d, IDCANCEL);
  });
  EXPECT_EQ(width, "8.27");
  EXPECT_EQ(length, "11.69");
  EXPECT_EQ(caption, "210.0 x 297.0 mm");
}

TEST_F(CustomSizesTest, DeletingTheLastSelectsTheDefaultPaper) {
  const struct {
    WORD language;
    WORD envelope;
    // The dmPaperSize expected afterwards: 1 is DMPAPER_LETTER for English (0x0409), 9 is
    // DMPAPER_A4 for German (0x0407).
    short code;
  } cases[] = {{0x0409, 0, 1}, {0x0407, 0, 9}};
  for (const auto& c : cases) {
    Model(basictest::BasicModel());
    // Without this, RunPageSizes would reuse the page opened for the previous row instead of
    // opening one over the new model and language.
    page.reset();
    pd.userLanguage = c.language;
    StoreCustomSizes({Custom("Only", 5000, 7000, 0)});
    std::string selected;
    bool deleteEnabled = true;
    RunPageSizes([&](HWND d) {
      ui::Select(GetDlgItem(d, kList), 4);
      PressIn(d, kDelete);
      const int at = ui::SelectionOf(GetDlgItem(d, kList));
      // No selection gives an empty text, which fails the comparison below instead of indexing the
      // list with -1.
      selected = at >= 0 ? ListOf(d)[static_cast<size_t>(at)] : "";
      deleteEnabled = EnabledIn(d, kDelete);
      PressIn(d, IDOK);
    });
    EXPECT_EQ(selected, c.code == 1 ? "Letter" : "A4");
    EXPECT_FALSE(deleteEnabled);
    EXPECT_EQ(dm()->dmPaperSize, c.code);
    EXPECT_EQ(StoredCount(), 0u);
    EXPECT_EQ(m()->paperFlags & 0x10u, 0u);
  }
}

TEST_F(CustomSizesTest, CancelRestoresThePaper) {
  StoreCustomSizes({Custom("Mine", 5000, 7000, 0)});
  Open();
  // Read after Open(), so that the comparison covers the dialog's effect alone and not that of
  // opening the page.
  const short paper = dm()->dmPaperSize;
  const WORD index = m()->paperIndex;
  RunPageSizes([&](HWND d) {
    ui::Select(GetDlgItem(d, kList), 4);
    // This has to be checked inside the action, since Cancel takes the change back before
    // RunPageSizes returns.
    EXPECT_EQ(dm()->dmPaperSize, 296) << "the DEVMODE follows the selection at once";
    PressIn(d, IDCANCEL);
  });
  EXPECT_EQ(dm()->dmPaperSize, paper);
  EXPECT_EQ(m()->paperIndex, index);
  EXPECT_STREQ(Stored()[0].name, "Mine");
}

TEST_F(CustomSizesTest, PdfPrinterStoresNothing) {
  setup()->pdlCode = 7;
  // Bit 31 is set beforehand so that finding it clear at the end proves that the run cleared it.
  m()->scaleInfo |= 1u << 31;
  RunPageSizes([&](HWND d) {
    PressIn(d, kNew);
    PressIn(d, IDOK);
  });
  EXPECT_EQ(StoredCount(), 0xFFFFu) << "no count written";
  EXPECT_EQ(m()->scaleInfo & (1u << 31), 0u);
}

TEST_F(CustomSizesTest, AFailedStoreKeepsTheOldListAndPaper) {
  StoreCustomSizes({Custom("Old", 5000, 7000, 0)});
  Open();
  const short paper = dm()->dmPaperSize;
  // Set only after the old list is stored and the page is open, so that the store made by the
  // dialog's OK is the one that fails.
  pd.failStore = true;
  RunPageSizes([&](HWND d) {
    PressIn(d, kNew);
    PressIn(d, IDOK);
  });
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_STREQ(stored[0].name, "Old");
  EXPECT_EQ(dm()->dmPaperSize, paper);
  const auto sizes = Entries(basic_id::kPrintSize);
  EXPECT_TRUE(Offers(sizes, u"Old"));
  // The Basic tab must refill its list from what is stored, not from the list the dialog was
  // working on.
  EXPECT_FALSE(Offers(sizes, u"Custom_01"));
}
