// The hard-disk user-box dialog over a stored list: adding and deleting within 1000 boxes, the
// number field's rules and renumbering, the shared-box flags, sorting by a column, importing
// and exporting list files through the file dialogs, and what OK and Cancel store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CHDDUBOXDlg.h"
#include "boxes_fixture.h"
#include "lists/ListFile.h"
#include "lists/ListValues.h"
#include "lists/UserBoxList.h"
#include "platform/commctrl.h"
#include "platform/commdlg.h"
#include "platform/controls.h"

namespace boxestest {
namespace {

constexpr int kList = 1065;

// The password-required flag is derived: it is set for a shared box with a password, so
// Box("0001", u"One", true) leaves it off.
qv::lists::UserBox Box(const char* number, const char16_t* name, bool shared = false, const char* password = "") {
  qv::lists::UserBox b;
  b.number = number;
  b.name = name;
  b.userName = u"user";
  b.shared = shared;
  b.password = password;
  b.passwordRequired = shared && *password != 0;
  return b;
}

class HddBoxesDialogTest : public BoxDialogTest {
 protected:
  // A failed save ends just this helper; callers wrap it in ASSERT_NO_FATAL_FAILURE so that the
  // test ends too.
  void StoreBoxes(const qv::lists::UserBoxList& list) {
    auto store = Store();
    ASSERT_TRUE(qv::lists::SaveUserBoxList(store, list, nullptr, false));
  }
  // Reads the list back from the spooler printer, so it shows what a dialog has really stored and
  // not what it held in memory.
  qv::lists::UserBoxList Stored() {
    auto store = Store();
    qv::lists::UserBoxList list;
    qv::lists::LoadUserBoxList(store, list);
    return list;
  }
  std::vector<std::string> StoredNumbers() {
    std::vector<std::string> numbers;
    for (const auto& b : Stored()) numbers.push_back(b.number);
    return numbers;
  }
  INT_PTR Open() {
    CHDDUBOXDlg dlg;
    return dlg.DoModal(nullptr, m(), &collection);
  }
  // The list view's column texts in shown order.
  static std::vector<std::u16string> Column(HWND dlg, int column) {
    // Reads the texts through list view messages, so the result follows the rows as shown, sorted
    // or not, and not the stored order.
    HWND list = GetDlgItem(dlg, kList);
    std::vector<std::u16string> out;
    const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[140] = {};
      LVITEMW item{};
      item.pszText = text;
      item.cchTextMax = 140;
      item.iSubItem = column;
      SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
      out.push_back(text);
    }
    return out;
  }
  // Gives the host path of a file on the mapped C: drive, for checks made with std::filesystem
  // instead of the platform calls.
  std::string Path(const char* name) { return qv::platform::MapPath(qv::U16FromUtf8(std::string("C:\\") + name)); }
};

// With 1000 boxes Add is off, and OK is off until something changes. Row 4 holds 0005; after its
// deletion Add comes on, takes the free number 0005 again, and the full list turns Add off once
// more. The new name ends in 0001 because the other boxes are all called b.
TEST_F(HddBoxesDialogTest, AddAndDeleteKeepWithinAThousandBoxes) {
  qv::lists::UserBoxList full;
  for (unsigned n = 1; n <= 1000; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "%04u", n);
    full.push_back(Box(number, u"b"));
  }
  ASSERT_NO_FATAL_FAILURE(StoreBoxes(full));
  const Run run = Drive([&] { return Open(); },
                        "expect 4128 enabled 0\nexpect 1 enabled 0\nselect 1065 4\npress 4129\nexpect 4128 enabled 1\n"
                        "press 4128\nexpect 4136 text 0005\nexpect 4132 text \"Custom box_0001\"\nexpect 4128 enabled 0\n"
                        "press OK");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_EQ(run.answer, IDOK);
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 1000u);
  // The new box is expected at index 4, in number order, and not at the end of the list.
  EXPECT_EQ(stored[4].number, "0005");
  EXPECT_EQ(stored[4].name, u"Custom box_0001");
  EXPECT_EQ(MessagesShown(), std::vector<WORD>{1962});
}

// Number and name are counted separately. With 0001 and 0003 taken, the two additions get the
// numbers 0002 and 0004, while their names get 0002 and 0003 because just the name with 0001 is in
// use.
TEST_F(HddBoxesDialogTest, AddTakesTheLowestFreeNumberAndName) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0001", u"Custom box_0001"), Box("0003", u"x")}));
  const Run run = Drive([&] { return Open(); },
                        "press 4128\nexpect 4136 text 0002\nexpect 4132 text \"Custom box_0002\"\n"
                        "press 4128\nexpect 4136 text 0004\nexpect 4132 text \"Custom box_0003\"\npress OK");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_EQ(StoredNumbers(), (std::vector<std::string>{"0001", "0002", "0003", "0004"}));
}

// End and four Backspaces empty the four-digit field before typing, and a click on the name field
// 4132 makes the dialog take the number over. In the conflict cases 7105 is the question, and the
// next press in the script answers it.
TEST_F(HddBoxesDialogTest, TheNumberFieldsRules) {
  struct Case {
    const char* why;
    // In the taken-number case One moves onto 0002 and the old 0002 goes, which leaves a single
    // box; after Cancel the field shows 0001 again and both boxes stay. In the last case selecting
    // row 1 applies 7 to box One before the fields change to 0002.
    std::string script;
    std::vector<WORD> messages;
    std::vector<std::string> stored;  // the numbers after OK (the list in number order)
    std::u16string nameOfSeven;       // the name of box 0007 afterwards, when it exists
  } const cases[] = {
      {"1234 shows 1000", "select 1065 0\nclick 4136\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
       "type 1234\nexpect 4136 text 1000\nclick 4132\npress OK",
       {1962}, {"0002", "1000"}, u""},
      {"0 restores the old number", "select 1065 0\nclick 4136\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\n"
       "key Backspace\ntype 0\nclick 4132\nexpect 4136 text 0001\npress OK",
       {1962}, {"0001", "0002"}, u""},
      {"a free number renumbers", "select 1065 0\nclick 4136\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\n"
       "key Backspace\ntype 7\nclick 4132\nexpect 4136 text 0007\npress OK",
       {1962}, {"0002", "0007"}, u"One"},
      {"a taken number asks; OK removes the other box", "select 1065 0\nclick 4136\nkey End\nkey Backspace\nkey Backspace\n"
       "key Backspace\nkey Backspace\ntype 2\nclick 4132\npress OK\npress OK",
       {7105, 1962}, {"0002"}, u""},
      {"a taken number asks; Cancel keeps both", "select 1065 0\nclick 4136\nkey End\nkey Backspace\nkey Backspace\n"
       "key Backspace\nkey Backspace\ntype 2\nclick 4132\npress Cancel\nexpect 4136 text 0001\npress OK",
       {7105, 1962}, {"0001", "0002"}, u""},
      {"clicking another box applies the number to the edited one", "select 1065 0\nclick 4136\nkey End\nkey Backspace\n"
       "key Backspace\nkey Backspace\nkey Backspace\ntype 7\nselect 1065 1\nexpect 4136 text 0002\npress OK",
       {1962}, {"0002", "0007"}, u"One"},
  };
  for (const Case& c : cases) {
    // Both boxes are stored again for each case, since each script ends with an OK that changes
    // the list.
    ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0001", u"One"), Box("0002", u"Two")}));
    qv::platform::ClearShownMessageBoxes();
    const Run run = Drive([&] { return Open(); }, c.script);
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(run.answer, IDOK) << c.why;
    EXPECT_EQ(MessagesShown(), c.messages) << c.why;
    EXPECT_EQ(StoredNumbers(), c.stored) << c.why;
    // An empty name means that the case has no check to make here. Where there is one, the name
    // One on box 0007 shows that the edited box was renumbered and not replaced by a new one.
    if (!c.nameOfSeven.empty()) {
      for (const auto& b : Stored()) {
        if (b.number == "0007") {
          EXPECT_EQ(b.name, c.nameOfSeven) << c.why;
        }
      }
    }
  }
}

// One click on the shared-box check 1059 must clear the password, clear the password-required
// check 4135 and disable both. The stored box is checked too, so clearing just the controls would
// not be enough.
TEST_F(HddBoxesDialogTest, UncheckingSharedBoxEmptiesThePassword) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0001", u"One", true, "secret")}));
  const Run run = Drive([&] { return Open(); },
                        "expect 1509 text secret\nexpect 4135 checked 1\nclick 1059\nexpect 1509 text \"\"\n"
                        "expect 4135 checked 0\nexpect 1509 enabled 0\nexpect 4135 enabled 0\npress OK");
  EXPECT_TRUE(run.scriptOk) << run.error;
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_FALSE(stored[0].shared);
  EXPECT_FALSE(stored[0].passwordRequired);
  EXPECT_EQ(stored[0].password, "");
}

// End and Shift+Home select the whole text, so typing replaces it, and a click on another field
// takes the edit over. The blank inside the user name stays while those around it go, and the
// refused accented letter leaves abz. The last click on 4132 leaves the password field before OK.
TEST_F(HddBoxesDialogTest, FieldEditsGoIntoTheBoxAndTheList) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0001", u"One", true, "pw")}));
  const Run run = Drive([&] { return Open(); },
                        "click 4132\nkey End\nkey Shift+Home\ntype \" \u3000One  \"\nclick 1508\nexpect 4132 text One\n"
                        "key End\nkey Shift+Home\ntype \" user x \"\nclick 1509\nexpect 1508 text \"user x\"\nkey End\n"
                        "key Shift+Home\ntype \"ab\u00e9z\"\nexpect 1509 text abz\nclick 4132\npress OK");
  EXPECT_TRUE(run.scriptOk) << run.error;
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, u"One");
  EXPECT_EQ(stored[0].userName, u"user x") << "blanks go, an ideographic space only from the name";
  EXPECT_EQ(stored[0].password, "abz");
}

TEST_F(HddBoxesDialogTest, CancelStoresNothingAndOkStoresTheSortCode) {
  qv::lists::UserBoxList list{Box("0001", u"x"), Box("0002", u"y"), Box("0003", u"z")};
  // Mixed case makes the order telling: descending without case gives C, b, a, while descending by
  // character code would give b, a, C.
  list[0].userName = u"a", list[1].userName = u"C", list[2].userName = u"b";
  ASSERT_NO_FATAL_FAILURE(StoreBoxes(list));
  auto store = Store();
  // Cancel after a delete.
  const Run cancelled = Drive([&] { return Open(); }, "select 1065 0\npress 4129\npress Cancel");
  EXPECT_TRUE(cancelled.scriptOk) << cancelled.error;
  EXPECT_EQ(cancelled.answer, 0);
  EXPECT_EQ(StoredNumbers(), (std::vector<std::string>{"0001", "0002", "0003"}));
  // A click on the user-name column sorts it descending, without case: code 5, kept and
  // shown again.
  std::vector<std::u16string> shown;
  ui::WhenModal([&](HWND dlg) {
    HWND view = GetDlgItem(dlg, kList);
    // Builds the notification that the list view sends for a click on a column header. No row is
    // involved, so iItem is -1, and subitem 2 is the user-name column.
    NMLISTVIEW click{};
    click.hdr = {view, static_cast<UINT_PTR>(kList), LVN_COLUMNCLICK};
    click.iItem = -1;
    click.iSubItem = 2;
    SendMessageW(dlg, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&click));
    // Read inside the callback because the list view is gone once OK has closed the dialog.
    shown = Column(dlg, 2);
    // A new sort order counts as a change, so OK must be enabled although no box was edited.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
    ui::PressButton(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(Open(), IDOK);
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"C", u"b", u"a"}));
  DWORD code = 0;
  ASSERT_TRUE(qv::lists::ReadCountValue(store, qv::lists::kUserBoxSortValue, &code));
  EXPECT_EQ(code, 5u);
  ui::WhenModal([&](HWND dlg) {
    // The boxes are shown in the stored order of the sort code without another click on the
    // header.
    shown = Column(dlg, 2);
    ui::PressButton(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"C", u"b", u"a"})) << "the stored sort comes back";
}

// With model support the bit starts clear and is expected after OK but not after Cancel. Without
// support it starts set and is expected to be clear after either button.
TEST_F(HddBoxesDialogTest, JobRetentionBitFollowsTheModelOnOk) {
  struct Case {
    bool model;
    const char* script;
    DWORD bitAfter;
  } const cases[] = {{true, "press 4128\npress OK", 0x20}, {false, "press 4128\npress OK", 0},
                     {true, "press 4128\npress Cancel", 0}, {false, "press 4128\npress Cancel", 0}};
  for (const Case& c : cases) {
    UseModel(constrainttest::StandardModel(c.model ? std::vector<std::pair<std::string_view, LONG>>{{"JOBRetentionSupport", 1}}
                                                   : std::vector<std::pair<std::string_view, LONG>>{}));
    // Follows UseModel, which replaces the setup block. The bit starts as the opposite of what OK
    // should leave, so a dialog that does nothing cannot pass the OK cases.
    setup()->installedOptions &= ~0x20u;
    if (!c.model) setup()->installedOptions |= 0x20u;
    const Run run = Drive([&] { return Open(); }, c.script);
    EXPECT_TRUE(run.scriptOk) << run.error;
    EXPECT_EQ(setup()->installedOptions & 0x20u, c.bitAfter) << c.model << " " << c.script;
  }
}

// One opening writes both files and is then cancelled, since an export does not depend on OK. The
// CSV file made here is also the source of the later import cases.
TEST_F(HddBoxesDialogTest, ExportAndImportListFiles) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0007", u"Sales", true, "pw"), Box("0009", u"Ops")}));
  // CSV and binary exports through the save dialog; neither is made read-only.
  const Run exported = Drive([&] { return Open(); }, "press 4131\nfile C:\\boxes.csv\npress 4131\nfile C:\\boxes.qvu\npress Cancel");
  EXPECT_TRUE(exported.scriptOk) << exported.error;
  for (const char* name : {"boxes.csv", "boxes.qvu"}) {
    const auto perms = std::filesystem::status(Path(name)).permissions();
    // Tests the owner's write bit on the host file, which a read-only export would lack.
    EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none) << name;
  }
  std::string csv;
  ASSERT_TRUE(qv::lists::ReadListFile(u"C:\\boxes.csv", &csv));
  // This is the driver name that the fixture's printer reports through GetPrinterDriverInfo.
  EXPECT_NE(csv.find("QV Box Driver"), std::string::npos);
  EXPECT_NE(csv.find("0007"), std::string::npos);
  // A second export onto the file asks first; OK replaces it.
  qv::platform::ClearShownMessageBoxes();
  // The file exists by now, so the script needs one more OK to answer the question 1790 before it
  // can cancel the dialog.
  const Run again = Drive([&] { return Open(); }, "press 4131\nfile C:\\boxes.csv\npress OK\npress Cancel");
  EXPECT_TRUE(again.scriptOk) << again.error;
  EXPECT_EQ(MessagesShown(), (std::vector<WORD>{1790, 1962}));

  struct Case {
    const char* why;
    std::string file;
    std::vector<WORD> messages;
    std::vector<std::string> numbers;
  } const cases[] = {
      {"the CSV file", "C:\\boxes.csv", {1962}, {"0007", "0009"}},
      {"the binary file", "C:\\boxes.qvu", {1962}, {"0007", "0009"}},
      {"an upper-case extension is still CSV", "C:\\LIST.CSV", {1962}, {"0007", "0009"}},
      {"a CSV file under another extension is no binary list", "C:\\list.qvu.txt", {1789, 1962}, {}},
  };
  // Both copies have the same CSV content, so the extension alone decides how they are read. The
  // first differs in case; the second ends in .txt, is taken for a binary list and is refused with
  // message 1789.
  std::filesystem::copy_file(Path("boxes.csv"), Path("LIST.CSV"), std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(Path("boxes.csv"), Path("list.qvu.txt"), std::filesystem::copy_options::overwrite_existing);
  for (const Case& c : cases) {
    auto store = Store();
    // An empty list is stored before each case, so the numbers found afterwards can have come from
    // the imported file alone.
    ASSERT_TRUE(qv::lists::SaveUserBoxList(store, {}, nullptr, false));
    qv::platform::ClearShownMessageBoxes();
    // A case with two messages needs one more OK, which closes the import error before the last OK
    // ends the dialog.
    const Run run = Drive([&] { return Open(); }, "press 4130\nfile " + c.file + "\n" + (c.messages.size() > 1 ? "press OK\n" : "") + "press OK");
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(MessagesShown(), c.messages) << c.why;
    EXPECT_EQ(StoredNumbers(), c.numbers) << c.why;
  }
}

TEST_F(HddBoxesDialogTest, ABulgarianImportTextWidensTheButtonAndMovesTheRest) {
  // The Bulgarian layout with the library's own Import text, then with one longer than the
  // template's button.
  struct Shape {
    LONG importWidth = 0, exportLeft = 0, okLeft = 0, cancelLeft = 0, dialogWidth = 0;
  };
  pd.userLanguage = 0x0402;
  // Opens the dialog with the given text on the Import button, measures it and cancels. The text
  // stays in pd.texts afterwards, so the library's own text has to be measured first.
  auto shape = [&](const std::u16string& importText) {
    pd.texts[1780] = importText;
    Shape s;
    ui::WhenModal([&](HWND dlg) {
      RECT r{};
      // Returns a copy, so the two calls for the import width can share the one rectangle r.
      auto rect = [&](int id) {
        DialogUtil::GetControlRect(dlg, id, &r);
        return r;
      };
      s.importWidth = rect(4130).right - rect(4130).left;
      s.exportLeft = rect(4131).left;
      s.okLeft = rect(IDOK).left;
      s.cancelLeft = rect(IDCANCEL).left;
      GetWindowRect(dlg, &r);
      s.dialogWidth = r.right - r.left;
      ui::PressButton(GetDlgItem(dlg, IDCANCEL));
    });
    Open();
    return s;
  };
  const Shape plain = shape(pd.texts[1780]), longer = shape(u"&Import of the custom box list...");
  // All the checks use this difference: if the longer text makes the button 40 pixels wider, then
  // Export, OK and Cancel must each stand 40 further right and the dialog must be 40 wider.
  const LONG d = longer.importWidth - plain.importWidth;
  EXPECT_GT(d, 0);
  EXPECT_EQ(longer.exportLeft - plain.exportLeft, d);
  EXPECT_EQ(longer.okLeft - plain.okLeft, d);
  EXPECT_EQ(longer.cancelLeft - plain.cancelLeft, d);
  EXPECT_EQ(longer.dialogWidth - plain.dialogWidth, d);
}

TEST_F(HddBoxesDialogTest, CancelAfterAnImportStoresNothing) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0003", u"Keep")}));
  qv::lists::UserBoxList other{Box("0007", u"Sales")};
  // The file is written directly and not by an export, so the stored list keeps 0003 and the two
  // lists cannot be confused.
  ASSERT_TRUE(qv::lists::WriteUserBoxListFile(u"C:\\other.qvu", other, 0));
  // Seeing 0007 in the number field proves that the import reached the dialog; without that,
  // finding 0003 still stored after Cancel would prove little.
  const Run run = Drive([&] { return Open(); }, "press 4130\nfile C:\\other.qvu\nexpect 4136 text 0007\npress Cancel");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_EQ(run.answer, 0);
  EXPECT_EQ(StoredNumbers(), std::vector<std::string>{"0003"});
}

// Drive takes a picture after each of the steps, so both the second box and the newly added one
// are pictured. Cancel keeps the stored list unchanged.
TEST_F(HddBoxesDialogTest, SnapshotsOfTheDialog) {
  ASSERT_NO_FATAL_FAILURE(StoreBoxes({Box("0001", u"One", true, "pw"), Box("0002", u"Two")}));
  const Run run = Drive([&] { return Open(); }, "select 1065 1\npress 4128\npress Cancel", "userboxes");
  EXPECT_TRUE(run.scriptOk) << run.error;
  EXPECT_FALSE(run.snapshots.empty());
  CheckPngs(run.snapshots);
}

}  // namespace
}  // namespace boxestest
