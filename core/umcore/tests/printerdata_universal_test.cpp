// The universal driver's per-printer state in the printer data, and the port and address rules
// it shares with the device-option reader.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ModelData.h"
#include "ModelRecords.h"
#include "platform/text.h"
#include "printerdata/CPrinterData.h"
#include "printerdata/PortClassify.h"
#include "printerdata_fixture.h"

using printerdatatest::kPrinter;
using printerdatatest::PrinterDataTest;
using qv::printerdata::PortEntry;

namespace {

// Gives each test one object, already bound to the demo printer. Tests about what a later process
// would see make further objects beside it.
class UniversalStateTest : public PrinterDataTest {
 protected:
  void SetUp() override {
    PrinterDataTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function only. Without this check
    // the binding would be tried on an unfinished environment.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pd_.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  }
  // Stores a text value directly, for values that a test wants to set without going through a
  // setter. The size is in bytes and includes the terminator: "RX2065" gives (6 + 1) * 2 = 14.
  void SetText(const char* name, const std::u16string& text) {
    ASSERT_TRUE(pd_.SetPrinterRegData(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2)));
  }
  CPrinterData pd_;
};

// Ties each setter, getter and value name together. The stored number is read back by name as
// well, so a pair that agreed with each other on a wrong name would still fail.
TEST_F(UniversalStateTest, DwordValuesRoundTripAndReadZeroWhenAbsent) {
  struct Pair {
    const char* value;
    bool (CPrinterData::*set)(DWORD);
    bool (CPrinterData::*get)();
  } pairs[] = {
      {"UniversalDriverColorMode", &CPrinterData::SetUniversalDriverColorMode, &CPrinterData::GetUniversalDriverColorMode},
      {"UniversalVovarizDevice", &CPrinterData::SetUniversalVovarizDevice, &CPrinterData::GetUniversalVovarizDevice},
      {"UniversalDuplexerDetected", &CPrinterData::SetUniversalDuplexerDetected,
       &CPrinterData::GetUniversalDuplexerDetected},
      {"UniversalHardDiskDetected", &CPrinterData::SetUniversalHardDiskDetected,
       &CPrinterData::GetUniversalHardDiskDetected},
      {"UniversalRAMDiskDetected", &CPrinterData::SetUniversalRAMDiskDetected, &CPrinterData::GetUniversalRAMDiskDetected},
      {"UniversalCalledOnceByApp", &CPrinterData::SetUniversalCalledOnceByApp, &CPrinterData::GetUniversalCalledOnceByApp},
      {"UniversalCalledOnceByPrintProp", &CPrinterData::SetUniversalCalledOnceByPrintProp,
       &CPrinterData::GetUniversalCalledOnceByPrintProp},
      {"UniversalDeviceConfigOnce", &CPrinterData::SetUniversalDeviceConfigOnce,
       &CPrinterData::GetUniversalDeviceConfigOnce},
      {"UniversalSupportedDevice", &CPrinterData::SetUniversalSupportedDevice,
       &CPrinterData::GetUniversalSupportedDevice},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.value);
    EXPECT_FALSE((pd_.*p.get)());
    // 7 and not 1, to show that the setter keeps the number itself while the getter only tells
    // zero from non-zero.
    ASSERT_TRUE((pd_.*p.set)(7));
    EXPECT_TRUE((pd_.*p.get)());
    DWORD stored = 0, cb = sizeof stored;
    ASSERT_TRUE(pd_.GetPrinterRegData(p.value, &stored, &cb));
    EXPECT_EQ(stored, 7u);
    ASSERT_TRUE((pd_.*p.set)(0));
    EXPECT_FALSE((pd_.*p.get)());
  }
  // A value too short for a DWORD reads as 0.
  const BYTE one = 1;
  // The single byte is 1, so false can only come from the length check and not from the content.
  ASSERT_TRUE(pd_.SetPrinterRegData("UniversalDriverOFF", REG_BINARY, &one, 1));
  EXPECT_FALSE(pd_.GetUniversalDriverOFF());
  // Unlike the getters in the table this one returns the number, so 2 must come back as 2.
  EXPECT_EQ(pd_.GetUniversalOEMID(), 0u);
  ASSERT_TRUE(pd_.SetUniversalOEMID(2));
  EXPECT_EQ(pd_.GetUniversalOEMID(), 2u);
}

TEST_F(UniversalStateTest, InstalledFlagStoresItsOwnValue) {
  EXPECT_FALSE(pd_.GetUniversalDriverInstalled());
  ASSERT_TRUE(pd_.SetUniversalDriverInstalled(true));
  EXPECT_TRUE(pd_.GetUniversalDriverInstalled());
  ASSERT_TRUE(pd_.SetUniversalDriverInstalled(false));
  // Starts at 9 so that the 0 is known to have been read. Setting false stores a zero and does not
  // delete the value, which is why the read succeeds.
  DWORD stored = 9, cb = sizeof stored;
  ASSERT_TRUE(pd_.GetPrinterRegData("UniversalDriverInstalled", &stored, &cb));
  EXPECT_EQ(stored, 0u);
  EXPECT_FALSE(pd_.GetUniversalDriverInstalled());
}

TEST_F(UniversalStateTest, TextValuesAndThePromptFlag) {
  // The starting text shows that a getter for an absent value clears the caller's buffer and does
  // not leave old content in it.
  char out[264] = "unchanged";
  EXPECT_STREQ(pd_.GetUniversalLastKnownPrinterName(out), "");
  // The byte E9 is a non-ASCII character in the narrow text, so the round trip also covers the
  // conversion to the stored wide text and back.
  ASSERT_TRUE(pd_.SetUniversalLastKnownPrinterName("QV \xE9tage 3"));
  EXPECT_STREQ(pd_.GetUniversalLastKnownPrinterName(out), "QV \xE9tage 3");
  ASSERT_TRUE(pd_.SetUniversalLastKnownPrinterPort("IP_127.0.0.1"));
  EXPECT_STREQ(pd_.GetUniversalLastKnownPrinterPort(out), "IP_127.0.0.1");
  EXPECT_STREQ(pd_.GetUniversalModelName(out), "");
  SetText("UniversalModelName", u"ZQ-100");
  EXPECT_STREQ(pd_.GetUniversalModelName(out), "ZQ-100");
  // Stored with the terminator: 2 × (length + 1) bytes.
  DWORD cb = 0;
  pd_.GetPrinterRegData("UniversalLastKnownPrinterPort", nullptr, &cb);
  EXPECT_EQ(cb, 26u);

  // The stored flag has the opposite sense of the question: absent or 0 means that the prompt is
  // on, 1 turns it off.
  EXPECT_TRUE(pd_.IsUpdOptionsPromptOn());
  const DWORD on = 1, off = 0;
  ASSERT_TRUE(pd_.SetPrinterRegData("QvUpdOptionsPrompt", REG_DWORD, &on, 4));
  EXPECT_FALSE(pd_.IsUpdOptionsPromptOn());
  ASSERT_TRUE(pd_.SetPrinterRegData("QvUpdOptionsPrompt", REG_DWORD, &off, 4));
  EXPECT_TRUE(pd_.IsUpdOptionsPromptOn());
}

// Only the file name counts, with or without a directory in front. An absent or empty value passes
// as well, so a printer that was never switched is not treated as belonging to another family.
TEST_F(UniversalStateTest, StoredModelFileMustBelongToTheFamily) {
  struct Case {
    const char16_t* stored;
    bool belongs;
  } cases[] = {
      {nullptr, true},
      {u"", true},
      {u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\ZUVOR20.MDX", true},
      {u"ZUVOR10.MDX", true},
      {u"C:\\drivers\\ZUVOR30.MDX", false},
      {u"zuvor20.mdx", false},  // the test is case-sensitive
      {u"UQW7655C.MDX", false},
  };
  // The rows share one printer and nothing deletes the value, so the row for the absent value has
  // to come first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored != nullptr ? qv::Utf8FromU16(c.stored) : "absent");
    if (c.stored != nullptr) SetText("UniversalMDXFile", c.stored);
    EXPECT_EQ(pd_.CheckUniversalMDXFile(), c.belongs);
  }
}

TEST_F(UniversalStateTest, SwitchingModelFilesIsSkippedOnceConfiguredWithUniversalModeOff) {
  const DWORD on = 1;
  // Both conditions are set up here: universal mode off, and the device configured once.
  ASSERT_TRUE(pd_.SetPrinterRegData("UniversalDriverOFF", REG_DWORD, &on, 4));
  ASSERT_TRUE(pd_.SetUniversalDeviceConfigOnce(1));
  // Skipping is reported as success. Only the checks below, no model file recorded and the
  // installed flag still false, tell it from a real switch.
  EXPECT_TRUE(pd_.UpdateUniversalModelDataFile("QW 7655C MFP"));
  DWORD cb = 0;
  EXPECT_FALSE(pd_.GetPrinterRegData("UniversalMDXFile", nullptr, &cb));
  EXPECT_EQ(cb, 0u);
  EXPECT_FALSE(pd_.GetUniversalDriverInstalled());
}

TEST_F(UniversalStateTest, SwitchingToADevicesModelRecordsItsModelFile) {
  // The list of models has to be in the driver directory before the switch, since the device name
  // is looked up in it.
  std::filesystem::copy_file(std::string(QV_MODELS_DIR) + "/VUZAD31UD.DAT", driverDir_ + "/VUZAD31UD.DAT");
  EXPECT_TRUE(pd_.UpdateUniversalModelDataFile("RX2065"));
  WCHAR text[260] = {};
  DWORD cb = sizeof text;
  ASSERT_TRUE(pd_.GetPrinterRegData("UniversalModelName", text, &cb));
  EXPECT_EQ(std::u16string(text), u"RX2065");
  // The size is both the room offered and the size reported back, so it is set again before the
  // next read. The path is longer than the model name read before it.
  cb = sizeof text;
  ASSERT_TRUE(pd_.GetPrinterRegData("UniversalMDXFile", text, &cb));
  // The listed model's own file cannot be made here (no container): the family's mono default.
  EXPECT_TRUE(std::u16string(text).ends_with(u"\\ZUVOR10.MDX")) << qv::Utf8FromU16(text);
  EXPECT_TRUE(pd_.GetUniversalDriverInstalled());
}

// A printer switched to another model by one process prints with that model in the next: a
// fresh object loads the stored model file, not the driver's own, and falls back to the
// family's default (remembered) when the stored file is gone.
TEST_F(UniversalStateTest, AFreshObjectLoadsTheStoredModelFile) {
  WriteFile(driverDir_ + "/RX2065.MDS", ReadFile(std::string(QV_MODELS_DIR) + "/rx2065.mds"));
  const std::u16string dir = pd_.GetDriverDirectory();
  const std::string narrow = qv::Utf8FromU16(dir);
  // Builds the compiled model file from the text one. The directory returned above ends in a
  // separator, so the names can be appended directly.
  ASSERT_TRUE(CModelData().UpdateModelData((narrow + "QWUC31RT.DLL").c_str(), (narrow + "RX2065.MDS").c_str(),
                                           (narrow + "RX2065.MDX").c_str()));
  ASSERT_TRUE(pd_.SetUniversalDriverInstalled(true));
  SetText("UniversalMDXFile", dir + u"RX2065.MDX");
  {
    // The scope ends this object before the model file is removed below, so the next object starts
    // without it.
    CPrinterData fresh;
    ASSERT_TRUE(fresh.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
    // data/models/rx2065.mds has five paper sizes, qw7655c.mds nine.
    EXPECT_EQ(fresh.GetModelRecordCount(MDT_MEDIA_SIZE), 5);
  }
  std::filesystem::remove(driverDir_ + "/RX2065.MDX");
  CPrinterData later;
  ASSERT_TRUE(later.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  // Called for its effect, the answer is not used: asking for the base features needs the model
  // data, so the missing file must have been noticed before the stored name is read back.
  later.GetBaseFeatures();
  WCHAR text[260] = {};
  DWORD cb = sizeof text;
  ASSERT_TRUE(later.GetPrinterRegData("UniversalMDXFile", text, &cb));
  // This driver's name is of no universal family: its default is the bare directory.
  EXPECT_EQ(std::u16string(text), dir);
}

// The two lookups are counterparts. The first gives the prefix for a model name, with its trailing
// space, so "Zezuzir Adur " and "QW 7655C MFP" join to the full name; the second takes such a full
// name back to the model. A name that is not listed gives an empty text from the first and the
// driver's name from the second.
TEST_F(UniversalStateTest, ListedModelsByTheDemoFamilysList) {
  std::filesystem::copy_file(std::string(QV_MODELS_DIR) + "/VUZAD31UD.DAT", driverDir_ + "/VUZAD31UD.DAT");
  EXPECT_STREQ(pd_.FindUniversalModel("QW 7655C MFP"), "Zezuzir Adur ");
  EXPECT_STREQ(pd_.FindUniversalModel("RX2065"), "Vovariz ");
  EXPECT_STREQ(pd_.FindUniversalModel("model a"), "");
  EXPECT_STREQ(pd_.FindUniversalModelFile("Zezuzir Adur QW 7655C MFP"), "QW 7655C MFP");
  EXPECT_STREQ(pd_.FindUniversalModelFile("Office printer"), "QV Universal Driver");
  SetText("UniversalModelName", u"RX2065");
  // This test has not stored the value, yet the answer is true once the recorded model is a listed
  // one. The explicit 0 stored next takes precedence over that.
  EXPECT_TRUE(pd_.GetUniversalSupportedDevice());
  ASSERT_TRUE(pd_.SetUniversalSupportedDevice(0));
  EXPECT_FALSE(pd_.GetUniversalSupportedDevice());
  // Not a universal family's driver name: no default file, only the directory.
  EXPECT_EQ(std::u16string(pd_.GetDefaultUniversalMDXFile()), std::u16string(pd_.GetDriverDirectory()));
}

TEST_F(UniversalStateTest, AClientMakesTheListedModelsFileInItsOwnFolder) {
  for (const char* f : {"VUZAD31UD.DAT", "VUZAD31UD.MDU", "VUZAD31UD.BIN"}) {
    std::filesystem::copy_file(std::string(QV_MODELS_DIR) + "/" + f, driverDir_ + "/" + f);
  }
  struct Case {
    DWORD oemId;
    DWORD colour;
    const char* model;
    const char* answer;  // the file name ending the answer; null: no answer
    bool made;           // the answer is a file made in the user's own folder
    const char* why;
  };
  // A list that exists but lacks the model gives no answer at all, while a family whose list is
  // missing gives its default file name. Only the standard family's list was copied above, so the
  // last two rows take the second path, and the colour value picks between the defaults.
  const Case cases[] = {
      {0, 0, "RX2065", "URX2065.MDX", true, "a listed model of the standard family"},
      {0, 1, "QW 7655C MFP", "UQW7655C.MDX", true, "the colour model"},
      {0, 0, "Nowhere", nullptr, false, "a model the list does not name"},
      {1, 0, "RX2065", "ZUVOR50.MDX", false, "UniversalOEMID 1: that family's list is missing, its mono default"},
      {2, 1, "RX2065", "ZUVOR40.MDX", false, "UniversalOEMID 2 in colour"},
  };
  // The folder name contains the numeric user id, so different users get different folders.
  const std::string own = "/qvuniversal-" + std::to_string(::getuid()) + "/";
  for (const Case& c : cases) {
    // Both values are written in every round because the rows share one printer, and a value left
    // from the previous row would choose the wrong family or default.
    ASSERT_TRUE(pd_.SetUniversalOEMID(c.oemId));
    ASSERT_TRUE(pd_.SetPrinterRegData("UniversalDriverColorMode", REG_DWORD, &c.colour, 4));
    const char* answer = pd_.GetUniversalClientModelDataFile(c.model);
    if (c.answer == nullptr) {
      EXPECT_EQ(answer, nullptr) << c.why;
      continue;
    }
    ASSERT_NE(answer, nullptr) << c.why;
    const std::string text = answer;
    EXPECT_TRUE(text.ends_with(c.answer)) << c.why << ": " << text;
    if (c.made) {
      EXPECT_NE(text.find(own), std::string::npos) << c.why << ": " << text;
      EXPECT_GT(std::filesystem::file_size(text), 0u) << c.why;
    } else {
      // The whole answer is compared here: a default comes back as a bare file name with no
      // directory.
      EXPECT_EQ(text, c.answer) << c.why;
    }
  }
}

// A file goes when its name starts with those six characters, in either case, and ends in .bmp;
// nothing need stand between them. The other names each break one condition: a different start,
// another extension, or a match that is not at the beginning.
TEST_F(UniversalStateTest, LeftOverPreviewBitmapsOfTheDriverGo) {
  namespace fs = std::filesystem;
  // "QV Universal Driver": characters 9 to 14 are "rsal D".
  for (const char* f : {"rsal D1.bmp", "RSAL D2.BMP", "rsal D.bmp", "other.bmp", "rsal D3.txt", "xrsal D4.bmp"}) {
    WriteFile(driverDir_ + "/" + f, "BM");
  }
  // A directory whose name fits the pattern must stay, as only files are to be deleted.
  fs::create_directory(driverDir_ + "/rsal Ddir.bmp");
  const std::string outside = root_ + "/keep.bmp";
  WriteFile(outside, "BM");
  // A link with a fitting name points out of the driver directory. Neither the link nor its target
  // may go.
  fs::create_symlink(outside, driverDir_ + "/rsal Dlink.bmp");
  pd_.RemoveBitmap_31();
  for (const char* gone : {"rsal D1.bmp", "RSAL D2.BMP", "rsal D.bmp"}) EXPECT_FALSE(fs::exists(driverDir_ + "/" + gone)) << gone;
  for (const char* kept : {"other.bmp", "rsal D3.txt", "xrsal D4.bmp", "rsal Ddir.bmp"}) {
    EXPECT_TRUE(fs::exists(driverDir_ + "/" + kept)) << kept;
  }
  // Uses is_symlink because exists follows the link and would answer for the target.
  EXPECT_TRUE(fs::is_symlink(driverDir_ + "/rsal Dlink.bmp"));
  EXPECT_TRUE(fs::exists(outside));
}

// Adds nothing to its base; it only gives the short-name case a suite name of its own.
class ShortDriverNameTest : public UniversalStateTest {};

// "QV Short" is exactly eight characters, so nothing is left from the ninth on. An empty start
// would fit every bitmap in the directory, and a.bmp is there to show that this does not happen.
TEST_F(ShortDriverNameTest, EightCharactersOrFewerDeleteNothing) {
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = Keep(u"QV Short");
  d.pEnvironment = Keep(u"Windows NT x86");
  d.pDriverPath = Keep(u"QWUC31RT.DLL");
  d.pDataFile = Keep(u"QW7655C.MDS");
  d.pConfigFile = Keep(u"DEVO31VE.DLL");
  // The driver has to be registered first, because the printer added below refers to it by name.
  ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
  PRINTER_INFO_2W p{};
  p.pPrinterName = Keep(u"QV Short Printer");
  p.pPortName = Keep(u"FILE:");
  p.pDriverName = Keep(u"QV Short");
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  ASSERT_NE(h, nullptr);
  // Closes the handle only. The printer stays registered and is opened again by name in Setup.
  ClosePrinter(h);
  CPrinterData shortName;
  ASSERT_TRUE(shortName.Setup(nullptr, u"QV Short Printer", PLATFORM_NT5, true, true, 0, false));
  WriteFile(driverDir_ + "/a.bmp", "BM");
  WriteFile(driverDir_ + "/QV Short.bmp", "BM");
  shortName.RemoveBitmap_31();
  EXPECT_TRUE(std::filesystem::exists(driverDir_ + "/a.bmp"));
  EXPECT_TRUE(std::filesystem::exists(driverDir_ + "/QV Short.bmp"));
}

// The fixed names are local without any port entry. Other names depend on the descriptions of
// entries with the same name: "lpt1:" has none and is not local, "com3:" is local through its
// "Local Port" entry. For X1 the first entry settles nothing and the second one does; for X3 the
// only entry belongs to another port.
TEST(PortRules, LocalPortsByNameAndDescription) {
  struct Case {
    const char* port;
    std::vector<PortEntry> ports;
    bool local;
  } cases[] = {
      {"LPT1:", {}, true},
      {"COM3:", {}, true},
      {"lpt1:", {}, false},  // the fixed names are compared exactly
      {"com3:", {{"com3:", "Local Port"}}, true},
      {"USB001", {{"USB001", "Virtual printer port for USB"}}, true},
      {"IP_10.1.2.3", {{"IP_10.1.2.3", "Standard TCP/IP Port"}}, false},
      {"VP1", {{"VP1", "VPrint Port"}}, false},
      {"PS1", {{"PS1", "Port Set Up Port"}}, false},
      // An entry that does not decide lets the search go on.
      {"X1", {{"X1", "Something"}, {"X1", "Local Port"}}, true},
      {"X2", {{"X2", ""}, {"X2", "USB"}}, true},
      {"X3", {{"Y3", "Local Port"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    EXPECT_EQ(qv::printerdata::IsLocalPortName(c.port, c.ports), c.local);
  }
}

// The last argument selects the rules from Windows XP on. "Port Set Up Port" is a network port
// only under the older rules, and the test above shows that it is not a local one either, so "not
// network" must not be read as "local".
TEST(PortRules, NetworkPortsDependOnTheWindowsVersion) {
  struct Case {
    const char* description;
    bool before, fromXp;
  } cases[] = {
      {"VPrint Port", true, false},
      {"Standard TCP/IP Port", true, true},
      {"WSD Port", false, true},
      {"Port Set Up Port", true, false},
      {"Local Port", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const std::vector<PortEntry> ports = {{"P1", c.description}};
    EXPECT_EQ(qv::printerdata::IsNetworkPortName("P1", ports, false), c.before);
    EXPECT_EQ(qv::printerdata::IsNetworkPortName("P1", ports, true), c.fromXp);
    // P2 has no entry in the list, and a port without an entry is not a network port, whatever the
    // others are.
    EXPECT_FALSE(qv::printerdata::IsNetworkPortName("P2", ports, true));
  }
}

TEST(PortRules, AddressesOfPortNamesAndAddressTexts) {
  struct Token {
    const char* text;
    const char* address;
  } tokens[] = {
      {"IP_10.1.2.3", "10.1.2.3"}, {"IP_", "IP_"}, {"10.0.0.7", "10.0.0.7"}, {"IP_10.1_2", "10.1"}, {"", ""},
  };
  // The address is the part after the first underscore, up to the next one: "IP_10.1_2" gives
  // "10.1". When there is no underscore, or nothing follows it, the whole name comes back, as for
  // "IP_".
  for (const Token& t : tokens) EXPECT_EQ(qv::printerdata::PortAddressToken(t.text), t.address) << t.text;
  struct Address {
    const char* text;
    bool valid;
  } addresses[] = {
      {"10.1.2.3", true}, {"10.1", true}, {"0x0a000001", true}, {"0.0.0.0", false},
      {"255.255.255.255", false}, {"printer.local", false}, {"", false}, {nullptr, false},
  };
  // The short and hexadecimal forms of IPv4 text are accepted: "10.1" and "0x0a000001" both mean
  // 10.0.0.1. The all-zero and all-ones addresses parse but are refused, host names are not
  // resolved, and null is answered with false.
  for (const Address& a : addresses) {
    EXPECT_EQ(qv::printerdata::IsUsableIPv4Text(a.text), a.valid) << (a.text != nullptr ? a.text : "null");
  }
}

}  // namespace
