// The feature-module entry over a module manager double: class names, the version check,
// install, uninstall, the state report and the other commands; then the test module QWFT31RT
// loaded as the core loads a module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CApiPlugIn.h"
#include "fm/FeatureModuleEntry.h"
#include "platform/config.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "fm_test_module.h"
#include "testing/fake_module_mgr.h"

using qv::fm::FEATURE_MODULE_VALUES;

namespace {

// Which factory made the last object.
enum class Made { kNone, kFeatureSet, kCollection };
// The two working factories set this, and a test resets it to kNone before asking for a class, so
// kNone afterwards means neither ran. ThrowingSet and FailingSet leave it alone.
Made g_made = Made::kNone;

// Kind 8 is its one telling answer: a caller that gets true for IsKind(8) holds a working
// CApiCommonFeatureSet pointer.
class FakeSet : public CApiCommonFeatureSet {
 public:
  void SetPrintJob(CApiPrintJob*) override {}
  void ResetJob() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }
  bool IsKind(int kind) override { return kind == 8; }
};

// The set is allocated for each call and belongs to the caller, who deletes it.
CApiCommonFeatureSet* MakeSet(HMODULE) {
  g_made = Made::kFeatureSet;
  return new FakeSet();
}
// A collection the tests never call: its address is enough to tell it apart.
CApiCtrlSetCollection* MakeCollection(HMODULE) {
  g_made = Made::kCollection;
  // Static storage gives an address that is never null and stays valid. It must not be deleted or
  // called through, which is why the tests delete an object only when g_made is kFeatureSet.
  static char storage;
  return reinterpret_cast<CApiCtrlSetCollection*>(&storage);
}
CApiCommonFeatureSet* ThrowingSet(HMODULE) { throw std::runtime_error("no memory"); }
CApiCommonFeatureSet* FailingSet(HMODULE) { return nullptr; }

// The security watermark module's values.
constexpr FEATURE_MODULE_VALUES kSecurity{
    "QWSW31RT.dll", "CSecurityWmark", "CControlSetSecurityWmark", "SecurityWmark",
    MODULE_ID_SECURITYWMARK, 60000, 196, MODULE_FLAG_LOAD, 0, 8000, 8032, 2507, "JwSecurityWmarkData",
    "JwSWmark.dll Caught any exception!", nullptr, &MakeSet, &MakeCollection};

// The module manager double, with the printer-data values a module writes.
class Manager : public qv::testing::FakeModuleMgr {
 public:
  struct Value {
    std::string name;
    DWORD type;
    DWORD size;
  };
  // Keeps the name, type and size but not the bytes, which is enough to recognise an emptied
  // value: it arrives with size 0.
  bool SetPrinterDataValue(const char* name, DWORD type, const void*, DWORD size) override {
    values.push_back({name, type, size});
    return true;
  }
  // A missing record fails the test without ending it, and the entry is returned as it stands, so
  // the comparisons that follow may fail too.
  MODULE_REGISTRY_ENTRY Record(int n) {
    MODULE_REGISTRY_ENTRY e{};
    EXPECT_TRUE(GetModuleRegistryEntry(("FeatureSet" + std::to_string(n)).c_str(), &e)) << n;
    return e;
  }
  // Writes a record with no file or class names, replacing one that has the same number. The
  // ASSERT leaves only this helper, not the calling test.
  void Put(int n, DWORD moduleId, DWORD flags = MODULE_FLAG_LOAD, ULONGLONG version = 0) {
    MODULE_REGISTRY_ENTRY e{};
    e.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
    e.dwModuleId = moduleId;
    e.dwFlags = flags;
    e.qwFileVersion = version;
    ASSERT_TRUE(SetModuleRegistryEntry(("FeatureSet" + std::to_string(n)).c_str(), &e));
  }
  std::vector<Value> values;
};

// Packs the trailing arguments into the va_list that the entry reads its output pointer from. The
// entry cannot check their type, so a caller passes exactly the pointer the command expects, and a
// null is cast to that type.
int Command(const FEATURE_MODULE_VALUES& values, DWORD command, CApiModuleMgr* manager, ...) {
  va_list args;
  va_start(args, manager);
  const int result = qv::fm::FmRunQVModuleCmd(values, nullptr, command, manager, 0, args);
  va_end(args);
  return result;
}

// Turns debug output on just for the run and returns what reached stderr. The run has to return
// normally, because the capture and the variable are ended after it.
std::string CapturedDebugOutput(const std::function<void()>& run) {
  setenv("QV_DEBUG_OUTPUT", "1", 1);
  testing::internal::CaptureStderr();
  run();
  std::string out = testing::internal::GetCapturedStderr();
  unsetenv("QV_DEBUG_OUTPUT");
  return out;
}

// The module's own class name and the interface name lead to the same factory. The description
// object comes from the entry itself, so g_made stays kNone while the answer is not null.
TEST(FeatureModuleEntry, GetClassAnswersEachNameWithoutRegardToCase) {
  const struct {
    const char* name;
    Made made;
    bool description;
  } cases[] = {
      {"CSecurityWmark", Made::kFeatureSet, false},
      {"csecuritywmark", Made::kFeatureSet, false},
      {"CAPICOMMONFEATURESET", Made::kFeatureSet, false},
      {"CControlSetSecurityWmark", Made::kCollection, false},
      {"capictrlsetcollection", Made::kCollection, false},
      {"CApiPlugInModule", Made::kNone, true},
      {"cpluginmodulev3(securitywmark)", Made::kNone, true},
      {"CPlugInModuleV3(Watermark)", Made::kNone, false},  // another module's description
      {"CPlugInModuleV3", Made::kNone, false},
      {"CMainFeatureSet", Made::kNone, false},
      {"", Made::kNone, false},
      {nullptr, Made::kNone, false},
  };
  for (const auto& c : cases) {
    g_made = Made::kNone;
    // 14 is the interface version the module accepts; 13 is refused in a later test.
    void* object = qv::fm::FmGetClass(kSecurity, nullptr, c.name, 14);
    const std::string name = c.name ? c.name : "(null)";
    EXPECT_EQ(g_made, c.made) << name;
    EXPECT_EQ(object != nullptr, c.made != Made::kNone || c.description) << name;
    if (c.made == Made::kFeatureSet) {
      // The entry returns void*, so the cast is right only if the pointer was a
      // CApiCommonFeatureSet* when it was handed out. The virtual call would go astray otherwise.
      auto* set = static_cast<CApiCommonFeatureSet*>(object);
      EXPECT_TRUE(set->IsKind(8)) << name << ": handed out as its CApiCommonFeatureSet";
      delete set;
    }
    if (c.description) {
      auto* module = static_cast<CApiPlugInModule_110*>(object);
      char buffer[520] = {};
      // The name is written as narrow text although the parameter is a WCHAR pointer, hence the
      // cast. The answer 14 is the 13 characters of SecurityWmark plus the terminating null.
      EXPECT_EQ(module->GetInfo(PLUGIN_INFO_MODULE_NAME, reinterpret_cast<WCHAR*>(buffer)), 14) << name;
      EXPECT_STREQ(buffer, "SecurityWmark") << name;
      // The description object is released through the routine it supplies itself, not with
      // delete.
      module->GetFreeRoutine()(module);
    }
  }
}

void* MakeStore(HMODULE) {
  static int store;
  return &store;
}

// With ownNamesOnly the interface names and the description names go unanswered; the two class
// names of the module and its extra classes remain.
TEST(FeatureModuleEntry, AModuleOfItsOwnNamesOnlyAnswersThemAndItsExtraClasses) {
  // The second entry has a name but no factory, so asking for JWPROFQVP answers null even though
  // the name is listed.
  const qv::fm::FEATURE_MODULE_CLASS extras[] = {{"CProfilLinkFromToReg", &MakeStore}, {"JWPROFQVP", nullptr}};
  FEATURE_MODULE_VALUES own = kSecurity;
  own.extraClasses = extras;
  own.extraClassCount = std::size(extras);
  own.ownNamesOnly = true;
  own.dataSize = 0;
  const struct {
    const char* name;
    bool answered;
  } cases[] = {{"CSecurityWmark", true},         {"CControlSetSecurityWmark", true}, {"cprofillinkfromtoreg", true},
               {"JWPROFQVP", false},             {"CApiCommonFeatureSet", false},    {"CApiCtrlSetCollection", false},
               {"CApiPlugInModule", false},      {"CPlugInModuleV3(SecurityWmark)", false}};
  for (const auto& c : cases) {
    g_made = Made::kNone;
    void* object = qv::fm::FmGetClass(own, nullptr, c.name, 14);
    EXPECT_EQ(object != nullptr, c.answered) << c.name;
    // The collection and the store are static objects, so only the feature set is deleted.
    if (g_made == Made::kFeatureSet) delete static_cast<CApiCommonFeatureSet*>(object);
  }
  Manager m;
  // 7 is a marker: it is still there after the command, which shows that a data size of 0 makes
  // the command unknown and leaves the output alone.
  DWORD size = 7;
  EXPECT_EQ(Command(own, MODULE_CMD_GET_DATA_SIZE, &m, &size), MODULE_RESULT_UNKNOWN_COMMAND);
  EXPECT_EQ(size, 7u) << "a module without a data size writes none";
}

// A module of another interface version says so as every module does: the box, then null.
TEST(FeatureModuleEntry, AnotherVersionShowsTheMismatchBoxAndAnswersNull) {
  // The list of shown boxes outlives a test, and the count of exactly one below needs it empty at
  // the start.
  qv::platform::ClearShownMessageBoxes();
  g_made = Made::kNone;
  // Starts as a non-null value, so the null checked below must have come from the call.
  void* object = reinterpret_cast<void*>(1);
  const std::string out = CapturedDebugOutput([&] { object = qv::fm::FmGetClass(kSecurity, nullptr, "CSecurityWmark", 13); });
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(g_made, Made::kNone) << "nothing is created";
  EXPECT_EQ(out, "");
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Driver version mismatch!");
  // The driver's number is the 13 passed in, and the module's is its own 14.
  EXPECT_EQ(boxes[0].text, u"Driver Version:\t0.13\nModule Version:\t0.14");
  EXPECT_EQ(boxes[0].type, MB_ICONERROR);
  EXPECT_EQ(boxes[0].owner, nullptr);
}

TEST(FeatureModuleEntry, AFailingFactoryAnswersNull) {
  FEATURE_MODULE_VALUES throwing = kSecurity;
  throwing.newFeatureSet = &ThrowingSet;
  void* object = reinterpret_cast<void*>(1);
  // The exception from the factory must not leave FmGetClass. It is caught there, the text from
  // the module's values goes to the debug output, and the caller sees null.
  const std::string out = CapturedDebugOutput([&] { object = qv::fm::FmGetClass(throwing, nullptr, "CSecurityWmark", 14); });
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(out, "JwSWmark.dll Caught any exception!");

  FEATURE_MODULE_VALUES failing = kSecurity;
  // A factory that returns null is different from one that throws: the null is passed on, and no
  // other factory is tried in its place.
  failing.newFeatureSet = &FailingSet;
  g_made = Made::kNone;
  EXPECT_EQ(qv::fm::FmGetClass(failing, nullptr, "CApiCommonFeatureSet", 14), nullptr);
  EXPECT_EQ(g_made, Made::kNone) << "the later names cannot match";
  FEATURE_MODULE_VALUES none = kSecurity;
  // Without a factory the name is still known, but the answer is null and nothing is called.
  none.newCollection = nullptr;
  EXPECT_EQ(qv::fm::FmGetClass(none, nullptr, "CControlSetSecurityWmark", 14), nullptr);
}

// Records 1 and 2 are taken by other modules, so the first free one is 3. The second install has
// to recognise its own id there before it looks for a free record, or the module would be listed
// twice.
TEST(FeatureModuleEntry, InstallWritesTheFirstFreeRecordFromTwoAndRewritesItsOwn) {
  Manager m;
  m.Put(1, MODULE_ID_MAIN, 0x300);
  m.Put(2, MODULE_ID_POSTER);
  ASSERT_EQ(Command(kSecurity, MODULE_CMD_INSTALL, &m), MODULE_RESULT_OK);
  const MODULE_REGISTRY_ENTRY r = m.Record(3);
  // Sizes and ids are written as numbers here, so a changed constant fails the test instead of
  // changing both sides of the comparison.
  EXPECT_EQ(r.cbSize, 160u);
  EXPECT_EQ(r.dwModuleId, 1238u);
  EXPECT_EQ(r.dwFlags, MODULE_FLAG_LOAD);
  // One DLL serves both the engine and the user interface; the class name tells which object is
  // wanted.
  EXPECT_STREQ(r.szEngineFile, "QWSW31RT.dll");
  EXPECT_STREQ(r.szUIFile, "QWSW31RT.dll");
  EXPECT_STREQ(r.szEngineClass, "CSecurityWmark");
  EXPECT_STREQ(r.szUIClass, "CControlSetSecurityWmark");
  EXPECT_EQ(r.wBlockId, 60000);
  EXPECT_EQ(r.wBlockSubId, 0);
  EXPECT_EQ(r.dwReserved, 0u);
  EXPECT_EQ(m.Record(2).dwModuleId, MODULE_ID_POSTER) << "another module's record stays";

  m.Put(3, MODULE_ID_SECURITYWMARK, 0);  // disabled meanwhile
  ASSERT_EQ(Command(kSecurity, MODULE_CMD_INSTALL, &m), MODULE_RESULT_OK);
  EXPECT_EQ(m.Record(3).dwFlags, MODULE_FLAG_LOAD) << "rewritten in place";
  EXPECT_FALSE(m.HasRecord("FeatureSet4"));
  EXPECT_EQ(m.ListLength("FeatureSet"), 3);
}

TEST(FeatureModuleEntry, InstallNeverTouchesRecordOneAndReportsRefusals) {
  // With no records at all the module still goes to record 2 and leaves 1 missing.
  Manager empty;
  ASSERT_EQ(Command(kSecurity, MODULE_CMD_INSTALL, &empty), MODULE_RESULT_OK);
  EXPECT_FALSE(empty.HasRecord("FeatureSet1")) << "record 1 belongs to the main feature set";
  EXPECT_EQ(empty.Record(2).dwModuleId, 1238u);

  Manager closed;
  // With plug-in support off the command ends before it writes a record.
  closed.SetPlugInSupported(false);
  EXPECT_EQ(Command(kSecurity, MODULE_CMD_INSTALL, &closed), MODULE_RESULT_NOT_ENABLED);
  EXPECT_FALSE(closed.HasRecord("FeatureSet2"));

  Manager refusing;
  refusing.Put(2, MODULE_ID_POSTER);
  // Put writes through the same manager call as the install, so record 2 has to be in place before
  // writes start to fail.
  refusing.SetWriteFails(true);
  EXPECT_EQ(Command(kSecurity, MODULE_CMD_INSTALL, &refusing), MODULE_RESULT_WRITE_FAILED);
  EXPECT_EQ(refusing.Record(2).dwModuleId, MODULE_ID_POSTER);
  EXPECT_EQ(Command(kSecurity, MODULE_CMD_INSTALL, nullptr), MODULE_RESULT_INVALID);
}

// Records 1 to 5 are filled and the module sits in 4. Removing it moves 5 down to 4 and leaves a
// list of four without a gap, which matters because the walk ends at the first missing record.
TEST(FeatureModuleEntry, UninstallClosesTheGapAndEmptiesTheList) {
  Manager m;
  m.Put(1, MODULE_ID_MAIN, 0x300);
  m.Put(2, MODULE_ID_POSTER);
  m.Put(3, MODULE_ID_PROFIL);
  m.Put(4, MODULE_ID_SECURITYWMARK);
  m.Put(5, MODULE_ID_WATERMARK);
  ASSERT_EQ(Command(kSecurity, MODULE_CMD_UNINSTALL, &m), MODULE_RESULT_OK);
  EXPECT_EQ(m.Record(4).dwModuleId, MODULE_ID_WATERMARK) << "the fifth record moved down";
  EXPECT_EQ(m.ListLength("FeatureSet"), 4);
  // The module's data is not deleted but overwritten once with a binary value of size 0.
  ASSERT_EQ(m.values.size(), 1u);
  EXPECT_EQ(m.values[0].name, "JwSecurityWmarkData");
  EXPECT_EQ(m.values[0].type, REG_BINARY);
  EXPECT_EQ(m.values[0].size, 0u);

  ASSERT_EQ(Command(kSecurity, MODULE_CMD_UNINSTALL, &m), MODULE_RESULT_NOT_FOUND);
  EXPECT_EQ(m.values.size(), 1u) << "nothing written for a module that is not registered";
  EXPECT_EQ(m.ListLength("FeatureSet"), 4);

  // The walk starts at record 1 and stops at the first missing record.
  Manager bare;
  // Install starts at record 2 and leaves record 1 missing, so the uninstall walk ends before it
  // reaches the module's own record.
  ASSERT_EQ(Command(kSecurity, MODULE_CMD_INSTALL, &bare), MODULE_RESULT_OK);
  EXPECT_EQ(Command(kSecurity, MODULE_CMD_UNINSTALL, &bare), MODULE_RESULT_NOT_FOUND);
  EXPECT_EQ(bare.Record(2).dwModuleId, 1238u) << "nothing touched";
  EXPECT_TRUE(bare.values.empty());
}

// The state comes from the module's record: no record is not installed, the load flag is enabled,
// and a record without that flag is disabled. The version 0x0003000100000000 holds four 16-bit
// parts, 3.1.0.0.
TEST(FeatureModuleEntry, QueryReportsTheStateOfTheRecord) {
  const struct {
    bool registered;
    DWORD flags;
    DWORD state;
    ULONGLONG registeredVersion;
  } cases[] = {
      {false, 0, MODULE_STATE_NOT_INSTALLED, 0},
      {true, MODULE_FLAG_LOAD, MODULE_STATE_ENABLED, 0x0003000100000000ull},
      {true, 0, MODULE_STATE_DISABLED, 0x0003000100000000ull},
  };
  for (const auto& c : cases) {
    Manager m;
    m.Put(1, MODULE_ID_MAIN, 0x300);
    m.Put(2, MODULE_ID_POSTER);
    if (c.registered) m.Put(3, MODULE_ID_SECURITYWMARK, c.flags, 0x0003000100000000ull);
    MODULE_STATE_INFO info{};
    // 77 and 9 are markers that the command has to overwrite, even when the module has no record
    // and the version becomes 0.
    info.qwRegisteredVersion = 77;
    info.bStandard = 9;
    ASSERT_EQ(Command(kSecurity, MODULE_CMD_QUERY, &m, &info), MODULE_RESULT_OK);
    EXPECT_EQ(info.dwState, c.state) << c.flags;
    EXPECT_EQ(info.qwRegisteredVersion, c.registeredVersion);
    EXPECT_EQ(info.bStandard, 0) << "an add-on plug-in";
  }
  Manager m;
  // A null info pointer is refused, unlike the null size pointer of the data size command, which
  // is accepted.
  EXPECT_EQ(Command(kSecurity, MODULE_CMD_QUERY, &m, static_cast<MODULE_STATE_INFO*>(nullptr)), MODULE_RESULT_INVALID);
}

TEST(FeatureModuleEntry, OtherCommands) {
  Manager m;
  DWORD size = 0;
  EXPECT_EQ(Command(kSecurity, MODULE_CMD_GET_DATA_SIZE, &m, &size), MODULE_RESULT_OK);
  EXPECT_EQ(size, 196u);
  // A null size pointer is allowed: the command succeeds and writes nothing.
  EXPECT_EQ(Command(kSecurity, MODULE_CMD_GET_DATA_SIZE, &m, static_cast<DWORD*>(nullptr)), MODULE_RESULT_OK);
  EXPECT_EQ(Command(kSecurity, MODULE_CMD_RESERVED, &m), MODULE_RESULT_UNKNOWN_COMMAND);
  EXPECT_EQ(Command(kSecurity, 600, &m), MODULE_RESULT_UNKNOWN_COMMAND);
  EXPECT_EQ(Command(kSecurity, 606, &m), MODULE_RESULT_UNKNOWN_COMMAND);
  EXPECT_EQ(m.ListLength("FeatureSet"), 0) << "603 changes nothing";
  EXPECT_TRUE(m.values.empty());
}

// Loads the module with its code, since the test calls its exports. The fixture's TearDown unloads
// it.
class LoadedTestModule : public qv::fm::testing::TestModuleRoot {
 protected:
  void SetUp() override { Load(); }
  template <class F>
  F Export(const char* name) {
    // The result is null when the export is missing, so a test checks it before calling. The cast
    // checks nothing: F must match the exported signature.
    return reinterpret_cast<F>(GetProcAddress(module_, name));
  }
};

TEST_F(LoadedTestModule, AnswersTheProtocolThroughItsExports) {
  auto getClass = Export<PFN_GetClass>("GetClass");
  auto run = Export<PFN_RunQVModuleCmd>("RunQVModuleCmd");
  ASSERT_NE(getClass, nullptr);
  ASSERT_NE(run, nullptr);
  ASSERT_NE(Export<PFN_InstallModule>("InstallModule"), nullptr);
  using PFN_DllMain = BOOL (*)(HMODULE, DWORD, LPVOID);
  auto dllMain = Export<PFN_DllMain>("DllMain");
  ASSERT_NE(dllMain, nullptr);
  // Reason 0 is DLL_PROCESS_DETACH; the export has to answer TRUE for it as well.
  EXPECT_EQ(dllMain(module_, 0, nullptr), TRUE);

  auto* set = static_cast<CApiCommonFeatureSet*>(getClass("ctestfeature", 14));
  ASSERT_NE(set, nullptr);
  // 99 is the kind the test module's own set answers to, so this object comes from the loaded
  // module and not from a double in this file.
  EXPECT_TRUE(set->IsKind(99));
  delete set;
  auto* collection = static_cast<CApiCtrlSetCollection*>(getClass("CApiCtrlSetCollection", 14));
  ASSERT_NE(collection, nullptr);
  // The code of both objects lies in the module, so they are deleted before TearDown unloads it.
  delete collection;
  EXPECT_EQ(getClass("CTestFeature", 13), nullptr);

  DWORD size = 0;
  // The data size comes from the module's values, so the command works without a manager.
  EXPECT_EQ(run(MODULE_CMD_GET_DATA_SIZE, nullptr, 0, &size), MODULE_RESULT_OK);
  EXPECT_EQ(size, 196u);
  Manager m;
  // The double has no real file behind the path, so it is told the version first. The install then
  // copies it into the record.
  m.SetFileVersion(std::u16string(qv::platform::kDriverDirectory) + u"QWFT31RT.dll", 0x0003000100000000ull);
  ASSERT_EQ(run(MODULE_CMD_INSTALL, &m, 0), MODULE_RESULT_OK);
  EXPECT_EQ(m.Record(2).qwFileVersion, 0x0003000100000000ull) << "the version of the module's own file";
  MODULE_STATE_INFO info{};
  ASSERT_EQ(run(MODULE_CMD_QUERY, &m, 0, &info), MODULE_RESULT_OK);
  EXPECT_EQ(std::u16string(info.szPath), std::u16string(qv::platform::kDriverDirectory) + u"QWFT31RT.dll");
  EXPECT_EQ(info.dwState, MODULE_STATE_ENABLED);
  EXPECT_EQ(info.qwFileVersion, 0x0003000100000000ull);
}

}  // namespace
