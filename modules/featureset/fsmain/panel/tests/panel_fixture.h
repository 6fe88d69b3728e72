// A side panel over a small printer in memory: a model with two sources, two media types, two
// output bins and Letter, A4 and A5, the built resource library QWRC31RT (template 11080, its
// bitmaps and English texts), a sheet window standing at a chosen place on the screen and a host
// that names it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "CPanelDlg.h"
#include "PanelBinding.h"
#include "built_library.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "resources/CResourceManager.h"
#include "profile/profile_records.h"
#include "resources/CResourceSource.h"
#include "tabs_fixture.h"

namespace paneltest {

using tabstest::Collection;
using tabstest::TabPrinter;

// Text ids of the model's own names.
constexpr WORD kTray1 = 7001, kAuto = 7002, kPlain = 7003, kThick = 7004, kFaceDown = 7005, kFinisher = 7006;
constexpr WORD kA4Index = 1;

inline constrainttest::Model SmallModelWith(const std::vector<std::pair<std::string_view, LONG>>& keys);
inline constrainttest::Model SmallModel(bool finishing = true) {
  if (finishing)
    return SmallModelWith({{"ColorPrinter", 1}, {"FeedingEdgeSupport", 1}, {"PhysicalStapleSupport", 1}, {"PunchSupport", 1}});
  return SmallModelWith({});
}

// The small model with the given BASE_FEATURES keys.
inline constrainttest::Model SmallModelWith(const std::vector<std::pair<std::string_view, LONG>>& keys) {
  constrainttest::Model m;
  m.Base(keys);
  const struct {
    WORD value, w, l;
  } sizes[] = {{1, 2159, 2794}, {9, 2100, 2970}, {11, 1480, 2100}};
  for (const auto& r : sizes) {
    auto& s = m.Add<MD_MEDIA_SIZE>(MDT_MEDIA_SIZE);
    s.StringID = 0;
    s.ValueID = r.value;
    s.PageSize[0] = r.w;
    s.PageSize[1] = r.l;
  }
  auto& tray = m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
  tray.StringID = kTray1;
  tray.ValueID = 15;
  tray.MediaSize = 0x7;
  auto& automatic = m.Add<MD_MEDIA_SOURCE>(MDT_MEDIA_SOURCE);
  automatic.StringID = kAuto;
  automatic.ValueID = 7;
  automatic.MediaSize = 0x7;
  auto& plain = m.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE);
  plain.StringID = kPlain;
  plain.ValueID = 1;
  auto& thick = m.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE);
  thick.StringID = kThick;
  thick.ValueID = 5;
  m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN).StringID = kFaceDown;
  auto& finisher = m.Add<MD_OUTPUT_BIN>(MDT_OUTPUT_BIN);
  finisher.StringID = kFinisher;
  finisher.ValueID = 34;
  return m;
}

class PanelPrinter : public TabPrinter {
 public:
  std::u16string driverName = u"Zezuzir Adur QW Driver";
  bool readOnly = false;
  const WCHAR* GetDriverName() override { return driverName.c_str(); }
  const WCHAR* GetDriverDirectory() override {
    directory = qv::platform::GetDriverDirectoryW();
    return directory.c_str();
  }
  bool IsPrinterDataReadOnly() override { return readOnly; }
  bool repaired = false;
  bool IsDevModeRepaired() override { return repaired; }
  std::u16string directory;
};

class SheetHost : public tabstest::Host {
 public:
  HWND sheet = nullptr;
  HWND button = nullptr;
  int kind = 2;
  HWND GetSheetWindow() override { return sheet; }
  HWND GetPanelButton() override { return button; }
  int GetSheetKind() override { return kind; }
};

class PanelTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    resources_ = tabstest::LoadBuiltLibrary(u"QWRC31RT.dll");
    ASSERT_NE(resources_, nullptr) << "QWRC31RT is built with the tests";
    CResourceModule source(resources_);
    CResourceManager table;
    ASSERT_TRUE(table.LoadStrings(&source, 170, "Strings"));
    ASSERT_TRUE(table.SelectLanguage(0x0409));
    for (WORD id : {11, 25, 26, 114, 123, 140, 200, 201, 398, 442, 443, 455, 459, 460, 461, 462, 562, 600, 1376,
                    1377, 1918, 1919, 1940, 2124, 2702, 2709, 2813, 4316, 6103, 6110, 6111, 6112, 6120, 6130, 6210,
                    6211, 6220, 6306, 6307, 6308, 6309, 6310, 6311, 6340, 6343, 6344, 6345, 6346, 6347, 6348, 6349,
                    6350, 6410, 6427}) {
      WCHAR text[401] = {};
      ASSERT_GE(table.GetText(static_cast<WORD>(id), text, 401, nullptr), 0) << id;
      pd.texts[static_cast<WORD>(id)] = text;
    }
    pd.texts[kTray1] = u"Tray 1";
    pd.texts[kAuto] = u"Automatically Select";
    pd.texts[kPlain] = u"Plain";
    pd.texts[kThick] = u"Thick";
    pd.texts[kFaceDown] = u"Face down";
    pd.texts[kFinisher] = u"Finisher";
    pd.resources = resources_;
    collection.printerData = &pd;
    collection.host = &host;
    ResetPrinter();
    PlaceSheet(400, 100);
  }
  void TearDown() override {
    panel_.reset();
    if (host.sheet != nullptr && IsWindow(host.sheet)) DestroyWindow(host.sheet);
    if (resources_ != nullptr) FreeLibrary(resources_);
    DriverRootTest::TearDown();
  }

 public:
  // The printer as the fixture makes it: the small model, a plain set-up, an English user and
  // the default DEVMODE on A4 from tray 1.
  void ResetPrinter() {
    pd.SetModelImage(SmallModel().bytes());
    pd.SetSetupBlock(constrainttest::SetupBlock());
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    pd.userLanguage = 0x0409;
    DEVMODEW* d = pd.GetDevModeW();
    d->dmDefaultSource = 15;
    d->dmOrientation = 1;
    d->dmCopies = 1;
    d->dmPaperSize = 9;
    MAIN_PRIVATE_DATA* s = pd.GetMainPrivateData();
    s->paperIndex = kA4Index;
    s->printSizeIndex = kA4Index;
    s->pagesPerSheet = 1;
    s->layoutScaling = 100;
  }
  // A sheet stand-in: a top-level window at (x, y), 500 x 400 pixels.
  void PlaceSheet(int x, int y) {
    if (host.sheet == nullptr) {
      host.sheet = CreateWindowExW(0, u"Static", u"Sheet", WS_POPUP | WS_VISIBLE, x, y, 500, 400, nullptr, nullptr, nullptr,
                                   nullptr);
    } else {
      MoveWindow(host.sheet, x, y, 500, 400, FALSE);
    }
  }
  RECT Screen(HWND window) const {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }
  MAIN_PRIVATE_DATA* m() { return pd.GetMainPrivateData(); }
  DEVMODEW* dm() { return pd.GetDevModeW(); }
  PRINTER_SETUP_BLOCK* setup() { return pd.GetPrinterSetup(); }

  // A fresh panel of the printer as it stands now, its window made.
  CPanelDlg& Open() {
    panel_ = std::make_unique<CPanelDlg>(host.sheet, m(), &collection);
    panel_->Create(host.sheet);
    EXPECT_TRUE(panel_->IsCreated());
    return *panel_;
  }
  std::u16string Value(WORD labelId) { return panel_->RowText(panel_->FindRow(labelId), 1); }
  int Hot() { return static_cast<int>(SendDlgItemMessageW(panel_->Window(), PANEL_ID_LIST, LVM_GETHOTITEM, 0, 0)); }
  // The profiles module of the build, in the test's driver directory, and the printer's list
  // of profiles: the factory one (number 0), then the named ones.
  void InstallProfilesModule(const std::vector<std::string>& names) {
    std::error_code ec;
    std::filesystem::create_symlink(std::string(QV_BUILT_DRIVER_DIR) + "/QWPF31RT.so", driverDir_ + "/QWPF31RT.so", ec);
    ASSERT_FALSE(ec) << ec.message();
    std::vector<PROFILE_ENTRY> list(names.size() + 1);
    std::memset(list.data(), 0, list.size() * sizeof(PROFILE_ENTRY));
    std::strcpy(list[0].szName, "Factory Default");
    for (size_t i = 0; i < names.size(); ++i) {
      std::strncpy(list[i + 1].szName, names[i].c_str(), sizeof list[i + 1].szName - 1);
      list[i + 1].dwProfileId = static_cast<DWORD>(i + 1);
    }
    const DWORD count = static_cast<DWORD>(list.size());
    pd.SetPrinterRegData("QvProfileCount", REG_DWORD, &count, 4);
    pd.SetPrinterRegData("QvProfileData", REG_BINARY, list.data(), DWORD(list.size() * sizeof(PROFILE_ENTRY)));
  }
  void StoreText(const char* name, const std::u16string& text) {
    pd.SetPrinterRegData(name, REG_SZ, text.c_str(), DWORD((text.size() + 1) * 2));
  }

  PanelPrinter pd;
  SheetHost host;
  Collection collection;
  std::unique_ptr<CPanelDlg> panel_;
  HMODULE resources_ = nullptr;
};

}  // namespace paneltest
