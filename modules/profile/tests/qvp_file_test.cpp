// Profile files: what the export writes (checked by an independent reader written from the
// file's layout), the items of a profile against the default DEVMODE, appending and
// replacing, files refused whole, and the import into the other demo printer with its repairs.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ManageProfile.h"
#include "ProfileImport.h"
#include "ProfileItems.h"
#include "main_private_data.h"
#include "platform/locale.h"
#include "private_section.h"
#include "profile_fixture.h"

namespace {

namespace fs = std::filesystem;
using profiletest::Entry;
using profiletest::ProfileTest;
using profiletest::W;

constexpr char16_t kMono[] = u"QV Mono Demo";

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

DWORD U32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

class QvpFileTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    if (HasFatalFailure()) return;
    // C:\ of the platform's paths is the root's "c" folder.
    fs::create_directories(root_ + "/c");
    file_ = root_ + "/c/two.qvp";
    wfile_ = u"C:\\two.qvp";
    // The factory profile as the install leaves it.
    ASSERT_TRUE(pd_.ProfileSaveDefaultDevMode(0));
    ASSERT_NE(pd_.GetDevModeW(), nullptr);
  }

  // A user profile saved as the Profile panel saves one: its entry, its DEVMODE, its setup copy
  // and the printer's values.
  void SaveProfile(const PROFILE_ENTRY& e, const std::vector<BYTE>& devmode, const std::vector<BYTE>* setup,
                   const std::vector<std::pair<std::string, std::string>>& values) {
    entries_.push_back(e);
    WriteList(entries_);
    JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
    const int n = static_cast<int>(e.dwProfileId);
    ASSERT_EQ(store.SaveProfileRegValue(nullptr, n, "Default DevMode", devmode.data(), DWORD(devmode.size()), REG_BINARY), 0);
    if (setup != nullptr) {
      ASSERT_EQ(store.SaveProfileRegValue(nullptr, n, "_Setup", setup->data(), DWORD(setup->size()), REG_BINARY), 0);
    }
    for (const auto& [name, data] : values) {
      ASSERT_EQ(store.SaveProfileRegValue(nullptr, n, name.c_str(), data.data(), DWORD(data.size()), REG_BINARY), 0);
    }
  }

  std::vector<BYTE> SetupBytes() {
    const PRINTER_SETUP_BLOCK* s = pd_.GetPrinterSetup();
    const auto* b = reinterpret_cast<const BYTE*>(s);
    return std::vector<BYTE>(b, b + sizeof *s);
  }

  MAIN_PRIVATE_DATA* Main(std::vector<BYTE>& dm) {
    for (const qv::profile::SectionRef& s : qv::profile::DevModeSections(dm)) {
      if (s.id == PRIVATE_DATA_ID_MAIN) return reinterpret_cast<MAIN_PRIVATE_DATA*>(dm.data() + s.offset);
    }
    return nullptr;
  }

  // The independent reader's view of a file, one field a line.
  std::map<std::string, std::string> Reader(const std::string& path, int* status = nullptr) {
    std::map<std::string, std::string> out;
    if (!fs::exists("/usr/bin/python3")) return out;
    const std::string command = "/usr/bin/python3 " + std::string(QV_QVP_READER) + " " + path + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int rc = pclose(p);
    if (status != nullptr) *status = WEXITSTATUS(rc);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      const size_t eq = line.find('=');
      if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
  }

  // A second printer of the monochrome demo model, its setup on PCL5e.
  void AddMonoPrinter(CPrinterData& mono) {
    WriteFile(driverDir_ + "/RX2065.MDS", ReadFile(std::string(QV_MODELS_DIR) + "/rx2065.mds"));
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = Keep(u"QV Mono Driver");
    d.pEnvironment = Keep(u"Windows NT x86");
    d.pDriverPath = Keep(u"QWUC31RT.DLL");
    d.pDataFile = Keep(u"RX2065.MDS");
    d.pConfigFile = Keep(u"DEVO31VE.DLL");
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
    PRINTER_INFO_2W p{};
    p.pPrinterName = Keep(kMono);
    p.pPortName = Keep(u"FILE:");
    p.pDriverName = Keep(u"QV Mono Driver");
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(h, nullptr);
    PRINTER_SETUP_BLOCK s{};
    s.dwSize = PRINTER_SETUP_SIZE;
    s.dwVersion = PRINTER_SETUP_VERSION;
    s.lockFlags = 1u << 22;
    s.pdlCode = 2;
    ClosePrinter(h);
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(Keep(kMono), &h, &def));
    ASSERT_EQ(SetPrinterDataW(h, Keep(u"Setup"), REG_BINARY, reinterpret_cast<LPBYTE>(&s), sizeof s), 0u);
    ClosePrinter(h);
    ASSERT_TRUE(mono.Setup(nullptr, kMono, PLATFORM_NT5, true, true, 0, false));
    ASSERT_NE(mono.GetDevModeW(), nullptr);
    ASSERT_TRUE(mono.ProfileSaveDefaultDevMode(0));
  }

  std::vector<PROFILE_ENTRY> entries_ = {Entry("Factory Default", 0)};
  std::string file_;
  std::u16string wfile_;
};

TEST_F(QvpFileTest, ExportOfTwoProfilesReadsBackFieldByField) {
  std::vector<BYTE> a = CurrentDevMode();
  auto* dm = reinterpret_cast<DEVMODEW*>(a.data());
  dm->dmCopies = 3;
  dm->dmOrientation = DMORIENT_LANDSCAPE;
  std::vector<BYTE> setup = SetupBytes();
  SaveProfile(Entry("Office", 1, "two-sided letters"), a, &setup, {{"JwCPSCount", std::string("\0\0\0\0", 4)}});
  std::vector<BYTE> b = CurrentDevMode();
  SaveProfile(Entry("Plain", 2, "as shipped"), b, nullptr, {});

  std::string error;
  ASSERT_TRUE(qv::profile::ExportProfileFile(pd_, printerdatatest::kPrinter, wfile_.c_str(), {}, error)) << error;
  int status = -1;
  auto r = Reader(file_, &status);
  if (r.empty()) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  ASSERT_EQ(status, 0);
  EXPECT_EQ(r["count"], "2");
  EXPECT_EQ(r["model"], "QV Universal Driver");
  EXPECT_EQ(r["driver_version"], std::to_string(dm->dmDriverVersion));
  EXPECT_EQ(r["reserved.0"], "0");
  EXPECT_EQ(r["profiles.length"], "2");
  EXPECT_EQ(r["profiles.0.name"], "Office");
  EXPECT_EQ(r["profiles.0.description"], "two-sided letters");
  EXPECT_EQ(r["profiles.0.icon"], "3");
  EXPECT_EQ(r["profiles.0.colour"], std::to_string(0x00102031));
  EXPECT_EQ(r["profiles.0.model"], "QV Universal Driver");
  // Copies (tag 11) and orientation (tag 6), in tag order, and nothing else.
  EXPECT_EQ(r["profiles.0.dword_items.length"], "2");
  EXPECT_EQ(r["profiles.0.dword_items.0.0"], "6");
  EXPECT_EQ(r["profiles.0.dword_items.0.1"], std::to_string(DMORIENT_LANDSCAPE));
  EXPECT_EQ(r["profiles.0.dword_items.1.0"], "11");
  EXPECT_EQ(r["profiles.0.dword_items.1.1"], "3");
  EXPECT_EQ(r["profiles.0.values.length"], "1");
  EXPECT_EQ(r["profiles.0.values.0.name"], "JwCPSCount");
  EXPECT_EQ(r["profiles.0.setup.length"], "1");
  EXPECT_EQ(r["profiles.0.setup.0.name"], "_Setup");
  EXPECT_EQ(r["profiles.0.setup.0.type"], "3");
  EXPECT_EQ(r["profiles.0.setup.0.size"], std::to_string(setup.size()));
  // The profile as shipped: no DWORD items, only the plug-in sections; its setup copy empty.
  EXPECT_EQ(r["profiles.1.name"], "Plain");
  EXPECT_EQ(r["profiles.1.sizes.0"], "0");
  EXPECT_EQ(r["profiles.1.setup.0.size"], "0");
  const size_t sections = qv::profile::DevModeSections(b).size();
  EXPECT_EQ(r["profiles.1.data_items.length"], std::to_string(sections - 1));
  for (size_t i = 0; i + 1 < sections; ++i) EXPECT_EQ(r["profiles.1.data_items." + std::to_string(i) + ".tag"], "201");

  // The store reads what it wrote.
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  ASSERT_TRUE(store.OpenQvpFile(wfile_.c_str(), QVP_OPEN_READ)) << store.FileError();
  char names[2][32] = {};
  EXPECT_EQ(store.GetProfileDataFromQVP(names, nullptr), 2);
  EXPECT_STREQ(names[1], "Plain");
  EXPECT_TRUE(store.CloseQvpFile());
}

TEST_F(QvpFileTest, ItemsOfAProfileAgainstTheDefault) {
  std::vector<BYTE> def = CurrentDevMode();
  struct Case {
    const char* why;
    void (*change)(std::vector<BYTE>&);
    size_t dwordItems;
    std::vector<DWORD> dataTags;  // before the plug-in sections
  };
  const Case cases[] = {
      {"identical", [](std::vector<BYTE>&) {}, 0, {}},
      {"only the form name",
       [](std::vector<BYTE>& d) {
         auto* dm = reinterpret_cast<DEVMODEW*>(d.data());
         std::memset(dm->dmFormName, 0, sizeof dm->dmFormName);
         std::memcpy(dm->dmFormName, u"Postcard", 16);
       },
       0, {19}},
      {"the output bin and the EMF bit",
       [](std::vector<BYTE>& d) {
         BYTE* main = d.data() + reinterpret_cast<DEVMODEW*>(d.data())->dmSize;
         main[404] ^= 1;
         main[16 + 3] ^= 0x08;  // bit 27 of the flag word
       },
       2, {31}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> p = def;
    c.change(p);
    std::vector<BYTE> s1, s2;
    qv::profile::BuildProfileItems(p, def, s1, s2);
    EXPECT_EQ(s1.size(), c.dwordItems * 8) << c.why;
    std::vector<qv::profile::QvpItem> items;
    ASSERT_TRUE(qv::profile::ReadDataItems(s2, items)) << c.why;
    std::vector<DWORD> tags;
    for (const auto& item : items) {
      if (item.tag != QVP_TAG_SECTION) tags.push_back(item.tag);
    }
    EXPECT_EQ(tags, c.dataTags) << c.why;
    if (!items.empty() && items[0].tag == 19) {
      EXPECT_EQ(items[0].data.size(), 2 * 8 + 2u) << c.why;
    }
    // Applying the items to the default gives the profile back.
    std::vector<BYTE> back = def;
    qv::profile::ApplyProfileItems(back, s1, s2);
    EXPECT_EQ(back, p) << c.why;
  }

  // Versions, sizes and the field mask stay the target's; a plug-in section of another size is
  // not applied.
  std::vector<BYTE> s1;
  for (DWORD tag : {1u, 2u, 3u, 4u, 5u}) {
    const DWORD item[2] = {tag, 0x7777};
    s1.insert(s1.end(), reinterpret_cast<const BYTE*>(item), reinterpret_cast<const BYTE*>(item) + 8);
  }
  std::vector<BYTE> s2;
  std::vector<BYTE> section(PRIVATE_DATA_SIZE_WATERMARK + 4, 0xEE);
  PRIVATE_SECTION_HEADER h{PRIVATE_SECTION_TAG, PRIVATE_DATA_ID_WATERMARK, 0, PRIVATE_DATA_VERSION, 0,
                           DWORD(section.size())};
  std::memcpy(section.data(), &h, sizeof h);
  const DWORD head[2] = {QVP_TAG_SECTION, DWORD(section.size())};
  s2.insert(s2.end(), reinterpret_cast<const BYTE*>(head), reinterpret_cast<const BYTE*>(head) + 8);
  s2.insert(s2.end(), section.begin(), section.end());
  std::vector<BYTE> target = def;
  qv::profile::ApplyProfileItems(target, s1, s2);
  EXPECT_EQ(target, def);
}

TEST_F(QvpFileTest, AppendingAndReplacing) {
  SaveProfile(Entry("Office", 1), CurrentDevMode(), nullptr, {});
  for (int round = 0; round < 2; ++round) {
    JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
    store.GetProfileDataFromModel(nullptr, nullptr);
    ASSERT_TRUE(store.OpenQvpFile(wfile_.c_str(), QVP_OPEN_WRITE));
    EXPECT_EQ(store.SaveProfileToQVP("Office"), 0);
    EXPECT_EQ(store.SaveProfileToQVP("Nobody"), 0);  // not in the list: nothing written
    ASSERT_TRUE(store.CloseQvpFile());
  }
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  ASSERT_TRUE(store.OpenQvpFile(wfile_.c_str(), QVP_OPEN_READ));
  EXPECT_EQ(store.GetProfileDataFromQVP(nullptr, nullptr), 2);
  store.CloseQvpFile();
  store.GetProfileDataFromModel(nullptr, nullptr);
  ASSERT_TRUE(store.OpenQvpFile(wfile_.c_str(), QVP_OPEN_WRITE | QVP_OPEN_REPLACE));
  store.SaveProfileToQVP("Office");
  ASSERT_TRUE(store.CloseQvpFile());
  ASSERT_TRUE(store.OpenQvpFile(wfile_.c_str(), QVP_OPEN_READ));
  EXPECT_EQ(store.GetProfileDataFromQVP(nullptr, nullptr), 1);
}

TEST_F(QvpFileTest, ExportedFilesCarryNoPasswords) {
  PRINTER_SETUP_BLOCK* s = pd_.GetPrinterSetup();
  const char login[] = "LoginSecret7";
  const char longLogin[] = "LongLoginSecret8";
  const char admin[] = "AdminSecret9";
  std::memcpy(s->userLoginPassword, login, sizeof login);
  std::memcpy(s->longUserLoginPassword, longLogin, sizeof longLogin);
  std::memcpy(s->reserved160, admin, sizeof admin);
  std::vector<BYTE> setup = SetupBytes();
  SetValue("Password", REG_BINARY, admin, sizeof admin);
  SetValue("IDTPassword", REG_BINARY, "LockSecret1", 12);
  SaveProfile(Entry("Office", 1), CurrentDevMode(), &setup,
              {{"JwManageUserIDList0", std::string("user\0LoginSecret7", 17)},
               {"JwUBOXData", std::string("box LockSecret1")},
               {"JwColorList", "colours"}});
  std::string error;
  ASSERT_TRUE(qv::profile::ExportProfileFile(pd_, printerdatatest::kPrinter, wfile_.c_str(), {"Office"}, error)) << error;
  const std::string bytes = ReadAll(file_);
  ASSERT_FALSE(bytes.empty());
  for (const char* secret : {"LoginSecret7", "LongLoginSecret8", "AdminSecret9", "LockSecret1", "JwUBOXData",
                             "JwManageUserIDList0"}) {
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(bytes.find("JwColorList"), std::string::npos);
}

TEST_F(QvpFileTest, BadFilesAreRefusedWhole) {
  SaveProfile(Entry("Office", 1), CurrentDevMode(), nullptr, {{"JwColorList", "colours"}});
  std::string error;
  ASSERT_TRUE(qv::profile::ExportProfileFile(pd_, printerdatatest::kPrinter, wfile_.c_str(), {}, error)) << error;
  const std::string good = ReadAll(file_);
  ASSERT_GT(good.size(), 144u + 700u);
  auto put32 = [](std::string& s, size_t at, DWORD v) { std::memcpy(s.data() + at, &v, 4); };
  struct Case {
    const char* why;
    std::string bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"an empty file", ""});
  cases.push_back({"cut inside the file header", good.substr(0, 100)});
  cases.push_back({"cut inside a section", good.substr(0, good.size() - 3)});
  {
    std::string s = good;
    s[3] = 'X';
    cases.push_back({"wrong magic", s});
  }
  {
    std::string s = good;
    s[12] = 2;
    cases.push_back({"more profiles than the file holds", s});
  }
  {
    std::string s = good;
    put32(s, 144 + 564, 0x7FFFFFF0);
    cases.push_back({"a section size past the end", s});
  }
  cases.push_back({"bytes after the last profile", good + "junk"});
  {
    // Section 3's value header claims more data than the section has.
    std::string s = good;
    QVP_PROFILE_HEADER h;
    std::memcpy(&h, s.data() + 144, sizeof h);
    const size_t at = 144 + 700 + h.dwSectionSize[0] + h.dwSectionSize[1];
    put32(s, at + 264, h.dwSectionSize[2]);
    cases.push_back({"a value larger than its section", s});
    std::string t = good;
    std::memset(t.data() + at, 'A', 260);
    cases.push_back({"a value name without an end", t});
  }
  for (const Case& c : cases) {
    const std::string bad = root_ + "/c/bad.qvp";
    std::ofstream(bad, std::ios::binary) << c.bytes;
    JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
    EXPECT_FALSE(store.OpenQvpFile(u"C:\\bad.qvp", QVP_OPEN_READ)) << c.why;
    EXPECT_FALSE(store.FileError().empty()) << c.why;
    EXPECT_EQ(store.GetProfileDataFromQVP(nullptr, nullptr), -1) << c.why;
    // Appending to it is refused as well; the file stays as it was.
    EXPECT_FALSE(store.OpenQvpFile(u"C:\\bad.qvp", QVP_OPEN_WRITE)) << c.why;
    EXPECT_EQ(ReadAll(bad), c.bytes) << c.why;
    qv::profile::ImportResult result;
    EXPECT_FALSE(qv::profile::ImportProfileFile(pd_, printerdatatest::kPrinter, u"C:\\bad.qvp",
                                                [] { return true; }, result)) << c.why;
    EXPECT_NE(result.error.find("Please enter a valid file."), std::string::npos) << c.why;
  }
  // A file that cannot be written leaves nothing behind.
  EXPECT_FALSE(qv::profile::ExportProfileFile(pd_, printerdatatest::kPrinter, u"C:\\missing\\x.qvp", {}, error));
  EXPECT_FALSE(fs::exists(root_ + "/c/missing/x.qvp"));
}

TEST_F(QvpFileTest, ImportIntoTheOtherPrinterRepairsWhatItCannotUse) {
  // On the colour printer: A3, 1200 dpi, a custom size "Card" of 100 x 150 selected.
  std::vector<BYTE> a = CurrentDevMode();
  auto* dm = reinterpret_cast<DEVMODEW*>(a.data());
  dm->dmPaperSize = DMPAPER_A3;
  dm->dmPrintQuality = 1200;
  dm->dmYResolution = 1200;
  SaveProfile(Entry("Big", 1), a, nullptr, {{"JwColorList", "c"}});
  std::vector<BYTE> b = CurrentDevMode();
  reinterpret_cast<DEVMODEW*>(b.data())->dmPaperSize = 296;
  auto record = [](const char* name, DWORD width, DWORD length) {
    std::string r(48, '\0');
    std::memcpy(r.data(), name, std::strlen(name));
    std::memcpy(r.data() + 32, &width, 4);
    std::memcpy(r.data() + 36, &length, 4);
    return r;
  };
  SaveProfile(Entry("Cards", 2), b, nullptr,
              {{"JwCPSCount", std::string("\1\0\0\0", 4)}, {"JwCPSData", record("Card", 1000, 1500)}});
  std::string error;
  ASSERT_TRUE(qv::profile::ExportProfileFile(pd_, printerdatatest::kPrinter, wfile_.c_str(), {}, error)) << error;

  CPrinterData mono;
  AddMonoPrinter(mono);
  // The mono printer has "Card" with other dimensions, and "Zeta".
  const std::string list = record("Card", 900, 900) + record("Zeta", 500, 500);
  const DWORD two = 2;
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(Keep(kMono), &h, &def));
  SetPrinterDataW(h, Keep(u"JwCPSCount"), REG_DWORD, reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&two)), 4);
  SetPrinterDataW(h, Keep(u"JwCPSData"), REG_BINARY, reinterpret_cast<LPBYTE>(const_cast<char*>(list.data())), 96);
  ClosePrinter(h);

  int asked = 0;
  qv::profile::ImportResult result;
  ASSERT_TRUE(qv::profile::ImportProfileFile(mono, kMono, wfile_.c_str(), [&] { return ++asked, true; }, result))
      << result.error;
  EXPECT_EQ(asked, 1);  // another model
  ASSERT_EQ(result.added, (std::vector<std::string>{"Big", "Cards"}));

  JWPROFQVP store(&mono, kMono, INVALID_HANDLE_VALUE, nullptr);
  std::vector<BYTE> big = store.GetProfileDevModeFromReg("Big");
  ASSERT_GE(big.size(), sizeof(DEVMODEW));
  const auto* bigDm = reinterpret_cast<const DEVMODEW*>(big.data());
  EXPECT_EQ(bigDm->dmPaperSize, GetUserDefaultUILanguage() == 1033 ? DMPAPER_LETTER : DMPAPER_A4);
  EXPECT_EQ(bigDm->dmPrintQuality, 600);
  EXPECT_EQ(bigDm->dmYResolution, 600);
  EXPECT_EQ(bigDm->dmSize, mono.GetDevModeW()->dmSize);

  // "Card" clashes: the profile's own is "Card_0", in the sorted list after "Card".
  std::vector<BYTE> cards = store.GetProfileDevModeFromReg("Cards");
  ASSERT_GE(cards.size(), sizeof(DEVMODEW));
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(cards.data())->dmPaperSize, 296 + 1);
  std::vector<BYTE> merged;
  ASSERT_TRUE(store.ReadProfileValue(store.GetProfRegNum("Cards"), "JwCPSData", merged, nullptr));
  ASSERT_EQ(merged.size(), 3 * 48u);
  EXPECT_STREQ(reinterpret_cast<const char*>(merged.data()), "Card");
  EXPECT_STREQ(reinterpret_cast<const char*>(merged.data() + 48), "Card_0");
  EXPECT_EQ(U32(merged.data() + 48 + 32), 1000u);
  EXPECT_STREQ(reinterpret_cast<const char*>(merged.data() + 96), "Zeta");
  std::vector<BYTE> count;
  ASSERT_TRUE(store.ReadProfileValue(store.GetProfRegNum("Cards"), "JwCPSCount", count, nullptr));
  EXPECT_EQ(U32(count.data()), 3u);

  // The list gained both, with numbers of their own; importing again gives new names.
  CProfilLinkFromToReg listStore(nullptr, nullptr, &mono, nullptr, 0);
  ASSERT_TRUE(listStore.Load());
  EXPECT_NE(listStore.FindByName("Big"), nullptr);
  ASSERT_TRUE(qv::profile::ImportProfileFile(mono, kMono, wfile_.c_str(), [] { return true; }, result));
  EXPECT_EQ(result.added, (std::vector<std::string>{"Big (1)", "Cards (1)"}));
  // Declining the other model imports nothing.
  EXPECT_FALSE(qv::profile::ImportProfileFile(mono, kMono, wfile_.c_str(), [] { return false; }, result));
}

TEST_F(QvpFileTest, ImportTakesOnlyProfileValues) {
  SaveProfile(Entry("Office", 1), CurrentDevMode(), nullptr, {{"JwColorList", "c"}});
  std::string error;
  ASSERT_TRUE(qv::profile::ExportProfileFile(pd_, printerdatatest::kPrinter, wfile_.c_str(), {}, error)) << error;
  // A crafted file: section 3 also carries a module record, the setup block and the lock
  // password.
  std::string bytes = ReadAll(file_);
  QVP_PROFILE_HEADER h;
  std::memcpy(&h, bytes.data() + 144, sizeof h);
  std::string extra;
  for (const char* name : {"FeatureSet2", "Setup", "IDTPassword", "PDL1"}) {
    QVP_VALUE_HEADER v{};
    std::strcpy(v.szName, name);
    v.dwType = REG_BINARY;
    v.dwSize = 4;
    extra.append(reinterpret_cast<const char*>(&v), sizeof v);
    extra.append("evil", 4);
  }
  const size_t at = 144 + 700 + h.dwSectionSize[0] + h.dwSectionSize[1] + h.dwSectionSize[2];
  bytes.insert(at, extra);
  h.dwSectionSize[2] += static_cast<DWORD>(extra.size());
  std::memcpy(bytes.data() + 144, &h, sizeof h);
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes;

  WriteList({Entry("Factory Default", 0)});
  qv::profile::ImportResult result;
  ASSERT_TRUE(qv::profile::ImportProfileFile(pd_, printerdatatest::kPrinter, wfile_.c_str(), [] { return true; },
                                             result)) << result.error;
  ASSERT_EQ(result.added, std::vector<std::string>{"Office"});
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  std::vector<std::string> names = store.ListProfileValues(store.GetProfRegNum("Office"));
  EXPECT_EQ(names, (std::vector<std::string>{"JwColorList", "Default DevMode"}));
}

}  // namespace
