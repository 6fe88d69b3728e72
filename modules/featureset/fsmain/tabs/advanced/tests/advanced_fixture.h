// The Advanced page over a small printer in memory in the tabs' page fixture: a model with the
// EMF box and a status monitor for every port kind, its sheet kind set by the test, and the test
// feature modules copied into the driver directory and named in the printer's module records.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CControlSetPlugins.h"
#include "module_registry.h"
#include "page_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/ui_driver.h"

namespace advancedtest {

namespace id = qv::advanced::id;
namespace ui = qv::platform::ui;
using Keys = std::vector<std::pair<std::string_view, LONG>>;

class AdvancedPrinter : public tabstest::TabPrinter {
 public:
  bool readOnly = false;
  bool IsPrinterDataReadOnly() override { return readOnly; }
};

class AdvancedHost : public tabstest::SheetHost {
 public:
  int kind = 2;
  int GetSheetKind() override { return kind; }
};

class AdvancedTest : public tabstest::PageTest<CControlSetPlugins, AdvancedPrinter, AdvancedHost> {
 protected:
  void Prepare() override { Use({{"EMFcheckBox", 1}, {"SupportStatusMonitor", 2}}); }

 public:
  void Use(const Keys& keys) {
    constrainttest::Model model = constrainttest::StandardModel(keys);
    pd.SetModelImage(model.bytes());
    pd.SetSetupBlock(constrainttest::SetupBlock());
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    pd.userLanguage = 0x0409;
    m()->pagesPerSheet = 1;
  }
  void InstallStatusMonitor() { std::ofstream(driverDir_ + "/QWSTMVM.EXE") << "monitor"; }
  // The printer's stored default DEVMODE: the current one with EMF spooling `on`.
  void StoreDefault(bool on) {
    std::memcpy(pd.spooler.get(), dm(), dm()->dmSize + dm()->dmDriverExtra);
    auto* stored = reinterpret_cast<MAIN_PRIVATE_DATA*>(pd.FindPrivateDataW(pd.spooler.get(), PRIVATE_DATA_ID_MAIN, 0));
    stored->flags = on ? (stored->flags | MAIN_FLAG_EMF_SPOOLING) : (stored->flags & ~MAIN_FLAG_EMF_SPOOLING);
    pd.hasSpooler = true;
  }
  void Click(int control) {
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(Item(control)));
  }
  int Top(int control) {
    RECT r{};
    EXPECT_TRUE(DialogUtil::GetControlRect(Page(), control, &r)) << control;
    return r.top;
  }
  // Record "FeatureSet`n`" naming engine file `file` of class `engineClass`; the test module
  // library `library` is copied into the driver directory under `file` when given.
  void Register(int n, const char* file, const char* engineClass, const char* library = nullptr) {
    MODULE_REGISTRY_ENTRY record{};
    record.cbSize = sizeof record;
    std::strncpy(record.szEngineFile, file, sizeof record.szEngineFile - 1);
    std::strncpy(record.szEngineClass, engineClass, sizeof record.szEngineClass - 1);
    char name[24];
    std::snprintf(name, sizeof name, "FeatureSet%d", n);
    ASSERT_TRUE(pd.SetModuleRegistryEntry(name, &record));
    if (library != nullptr) {
      std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/" + library + ".so",
                                 driverDir_ + "/" + library + ".so",
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  bool Emf() { return (m()->flags & MAIN_FLAG_EMF_SPOOLING) != 0; }
};

}  // namespace advancedtest
