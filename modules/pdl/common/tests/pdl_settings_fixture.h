// What the tests of the output modules' settings dialogs stand on: the module's built library
// loaded from the driver directory (its templates), printer data with a setup block, a model of
// the chosen keys, the resource library's texts and a driver directory of help files under a
// test root, and a run of the dialog whose modal loop a test acts in.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

#include "CApiPDLDlg.h"
#include "module_registry.h"
#include "pdl_fixture.h"
#include "pdldlg_fixture.h"
#include "platform/config.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/ui_driver.h"
#include "platform/window.h"
#include "printer_setup.h"

namespace qv::pdl::test {

// The English texts of the dialogs, as the resource library's table holds them.
inline std::map<WORD, std::u16string> SettingsTexts() {
  return {{915, u"&OK"},
          {916, u"&Cancel"},
          {65, u"PCL XL Settings"},
          {66, u"PCL5c Settings"},
          {67, u"PCL5e Settings"},
          {129, u"Print Text as Black"},
          {134, u"&Disable auto media type switching"},
          {1970, u"&Compatible print area"},
          {8930, u"&Skip printing blank pages"},
          {8931, u"&Enable smart duplex printing"}};
}

class SettingsPrinterData : public DialogPrinterData {
 public:
  SettingsPrinterData() : DialogPrinterData(SettingsTexts()) {}
  const WCHAR* GetDriverDirectory() override { return driverDirectory.c_str(); }
  const WCHAR* GetHelpFileName() override { return helpFileName.c_str(); }
  DWORD GetPlatform() override { return platform; }

  std::u16string driverDirectory = u"C:\\QVDRV\\";
  std::u16string helpFileName = u"QWGKEN28.CHM";
  DWORD platform = 2;
};

// One open of a dialog: what the dialog showed while it waited, and its answer.
struct DialogRun {
  INT_PTR result = -1;
  RECT window{};                // the dialog's window rectangle
  std::map<int, RECT> controls;  // in the dialog's client coordinates
  std::map<int, bool> shown;
  std::map<int, bool> enabled;
  std::map<int, UINT> checked;
  std::u16string title;
};

class SettingsDialogFixture : public ::testing::Test {
 protected:
  // The module is loaded from the driver directory before the test root takes its place.
  void Load(const char16_t* module) {
    qv::platform::ResetConfig();
    qv::platform::Config().driverDir = QV_DRIVER_DIR;
    module_ = LoadLibraryW(module);
    ASSERT_NE(module_, nullptr) << "the built module";
    getClass_ = reinterpret_cast<PFN_GetClass>(GetProcAddress(module_, "GetClass"));
    ASSERT_NE(getClass_, nullptr);
    root_ = std::filesystem::temp_directory_path() /
            ("qv-pdlsettings-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "c" / "QVDRV");
    qv::platform::Config().root = root_.string();
    qv::platform::ClearHelpRequests();
    PRINTER_SETUP_BLOCK s{};
    s.dwSize = PRINTER_SETUP_SIZE;
    s.dwVersion = PRINTER_SETUP_VERSION;
    pd.SetSetupBlock(s);
    Model({{"HelpSupport", 1}});
  }
  void TearDown() override {
    qv::platform::ui::ResetModalScript();
    if (module_ != nullptr) FreeLibrary(module_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    qv::platform::ResetConfig();
  }

  void Model(std::initializer_list<std::pair<std::string_view, LONG>> keys) {
    ModelImage m;
    m.AddBase(keys);
    pd.SetModelImage(m.bytes());
  }
  void HelpFile(const char* name) { std::ofstream(root_ / "c" / "QVDRV" / name) << "help"; }
  PRINTER_SETUP_BLOCK& Block() { return *pd.GetPrinterSetup(); }
  void* GetClass(const char* name) { return getClass_(name, MODULE_INTERFACE_VERSION); }

  // Opens the dialog; `act` runs while it waits (after the state is read) and may click; then
  // `finish` presses OK (IDOK) or Cancel (IDCANCEL), or does its own ending when 0.
  DialogRun Open(CApiPDLDlg& dlg, std::function<void(HWND)> act, int finish,
                 std::initializer_list<int> ids = {1, 2, 1000, 1001, 1277, 1523, 1524, 1529}) {
    DialogRun run;
    qv::platform::ui::WhenModal([&](HWND w) {
      GetWindowRect(w, &run.window);
      run.title = qv::platform::ui::TextOf(w);
      for (int id : ids) {
        HWND c = GetDlgItem(w, id);
        if (c == nullptr) continue;
        RECT r{};
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
        run.controls[id] = r;
        run.shown[id] = IsWindowVisible(c) != FALSE;
        run.enabled[id] = IsWindowEnabled(c) != FALSE;
        run.checked[id] = qv::platform::ui::CheckStateOf(c);
      }
      if (act) act(w);
      if (finish != 0) qv::platform::ui::PressButton(GetDlgItem(w, finish));
    });
    run.result = dlg.DoModal(nullptr, module_, 0, &collection);
    EXPECT_EQ(qv::platform::ui::PendingModalActions(), 0);
    return run;
  }

  HMODULE module_ = nullptr;
  PFN_GetClass getClass_ = nullptr;
  std::filesystem::path root_;
  SettingsPrinterData pd;
  DialogCollection collection{&pd};
};

inline LONG Width(const RECT& r) { return r.right - r.left; }

// Asks for help as a user would: F1 with the focus on OK, then the context menu of a control.
// The two windows that asked come back.
struct HelpAsked {
  HWND ok = nullptr;
  HWND menu = nullptr;
};
inline HelpAsked AskForHelp(HWND dialog, int menuControl) {
  HelpAsked asked{GetDlgItem(dialog, IDOK), GetDlgItem(dialog, menuControl)};
  qv::platform::ui::Focus(asked.ok);
  qv::platform::ui::PressKey(VK_F1);
  SendMessageW(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(asked.menu), -1);
  return asked;
}
// Registers the output modules' records PDL1 to PDL3: PCL XL (code 0), PCL5c (1), PCL5e (2).
inline void RegisterPdlRecords(qv::testing::FakePrinterData& pd) {
  for (BYTE code = 0; code < 3; ++code) {
    MODULE_REGISTRY_ENTRY e{};
    e.cbSize = sizeof e;
    e.dwFlags = MODULE_FLAG_LOAD | code;
    const std::string name = "PDL" + std::to_string(code + 1);
    pd.SetModuleRegistryEntry(name.c_str(), &e);
  }
}
inline LONG Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace qv::pdl::test
