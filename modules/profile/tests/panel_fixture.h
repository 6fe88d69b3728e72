// The Profile panel on the colour demo printer: its collection with a host whose sheet kind,
// active tab and answers a test sets, a stored profile list, and helpers for the links and
// the saved DEVMODE of a profile.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "AppLinks.h"
#include "ApiControlSetProfil.h"
#include "main_private_data.h"
#include "printerdata/PrivateChain.h"
#include "platform/config.h"
#include "platform/loader.h"
#include "profile_fixture.h"
#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"
#include "testing/stubs.h"

namespace profiletest {

class Host : public qv::testing::UIManagerStubs {
 public:
  int sheetKind = 2;
  int activeTab = 6000;
  int rebinds = 0;
  std::vector<std::pair<int, bool>> modalNotices;
  // Default sections by id, and the list position the output-bin tab answers.
  std::map<int, std::vector<BYTE>> defaults;
  int binPosition = 0;
  std::vector<int> queries;

  int GetSheetKind() override { return sheetKind; }
  int GetActiveTabId() override { return activeTab; }
  int RebindPrinterData() override { return ++rebinds; }
  int NotifyModalDialog(int tab, bool ended) override {
    modalNotices.emplace_back(tab, ended);
    return 0;
  }
  int QueryControlSets(int id, void* data, int size) override {
    queries.push_back(id);
    if (id == 5 && size == 1001) return binPosition;
    auto it = defaults.find(id);
    if (it == defaults.end()) return -1;
    if (data != nullptr) std::memcpy(data, it->second.data(), std::min<size_t>(it->second.size(), size_t(size)));
    return static_cast<int>(it->second.size());
  }
};

// The built resource library, its English texts of these ids given to the printer data; null
// (with a failure) when the library or a text is missing. The caller frees the library.
inline HMODULE LoadResourceTexts(PanelPrinter& pd, std::initializer_list<WORD> ids) {
  const std::string ours = qv::platform::Config().driverDir;
  qv::platform::Config().driverDir = QV_DRIVER_DIR;
  HMODULE resources = LoadLibraryExW(u"QWRC31RT.dll", nullptr, 0);
  qv::platform::Config().driverDir = ours;
  EXPECT_NE(resources, nullptr) << "QWRC31RT is built with the tests";
  if (resources == nullptr) return nullptr;
  CResourceModule source(resources);
  CResourceManager table;
  EXPECT_TRUE(table.LoadStrings(&source, 170, "Strings"));
  EXPECT_TRUE(table.SelectLanguage(0x0409));
  for (WORD id : ids) {
    WCHAR text[401] = {};
    EXPECT_GE(table.GetText(id, text, 401, nullptr), 0) << id;
    pd.texts[id] = text;
  }
  pd.resources = resources;
  return resources;
}

class PanelTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    if (HasFatalFailure()) return;
    WriteList({Entry("Factory Default", 0), Entry("Office", 1), Entry("Draft", 2)});
    collection_.SetUIManager(&host_);
    ApiControlSetProfil::SetHostPathForTest([this] { return hostPath_; });
  }
  void TearDown() override {
    ApiControlSetProfil::SetHostPathForTest(nullptr);
    ProfileTest::TearDown();
  }
  ApiControlSetProfil& Panel() { return collection_.Panel(); }

  void WriteLinks(const std::vector<APP_PROFILE_LINK>& links) {
    const DWORD count = static_cast<DWORD>(links.size());
    SetValue("QvProfileAppCount", REG_DWORD, &count, 4);
    SetValue("QvProfileAppData", REG_BINARY, links.data(), static_cast<DWORD>(links.size() * sizeof(APP_PROFILE_LINK)));
  }
  std::vector<APP_PROFILE_LINK> StoredLinks() {
    std::vector<APP_PROFILE_LINK> out;
    qv::profile::ReadStoredAppLinks(pd_, out);
    return out;
  }
  // The current DEVMODE as a profile's saved one, after `change` ran on a copy.
  template <class Change>
  void SaveProfileDevMode(const char* profile, Change change) {
    std::vector<BYTE> dm = CurrentDevMode();
    change(reinterpret_cast<DEVMODEW*>(dm.data()), MainOf(dm));
    JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
    ASSERT_EQ(store.SaveProfileRegValue(profile, -1, "Default DevMode", dm.data(), DWORD(dm.size()), REG_BINARY), 0);
  }
  static MAIN_PRIVATE_DATA* MainOf(std::vector<BYTE>& dm) {
    return reinterpret_cast<MAIN_PRIVATE_DATA*>(dm.data() + reinterpret_cast<DEVMODEW*>(dm.data())->dmSize);
  }
  // Adds a section to the current DEVMODE as a module's guardian would.
  // Any section of the same id goes first, so that the new one is the one found.
  bool Append(const PRIVATE_SECTION_HEADER* h) {
    DEVMODEW* dm = pd_.GetDevModeW();
    while (PRIVATE_SECTION_HEADER* old = qv::privdata::FindAnySize(dm, h->wId, h->wSubId)) {
      qv::privdata::RemoveSection(dm, old);
    }
    return qv::privdata::AppendSection(dm, h);
  }
  MAIN_PRIVATE_DATA* Main() { return pd_.GetMainPrivateData(); }
  PRINTER_SETUP_BLOCK* SetupBlock() { return pd_.GetPrinterSetup(); }
  // Sets a lock and its repeat in the settings-lock word.
  void Lock(DWORD lockBit, DWORD guiBit) {
    SetupBlock()->lockFlags |= lockBit;
    SetupBlock()->guiLock |= guiBit;
  }

  Host host_;
  std::u16string hostPath_ = u"C:\\Program Files\\App\\app.exe";
  Collection collection_{&pd_};
};

}  // namespace profiletest
