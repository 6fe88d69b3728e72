#include "SelectorPages.h"

#include <mutex>

#include "CFavoritePrintersPage.h"
#include "CRecentPrintersPage.h"
#include "CSearchPrinterPage.h"
#include "CSelectorAboutDlg.h"
#include "platform/dialog.h"

namespace {

std::mutex g_lock;
SelectorPageFactory g_factory;
SelectorAboutBox g_about;

SelectorPageFactory Factory() {
  std::lock_guard g(g_lock);
  return g_factory;
}

}  // namespace

void SetSelectorPageFactory(SelectorPageFactory factory) {
  std::lock_guard g(g_lock);
  g_factory = std::move(factory);
}

std::unique_ptr<ISelectorFavoritesPage> MakeFavoritesPage() {
  const SelectorPageFactory f = Factory();
  if (f.favorites) {
    if (auto page = f.favorites()) return page;
  }
  return std::make_unique<CFavoritePrintersPage>();
}

std::unique_ptr<ISelectorSearchPage> MakeSearchPage() {
  const SelectorPageFactory f = Factory();
  if (f.search) {
    if (auto page = f.search()) return page;
  }
  return std::make_unique<CSearchPrinterPage>();
}

std::unique_ptr<ISelectorRecentPage> MakeRecentPage() {
  const SelectorPageFactory f = Factory();
  if (f.recent) {
    if (auto page = f.recent()) return page;
  }
  return std::make_unique<CRecentPrintersPage>();
}

void SetSelectorAboutBox(SelectorAboutBox about) {
  std::lock_guard g(g_lock);
  g_about = std::move(about);
}

void OpenSelectorAbout(HWND owner, HINSTANCE module, CApiPrinterData* pd) {
  SelectorAboutBox about;
  {
    std::lock_guard g(g_lock);
    about = g_about;
  }
  if (about) {
    about(owner, module, pd, 0);
    return;
  }
  CSelectorAboutDlg box;
  box.DoModal(owner, module, pd, 0);
}
