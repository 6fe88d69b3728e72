// The Edit Quick Print dialog from the built resource library's templates and texts, driven
// through the dialog manager while it waits: the buttons' states, what OK stores into the tree
// and the main section, Reset and Cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EditQuickPrintDlg.h"
#include "page_fixture.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/ui_driver.h"

namespace {

namespace ui = qv::platform::ui;
using namespace quickprint;

// Control ids in the dialog template: the two lists, the four arrow buttons and Reset. They have
// to match the built resource library.
constexpr int kAvailable = 1192, kSelected = 1117, kAdd = 1016, kRemove = 1017, kUp = 1018, kDown = 1019, kReset = 3;

// The groups of the stored layouts: the first five shown, LeanTone offered but not shown,
// Staple and Punch not offered by the model.
struct GroupRow {
  DWORD stringId;
  // Doubles as the default position; a negative value means the group is not chosen.
  LONG position;
  DWORD available;
};
constexpr GroupRow kGroups[] = {{5920, 0, 1}, {5921, 1, 1}, {5922, 2, 1}, {5923, 3, 1},
                                {5924, 4, 1}, {21, -1, 1},  {455, -1, 0}, {456, -1, 0}};

// Builds the group records by hand, so the dialog is tested without reading a stored layout.
class EditQuickPrintTest : public tabstest::PageTest<tabstest::Tab, tabstest::TabPrinter, tabstest::SheetHost> {
 protected:
  void Prepare() override {
    pd.SetModelImage(constrainttest::StandardModel({}).bytes());
    pd.SetSetupBlock(constrainttest::SetupBlock());
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    for (const GroupRow& g : kGroups) {
      auto r = std::make_unique<GUI_LAYOUT_ELEMENT>();
      r->StringId = g.stringId;
      r->Kind = kLayoutGroupBox;
      // Both positions start equal. Reset goes back to DefaultPosition, so a test that rearranges
      // the tree can still expect these five.
      r->Position = r->DefaultPosition = g.position;
      r->Shown = g.position >= 0 ? 1 : 0;
      r->Available = g.available;
      r->Style = 0x50000000u | g.stringId;
      tree.push_back(std::move(r));
    }
  }

  // Runs the dialog; `act` works on the waiting dialog and ends it.
  INT_PTR Run(const ui::ModalAction& act) {
    // The action has to be queued first, because the next call does not return until the dialog
    // has ended. An action that presses neither OK nor Cancel would leave the test waiting.
    ui::WhenModal(act);
    return RunEditQuickPrint(host.sheet, m(), &collection, &tree);
  }
  // Takes at most kOrderEntries ids; the entries after them stay 0.
  void StoreOrder(std::vector<WORD> ids) {
    WORD order[kOrderEntries] = {};
    std::copy(ids.begin(), ids.end(), order);
    WriteQuickPrintOrder(m(), order);
  }
  // Returns the unused entries too, so a comparison also checks how the rest of the order was
  // filled.
  std::vector<WORD> Order() {
    WORD order[kOrderEntries] = {};
    ReadQuickPrintOrder(m(), order);
    return std::vector<WORD>(order, order + kOrderEntries);
  }
  // The tree as text ids in tree order, a chosen record marked with its place.
  std::string Tree() {
    // A chosen record reads "5920@0 ", an unchosen one "21 ". The space after the last record is
    // part of the expected strings.
    std::string s;
    for (const auto& r : tree)
      s += std::to_string(r->StringId) + (r->Shown ? "@" + std::to_string(r->Position) : std::string()) + " ";
    return s;
  }

  // The dialog gets the address of this tree, and OK rearranges its records in place.
  GuiLayoutTree tree;
};

std::vector<std::string> Items(HWND d, int id) {
  std::vector<std::string> out;
  for (const std::u16string& t : ui::ItemTexts(GetDlgItem(d, id))) out.push_back(qv::Utf8FromU16(t));
  return out;
}
bool IsOn(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
// A click on an item of a list, with Ctrl or Shift held when asked.
void ClickItem(HWND d, int list, const char16_t* item, WPARAM keys = 0) {
  HWND h = GetDlgItem(d, list);
  const auto at = ui::ItemPoint(h, item);
  // A failed ASSERT leaves only this helper; the calling action goes on and can still close the
  // dialog.
  ASSERT_TRUE(at.has_value()) << "no item in " << list;
  ui::Click(h, *at, ui::MouseButton::kLeft, keys);
}
// A disabled button is reported as a failure without stopping the action, so the closing press
// after it is still reached.
void Press(HWND d, int id) { EXPECT_TRUE(ui::PressButton(GetDlgItem(d, id))) << "button " << id << " is disabled"; }

// The texts of ids 5920 to 5924, in the order of their default positions.
const std::vector<std::string> kDefaultChosen = {"Orientation", "Color Mode", "Collate", "Duplex", "Pages per Sheet"};

TEST_F(EditQuickPrintTest, OpensWithTheTreeAndItsTexts) {
  std::string title;
  std::vector<std::string> available, chosen;
  // Both start at the value the test rejects, so an action that never ran can't pass.
  bool reset = true, anyArrow = true;
  const INT_PTR answer = Run([&](HWND d) {
    title = qv::Utf8FromU16(ui::TextOf(d));
    available = Items(d, kAvailable);
    chosen = Items(d, kSelected);
    reset = IsOn(d, kReset);
    anyArrow = IsOn(d, kAdd) || IsOn(d, kRemove) || IsOn(d, kUp) || IsOn(d, kDown);
    Press(d, IDCANCEL);
  });
  // Cancel answers 0 and OK answers 1; -1 is kept for a dialog that could not be shown.
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(title, "Edit Quick Print");
  EXPECT_EQ(available, std::vector<std::string>{"LeanTone"}) << "the groups the model lacks are not offered";
  EXPECT_EQ(chosen, kDefaultChosen);
  EXPECT_FALSE(reset) << "no choice stored yet";
  EXPECT_FALSE(anyArrow);
}

TEST_F(EditQuickPrintTest, ButtonStatesFollowTheSelection) {
  struct State {
    bool add, remove, up, down;
  };
  std::vector<State> seen;
  Run([&](HWND d) {
    // Takes a snapshot of the four arrow buttons after each click; the rows of `want` below stand
    // in the same order.
    const auto note = [&] { seen.push_back({IsOn(d, kAdd), IsOn(d, kRemove), IsOn(d, kUp), IsOn(d, kDown)}); };
    ClickItem(d, kAvailable, u"LeanTone");
    note();  // five chosen: nothing can be added
    ClickItem(d, kSelected, u"Collate");
    note();
    // Ctrl adds Duplex to Collate. With two items selected they can be removed together, but not
    // moved.
    ClickItem(d, kSelected, u"Duplex", MK_CONTROL);
    note();  // two selected on the right
    ClickItem(d, kSelected, u"Orientation");
    note();  // the first
    ClickItem(d, kSelected, u"Pages per Sheet");
    note();  // the last
    // Ctrl on the selected item takes the selection away, and all four buttons go off.
    ClickItem(d, kSelected, u"Pages per Sheet", MK_CONTROL);
    note();  // none selected
    Press(d, IDCANCEL);
  });
  const State want[] = {{false, false, false, false}, {false, true, true, true},  {false, true, false, false},
                        {false, true, false, true},   {false, true, true, false}, {false, false, false, false}};
  // Stops here on a wrong count, since the loop indexes `want` by the size of `seen`.
  ASSERT_EQ(seen.size(), std::size(want));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].add, want[i].add) << i;
    EXPECT_EQ(seen[i].remove, want[i].remove) << i;
    EXPECT_EQ(seen[i].up, want[i].up) << i;
    EXPECT_EQ(seen[i].down, want[i].down) << i;
  }
}

TEST_F(EditQuickPrintTest, RemovingEveryGroupStoresNoGroup) {
  std::vector<std::string> afterRemove;
  bool removeAfter = true;
  const INT_PTR answer = Run([&](HWND d) {
    ClickItem(d, kSelected, u"Orientation");
    // Shift extends the selection from the first item to the last, so one press removes all five.
    ClickItem(d, kSelected, u"Pages per Sheet", MK_SHIFT);
    Press(d, kRemove);
    afterRemove = Items(d, kSelected);
    removeAfter = IsOn(d, kRemove) || IsOn(d, kUp) || IsOn(d, kDown);
    Press(d, IDOK);
  });
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(afterRemove.empty());
  EXPECT_FALSE(removeAfter);
  // An empty choice is written out as kNoGroup in each entry, which keeps it apart from an order
  // that was never stored.
  EXPECT_EQ(Order(), std::vector<WORD>(kOrderEntries, kNoGroup));
  // No record has a place any more, and the records stay in their earlier order.
  EXPECT_EQ(Tree(), "5920 5921 5922 5923 5924 21 455 456 ");
  // The icon bar then shows nothing.
  GroupOffer offer;
  WORD order[kOrderEntries] = {};
  ReadQuickPrintOrder(m(), order);
  // Arranging from the stored order must keep the bar empty and not bring the default groups back.
  ArrangeGroups(&tree, order, offer);
  EXPECT_TRUE(IsIconBarEmpty(tree));
}

TEST_F(EditQuickPrintTest, AddMoveAndOkStoreTheOrder) {
  std::vector<std::string> chosen;
  bool addAfter = true;
  const INT_PTR answer = Run([&](HWND d) {
    ClickItem(d, kSelected, u"Color Mode");
    // Five is the limit, so one group has to go before LeanTone can be added.
    Press(d, kRemove);
    ClickItem(d, kAvailable, u"LeanTone");
    Press(d, kAdd);
    addAfter = IsOn(d, kAdd);
    ClickItem(d, kSelected, u"LeanTone");
    // LeanTone was added at the end, the fifth place. Three steps up bring it to the second, one
    // step down to the third.
    Press(d, kUp);
    Press(d, kUp);
    Press(d, kUp);  // second
    Press(d, kDown);
    chosen = Items(d, kSelected);
    Press(d, IDOK);
  });
  EXPECT_EQ(answer, 1);
  EXPECT_FALSE(addAfter) << "five chosen again";
  EXPECT_EQ(chosen, (std::vector<std::string>{"Orientation", "Collate", "LeanTone", "Duplex", "Pages per Sheet"}));
  std::vector<WORD> want = {5920, 5922, 21, 5923, 5924};
  // The dialog fills the entries after the last chosen group with kNoGroup.
  want.resize(kOrderEntries, kNoGroup);
  EXPECT_EQ(Order(), want);
  EXPECT_EQ(Tree(), "5920@0 5922@1 21@2 5923@3 5924@4 5921 455 456 ") << "chosen records first, in their order";
}

TEST_F(EditQuickPrintTest, ResetRestoresTheDefaultOrder) {
  // A stored choice: LeanTone first, then Orientation and Duplex, as the page arranged it.
  StoreOrder({21, 5920, 5923});
  WORD order[kOrderEntries] = {};
  ReadQuickPrintOrder(m(), order);
  // Brings the tree in line with the stored order before the dialog opens, since the right-hand
  // list is filled from the tree.
  ArrangeGroups(&tree, order, GroupOffer{});
  bool resetAtOpen = false, resetAfter = true;
  std::vector<std::string> opened, afterReset;
  const INT_PTR answer = Run([&](HWND d) {
    resetAtOpen = IsOn(d, kReset);
    opened = Items(d, kSelected);
    // Reset changes the lists at once and then disables itself, but the tree and the section are
    // written only by OK.
    Press(d, kReset);
    afterReset = Items(d, kSelected);
    resetAfter = IsOn(d, kReset);
    Press(d, IDOK);
  });
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(resetAtOpen);
  EXPECT_EQ(opened, (std::vector<std::string>{"LeanTone", "Orientation", "Duplex"}));
  EXPECT_EQ(afterReset, kDefaultChosen) << "the layout's own five, not the stored three";
  EXPECT_FALSE(resetAfter);
  std::vector<WORD> want = {5920, 5921, 5922, 5923, 5924};
  want.resize(kOrderEntries, kNoGroup);
  // After Reset, OK stores the five default ids explicitly and does not clear the order.
  EXPECT_EQ(Order(), want);
}

TEST_F(EditQuickPrintTest, CancelLeavesTheTreeAndTheStoredOrder) {
  StoreOrder({5921, 5920});
  WORD order[kOrderEntries] = {};
  ReadQuickPrintOrder(m(), order);
  ArrangeGroups(&tree, order, GroupOffer{});
  // Taken after arranging, so the comparison covers the state the dialog really opened with.
  const std::string before = Tree();
  const std::vector<WORD> stored = Order();
  const INT_PTR answer = Run([&](HWND d) {
    // Removes, adds and resets before cancelling, so that each kind of edit is shown to stay
    // inside the dialog.
    ClickItem(d, kSelected, u"Color Mode");
    Press(d, kRemove);
    ClickItem(d, kAvailable, u"Duplex");
    Press(d, kAdd);
    Press(d, kReset);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(Order(), stored);
}

TEST_F(EditQuickPrintTest, TemplateByLanguageAndNothingShownWithoutATree) {
  // The user language picks the template: 0x0409 gives 11182 and 0x040D gives 11197.
  for (const WORD language : {WORD{0x0409}, WORD{0x040D}}) {
    pd.userLanguage = language;
    CEditQuickPrintDlg dialog;
    ui::WhenModal([](HWND d) { Press(d, IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(host.sheet, m(), &collection, &tree), 0);
    EXPECT_EQ(dialog.ChooseTemplate(), language == 0x040D ? 11197 : 11182);
  }
  // An empty tree and a null tree are both refused with -1 before any window appears, so no action
  // is queued for these calls.
  GuiLayoutTree empty;
  EXPECT_EQ(RunEditQuickPrint(host.sheet, m(), &collection, &empty), -1);
  EXPECT_EQ(RunEditQuickPrint(host.sheet, m(), &collection, nullptr), -1);
  // The two Cancel actions queued in the loop have been used up by their dialogs.
  EXPECT_EQ(ui::PendingModalActions(), 0) << "no dialog was shown";
}

}  // namespace
