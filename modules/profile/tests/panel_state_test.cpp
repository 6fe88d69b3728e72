// The Profile panel's state on the colour demo printer: where the profile list lives, the
// registry name of a printer, and the application links brought in line with the list.
#include <cstring>
#include <string>
#include <vector>

#include "AppLinks.h"
#include "ApiControlSetProfil.h"
#include "panel_fixture.h"

namespace {

using profiletest::Entry;
using profiletest::PanelTest;

// Loads the panel's state and brings its application links up to date over the fixture's printer
// data, then tests the link helpers on plain memory. A panel test puts registry values or printer
// names in place, lets a panel read them, and reads the result back through UserValue, Value or
// StoredLinks. A panel loads its state once, so a test with several starting states builds a new
// Collection over the same pd_ for each. The AppLinks tests at the end need no fixture.
TEST_F(PanelTest, ClientValueDecidesWhereTheListLives) {
  struct Case {
    const char* why;
    std::vector<BYTE> stored;  // empty: missing
    bool server;
    std::vector<BYTE> after;
  } const cases[] = {
      {"missing: created as one zero byte, the shared list", {}, true, {0}},
      {"0: the shared list", {0}, true, {0}},
      {"1: the user's own copy", {1}, false, {1}},
  };
  for (const Case& c : cases) {
    // The value outlives the row that wrote it, and the first row needs it missing, so each row
    // begins by deleting it.
    pd_.DeleteUserReg("QvClientProfile");
    if (!c.stored.empty()) pd_.SetUserReg("QvClientProfile", c.stored.data(), REG_BINARY, 1);
    profiletest::Collection collection(&pd_);
    collection.SetUIManager(&host_);
    ApiControlSetProfil& panel = collection.Panel();
    ASSERT_EQ(panel.InitProfileState(nullptr, true), 1) << c.why;
    EXPECT_EQ(panel.ServerProfiles(), c.server) << c.why;
    EXPECT_EQ(UserValue("QvClientProfile"), c.after) << c.why;
    // A second call on a loaded panel reports success again, not the 0 that stands for failure.
    EXPECT_EQ(panel.InitProfileState(nullptr, true), 1) << c.why << ": loaded once";
  }
}

TEST_F(PanelTest, FirstUseCreatesTheUsersEmptyList) {
  // Removing the whole key, not just one value, gives the state of a user who has not opened the
  // panel before; the assertion after it guards that precondition.
  RegDeleteTreeW(HKEY_CURRENT_USER, u"SOFTWARE\\Zezuzir Adur");
  ASSERT_FALSE(pd_.HasUserReg("QvClientProfile"));
  ASSERT_EQ(Panel().InitProfileState(nullptr, false), 1);
  bool found = false;
  // An absent value and one of no bytes both read as an empty vector, so found is what tells them
  // apart: the count has to exist and be empty.
  EXPECT_TRUE(UserValue("QvProfileCount", &found).empty());
  EXPECT_TRUE(found);
  UserValue("QvProfileData", &found);
  EXPECT_TRUE(found);
  // The user's new list is empty, yet three profiles are counted, because a missing
  // QvClientProfile means the shared list.
  EXPECT_EQ(Panel().ProfileCount(), 3u) << "the shared list's stored count";
  EXPECT_EQ(Panel().RegistryPrinterNameW(), std::u16string(printerdatatest::kPrinter)) << "a local name stays";
  EXPECT_FALSE(Panel().RemotePort());
}

// For a remote port each backslash of the printer's name becomes a comma, since a registry key
// name cannot hold a backslash: \\srv\Shared A turns into ,,srv,Shared A. A connection on a local
// port keeps its name as it is.
TEST_F(PanelTest, ConnectionOnANetworkPortGetsACommaName) {
  struct Case {
    const char* why;
    const char16_t* printer;
    const char16_t* port;
    bool remote;
    const char16_t* registryName;
  } const cases[] = {
      {"a port on a server", u"\\\\srv\\Shared A", u"\\\\srv\\lpt", true, u",,srv,Shared A"},
      {"an http port", u"\\\\srv\\Shared B", u"http://srv/printers/b", true, u",,srv,Shared B"},
      {"an ipp port", u"\\\\srv\\Shared C", u"ipp://srv/c", true, u",,srv,Shared C"},
      {"a local port keeps the backslashes", u"\\\\srv\\Shared D", u"FILE:", false, u"\\\\srv\\Shared D"},
  };
  for (const Case& c : cases) {
    pd_.fullName = c.printer;
    pd_.portName = c.port;
    profiletest::Collection collection(&pd_);
    collection.SetUIManager(&host_);
    ASSERT_EQ(collection.Panel().InitProfileState(nullptr, false), 1) << c.why;
    EXPECT_EQ(collection.Panel().RemotePort(), c.remote) << c.why;
    EXPECT_EQ(collection.Panel().RegistryPrinterNameW(), std::u16string(c.registryName)) << c.why;
    // Compared with the answer of pd_ and not with a constant, so the port's kind must not
    // influence the flag.
    EXPECT_EQ(collection.Panel().PrinterDataReadOnly(), pd_.IsPrinterDataReadOnly()) << c.why << ": the probe decides";
  }
}

TEST_F(PanelTest, WithoutPrinterDataNothingLoads) {
  profiletest::Collection none(nullptr);
  // A collection without printer data makes the call return 0, and the panel must not count itself
  // as initialised afterwards.
  EXPECT_EQ(none.Panel().InitProfileState(nullptr, true), 0);
  EXPECT_FALSE(none.Panel().Initialised());
}

// A link finds its profile by number, not by the name stored in it. Of the five links, numbers 7
// and 2 drop out; the other three take name and description from the list and are stored sorted by
// application name without regard to case.
TEST_F(PanelTest, RefreshKeepsLinksInLineWithTheProfiles) {
  WriteList({Entry("Factory Default", 0), Entry("Office", 1, "Office work"), Entry("", 2), Entry("Draft", 3, "Fast")});
  std::vector<APP_PROFILE_LINK> stored = {
      qv::profile::MakeAppLink("writer", "WRITER.EXE", "old", "Old name", 1, 1),
      qv::profile::MakeAppLink("Calc", "calc.exe", "", "", 7, 0),        // no such profile
      qv::profile::MakeAppLink("Blank", "blank.exe", "", "", 2, 0),      // its profile has no name
      qv::profile::MakeAppLink("Alpha", "a2.exe", "", "Draft", 3, 0),
      qv::profile::MakeAppLink("alpha", "a1.exe", "", "Draft", 0, 0),    // same name, kept in stored order
  };
  WriteLinks(stored);
  ASSERT_EQ(Panel().RefreshAppLinks(), 1);
  const std::vector<APP_PROFILE_LINK> after = StoredLinks();
  // Fatal on purpose, because the lines below index the first three links.
  ASSERT_EQ(after.size(), 3u);
  EXPECT_STREQ(after[0].szExeName, "a2.exe");
  EXPECT_STREQ(after[0].szProfileName, "Draft");
  EXPECT_STREQ(after[0].szDescription, "Fast");
  EXPECT_STREQ(after[1].szExeName, "a1.exe");
  EXPECT_STREQ(after[1].szProfileName, "Factory Default") << "the list's name reaches the link";
  EXPECT_STREQ(after[2].szAppName, "writer");
  EXPECT_STREQ(after[2].szProfileName, "Office");
  EXPECT_STREQ(after[2].szDescription, "Office work");
  EXPECT_EQ(after[2].bLockSettings, 1);
  std::vector<BYTE> count = Value("QvProfileAppCount");
  ASSERT_EQ(count.size(), 4u);
  // The count is a little-endian DWORD, so its low byte comes first and is enough for a value of
  // 3.
  EXPECT_EQ(count[0], 3);
  // The data must shrink with the count: three records, with nothing left of the five written
  // before.
  EXPECT_EQ(Value("QvProfileAppData").size(), 3 * sizeof(APP_PROFILE_LINK));
}

TEST_F(PanelTest, RefreshWithoutProfilesOrLinksChangesNothing) {
  // The link points at profile 9, which neither list below contains. A refresh that went ahead
  // would drop it, so unchanged bytes show that it stopped early.
  const std::vector<APP_PROFILE_LINK> stored = {qv::profile::MakeAppLink("x", "x.exe", "", "", 9, 0)};
  WriteLinks(stored);
  const std::vector<BYTE> before = Value("QvProfileAppData");
  SetValue("QvProfileData", REG_BINARY, "", 0);
  EXPECT_EQ(Panel().RefreshAppLinks(), 0) << "no profiles at all";
  EXPECT_EQ(Value("QvProfileAppData"), before);

  WriteList({Entry("Factory Default", 0)});
  const DWORD zero = 0;
  SetValue("QvProfileAppCount", REG_DWORD, &zero, 4);
  // A new collection brings a panel that has not read the empty profile list above.
  profiletest::Collection other(&pd_);
  EXPECT_EQ(other.Panel().RefreshAppLinks(), 0) << "a count of 0";
  EXPECT_EQ(Value("QvProfileAppData"), before);
}

TEST(AppLinks, StoredBytesAreCheckedRecordByRecord) {
  APP_PROFILE_LINK full;
  std::memset(&full, 'A', sizeof full);  // no terminator anywhere
  // Two whole records and a tail of 100 bytes, which is less than a record. A count of 50 must
  // therefore still give 2.
  std::vector<BYTE> data(sizeof full * 2 + 100);
  std::memcpy(data.data(), &full, sizeof full);
  std::memcpy(data.data() + sizeof full, &full, sizeof full);
  struct Case {
    const char* why;
    size_t bytes;
    DWORD count;
    size_t records;
  } const cases[] = {
      {"count below the records", data.size(), 1, 1},
      {"count above the records: only whole records", data.size(), 50, 2},
      {"a partial record is not read", sizeof full + 10, 2, 1},
      {"no bytes", 0, 3, 0},
  };
  for (const Case& c : cases) {
    const auto links = qv::profile::ParseAppLinks(std::span<const BYTE>(data.data(), c.bytes), c.count);
    ASSERT_EQ(links.size(), c.records) << c.why;
    for (const APP_PROFILE_LINK& l : links) {
      // A field filled to its last byte loses that byte to the terminator: 32 characters become 31
      // in the name, and 512 become 511 in the description.
      EXPECT_EQ(strnlen(l.szAppName, sizeof l.szAppName), 31u) << c.why << ": texts end inside their fields";
      EXPECT_EQ(strnlen(l.szDescription, sizeof l.szDescription), 511u) << c.why;
      // The reserved bytes came in as 'A' and must be zeroed; the OR is 0 only if all three are.
      EXPECT_EQ(l.reserved[0] | l.reserved[1] | l.reserved[2], 0) << c.why;
    }
  }
}

// A name needs something before .exe in any case of letters, no folder or drive, nothing after the
// extension, and at most 31 characters: 26 letters, one digit and .exe make exactly 31, and a
// second digit is one too many.
TEST(AppLinks, ExecutableNamesALinkAccepts) {
  struct Case {
    const char* name;
    bool ok;
  } const cases[] = {
      {"a.exe", true},  {"Tool.EXE", true},     {".exe", false},      {"app.EXE ", false},
      {"app.com", false}, {"c:\\a.exe", false}, {"dir/a.exe", false},
      {"abcdefghijklmnopqrstuvwxyz1.exe", true},  // 31 characters
      {"abcdefghijklmnopqrstuvwxyz12.exe", false},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::profile::IsLinkExeName(c.name), c.ok) << c.name;
}

TEST(AppLinks, SortedWithoutCaseAndEqualNamesInOrder) {
  qv::profile::AppLinkList list;
  // The three spellings of alpha go in second, fourth and fifth, and must keep that order among
  // themselves once sorted.
  for (const char* n : {"beta", "Alpha", "gamma", "ALPHA", "alpha"}) {
    list.Insert(qv::profile::MakeAppLink(n, std::string(n) + ".exe", "", "", 0, 0));
  }
  std::vector<std::string> order;
  for (const auto& l : list.Links()) order.emplace_back(l.szAppName);
  EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "ALPHA", "alpha", "beta", "gamma"}));
  // Looking up ignores case while removing does not, so the same string finds the link here and
  // fails to remove it on the next line.
  EXPECT_NE(list.FindExeNoCase("BETA.EXE"), nullptr);
  EXPECT_FALSE(list.RemoveByExe("BETA.EXE")) << "removal matches exactly";
  EXPECT_TRUE(list.RemoveByExe("beta.exe"));
  EXPECT_EQ(list.Count(), 4u);
}

}  // namespace
