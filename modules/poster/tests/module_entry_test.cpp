// The two modules' entries as the core reaches them: the built libraries loaded from the driver
// directory by their Windows names, driven through their exports with a module manager double.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "CApiCtrlSetCollection.h"
#include "CApiPlugIn.h"
#include "CApiFeatureSet.h"
#include "module_registry.h"
#include "platform/config.h"
#include "platform/loader.h"
#include "testing/fake_module_mgr.h"

namespace {

// Describes one library: the file to load, the names it should answer and the values its
// registration record should hold.
struct ModuleCase {
  const char16_t* file;
  bool interfaceNames;  // answers "CApiCommonFeatureSet" and "CApiPlugInModule" too
  const char* recordFile;
  const char* engineClass;
  const char* uiClass;
  DWORD moduleId;
  WORD blockId;
  // The size in bytes that MODULE_CMD_GET_DATA_SIZE must report.
  DWORD dataSize;
  int kind;
};

// The rows also differ in interfaceNames, on which the class test branches, so both outcomes are
// exercised.
const ModuleCase kModules[] = {
    {u"QWPO31RT.dll", false, "QWPO31RT.dll", "CPoster", "CControlSetPoster", 1237, 50000, 304, FEATURESET_KIND_POSTER},
    {u"QWPE31RT.dll", true, "QWPE31RT.dll", "CPrologEpilog", "CControlSetPrologEpilog", 1230, 10000, 24,
     FEATURESET_KIND_PROLOGEPILOG},
};

MODULE_REGISTRY_ENTRY Record(const char* file, DWORD id) {
  MODULE_REGISTRY_ENTRY e{};
  e.cbSize = sizeof e;
  // The entry starts zeroed and the last byte is never copied to, so the name stays terminated
  // even if it is cut.
  std::strncpy(e.szEngineFile, file, sizeof e.szEngineFile - 1);
  e.dwModuleId = id;
  e.dwFlags = MODULE_FLAG_LOAD;
  return e;
}

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Loads one library per test and finds its two exports. The manager double is new for each test,
// so no registry entry carries over from another.
class ModuleEntryTest : public ::testing::TestWithParam<ModuleCase> {
 protected:
  void SetUp() override {
    // The configuration is shared state, so it is reset before and after each test. The driver
    // directory has to be set before the bare file name is loaded.
    qv::platform::ResetConfig();
    qv::platform::Config().driverDir = QV_DRIVER_DIR;
    module_ = LoadLibraryW(GetParam().file);
    // A fatal failure in SetUp skips the test body, so the tests may call through the pointers
    // unchecked. TearDown still runs, which is why it tests module_.
    ASSERT_NE(module_, nullptr);
    getClass_ = reinterpret_cast<PFN_GetClass>(GetProcAddress(module_, "GetClass"));
    run_ = reinterpret_cast<PFN_RunQVModuleCmd>(GetProcAddress(module_, "RunQVModuleCmd"));
    ASSERT_NE(getClass_, nullptr);
    ASSERT_NE(run_, nullptr);
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
    qv::platform::ResetConfig();
  }
  HMODULE module_ = nullptr;
  PFN_GetClass getClass_ = nullptr;
  PFN_RunQVModuleCmd run_ = nullptr;
  qv::testing::FakeModuleMgr mgr_;
};

TEST_P(ModuleEntryTest, ClassesByNameWithoutCaseAndOnlyForVersion14) {
  const ModuleCase& m = GetParam();
  // The lower-case name must find the class. The returned object is owned by the test body and so
  // is destroyed before TearDown unloads the library that holds its code.
  std::unique_ptr<CApiCommonFeatureSet> set(static_cast<CApiCommonFeatureSet*>(getClass_(Lower(m.engineClass).c_str(), 14)));
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsKind(m.kind));
  EXPECT_EQ(set->GetCallPriorities(), nullptr);
  std::unique_ptr<CApiCtrlSetCollection> collection(static_cast<CApiCtrlSetCollection*>(getClass_(m.uiClass, 14)));
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->GetControlSetCount(CONTROLSET_SHEET_DOCUMENT), 1);
  // Even the correct class name must give null for version 13.
  EXPECT_EQ(getClass_(m.engineClass, 13), nullptr);
  EXPECT_EQ(getClass_("CSomethingElse", 14), nullptr);
  std::unique_ptr<CApiCommonFeatureSet> byInterface(
      static_cast<CApiCommonFeatureSet*>(getClass_("CApiCommonFeatureSet", 14)));
  EXPECT_EQ(byInterface != nullptr, m.interfaceNames);
  // The description object is optional: a library that hands one out must be marked
  // interfaceNames, and one that does not must be unmarked.
  if (void* description = getClass_("CApiPlugInModule", 14)) {
    EXPECT_TRUE(m.interfaceNames);
    auto* module = static_cast<CApiPlugInModule_110*>(description);
    WCHAR name[260] = {};
    EXPECT_EQ(module->GetInfo(PLUGIN_INFO_MODULE_NAME, name), 7);  // "Braxol" and its terminator
    // The name is written as narrow characters into the wide buffer, so it is compared as bytes;
    // the count of 7 above is six letters and the terminator.
    EXPECT_STREQ(reinterpret_cast<const char*>(name), "Braxol");
    // The object is released through the routine it supplies itself, not with delete.
    module->GetFreeRoutine()(module);
  } else {
    EXPECT_FALSE(m.interfaceNames);
  }
}

TEST_P(ModuleEntryTest, CommandsAnswerTheSectionSizeAndRefuseTheOthers) {
  const ModuleCase& m = GetParam();
  DWORD size = 0;
  EXPECT_EQ(run_(MODULE_CMD_GET_DATA_SIZE, &mgr_, 0, &size), 0);
  EXPECT_EQ(size, m.dataSize);
  // A null size pointer is accepted and still answers 0, unlike the null state pointer of the
  // query below, which is invalid.
  EXPECT_EQ(run_(MODULE_CMD_GET_DATA_SIZE, &mgr_, 0, static_cast<DWORD*>(nullptr)), 0);
  EXPECT_EQ(run_(MODULE_CMD_RESERVED, &mgr_, 0, nullptr), MODULE_RESULT_UNKNOWN_COMMAND);
  EXPECT_EQ(run_(606, &mgr_, 0, nullptr), MODULE_RESULT_UNKNOWN_COMMAND);
  EXPECT_EQ(run_(MODULE_CMD_QUERY, &mgr_, 0, static_cast<MODULE_STATE_INFO*>(nullptr)), MODULE_RESULT_INVALID);
}

TEST_P(ModuleEntryTest, InstallFindsItsSlotAndReinstallsInPlace) {
  const ModuleCase& m = GetParam();
  const MODULE_REGISTRY_ENTRY main = Record("QWFS31RT.dll", MODULE_ID_MAIN);
  const MODULE_REGISTRY_ENTRY other = Record("QWWM31RT.dll", MODULE_ID_WATERMARK);
  // Slots 1 and 2 are taken by other modules, so the installation has to land in FeatureSet3.
  mgr_.SetModuleRegistryEntry("FeatureSet1", &main);
  mgr_.SetModuleRegistryEntry("FeatureSet2", &other);
  ASSERT_EQ(run_(MODULE_CMD_INSTALL, &mgr_, 0, nullptr), 0);
  MODULE_REGISTRY_ENTRY e{};
  ASSERT_TRUE(mgr_.GetModuleRegistryEntry("FeatureSet3", &e));
  EXPECT_EQ(e.cbSize, 160u);
  EXPECT_EQ(e.dwModuleId, m.moduleId);
  EXPECT_EQ(e.dwFlags, 0x300u);
  EXPECT_EQ(e.wBlockId, m.blockId);
  EXPECT_STREQ(e.szEngineFile, m.recordFile);
  EXPECT_STREQ(e.szUIFile, m.recordFile);
  EXPECT_STREQ(e.szEngineClass, m.engineClass);
  EXPECT_STREQ(e.szUIClass, m.uiClass);
  // A second installation must recognise its own record and reuse the slot; a FeatureSet4 would be
  // a duplicate.
  ASSERT_EQ(run_(MODULE_CMD_INSTALL, &mgr_, 0, nullptr), 0);
  EXPECT_FALSE(mgr_.GetModuleRegistryEntry("FeatureSet4", &e));

  MODULE_STATE_INFO info{};
  EXPECT_EQ(run_(MODULE_CMD_QUERY, &mgr_, 0, &info), 0);
  EXPECT_EQ(info.dwState, MODULE_STATE_ENABLED);

  mgr_.SetPlugInSupported(false);
  // Overwriting slot 3 removes the module's own record, so an installation would now need slot 4.
  // Its absence shows that the refusal came before anything was added.
  mgr_.SetModuleRegistryEntry("FeatureSet3", &other);
  EXPECT_EQ(run_(MODULE_CMD_INSTALL, &mgr_, 0, nullptr), MODULE_RESULT_NOT_ENABLED);
  EXPECT_FALSE(mgr_.GetModuleRegistryEntry("FeatureSet4", &e));
}

TEST_P(ModuleEntryTest, UninstallClosesTheGap) {
  const ModuleCase& m = GetParam();
  const MODULE_REGISTRY_ENTRY main = Record("QWFS31RT.dll", MODULE_ID_MAIN);
  const MODULE_REGISTRY_ENTRY mine = Record(m.recordFile, m.moduleId);
  const MODULE_REGISTRY_ENTRY other = Record("QWWM31RT.dll", MODULE_ID_WATERMARK);
  mgr_.SetModuleRegistryEntry("FeatureSet1", &main);
  mgr_.SetModuleRegistryEntry("FeatureSet2", &other);
  mgr_.SetModuleRegistryEntry("FeatureSet3", &mine);
  // The same foreign record stands before and after the module's own, so finding it in slot 3
  // afterwards proves that slot 4 moved down.
  mgr_.SetModuleRegistryEntry("FeatureSet4", &other);
  ASSERT_EQ(run_(MODULE_CMD_UNINSTALL, &mgr_, 0, nullptr), 0);
  MODULE_REGISTRY_ENTRY e{};
  ASSERT_TRUE(mgr_.GetModuleRegistryEntry("FeatureSet3", &e));
  EXPECT_EQ(e.dwModuleId, MODULE_ID_WATERMARK);
  EXPECT_EQ(mgr_.ListLength("FeatureSet"), 3);
  // With its record gone, a second removal has nothing to find and must say so.
  EXPECT_EQ(run_(MODULE_CMD_UNINSTALL, &mgr_, 0, nullptr), MODULE_RESULT_NOT_FOUND);
}

INSTANTIATE_TEST_SUITE_P(PosterAndPrologEpilog, ModuleEntryTest, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // class name serves here; the file name has a dot.
                           return std::string(info.param.engineClass);
                         });

}  // namespace
