// The Form to Tray Assignment dialog, driven while it waits: the trays in its tree with their
// forms, the forms a tray offers, and the "JwFormToTray" value OK writes.
#include "CFormAssignDlg.h"
#include "device_dialogs_fixture.h"
#include "test_bytes.h"

using namespace devdlgtest;

namespace {

constexpr int kTree = 1503, kForms = 1192;



class FormTrayTest : public DialogTest {
 protected:
  // The step is registered first because DoModal returns only once the dialog has closed, so the
  // action has to end by pressing OK or Cancel. dialog_ points to a local object and is valid only
  // while the action runs.
  INT_PTR Run(const ui::ModalAction& action) {
    ui::WhenModal(action);
    CFormAssignDlg dialog;
    dialog_ = &dialog;
    const INT_PTR answer = dialog.DoModal(nullptr, dp.GetMainPrivateData(), &collection);
    dialog_ = nullptr;
    return answer;
  }
  // Selects tray `tray`'s item in the tree, as a click does.
  void SelectTray(HWND d, size_t tray) {
    // Selecting the caret item makes the tree notify its parent as a click would, and the dialog
    // fills the form list from that. The index counts trays, so tray 0 is source 1 when source 0
    // is the automatic one.
    SendMessageW(GetDlgItem(d, kTree), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(dialog_->TrayItem(tray)));
  }
  std::string TrayText(HWND d, size_t tray) {
    WCHAR text[260] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = dialog_->TrayItem(tray);
    item.pszText = text;
    item.cchTextMax = 260;
    SendMessageW(GetDlgItem(d, kTree), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return Narrow(text);
  }
  CFormAssignDlg* dialog_ = nullptr;
};

}  // namespace

// OK writes one entry per tray even with no choice made: sources 1 and 2, each with form 0. The
// automatic source 0 has no entry.
TEST_F(FormTrayTest, NothingStoredGivesNoFormOnEveryTray) {
  EXPECT_EQ(Run([&](HWND d) { Press(d, IDOK); }), IDOK);
  EXPECT_EQ(Value("JwFormToTray"), Pairs({1, 0, 2, 0}));
}

TEST_F(FormTrayTest, ATrayOffersItsSizesAndTakesTheFormChosen) {
  DialogModel shape;
  shape.sources = {{9101, 7}, {9102, 257, 0b101}, {9103, 4}};
  UseModel(shape);
  std::vector<std::string> forms;
  std::string before, after;
  Run([&](HWND d) {
    EXPECT_FALSE(Shown(d, kForms));
    SelectTray(d, 0);
    forms = Items(d, kForms);
    before = TrayText(d, 0);
    // The list position and the form number differ here. The tray offers sizes 0 and 2, so A5 is
    // third in the list at index 2, yet it is stored as form 3 because it is the third size of the
    // model.
    ui::Select(GetDlgItem(d, kForms), 2);
    after = TrayText(d, 0);
    Press(d, IDOK);
  });
  EXPECT_EQ(forms, (std::vector<std::string>{"", "A4", "A5"})) << "no form, size 0 and size 2";
  EXPECT_EQ(before, "Cassette 1: <>");
  EXPECT_EQ(after, "Cassette 1: <A5>");
  EXPECT_EQ(Value("JwFormToTray"), Pairs({1, 3, 2, 0})) << "A5 is form 3";
}

TEST_F(FormTrayTest, ATrayNotInstalledIsNotShownButKeepsItsEntry) {
  DialogModel shape;
  shape.sources = {{9101, 7}, {9102, 257}, {9104, 258}};
  // Bit 2 is clear, so source 2 becomes a tray without a tree item. Its stored form 3 still has to
  // survive OK, or the assignment would be lost when the tray is installed again.
  shape.installedSources = 0b011;
  UseModel(shape);
  const std::vector<BYTE> stored = Pairs({1, 2, 2, 3});
  dp.SetPrinterRegData("JwFormToTray", REG_BINARY, stored.data(), static_cast<DWORD>(stored.size()));
  bool second = true;
  Run([&](HWND d) {
    second = dialog_->TrayItem(1) != nullptr;
    Press(d, IDOK);
  });
  EXPECT_FALSE(second);
  EXPECT_EQ(Value("JwFormToTray"), stored);
}

// A custom size's form number is its place among the custom sizes in name order, whatever its
// place in the stored value.
TEST_F(FormTrayTest, CustomSizesThatFitAreOfferedByTheirPlaceInNameOrder) {
  DialogModel shape;
  shape.keys = {{"CustomPaperSupport", 1}};
  // Cassette 1 takes custom sizes from 1000 to 2000 by 1000 to 3000. Of the three stored below, c
  // at 1500 by 2500 fits, b at 5000 is too large and A at 500 too small. The mask adds A4 as the
  // only model size.
  shape.sources = {{9101, 7}, {9102, 257, 0b1, 1, 1000, 2000, 1000, 3000}, {9103, 4}};
  UseModel(shape);
  dp.GetMainPrivateData()->paperFlags |= 0x10;
  const DWORD three = 3;
  dp.SetPrinterRegData("JwCPSCount", REG_DWORD, &three, 4);
  std::vector<BYTE> sizes = CustomSizes({{"c", 1500, 2500, 1}, {"b", 5000, 5000, 1}, {"A", 500, 500, 1}});
  dp.SetPrinterRegData("JwCPSData", REG_BINARY, sizes.data(), static_cast<DWORD>(sizes.size()));
  std::vector<std::string> forms;
  Run([&](HWND d) {
    SelectTray(d, 0);
    forms = Items(d, kForms);
    ui::Select(GetDlgItem(d, kForms), 2);
    Press(d, IDOK);
  });
  EXPECT_EQ(forms, (std::vector<std::string>{"", "A4", "c"})) << "only c fits";
  EXPECT_EQ(Value("JwFormToTray"), Pairs({1, 6, 2, 0})) << "three model sizes, c the third by name: 3 + 1 + 2";
  // Renamed so that it sorts first, c gives the third place to b, which the tray then shows.
  std::memcpy(sizes.data(), "0c", 3);
  // The stored form 6 isn't touched. The names now sort as 0c, A, b, so the same number leads to
  // b, which is shown although its 5000 by 5000 doesn't fit the tray.
  dp.SetPrinterRegData("JwCPSData", REG_BINARY, sizes.data(), static_cast<DWORD>(sizes.size()));
  std::string text;
  Run([&](HWND d) {
    text = TrayText(d, 0);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(text, "Cassette 1: <b>");
}

// The model has three sizes and no custom sizes are stored, so 77 leads nowhere and is shown like
// form 0. The entry beside it is still read normally.
TEST_F(FormTrayTest, AFormNumberThatNamesNoSizeShowsNoForm) {
  const std::vector<BYTE> stored = Pairs({1, 77, 2, 1});
  dp.SetPrinterRegData("JwFormToTray", REG_BINARY, stored.data(), static_cast<DWORD>(stored.size()));
  std::string first, second;
  Run([&](HWND d) {
    first = TrayText(d, 0);
    second = TrayText(d, 1);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(first, "Cassette 1: <>");
  EXPECT_EQ(second, "MP Tray: <A4>");
}

TEST_F(FormTrayTest, AModelWithoutSourcesWritesNothing) {
  DialogModel shape;
  shape.sources.clear();
  UseModel(shape);
  EXPECT_EQ(Run([&](HWND d) { Press(d, IDOK); }), IDOK);
  // Checked with HasValue, since reading the value would give an empty vector whether nothing or
  // an empty entry had been written.
  EXPECT_FALSE(HasValue("JwFormToTray"));
}
