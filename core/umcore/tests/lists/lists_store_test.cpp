// The stored lists on the file-backed printer-data store: every layout of the user-box list,
// the split mailbox list, the user-ID list in its current and legacy forms, the account codes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "lists/CUserIdList.h"
#include "lists/ManageCodeList.h"
#include "lists/UserBoxList.h"
#include "lists/VmbList.h"
#include "lists_fixture.h"
#include "main_private_data.h"
#include "platform/config.h"
#include "platform/memory.h"
#include "platform/protect.h"
#include "platform/text.h"

using namespace qv::lists;
using liststest::LimitedValues;
using liststest::ListsTest;

namespace {

// Saves lists through a ListValueStore, checks the names and sizes of the values that appear, and
// loads them back; other values are written raw to stand for older or damaged layouts. The helpers
// build boxes, box records and passwords sealed for one user. Within a test the steps build on
// each other: values left by one save can be the stale ones the next save or load has to cope
// with. The user name in the platform configuration is shared state, which the password test
// switches between users and sets again at its end.
UserBox Box(int n, std::string password = {}) {
  char number[8];
  // Four digits with leading zeros, so 7 becomes 0007; the sealed key 0:0007 used below relies on
  // this form.
  std::snprintf(number, sizeof number, "%04d", n);
  UserBox b;
  b.number = number;
  b.name = u"Box " + qv::U16FromUtf8(number);
  b.userName = u"owner";
  b.password = std::move(password);
  b.passwordRequired = !b.password.empty();
  return b;
}

std::vector<USER_BOX_RECORD> Records(int count, int first = 1) {
  std::vector<USER_BOX_RECORD> r;
  for (int i = 0; i < count; ++i) r.push_back(RecordFromBox(Box(first + i)));
  return r;
}

// The passwords as the earlier writer sealed them, for the saving user alone: each key and
// secret a 16-bit length and its bytes, bound to the value's name.
std::vector<BYTE> SealedForThisUser(const std::vector<std::pair<std::string, std::string>>& secrets,
                                    const std::string& valueName) {
  // Builds a run of length-prefixed texts, key then secret. The length's high byte is always 0
  // here, so a text must stay below 256 bytes; the key 0:1234 becomes 06 00 and its six bytes.
  std::vector<BYTE> plain;
  for (const auto& [key, secret] : secrets) {
    for (const std::string* t : {&key, &secret}) {
      plain.push_back(static_cast<BYTE>(t->size()));
      plain.push_back(0);
      plain.insert(plain.end(), t->begin(), t->end());
    }
  }
  // The value's name goes in as entropy, and unsealing needs the same entropy, so a blob copied
  // under another name does not open.
  std::string purpose = "list secrets:" + valueName;
  DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()};
  DATA_BLOB entropy{static_cast<DWORD>(purpose.size()), reinterpret_cast<BYTE*>(purpose.data())};
  DATA_BLOB out{};
  // Without the local-machine flag the blob belongs to the current user, which is what the older
  // form needs. EXPECT is used because ASSERT returns without a value and does not compile in a
  // function that returns one.
  EXPECT_TRUE(CryptProtectData(&in, u"list passwords", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
  std::vector<BYTE> blob(out.pbData, out.pbData + out.cbData);
  LocalFree(out.pbData);
  return blob;
}

// What a user reads of one stored list: the first entry's password, whether it is known, and
// whether the registered password, an empty one and a wrong one are taken.
struct Seen {
  std::string password;
  bool unknown = false;
  // Set for the user-ID list alone; SeeBoxes leaves all three false.
  bool right = false, empty = false, wrong = false;
};
// Loading can itself change the store: for the user who sealed an older value it moves the
// passwords to the shared form. Without an entry 1234 the defaults come back, which fail the
// caller's check of the password or of unknown.
Seen SeeUsers(ListValueStore& store) {
  CUserIdList list;
  EXPECT_TRUE(list.Load(store));
  Seen s;
  const CUserIdList::Entry* e = list.FindWide(u"1234", 1252);
  if (e == nullptr) return s;
  s = {e->password, e->passwordUnknown, CUserIdList::CheckPassword(e, u"5678", 1252),
       CUserIdList::CheckPassword(e, u"", 1252), CUserIdList::CheckPassword(e, u"5679", 1252)};
  return s;
}
Seen SeeBoxes(ListValueStore& store) {
  std::vector<USER_BOX_RECORD> records;
  EXPECT_EQ(ReadUserBoxRecords(store, records), StoredListState::kLoaded);
  Seen s;
  if (records.empty()) return s;
  const UserBox b = BoxFromRecord(records[0]);
  s.password = b.password;
  s.unknown = b.passwordUnknown;
  return s;
}

}  // namespace

TEST_F(ListsTest, UserBoxGroupsOf25AreWrittenAndReadBack) {
  UserBoxList fifty;
  for (int i = 1; i <= 50; ++i) fifty.push_back(Box(i));
  // The last argument asks for groups of 25. Fifty boxes fill two groups of 25 * 414 = 10350 bytes
  // exactly, and a third value of 0 bytes follows them.
  ASSERT_TRUE(SaveUserBoxList(Store(), fifty, nullptr, true));
  EXPECT_EQ(SizeOf("JwUBOXData"), 25u * 414);
  EXPECT_EQ(SizeOf("JwUBOXData01"), 25u * 414);
  EXPECT_TRUE(Has("JwUBOXData02")) << "the last group is written with 0 bytes";
  EXPECT_EQ(SizeOf("JwUBOXData02"), 0u);
  EXPECT_EQ(SizeOf("JwUBOXTime"), 8u);
  UserBoxList back;
  EXPECT_EQ(LoadUserBoxList(Store(), back), StoredListState::kLoaded);
  EXPECT_EQ(back, fifty);
  // Saved whole again, the groups go: a later reader cannot pair them with the new list.
  ASSERT_TRUE(SaveUserBoxList(Store(), UserBoxList(fifty.begin(), fifty.begin() + 30), nullptr, false));
  EXPECT_FALSE(Has("JwUBOXData01"));
  EXPECT_FALSE(Has("JwUBOXData02"));
}

TEST_F(ListsTest, UserBoxReaderTakesEveryLayoutOnlyWhenItAddsUp) {
  const std::vector<USER_BOX_RECORD> all = Records(60);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(all.data());
  // Each case lists the values present as ranges of the 60 records; the stored count stays 60.
  // Ranges that supply only 50 or 59 records are damaged and give no record at all, while a whole
  // value of 60 wins although a stale second half lies beside it.
  struct Case {
    std::vector<std::pair<std::string, std::pair<size_t, size_t>>> values;  // name, first record, count
    StoredListState state;
    const char* why;
  } cases[] = {
      {{{"JwUBOXData", {0, 60}}}, StoredListState::kLoaded, "whole"},
      {{{"JwUBOXData", {0, 30}}, {"JwUBOXData2", {30, 30}}}, StoredListState::kLoaded, "halves"},
      {{{"JwUBOXData2A", {0, 60}}}, StoredListState::kLoaded, "a chunk of at most 1000"},
      {{{"JwUBOXData", {0, 25}}, {"JwUBOXData01", {25, 25}}, {"JwUBOXData02", {50, 10}}}, StoredListState::kLoaded,
       "groups of 25"},
      {{{"JwUBOXData", {0, 60}}, {"JwUBOXData2", {0, 7}}}, StoredListState::kLoaded,
       "a stale second half never wins over a matching whole value"},
      {{{"JwUBOXData", {0, 25}}, {"JwUBOXData01", {25, 25}}}, StoredListState::kDamaged,
       "a missing group: missing records are missing, never zero-filled"},
      {{{"JwUBOXData", {0, 30}}, {"JwUBOXData2", {30, 29}}}, StoredListState::kDamaged, "a short second half"},
      {{}, StoredListState::kEmpty, "no records value: no list"},
  };
  for (const Case& c : cases) {
    // Removes the values of the previous case, as one left behind could complete or contradict the
    // next layout.
    for (const char* name : {"JwUBOXData", "JwUBOXData2", "JwUBOXData2A", "JwUBOXData01", "JwUBOXData02"}) {
      Store().Remove(name);
    }
    PutCount("JwUBOXCount", 60);
    for (const auto& [name, range] : c.values) PutBytes(name.c_str(), bytes + range.first * 414, range.second * 414);
    std::vector<USER_BOX_RECORD> read;
    EXPECT_EQ(ReadUserBoxRecords(Store(), read), c.state) << c.why;
    if (c.state == StoredListState::kLoaded) {
      ASSERT_EQ(read.size(), 60u) << c.why;
      EXPECT_EQ(std::memcmp(read.data(), all.data(), 60 * 414), 0) << c.why;
    } else {
      EXPECT_TRUE(read.empty()) << c.why;
    }
  }
}

TEST_F(ListsTest, UserBoxPasswordsAreSealedAndTheEmptySaveResetsThePrompt) {
  // Saved with 0007 before 0003, so that the order after loading shows the insertion by number.
  // The 16-character password has to follow its box to index 1.
  UserBoxList list{Box(7, "secret16chars!!!"), Box(3)};
  ASSERT_TRUE(SaveUserBoxList(Store(), list, nullptr, false));
  std::vector<BYTE> raw;
  ASSERT_TRUE(Store().Get("JwUBOXData", raw));
  const std::string stored(raw.begin(), raw.end());
  EXPECT_EQ(stored.find("secret16chars"), std::string::npos) << "no password in clear in printer data";
  UserBoxList back;
  ASSERT_EQ(LoadUserBoxList(Store(), back), StoredListState::kLoaded);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].number, "0003") << "loading inserts by box number";
  EXPECT_EQ(back[1].password, "secret16chars!!!");

  // Walks four values of the word at offset 850. Modes 2 and 3 fall back to 0 and lose box number
  // and password; 0 and 1 keep all three. The byte at 896 is cleared in each case, because the
  // saved list is empty.
  for (WORD mode : {0, 1, 2, 3}) {
    std::vector<BYTE> section(sizeof(MAIN_PRIVATE_DATA), 0);
    auto* main = reinterpret_cast<MAIN_PRIVATE_DATA*>(section.data());
    std::memcpy(section.data() + 850, &mode, 2);
    main->word852 = 12;
    std::strcpy(main->text854, "pw");
    section[896] = 1;
    ASSERT_TRUE(SaveUserBoxList(Store(), {}, main, false));
    WORD after = 0;
    std::memcpy(&after, section.data() + 850, 2);
    const bool reset = mode == 2 || mode == 3;
    EXPECT_EQ(after, reset ? 0 : mode) << mode;
    EXPECT_EQ(main->word852, reset ? 0 : 12) << mode;
    EXPECT_EQ(main->text854[0] == 0, reset) << mode;
    EXPECT_EQ(section[896], 0) << "no boxes defined";
  }
  DWORD count = 99;
  EXPECT_TRUE(ReadCountValue(Store(), "JwUBOXCount", &count));
  EXPECT_EQ(count, 0u);
  // SizeOf gives 0 for a missing value as well as for an empty one, so this holds in both cases.
  EXPECT_EQ(SizeOf("JwUBOXData"), 0u);
  EXPECT_FALSE(Has("JwUBOXSecrets"));
}

// The passwords of the user-ID list and the box list are every user's of the printer: another
// user of the store reads the one registered password back, and is refused with an empty or a
// wrong one. A list sealed for its saving user alone (as saved before) gives nothing to another
// user, who is refused with any password, and moves to the shared form when its user reads it;
// a save by the other user meanwhile keeps it for that move.
TEST_F(ListsTest, ListPasswordsAreEveryUsersOfThePrinter) {
  auto as = [](const char16_t* user) { qv::platform::Config().userName = user; };
  // One row for each kind of list: shared names the value all users can open, older the one sealed
  // for its saving user, and save and see write and read the list for the user set at that moment.
  struct Kind {
    const char* what;
    const char* shared;
    const char* older;
    std::function<void(bool sealNow)> save;  // false: records blank, passwords in the older value
    std::function<Seen(ListValueStore&)> see;
  };
  // The name serves as both value name and seal purpose; the two must agree for the loader to open
  // it.
  auto putOlder = [this](const char* name, const std::vector<std::pair<std::string, std::string>>& secrets) {
    const std::vector<BYTE> blob = SealedForThisUser(secrets, name);
    PutBytes(name, blob.data(), blob.size());
  };
  // With sealNow false the entry is saved with an empty password first and the older value added
  // afterwards, so that the save cannot remove it and the loader finds the password there alone.
  auto saveUsers = [&](bool sealNow) {
    CUserIdList list;
    list.Add(CUserIdList::Entry{"1234", sealNow ? "5678" : "", "alice"});
    ASSERT_TRUE(list.Save(Store()));
    if (!sealNow) putOlder("JwManageUserIDSecrets", {{"0:1234", "5678"}});
  };
  auto saveBoxes = [&](bool sealNow) {
    UserBox b = Box(7, sealNow ? "5678" : "");
    ASSERT_TRUE(WriteUserBoxRecords(Store(), {RecordFromBox(b)}, false));
    if (!sealNow) putOlder("JwUBOXSecrets", {{"0:0007", "5678"}});
  };
  const Kind kinds[] = {
      {"user-ID list", "JwManageUserIDPasswords", "JwManageUserIDSecrets", saveUsers, SeeUsers},
      {"box list", "JwUBOXPasswords", "JwUBOXSecrets", saveBoxes, SeeBoxes},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    const bool users = std::string(k.what) == "user-ID list";
    as(u"alice");
    k.save(true);
    EXPECT_TRUE(Has(k.shared));
    EXPECT_FALSE(Has(k.older));
    for (const char16_t* user : {u"alice", u"bob"}) {
      as(user);
      const Seen s = k.see(Store());
      EXPECT_EQ(s.password, "5678") << qv::Utf8FromU16(user);
      EXPECT_FALSE(s.unknown);
      if (users) {
        EXPECT_TRUE(s.right && !s.empty && !s.wrong) << qv::Utf8FromU16(user);
      }
    }

    // Saved by alice before: bob knows no password and nothing typed passes; bob's own save
    // of the list keeps alice's value, and alice's next read moves it to every user.
    Store().Remove(k.shared);
    as(u"alice");
    k.save(false);
    ASSERT_TRUE(Has(k.older));
    as(u"bob");
    // bob cannot open alice's value: the password is marked unknown, not taken as empty, so an
    // empty input does not pass either.
    Seen s = k.see(Store());
    EXPECT_TRUE(s.unknown);
    EXPECT_EQ(s.password, "");
    EXPECT_FALSE(s.right || s.empty || s.wrong);
    if (users) {
      // Bob edits the list: the entry shown with an empty password keeps its own.
      CUserIdList list;
      list.Load(Store());
      // Find also makes the entry current, and the two calls below act on the current entry.
      ASSERT_EQ(list.Find("1234"), 0);
      // An empty password on an unknown entry leaves it unknown. If it counted as a new password,
      // bob's save would replace alice's and an empty input would be accepted.
      ASSERT_TRUE(list.SetCurrentDetails("", "alice"));
      EXPECT_FALSE(CUserIdList::CheckPassword(list.Current(), u"", 1252));
      list.Add(CUserIdList::Entry{"2222", "9", "bob"});
      ASSERT_TRUE(list.Save(Store()));
    } else {
      std::vector<USER_BOX_RECORD> records;
      ReadUserBoxRecords(Store(), records);
      ASSERT_TRUE(WriteUserBoxRecords(Store(), records, false));
    }
    EXPECT_TRUE(Has(k.older)) << "kept for the user who can open it";
    as(u"alice");
    // This read does the move: alice's value opens, its password goes into the shared form and the
    // older value is deleted. bob can read the password only after this step.
    s = k.see(Store());
    EXPECT_EQ(s.password, "5678");
    EXPECT_FALSE(Has(k.older)) << "moved";
    as(u"bob");
    s = k.see(Store());
    EXPECT_EQ(s.password, "5678");
    if (users) {
      EXPECT_TRUE(s.right && !s.empty && !s.wrong);
    }
    Store().Remove(k.shared);
  }
  as(u"tester");
}

TEST_F(ListsTest, MailboxListRefusedWholeIsSplitInHalves) {
  VMBList list;
  for (int i = 0; i < 200; ++i) list.push_back({u"mb" + qv::U16FromUtf8(std::to_string(i)), std::to_string(i % 255 + 1)});
  // 200 records of 98 bytes make 19600; a limit one byte lower refuses the whole value and lets
  // the halves of 9800 through.
  LimitedValues limited(Store(), 19600 - 1);
  ASSERT_TRUE(SaveVMBList(limited, list, nullptr));
  EXPECT_EQ(SizeOf("JwVMBData"), 100u * 98);
  EXPECT_EQ(SizeOf("JwVMBData2"), 100u * 98);
  EXPECT_EQ(LoadVMBList(Store()), list) << "same entries, same order";
  ASSERT_TRUE(SaveVMBList(Store(), list, nullptr));
  EXPECT_FALSE(Has("JwVMBData2")) << "a whole save removes the stale half";

  // The records are still there; the count alone, above 255, empties the list.
  PutCount("JwVMBCount", 300);
  EXPECT_TRUE(LoadVMBList(Store()).empty()) << "more than 255 mailboxes";
  PutCount("JwVMBCount", 2);
  EXPECT_EQ(LoadVMBList(Store()).size(), 2u) << "a larger value gives its first records";
  PutBytes("JwVMBData", "", 0);
  EXPECT_TRUE(LoadVMBList(Store()).empty()) << "an empty records value";
}

TEST(TrayList, EveryRowOfTheSyntaxTable) {
  struct Case {
    const char* input;
    bool valid;
    const char* stored;
  } cases[] = {
      {"1, 2, 3-5", true, "1, 2, 3-5"}, {"007", true, "007"}, {"5-", true, "5-"},
      {"1, 3 - 5", true, "1, 3 - 5"},   {"3 - 5", true, "3"}, {"1,2,", true, "1,2"},
      {"  5", true, "5"},               {"12 34", true, "12"}, {",1", false, ""},
      {"1,,2", false, ""},              {"-3", false, ""},    {"1-2-3", false, ""},
      {"0, 256, x", false, ""},         {"255", true, "255"}, {"", false, ""},
      {"1,2,,", false, ""},             {"256", false, ""},   {"1-0", false, ""},
  };
  // CheckTrayList rewrites its argument, so each case works on a copy. "3 - 5" is cut at its first
  // blank to 3, while "1, 3 - 5" stays whole; one trailing comma is dropped, two are refused. For
  // refused input the text left behind is not checked.
  for (const Case& c : cases) {
    std::string t = c.input;
    EXPECT_EQ(CheckTrayList(t), c.valid) << '"' << c.input << '"';
    if (c.valid) {
      EXPECT_EQ(t, c.stored) << '"' << c.input << '"';
    }
  }
}

TEST_F(ListsTest, UserIdListInValuesOf50AndTheLegacyForm) {
  CUserIdList list;
  for (int i = 0; i < 101; ++i) list.Add(CUserIdList::Entry{"u" + std::to_string(i), "pw" + std::to_string(i), "User"});
  ASSERT_TRUE(list.Save(Store()));
  EXPECT_EQ(SizeOf("JwManageUserIDListA"), 50u * 264);
  EXPECT_EQ(SizeOf("JwManageUserIDListB"), 50u * 264);
  EXPECT_EQ(SizeOf("JwManageUserIDListC"), 264u);
  // This marker tells the current layout from the legacy one: the test removes it further down to
  // have 60-byte records read.
  EXPECT_TRUE(Has("JwManageUserIDSupport"));
  std::vector<BYTE> raw;
  Store().Get("JwManageUserIDListA", raw);
  // Value A holds u1 and u10 to u19, whose passwords all begin with pw1, so one of them in clear
  // would be found.
  EXPECT_EQ(std::string(raw.begin(), raw.end()).find("pw1"), std::string::npos) << "passwords kept sealed";

  // 120 entries read from A (50), B (50) and C (20).
  CUserIdList more;
  for (int i = 0; i < 120; ++i) more.Add(CUserIdList::Entry{"id" + std::to_string(i), "p", "n"});
  ASSERT_TRUE(more.Save(Store()));
  EXPECT_FALSE(Has("JwManageUserIDListD"));
  CUserIdList back;
  ASSERT_TRUE(back.Load(Store()));
  ASSERT_EQ(back.Count(), 120);
  // Entry 119 is the last one in C and entry 50 the first one in B, places where an error at a
  // value boundary shows.
  EXPECT_EQ(back.Entries()[119].userId, "id119");
  EXPECT_EQ(back.Entries()[50].password, "p");

  // Saving fewer entries removes the stale lettered values after writing the new ones.
  CUserIdList one;
  one.Add(CUserIdList::Entry{"solo", "", "n"});
  ASSERT_TRUE(one.Save(Store()));
  EXPECT_FALSE(Has("JwManageUserIDListB"));
  EXPECT_FALSE(Has("JwManageUserIDListC"));

  // Three legacy 60-byte records in 180 bytes, without the marker.
  Store().Remove("JwManageUserIDSupport");
  // 17 bytes of ID, 17 of password and 26 of name make 60. The first two are written with room for
  // a terminator; the name fills its field, so a reader has to stop at 26 by itself.
  LEGACY_USER_ID_RECORD legacy[3]{};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(legacy[i].szUserId, 17, "old%d", i);
    std::snprintf(legacy[i].szPassword, 17, "lp%d", i);
    std::memset(legacy[i].szUserName, 'N', 26);  // no terminator: cut at the record's end
  }
  PutCount("JwManageUserIDListCount", 3);
  PutBytes("JwManageUserIDListA", legacy, sizeof legacy);
  CUserIdList old;
  ASSERT_TRUE(old.Load(Store()));
  ASSERT_EQ(old.Count(), 3);
  EXPECT_EQ(old.Entries()[2].userId, "old2");
  EXPECT_EQ(old.Entries()[2].password, "lp2");
  EXPECT_EQ(old.Entries()[0].userName, std::string(26, 'N'));

  // Short values are not zero-filled.
  PutCount("JwManageUserIDListCount", 4);
  CUserIdList shortList;
  EXPECT_FALSE(shortList.Load(Store()));
  EXPECT_EQ(shortList.Count(), 3) << "the whole records read stay";
}

TEST_F(ListsTest, UserIdListCursorOperations) {
  CUserIdList list;
  EXPECT_FALSE(list.RemoveCurrent());
  EXPECT_FALSE(list.SetCurrent("a", "b", "c"));
  list.Add(CUserIdList::Entry{"Alice", "pw", "alice"});
  list.Add(CUserIdList::Entry{"Bob", "pw", "BOB"});
  list.Add(CUserIdList::Entry{"Carol", "pw", "carol"});
  // The lower-case alice stands in the third field of the first entry, so this also shows that
  // Find looks at the ID alone.
  EXPECT_EQ(list.Find("alice"), -1) << "Find is case-sensitive";
  EXPECT_EQ(list.Find("Bob"), 1);
  EXPECT_TRUE(list.FindNoCase("bob"));
  EXPECT_FALSE(list.FindNoCase(""));
  EXPECT_NE(list.FindByDetail(u"CAROL"), nullptr);
  EXPECT_TRUE(CUserIdList::CheckPassword(list.FindWide(u"Alice", CP_ACP), u"pw", CP_ACP));
  EXPECT_FALSE(CUserIdList::CheckPassword(list.FindWide(u"Alice", CP_ACP), u"PW", CP_ACP));
  // Find moves the cursor to Carol, the entry RemoveCurrent then deletes.
  ASSERT_EQ(list.Find("Carol"), 2);
  EXPECT_TRUE(list.RemoveCurrent());
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Current()->userId, "Alice") << "the first entry becomes current";
}

TEST_F(ListsTest, AccountCodesInValuesOf100) {
  ManageCodeList codes;
  for (int i = 0; i < 150; ++i) codes.push_back({std::to_string(10000000 + i), "desc " + std::to_string(i)});
  ASSERT_TRUE(SaveManageCodeList(Store(), ManageCodeFamily::kNew, codes));
  EXPECT_EQ(SizeOf("JwManageList2A"), 100u * 48);
  EXPECT_EQ(SizeOf("JwManageList2B"), 50u * 48);
  ManageCodeList back;
  ASSERT_TRUE(LoadManageCodeList(Store(), ManageCodeFamily::kNew, back));
  EXPECT_EQ(back, codes);

  // The older single value, description at 8, stands in for a missing lettered value.
  Store().Remove("JwManageList2A");
  Store().Remove("JwManageList2B");
  // Seven digits and the terminator fill the first 8 bytes, right up to the description.
  BYTE old[2][48]{};
  std::strcpy(reinterpret_cast<char*>(old[0]), "1234567");
  std::strcpy(reinterpret_cast<char*>(old[0] + 8), "first");
  std::strcpy(reinterpret_cast<char*>(old[1]), "7654321");
  std::strcpy(reinterpret_cast<char*>(old[1] + 8), "second");
  PutCount("JwManageListCount", 2);
  PutBytes("ManageList", old, sizeof old);
  ASSERT_TRUE(LoadManageCodeList(Store(), ManageCodeFamily::kNew, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1], (ManageCode{"7654321", "second"}));
  // 96 bytes over a count of 3 would give 32 each, which is not taken for a record size: the value
  // counts as short.
  PutCount("JwManageListCount", 3);
  EXPECT_FALSE(LoadManageCodeList(Store(), ManageCodeFamily::kNew, back)) << "short of its count";

  // Records of another size are read by the value's size over the count: an older driver's
  // 40-byte records (code, description at 8), and lettered values of 50-byte records.
  struct Case {
    const char* value;
    size_t record;
    size_t descriptionAt;
    ManageCodeFamily family;
  } const cases[] = {
      {"ManageList", 40, 8, ManageCodeFamily::kClassic},
      {"JwManageList", 40, 8, ManageCodeFamily::kNew},
      {"JwManageListA", 50, 9, ManageCodeFamily::kClassic},
  };
  for (const Case& c : cases) {
    for (const char* v : {"JwManageList2A", "JwManageList2B", "JwManageListA", "JwManageList", "ManageList"}) {
      Store().Remove(v);
    }
    std::vector<BYTE> bytes(3 * c.record, 0);
    const char* codes[] = {"1111111", "2222222", "3333333"};
    for (size_t k = 0; k < 3; ++k) {
      std::strcpy(reinterpret_cast<char*>(bytes.data() + k * c.record), codes[k]);
      std::strcpy(reinterpret_cast<char*>(bytes.data() + k * c.record + c.descriptionAt), ("d" + std::to_string(k)).c_str());
    }
    PutCount("JwManageListCount", 3);
    PutBytes(c.value, bytes.data(), bytes.size());
    // back still holds the previous result, so a load that appended instead of replacing would
    // fail the comparison.
    ASSERT_TRUE(LoadManageCodeList(Store(), c.family, back)) << c.value;
    EXPECT_EQ(back, (ManageCodeList{{"1111111", "d0"}, {"2222222", "d1"}, {"3333333", "d2"}})) << c.value;
  }
}
