// Profiles kept in the printer's driver data, on the colour demo printer of a private root: the
// copies between a profile and the printer's values, the default DEVMODE with its numbered
// copies, application links and stored DEVMODEs fitted onto the current layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main_private_data.h"
#include "platform/loader.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"
#include "private_section.h"

namespace {

using printerdatatest::kPrinter;

constexpr char kDriverData[] = "System\\CurrentControlSet\\Control\\Print\\Printers\\QV Colour Demo\\PrinterDriverData";

// Widens byte by byte, which is right for ASCII names only.
std::u16string W(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class ProfilesTest : public printerdatatest::PrinterDataTest {
 protected:
  void SetUp() override {
    PrinterDataTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so the failure has to
    // be asked for here before the printer is used.
    if (HasFatalFailure()) return;
    PRINTER_SETUP_BLOCK s{};
    s.dwSize = PRINTER_SETUP_SIZE;
    s.dwVersion = PRINTER_SETUP_VERSION;
    s.lockFlags = 1u << 22;
    s.pdlCode = 0;
    // Besides setting up the printer, this value serves the copy tests as an example of one that
    // stays out of profiles and is not overwritten from them.
    Set("Setup", REG_BINARY, &s, sizeof s);
    ASSERT_TRUE(pd_.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  }

  void Set(const std::string& name, DWORD type, const void* data, DWORD cb) {
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    // The API takes a non-const pointer for data it only reads, hence the const_cast. A failed
    // assertion leaves this helper but not the calling test.
    ASSERT_EQ(SetPrinterDataW(h, Keep(W(name)), type, static_cast<LPBYTE>(const_cast<void*>(data)), cb), 0u);
  }
  void SetBytes(const std::string& name, const std::vector<BYTE>& v) {
    Set(name, REG_BINARY, v.data(), static_cast<DWORD>(v.size()));
  }
  // A printer value, empty when missing.
  std::vector<BYTE> Get(const std::string& name) {
    HANDLE h = Open();
    DWORD needed = 0;
    // The first call passes no buffer and only learns the size; the second reads the data. If the
    // value is missing, needed stays 0 and the vector comes back empty, so a missing value and an
    // empty one look alike here.
    GetPrinterDataW(h, Keep(W(name)), nullptr, nullptr, 0, &needed);
    std::vector<BYTE> v(needed);
    if (needed != 0) GetPrinterDataW(h, Keep(W(name)), nullptr, v.data(), needed, &needed);
    return v;
  }
  // A value of a key below HKLM, nullopt-like empty flag when missing.
  bool KeyValue(const std::string& key, const std::string& name, std::vector<BYTE>* out = nullptr) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, W(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    DWORD cb = 0, type = 0;
    const std::u16string n = W(name);
    // Asks for the size alone, which is enough to prove that the value exists. The data is read
    // only if the caller passed out, and the key is closed on either path.
    bool ok = RegQueryValueExW(h, n.c_str(), nullptr, &type, nullptr, &cb) == ERROR_SUCCESS;
    if (ok && out != nullptr) {
      out->assign(cb, 0);
      ok = RegQueryValueExW(h, n.c_str(), nullptr, &type, out->data(), &cb) == ERROR_SUCCESS;
    }
    RegCloseKey(h);
    return ok;
  }
  std::vector<BYTE> Current() {
    DEVMODEW* dm = pd_.GetDevModeW();
    EXPECT_NE(dm, nullptr);
    if (dm == nullptr) return {};
    const auto* b = reinterpret_cast<const BYTE*>(dm);
    // A detached copy of the public part and the private area together, dmSize + dmDriverExtra
    // bytes. Tests can change it without touching the DEVMODE in pd_; an empty vector means that
    // none was loaded.
    return std::vector<BYTE>(b, b + dm->dmSize + dm->dmDriverExtra);
  }
  static PRIVATE_SECTION_HEADER* Section(std::vector<BYTE>& dm, WORD id) {
    // The vector's size bounds the search, so a DEVMODE cut short is not read past its end. The
    // result points into the vector and is lost when that is resized.
    return CPrinterData::FindSectionById(reinterpret_cast<DEVMODEW*>(dm.data()), dm.size(), id);
  }
  static DWORD U32(const void* p) {
    // The fields are read at fixed byte offsets that need not be aligned for a DWORD, so the bytes
    // are copied instead of dereferenced.
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
  }

  CPrinterData pd_;
};

TEST_F(ProfilesTest, PrinterValuesIntoAProfileTakeOnlyTheJwValues) {
  const DWORD one = 1;
  // Two Jw values stand against Setup and two Qv values, so the copy has something to take and
  // something to leave out.
  Set("JwCPSData", REG_BINARY, "abcd", 4);
  Set("JwCPSCount", REG_DWORD, &one, 4);
  Set("QvTabOptions", REG_DWORD, &one, 4);
  Set("QvProfileCount", REG_DWORD, &one, 4);
  ASSERT_TRUE(pd_.CopyRegToProfileData(HKEY_LOCAL_MACHINE, "office", false));
  // With false as the last argument the profile is a key of its own below the driver data, named
  // after the profile.
  const std::string key = std::string(kDriverData) + "\\office";
  std::vector<BYTE> data;
  ASSERT_TRUE(KeyValue(key, "JwCPSData", &data));
  EXPECT_EQ(std::string(data.begin(), data.end()), "abcd");
  EXPECT_TRUE(KeyValue(key, "JwCPSCount"));
  for (const char* skipped : {"Setup", "QvTabOptions", "QvProfileCount"}) {
    EXPECT_FALSE(KeyValue(key, skipped)) << skipped;
  }

  // Prefix mode: the values land beside the printer's own under the given prefix.
  ASSERT_TRUE(pd_.CopyRegToProfileData(HKEY_LOCAL_MACHINE, "_p_", true));
  // The copy was given the complete prefix "_p_", so JwCPSData becomes _p_JwCPSData. The removal
  // below takes the bare name "p" and adds the underscores itself.
  EXPECT_TRUE(KeyValue(kDriverData, "_p_JwCPSData"));
  EXPECT_FALSE(KeyValue(kDriverData, "_p_Setup"));

  // Removing in prefix mode deletes exactly the prefixed values.
  ASSERT_TRUE(pd_.RemoveProfileRegData(HKEY_LOCAL_MACHINE, "p", true));
  EXPECT_FALSE(KeyValue(kDriverData, "_p_JwCPSData"));
  // The printer's own value shares the ending of the name and must outlive the removal of its
  // prefixed twin.
  EXPECT_TRUE(KeyValue(kDriverData, "JwCPSData"));
  ASSERT_TRUE(pd_.RemoveProfileRegData(HKEY_LOCAL_MACHINE, "office", false));
  EXPECT_FALSE(KeyValue(key, "JwCPSData"));
}

TEST_F(ProfilesTest, ProfileBackIntoTheDriverData) {
  // Sub-key mode restores the Jw values; prefix mode only the DEVMODE.
  ASSERT_TRUE(pd_.SetProfileRegData(HKEY_LOCAL_MACHINE, "office", "JwColorList", REG_BINARY, "xy", 2, true, false));
  // A two-byte Setup planted in the profile: had the restore taken it, the printer's Setup would
  // be 2 bytes long afterwards.
  ASSERT_TRUE(pd_.SetProfileRegData(HKEY_LOCAL_MACHINE, "office", "Setup", REG_BINARY, "zz", 2, true, false));
  ASSERT_TRUE(pd_.CopyProfileDataToReg(HKEY_LOCAL_MACHINE, "office", false));
  EXPECT_EQ(Get("JwColorList"), (std::vector<BYTE>{'x', 'y'}));
  EXPECT_NE(Get("Setup").size(), 2u);

  // In prefix mode the profile's values lie among the printer's own, so they are written here with
  // the ordinary helper. Profile "p" owns the names that begin with _p_.
  Set("_p_Default DevMode", REG_BINARY, "DEVM", 4);
  Set("_p_JwWMarkData", REG_BINARY, "wm", 2);
  ASSERT_TRUE(pd_.CopyProfileDataToReg(HKEY_LOCAL_MACHINE, "p", true));
  EXPECT_EQ(Get("Default DevMode"), (std::vector<BYTE>{'D', 'E', 'V', 'M'}));
  EXPECT_TRUE(Get("JwWMarkData").empty());
  // The watermark value is neither restored nor consumed; it stays under its prefixed name.
  EXPECT_EQ(Get("_p_JwWMarkData").size(), 2u);
}

TEST_F(ProfilesTest, ProfileNamesAreSingleKeyNames) {
  struct Case {
    const char* name;
    const char* why;
  };
  // A profile name becomes part of a registry path in sub-key mode. A name that could lead to
  // another key, or that holds a control character, has to be refused before any key is opened or
  // created.
  const Case cases[] = {
      {"..", "the parent key"},
      {"a\\b", "a deeper key"},
      {"a/b", "a path separator"},
      {"a\x01", "a control character"},
  };
  for (const Case& c : cases) {
    // Writing, copying, removing and reading must each refuse the name, since each of them builds
    // the path from it.
    EXPECT_FALSE(pd_.SetProfileRegData(HKEY_LOCAL_MACHINE, c.name, "JwX", REG_BINARY, "1", 1, true, false)) << c.why;
    EXPECT_FALSE(pd_.CopyRegToProfileData(HKEY_LOCAL_MACHINE, c.name, false)) << c.why;
    EXPECT_FALSE(pd_.RemoveProfileRegData(HKEY_LOCAL_MACHINE, c.name, false)) << c.why;
    // The size is both input and output, so it is set again for each name.
    DWORD cb = 4;
    BYTE buf[4];
    EXPECT_FALSE(pd_.GetProfileRegData(HKEY_LOCAL_MACHINE, c.name, "JwX", 0, buf, &cb, false)) << c.why;
  }
  // Nothing reached the printer key above the driver data.
  EXPECT_FALSE(KeyValue("System\\CurrentControlSet\\Control\\Print\\Printers\\QV Colour Demo", "JwX"));
}

TEST_F(ProfilesTest, ProfileDevModeLargerThanTheCurrentIsRefused) {
  std::vector<BYTE> cur = Current();
  ASSERT_FALSE(cur.empty());
  std::vector<BYTE> big(cur.size() + 64, 0);
  std::memcpy(big.data(), cur.data(), cur.size());
  // dmDriverExtra grows with the buffer, so the DEVMODE is consistent in itself and 64 bytes
  // larger than the current one. The 9 copies would show up in Current() if any of it were taken
  // over.
  reinterpret_cast<DEVMODEW*>(big.data())->dmDriverExtra += 64;
  reinterpret_cast<DEVMODEW*>(big.data())->dmCopies = 9;
  EXPECT_FALSE(pd_.SetProfileDevModeW(reinterpret_cast<DEVMODEW*>(big.data())));
  EXPECT_EQ(Current(), cur);

  // The same change at the current size is accepted, which shows that the size alone caused the
  // refusal above.
  std::vector<BYTE> same = cur;
  reinterpret_cast<DEVMODEW*>(same.data())->dmCopies = 9;
  ASSERT_TRUE(pd_.SetProfileDevModeW(reinterpret_cast<DEVMODEW*>(same.data())));
  EXPECT_EQ(pd_.GetDevModeW()->dmCopies, 9);
  // GetProfileDevModeW is given no buffer size, so the caller must supply room for the whole
  // current DEVMODE.
  std::vector<BYTE> out(cur.size());
  ASSERT_TRUE(pd_.GetProfileDevModeW(out.data()));
  EXPECT_EQ(out, same);

  // A stored profile DEVMODE larger than the current one is not restored either.
  Set("_big_Default DevMode", REG_BINARY, big.data(), static_cast<DWORD>(big.size()));
  EXPECT_FALSE(pd_.CopyProfileDataToDevMode(HKEY_LOCAL_MACHINE, "big", true));
  EXPECT_EQ(pd_.GetDevModeW()->dmCopies, 9);
}

TEST_F(ProfilesTest, SaveDefaultDevModeKeepsStoredCopiesInStep) {
  std::vector<BYTE> cur = Current();
  ASSERT_FALSE(cur.empty());
  // First run: the default profile's index and DEVMODE are created.
  ASSERT_TRUE(pd_.ProfileSaveDefaultDevMode(0));
  // The index record has 268 bytes: the value name from 0, its registry type at 260 and its data
  // size at 264, each of the last two 4 bytes long.
  std::vector<BYTE> index = Get("QVP_0000");
  ASSERT_EQ(index.size(), 268u);
  EXPECT_STREQ(reinterpret_cast<const char*>(index.data()), "Default DevMode");
  EXPECT_EQ(U32(index.data() + 260), REG_BINARY);
  EXPECT_EQ(U32(index.data() + 264), cur.size());
  EXPECT_EQ(Get("QVP_0000_Default DevMode").size(), cur.size());

  // Mode 0 with a stored default of the current size and an index writes nothing.
  std::vector<BYTE> marker(cur.size(), 0x5A);
  // The marker has the right size but is no DEVMODE. That it survives mode 0 shows that the
  // content is not examined.
  SetBytes("QVP_0000_Default DevMode", marker);
  ASSERT_TRUE(pd_.ProfileSaveDefaultDevMode(0));
  EXPECT_EQ(Get("QVP_0000_Default DevMode"), marker);

  // Mode 2 rewrites it and refits copies 1 to 24 onto the current layout; 25 stays.
  std::vector<BYTE> old = cur;
  auto* o = reinterpret_cast<DEVMODEW*>(old.data());
  // An altered driver version and 7 copies tell refitting from replacing: the version must come
  // from the current layout, while the user's copies must be kept.
  o->dmDriverVersion = 0x0077;
  o->dmCopies = 7;
  // 1 and 24 are the ends of the range that is refitted, 25 the first number beyond it. %04d turns
  // 1 into QVP_0001_Default DevMode.
  for (int n : {1, 24, 25}) {
    char name[40];
    std::snprintf(name, sizeof name, "QVP_%04d_Default DevMode", n);
    SetBytes(name, old);
  }
  ASSERT_TRUE(pd_.ProfileSaveDefaultDevMode(2));
  EXPECT_NE(Get("QVP_0000_Default DevMode"), marker);
  for (int n : {1, 24}) {
    char name[40];
    std::snprintf(name, sizeof name, "QVP_%04d_Default DevMode", n);
    std::vector<BYTE> v = Get(name);
    ASSERT_EQ(v.size(), cur.size()) << n;
    EXPECT_EQ(reinterpret_cast<DEVMODEW*>(v.data())->dmDriverVersion, reinterpret_cast<DEVMODEW*>(cur.data())->dmDriverVersion) << n;
    EXPECT_EQ(reinterpret_cast<DEVMODEW*>(v.data())->dmCopies, 7) << n;
  }
  // The whole value is compared, so even a change to the version field alone would be noticed.
  EXPECT_EQ(Get("QVP_0025_Default DevMode"), old);
}

TEST_F(ProfilesTest, ApplicationLinkMatchesTheProgramFileName) {
  // Builds one 616-byte link record: profile name from 0, program file name from 576, profile
  // number at 608, a flag byte at 612. The names are copied without a length check, so a program
  // name must stay under 32 characters, or it runs into the number. The zero filling ends both
  // strings.
  auto record = [](const char* profile, const char* app, DWORD number, BYTE linked) {
    std::vector<BYTE> r(616, 0);
    std::strcpy(reinterpret_cast<char*>(r.data()), profile);
    std::strcpy(reinterpret_cast<char*>(r.data() + 576), app);
    std::memcpy(r.data() + 608, &number, 4);
    r[612] = linked;
    return r;
  };
  std::vector<BYTE> data = record("Letters", "winword.exe", 3, 1);
  std::vector<BYTE> second = record("Sheets", "EXCEL.EXE", 5, 0);
  data.insert(data.end(), second.begin(), second.end());
  const DWORD count = 2;
  // The count and the data have to agree: two records make 2 * 616 = 1232 bytes.
  Set("QvProfileAppCount", REG_DWORD, &count, 4);
  SetBytes("QvProfileAppData", data);

  struct Case {
    const char* path;
    bool match;
    DWORD number;
    const char* why;
  };
  // Only the last component of the path is compared, as a whole and without regard to case. A name
  // without an extension is tried as its .exe, so winword finds winword.exe, while winword.bin
  // does not.
  const Case cases[] = {
      {"c:\\program files\\office\\winword.exe", true, 3, "the same file name"},
      {"C:\\OFFICE\\WINWORD.EXE", true, 3, "case is ignored"},
      {"c:\\tools\\mywinword.exe", false, 0, "only a part of the file name"},
      {"c:\\winword.exe.bak\\other.exe", false, 0, "the name in a folder"},
      {"d:\\excel.exe", true, 5, "the second record"},
      {"z:\\usr\\bin\\winword", true, 3, "a program without an extension is its .exe"},
      {"z:\\usr\\bin\\winword.bin", false, 0, "another extension"},
      {"", false, 0, "no program"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pd_.FindApplicationProfile(c.path), c.match) << c.why;
    // The number is checked only after a match; what it holds after a failed search is not part of
    // the rule.
    if (c.match) {
      EXPECT_EQ(pd_.GetApplicationProfileNumber(), c.number) << c.why;
    }
  }
  ASSERT_TRUE(pd_.FindApplicationProfile("c:\\x\\winword.exe"));
  EXPECT_EQ(pd_.GetApplicationProfileName(), "Letters");
  // Bit 12 of lockFlags follows the flag byte of the matched record. Searching for winword (1)
  // first and excel (0) second shows that the bit is also cleared, not just set.
  EXPECT_NE(pd_.GetPrinterSetup()->lockFlags & (1u << 12), 0u);
  ASSERT_TRUE(pd_.FindApplicationProfile("c:\\x\\excel.exe"));
  EXPECT_EQ(pd_.GetPrinterSetup()->lockFlags & (1u << 12), 0u);

  // A list longer than its count does not read.
  const DWORD one = 1;
  // One record would need 616 bytes but 1232 are stored, so the whole list is refused, although
  // its first record would match.
  Set("QvProfileAppCount", REG_DWORD, &one, 4);
  EXPECT_FALSE(pd_.FindApplicationProfile("c:\\x\\winword.exe"));
}

// With profile association on, loading the DEVMODE takes the linked profile of the running
// program; the shell, an unlinked program and a link whose profile is gone take the printer's.
TEST_F(ProfilesTest, LoadingTakesTheRunningProgramsLinkedProfile) {
  std::vector<BYTE> stored = Current();
  ASSERT_FALSE(stored.empty());
  const SHORT printerCopies = reinterpret_cast<DEVMODEW*>(stored.data())->dmCopies;
  // The linked profile is recognised by its 7 copies, so the printer's own DEVMODE must not have
  // the same number.
  ASSERT_NE(printerCopies, 7);
  reinterpret_cast<DEVMODEW*>(stored.data())->dmCopies = 7;
  // The link's profile number picks the value: 3 leads to QVP_0003_Default DevMode.
  SetBytes("QVP_0003_Default DevMode", stored);
  std::vector<BYTE> link(616, 0);
  std::strcpy(reinterpret_cast<char*>(link.data()), "Seven");
  std::strcpy(reinterpret_cast<char*>(link.data() + 576), "Report.exe");
  const DWORD number = 3;
  std::memcpy(link.data() + 608, &number, 4);
  std::vector<BYTE> gone = link;
  std::strcpy(reinterpret_cast<char*>(gone.data() + 576), "gone.exe");
  // No QVP_0009 value is stored, so this link leads nowhere and loading has to fall back to the
  // printer's DEVMODE.
  const DWORD missing = 9;
  std::memcpy(gone.data() + 608, &missing, 4);
  link.insert(link.end(), gone.begin(), gone.end());
  const DWORD count = 2;
  Set("QvProfileAppCount", REG_DWORD, &count, 4);
  SetBytes("QvProfileAppData", link);

  struct Case {
    const char16_t* program;
    bool associate;
    SHORT copies;
    const char* why;
  };
  const Case cases[] = {
      {u"C:\\Apps\\REPORT.EXE", true, 7, "the linked program"},
      {u"C:\\Apps\\report.exe", false, printerCopies, "association off"},
      {u"C:\\Windows\\explorer.exe", true, printerCopies, "the shell"},
      {u"C:\\Apps\\other.exe", true, printerCopies, "a program without a link"},
      {u"C:\\Apps\\gone.exe", true, printerCopies, "a link to a profile that is gone"},
  };
  for (const Case& c : cases) {
    qv::platform::SetProgramPath(c.program);
    PRINTER_SETUP_BLOCK* setup = pd_.GetPrinterSetup();
    ASSERT_NE(setup, nullptr);
    // Bit 11 switches the association. It is changed in the block that pd_ itself uses, so it
    // takes effect at the next load without being stored.
    setup->lockFlags = c.associate ? (setup->lockFlags | (1u << 11)) : (setup->lockFlags & ~(1u << 11));
    // Drops the loaded DEVMODE so that the next GetDevModeW loads again for the new program path;
    // otherwise the result of the previous case would be returned.
    pd_.FreeDevModeW();
    DEVMODEW* dm = pd_.GetDevModeW();
    ASSERT_NE(dm, nullptr) << c.why;
    EXPECT_EQ(dm->dmCopies, c.copies) << c.why;
    EXPECT_EQ(pd_.IsApplicationDevMode(), c.copies == 7) << c.why;
    EXPECT_EQ(dm->dmSize + dm->dmDriverExtra, stored.size()) << c.why;
    if (c.copies == 7) {
      std::vector<BYTE> now = Current();
      const auto* main = reinterpret_cast<const MAIN_PRIVATE_DATA*>(Section(now, PRIVATE_DATA_ID_MAIN));
      ASSERT_NE(main, nullptr);
      // Only the link record carries the name "Seven", so loading must have written it into the
      // main section.
      EXPECT_STREQ(main->profileName, "Seven");
    }
  }
  // The program path is kept outside the fixture, so it is emptied here for the tests that follow.
  qv::platform::SetProgramPath(u"");
}

TEST_F(ProfilesTest, FittingAStoredDevMode) {
  std::vector<BYTE> stored = Current();
  ASSERT_FALSE(stored.empty());
  reinterpret_cast<DEVMODEW*>(stored.data())->dmCopies = 4;
  PRIVATE_SECTION_HEADER* wm = Section(stored, PRIVATE_DATA_ID_WATERMARK);
  ASSERT_NE(wm, nullptr);
  // The position code is the DWORD at byte 192 of the section, so the section must reach 192 + 4 =
  // 196 bytes.
  ASSERT_GE(wm->dwSize, 196u);
  struct Case {
    WORD version;
    DWORD stored;
    DWORD fitted;
    const char* why;
  };
  // In a version 306 section, code 1 becomes 2 and 0 becomes 3, while 4 is kept. In version 307
  // the same 1 stays 1, so the section's version decides whether codes are turned.
  const Case cases[] = {
      {306, 1, 2, "older position codes are turned"},
      {306, 0, 3, "the first code"},
      {306, 4, 4, "outside the codes"},
      {307, 1, 1, "the current layout"},
  };
  for (const Case& c : cases) {
    wm = Section(stored, PRIVATE_DATA_ID_WATERMARK);
    wm->wVersion = c.version;
    std::memcpy(reinterpret_cast<BYTE*>(wm) + 192, &c.stored, 4);
    // Each case starts without a loaded DEVMODE, so nothing from the previous fitting can
    // influence it.
    pd_.FreeDevModeW();
    std::vector<BYTE> fitted = pd_.FitStoredDevMode(stored.data(), stored.size());
    ASSERT_FALSE(fitted.empty()) << c.why;
    EXPECT_EQ(reinterpret_cast<DEVMODEW*>(fitted.data())->dmCopies, 4) << c.why;
    PRIVATE_SECTION_HEADER* out = Section(fitted, PRIVATE_DATA_ID_WATERMARK);
    ASSERT_NE(out, nullptr) << c.why;
    EXPECT_EQ(U32(reinterpret_cast<BYTE*>(out) + 192), c.fitted) << c.why;
  }

  // A stored DEVMODE cut short: the sections it lacks keep the default, nothing is read past it.
  pd_.FreeDevModeW();
  // Keeps the public part and 40 bytes of the private area, while dmDriverExtra still claims the
  // full size. Only the size passed along tells FitStoredDevMode where the data really ends.
  std::vector<BYTE> cut(stored.begin(), stored.begin() + sizeof(DEVMODEW) + 40);
  std::vector<BYTE> fitted = pd_.FitStoredDevMode(cut.data(), cut.size());
  ASSERT_FALSE(fitted.empty());
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(fitted.data())->dmCopies, 4);
  // Forty bytes cannot hold a whole main section, so the one found here comes from the default.
  EXPECT_NE(Section(fitted, PRIVATE_DATA_ID_MAIN), nullptr);
}

TEST_F(ProfilesTest, StoredOutputBinBecomesTheModelIndex) {
  ASSERT_NE(pd_.GetDevModeW(), nullptr);
  const LONG count = pd_.GetModelRecordCount(6);
  // More than one bin is needed: with a single one, the last bin would be bin 0, which is also the
  // fallback tested below.
  ASSERT_GT(count, 1);
  // The value id of the last output bin of the model.
  const auto* last = reinterpret_cast<const BYTE*>(pd_.GetModelRecord(6, static_cast<WORD>(count - 1)));
  WORD valueId;
  std::memcpy(&valueId, last + 14, 2);

  std::vector<BYTE> dm = Current();
  auto* main = reinterpret_cast<MAIN_PRIVATE_DATA*>(Section(dm, PRIVATE_DATA_ID_MAIN));
  ASSERT_NE(main, nullptr);
  // A stored bin is written as 1000 plus its value id, which sets it apart from a plain index;
  // value id 5, for instance, would be stored as 1005.
  main->outputBinIndex = static_cast<WORD>(1000 + valueId);
  pd_.ResolveStoredOutputBin(reinterpret_cast<DEVMODEW*>(dm.data()));
  main = reinterpret_cast<MAIN_PRIVATE_DATA*>(Section(dm, PRIVATE_DATA_ID_MAIN));
  // The record's own index, or the first enabled bin with that value id.
  bool found = false;
  for (LONG i = 0; i < count; ++i) {
    WORD v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(pd_.GetModelRecord(6, static_cast<WORD>(i))) + 14, 2);
    // Bins may share a value id, so the test accepts any index whose record carries it instead of
    // insisting on the last one.
    if (v == valueId && main->outputBinIndex == i) found = true;
  }
  EXPECT_TRUE(found) << main->outputBinIndex;

  // No record with the value id: bin 0 and the finishing bits cleared.
  auto* bytes = reinterpret_cast<BYTE*>(main);
  // 1900 stands for value id 900, which the model is expected not to have.
  main->outputBinIndex = 1000 + 900;
  // The bits are set beforehand so that clearing them can be seen. The same is done with bit 9 of
  // the word at 430 and bit 15 of the word at 432.
  DWORD flags = U32(bytes + 16) | (1u << 3) | (1u << 10);
  std::memcpy(bytes + 16, &flags, 4);
  const WORD w430 = 1u << 9, w432 = 1u << 15;
  std::memcpy(bytes + 430, &w430, 2);
  std::memcpy(bytes + 432, &w432, 2);
  pd_.ResolveStoredOutputBin(reinterpret_cast<DEVMODEW*>(dm.data()));
  EXPECT_EQ(main->outputBinIndex, 0);
  EXPECT_EQ(U32(bytes + 16) & ((1u << 3) | (1u << 10)), 0u);
  WORD r430, r432;
  std::memcpy(&r430, bytes + 430, 2);
  std::memcpy(&r432, bytes + 432, 2);
  // Both words held nothing but the one bit set above, so clearing it leaves 0.
  EXPECT_EQ(r430, 0);
  EXPECT_EQ(r432, 0);

  // A plain index stays.
  main->outputBinIndex = 1;
  pd_.ResolveStoredOutputBin(reinterpret_cast<DEVMODEW*>(dm.data()));
  EXPECT_EQ(main->outputBinIndex, 1);
}

}  // namespace
