// The list buttons of the Job Accounting and User Login pages through the platform's dialog
// manager: Delete of the chosen rows, the list files through the file dialogs, and the
// uniqueness questions of the user-ID list.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CAdminDlg2.h"
#include "IdListFiles.h"
#include "admin_fixture.h"
#include "lists/ListFile.h"
#include "lists/ListValues.h"
#include "lists/ManageCodeList.h"
#include "platform/commdlg.h"
#include "platform/file.h"
#include "platform/input.h"

namespace admintest {
namespace {

using namespace admin_id;
using Page = CAdminDlg2::Page;

// Each test follows the same path: the lists are put into the printer values of pd, OnPage opens
// the real dialog on one tab, the callback presses its controls and looks at the dialog's working
// copy, and after OK or Cancel the printer values are read again. The working copy (Codes,
// LoginUsers) and the stored one (StoredCodes) are therefore checked apart, which is how a test
// tells a change on the page from a change that was saved.
class AdminListActionsTest : public AdminTest {
 protected:
  // An ASSERT that fails in the base SetUp returns from that function alone, so the fatal state is
  // asked for here before the printer is used.
  void SetUp() override {
    AdminTest::SetUp();
    if (HasFatalFailure()) return;
    // Drive C: of the test's file layer is the directory "c" under root_, so C:\old.qvc is the
    // file root_/c/old.qvc. It must exist before a list file is written or exported.
    std::filesystem::create_directories(root_ + "/c");
    // Use replaces the setup block along with the model, so the accounting flag has to be set
    // after it; set earlier, it would be lost.
    Use({{"UserLoginSupport", 1}, {"ManageCodeSupport", 1}, {"SupportNewManagementCode", 1}});
    setup()->lockFlags |= fsmain::admin::kAccountingOn;
  }
  // The ASSERT leaves this helper and not the test, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop on a failed save.
  void StoreCodes(const qv::lists::ManageCodeList& list) {
    qv::lists::PrinterDataListValues store(&pd);
    ASSERT_TRUE(qv::lists::SaveManageCodeList(store, qv::lists::ManageCodeFamily::kNew, list));
  }
  // Reads the codes back from the printer values in stored order, without the descriptions. During
  // a dialog this still gives the list from before OK.
  std::vector<std::string> StoredCodes() {
    qv::lists::PrinterDataListValues store(&pd);
    qv::lists::ManageCodeList list;
    qv::lists::LoadManageCodeList(store, qv::lists::ManageCodeFamily::kNew, list);
    std::vector<std::string> codes;
    for (const auto& c : list) codes.push_back(c.code);
    return codes;
  }
  // The codes of the dialog's working list, which can differ from StoredCodes until OK is pressed.
  static std::vector<std::string> Codes(CAdminDlg2& dlg) {
    std::vector<std::string> codes;
    for (const auto& c : dlg.AccountIds()) codes.push_back(c.code);
    return codes;
  }
  // Runs the dialog on one of its list pages (tab 2 User Login, 3 Job Accounting); `act` gets
  // the page.
  INT_PTR OnPage(int tab, Page page, const std::function<void(CAdminDlg2&, HWND page, HWND frame)>& act) {
    // DoModal does not return until the dialog is closed, so the driver has to be registered
    // before it. It clicks the middle of the tab, as a user would, and then hands over the page
    // window. For a tab from 100 to 160 the click lands at x = 130. The callback must end with a
    // click on OK or Cancel, or the dialog stays open.
    CAdminDlg2 dlg;
    // The hook is handed over before the dialog runs, so a test has to fill onEdit before it calls
    // OnPage.
    dlg.onEditUserId = onEdit;
    ui::WhenModal([&](HWND frame) {
      RECT r{};
      SendMessageW(Item(frame, kTab), TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&r));
      ui::Click(Item(frame, kTab), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      act(dlg, dlg.PageWindow(page), frame);
    });
    return dlg.DoModal(nullptr, m(), &collection);
  }
  std::vector<std::u16string> Shown() {
    std::vector<std::u16string> texts;
    for (const auto& box : qv::platform::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  // Takes the place of the user-ID entry dialog. The mode is 0 for Add and 1 for Edit; the ID,
  // password and name buffers are changed in place. Returning true stands for OK and false for
  // Cancel.
  std::function<bool(CAdminDlg2&, HWND, int, char*, char*, char*)> onEdit;
};

TEST_F(AdminListActionsTest, DeleteRemovesTheChosenRowsUnasked) {
  ASSERT_NO_FATAL_FAILURE(StoreCodes({{"1111", "a"}, {"2222", "b"}, {"3333", "c"}, {"4444", "d"}}));
  OnPage(3, Page::kAccounting, [&](CAdminDlg2& dlg, HWND page, HWND frame) {
    // Choose sets the selected state row by row without clearing the others, so the three rows end
    // up chosen together and row 2, code 3333, is the one that stays.
    Choose(page, kAccountListView, {0, 1, 3});
    Click(page, kAccountDelete);
    EXPECT_EQ(Codes(dlg), std::vector<std::string>{"3333"});
    Click(frame, IDOK);
  });
  // An empty message list shows that Delete asked for no confirmation.
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(StoredCodes(), std::vector<std::string>{"3333"});
}

TEST_F(AdminListActionsTest, KeysInTheListActAsItsButtons) {
  ASSERT_NO_FATAL_FAILURE(StoreCodes({{"1111", "a"}, {"2222", "b"}, {"3333", "c"}}));
  OnPage(3, Page::kAccounting, [&](CAdminDlg2& dlg, HWND page, HWND frame) {
    Choose(page, kAccountListView, {0, 2});
    // The key goes to the window with the focus, so the list view needs it before VK_DELETE is
    // pressed.
    SetFocus(Item(page, kAccountListView));
    ui::PressKey(VK_DELETE);
    EXPECT_EQ(Codes(dlg), std::vector<std::string>{"2222"});
    // Nothing chosen: Delete is disabled and the key does nothing.
    ui::PressKey(VK_DELETE);
    EXPECT_EQ(Codes(dlg), std::vector<std::string>{"2222"});
    Click(frame, IDCANCEL);
  });
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(StoredCodes(), (std::vector<std::string>{"1111", "2222", "3333"})) << "Cancel keeps the stored list";
}

// The descriptions hold a comma, double quotes and a leading apostrophe, the characters a
// comma-separated file can easily spoil. Whole entries are compared after the import, so a changed
// description fails the test as well as a changed code.
TEST_F(AdminListActionsTest, ExportThenImportInBothForms) {
  const qv::lists::ManageCodeList codes{{"1234", "Sales, \"north\""}, {"12345678", "'lead"}};
  ASSERT_NO_FATAL_FAILURE(StoreCodes(codes));
  for (const char16_t* name : {u"C:\\codes.csv", u"C:\\codes.qvc"}) {
    OnPage(3, Page::kAccounting, [&](CAdminDlg2& dlg, HWND page, HWND frame) {
      // The file dialog runs inside the click on the button, so its answer is set up first. An
      // answer serves one dialog, which is why the import below sets its own.
      AnswerFile(name);
      Click(page, kAccountExport);
      Choose(page, kAccountListView, {0, 1});
      // The working list is emptied between export and import, so the entries seen afterwards can
      // have come from the file alone.
      Click(page, kAccountDelete);
      EXPECT_TRUE(dlg.AccountIds().empty());
      AnswerFile(name);
      Click(page, kAccountImport);
      EXPECT_EQ(dlg.AccountIds(), codes);
      // OK stores the imported list, and the second file form starts from those values.
      Click(frame, IDOK);
    });
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(StoredCodes(), (std::vector<std::string>{"1234", "12345678"}));
  }
}

TEST_F(AdminListActionsTest, RefusedFilesKeepTheList) {
  ASSERT_NO_FATAL_FAILURE(StoreCodes({{"1111", "a"}}));
  // The count line says 101 and no rows follow, so the refusal rests on the declared count.
  ASSERT_TRUE(qv::lists::WriteListFile(u"C:\\many.csv", "D,\r\nV,\r\n\r\n\r\nManagement Codes:,101\r\nDescription,Code\r\n"));
  ASSERT_TRUE(qv::lists::WriteListFile(u"C:\\LIST.CSV", "D,\r\nV,\r\n\r\n\r\nManagement Codes:,1\r\nDescription,Code\r\nx,2\r\n"));
  // The messages in the English table's words.
  const struct {
    const char16_t* file;
    WORD message;
    const char16_t* text;
  } cases[] = {{u"C:\\many.csv", 1791, u"Number of Account IDs in file exceeds limit for this device."},
               {u"C:\\LIST.CSV", 1789, u"Please enter a valid file."}};
  for (const auto& c : cases) {
    // Clearing in each round leaves Shown with the message of the current file alone.
    qv::platform::ClearShownMessageBoxes();
    OnPage(3, Page::kAccounting, [&](CAdminDlg2& dlg, HWND page, HWND frame) {
      AnswerFile(c.file);
      Click(page, kAccountImport);
      EXPECT_EQ(Codes(dlg), std::vector<std::string>{"1111"});
      Click(frame, IDCANCEL);
    });
    // The message is compared with the table's text, and that text with its literal wording. Text
    // gives an empty string for an ID it cannot find, so the second check keeps two empty strings
    // from passing as equal.
    EXPECT_EQ(Shown(), std::vector<std::u16string>{pd.Text(c.message)});
    EXPECT_EQ(pd.Text(c.message), c.text);
  }
}

// An exported list file is left read-only: the next export cannot choose its name.
TEST_F(AdminListActionsTest, AnExportedFileIsLeftReadOnly) {
  ASSERT_NO_FATAL_FAILURE(StoreCodes({{"1111", "a"}}));
  for (int round = 0; round < 2; ++round) {
    qv::platform::ClearShownMessageBoxes();
    OnPage(3, Page::kAccounting, [&](CAdminDlg2& dlg, HWND page, HWND frame) {
      // The extra entry makes the two exports differ: had the second one been written, the file
      // read back at the end would hold 2222 too.
      if (round == 1) dlg.AccountIds().push_back({"2222", "b"});
      AnswerFile(u"C:\\codes.qvc");
      Click(page, kAccountExport);
      // Cancel leaves the stored list at 1111, so the second round opens with the same single
      // code.
      Click(frame, IDCANCEL);
    });
    const DWORD attributes = GetFileAttributesW(u"C:\\codes.qvc");
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << round;
    EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u) << round;
    EXPECT_EQ(Shown().size(), round == 0 ? 0u : 1u) << "the second export is refused the name";
  }
  qv::lists::ManageCodeList back;
  EXPECT_EQ(fsmain::admin::ImportManageCodeList(u"C:\\codes.qvc", fsmain::admin::ListFileRules{100, 0, 1252}, &back),
            fsmain::admin::LIST_FILE_OK);
  EXPECT_EQ(back, (qv::lists::ManageCodeList{{"1111", "a"}})) << "the first export stays";
}

TEST_F(AdminListActionsTest, AReadOnlyFileIsNotExportedOnto) {
  ASSERT_NO_FATAL_FAILURE(StoreCodes({{"1111", "a"}}));
  ASSERT_TRUE(qv::lists::WriteListFile(u"C:\\old.qvc", "keep"));
  // Leaving just the owner's read permission is what makes the file read-only to the save dialog.
  std::filesystem::permissions(root_ + "/c/old.qvc", std::filesystem::perms::owner_read);
  OnPage(3, Page::kAccounting, [&](CAdminDlg2&, HWND page, HWND frame) {
    AnswerFile(u"C:\\old.qvc");
    Click(page, kAccountExport);
    Click(frame, IDCANCEL);
  });
  // The save dialog refuses the name itself.
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_NE(Shown()[0].find(u"read-only"), std::u16string::npos);
  // Reading the bytes back proves that the refused export neither emptied nor replaced the file.
  std::string bytes;
  ASSERT_TRUE(qv::lists::ReadListFile(u"C:\\old.qvc", &bytes));
  EXPECT_EQ(bytes, "keep");
}

// Each case starts with 42/smith and 7/brown and adds through the entry hook. IDs count as texts,
// so 0042 is new beside 42, while names match regardless of case, so SMITH collides with smith. In
// the fourth case 42/brown takes its ID from one entry and its name from the other: message 3426
// appears, the entry is asked for again, and 8/x is then appended, giving 42, 7, 8.
TEST_F(AdminListActionsTest, AddingUserIds) {
  struct Typed {
    const char* id;
    const char* password;
    const char* name;
  };
  struct Case {
    const char* what;
    std::vector<Typed> typed;  // one entry dialog after the other
    int answer;
    std::vector<WORD> messages;
    std::vector<std::string> ids;
    const char* passwordOfFirst;
  } const cases[] = {
      {"new ID, new name", {{"0042", "1", "lee"}}, IDYES, {}, {"42", "7", "0042"}, "p"},
      {"existing ID, new name: replaced in place", {{"42", "9", "miller"}}, IDYES, {3422}, {"42", "7"}, "9"},
      {"existing ID, new name, No", {{"42", "9", "miller"}}, IDNO, {3422}, {"42", "7"}, "p"},
      {"existing ID, taken name: add again", {{"42", "9", "brown"}, {"8", "", "x"}}, IDOK, {3426}, {"42", "7", "8"}, "p"},
      {"new ID, name taken in another case", {{"9", "", "SMITH"}}, IDOK, {3427}, {"42", "7"}, "p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t next = 0;
    onEdit = [&](CAdminDlg2&, HWND, int mode, char* id, char* password, char* name) {
      EXPECT_EQ(mode, 0);
      // Once the typed entries are used up the hook cancels. Without this, an Add that asks again
      // after a refused entry would have no end.
      if (next >= c.typed.size()) return false;
      const Typed& t = c.typed[next++];
      std::strcpy(id, t.id);
      std::strcpy(password, t.password);
      std::strcpy(name, t.name);
      return true;
    };
    qv::platform::ClearShownMessageBoxes();
    qv::platform::SetMessageBoxResponder([&](const qv::platform::MessageBoxRecord&) { return c.answer; });
    // The fixture's SetUp turned accounting on for the Job Accounting tests; the User Login tests
    // take that flag back and set the first login flag instead.
    setup()->lockFlags &= ~fsmain::admin::kAccountingOn;
    setup()->userLoginFlags[0] = 1;
    OnPage(2, Page::kLogin, [&](CAdminDlg2& dlg, HWND page, HWND frame) {
      // The list is filled in memory, which is enough because Add needs no chosen row. Cancel at
      // the end keeps the cases from leaving anything stored.
      dlg.LoginUsers().Clear();
      dlg.LoginUsers().Add({"42", "p", "smith"});
      dlg.LoginUsers().Add({"7", "q", "brown"});
      Click(page, kLoginAdd);
      std::vector<std::string> ids;
      for (const auto& e : dlg.LoginUsers().Entries()) ids.push_back(e.userId);
      EXPECT_EQ(ids, c.ids);
      EXPECT_EQ(dlg.LoginUsers().Entries()[0].password, c.passwordOfFirst);
      Click(frame, IDCANCEL);
    });
    std::vector<std::u16string> want;
    for (WORD id : c.messages) want.push_back(pd.Text(id));
    EXPECT_EQ(Shown(), want);
  }
}

// Each case edits the first entry, 42/smith, beside 7/brown. Changing its ID to 7 asks first: on
// Yes the old entry 7 is dropped and 7/smith remains alone, on No both stay as they were. A name
// that differs from the entry's own by case alone is accepted, but BROWN belongs to the other
// entry and is refused.
TEST_F(AdminListActionsTest, EditingAUserId) {
  struct Case {
    const char* what;
    const char* id;
    const char* name;
    int answer;
    std::vector<std::string> ids;
    const char* firstName;
  } const cases[] = {
      {"same ID and name: the password only", "42", "smith", IDYES, {"42", "7"}, "smith"},
      {"own name in another case", "42", "SMITH", IDYES, {"42", "7"}, "SMITH"},
      {"another entry's ID, Yes: that entry goes", "7", "smith", IDYES, {"7"}, "smith"},
      {"another entry's ID, No", "7", "smith", IDNO, {"42", "7"}, "smith"},
      {"another entry's name", "42", "BROWN", IDOK, {"42", "7"}, "smith"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setup()->lockFlags &= ~fsmain::admin::kAccountingOn;
    setup()->userLoginFlags[0] = 1;
    {
      // The list is stored before the dialog opens, since Edit works on a row chosen in the list
      // view and the view must already show the entries.
      qv::lists::CUserIdList stored;
      stored.Add({"42", "p", "smith"});
      stored.Add({"7", "q", "brown"});
      qv::lists::PrinterDataListValues store(&pd);
      ASSERT_TRUE(stored.Save(store));
    }
    bool asked = false;
    onEdit = [&](CAdminDlg2&, HWND, int mode, char* id, char* password, char* name) {
      // A second request is cancelled, so a refused entry ends the edit instead of being typed
      // again.
      if (asked) return false;
      asked = true;
      // The buffers arrive filled with the chosen entry, which shows that row 0 was passed on to
      // the hook.
      EXPECT_EQ(mode, 1);
      EXPECT_STREQ(id, "42");
      EXPECT_STREQ(name, "smith");
      std::strcpy(id, c.id);
      std::strcpy(password, "new");
      std::strcpy(name, c.name);
      return true;
    };
    qv::platform::SetMessageBoxResponder([&](const qv::platform::MessageBoxRecord&) { return c.answer; });
    OnPage(2, Page::kLogin, [&](CAdminDlg2& dlg, HWND page, HWND frame) {
      Choose(page, kLoginListView, {0});
      Click(page, kLoginEdit);
      std::vector<std::string> ids;
      for (const auto& e : dlg.LoginUsers().Entries()) ids.push_back(e.userId);
      EXPECT_EQ(ids, c.ids);
      EXPECT_EQ(dlg.LoginUsers().Entries()[0].userName, c.firstName);
      Click(frame, IDCANCEL);
    });
    EXPECT_TRUE(asked);
  }
}

// The view's order and the list's order are separate here. Sorted by name descending, row 2 is
// 7/alice, which is entry 1 of the list, so an edit that took the row number as an index would
// change 100/carol instead.
TEST_F(AdminListActionsTest, TheUserIdListOpensInItsStoredSortAndKeepsIt) {
  setup()->lockFlags &= ~fsmain::admin::kAccountingOn;
  setup()->userLoginFlags[0] = 1;
  setup()->userLoginFlags[2] = 1;  // the login is asked at print time: OK needs no specific login
  {
    qv::lists::CUserIdList stored;
    stored.Add({"42", "p", "bob"});
    stored.Add({"7", "q", "alice"});
    stored.Add({"100", "r", "carol"});
    qv::lists::PrinterDataListValues store(&pd);
    ASSERT_TRUE(stored.Save(store));
    ASSERT_TRUE(qv::lists::CUserIdList::SaveSortInfo(store, 3));
  }
  onEdit = [](CAdminDlg2&, HWND, int mode, char* id, char* password, char*) {
    EXPECT_EQ(mode, 1);
    EXPECT_STREQ(id, "7") << "the entry of the row chosen, not of its place in the list";
    std::strcpy(password, "new");
    return true;
  };
  OnPage(2, Page::kLogin, [&](CAdminDlg2& dlg, HWND page, HWND frame) {
    EXPECT_EQ(Rows(page, kLoginListView), (std::vector<std::u16string>{u"100/carol", u"42/bob", u"7/alice"}))
        << "code 3: by user name, descending";
    Choose(page, kLoginListView, {2});
    Click(page, kLoginEdit);
    EXPECT_EQ(dlg.LoginUsers().Entries()[1].password, "new");
    EXPECT_EQ(Rows(page, kLoginListView).front(), u"100/carol") << "the view keeps its sort after a change";
    // A click on another column sorts it ascending, and a second click on the same column turns it
    // round. As texts 100 comes before 42 and 42 before 7, so the reversed view begins with 7 and
    // the sort code becomes 1.
    ClickHeader(page, kLoginListView, 0);
    EXPECT_EQ(Rows(page, kLoginListView), (std::vector<std::u16string>{u"100/carol", u"42/bob", u"7/alice"}))
        << "by user ID ascending, as texts";
    ClickHeader(page, kLoginListView, 0);
    EXPECT_EQ(dlg.LoginSort().code, 1u);
    EXPECT_EQ(Rows(page, kLoginListView).front(), u"7/alice");
    Click(frame, IDOK);
  });
  qv::lists::PrinterDataListValues store(&pd);
  DWORD code = 0;
  ASSERT_TRUE(qv::lists::CUserIdList::LoadSortInfo(store, &code));
  EXPECT_EQ(code, 1u) << "OK stores the sort the view shows";
}

TEST_F(AdminListActionsTest, TheAccountListShowsDescriptions) {
  ASSERT_NO_FATAL_FAILURE(StoreCodes({{"1111", "sales"}, {"2222", "lab"}}));
  OnPage(3, Page::kAccounting, [&](CAdminDlg2&, HWND page, HWND frame) {
    EXPECT_EQ(Rows(page, kAccountListView), (std::vector<std::u16string>{u"1111/sales", u"2222/lab"}));
    Click(frame, IDCANCEL);
  });
}

TEST_F(AdminListActionsTest, TheAccountListRoundTripsThroughOk) {
  // Makes n different eight-digit codes: codes(3) gives 10000000 to 10000002 with the descriptions
  // d0 to d2.
  const auto codes = [](int n) {
    qv::lists::ManageCodeList list;
    for (int i = 0; i < n; ++i) list.push_back({std::to_string(10000000 + i), "d" + std::to_string(i)});
    return list;
  };
  // NumJobAccount is set to 1000, well above the 300 codes stored below. This call also brings in
  // a new setup block, so the accounting flag is set once more.
  Use({{"UserLoginSupport", 1}, {"ManageCodeSupport", 1}, {"SupportNewManagementCode", 1}, {"NumJobAccount", 1000}});
  setup()->lockFlags |= fsmain::admin::kAccountingOn;
  // 100 stored, one more added on the page with the account-ID dialog: 101 after OK, in two values.
  ASSERT_NO_FATAL_FAILURE(StoreCodes(codes(100)));
  OnPage(3, Page::kAccounting, [&](CAdminDlg2&, HWND page, HWND frame) {
    // The account-ID dialog opens inside the click on Add, so what is typed into it is prepared
    // beforehand.
    ui::WhenModal([](HWND edit) {
      Type(edit, 1508, u"20000000");
      Type(edit, 1061, u"added");
      Click(edit, IDOK);
    });
    ASSERT_TRUE(IsEnabled(page, kAccountAdd));
    Click(page, kAccountAdd);
    Click(frame, IDOK);
  });
  qv::lists::ManageCodeList want = codes(100);
  want.push_back({"20000000", "added"});
  EXPECT_EQ(StoredCodes().size(), 101u);
  EXPECT_EQ(StoredCodes().back(), "20000000");
  // The records are 48 bytes each and the first value takes 100 of them. With 101 codes the second
  // value therefore holds exactly one record, 48 bytes.
  std::vector<BYTE> second;
  EXPECT_TRUE(qv::lists::PrinterDataListValues(&pd).Get("JwManageList2B", second));
  EXPECT_EQ(second.size(), 48u);
  OnPage(3, Page::kAccounting, [&](CAdminDlg2& dlg, HWND page, HWND frame) {
    EXPECT_EQ(dlg.AccountIds(), want) << "read back whole";
    EXPECT_EQ(SendDlgItemMessageW(page, kAccountListView, LVM_GETITEMCOUNT, 0, 0), 101);
    Click(frame, IDCANCEL);
  });

  // 300 cut to 50 on the page: 50 stored, no value of the longer list left behind.
  ASSERT_NO_FATAL_FAILURE(StoreCodes(codes(300)));
  // Confirms that 300 codes really reach a third value; otherwise its absence after the cut would
  // prove nothing.
  ASSERT_TRUE(qv::lists::PrinterDataListValues(&pd).Get("JwManageList2C", second));
  OnPage(3, Page::kAccounting, [&](CAdminDlg2& dlg, HWND page, HWND frame) {
    // The working list is cut to 51 directly, and deleting row 50, its last, through the button
    // brings it to 50. OK then has to remove the second and third values, not merely rewrite the
    // first.
    dlg.AccountIds().resize(51);
    Choose(page, kAccountListView, {50});
    Click(page, kAccountDelete);
    Click(frame, IDOK);
  });
  EXPECT_EQ(StoredCodes().size(), 50u);
  qv::lists::PrinterDataListValues store(&pd);
  std::vector<BYTE> stale;
  EXPECT_FALSE(store.Get("JwManageList2B", stale)) << "no stale second value";
  EXPECT_FALSE(store.Get("JwManageList2C", stale));

  // Every row deleted: an empty list, stored as empty, shown as empty.
  OnPage(3, Page::kAccounting, [&](CAdminDlg2&, HWND page, HWND frame) {
    // The selections add up over the loop, so a single Delete removes all 50 rows.
    for (int row = 0; row < 50; ++row) Choose(page, kAccountListView, {row});
    Click(page, kAccountDelete);
    EXPECT_FALSE(IsEnabled(page, kAccountExport));
    Click(frame, IDOK);
  });
  EXPECT_TRUE(StoredCodes().empty());
  OnPage(3, Page::kAccounting, [&](CAdminDlg2& dlg, HWND page, HWND frame) {
    EXPECT_TRUE(dlg.AccountIds().empty());
    EXPECT_EQ(SendDlgItemMessageW(page, kAccountListView, LVM_GETITEMCOUNT, 0, 0), 0);
    Click(frame, IDCANCEL);
  });
}

// The record is built by hand: the code starts at byte 0 and the description at byte 9, where 32
// letters fill bytes 9 to 40. Loading keeps 31 of them.
TEST_F(AdminListActionsTest, AStoredDescriptionOf32CharactersComesBackAs31) {
  BYTE record[48] = {};
  std::memcpy(record, "1234", 4);
  std::memset(record + 9, 'd', 32);
  qv::lists::PrinterDataListValues store(&pd);
  const DWORD one = 1;
  // The count and the record block are separate values, and both are written so that the list
  // loads as one entry.
  ASSERT_TRUE(store.Set("JwManageListCount", REG_DWORD, &one, 4));
  ASSERT_TRUE(store.Set("JwManageList2A", REG_BINARY, record, sizeof record));
  OnPage(3, Page::kAccounting, [&](CAdminDlg2& dlg, HWND page, HWND frame) {
    ASSERT_EQ(dlg.AccountIds().size(), 1u);
    EXPECT_EQ(dlg.AccountIds()[0].description, std::string(31, 'd'));
    EXPECT_EQ(Rows(page, kAccountListView), std::vector<std::u16string>{u"1234/" + std::u16string(31, u'd')});
    Click(page, kAccountDelete);  // nothing chosen: the list stays, and is written back after OK
    Click(frame, IDOK);
  });
  // After OK the list is loaded afresh, showing that the shortened description is what was written
  // back.
  qv::lists::ManageCodeList back;
  ASSERT_TRUE(qv::lists::LoadManageCodeList(store, qv::lists::ManageCodeFamily::kNew, back));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].description, std::string(31, 'd'));
}

}  // namespace
}  // namespace admintest
