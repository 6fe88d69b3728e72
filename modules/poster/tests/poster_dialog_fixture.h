// The poster module's page and dialog over a small printer in memory: the texts they ask for,
// a setup block, a DEVMODE with the poster section, the module's collection and the built
// module, whose templates the platform's dialog manager shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "CControlSetPoster.h"
#include "main_private_data.h"
#include "platform/config.h"
#include "platform/loader.h"
#include "platform/ui_driver.h"
#include "poster_settings.h"
#include "printer_setup.h"
#include "testing/fake_printer_data.h"

namespace postertest {

namespace ui = qv::platform::ui;

class TextPrinterData : public qv::testing::FakePrinterData {
 public:
  WORD language = 0x0409;
  std::map<WORD, std::u16string> texts;
  BYTE baseFeatures[1024] = {};  // a grey-scale model without options
  WORD GetUserLanguage() override { return language; }
  BYTE* GetBaseFeatures() override { return baseFeatures; }
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE* kind, bool, DWORD) override {
    if (kind != nullptr) *kind = 1;
    if (buffer == nullptr || cch == 0) return 0;
    buffer[0] = 0;
    const auto it = texts.find(id);
    if (it == texts.end()) return 0;
    const size_t n = std::min<size_t>(it->second.size(), cch - 1);
    std::copy_n(it->second.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
};

class PosterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ResetConfig();
    qv::platform::Config().driverDir = QV_DRIVER_DIR;
    module_ = LoadLibraryW(u"QWPO31RT.dll");
    ASSERT_NE(module_, nullptr);
    pd.devMode() = qv::testing::MakeDefaultDevMode();
    pd.SetSetupBlock(PRINTER_SETUP_BLOCK{});
    pd.texts = {{3312, u"Poster Settings"}, {3314, u"O&verlap edges:"}, {915, u"&OK"}, {916, u"&Cancel"}};
    collection = std::make_unique<CControlSetPoster>(module_);
    collection->SetPrinterData(&pd);
    ASSERT_NE(Settings(), nullptr);
  }
  void TearDown() override {
    ui::ResetModalScript();
    collection.reset();
    if (module_ != nullptr) FreeLibrary(module_);
    qv::platform::ResetConfig();
  }
  POSTER_SETTINGS* Settings() { return reinterpret_cast<POSTER_SETTINGS*>(pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0)); }
  MAIN_PRIVATE_DATA* Main() { return pd.GetMainPrivateData(); }
  // The unit the user chose on the Device Settings tab: 0 inches, 2 millimetres.
  void UseUnit(WORD unit) {
    PRINTER_SETUP_BLOCK setup{};
    setup.measurementUnits = unit;
    pd.SetSetupBlock(setup);
    const DWORD one = 1;
    pd.SetPrinterRegData("IsUserSetChange", 4 /* REG_DWORD */, &one, sizeof one);
  }
  // The window as a PNG into the file the environment variable names, when it names one.
  static void SaveSnapshotIfAsked(HWND window, const char* variable) {
    const char* out = std::getenv(variable);
    if (out == nullptr) return;
    const auto png = ui::EncodePng(ui::TakeSnapshot(window));
    if (FILE* f = std::fopen(out, "wb")) {
      std::fwrite(png.data(), 1, png.size(), f);
      std::fclose(f);
    }
  }
  static std::string TextIn(HWND d, int id) {
    const std::u16string t = ui::TextOf(GetDlgItem(d, id));
    return std::string(t.begin(), t.end());
  }

  TextPrinterData pd;
  std::unique_ptr<CControlSetPoster> collection;
  HMODULE module_ = nullptr;
};

}  // namespace postertest
