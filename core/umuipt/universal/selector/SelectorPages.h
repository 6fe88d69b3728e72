// The pages the printer selector shows beside its list, as the selector calls them, and the
// selector's About box. The Recently Used, Search Printer and Favorite Printers pages and the
// About box are made through the factories here; until they are set, the selector shows its own
// pages and About box.
//
// Every page makes its window as a hidden child of the selector over the page area (control
// 1044); its Show sets the selector's OK button as the page allows. Communities come wide.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "CApiPrinterData.h"
#include "platform/window.h"

class ISelectorFavoritesPage {
 public:
  virtual ~ISelectorFavoritesPage() = default;
  virtual bool Create(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode) = 0;
  virtual void Show(const WCHAR* readCommunity, const WCHAR* writeCommunity) = 0;
  virtual void Hide() = 0;
  // The favourites tree back into the store, on OK and on Cancel.
  virtual void SaveFavorites() = 0;
  // Commits the selected printer (after OK, while the selector window goes).
  virtual void Apply(int flag) = 0;
  virtual void Release() = 0;
  // A printer record text from another page, added under the root. False when it was not.
  virtual bool AddFavorite(const std::u16string& /*record*/) { return false; }
};

class ISelectorSearchPage {
 public:
  virtual ~ISelectorSearchPage() = default;
  virtual bool Create(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode,
                      ISelectorFavoritesPage* favorites) = 0;
  // searchMode: 0 supported printers only, 1 all printers.
  virtual void Show(int searchMode, const WCHAR* readCommunity, const WCHAR* writeCommunity) = 0;
  virtual void Hide() = 0;
  virtual void StopDiscovery() = 0;
  // False (the page has warned) when OK must not close the selector.
  virtual bool CheckEntry() = 0;
  virtual void Apply(int flag) = 0;
  virtual void Release() = 0;
};

class ISelectorRecentPage {
 public:
  virtual ~ISelectorRecentPage() = default;
  virtual bool Create(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode,
                      ISelectorFavoritesPage* favorites) = 0;
  virtual void Show(const WCHAR* readCommunity, const WCHAR* writeCommunity) = 0;
  virtual void Hide() = 0;
  virtual bool HasEntries() = 0;
  virtual void FreeList() = 0;
  virtual void Commit(int flag) = 0;
  virtual void Release() = 0;
};

struct SelectorPageFactory {
  std::function<std::unique_ptr<ISelectorFavoritesPage>()> favorites;
  std::function<std::unique_ptr<ISelectorSearchPage>()> search;
  std::function<std::unique_ptr<ISelectorRecentPage>()> recent;
};
// Members left empty make the empty pages; an empty factory puts them all back.
void SetSelectorPageFactory(SelectorPageFactory factory);
std::unique_ptr<ISelectorFavoritesPage> MakeFavoritesPage();
std::unique_ptr<ISelectorSearchPage> MakeSearchPage();
std::unique_ptr<ISelectorRecentPage> MakeRecentPage();

// The selector's About box: owner, resource module, printer data, and 0.
using SelectorAboutBox = std::function<void(HWND owner, HINSTANCE module, CApiPrinterData* pd, int flag)>;
// Empty: the selector's own About box (CSelectorAboutDlg).
void SetSelectorAboutBox(SelectorAboutBox about);
void OpenSelectorAbout(HWND owner, HINSTANCE module, CApiPrinterData* pd);
