// The profile store on the colour demo printer: values saved under a profile and their index,
// refused names, per-user routing, the default DEVMODE.
#include <cstring>
#include <string>
#include <vector>

#include "private_section.h"
#include "profile_fixture.h"

namespace {

using profiletest::Collection;
using profiletest::Entry;
using profiletest::ProfileTest;

class StoreTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    if (HasFatalFailure()) return;
    WriteList({Entry("Factory Default", 0), Entry("Office", 1), Entry("Draft", 2)});
  }
  std::vector<QVP_VALUE_HEADER> Index(const std::string& name) {
    std::vector<BYTE> v = Value(name);
    std::vector<QVP_VALUE_HEADER> out(v.size() / sizeof(QVP_VALUE_HEADER));
    std::memcpy(out.data(), v.data(), out.size() * sizeof(QVP_VALUE_HEADER));
    return out;
  }
  Collection collection_{&pd_};
};

TEST_F(StoreTest, ClientValueIsCreatedAsOneZeroByte) {
  JWPROFQVP store(nullptr, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, &collection_);
  EXPECT_EQ(UserValue("QvClientProfile"), std::vector<BYTE>{0});
  EXPECT_FALSE(store.IsClientMode());
}

TEST_F(StoreTest, ValueSavedTwiceKeepsOneIndexRecord) {
  JWPROFQVP store(nullptr, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, &collection_);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwCPSData", "abcdef", 6, REG_BINARY), 0);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwCPSCount", "\1\0\0\0", 4, REG_DWORD), 0);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwCPSData", "xy", 2, REG_DWORD), 0);
  std::vector<QVP_VALUE_HEADER> index = Index("QVP_0001");
  ASSERT_EQ(index.size(), 2u);
  EXPECT_STREQ(index[0].szName, "JwCPSData");
  EXPECT_EQ(index[0].dwSize, 2u);
  EXPECT_EQ(index[0].dwType, REG_BINARY);  // the first type stays
  EXPECT_STREQ(index[1].szName, "JwCPSCount");
  EXPECT_EQ(Value("QVP_0001_JwCPSData"), (std::vector<BYTE>{'x', 'y'}));

  BYTE buffer[8] = {};
  DWORD cb = sizeof buffer, type = 0;
  EXPECT_EQ(store.LoadProfileRegValue("Office", -1, "JwCPSData", buffer, &cb, &type), 2u);
  EXPECT_EQ(cb, 2u);
  EXPECT_EQ(std::memcmp(buffer, "xy", 2), 0);
  char names[4][32] = {};
  DWORD sizes[4] = {};
  EXPECT_EQ(store.EnumProfileRegValue("Office", -1, names, sizes, 4), 2u);
  EXPECT_STREQ(names[1], "JwCPSCount");
  EXPECT_EQ(sizes[1], 4u);
}

TEST_F(StoreTest, RefusedNamesWriteNothing) {
  JWPROFQVP store(nullptr, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, &collection_);
  struct Case {
    const char* profile;
    int number;
    const char* value;
    const char* why;
  };
  const Case cases[] = {
      {"Office", -1, "QVP_0002_Default DevMode", "another profile's value"},
      {"Office", -1, "xQVP_y", "QVP_ anywhere in the name"},
      {"Nobody", -1, "JwCPSData", "a profile not in the list is not the factory profile"},
      {"Office", -1, "", "an empty name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store.SaveProfileRegValue(c.profile, c.number, c.value, "1", 1, REG_BINARY), -1) << c.why;
  }
  bool found = true;
  Value("QVP_0001", &found);
  EXPECT_FALSE(found);
  Value("QVP_0000", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(store.GetProfRegNum("Nobody"), -1);
  EXPECT_EQ(store.RemoveProfileRegValue("Nobody", -1), -1);
  EXPECT_EQ(store.GetProfRegNum("Draft"), 2);
}

TEST_F(StoreTest, RemovingAProfileDeletesItsValuesOnly) {
  JWPROFQVP store(nullptr, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, &collection_);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwA", "a", 1, REG_BINARY), 0);
  ASSERT_EQ(store.SaveProfileRegValue("Draft", -1, "JwA", "b", 1, REG_BINARY), 0);
  EXPECT_EQ(store.RemoveProfileRegValue("Office", -1), 0);
  bool found = true;
  Value("QVP_0001_JwA", &found);
  EXPECT_FALSE(found);
  Value("QVP_0001", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(Value("QVP_0002_JwA"), std::vector<BYTE>{'b'});
  // A value that is not there: removed all the same.
  EXPECT_TRUE(store.RemoveRegValue("PrinterDriverData", "NotThere"));
}

TEST_F(StoreTest, PerUserValuesWhenThePrinterIsReadOnly) {
  const BYTE one = 1;
  ASSERT_TRUE(pd_.SetUserReg("QvClientProfile", &one, REG_BINARY, 1));
  std::vector<PROFILE_ENTRY> mine = {Entry("Factory Default", 0), Entry("Mine", 5)};
  ASSERT_TRUE(pd_.SetUserReg("QvProfileData", mine.data(), REG_BINARY, DWORD(mine.size() * sizeof(PROFILE_ENTRY))));
  const DWORD count = 2;
  ASSERT_TRUE(pd_.SetUserReg("QvProfileCount", &count, REG_DWORD, 4));
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(printerdatatest::kPrinter, true));
  JWPROFQVP store(nullptr, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, &collection_);
  ASSERT_TRUE(store.IsClientMode());
  EXPECT_EQ(store.GetProfRegNum("Mine"), 5);
  EXPECT_EQ(store.GetProfRegNum("Office"), -1);
  ASSERT_EQ(store.SaveProfileRegValue("Mine", -1, "JwColorList", "cl", 2, REG_BINARY), 0);
  EXPECT_EQ(UserValue("QVP_0005_JwColorList"), (std::vector<BYTE>{'c', 'l'}));
  bool found = true;
  Value("QVP_0005_JwColorList", &found);
  EXPECT_FALSE(found);
  char names[2][32] = {};
  EXPECT_EQ(store.GetProfileDataFromModel(names, nullptr), 2u);
  EXPECT_STREQ(names[1], "Mine");
  EXPECT_TRUE(store.RemoveRegValue("PrinterDriverData", "QVP_0005_JwColorList"));
  UserValue("QVP_0005_JwColorList", &found);
  EXPECT_FALSE(found);
  // Per-user writes that keep failing are retried a bounded number of times.
  EXPECT_EQ(slept_, 0u);
}

TEST_F(StoreTest, DefaultDevModeIsTheFactoryProfilesOrThePrinters) {
  std::vector<BYTE> current = CurrentDevMode();
  {
    JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
    EXPECT_EQ(store.GetDefaultDevModeSize(), current.size());
  }
  std::vector<BYTE> factory = current;
  reinterpret_cast<DEVMODEW*>(factory.data())->dmCopies = 3;
  SetValue("QVP_0000_Default DevMode", REG_BINARY, factory.data(), DWORD(factory.size()));
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  std::vector<BYTE> out(store.GetDefaultDevModeSize());
  EXPECT_EQ(store.GetDefaultDevMode(out.data()), factory.size());
  EXPECT_EQ(out, factory);
  EXPECT_EQ(slept_, 0u);
  // A printer that cannot be opened: five tries a second apart, then the default size.
  slept_ = 0;
  JWPROFQVP nowhere(nullptr, u"No such printer", INVALID_HANDLE_VALUE, nullptr);
  EXPECT_EQ(nowhere.GetDefaultDevModeSize(), DWORD{DEVMODE_DEFAULT_SIZE});
  EXPECT_EQ(DWORD{DEVMODE_DEFAULT_SIZE}, 2268u);
  EXPECT_EQ(slept_, 4000u);
  // Without a printer list the store reads no profiles.
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  DeletePrinterDataW(h, Keep(u"QvProfileCount"));
  JWPROFQVP fresh(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  EXPECT_EQ(fresh.GetProfileDataFromModel(nullptr, nullptr), 0u);
}

}  // namespace

namespace {

TEST(StoreNames, NetworkPortsAndKeyNames) {
  struct Case {
    const char16_t* port;
    bool network;
  };
  const Case ports[] = {
      {u"IPP://printer.example/ipp", true}, {u"ipp_1", true},  {u"Http://printer.example/", true},
      {u"\\\\server\\share", true},       {u"FILE:", false}, {u"LPT1:", false},
  };
  for (const Case& c : ports) EXPECT_EQ(JWPROFQVP::IsNetworkPortName(c.port), c.network) << c.network;
  struct Name {
    const char16_t* printer;
    bool network;
    const char* key;
  };
  const Name names[] = {
      {u"\\\\server\\share", true, ",,server,share"},
      {u"\\\\server\\share", false, "share"},
      {u"Office", false, "Office"},
      {u"a\\b", false, "a,b"},
  };
  for (const Name& n : names) EXPECT_EQ(JWPROFQVP::RegistryNameOf(n.printer, n.network), n.key) << n.key;
}

}  // namespace
