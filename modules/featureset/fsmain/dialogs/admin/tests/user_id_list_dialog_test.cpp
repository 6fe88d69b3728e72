// The User ID List dialog through the platform's dialog manager, over the test printer's
// stored list: its buttons by the state of the list, Delete of the chosen rows, the sort it
// opens in and the one it stores, and what OK and Cancel leave in the printer's data.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "BoxDialogCommon.h"
#include "CAdminDlg2.h"
#include "IdListFiles.h"
#include "ManageUserIDListDlg.h"
#include "admin_fixture.h"
#include "lists/ListValues.h"
#include "platform/input.h"

namespace admintest {
namespace {

using namespace admin_id;
using Entry = qv::lists::CUserIdList::Entry;

// Each test seeds the printer's data with Store, drives the dialog through Run and reads the
// outcome back with StoredIds and StoredSort. What gets compared is therefore what was persisted,
// not only what the dialog holds in memory.
class UserIdListDialogTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so the failure has to be
    // asked for here before its results are used.
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(root_ + "/c");
    Use({{"UserLoginSupport", 1}});
  }
  // The entries are saved in the order given, which is the order the dialog shows when no sort is
  // stored. ASSERT needs a void function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
  // stop as well.
  void Store(const std::vector<Entry>& entries) {
    qv::lists::CUserIdList list;
    for (const Entry& e : entries) list.Add(e);
    qv::lists::PrinterDataListValues values(&pd);
    ASSERT_TRUE(list.Save(values));
  }
  void StoreSort(DWORD code) {
    qv::lists::PrinterDataListValues values(&pd);
    ASSERT_TRUE(qv::lists::CUserIdList::SaveSortInfo(values, code));
  }
  std::vector<std::string> StoredIds() {
    qv::lists::CUserIdList list;
    qv::lists::PrinterDataListValues values(&pd);
    list.Load(values);
    std::vector<std::string> ids;
    for (const Entry& e : list.Entries()) ids.push_back(e.userId);
    return ids;
  }
  DWORD StoredSort() {
    // The preset value survives when no sort is stored, so 0xFFFF means "no value" to the tests.
    DWORD code = 0xFFFF;
    qv::lists::PrinterDataListValues values(&pd);
    qv::lists::CUserIdList::LoadSortInfo(values, &code);
    return code;
  }
  // Runs the dialog; `act` gets its window once it waits for input.
  INT_PTR Run(const std::function<void(ManageUserIDListDlg&, HWND)>& act, char* buffer = nullptr) {
    ManageUserIDListDlg dlg(buffer);
    // Without a handler from the test the dialog keeps the one it has.
    if (onEdit) dlg.onEditEntry = onEdit;
    // The callback has to be registered first, because DoModal returns only once the dialog is
    // closed. For the same reason `act` has to end with a click on OK or Cancel.
    ui::WhenModal([&](HWND window) { act(dlg, window); });
    return dlg.DoModal(nullptr, m(), &collection);
  }
  std::function<bool(HWND, int, char*, char*, char*)> onEdit;
};

// By user ID the order is 10, 20, 30, by name 30, 20, 10, and the list order 30, 10, 20 matches
// neither, so the rows tell which sort is active. The capital in "Beta" shows that case is
// ignored: a plain character compare would put it before "alpha".
const std::vector<Entry> kThree{{"30", "", "alpha"}, {"10", "", "gamma"}, {"20", "", "Beta"}};

TEST_F(UserIdListDialogTest, TheButtonsFollowTheListAndItsLimit) {
  struct Case {
    const char* what;
    LONG limit;  // "NumJobAccount"
    std::vector<Entry> stored;
    bool add, exportable;
  } const cases[] = {
      {"empty list", 0, {}, true, false},
      {"below the limit", 4, kThree, true, true},
      {"at the limit", 3, kThree, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use({{"UserLoginSupport", 1}, {"NumJobAccount", c.limit}});
    ASSERT_NO_FATAL_FAILURE(Store(c.stored));
    Run([&](ManageUserIDListDlg&, HWND d) {
      EXPECT_EQ(IsEnabled(d, kLoginAdd), c.add);
      // Nothing is chosen when the dialog opens, even with entries in the list, so Edit and Delete
      // wait for a selection.
      EXPECT_FALSE(IsEnabled(d, kLoginEdit));
      EXPECT_FALSE(IsEnabled(d, kLoginDelete));
      EXPECT_TRUE(IsEnabled(d, kLoginImport));
      EXPECT_EQ(IsEnabled(d, kLoginExport), c.exportable);
      if (!c.stored.empty()) {
        // Row 1 is "10/gamma". With the limit at 3, deleting it leaves two entries and room for
        // one more.
        Choose(d, kLoginListView, {1});
        EXPECT_TRUE(IsEnabled(d, kLoginEdit));
        EXPECT_TRUE(IsEnabled(d, kLoginDelete));
        // Deleting one entry at the limit gives Add back.
        Click(d, kLoginDelete);
        EXPECT_TRUE(IsEnabled(d, kLoginAdd));
        EXPECT_FALSE(IsEnabled(d, kLoginEdit));
      }
      Click(d, IDCANCEL);
    });
  }
}

// Only kind 1 expects texts of its own. Kind 2 expects those of kind 0, so the wording may not be
// chosen by "not zero".
TEST_F(UserIdListDialogTest, TheKindOfUserIdChoosesTheWording) {
  struct Case {
    LONG kind;
    WORD caption, label, firstColumn;
  } const cases[] = {{0, 3401, 3400, 3402}, {1, 3431, 3430, 3432}, {2, 3401, 3400, 3402}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Use({{"UserLoginSupport", 1}, {"ExtUserLogin", c.kind}});
    Run([&](ManageUserIDListDlg&, HWND d) {
      WCHAR text[260] = {};
      GetWindowTextW(d, text, 260);
      EXPECT_EQ(std::u16string(text), pd.Text(c.caption));
      GetDlgItemTextW(d, 1911, text, 260);
      EXPECT_EQ(std::u16string(text), pd.Text(c.label));
      LVCOLUMNW column{};
      // The control fills in only what the mask names, and writes the text into the buffer
      // supplied here.
      column.mask = LVCF_TEXT;
      column.pszText = text;
      column.cchTextMax = 260;
      ASSERT_TRUE(SendDlgItemMessageW(d, kLoginListView, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)));
      EXPECT_EQ(std::u16string(text), pd.Text(c.firstColumn));
      Click(d, IDCANCEL);
    });
  }
}

TEST_F(UserIdListDialogTest, ASheetOfKindThreeShowsNoTexts) {
  ASSERT_NO_FATAL_FAILURE(Store(kThree));
  // A row reads as user ID, slash, name. For kind 3 the three rows are still there, but both of
  // their columns are empty, which leaves "/".
  for (int kind : {2, 3}) {
    host.sheetKind = kind;
    Run([&](ManageUserIDListDlg&, HWND d) {
      const std::vector<std::u16string> rows = Rows(d, kLoginListView);
      ASSERT_EQ(rows.size(), 3u);
      EXPECT_EQ(rows[0], kind == 3 ? u"/" : u"30/alpha");
      Click(d, IDCANCEL);
    });
  }
}

TEST_F(UserIdListDialogTest, TheDeleteKeyRemovesTheChosenRowsUnasked) {
  ASSERT_NO_FATAL_FAILURE(Store({{"1", "", "a"}, {"2", "", "b"}, {"3", "", "c"}, {"4", "", "d"}}));
  // The preset text tells a buffer that was never written from one that was.
  char buffer[65] = "unchanged";
  EXPECT_EQ(Run(
                [&](ManageUserIDListDlg& dlg, HWND d) {
                  // Rows 0, 2 and 3 hold the IDs 1, 3 and 4, so "2" is left and "4" is the last
                  // one deleted.
                  Choose(d, kLoginListView, {0, 2, 3});
                  // The key press goes to the window with the focus, so the list needs it first.
                  SetFocus(Item(d, kLoginListView));
                  ui::PressKey(VK_DELETE);
                  EXPECT_EQ(Rows(d, kLoginListView), std::vector<std::u16string>{u"2/b"});
                  EXPECT_EQ(dlg.List().Count(), 1);
                  EXPECT_FALSE(IsEnabled(d, kLoginDelete));
                  // Nothing chosen: the key does nothing more.
                  ui::PressKey(VK_DELETE);
                  EXPECT_EQ(dlg.List().Count(), 1);
                  Click(d, IDOK);
                },
                buffer),
            1);
  // No message box was shown, so the rows went without a question.
  EXPECT_TRUE(Shown().empty());
  EXPECT_STREQ(buffer, "4") << "the caller gets the last user ID deleted";
  EXPECT_EQ(StoredIds(), std::vector<std::string>{"2"});
}

// OK stores the sort code of the last header click in the dialog, 0 when none was clicked,
// whatever sort the view opened in.
TEST_F(UserIdListDialogTest, OpensInTheStoredSortAndStoresTheSortOfItsClicks) {
  // A sort code is twice the column plus 1 for descending: 3 is column 1 (name) descending, 2 is
  // the same column ascending. In the fifth case the view opens with 3, the click turns name to
  // ascending and 2 is stored. In the last one two clicks on column 0 give ascending, then
  // descending, hence 1.
  struct Case {
    const char* what;
    DWORD stored;  // 0xFFFF: no value
    std::vector<int> clicks;
    std::vector<std::u16string> rows;
    DWORD kept;
  } const cases[] = {
      {"by name, descending", 3, {}, {u"10/gamma", u"20/Beta", u"30/alpha"}, 0},
      {"by user ID, descending", 1, {}, {u"30/alpha", u"20/Beta", u"10/gamma"}, 0},
      {"an unknown code sorts by user ID", 9, {}, {u"10/gamma", u"20/Beta", u"30/alpha"}, 0},
      {"no code: list order until a click", 0xFFFF, {1}, {u"30/alpha", u"20/Beta", u"10/gamma"}, 2},
      {"a click turns the stored direction round", 3, {1}, {u"30/alpha", u"20/Beta", u"10/gamma"}, 2},
      {"a click on the other column", 3, {0, 0}, {u"30/alpha", u"20/Beta", u"10/gamma"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The OK of the previous case has stored a sort, which would otherwise decide how this one
    // opens.
    qv::lists::PrinterDataListValues(&pd).Remove(qv::lists::kUserIdSortValue);
    ASSERT_NO_FATAL_FAILURE(Store(kThree));
    if (c.stored != 0xFFFF) {
      ASSERT_NO_FATAL_FAILURE(StoreSort(c.stored));
    }
    Run([&](ManageUserIDListDlg&, HWND d) {
      for (int column : c.clicks) ClickHeader(d, kLoginListView, column);
      EXPECT_EQ(Rows(d, kLoginListView), c.rows);
      Click(d, IDOK);
    });
    EXPECT_EQ(StoredSort(), c.kept);
  }
}

TEST_F(UserIdListDialogTest, AnImportIsKeptOnlyAfterOk) {
  // The comma and the quotation marks in the names make the file depend on correct CSV quoting in
  // both directions.
  const std::vector<Entry> file{{"1", "12", "new, one"}, {"2", "", "\"two\""}};
  ASSERT_TRUE(fsmain::admin::ExportUserIdList(u"C:\\users.csv", file, fsmain::boxes::CsvHeader(&pd), 0));
  // A comma-separated file under a name whose extension is not exactly "csv" is read as a
  // record file, and refused.
  std::filesystem::copy_file(root_ + "/c/users.csv", root_ + "/c/LIST.CSV");
  struct Case {
    const char16_t* file;
    int close;
    std::vector<std::u16string> rows, messages;
    std::vector<std::string> stored;
  } const cases[] = {
      {u"C:\\users.csv", IDCANCEL, {u"1/new, one", u"2/\"two\""}, {}, {"7"}},
      {u"C:\\users.csv", IDOK, {u"1/new, one", u"2/\"two\""}, {}, {"1", "2"}},
      {u"C:\\LIST.CSV", IDOK, {u"7/old"}, Texts({1789}), {"7"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    // Messages, sort value and list are reset for each case, since the case before may have left
    // its own.
    qv::platform::ClearShownMessageBoxes();
    qv::lists::PrinterDataListValues(&pd).Remove(qv::lists::kUserIdSortValue);
    ASSERT_NO_FATAL_FAILURE(Store({{"7", "", "old"}}));
    EXPECT_EQ(Run([&](ManageUserIDListDlg&, HWND d) {
                // The answer has to be in place before the click, because the file dialog opens
                // and closes inside it.
                AnswerFile(c.file);
                Click(d, kLoginImport);
                // The imported rows show at once, even in the case that ends with Cancel. The
                // dialog works on a copy and the stored list is compared after it closes.
                EXPECT_EQ(Rows(d, kLoginListView), c.rows);
                Click(d, c.close);
              }),
              c.close == IDOK ? 1 : 0);
    EXPECT_EQ(Shown(), c.messages);
    EXPECT_EQ(StoredIds(), c.stored);
    EXPECT_EQ(StoredSort(), c.close == IDOK ? 0u : 0xFFFFu) << "Cancel writes no sort either";
  }
}

TEST_F(UserIdListDialogTest, KoreanWidensTheButtonsAndMovesThemLeft) {
  // Positions are taken relative to the dialog's client area, so it doesn't matter where on the
  // screen the window opens.
  auto place = [](HWND d, int id) {
    RECT r{};
    GetWindowRect(Item(d, id), &r);
    POINT p{r.left, r.top};
    ScreenToClient(d, &p);
    return std::vector<LONG>{p.x, r.right - r.left};
  };
  std::vector<std::vector<LONG>> english, korean;
  for (auto* into : {&english, &korean}) {
    // 0x0409 is the Windows language ID of US English, 0x0412 that of Korean.
    pd.userLanguage = into == &english ? 0x0409 : 0x0412;
    Run([&](ManageUserIDListDlg&, HWND d) {
      for (int id : {kLoginAdd, kLoginExport, IDOK, IDCANCEL}) into->push_back(place(d, id));
      Click(d, IDCANCEL);
    });
  }
  ASSERT_EQ(english.size(), 4u);
  ASSERT_EQ(korean.size(), 4u);
  // In the order of the IDs pushed above: Add, Export, OK, Cancel. A button 5 wider and moved 5
  // left keeps its right edge; OK moves 8 left, so its right edge ends 3 further left.
  const LONG moved[4] = {-5, -5, -8, -5};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(korean[i][0] - english[i][0], moved[i]) << i;
    EXPECT_EQ(korean[i][1] - english[i][1], 5) << i;
  }
}

TEST_F(UserIdListDialogTest, OkStoresWhatWasAddedAndEdited) {
  ASSERT_NO_FATAL_FAILURE(Store({{"7", "", "old"}}));
  struct Typed {
    int mode;
    const char *id, *password, *name;
  };
  // Mode 0 is Add and mode 1 is Edit. The leading zeros of "0042" have to survive, as a user ID is
  // text and not a number.
  const std::vector<Typed> typed{{0, "0042", "1", "lee"}, {1, "8", "", "older"}};
  size_t next = 0;
  onEdit = [&](HWND, int mode, char* id, char* password, char* name) {
    // A call beyond the script answers false, as a cancelled entry dialog would, and leaves the
    // list unchanged.
    if (next >= typed.size()) return false;
    const Typed& t = typed[next++];
    EXPECT_EQ(mode, t.mode);
    if (mode == 1) {
      EXPECT_STREQ(id, "7") << "Edit opens on the chosen entry";
    }
    std::strcpy(id, t.id);
    std::strcpy(password, t.password);
    std::strcpy(name, t.name);
    return true;
  };
  char buffer[65] = {};
  EXPECT_EQ(Run(
                [&](ManageUserIDListDlg&, HWND d) {
                  Click(d, kLoginAdd);
                  EXPECT_EQ(Rows(d, kLoginListView), (std::vector<std::u16string>{u"7/old", u"0042/lee"}));
                  EXPECT_TRUE(IsEnabled(d, kLoginEdit)) << "the added entry is chosen";
                  // The caller's buffer has the added ID right away, before OK.
                  EXPECT_STREQ(buffer, "0042");
                  Choose(d, kLoginListView, {0});
                  // The added entry in row 1 is still chosen, and Edit is meant to open on row 0
                  // alone. A zero state under both mask bits clears that row.
                  LVITEMW off{};
                  off.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
                  SendDlgItemMessageW(d, kLoginListView, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&off));
                  Click(d, kLoginEdit);
                  EXPECT_EQ(Rows(d, kLoginListView), (std::vector<std::u16string>{u"8/older", u"0042/lee"}));
                  Click(d, IDOK);
                },
                buffer),
            1);
  EXPECT_TRUE(Shown().empty());
  // The edited entry stays in its place before the added one, although its ID has changed.
  EXPECT_EQ(StoredIds(), (std::vector<std::string>{"8", "0042"}));
  EXPECT_EQ(StoredSort(), 0u);
}

TEST_F(UserIdListDialogTest, AddingAnExistingUserIdAsksAndReplacesInPlace) {
  ASSERT_NO_FATAL_FAILURE(Store({{"7", "", "old"}, {"9", "", "nine"}}));
  // The handler gives the ID of an entry that exists, so that Add runs into the duplicate
  // question.
  onEdit = [&](HWND, int, char* id, char* password, char* name) {
    std::strcpy(id, "7");
    std::strcpy(password, "5");
    std::strcpy(name, "renamed");
    return true;
  };
  qv::platform::SetMessageBoxResponder([](const qv::platform::MessageBoxRecord&) { return IDYES; });
  Run([&](ManageUserIDListDlg&, HWND d) {
    Click(d, kLoginAdd);
    // The entry is replaced in row 0 and not appended, so the list still has two rows.
    EXPECT_EQ(Rows(d, kLoginListView), (std::vector<std::u16string>{u"7/renamed", u"9/nine"}));
    Click(d, IDOK);
  });
  EXPECT_EQ(Shown(), Texts({3422}));
  EXPECT_EQ(StoredIds(), (std::vector<std::string>{"7", "9"}));
}

TEST_F(UserIdListDialogTest, EditingOntoAnotherUserIdLeavesTheEditedEntryChosen) {
  ASSERT_NO_FATAL_FAILURE(Store({{"7", "", "old"}, {"9", "", "nine"}}));
  onEdit = [&](HWND, int mode, char* id, char*, char* name) {
    EXPECT_EQ(mode, 1);
    EXPECT_STREQ(id, "7");
    // Editing 7 to 9 collides with the second entry. After Yes that one goes and the edited one
    // takes its ID, which leaves the single row "9/seven".
    std::strcpy(id, "9");
    std::strcpy(name, "seven");
    return true;
  };
  qv::platform::SetMessageBoxResponder([](const qv::platform::MessageBoxRecord&) { return IDYES; });
  char buffer[65] = {};
  Run(
      [&](ManageUserIDListDlg&, HWND d) {
        // A double click on the chosen row edits it.
        Choose(d, kLoginListView, {0});
        // The notification is built by hand and sent to the dialog, as the list control would do
        // on a double click.
        NMITEMACTIVATE n{};
        n.hdr.hwndFrom = Item(d, kLoginListView);
        n.hdr.idFrom = kLoginListView;
        n.hdr.code = NM_DBLCLK;
        n.iItem = 0;
        SendMessageW(d, WM_NOTIFY, kLoginListView, reinterpret_cast<LPARAM>(&n));
        EXPECT_EQ(Rows(d, kLoginListView), std::vector<std::u16string>{u"9/seven"});
        EXPECT_EQ(SendDlgItemMessageW(d, kLoginListView, LVM_GETSELECTEDCOUNT, 0, 0), 1);
        Click(d, IDOK);
      },
      buffer);
  EXPECT_EQ(Shown(), Texts({3422}));
  EXPECT_STREQ(buffer, "9");
  EXPECT_EQ(StoredIds(), std::vector<std::string>{"9"});
}

}  // namespace
}  // namespace admintest
