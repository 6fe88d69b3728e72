// Job accounting, user login, Quick Print tab and the three lists.
#include <cstring>

#include "lists/ListValues.h"
#include "lists/UserBoxList.h"
#include "settings_fixture.h"

namespace settingstest {
namespace {

// Block of ids 3109 and 3111: the mode, then texts laid out one after the other.
std::vector<BYTE> ModeBlock(DWORD mode, const std::string& first = {}, const std::string& second = {},
                            bool login = false) {
  // The zero fill ends the texts. For "alice" and "pw1" the name is at bytes 4 to 8, its
  // terminator at 9, the separator at 10, and the password starts at 4 + 5 + 2 = 11.
  std::vector<BYTE> b(512, 0);
  std::memcpy(b.data(), &mode, 4);
  std::memcpy(b.data() + 4, first.data(), first.size());
  // A login: the name, its terminator, one separator byte, then the password.
  if (login) std::memcpy(b.data() + 4 + first.size() + 2, second.data(), second.size());
  return b;
}

TEST_F(SettingsTest, JobAccountingModesAndCode) {
  ASSERT_NE(Dc(), nullptr);
  auto b = ModeBlock(1, "12345678");
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_JOB_ACCOUNTING, b.data()));
  std::string code;
  ASSERT_TRUE(GetText(JWPD_ID_JOB_ACCOUNTING_SPECIFIC_ACCOUNT_ID, code));
  EXPECT_EQ(code, "12345678");
  // One text is too long with nine digits, the other contains a letter. Through 3109 a bad code
  // does not fail the call: the mode is taken and the old code stays. Setting the code alone
  // through 3130 is stricter and fails with 107, as the table below shows.
  for (const char* bad : {"123456789", "12a"}) {
    b = ModeBlock(1, bad);
    EXPECT_TRUE(DriverControlSetData(Dc(), JWPD_ID_JOB_ACCOUNTING, b.data())) << bad << ": the mode is set";
    ASSERT_TRUE(GetText(JWPD_ID_JOB_ACCOUNTING_SPECIFIC_ACCOUNT_ID, code));
    EXPECT_EQ(code, "12345678") << bad << ": the code is kept";
  }
  Run({
      {'S', 3109, {3}, TRUE, 0, {}, "code list"},
      {'G', 3109, {}, TRUE, 0, {3}, "read back"},
      {'S', 3109, {4}, TRUE, 0, {}, "code list with prompt"},
      {'G', 3109, {}, TRUE, 0, {4}, "read back"},
      {'S', 3109, {5}, FALSE, 4, {}, "modes 0 to 4"},
      {'S', 3130, {}, FALSE, 107, {}, "digits only", "12x4"},
      {'S', 3130, {}, TRUE, 0, {}, "a valid code", "4711"},
      {'S', 3101, {}, FALSE, 3, {}, "the prompted code cannot be set"},
      {'S', 3110, {}, FALSE, 3, {}, "nor the prompted login"},
      {'G', 3110, {}, FALSE, 5, {}, "the prompt needs a printer-data object"},
  });
}

TEST_F(SettingsTest, UserLoginModes) {
  ASSERT_NE(Dc(), nullptr);
  // Ids 3100 and 3111 are two ways to one setting, so a value set through one is read through the
  // other. Mode 3 needs a user list and reads back as 2 without one; UserLoginListBounds shows
  // mode 4 reading back unchanged once a list exists.
  Run({
      {'S', 3111, {3}, TRUE, 0, {}, "list with prompt, but no list on this printer"},
      {'G', 3111, {}, TRUE, 0, {2}, "without a list the mode reads as prompt"},
      {'G', 3100, {}, TRUE, 0, {2}, "3100 is the same setting"},
      {'S', 3100, {0}, TRUE, 0, {}, "off through 3100"},
      {'G', 3111, {}, TRUE, 0, {0}, "read through 3111"},
      {'S', 3111, {9}, FALSE, 4, {}, "modes 0 to 4"},
  });
  auto b = ModeBlock(1, "alice", "pw1", true);
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_USER_LOGIN_EX, b.data()));
  std::string text;
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, text));
  EXPECT_EQ(text, "alice");
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, text));
  EXPECT_EQ(text, "pw1");
  // The name is one character over the limit of the short form. The call fails with 4, and the
  // stored name has to survive it. When name and password are set through their own ids, the codes
  // tell which text was too long: 111 for the name and 112 for the password.
  b = ModeBlock(1, std::string(17, 'n'), "pw", true);
  EXPECT_FALSE(DriverControlSetData(Dc(), JWPD_ID_USER_LOGIN_EX, b.data())) << "16 characters in the short form";
  EXPECT_EQ(Code(), 4u);
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, text));
  EXPECT_EQ(text, "alice") << "the new mode keeps the previous name";
  EXPECT_FALSE(SetText(JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, std::string(17, 'n')));
  EXPECT_EQ(Code(), 111u);
  EXPECT_FALSE(SetText(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, std::string(17, 'p')));
  EXPECT_EQ(Code(), 112u);
}

// A model with the long login form: a login set here must reach the fields the job sends.
class LongLoginSettingsTest : public SettingsTest {
  // An empty second argument makes EditModel insert the line directly after "[BASE_FEATURES]". If
  // that heading were not in the model text, the text would come back unchanged and the tests
  // would run with the short form.
  std::string ModelText() override { return EditModel(SettingsTest::ModelText(), "", "ExtUserLogin=1"); }
};

TEST_F(LongLoginSettingsTest, TheLoginIsWrittenToTheSettingsAndTheJobFields) {
  ASSERT_NE(Dc(), nullptr);
  // The long form takes 64 characters, four times the 16 of the short form; 65 are refused with
  // 111 further down.
  const std::string name(64, 'u');
  auto b = ModeBlock(1, name, "long-password", true);
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_USER_LOGIN_EX, b.data()));
  // The pointer refers to the live setup block, so the checks after later setter calls see the new
  // content without fetching it again.
  PRINTER_SETUP_BLOCK* s = Dc()->SetupBlock();
  EXPECT_EQ(std::string(s->promptLoginName), name) << "the job control's field";
  // The block has another field for a long name, which has to stay empty: a login kept in two
  // places could differ depending on who reads it.
  EXPECT_EQ(s->longUserLoginName[0], 0) << "one field pair for every reader and writer";
  EXPECT_EQ(std::string(s->promptLoginPassword), "long-password");
  EXPECT_TRUE(SetText(JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, "bob"));
  EXPECT_EQ(std::string(s->promptLoginName), "bob");
  EXPECT_EQ(std::string(s->userLoginName), "") << "the short field is not used by this model";
  EXPECT_FALSE(SetText(JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, std::string(65, 'u')));
  EXPECT_EQ(Code(), 111u);

  // What the Administrator dialog or the print-time prompt stored is what the settings read.
  std::strcpy(s->promptLoginName, "typed");
  // Both texts are written straight into the live block, past the setters. The getters return them
  // only if they read these same fields.
  std::strcpy(s->promptLoginPassword, "secret");
  std::string text;
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, text));
  EXPECT_EQ(text, "typed");
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, text));
  EXPECT_EQ(text, "secret");
}

TEST_F(SettingsTest, QuickPrintTabAndProfileAssociation) {
  Run({
      {'S', 3102, {6}, TRUE, 0, {}, "Quick Print tab only, opening first"},
      {'G', 3102, {}, TRUE, 0, {6}, "read back"},
      {'S', 3102, {3}, TRUE, 0, {}, "standard and Quick Print tabs"},
      {'G', 3102, {}, TRUE, 0, {3}, "read back"},
      {'S', 3102, {0}, TRUE, 0, {}, "standard tabs"},
      {'G', 3102, {}, TRUE, 0, {1}, "tab option 0 reads as 1"},
      {'S', 3112, {1}, TRUE, 0, {}, "profile association"},
      {'G', 3112, {}, TRUE, 0, {1}, "read back"},
  });
  // The mask 3 << 8 is 0x300, bits 8 and 9. They are 0 after the last set of 3102, so the 1 that
  // the table reads back comes from the getter and is not stored.
  EXPECT_EQ(Dc()->SetupBlock()->lockFlags & (3u << 8), 0u);
}

JOB_ACCOUNT_ENTRY Account(const char* code, const char* name) {
  JOB_ACCOUNT_ENTRY e{};
  // Each copy stops one byte short of its field and the entry starts as zeros, so the texts are
  // always terminated and longer ones are cut. A name without a terminator has to be built by
  // hand, as JobAccountingList does.
  std::strncpy(e.szCode, code, sizeof e.szCode - 1);
  std::strncpy(e.szName, name, sizeof e.szName - 1);
  return e;
}

template <typename Entry>
std::vector<BYTE> ListBlock(const std::vector<Entry>& entries, DWORD count) {
  // The count is a separate argument and is written as given; it does not follow from the entries.
  // The block has room for at least 8 entries even when fewer are passed.
  std::vector<BYTE> b(4 + std::max<size_t>(entries.size(), 8) * sizeof(Entry), 0);
  std::memcpy(b.data(), &count, 4);
  if (!entries.empty()) std::memcpy(b.data() + 4, entries.data(), entries.size() * sizeof(Entry));
  return b;
}

template <typename Entry>
std::vector<BYTE> ItemBlock(LONG index, const Entry& e) {
  // The entry follows the 4-byte index directly. In the list calls an index of 0 means that the
  // entry is found by its key, or appended when it is new.
  std::vector<BYTE> b(4 + sizeof(Entry), 0);
  std::memcpy(b.data(), &index, 4);
  std::memcpy(b.data() + 4, &e, sizeof e);
  return b;
}

template <typename Entry>
std::vector<Entry> ReadList(CDriverControl* dc, DWORD id, DWORD capacity = 16) {
  // The first field carries the capacity to the getter and brings back the count. A failed call
  // returns an empty vector, so callers check the size before they use an element.
  std::vector<BYTE> b(4 + capacity * sizeof(Entry), 0);
  std::memcpy(b.data(), &capacity, 4);
  if (!DriverControlGetData(dc, id, b.data())) return {};
  DWORD count;
  std::memcpy(&count, b.data(), 4);
  // The count can be larger than the capacity, so the smaller of the two limits the copy to what
  // the block can hold.
  std::vector<Entry> out(std::min(count, capacity));
  std::memcpy(out.data(), b.data() + 4, out.size() * sizeof(Entry));
  return out;
}

TEST_F(SettingsTest, JobAccountingList) {
  ASSERT_NE(Dc(), nullptr);
  // Two entries with the same code make the whole list fail with 12. The get that follows shows
  // that the first of them was not kept either.
  auto dup = ListBlock<JOB_ACCOUNT_ENTRY>({Account("1", "a"), Account("1", "b")}, 2);
  EXPECT_FALSE(DriverControlSetData(Dc(), JWPD_ID_JOB_ACCOUNTING_LIST, dup.data()));
  EXPECT_EQ(Code(), 12u);
  DWORD empty[2] = {4, 0};
  // A missing list reads as TRUE with count 0 and code 109. The user login list answers the same
  // question with FALSE, so the two ids cannot share one check.
  EXPECT_TRUE(DriverControlGetData(Dc(), JWPD_ID_JOB_ACCOUNTING_LIST, empty)) << "nothing was written";
  EXPECT_EQ(Code(), 109u);
  EXPECT_EQ(empty[0], 0u);

  auto add = [&](LONG index, const char* code, const char* name) {
    auto b = ItemBlock(index, Account(code, name));
    return DriverControlSetData(Dc(), JWPD_ID_JOB_ACCOUNTING_ITEM_ADD, b.data());
  };
  EXPECT_TRUE(add(0, "100", "first")) << "no list yet: a list of one";
  EXPECT_TRUE(add(0, "200", "second")) << "index 0 appends";
  EXPECT_TRUE(add(0, "300", "third"));
  // The list grows from 100, 200, 300 to 100, 150, 200, 300. Code 200 is then at index 2, and
  // adding it again with index 3 neither moves nor repeats it: an existing code takes precedence
  // over the index, and only the name changes.
  EXPECT_TRUE(add(1, "150", "inserted")) << "index 1 of three inserts in second place";
  EXPECT_TRUE(add(3, "200", "renamed")) << "an existing code only changes the name";
  EXPECT_FALSE(add(0, "12a", "bad"));
  EXPECT_EQ(Code(), 107u);
  JOB_ACCOUNT_ENTRY longName = Account("400", "");
  // Account would cut the name and terminate it, so the whole field is filled here after the entry
  // is built.
  std::memset(longName.szName, 'n', sizeof longName.szName);
  auto lb = ItemBlock(0, longName);
  EXPECT_FALSE(DriverControlSetData(Dc(), JWPD_ID_JOB_ACCOUNTING_ITEM_ADD, lb.data()));
  EXPECT_EQ(Code(), 107u) << "a name of 33 characters has no terminator";
  auto list = ReadList<JOB_ACCOUNT_ENTRY>(Dc(), JWPD_ID_JOB_ACCOUNTING_LIST);
  ASSERT_EQ(list.size(), 4u);
  const char* want[][2] = {{"100", "first"}, {"150", "inserted"}, {"200", "renamed"}, {"300", "third"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_STREQ(list[i].szCode, want[i][0]) << i;
    EXPECT_STREQ(list[i].szName, want[i][1]) << i;
  }
  auto one = ItemBlock(0, Account("", ""));
  // This sets the lowest byte of the little-endian index, making it 2. With an index other than 0
  // the entry is chosen by position and its empty code is not used.
  one[0] = 2;
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_JOB_ACCOUNTING_ITEM_ADD, one.data())) << "by index";
  EXPECT_STREQ(reinterpret_cast<char*>(one.data() + 4), "200");
  auto byCode = ItemBlock(0, Account("300", ""));
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_JOB_ACCOUNTING_ITEM_ADD, byCode.data())) << "by code";
  // The name follows the 4-byte index and the 9-byte code field, which holds eight digits and a
  // terminator.
  EXPECT_STREQ(reinterpret_cast<char*>(byCode.data() + 4 + 9), "third");
  auto missing = ItemBlock(0, Account("999", ""));
  EXPECT_FALSE(DriverControlGetData(Dc(), JWPD_ID_JOB_ACCOUNTING_ITEM_ADD, missing.data()));
  EXPECT_EQ(Code(), 110u);

  DWORD small[2] = {0, 0};
  // The needed count comes back along with the failure, so a caller can ask with capacity 0,
  // allocate and ask again. UserLoginListBounds shows the login list returning TRUE in the same
  // case.
  EXPECT_FALSE(DriverControlGetData(Dc(), JWPD_ID_JOB_ACCOUNTING_LIST, small)) << "capacity 0 on a list of four";
  EXPECT_EQ(Code(), 4u);
  EXPECT_EQ(small[0], 4u);

  auto del = ItemBlock(0, Account("150", ""));
  EXPECT_TRUE(DriverControlSetData(Dc(), JWPD_ID_JOB_ACCOUNTING_ITEM_DEL, del.data()));
  EXPECT_FALSE(DriverControlSetData(Dc(), JWPD_ID_JOB_ACCOUNTING_ITEM_DEL, del.data()));
  EXPECT_EQ(Code(), 110u) << "already gone";
  // Three entries are left and the index is 7. The list read afterwards has to be whole, so this
  // call must not remove anything.
  auto delIndex = ItemBlock(7, Account("", ""));
  EXPECT_FALSE(DriverControlSetData(Dc(), JWPD_ID_JOB_ACCOUNTING_ITEM_DEL, delIndex.data())) << "index past the end";
  list = ReadList<JOB_ACCOUNT_ENTRY>(Dc(), JWPD_ID_JOB_ACCOUNTING_LIST);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_STREQ(list[1].szCode, "200") << "later entries moved down";
  EXPECT_FALSE(DriverControlGetData(Dc(), JWPD_ID_JOB_ACCOUNTING_ITEM_DEL, delIndex.data()));
  EXPECT_EQ(Code(), 3u);

  DWORD none[1] = {0};
  EXPECT_TRUE(DriverControlSetData(Dc(), JWPD_ID_JOB_ACCOUNTING_LIST, none)) << "count 0 deletes the list";
  // Code 109 means that there is no list at all, whereas the second delete of 150 above gave 110
  // for an entry missing from an existing list.
  EXPECT_FALSE(DriverControlSetData(Dc(), JWPD_ID_JOB_ACCOUNTING_ITEM_DEL, del.data()));
  EXPECT_EQ(Code(), 109u);
}

USER_ID_ENTRY User(const std::string& id, const std::string& name, const std::string& password) {
  USER_ID_ENTRY e{};
  // Unlike Account, this copies up to the full size of each field and adds no terminator. A text
  // that fills its field therefore stays unterminated, which the cases over the limit need.
  std::memcpy(e.szUserId, id.data(), std::min(id.size(), sizeof e.szUserId));
  std::memcpy(e.szUserName, name.data(), std::min(name.size(), sizeof e.szUserName));
  std::memcpy(e.szPassword, password.data(), std::min(password.size(), sizeof e.szPassword));
  return e;
}

TEST_F(SettingsTest, UserLoginListBounds) {
  ASSERT_NE(Dc(), nullptr);
  DWORD probe[2] = {4, 0};
  EXPECT_FALSE(DriverControlGetData(Dc(), JWPD_ID_USER_LOGIN_LIST, probe)) << "no list: false, no code";
  struct Case {
    USER_ID_ENTRY entry;
    BOOL result;
    DWORD code;
    const char* why;
  };
  // The order matters for the size checked below. The refused entries come first and must leave
  // nothing behind, the entry at its limits creates the list, and carol becomes the second user.
  // Her second entry replaces name and password, so the list stays at two.
  const Case cases[] = {
      {User(std::string(65, 'i'), "n", "p"), FALSE, 111, "user ID of 65 characters"},
      {User("id", std::string(65, 'n'), "p"), FALSE, 112, "user name of 65 characters"},
      {User("id", "n", std::string(129, 'p')), FALSE, 113, "password of 129 characters"},
      {User(std::string(64, 'i'), std::string(64, 'n'), std::string(128, 'p')), TRUE, 0, "every field at its limit"},
      {User("carol", "Carol", "c"), TRUE, 0, "a second user"},
      {User("carol", "Carol K", "c2"), TRUE, 0, "the same ID replaces name and password"},
  };
  for (const Case& c : cases) {
    auto b = ItemBlock(0, c.entry);
    EXPECT_EQ(DriverControlSetData(Dc(), JWPD_ID_USER_LOGIN_ITEM_ADD, b.data()), c.result) << c.why;
    if (!c.result) {
      EXPECT_EQ(Code(), c.code) << c.why;
    }
  }
  auto list = ReadList<USER_ID_ENTRY>(Dc(), JWPD_ID_USER_LOGIN_LIST);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[1].szUserName, "Carol K");
  DWORD zero[1] = {0};
  EXPECT_TRUE(DriverControlGetData(Dc(), JWPD_ID_USER_LOGIN_LIST, zero)) << "capacity 0: true, nothing copied";
  EXPECT_EQ(zero[0], 2u);
  // The refused list must not replace the stored one, because the login mode checked below reads
  // back as 4 only while a list exists.
  auto dup = ListBlock<USER_ID_ENTRY>({User("x", "", ""), User("x", "", "")}, 2);
  EXPECT_FALSE(DriverControlSetData(Dc(), JWPD_ID_USER_LOGIN_LIST, dup.data()));
  EXPECT_EQ(Code(), 12u);
  // With a list, login modes 3 and 4 use it.
  DWORD mode = 4;
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_USER_LOGIN_EX, &mode));
  DWORD out = 0;
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_USER_LOGIN_EX, &out));
  EXPECT_EQ(out, 4u);
}

TEST_F(SettingsTest, CustomBoxList) {
  ASSERT_NE(Dc(), nullptr);
  USER_BOX_ENTRY box{};
  // Seven UTF-16 characters take 14 bytes, and the zeroed entry supplies the terminator. The
  // second name is just as long, so it overwrites the first completely.
  std::memcpy(box.szBoxName, u"Reports", 14);
  std::strcpy(box.szBoxNumber, "0007");
  std::strcpy(box.szPassword, "1234");
  box.bPasswordRequired = 1;
  auto b = ItemBlock(0, box);
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_CUSTOM_BOX_ITEM_ADD, b.data()));
  box.bShared = 1;
  // The number stays "0007" while the name and the shared flag change. The number is the key of
  // this list, so the add replaces the box instead of appending another.
  std::memcpy(box.szBoxName, u"Minutes", 14);
  b = ItemBlock(0, box);
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_CUSTOM_BOX_ITEM_ADD, b.data())) << "same number: replaced";
  auto list = ReadList<USER_BOX_ENTRY>(Dc(), JWPD_ID_CUSTOM_BOX_LIST);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].bShared, 1);
  EXPECT_EQ(std::u16string(list[0].szBoxName, 7), u"Minutes");
  USER_BOX_ENTRY other{};
  std::strcpy(other.szBoxNumber, "0008");
  auto missing = ItemBlock(0, other);
  EXPECT_FALSE(DriverControlSetData(Dc(), JWPD_ID_CUSTOM_BOX_ITEM_DEL, missing.data()));
  // A box that is not found has its own code, 121, where the accounting list gives 110.
  EXPECT_EQ(Code(), 121u);
  EXPECT_TRUE(DriverControlSetData(Dc(), JWPD_ID_CUSTOM_BOX_ITEM_DEL, b.data()));
}

TEST_F(SettingsTest, CustomBoxListStoredInGroupsOf25AndItsPasswordsSealed) {
  ASSERT_NE(Dc(), nullptr);
  // 50 boxes in the layout the hard-disk dialog falls back to: "JwUBOXData" 25, group 01 25.
  std::vector<qv::lists::USER_BOX_RECORD> records(50);
  for (int i = 0; i < 50; ++i) {
    qv::lists::UserBox b;
    char number[8];
    std::snprintf(number, sizeof number, "%04d", i + 1);
    // The numbers run from "0001" to "0050". Only the last box has a password, and at index 49 it
    // lies in the second group of 25, so reading it back proves that both groups are joined and
    // that its password is opened.
    b.number = number;
    b.name = u"box";
    b.password = i == 49 ? "last" : "";
    records[i] = qv::lists::RecordFromBox(b);
  }
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  // The records are written through a separate printer handle, past the settings object, which
  // then has to read a layout it did not write itself.
  qv::lists::SpoolerListValues store(h);
  ASSERT_TRUE(qv::lists::WriteUserBoxRecords(store, records, true));
  std::vector<BYTE> whole;
  ASSERT_TRUE(store.Get("JwUBOXData", whole));
  // Each record takes 414 bytes, so the first value holds 25 * 414 = 10350 bytes and the other 25
  // boxes must be elsewhere.
  ASSERT_EQ(whole.size(), 25u * 414);
  // The default capacity of 16 would be too small for 50 boxes, hence the 60.
  auto list = ReadList<USER_BOX_ENTRY>(Dc(), JWPD_ID_CUSTOM_BOX_LIST, 60);
  ASSERT_EQ(list.size(), 50u);
  EXPECT_STREQ(list[49].szBoxNumber, "0050");
  EXPECT_STREQ(list[49].szPassword, "last") << "the sealed password comes back to the same user";
  // Written back through the settings API: the whole layout, no stale group left behind.
  auto block = ListBlock<USER_BOX_ENTRY>(std::vector<USER_BOX_ENTRY>(list.begin(), list.begin() + 30), 30);
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_CUSTOM_BOX_LIST, block.data()));
  // Thirty boxes are more than one group of 25, yet no group value may remain after the write. A
  // group left over from the 50 boxes would bring back boxes that the new list no longer has.
  EXPECT_FALSE(store.Get("JwUBOXData01", whole));
  ASSERT_TRUE(store.Get("JwUBOXData", whole));
  EXPECT_EQ(std::string(whole.begin(), whole.end()).find("last"), std::string::npos) << "no password in clear";
}

}  // namespace
}  // namespace settingstest
