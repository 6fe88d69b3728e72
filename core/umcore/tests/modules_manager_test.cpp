// CModuleMgr over the platform's spooler and store, with the test module libraries of
// tests/modules copied into the driver directory of a private root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modules/CModuleMgr.h"
#include "modules/ModuleLibraryCache.h"
#include "modules/ModuleRegistry.h"
#include "platform/config.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace fs = std::filesystem;
using qv::platform::Config;

namespace {

constexpr char16_t kPrinter[] = u"QV Module Printer";
// The order decides the indexes InstallAll produces: with FeatureSet1 taken, QWTF31RT becomes
// FeatureSet2, QWU131RT FeatureSet3 and QWU231RT FeatureSet4, while QWTO31RT and QWTR31RT open the
// PDL and Render lists.
const char* const kRoleModules[] = {"QWTF31RT", "QWTO31RT", "QWTR31RT", "QWU131RT", "QWU231RT"};

// Gives each test its own temporary root, driver directory, driver and printer, so records written
// by one test cannot reach the next. Tests build their CModuleMgr themselves, after SetUp has
// created the printer it opens by name.
class ModuleMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ResetConfig();
    std::string tmpl = (fs::temp_directory_path() / "qv-mod-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the writable buffer of tmpl; root_
    // is taken from it afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    Config().root = root_;
    Config().driverDir = root_ + "/driver";
    fs::create_directories(Config().driverDir);
    for (const char* m : kRoleModules) Copy(m);

    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = S(u"QV Module Driver");
    d.pEnvironment = S(u"Windows NT x86");
    d.pDriverPath = S(u"QWUC31RT.DLL");
    d.pDataFile = S(u"QVDEMO.MDX");
    d.pConfigFile = S(u"DEVO31VE.DLL");
    // The driver is registered before the printer, because AddPrinterW refers to it by name.
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
    PRINTER_INFO_2W p{};
    p.pPrinterName = S(kPrinter);
    p.pPortName = S(u"FILE:");
    p.pDriverName = S(u"QV Module Driver");
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(h, nullptr);
    DWORD one = 1;
    ASSERT_EQ(SetPrinterDataW(h, S(u"QvPluginSupport"), REG_DWORD, reinterpret_cast<LPBYTE>(&one), 4), 0u);
    ClosePrinter(h);
    // Boxes shown before the test body are dropped, so a test can expect an exact number of its
    // own.
    qv::platform::ClearShownMessageBoxes();
  }
  void TearDown() override {
    qv::platform::ResetConfig();
    std::error_code ec;
    // The error_code overload does not throw, so a directory that cannot be removed does not fail
    // the test.
    fs::remove_all(root_, ec);
  }

  // Copies under the .so name the build gives, although the tests ask for the module as .dll
  // through Path. copy_file without options refuses an existing target, so a test may add modules
  // outside kRoleModules but not repeat one of those.
  void Copy(const char* module) {
    fs::copy_file(std::string(QV_TEST_MODULE_DIR) + "/" + module + ".so",
                  Config().driverDir + "/" + module + ".so");
  }
  static std::u16string Path(const char* module) {
    return std::u16string(qv::platform::kDriverDirectory) + qv::U16FromUtf8(module) + u".dll";
  }
  // The Windows structures take non-const pointers, so the text needs writable storage that
  // outlives the call. Each string sits behind its own unique_ptr: a short string keeps its
  // characters inside the object, and moving it when the vector grows would leave earlier pointers
  // dangling. The storage lives until the fixture is destroyed.
  LPWSTR S(std::u16string s) {
    strings_.push_back(std::make_unique<std::u16string>(std::move(s)));
    return strings_.back()->data();
  }
  // A missing record fails the test but does not stop it; the caller then compares whatever is in
  // the entry, which starts out zeroed.
  static MODULE_REGISTRY_ENTRY Record(CModuleMgr& mgr, const char* name) {
    MODULE_REGISTRY_ENTRY e{};
    EXPECT_TRUE(mgr.GetModuleRegistryEntry(name, &e)) << name;
    return e;
  }
  // A failed ASSERT leaves this helper and not the calling test, which goes on with an incomplete
  // set of modules.
  static void InstallAll(CModuleMgr& mgr) {
    for (const char* m : kRoleModules) ASSERT_EQ(mgr.AddModule(Path(m).c_str(), 1), MODULE_RESULT_OK) << m;
  }

  std::string root_;
  std::vector<std::unique_ptr<std::u16string>> strings_;
};

TEST_F(ModuleMgrTest, FindModuleFilesReportsEveryRoleNotInstalled) {
  CModuleMgr mgr(kPrinter);
  MODULE_STATE_INFO info{};
  std::vector<std::u16string> found;
  // A directory starts the search and a null one continues it, so the manager holds the search
  // position between calls. The same info is filled anew for every file.
  for (bool more = mgr.FindModuleFiles(qv::platform::kDriverDirectory, &info); more;
       more = mgr.FindModuleFiles(nullptr, &info)) {
    EXPECT_EQ(info.dwState, MODULE_STATE_NOT_INSTALLED);
    // Four 16-bit parts, highest first: 0003, 0001, 0000, 0000.
    EXPECT_EQ(info.qwFileVersion, 0x0003000100000000ull);  // the project's 3.1.0.0
    std::u16string path = info.szPath;
    found.push_back(qv::ToUpper(path.substr(path.rfind(u'\\') + 1)));
  }
  EXPECT_EQ(found.size(), 5u);
  EXPECT_FALSE(mgr.FindModuleFiles(nullptr, &info)) << "the search is closed after the last file";
}

// The count each DEVMODE check takes reads the records by the record rule: a list ends at its
// first missing or empty value, a short value is zero behind, a longer one is cut to the
// record, and value names match in any case.
TEST_F(ModuleMgrTest, CountInstalledModulesReadsTheRecordsByTheRecordRule) {
  // One value to put in the store. blockId and subId go into a full record first, and bytes then
  // decides how much of it is stored, so an id behind the cut never reaches the store.
  struct Stored {
    const char* name;
    DWORD bytes;  // of the value; 0 stores an empty value
    WORD blockId;
    WORD subId;
  };
  const Stored stored[] = {
      {"FeatureSet1", MODULE_REGISTRY_ENTRY_SIZE, 60001, 7},
      {"featureset2", MODULE_REGISTRY_ENTRY_SIZE, 60002, 0},  // another case of the name
      {"FeatureSet3", 154, 60003, 9},                          // cut before the sub-id
      {"FeatureSet4", 0, 60004, 0},                            // empty: the list ends here
      {"FeatureSet5", MODULE_REGISTRY_ENTRY_SIZE, 60005, 0},  // behind the end: not counted
      {"PDL1", MODULE_REGISTRY_ENTRY_SIZE + 40, 50001, 2},     // longer than a record
      {"PDL3", MODULE_REGISTRY_ENTRY_SIZE, 50003, 0},          // behind the missing PDL2
      {"Render1", 100, 40001, 1},                              // cut before the ids
  };
  // A word holds the block id in its high half and the sub-id in its low half: 60001 and 7 give
  // 3932225543. The lists follow one another as FeatureSet, PDL, Render. FeatureSet3 loses its
  // sub-id 9 to the cut and keeps a zero low half; Render1 loses both ids but still counts, as 0.
  const DWORD expected[] = {(60001u << 16) | 7u, 60002u << 16, 60003u << 16, (50001u << 16) | 2u, 0u};
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(S(kPrinter), &h, nullptr));
  for (const Stored& v : stored) {
    // The buffer has room for a whole record even when fewer bytes are stored, since the memcpy
    // below always writes all of e. For the longer PDL1 value the 40 bytes behind the record stay
    // 0xEE, and none of them may show in the result.
    std::vector<BYTE> bytes(std::max<DWORD>(v.bytes, MODULE_REGISTRY_ENTRY_SIZE), 0xEE);
    MODULE_REGISTRY_ENTRY e{};
    e.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
    e.wBlockId = v.blockId;
    e.wBlockSubId = v.subId;
    std::memcpy(bytes.data(), &e, sizeof e);
    ASSERT_EQ(SetPrinterDataW(h, S(qv::U16FromUtf8(v.name)), REG_BINARY, bytes.data(), v.bytes), 0u) << v.name;
  }
  ClosePrinter(h);

  CModuleMgr mgr(kPrinter);
  DWORD count = 0;
  // With no buffer the call returns false and reports how many words it needs; the second call
  // passes a buffer of that size.
  EXPECT_FALSE(mgr.CountInstalledModules(nullptr, &count));
  ASSERT_EQ(count, std::size(expected));
  // The filler differs from every expected word, so a slot the call leaves unwritten fails the
  // comparison.
  std::vector<DWORD> words(count, 0xFFFFFFFFu);
  ASSERT_TRUE(mgr.CountInstalledModules(words.data(), &count));
  EXPECT_EQ(words, std::vector<DWORD>(std::begin(expected), std::end(expected)));
}

// Follows one set of records through their whole life. The steps build on each other: the indexes
// checked late in the test hold only if the earlier installs, the repeated install and the state
// changes left the lists as expected.
TEST_F(ModuleMgrTest, InstallListDisableEnableRemove) {
  CModuleMgr mgr(kPrinter);
  // The main feature set's place: the lists start at index 1.
  MODULE_REGISTRY_ENTRY main{};
  main.cbSize = 160;
  std::strcpy(main.szEngineFile, "QWFS31RT.dll");
  main.dwModuleId = MODULE_ID_MAIN;
  main.dwFlags = 0x300;
  // Must come before InstallAll. With index 1 of the feature sets taken, the test modules start at
  // FeatureSet2.
  ASSERT_TRUE(mgr.SetModuleRegistryEntry("FeatureSet1", &main));
  InstallAll(mgr);
  // Installing again overwrites in place.
  ASSERT_EQ(mgr.AddModule(Path("QWTF31RT").c_str(), 1), MODULE_RESULT_OK);

  MODULE_REGISTRY_ENTRY fs2 = Record(mgr, "FeatureSet2");
  EXPECT_STREQ(fs2.szEngineFile, "QWTF31RT.dll");
  EXPECT_EQ(fs2.dwFlags, 0x300u);
  MODULE_REGISTRY_ENTRY plugin = Record(mgr, "FeatureSet3");
  EXPECT_STREQ(plugin.szEngineFile, "QWU131RT.dll");
  // A plug-in's record is written by the manager's installer, so it carries the installer's class
  // names and not the "CTestEngine" that the other test modules write for themselves.
  EXPECT_STREQ(plugin.szEngineClass, "CApiPlugInFeatureSet");
  EXPECT_STREQ(plugin.szUIClass, "CApiPlugInModule");
  EXPECT_EQ(plugin.dwFlags, MODULE_FLAG_LOAD);
  EXPECT_EQ(plugin.wBlockId, 60001);
  EXPECT_EQ(plugin.wBlockSubId, 7);
  EXPECT_EQ(Record(mgr, "FeatureSet4").dwModuleId, 5122u);
  EXPECT_EQ(Record(mgr, "PDL1").dwFlags, 0x107u);
  EXPECT_EQ(Record(mgr, "Render1").dwModuleId, 5003u);

  DWORD count = 0;
  EXPECT_FALSE(mgr.ListModuleEntries(nullptr, &count));
  // The main feature set plus the five role modules.
  ASSERT_EQ(count, 6u);
  std::vector<MODULE_LIST_ITEM> items(count);
  // A buffer that is too small is refused as a whole, and the count is raised from 5 to the 6
  // entries needed.
  DWORD small = 5;
  EXPECT_FALSE(mgr.ListModuleEntries(items.data(), &small));
  EXPECT_EQ(small, 6u);
  ASSERT_TRUE(mgr.ListModuleEntries(items.data(), &count));
  // Items come list by list: 0 to 3 are FeatureSet1 to FeatureSet4, 4 is PDL1 and 5 is Render1.
  EXPECT_EQ(std::u16string(items[1].szFile), u"QWTF31RT.dll");
  EXPECT_EQ(items[4].bOptional, 1) << "the output module lacks the required flag";
  EXPECT_EQ(std::u16string(items[5].szFile), u"QWTR31RT.dll");
  std::vector<DWORD> words(count);
  ASSERT_TRUE(mgr.CountInstalledModules(words.data(), &count));
  // The words follow the same order as the items, so index 2 is FeatureSet3.
  EXPECT_EQ(words[2], (60001u << 16) | 7u) << "block id and sub-id of the level-110 plug-in";

  // Disable, again (no change), wrong case, enable.
  EXPECT_EQ(mgr.SetModuleState(u"QWU131RT.dll", 0, MODULE_STATE_DISABLED), MODULE_RESULT_OK);
  EXPECT_FALSE(mgr.IsEntryEnabled("FeatureSet", 3));
  EXPECT_EQ(mgr.SetModuleState(u"QWU131RT.dll", 0, MODULE_STATE_DISABLED), MODULE_RESULT_INVALID);
  // The file name must match the record exactly here, unlike the value names, the class names and
  // the library cache, which ignore case. The module stays disabled, as the query below confirms.
  EXPECT_EQ(mgr.SetModuleState(u"qwu131rt.dll", 0, MODULE_STATE_ENABLED), MODULE_RESULT_NOT_FOUND);
  MODULE_STATE_INFO state{};
  // Querying a disabled module succeeds; that it is disabled shows in dwState and not in the
  // result code.
  EXPECT_EQ(mgr.QueryModuleState(Path("QWU131RT").c_str(), &state), MODULE_RESULT_OK);
  EXPECT_EQ(state.dwState, MODULE_STATE_DISABLED);
  EXPECT_EQ(mgr.SetModuleState(u"QWU131RT.dll", 0, MODULE_STATE_ENABLED), MODULE_RESULT_OK);
  EXPECT_TRUE(mgr.IsEntryEnabled("FeatureSet", 3));

  // Removing the middle record moves the one behind it down and empties the last index.
  EXPECT_EQ(mgr.RemoveModule(Path("QWU131RT").c_str(), 1), MODULE_RESULT_OK);
  // Before the removal index 3 held QWU131RT and index 4 held QWU231RT with id 5122. Afterwards
  // 5122 is at 3 and index 4 is empty, so the list has no gap that would end it early.
  EXPECT_EQ(Record(mgr, "FeatureSet3").dwModuleId, 5122u);
  MODULE_REGISTRY_ENTRY e{};
  EXPECT_FALSE(mgr.GetModuleRegistryEntry("FeatureSet4", &e)) << "emptied, ends the list";
  EXPECT_EQ(mgr.RemoveModule(Path("QWU131RT").c_str(), 1), MODULE_RESULT_NOT_FOUND);
  // Removing index 1 of a list of one leaves it empty.
  EXPECT_EQ(mgr.RemoveModule(Path("QWTR31RT").c_str(), 1), MODULE_RESULT_OK);
  EXPECT_FALSE(mgr.GetModuleRegistryEntry("Render1", &e));
}

// Covers modules that the manager turns away. The different causes share one result code, so each
// case changes a single thing: the plug-in level, the file version, the file's presence, the path
// or the printer.
TEST_F(ModuleMgrTest, RefusalsAndVersionRules) {
  // Neither module is among those SetUp copies, so they must be added before the manager looks for
  // them.
  Copy("QWU331RT");
  Copy("QWTV31RT");
  CModuleMgr mgr(kPrinter);
  MODULE_STATE_INFO state{};
  // A marker value that a query would overwrite on success, so finding it unchanged proves that
  // nothing was written.
  state.dwState = 12345;
  EXPECT_EQ(mgr.QueryModuleState(Path("QWU331RT").c_str(), &state), MODULE_RESULT_NOT_MODULE);
  EXPECT_EQ(state.dwState, 12345u) << "level 123: refused before anything is written";
  EXPECT_EQ(mgr.AddModule(Path("QWU331RT").c_str(), 1), MODULE_RESULT_NOT_MODULE);
  EXPECT_EQ(mgr.AddModule(Path("QWTV31RT").c_str(), 1), MODULE_RESULT_NOT_MODULE) << "2.2.4.36";
  EXPECT_EQ(mgr.AddModule(Path("QWZZ31RT").c_str(), 1), MODULE_RESULT_NOT_MODULE) << "missing";
  EXPECT_EQ(mgr.AddModule(nullptr, 1), MODULE_RESULT_NOT_MODULE);

  // The same file installs without trouble for the fixture's printer, so this refusal can come
  // only from the printer name.
  CModuleMgr nobody(u"No Such Printer");
  EXPECT_EQ(nobody.QueryModuleState(Path("QWTF31RT").c_str(), &state), MODULE_RESULT_NOT_MODULE)
      << "the version rules need the printer's driver";
}

TEST_F(ModuleMgrTest, GetClassVersionMismatchShowsTheBox) {
  HMODULE module = LoadLibraryW(Path("QWTF31RT").c_str());
  ASSERT_NE(module, nullptr);
  auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass"));
  ASSERT_NE(getClass, nullptr);
  // The class name is one the module knows, so the null result comes from the version alone.
  EXPECT_EQ(getClass("CTESTENGINE", 13), nullptr);
  auto shown = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, u"Driver version mismatch!");
  EXPECT_EQ(shown[0].text, u"Driver Version:\t0.13\nModule Version:\t0.14");
  EXPECT_EQ(shown[0].type, MB_ICONERROR);
  // 14 is the version the module accepts. No further box is expected, and the object now belongs
  // to this test.
  void* object = getClass("ctestengine", 14);
  EXPECT_NE(object, nullptr) << "class names ignore case";
  using PFN_Free = void (*)(void*);
  auto freeObject = reinterpret_cast<PFN_Free>(GetProcAddress(module, "FreeTestObject"));
  ASSERT_NE(freeObject, nullptr);
  // The object goes first: its destructor is code inside the module, and after FreeLibrary that
  // code may no longer be mapped.
  freeObject(object);
  FreeLibrary(module);
}

TEST_F(ModuleMgrTest, UpgradeRewritesOldRecordsOnly) {
  CModuleMgr mgr(kPrinter);
  MODULE_REGISTRY_ENTRY old{};
  old.cbSize = 100;
  std::strcpy(old.szEngineFile, "QWSW31RT.dll");
  // Stores just the first 100 bytes, the length of the older layout. The fields behind them are
  // absent from the store and read back as zero until the upgrade fills them in.
  ASSERT_TRUE(mgr.SetPrinterDataValue("FeatureSet1", REG_BINARY, &old, 100));
  MODULE_REGISTRY_ENTRY evil{};
  evil.cbSize = 100;
  std::strcpy(evil.szEngineFile, "..\\x");
  // Also an old record, so it does qualify for the upgrade; its file name climbs out of the driver
  // directory, which must keep the version lookup from following it.
  ASSERT_TRUE(mgr.SetPrinterDataValue("FeatureSet2", REG_BINARY, &evil, 100));
  mgr.UpgradeRegistryEntries();
  MODULE_REGISTRY_ENTRY e = Record(mgr, "FeatureSet1");
  EXPECT_EQ(e.cbSize, 160u);
  // The stored bytes end before the block id, so this value can come only from the upgrade.
  EXPECT_EQ(e.wBlockId, 60000);
  EXPECT_EQ(e.dwFlags, MODULE_FLAG_LOAD) << "the security watermark is not of the standard set";
  EXPECT_EQ(Record(mgr, "FeatureSet2").qwFileVersion, 0u) << "a path name is never looked up";
}

// A file name as a module record may hold it, whether it counts as plain, and the reason, which is
// printed when a check fails.
struct FileNameCase {
  const char* name;
  bool plain;
  const char* why;
};

TEST(ModuleFileName, OnlyPlainNamesInsideTheDriverDirectory) {
  const FileNameCase cases[] = {
      {"QWFS31RT.dll", true, "a module file name"},
      {"..\\x", false, "climbs out of the driver directory"},
      {"C:\\Windows\\x.dll", false, "absolute path"},
      {"C:x.dll", false, "drive-relative"},
      {"sub/x.dll", false, "forward slash"},
      {"..", false, "parent"},
      {"", false, "empty"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qv::modules::IsPlainModuleFileName(c.name), c.plain) << c.why;
    // Ties the two functions together: resolving gives an empty path exactly for the names that
    // are not plain, so a caller can test the path for emptiness.
    EXPECT_EQ(qv::modules::ResolveModuleFile(u"C:\\d\\", c.name).empty(), !c.plain) << c.why;
  }
  // The name fills the whole array without a terminator, as a damaged record might. The check has
  // to stop within these 32 bytes and refuse the name instead of reading on for a NUL.
  char unterminated[32];
  std::memset(unterminated, 'a', sizeof unterminated);
  EXPECT_FALSE(qv::modules::IsPlainModuleFileName(unterminated)) << "no NUL within the field";
}

TEST_F(ModuleMgrTest, LibraryCacheLoadsOnceAndForgetsAfterRelease) {
  ModuleLibraryCache::InitLock();
  HMODULE a = ModuleLibraryCache::Load("QWTF31RT.dll");
  ASSERT_NE(a, nullptr);
  // The cache compares names without regard to case and returns the handle it already holds.
  EXPECT_EQ(ModuleLibraryCache::Load("qwtf31rt.DLL"), a);
  EXPECT_EQ(ModuleLibraryCache::Load("NOSUCH.DLL"), nullptr);
  ModuleLibraryCache::Release();
  // After Release the cache loads nothing, not even a file it had before. The next test calls
  // InitLock again before its first Load.
  EXPECT_EQ(ModuleLibraryCache::Load("QWTF31RT.dll"), nullptr);
}

// DrvDisableDriver drops the list but keeps the libraries loaded; the library's unload frees
// what was dropped as well (LeakSanitizer watches the entries).
TEST_F(ModuleMgrTest, LibraryCacheFreesDroppedEntriesOnRelease) {
  ModuleLibraryCache::InitLock();
  HMODULE a = ModuleLibraryCache::Load("QWTF31RT.dll");
  ASSERT_NE(a, nullptr);
  // Drops the entries without unloading the libraries, so the next Load finds no entry and loads
  // the file a second time.
  ModuleLibraryCache::ForgetEntries();
  EXPECT_NE(GetModuleHandleW(u"QWTF31RT.dll"), nullptr) << "still loaded after the list is dropped";
  EXPECT_EQ(ModuleLibraryCache::Load("QWTF31RT.dll"), a) << "loaded again: the same library";
  ModuleLibraryCache::Release();
  // The library has been loaded twice by now, once for the dropped entry and once for the new one.
  // Had Release undone only the second, the module would still be found here.
  EXPECT_EQ(GetModuleHandleW(u"QWTF31RT.dll"), nullptr) << "both loads released";
}

}  // namespace

// The one rule every reader takes a module record by, over values of every length a store may
// hold: a record is read at once when it fits, and a value longer than the record is read whole
// (its length reported) with the record taken from its first bytes.
TEST(ModuleRecordRead, ValuesOfEveryLength) {
  struct Case {
    const char* why;
    int length;  // -1: no such value
    bool found;
  };
  const Case cases[] = {
      {"no value ends the list", -1, false},
      {"an empty value ends the list", 0, false},
      {"a record of the older layout", 100, true},
      {"a whole record", 160, true},
      {"a longer value: the record is its head", 200, true},
  };
  for (const Case& c : cases) {
    // Length -1 gives an empty vector as well; the reader below tells a missing value from an
    // empty one by c.length.
    std::vector<BYTE> stored(c.length > 0 ? size_t(c.length) : 0);
    // The bytes run from 1 to at most 200 and so are never zero. A zero in the record read back
    // can then come only from padding, not from stored data.
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = BYTE(i + 1);
    int reads = 0;
    // Stands in for the store. It reports the value's full length even when the buffer is too
    // small, which lets the caller size a second read. An empty value succeeds with length 0, so
    // ReadModuleRecord itself has to turn that into "not found".
    const qv::modules::PrinterValueReader read = [&](const char*, void* buffer, DWORD* pcb) {
      ++reads;
      const DWORD room = *pcb;
      *pcb = c.length < 0 ? 0 : DWORD(c.length);
      if (c.length < 0 || buffer == nullptr || room < stored.size()) return false;
      if (!stored.empty()) std::memcpy(buffer, stored.data(), stored.size());
      return true;
    };
    MODULE_REGISTRY_ENTRY e;
    // Filler in the record and a marker in cb show whether the function writes both in every case,
    // the failing ones included.
    std::memset(&e, 0xEE, sizeof e);
    DWORD cb = 12345;
    EXPECT_EQ(qv::modules::ReadModuleRecord(read, "FeatureSet1", &e, &cb), c.found) << c.why;
    const BYTE* got = reinterpret_cast<const BYTE*>(&e);
    if (c.found) {
      EXPECT_EQ(cb, DWORD(c.length)) << c.why;
      for (size_t i = 0; i < sizeof e; ++i) {
        // For the value of 100 bytes, bytes 0 to 99 must be 1 to 100 and bytes 100 to 159 zero.
        // For the one of 200 bytes the record ends with 160, while cb still reports 200.
        const BYTE want = i < stored.size() ? stored[i] : 0;
        ASSERT_EQ(got[i], want) << c.why << ": byte " << i;
      }
    } else {
      EXPECT_EQ(cb, 0u) << c.why;
      for (size_t i = 0; i < sizeof e; ++i) ASSERT_EQ(got[i], 0) << c.why << ": nothing kept of an old record";
    }
    // With 200 bytes the first read finds room for 160 and learns the length, and the second
    // fetches the whole value. A missing value must not cause a second attempt.
    EXPECT_EQ(reads, c.length > 160 ? 2 : 1) << c.why << ": a record that fits is read once";
  }
}

// A value that grows between the two reads of a long value is no record rather than a torn one.
TEST(ModuleRecordRead, ValueGrowingMeanwhileIsRefused) {
  DWORD length = 200;
  const qv::modules::PrinterValueReader read = [&](const char*, void* buffer, DWORD* pcb) {
    const DWORD room = *pcb;
    *pcb = length;
    const bool fits = buffer != nullptr && room >= length;
    // The value grows by 40 after every call. The first read reports 200, which exceeds the
    // record's 160; a second read with room for 200 then meets 240 and fails. A buffer sized from
    // the last report is therefore too small, and the function must give up instead of returning
    // part of a value.
    length += 40;
    if (fits) std::memset(buffer, 7, *pcb);
    return fits;
  };
  MODULE_REGISTRY_ENTRY e{};
  EXPECT_FALSE(qv::modules::ReadModuleRecord(read, "PDL1", &e));
}

// Records taken from one listing of the printer's values read as the same records read one by
// one from the store: names in any case, records of the older layout, longer and empty values,
// names that are not there, and a key with more values than the listing's first buffer holds.
TEST_F(ModuleMgrTest, RecordSnapshotReadsAsTheStore) {
  CModuleMgr mgr(kPrinter);
  std::vector<BYTE> value(320);
  // The pattern repeats only after 256 bytes, so the values taken below at offsets 0, 1 and 7
  // differ from one another and a mixed-up record is noticed.
  for (size_t i = 0; i < value.size(); ++i) value[i] = BYTE(3 * i + 1);
  ASSERT_TRUE(mgr.SetPrinterDataValue("FeatureSet1", REG_BINARY, value.data(), 160));
  ASSERT_TRUE(mgr.SetPrinterDataValue("FeatureSet2", REG_BINARY, value.data() + 7, 100));
  ASSERT_TRUE(mgr.SetPrinterDataValue("featureSET3", REG_BINARY, value.data() + 1, 300));
  ASSERT_TRUE(mgr.SetPrinterDataValue("PDL1", REG_BINARY, value.data(), 0));
  // Enough other values that the listing outgrows its first buffer.
  std::vector<BYTE> bulk(4000, 0x5A);
  // Six values of 4000 bytes add 24000 bytes to the listing, and their names match no module list.
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(mgr.SetPrinterDataValue(("Bulk" + std::to_string(i)).c_str(), REG_BINARY, bulk.data(), 4000));
  }
  HANDLE h = nullptr;
  std::u16string name = kPrinter;
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
  qv::modules::ModuleRecordSnapshot snapshot;
  // Reads the listing once, after all values are written; the lookups below are answered from it
  // without going back to the printer.
  ASSERT_TRUE(snapshot.Read(h));
  // Gives ReadModuleRecord direct access to the store, so its answers are the reference the
  // snapshot is compared with.
  const qv::modules::PrinterValueReader store = [&](const char* n, void* buffer, DWORD* pcb) {
    return mgr.ReadPrinterDataValue(n, buffer, pcb);
  };
  // FeatureSet4, PDL2 and Render1 were never stored and PDL1 is empty, so failed lookups have to
  // agree too.
  for (const char* n : {"FeatureSet1", "FEATURESET2", "FeatureSet3", "FeatureSet4", "PDL1", "PDL2", "Render1"}) {
    MODULE_REGISTRY_ENTRY fromStore, fromSnapshot;
    // The two records and the two lengths start out different. If either side leaves a byte or the
    // length unwritten, also for a name that is not found, the comparison fails.
    std::memset(&fromStore, 0x11, sizeof fromStore);
    std::memset(&fromSnapshot, 0x22, sizeof fromSnapshot);
    DWORD cbStore = 1, cbSnapshot = 2;
    const bool inStore = qv::modules::ReadModuleRecord(store, n, &fromStore, &cbStore);
    EXPECT_EQ(snapshot.Record(n, &fromSnapshot, &cbSnapshot), inStore) << n;
    EXPECT_EQ(cbSnapshot, cbStore) << n;
    EXPECT_EQ(std::memcmp(&fromStore, &fromSnapshot, sizeof fromStore), 0) << n;
  }
  MODULE_REGISTRY_ENTRY e{};
  EXPECT_TRUE(snapshot.Record("FeatureSet3", &e));
  EXPECT_EQ(std::memcmp(&e, value.data() + 1, sizeof e), 0) << "a longer value: the record is its head";
  ClosePrinter(h);
  // A failed read must also discard the earlier listing: FeatureSet1 was found before and may not
  // be answered from old data now.
  EXPECT_FALSE(snapshot.Read(nullptr)) << "no printer, no listing";
  EXPECT_FALSE(snapshot.Record("FeatureSet1", &e)) << "nothing kept of a failed one";
}
