// The user-ID and account-ID lists' entry rules and list files, without a window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "IdListFiles.h"
#include "root_fixture.h"

namespace fsmain::admin {
namespace {

using qv::lists::CUserIdList;
using qv::lists::ListCsvHeader;
using qv::lists::ManageCode;
using qv::lists::ManageCodeList;

const ListCsvHeader kHeader{u"QV Printer Driver", u"Version 3.10"};

UserIdEntries Users() {
  return {{"4711", "0815", "smith"},
          {"0042", "", "o'brien, \"jr\""},
          {"42", "99", "'quoted"},
          {"7", "1234567890123456", std::string(128, 'n')}};
}

ManageCodeList Codes() {
  return {{"1234", "Sales, \"north\""}, {"12345678", "'lead"}, {"0042", ""}, {"42", std::string(31, 'd')}};
}

std::string UserCsv(const std::string& count, const std::string& rows) {
  return "Driver,\r\nVersion,\r\n\r\n\r\nUser ID:," + count + "\r\nUserName,UserID,Password\r\n" + rows;
}

std::string CodeCsv(const std::string& count, const std::string& rows) {
  return "Driver,\r\nVersion,\r\n\r\n\r\nManagement Codes:," + count + "\r\nDescription,Code\r\n" + rows;
}

std::string UserRecords(DWORD count, size_t records) {
  std::string out = FormatUserIdRecords({});
  for (int i = 0; i < 4; ++i) out[16 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  for (size_t i = 0; i < records; ++i) {
    std::string record(256, '\0');
    const std::string id = std::to_string(100 + i);
    record.replace(0, id.size(), id);
    out += record;
  }
  return out;
}

bool SameUsers(const UserIdEntries& a, const UserIdEntries& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].userId != b[i].userId || a[i].password != b[i].password || a[i].userName != b[i].userName) return false;
  }
  return true;
}

TEST(IdListRules, UserIdTexts) {
  const struct {
    const char* text;
    int kind;
    bool valid;
  } cases[] = {
      {"", 0, true},       {"0042", 0, true},   {"12a", 0, false},     {"-1", 0, false},   {"", 2, true},
      {"abc", 1, true},    {"a b~", 1, true},   {"\x7f", 1, false},    {"\xe4", 1, false}, {"\x93\xfa", 1, false},
      {"1", 2, false},     {"abc", 2, false},   {"1234", -1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUserIdText(c.text, c.kind), c.valid) << c.text << " " << c.kind;
  EXPECT_EQ(UserIdTextLimit(0), 16u);
  EXPECT_EQ(UserIdTextLimit(1), 64u);
  EXPECT_EQ(GetUserIdLimit(0), 100u);
  EXPECT_EQ(GetUserIdLimit(30), 30u);
}

TEST(IdListRules, ViewOrder) {
  EXPECT_LT(CompareUserIdTexts("alpha", "Beta", false, 1252), 0);
  EXPECT_LT(CompareUserIdTexts("Beta", "gamma", false, 1252), 0);
  EXPECT_GT(CompareUserIdTexts("Beta", "gamma", true, 1252), 0);
  EXPECT_EQ(CompareUserIdTexts("SMITH", "smith", false, 1252), 0);
  // Unsigned bytes: a high byte sorts after every 7-bit one.
  EXPECT_GT(CompareUserIdTexts("\xe4", "z", false, 1252), 0);
  // Only the first 128 bytes count.
  EXPECT_EQ(CompareUserIdTexts(std::string(128, 'a') + "x", std::string(128, 'a') + "y", false, 1252), 0);
}

TEST(IdListRules, AddAndEditUniqueness) {
  CUserIdList list;
  list.Add({"abc", "1", "smith"});
  list.Add({"0042", "2", "jones"});
  list.Add({"7", "3", "brown"});
  list.Add({"9", "4", "m\xfcller"});  // "müller" in code page 1252
  const struct {
    const char* id;
    const char* name;
    UserIdAddOutcome outcome;
  } adds[] = {
      {"abc", "miller", UserIdAddOutcome::kAskReplace},
      {"abc", "jones", UserIdAddOutcome::kIdAndNameTaken},
      {"abc", "smith", UserIdAddOutcome::kIdAndNameTaken},
      {"ABC", "miller", UserIdAddOutcome::kAppend},
      {"ABC", "SMITH", UserIdAddOutcome::kNameTaken},
      {"42", "lee", UserIdAddOutcome::kAppend},
      {"8", "", UserIdAddOutcome::kAppend},
      {"10", "M\xdcLLER", UserIdAddOutcome::kNameTaken},  // every letter's case, not only a to z
  };
  for (const auto& c : adds) EXPECT_EQ(DecideUserIdAdd(list, c.id, c.name), c.outcome) << c.id << " " << c.name;

  const struct {
    const char* previousId;
    const char* previousName;
    const char* id;
    const char* name;
    UserIdEditOutcome outcome;
  } edits[] = {
      {"abc", "smith", "abc", "smith", UserIdEditOutcome::kChange},
      {"abc", "smith", "abc", "Smith", UserIdEditOutcome::kChange},
      {"abc", "smith", "abd", "miller", UserIdEditOutcome::kChange},
      {"abc", "smith", "abc", "JONES", UserIdEditOutcome::kNameTaken},
      {"abc", "smith", "0042", "smith", UserIdEditOutcome::kAskTakeOver},
      {"abc", "smith", "0042", "miller", UserIdEditOutcome::kAskTakeOver},
      {"abc", "smith", "0042", "brown", UserIdEditOutcome::kIdAndNameTaken},
      {"abc", "smith", "42", "smith", UserIdEditOutcome::kChange},
      {"abc", "smith", "abc", "M\xdcLLER", UserIdEditOutcome::kNameTaken},  // the same rule as Add
      {"9", "m\xfcller", "9", "M\xdcLLER", UserIdEditOutcome::kChange},
  };
  for (const auto& c : edits) {
    EXPECT_EQ(DecideUserIdEdit(list, c.previousId, c.previousName, c.id, c.name), c.outcome) << c.id << " " << c.name;
  }
}

TEST(IdListFiles, FormPickedByName) {
  const struct {
    const char16_t* name;
    bool csv;
  } cases[] = {{u"list.csv", true},      {u"LIST.CSV", false},     {u"list.Csv", false}, {u"list.qvc", false},
               {u"dir.csv\\list", false}, {u"a.b.csv", true},       {u"csv", false},      {u"list.csv.txt", false}};
  for (const auto& c : cases) EXPECT_EQ(IsCsvListName(c.name), c.csv);
}

TEST(IdListFiles, UserRecordLayout) {
  const std::string bytes = FormatUserIdRecords({{std::string(64, '1'), "22", "pc user"}});
  ASSERT_EQ(bytes.size(), 20u + 256u);
  EXPECT_EQ(bytes.substr(0, 16), std::string("MGMTCODE\0\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(bytes.substr(16, 4), std::string("\x01\0\0\0", 4));
  EXPECT_EQ(bytes.substr(20, 64), std::string(64, '1'));
  EXPECT_EQ(bytes.substr(84, 3), std::string("22\0", 3));
  EXPECT_EQ(bytes.substr(148, 8), std::string("pc user\0", 8));
}

TEST(IdListFiles, UserListsRoundTrip) {
  const ListFileRules rules{100, 0, 1252};
  for (const bool csv : {false, true}) {
    const UserIdEntries users = Users();
    const std::string bytes = csv ? FormatUserIdCsv(users, kHeader, 1252) : FormatUserIdRecords(users);
    UserIdEntries back;
    ASSERT_EQ(csv ? ParseUserIdCsv(bytes, rules, &back) : ParseUserIdRecords(bytes, rules, &back), LIST_FILE_OK) << csv;
    EXPECT_TRUE(SameUsers(back, users)) << csv;
    // An empty list reads back as an empty list in both forms.
    const std::string empty = csv ? FormatUserIdCsv({}, kHeader, 1252) : FormatUserIdRecords({});
    ASSERT_EQ(csv ? ParseUserIdCsv(empty, rules, &back) : ParseUserIdRecords(empty, rules, &back), LIST_FILE_OK);
    EXPECT_TRUE(back.empty());
  }
  // Login user names use the whole 64-byte fields.
  const UserIdEntries logins{{std::string(64, 'L'), std::string(64, 'p'), "abc"}, {"ABC", "x", "abc"}};
  for (const bool csv : {false, true}) {
    const std::string bytes = csv ? FormatUserIdCsv(logins, kHeader, 1252) : FormatUserIdRecords(logins);
    UserIdEntries back;
    auto parse = csv ? ParseUserIdCsv : ParseUserIdRecords;
    ASSERT_EQ(parse(bytes, {100, 1, 1252}, &back), LIST_FILE_OK);
    EXPECT_TRUE(SameUsers(back, logins));
  }
}

TEST(IdListFiles, CsvLines) {
  const std::string csv = FormatUserIdCsv({{"4711", "1", "a\"b"}}, kHeader, 1252);
  EXPECT_EQ(csv,
            "QV Printer Driver,\r\nVersion 3.10,\r\n\r\n\r\nUser ID:,1\r\nUserName,UserID,Password\r\n"
            "\"'a\"\"b\",\"'4711\",\"'1\"\r\n");
  EXPECT_EQ(FormatManageCodeCsv({{"0042", "x"}}, kHeader, 1252),
            "QV Printer Driver,\r\nVersion 3.10,\r\n\r\n\r\nManagement Codes:,1\r\nDescription,Code\r\n"
            "\"'x\",\"'0042\"\r\n");
}

TEST(IdListFiles, BadUserFiles) {
  const std::string good = "\"'smith\",\"'4711\",\"'1\"\r\n";
  const struct {
    const char* what;
    std::string bytes;
    bool csv;
    int kind;
    LIST_FILE_RESULT result;
  } cases[] = {
      {"good", UserCsv("1", good), true, 0, LIST_FILE_OK},
      {"plain fields", UserCsv("1", "smith,4711,1\r\n"), true, 0, LIST_FILE_OK},
      {"no password", UserCsv("1", "smith,4711\r\n"), true, 0, LIST_FILE_OK},
      {"trailing empty line", UserCsv("1", good + "\r\n"), true, 0, LIST_FILE_INVALID},
      {"missing last CR LF", UserCsv("1", good.substr(0, good.size() - 2)), true, 0, LIST_FILE_INVALID},
      {"short count", UserCsv("1", good + "\"'x\",\"'4712\",\"\"\r\n"), true, 0, LIST_FILE_INVALID},
      {"count beyond rows", UserCsv("2", good), true, 0, LIST_FILE_INVALID},
      {"over the limit", UserCsv("101", good), true, 0, LIST_FILE_TOO_MANY},
      {"negative count", UserCsv("-1", good), true, 0, LIST_FILE_TOO_MANY},
      {"letter in ID", UserCsv("1", "x,47a1,1\r\n"), true, 0, LIST_FILE_INVALID},
      {"letter in password", UserCsv("1", "x,4711,1b\r\n"), true, 0, LIST_FILE_INVALID},
      {"empty ID", UserCsv("1", "x,,1\r\n"), true, 0, LIST_FILE_INVALID},
      {"17 digits, numeric", UserCsv("1", "x,12345678901234567,\r\n"), true, 0, LIST_FILE_INVALID},
      {"17 digits, login names", UserCsv("1", "x,12345678901234567,\r\n"), true, 1, LIST_FILE_OK},
      {"65 letters", UserCsv("1", "x," + std::string(65, 'a') + ",\r\n"), true, 1, LIST_FILE_INVALID},
      {"high byte in login", UserCsv("1", "x,\xe4,\r\n"), true, 1, LIST_FILE_INVALID},
      {"kind 2", UserCsv("1", good), true, 2, LIST_FILE_INVALID},
      {"repeated ID", UserCsv("2", good + "other,4711,\r\n"), true, 0, LIST_FILE_INVALID},
      {"repeated name", UserCsv("2", good + "smith,4712,\r\n"), true, 0, LIST_FILE_OK},
      {"wrong count word", "D,\r\nV,\r\n\r\n\r\nUser IDs:,1\r\nUserName,UserID,Password\r\n" + good, true, 0,
       LIST_FILE_INVALID},
      {"wrong column", "D,\r\nV,\r\n\r\n\r\nUser ID:,1\r\nUserID,UserName\r\n" + good, true, 0, LIST_FILE_INVALID},
      {"line 3 not empty", "D,\r\nV,\r\n \r\n\r\nUser ID:,1\r\nUserName,UserID\r\n" + good, true, 0,
       LIST_FILE_INVALID},
      {"row too long", UserCsv("1", std::string(700, 'n') + ",1,\r\n"), true, 0, LIST_FILE_INVALID},
      {"empty file", "", true, 0, LIST_FILE_INVALID},
      {"record form", UserRecords(2, 2), false, 0, LIST_FILE_OK},
      {"short header", UserRecords(0, 0).substr(0, 19), false, 0, LIST_FILE_INVALID},
      {"wrong magic", "MGMTCODX" + UserRecords(0, 0).substr(8), false, 0, LIST_FILE_INVALID},
      {"record count short", UserRecords(1, 2), false, 0, LIST_FILE_INVALID},
      {"record count beyond data", UserRecords(3, 2), false, 0, LIST_FILE_INVALID},
      {"partial record", UserRecords(1, 1) + "x", false, 0, LIST_FILE_INVALID},
      {"records over the limit", UserRecords(101, 0), false, 0, LIST_FILE_TOO_MANY},
      {"count 2^31 - 1", UserRecords(0x7FFFFFFF, 0), false, 0, LIST_FILE_TOO_MANY},
      {"negative record count", UserRecords(0xFFFFFFFF, 0), false, 0, LIST_FILE_INVALID},
      {"count -2^31", UserRecords(0x80000000, 0), false, 0, LIST_FILE_INVALID},
      {"repeated record ID", UserRecords(2, 1) + UserRecords(1, 1).substr(20), false, 0, LIST_FILE_INVALID},
  };
  for (const auto& c : cases) {
    UserIdEntries list{{"1", "2", "kept"}};
    const ListFileRules rules{100, c.kind, 1252};
    const LIST_FILE_RESULT result = c.csv ? ParseUserIdCsv(c.bytes, rules, &list) : ParseUserIdRecords(c.bytes, rules, &list);
    EXPECT_EQ(result, c.result) << c.what;
    // A refused file leaves the list as it was.
    if (result != LIST_FILE_OK) {
      EXPECT_TRUE(list.size() == 1 && list[0].userName == "kept") << c.what;
    }
  }
}

TEST(IdListFiles, ManageCodeFiles) {
  const ListFileRules rules{100, 0, 1252};
  for (const bool csv : {false, true}) {
    const std::string bytes = csv ? FormatManageCodeCsv(Codes(), kHeader, 1252) : FormatManageCodeRecords(Codes());
    ManageCodeList back;
    ASSERT_EQ(csv ? ParseManageCodeCsv(bytes, rules, &back) : ParseManageCodeRecords(bytes, rules, &back), LIST_FILE_OK);
    EXPECT_EQ(back, Codes()) << csv;
  }
  const std::string good = "\"'Sales\",\"'1234\"\r\n";
  const struct {
    const char* what;
    std::string bytes;
    LIST_FILE_RESULT result;
  } cases[] = {
      {"good", CodeCsv("1", good), LIST_FILE_OK},
      {"empty", CodeCsv("0", ""), LIST_FILE_OK},
      {"9 digits", CodeCsv("1", "x,123456789\r\n"), LIST_FILE_INVALID},
      {"letter", CodeCsv("1", "x,12a4\r\n"), LIST_FILE_INVALID},
      {"no code", CodeCsv("1", "x\r\n"), LIST_FILE_INVALID},
      {"repeated", CodeCsv("2", good + "y,1234\r\n"), LIST_FILE_INVALID},
      {"trailing empty line", CodeCsv("1", good + "\r\n"), LIST_FILE_INVALID},
      {"missing CR LF", CodeCsv("1", "x,1"), LIST_FILE_INVALID},
      {"over the limit", CodeCsv("101", good), LIST_FILE_TOO_MANY},
      {"row over 255 bytes", CodeCsv("1", std::string(260, 'd') + ",1\r\n"), LIST_FILE_INVALID},
      {"user-ID heading", UserCsv("1", good), LIST_FILE_INVALID},
  };
  for (const auto& c : cases) {
    ManageCodeList list{{"9", "kept"}};
    EXPECT_EQ(ParseManageCodeCsv(c.bytes, rules, &list), c.result) << c.what;
  }
  // A 32-byte description comes back as 31; the record form keeps 8 code bytes at most.
  ManageCodeList back;
  ASSERT_EQ(ParseManageCodeCsv(CodeCsv("1", std::string(32, 'd') + ",1\r\n"), rules, &back), LIST_FILE_OK);
  EXPECT_EQ(back[0].description, std::string(31, 'd'));
  std::string records = FormatManageCodeRecords({{"1", "a"}, {"1", "b"}});
  EXPECT_EQ(ParseManageCodeRecords(records, rules, &back), LIST_FILE_INVALID);
  EXPECT_EQ(ParseManageCodeRecords(records.substr(0, 20 + 41), rules, &back), LIST_FILE_INVALID);
}

// The files on the disk: the form the name picks, owner-only, never half written, never over
// a read-only file.
class IdListDiskTest : public qv::umcore_test::RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    if (HasFatalFailure()) return;
    dir_ = root_ + "/c";
    std::filesystem::create_directories(dir_);
  }
  static std::u16string Path(const std::string& name) {
    std::u16string path = u"C:\\";
    for (char c : name) path.push_back(static_cast<char16_t>(c));
    return path;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  std::string dir_;
};

TEST_F(IdListDiskTest, ExportAndImport) {
  const ListFileRules rules{100, 0, 1252};
  for (const char* name : {"users.csv", "users.qvc"}) {
    ASSERT_TRUE(ExportUserIdList(Path(name).c_str(), Users(), kHeader, 1252)) << name;
    struct stat st {};
    ASSERT_EQ(stat((dir_ + "/" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << name;
    UserIdEntries back;
    ASSERT_EQ(ImportUserIdList(Path(name).c_str(), rules, &back), LIST_FILE_OK) << name;
    EXPECT_TRUE(SameUsers(back, Users())) << name;
  }
  EXPECT_EQ(Read("users.csv").substr(0, 19), "QV Printer Driver,\r");
  EXPECT_EQ(Read("users.qvc").substr(0, 8), "MGMTCODE");
  // A CSV file renamed with an upper-case extension is read as the record form.
  std::rename((dir_ + "/users.csv").c_str(), (dir_ + "/LIST.CSV").c_str());
  UserIdEntries back;
  EXPECT_EQ(ImportUserIdList(Path("LIST.CSV").c_str(), rules, &back), LIST_FILE_INVALID);
  EXPECT_EQ(ImportUserIdList(Path("missing.csv").c_str(), rules, &back), LIST_FILE_INVALID);

  ASSERT_TRUE(ExportManageCodeList(Path("codes.csv").c_str(), Codes(), kHeader, 1252));
  ManageCodeList codes;
  ASSERT_EQ(ImportManageCodeList(Path("codes.csv").c_str(), rules, &codes), LIST_FILE_OK);
  EXPECT_EQ(codes, Codes());
}

// What a spreadsheet reader makes of an export: Python's csv module, when it is there, reads
// the rows back to the same fields (each with the apostrophe that keeps a spreadsheet from
// turning digits into numbers).
TEST_F(IdListDiskTest, CsvExportReadsAsCsv) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  ASSERT_TRUE(ExportUserIdList(Path("users.csv").c_str(), Users(), kHeader, 1252));
  const std::string out = dir_ + "/fields.txt";
  const std::string script =
      "import csv,sys\n"
      "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='latin-1')))[6:]\n"
      "open(sys.argv[2],'w',encoding='latin-1',newline='').write(''.join('|'.join(r)+'\\n' for r in rows))\n";
  std::ofstream(dir_ + "/read.py") << script;
  ASSERT_EQ(std::system(("python3 '" + dir_ + "/read.py' '" + dir_ + "/users.csv' '" + out + "'").c_str()), 0);
  std::string want;
  for (const auto& e : Users()) want += "'" + e.userName + "|'" + e.userId + "|'" + e.password + "\n";
  EXPECT_EQ(Read("fields.txt"), want);
}

TEST_F(IdListDiskTest, ReadOnlyTargetKept) {
  ASSERT_TRUE(ExportManageCodeList(Path("codes.qvc").c_str(), Codes(), kHeader, 1252));
  const std::string before = Read("codes.qvc");
  ASSERT_EQ(chmod((dir_ + "/codes.qvc").c_str(), 0400), 0);
  EXPECT_FALSE(ExportManageCodeList(Path("codes.qvc").c_str(), {{"1", "x"}}, kHeader, 1252));
  EXPECT_EQ(Read("codes.qvc"), before);
  EXPECT_FALSE(ExportUserIdList(Path("no/such/dir.csv").c_str(), Users(), kHeader, 1252));
}

}  // namespace
}  // namespace fsmain::admin
