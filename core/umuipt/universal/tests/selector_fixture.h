// The printer selector over the universal test queue, with the built library as the resource
// module (templates, pictures), pages that write what they are asked into a log, and About
// counted. Each run opens the window modally and plays the test's action in its loop.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CPrinterSelectDlg.h"
#include "RecentPrinterList.h"
#include "SelectorPages.h"
#include "check_fixture.h"
#include "platform/commctrl.h"
#include "platform/help.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/ui_driver.h"

namespace selectortest {

namespace ui = qv::platform::ui;

struct PageScript {
  std::vector<std::string> log;
  bool recentEntries = false;
  bool entryValid = true;
  int aboutOpened = 0;
  HWND selector = nullptr;
  // Show on a logged page turns OK on (the empty pages keep it off).
  bool okOnShow = true;
};
inline PageScript* g_pages = nullptr;

inline std::string Narrow(const WCHAR* text) { return text != nullptr ? qv::Utf8FromU16(text) : "?"; }

inline void Log(const std::string& what) { g_pages->log.push_back(what); }

// A snapshot the window system wrote: there, and a PNG that pngcheck accepts where it is installed.
inline void ExpectPngcheckPasses(const std::string& png) {
  ASSERT_TRUE(std::filesystem::exists(png)) << png;
  if (std::system("command -v pngcheck >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("pngcheck -q '" + png + "' >/dev/null").c_str()), 0) << png;
  }
}

inline void OkOnShow() {
  if (HWND ok = GetDlgItem(g_pages->selector, IDOK)) EnableWindow(ok, g_pages->okOnShow ? TRUE : FALSE);
}

class LoggedFavorites : public ISelectorFavoritesPage {
 public:
  bool Create(HWND hSelector, HINSTANCE, CApiPrinterData*, int mode) override {
    g_pages->selector = hSelector;
    Log("favorites.Create " + std::to_string(mode));
    return true;
  }
  void Show(const WCHAR* read, const WCHAR* write) override {
    Log("favorites.Show " + Narrow(read) + " " + Narrow(write));
    OkOnShow();
  }
  void Hide() override { Log("favorites.Hide"); }
  void SaveFavorites() override { Log("favorites.SaveFavorites"); }
  void Apply(int flag) override { Log("favorites.Apply " + std::to_string(flag)); }
  void Release() override { Log("favorites.Release"); }
};

class LoggedSearch : public ISelectorSearchPage {
 public:
  bool Create(HWND, HINSTANCE, CApiPrinterData*, int mode, ISelectorFavoritesPage* favorites) override {
    Log("search.Create " + std::to_string(mode) + (favorites != nullptr ? " favorites" : " none"));
    return true;
  }
  void Show(int searchMode, const WCHAR* read, const WCHAR* write) override {
    Log("search.Show " + std::to_string(searchMode) + " " + Narrow(read) + " " + Narrow(write));
    OkOnShow();
  }
  void Hide() override { Log("search.Hide"); }
  void StopDiscovery() override { Log("search.StopDiscovery"); }
  bool CheckEntry() override {
    Log("search.CheckEntry");
    return g_pages->entryValid;
  }
  void Apply(int flag) override { Log("search.Apply " + std::to_string(flag)); }
  void Release() override { Log("search.Release"); }
};

class LoggedRecent : public ISelectorRecentPage {
 public:
  bool Create(HWND, HINSTANCE, CApiPrinterData*, int mode, ISelectorFavoritesPage* favorites) override {
    Log("recent.Create " + std::to_string(mode) + (favorites != nullptr ? " favorites" : " none"));
    return true;
  }
  void Show(const WCHAR* read, const WCHAR* write) override {
    Log("recent.Show " + Narrow(read) + " " + Narrow(write));
    OkOnShow();
  }
  void Hide() override { Log("recent.Hide"); }
  bool HasEntries() override { return g_pages->recentEntries; }
  void FreeList() override { Log("recent.FreeList"); }
  void Commit(int flag) override { Log("recent.Commit " + std::to_string(flag)); }
  void Release() override { Log("recent.Release"); }
};

class SelectorTest : public checktest::CheckTest {
 protected:
  bool WithLibrary() override { return true; }
  void SetUp() override {
    CheckTest::SetUp();
    if (HasFatalFailure()) return;
    devo_ = LoadLibraryW(u"DEVO31VE.DLL");
    ASSERT_NE(devo_, nullptr);
    g_pages = &pages_;
    SetSelectorAboutBox([](HWND, HINSTANCE, CApiPrinterData*, int) { ++g_pages->aboutOpened; });
    qv::platform::ClearHelpRequests();
  }
  void TearDown() override {
    SetSelectorPageFactory({});
    SetSelectorAboutBox({});
    SetDriverUpdateMaker({});
    qv::platform::ClearHelpRequests();
    g_pages = nullptr;
    if (devo_ != nullptr) FreeLibrary(devo_);
    CheckTest::TearDown();
  }

  void UseLoggedPages() {
    SetSelectorPageFactory(SelectorPageFactory{[] { return std::make_unique<LoggedFavorites>(); },
                                               [] { return std::make_unique<LoggedSearch>(); },
                                               [] { return std::make_unique<LoggedRecent>(); }});
  }

  // Opens the selector in `mode`, runs the action in its modal loop (the action ends it, else
  // the unscripted wait cancels it) and cleans up; DoModal's answer.
  int Run(int mode, const std::function<void(HWND)>& action) {
    ui::ResetModalScript();
    ui::WhenModal([&](HWND dialog) {
      action(dialog);
      ui::Pump();
    });
    CPrinterSelectDlg selector;
    selector_ = &selector;
    const int answer = selector.DoModal(nullptr, devo_, pd_.get(), mode);
    selector.Cleanup();
    selector_ = nullptr;
    return answer;
  }

  // A click on a list item, as a person makes it.
  static void ClickItem(HWND dialog, int item) {
    HWND list = GetDlgItem(dialog, CPrinterSelectDlg::kList);
    RECT r{};
    r.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r)));
    ui::Click(list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // Puts the pointer over a point of a window's client area.
  static void PointerAt(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    SetCursorPos(client.x, client.y);
  }

  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

  void StoreRecentPrinter() {
    CRecentPrinterList list;
    DeviceDetails d;
    d.ipAddress = u"127.0.0.9";
    d.hostName = u"printer9";
    d.model = u"QW 7655C MFP";
    list.AddMostRecent(d);
    ASSERT_TRUE(list.Save(pd_.get()));
  }

  HMODULE devo_ = nullptr;
  PageScript pages_;
  CPrinterSelectDlg* selector_ = nullptr;
};

}  // namespace selectortest
