// The module protocol of the main feature set, the render module and an output module (the
// minimal one of the tests), loaded from the driver directory by file name as the job and the
// module host load them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "CApiFeatureSet.h"
#include "CApiPDL.h"
#include "CApiRender.h"
#include "modules/CModuleMgr.h"
#include "module_registry.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"
#include "root_fixture.h"
#include "testing/fake_module_mgr.h"

namespace {

// Checks the module protocol from the outside: each row of one table names a library and the
// answers expected from it, and the protocol tests run the same steps over the rows. A library is
// loaded by file name from the configured driver directory, so the fixtures copy the built modules
// there before a test loads one. The protocol tests call the exported entry points directly and
// keep the records in a fake manager. The host tests at the end go through the real printer data
// and module manager instead, where records outlive a single call.
struct ModuleRow {
  const char* library;
  const char* lowerCaseClass;
  const char* kind;
  // The identity of a module in the records: installing again finds its own record by this number,
  // not by the record's name.
  DWORD id;
  // Compared with the installed record letter by letter, so the mixed case of the first row
  // matters, although the library name beside it is spelled differently.
  const char* file;
  const char* engineClass;
  const char* uiClass;
  DWORD flags;
  WORD block;
  int dataSizeResult;  // command 605
  // Stays 0 where the command answers 10, since the test sets its variable to 0 before the call.
  DWORD dataSize;
  // Expected in bStandard of the query's answer, which is filled in even before the module is
  // installed.
  BYTE autoInstall;
};

const ModuleRow kModules[] = {
    {"QWFS31RT", "cmainfeatureset", "FeatureSet", 1, "QWFs31RT.dll", "CMainFeatureSet", "CMainControlSets", 0x300, 1,
     0, 1008, 1},
    {"QWRG31RT", "crendergdi2", "Render", 1223, "QWRG31RT.dll", "CRenderGdi2", "CRenderControlSets", 0x300, 100, 10,
     0, 1},
    {"QWMP31RT", "cminimalpdl", "PDL", 5911, "QWMP31RT.dll", "CMinimalPdl", "CMinimalPdlControlSet", 0x100, 0, 10, 0,
     0},
};

// Owns one loaded library for a scope. Objects and function pointers taken from it must not be
// used after the scope ends, as their code may be unloaded with it. A failed load leaves a null
// handle, so tests assert on the handle or an entry point before calling anything.
class Library {
 public:
  explicit Library(const char* name) {
    const std::string dll = std::string(name) + ".DLL";
    // Widens byte by byte, which is right for ASCII names such as those in the table.
    const std::u16string wide(dll.begin(), dll.end());
    h_ = LoadLibraryW(wide.c_str());
  }
  ~Library() {
    if (h_ != nullptr) FreeLibrary(h_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  HMODULE handle() const { return h_; }
  PFN_GetClass getClass() const { return reinterpret_cast<PFN_GetClass>(GetProcAddress(h_, "GetClass")); }
  PFN_RunQVModuleCmd command() const {
    return reinterpret_cast<PFN_RunQVModuleCmd>(GetProcAddress(h_, "RunQVModuleCmd"));
  }
  PFN_InstallModule install() const { return reinterpret_cast<PFN_InstallModule>(GetProcAddress(h_, "InstallModule")); }
  std::u16string path() const {
    // The zeroed buffer makes the result an empty string if the call writes nothing.
    WCHAR p[260] = {};
    GetModuleFileNameW(h_, p, 260);
    return p;
  }

 private:
  HMODULE h_ = nullptr;
};

// Where the build put a module's library: the minimal output module is a test module, built
// out of the driver directory.
std::string BuiltLibrary(const ModuleRow& m) {
  // The comparison goes through std::string because the field is a char pointer, and == on two
  // pointers would compare addresses.
  const std::string dir = std::string(m.library) == "QWMP31RT" ? QV_MINPDL_DIR : QV_DRIVER_DIR;
  return dir + "/" + m.library + ".so";
}

// Copies the modules' libraries into a driver directory, where they load by file name.
void CopyModules(const std::string& driverDir) {
  for (const ModuleRow& m : kModules) {
    std::error_code ec;
    // Without an overwrite option an existing target is an error, so the directory must not hold
    // these libraries yet. The assertion leaves this function only; callers have to look at
    // HasFatalFailure themselves.
    std::filesystem::copy_file(BuiltLibrary(m), driverDir + "/" + m.library + ".so", ec);
    ASSERT_FALSE(ec) << BuiltLibrary(m) << ": " << ec.message();
  }
}

// Deletes an object of GetClass through the interface of its module's kind.
void DeleteObject(const ModuleRow& m, void* object) {
  // The object arrives as void*, so the cast must name the very interface GetClass returned it as.
  // Deleting null does nothing, which lets a test call this after a failed expectation.
  if (std::string(m.kind) == "FeatureSet") delete static_cast<CApiFeatureSet*>(object);
  if (std::string(m.kind) == "Render") delete static_cast<CApiRender*>(object);
  if (std::string(m.kind) == "PDL") delete static_cast<CApiPDL*>(object);
}

// The modules load from a driver directory of the suite's own, copied once: each library is
// loaded from one file for the whole suite, as from the build's driver directory.
class ModuleProtocolTest : public qv::umcore_test::RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    if (HasFatalFailure()) return;
    if (driverDir_.empty()) {
      std::string tmpl = (std::filesystem::temp_directory_path() / "qv-modules-XXXXXX").string();
      ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
      CopyModules(tmpl);
      // driverDir_ is set only after a complete copy. A partial directory is removed here and the
      // next test tries again with a new one.
      if (HasFatalFailure()) {
        std::error_code ec;
        std::filesystem::remove_all(tmpl, ec);
        return;
      }
      driverDir_ = tmpl;
    }
    // Set for each test, not just for the one that made the copy, and after the base class has
    // done its own set-up.
    qv::platform::Config().driverDir = driverDir_;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    if (!driverDir_.empty()) std::filesystem::remove_all(driverDir_, ec);
    driverDir_.clear();
  }
  static inline std::string driverDir_;
};

// The object is deleted while the library is still loaded, since its destructor is the library's
// code. An unknown class gives null even with the right interface version.
TEST_F(ModuleProtocolTest, GetClassTakesTheClassNameWithoutRegardToCase) {
  for (const ModuleRow& m : kModules) {
    SCOPED_TRACE(m.library);
    Library lib(m.library);
    ASSERT_NE(lib.handle(), nullptr);
    ASSERT_NE(lib.getClass(), nullptr);
    ASSERT_NE(lib.command(), nullptr);
    ASSERT_NE(lib.install(), nullptr);
    void* object = lib.getClass()(m.lowerCaseClass, MODULE_INTERFACE_VERSION);
    EXPECT_NE(object, nullptr);
    DeleteObject(m, object);
    EXPECT_EQ(lib.getClass()("CNoSuchClass", MODULE_INTERFACE_VERSION), nullptr);
  }
}

// The class name is a valid one, so the version alone causes the refusal. The number appears
// behind "0.", so 13 reads as 0.13. The list of boxes is cleared for each row because exactly one
// is expected.
TEST_F(ModuleProtocolTest, AnotherInterfaceVersionShowsTheMismatchBox) {
  for (const ModuleRow& m : kModules) {
    SCOPED_TRACE(m.library);
    Library lib(m.library);
    ASSERT_NE(lib.getClass(), nullptr);
    qv::platform::ClearShownMessageBoxes();
    EXPECT_EQ(lib.getClass()(m.engineClass, 13), nullptr);
    const auto boxes = qv::platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Driver Version:\t0.13\nModule Version:\t0.14");
    EXPECT_EQ(boxes[0].caption, u"Driver version mismatch!");
    EXPECT_EQ(boxes[0].type & MB_ICONERROR, MB_ICONERROR);
    EXPECT_EQ(boxes[0].owner, nullptr);
  }
}

// Follows one record through its life: not installed, enabled, removed. The manager starts empty,
// so the record gets number 1, as in "Render1". The file version is given to the manager under the
// library's own path before the first query, which reports it while the registered version is
// still 0; after the install both are equal.
TEST_F(ModuleProtocolTest, InstallQueryAndUninstall) {
  for (const ModuleRow& m : kModules) {
    SCOPED_TRACE(m.library);
    Library lib(m.library);
    ASSERT_NE(lib.command(), nullptr);
    qv::testing::FakeModuleMgr mgr;
    mgr.SetFileVersion(lib.path(), 0x0003000100000007ull);
    const std::string name = std::string(m.kind) + "1";
    MODULE_STATE_INFO state{};
    EXPECT_EQ(lib.command()(MODULE_CMD_QUERY, &mgr, 0, &state), 0);
    EXPECT_EQ(state.dwState, MODULE_STATE_NOT_INSTALLED);
    EXPECT_EQ(std::u16string(state.szPath), lib.path());
    EXPECT_EQ(state.bStandard, m.autoInstall);
    EXPECT_EQ(state.qwFileVersion, 0x0003000100000007ull);
    EXPECT_EQ(state.qwRegisteredVersion, 0u);

    EXPECT_EQ(lib.command()(MODULE_CMD_INSTALL, &mgr, 0), 0);
    MODULE_REGISTRY_ENTRY r{};
    ASSERT_TRUE(mgr.GetModuleRegistryEntry(name.c_str(), &r));
    EXPECT_EQ(r.cbSize, 160u);
    EXPECT_STREQ(r.szEngineFile, m.file);
    EXPECT_STREQ(r.szEngineClass, m.engineClass);
    EXPECT_STREQ(r.szUIFile, m.file);
    EXPECT_STREQ(r.szUIClass, m.uiClass);
    EXPECT_EQ(r.dwModuleId, m.id);
    EXPECT_EQ(r.dwFlags, m.flags);
    EXPECT_EQ(r.dwReserved, 0u);
    EXPECT_EQ(r.qwFileVersion, 0x0003000100000007ull);
    EXPECT_EQ(r.wBlockId, m.block);
    EXPECT_EQ(r.wBlockSubId, 0);

    EXPECT_EQ(lib.command()(MODULE_CMD_QUERY, &mgr, 0, &state), 0);
    EXPECT_EQ(state.dwState, MODULE_STATE_ENABLED);
    EXPECT_EQ(state.qwRegisteredVersion, 0x0003000100000007ull);
    // A query needs somewhere to put its answer and returns 0xFFFF for null, whereas the data size
    // command accepts null and returns its usual result.
    EXPECT_EQ(lib.command()(MODULE_CMD_QUERY, &mgr, 0, nullptr), 0xFFFF);

    DWORD size = 0;
    EXPECT_EQ(lib.command()(MODULE_CMD_GET_DATA_SIZE, &mgr, 0, &size), m.dataSizeResult);
    EXPECT_EQ(size, m.dataSize);
    EXPECT_EQ(lib.command()(MODULE_CMD_GET_DATA_SIZE, &mgr, 0, nullptr), m.dataSizeResult) << "and writes nothing";
    EXPECT_EQ(lib.command()(603, &mgr, 0), 10);
    EXPECT_EQ(lib.command()(606, &mgr, 0), 10);

    EXPECT_EQ(lib.command()(MODULE_CMD_UNINSTALL, &mgr, 0), 0);
    EXPECT_FALSE(mgr.HasRecord(name));
    EXPECT_EQ(lib.command()(MODULE_CMD_UNINSTALL, &mgr, 0), 11) << "no record of the module left";
  }
}

// Three starting states, each with a fresh manager. Number 1 taken by another module: the install
// goes to 2, and a second install keeps the list at two records. Only number 2 taken: the gap at 1
// is filled. Number 1 is the module's own record without the load flag: the query reports it as
// disabled, with the version stored there.
TEST_F(ModuleProtocolTest, RecordNumberIsTheModulesOwnOrTheFirstFree) {
  for (const ModuleRow& m : kModules) {
    SCOPED_TRACE(m.library);
    Library lib(m.library);
    ASSERT_NE(lib.command(), nullptr);
    const std::string kind = m.kind;
    MODULE_REGISTRY_ENTRY other{};
    other.cbSize = 160;
    // An id that no row of the table uses, so the record counts as another module's.
    other.dwModuleId = 4711;
    other.dwFlags = MODULE_FLAG_LOAD;
    {
      qv::testing::FakeModuleMgr mgr;
      mgr.SetModuleRegistryEntry((kind + "1").c_str(), &other);
      EXPECT_EQ(lib.command()(MODULE_CMD_INSTALL, &mgr, 0), 0);
      EXPECT_EQ(lib.command()(MODULE_CMD_INSTALL, &mgr, 0), 0);
      MODULE_REGISTRY_ENTRY r{};
      ASSERT_TRUE(mgr.GetModuleRegistryEntry((kind + "2").c_str(), &r));
      EXPECT_EQ(r.dwModuleId, m.id) << "behind the other module, rewritten in place";
      EXPECT_EQ(mgr.ListLength(m.kind), 2);
    }
    {
      qv::testing::FakeModuleMgr mgr;
      mgr.SetModuleRegistryEntry((kind + "2").c_str(), &other);
      EXPECT_EQ(lib.command()(MODULE_CMD_INSTALL, &mgr, 0), 0);
      MODULE_REGISTRY_ENTRY r{};
      ASSERT_TRUE(mgr.GetModuleRegistryEntry((kind + "1").c_str(), &r));
      EXPECT_EQ(r.dwModuleId, m.id) << "the first missing number, whatever follows";
    }
    {
      qv::testing::FakeModuleMgr mgr;
      MODULE_REGISTRY_ENTRY disabled{};
      disabled.cbSize = 160;
      disabled.dwModuleId = m.id;
      disabled.dwFlags = MODULE_FLAG_REQUIRED;
      disabled.qwFileVersion = 42;
      mgr.SetModuleRegistryEntry((kind + "1").c_str(), &disabled);
      MODULE_STATE_INFO state{};
      EXPECT_EQ(lib.command()(MODULE_CMD_QUERY, &mgr, 0, &state), 0);
      EXPECT_EQ(state.dwState, MODULE_STATE_DISABLED);
      EXPECT_EQ(state.qwRegisteredVersion, 42u);
    }
  }
}

// Result 1 means the manager supports no plug-ins, which stops the feature set and the render
// module; result 5 means the record could not be written, and holds for all rows.
TEST_F(ModuleProtocolTest, InstallRefusals) {
  for (const ModuleRow& m : kModules) {
    SCOPED_TRACE(m.library);
    Library lib(m.library);
    ASSERT_NE(lib.command(), nullptr);
    // The minimal output module installs as the PDF module does, plug-ins or not.
    const bool precondition = std::string(m.kind) != "PDL";
    qv::testing::FakeModuleMgr noPlugIns;
    noPlugIns.SetPlugInSupported(false);
    EXPECT_EQ(lib.command()(MODULE_CMD_INSTALL, &noPlugIns, 0), precondition ? 1 : 0);
    qv::testing::FakeModuleMgr failing;
    failing.SetWriteFails(true);
    EXPECT_EQ(lib.command()(MODULE_CMD_INSTALL, &failing, 0), 5);
  }
}

// The value named "Install Path" holds the printer's name, not a path.
TEST_F(ModuleProtocolTest, MainModuleNotesThePrinterItWasInstalledFor) {
  Library lib("QWFS31RT");
  qv::testing::FakeModuleMgr mgr;
  ASSERT_EQ(lib.command()(MODULE_CMD_INSTALL, &mgr, 0), 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zezuzir Adur\\Shared Files", 0, KEY_READ, &key), ERROR_SUCCESS);
  char value[64] = {};
  // One byte less than the buffer, so a zero always follows the text. strnlen then drops a
  // terminator that the returned size may include.
  DWORD size = sizeof value - 1;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Install Path", nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::string(value, strnlen(value, size)), "Test Printer");
}

// The module host of the printer data installs the driver directory's modules by their own
// commands when the printer is set up: the main feature set and the render module by
// themselves (their auto-install byte is 1), the minimal output module on request.
class ModuleHostTest : public printerdatatest::PrinterDataTest {
 protected:
  // The copy comes after the base set-up, which provides driverDir_, and before a test sets up the
  // printer, because that is when the standard modules are installed from there.
  void SetUp() override {
    PrinterDataTest::SetUp();
    if (HasFatalFailure()) return;
    CopyModules(driverDir_);
  }
  // The result of the lookup is ignored: r starts zeroed, and the tests read cbSize 0 as "no such
  // record".
  static MODULE_REGISTRY_ENTRY Record(CPrinterData& pd, const char* name) {
    MODULE_REGISTRY_ENTRY r{};
    pd.GetModuleRegistryEntry(name, &r);
    return r;
  }
};

TEST_F(ModuleHostTest, PrinterSetUpInstallsTheStandardModules) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
  ASSERT_TRUE(pd.InstallDriverData());
  EXPECT_STREQ(Record(pd, "FeatureSet1").szEngineClass, "CMainFeatureSet");
  EXPECT_STREQ(Record(pd, "Render1").szEngineClass, "CRenderGdi2");
  EXPECT_EQ(Record(pd, "PDL1").cbSize, 0u) << "the minimal output module is not a standard module";

  // A second manager, opened by the printer's name. What it adds or removes is read back through
  // pd, so both must work on the same stored records.
  CModuleMgr mgr(printerdatatest::kPrinter);
  const std::u16string driverDir = pd.GetDriverDirectory();
  // The file name is appended directly, so the driver directory has to end with its separator.
  ASSERT_EQ(mgr.AddModule((driverDir + u"QWMP31RT.dll").c_str(), 0), 0);
  EXPECT_STREQ(Record(pd, "PDL1").szEngineClass, "CMinimalPdl");
  DWORD size = 0;
  EXPECT_TRUE(mgr.QueryModuleInfo((driverDir + u"QWFS31RT.dll").c_str(), &size));
  EXPECT_EQ(size, 1008u);
  MODULE_STATE_INFO state{};
  EXPECT_EQ(mgr.QueryModuleState((driverDir + u"QWRG31RT.dll").c_str(), &state), 0);
  EXPECT_EQ(state.dwState, MODULE_STATE_ENABLED);
  EXPECT_EQ(mgr.RemoveModule((driverDir + u"QWMP31RT.dll").c_str(), 0), 0);
  EXPECT_EQ(Record(pd, "PDL1").cbSize, 0u);
}

}  // namespace
