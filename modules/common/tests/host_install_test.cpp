// A feature module of the framework installed, described and removed by the core's module
// manager on a spooler printer: the test module QWFT31RT through CModuleMgr, as
// "qvprint --module" and the Advanced tab reach a module.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fm_test_module.h"
#include "modules/CModuleMgr.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/spooler.h"

namespace {

// The printer is created under this name and the module manager is built with it, so both must use
// the same constant.
constexpr char16_t kPrinter[] = u"QV Feature Module Printer";

// Adds to the private root a printer driver, a printer on it and the plug-in setting, in that
// order, because a printer needs its driver to exist.
class HostInstall : public qv::fm::testing::TestModuleRoot {
 protected:
  void SetUp() override {
    // Loaded as a data file, so the fixture itself does not run the module's code. That is left to
    // the manager under test.
    Load(LOAD_LIBRARY_AS_DATAFILE);
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = S(u"QV Feature Module Driver");
    d.pEnvironment = S(u"Windows NT x86");
    d.pDriverPath = S(u"QWUC31RT.DLL");
    d.pDataFile = S(u"QVDEMO.MDX");
    d.pConfigFile = S(u"DEVO31VE.DLL");
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
    PRINTER_INFO_2W p{};
    p.pPrinterName = S(kPrinter);
    p.pPortName = S(u"FILE:");
    p.pDriverName = S(u"QV Feature Module Driver");
    printer_ = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(printer_, nullptr);
    DWORD one = 1;
    // The call returns an error code and not a BOOL, so 0 is success. The size 4 is that of the
    // DWORD.
    ASSERT_EQ(SetPrinterDataW(printer_, S(u"QvPluginSupport"), REG_DWORD, reinterpret_cast<LPBYTE>(&one), 4), 0u);
  }
  void TearDown() override {
    // The handle is null when SetUp stopped early. It is closed before the base class removes the
    // root directory.
    if (printer_ != nullptr) ClosePrinter(printer_);
    TestModuleRoot::TearDown();
  }
  // The spooler structures take writable pointers, so the text is kept here until the fixture
  // ends. The unique_ptr matters: a short string holds its characters inside the object, and they
  // would move when the vector grows.
  LPWSTR S(std::u16string s) {
    strings_.push_back(std::make_unique<std::u16string>(std::move(s)));
    return strings_.back()->data();
  }
  // 0xFFFFFFFF means the read failed, as for a missing value or one over 64 bytes. 0 therefore
  // means that the value exists and is empty.
  DWORD ValueSize(const char16_t* name) {
    DWORD type = 0, needed = 0;
    BYTE buffer[64];
    if (GetPrinterDataW(printer_, S(name), &type, buffer, sizeof buffer, &needed) != 0) return 0xFFFFFFFF;
    return needed;
  }

  HANDLE printer_ = nullptr;
  std::vector<std::unique_ptr<std::u16string>> strings_;
};

TEST_F(HostInstall, TheManagerInstallsDescribesAndRemovesTheModule) {
  const std::u16string path = std::u16string(qv::platform::kDriverDirectory) + u"QWFT31RT.dll";
  CModuleMgr mgr(kPrinter);
  // The uninstall walk starts at record 1 and ends at the first missing record. Without this entry
  // RemoveModule would not reach the module in record 2.
  MODULE_REGISTRY_ENTRY main{};
  main.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
  main.dwModuleId = MODULE_ID_MAIN;
  main.dwFlags = MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED;
  ASSERT_TRUE(mgr.SetModuleRegistryEntry("FeatureSet1", &main)) << "the main set, as every printer has it";
  ASSERT_EQ(mgr.AddModule(path.c_str(), 1), MODULE_RESULT_OK);
  MODULE_REGISTRY_ENTRY record{};
  ASSERT_TRUE(mgr.GetModuleRegistryEntry("FeatureSet2", &record)) << "the first record from 2";
  EXPECT_EQ(record.dwModuleId, 5238u);
  EXPECT_STREQ(record.szEngineClass, "CTestFeature");
  EXPECT_EQ(record.wBlockId, 61000);
  EXPECT_EQ(record.qwFileVersion, 0x0003000100000000ull) << "the project's 3.1.0.0";
  ASSERT_EQ(mgr.AddModule(path.c_str(), 1), MODULE_RESULT_OK);
  EXPECT_FALSE(mgr.GetModuleRegistryEntry("FeatureSet3", &record)) << "a rerun rewrites record 2";

  MODULE_STATE_INFO info{};
  ASSERT_EQ(mgr.QueryModuleState(path.c_str(), &info), MODULE_RESULT_OK);
  EXPECT_EQ(info.dwState, MODULE_STATE_ENABLED);
  EXPECT_EQ(info.qwRegisteredVersion, 0x0003000100000000ull);
  DWORD size = 0;
  ASSERT_TRUE(mgr.QueryModuleInfo(path.c_str(), &size)) << "the description object, then command 605";
  EXPECT_EQ(size, 196u);

  // Eight bytes are stored first, so the size of 0 seen later can only come from the removal.
  BYTE list[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(SetPrinterDataW(printer_, S(u"JwTestFeatureData"), REG_BINARY, list, sizeof list), 0u);
  ASSERT_EQ(mgr.RemoveModule(path.c_str(), 1), MODULE_RESULT_OK);
  EXPECT_FALSE(mgr.GetModuleRegistryEntry("FeatureSet2", &record));
  EXPECT_EQ(ValueSize(u"JwTestFeatureData"), 0u) << "the module's list is emptied";
  EXPECT_EQ(mgr.RemoveModule(path.c_str(), 1), MODULE_RESULT_NOT_FOUND);
  // Removal takes away the record but not the DLL, so the module can still be asked and reports
  // itself as not installed.
  ASSERT_EQ(mgr.QueryModuleState(path.c_str(), &info), MODULE_RESULT_OK);
  EXPECT_EQ(info.dwState, MODULE_STATE_NOT_INSTALLED);
}

}  // namespace
