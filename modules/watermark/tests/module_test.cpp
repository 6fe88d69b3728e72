// QWWM31RT as its callers meet it: the classes GetClass makes, and the records its install,
// query and removal commands read and write, loaded from the driver directory.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "CApiCtrlSetCollection.h"
#include "CApiPlugIn.h"
#include "CApiWatermark.h"
#include "module_registry.h"
#include "platform/config.h"
#include "platform/loader.h"
#include "testing/fake_module_mgr.h"

namespace {

using PFN_RunCmd = int (*)(DWORD, CApiModuleMgr*, int, ...);
using PFN_GetClass = void* (*)(const char*, int);
using PFN_Install = int (*)(CApiModuleMgr*, int);

MODULE_REGISTRY_ENTRY Other(DWORD id) {
  MODULE_REGISTRY_ENTRY e{};
  e.cbSize = sizeof e;
  std::strcpy(e.szEngineFile, "QWOTHER.dll");
  e.dwModuleId = id;
  e.dwFlags = MODULE_FLAG_LOAD;
  return e;
}

class WatermarkModule : public ::testing::Test {
 protected:
  // The driver directory has to be set before the load, as the module is given by its bare file
  // name. A failed ASSERT here keeps the test body from running, but TearDown still runs, hence
  // its null check.
  void SetUp() override {
    qv::platform::ResetConfig();
    qv::platform::Config().driverDir = QV_DRIVER_DIR;
    module_ = LoadLibraryW(u"QWWM31RT.DLL");
    ASSERT_NE(module_, nullptr);
    // GetProcAddress returns an untyped pointer, so these casts alone tie the calls below to the
    // module's real signatures.
    run_ = reinterpret_cast<PFN_RunCmd>(GetProcAddress(module_, "RunQVModuleCmd"));
    getClass_ = reinterpret_cast<PFN_GetClass>(GetProcAddress(module_, "GetClass"));
    install_ = reinterpret_cast<PFN_Install>(GetProcAddress(module_, "InstallModule"));
    ASSERT_TRUE(run_ && getClass_ && install_);
    manager_.SetPlugInSupported(true);
    for (DWORD n = 1; n <= 3; ++n) {
      // Records 1 to 3 become the main module and the ids 5002 and 5003, which makes 4 the first
      // free number.
      MODULE_REGISTRY_ENTRY e = Other(n == 1 ? MODULE_ID_MAIN : 5000 + n);
      manager_.SetModuleRegistryEntry(("FeatureSet" + std::to_string(n)).c_str(), &e);
    }
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
    qv::platform::ResetConfig();
  }
  MODULE_REGISTRY_ENTRY Read(int n) {
    MODULE_REGISTRY_ENTRY e{};
    manager_.GetModuleRegistryEntry(("FeatureSet" + std::to_string(n)).c_str(), &e);
    return e;
  }
  HMODULE module_ = nullptr;
  PFN_RunCmd run_ = nullptr;
  PFN_GetClass getClass_ = nullptr;
  PFN_Install install_ = nullptr;
  qv::testing::FakeModuleMgr manager_;
};

// The second pass has to find the record of the first at number 4 and write over it; a record 5
// would mean that it was added again.
TEST_F(WatermarkModule, InstallWritesItsRecordBehindTheOthersAndRewritesItInPlace) {
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(run_(601, &manager_, 0), 0);
    const MODULE_REGISTRY_ENTRY e = Read(4);
    EXPECT_EQ(e.cbSize, 160u);
    EXPECT_STREQ(e.szEngineFile, "QWWM31RT.dll");
    EXPECT_STREQ(e.szEngineClass, "CWatermark");
    EXPECT_STREQ(e.szUIFile, "QWWM31RT.dll");
    EXPECT_STREQ(e.szUIClass, "CControlSetWatermark");
    EXPECT_EQ(e.dwModuleId, 1231u);
    EXPECT_EQ(e.dwFlags, 0x300u);
    EXPECT_EQ(e.wBlockId, 20000);
    EXPECT_FALSE(manager_.HasRecord("FeatureSet5"));
  }
  manager_.SetPlugInSupported(false);
  EXPECT_EQ(install_(&manager_, 0), 1);
  // Support is switched back on first, or the result would be 1 again and not the 5 of a failed
  // write.
  manager_.SetPlugInSupported(true);
  manager_.SetWriteFails(true);
  EXPECT_EQ(install_(&manager_, 0), 5);
}

// The state command gives 903 while the module has no record and 901 once it has one. Removal
// closes the gap it makes, because the search ends at the first missing number: with records 1 to
// 4 and 7, the one at 7 is not reached.
TEST_F(WatermarkModule, RemovalRenumbersAndTheStateStopsAtAGap) {
  MODULE_STATE_INFO info{};
  ASSERT_EQ(run_(604, &manager_, 0, &info), 0);
  EXPECT_EQ(info.dwState, 903u);
  EXPECT_EQ(info.bStandard, 1);
  EXPECT_EQ(run_(604, &manager_, 0, nullptr), 0xFFFF);
  ASSERT_EQ(run_(601, &manager_, 0), 0);  // record 4
  ASSERT_EQ(run_(604, &manager_, 0, &info), 0);
  EXPECT_EQ(info.dwState, 901u);
  MODULE_REGISTRY_ENTRY fifth = Other(6000);
  manager_.SetModuleRegistryEntry("FeatureSet5", &fifth);
  // Records 1-5 with the watermark's at 4: removed, 5 moves to 4.
  EXPECT_EQ(run_(602, &manager_, 0), 0);
  EXPECT_EQ(Read(4).dwModuleId, 6000u);
  // Number 5 may be gone or left behind with a zero id; both count as moved away.
  EXPECT_FALSE(manager_.HasRecord("FeatureSet5") && Read(5).dwModuleId != 0);
  EXPECT_EQ(run_(602, &manager_, 0), 11);
  // A record of the module behind a gap is not found.
  MODULE_REGISTRY_ENTRY mine = Read(4);
  mine.dwModuleId = MODULE_ID_WATERMARK;
  manager_.SetModuleRegistryEntry("FeatureSet7", &mine);
  ASSERT_EQ(run_(604, &manager_, 0, &info), 0);
  EXPECT_EQ(info.dwState, 903u);

  DWORD size = 0;
  EXPECT_EQ(run_(605, &manager_, 0, &size), 0);
  EXPECT_EQ(size, 196u);
  EXPECT_EQ(run_(603, &manager_, 0), 10);
  EXPECT_EQ(run_(700, &manager_, 0), 10);
}

// Class names are matched without regard to case, and the objects belong to the caller. They are
// locals of the test, so they are destroyed before TearDown frees the module that holds their
// code.
TEST_F(WatermarkModule, GetClassMakesTheFeatureSetTheCollectionAndTheDescription) {
  // A cast from void* adjusts nothing, so the type named here must be the very type that GetClass
  // turned into void*.
  std::unique_ptr<CApiCommonFeatureSet> set(static_cast<CApiCommonFeatureSet*>(getClass_("CWATERMARK", 14)));
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsKind(FEATURESET_KIND_WATERMARK));
  EXPECT_FALSE(set->IsKind(FEATURESET_KIND_MAIN));
  EXPECT_EQ(set->GetCallPriorities(), nullptr);
  EXPECT_NE(dynamic_cast<CApiWatermark*>(set.get()), nullptr);
  std::unique_ptr<CApiCtrlSetCollection> collection(
      static_cast<CApiCtrlSetCollection*>(getClass_("CControlSetWatermark", 14)));
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->GetControlSetCount(CONTROLSET_SHEET_DEVICE), 0);
  std::unique_ptr<CApiPlugInModule_110> plugin(static_cast<CApiPlugInModule_110*>(getClass_("CPlugInModuleV3(Watermark)", 14)));
  EXPECT_NE(plugin, nullptr);
  EXPECT_EQ(getClass_("CWatermark", 13), nullptr) << "another interface version";
  EXPECT_EQ(getClass_("CPoster", 14), nullptr);
}

}  // namespace
