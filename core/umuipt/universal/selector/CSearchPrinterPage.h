// CSearchPrinterPage: the Search Printer page of the printer selector. Either the devices a
// network search finds (through the discovery library, on a worker thread of the page; rows
// arrive on the page's own thread) or an address the user types. The chosen device's details
// show in the Information group; Save keeps it as a queue of its own, Add puts it among the
// favourites, Check Connection tests a typed address. After OK the device becomes the queue's
// port and heads the recent list.
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "DeviceDetails.h"
#include "SearchRules.h"
#include "SelectorDevicePage.h"
#include "SelectorPages.h"
#include "SelectorSnmpQuery.h"
#include "SelectorToolkit.h"
#include "UniversalModels.h"
#include "platform/commctrl.h"
#include "platform/window.h"

class CSearchPrinterPage : public ISelectorSearchPage, public SelectorDevicePage {
 public:
  static constexpr int kSearchMode = 1011;
  static constexpr int kList = 1019;
  static constexpr int kProgress = 1025;
  static constexpr int kTypedMode = 1010;
  static constexpr int kAddress = 1013;
  static constexpr int kSave = 1042;
  static constexpr int kAdd = 1043;
  static constexpr int kRefresh = 3;
  static constexpr int kCheck = 1080;
  static constexpr UINT kFoundIpv4 = 0x465;
  static constexpr UINT kSearchEnded = 0x466;
  static constexpr UINT kFoundIpv6 = 0x467;
  static constexpr DWORD kSearchTimeoutMs = 5000;
  static constexpr DWORD kPingTimeoutMs = 2000;
  static constexpr int kStopWaitMs = 10000;
  static constexpr char kDescriptionOid[] = ".1.3.6.1.2.1.25.3.2.1.3.1";
  // The header's sort arrows before common controls version 6.
  static constexpr WORD kArrowDown = 137;
  static constexpr WORD kArrowUp = 138;

  CSearchPrinterPage();
  ~CSearchPrinterPage() override;
  CSearchPrinterPage(const CSearchPrinterPage&) = delete;
  CSearchPrinterPage& operator=(const CSearchPrinterPage&) = delete;

  bool Create(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode,
              ISelectorFavoritesPage* favorites) override;
  void Show(int searchMode, const WCHAR* readCommunity, const WCHAR* writeCommunity) override;
  void Hide() override;
  void StopDiscovery() override;
  bool CheckEntry() override;
  void Apply(int flag) override;
  void Release() override;

  bool Searching() const { return m_search.valid(); }
  bool TypedMode() const { return m_bTyped; }
  const DeviceDetails& Details() const { return m_details; }
  // The code page of its conversions: the system's, or the UI language's once it picks a font.
  UINT TextCodePage() const { return m_state.codePage; }

 private:
  // What the worker needs, kept alive by the worker itself: a search that outlives its wait
  // never reaches the page.
  struct Discovery;

  static INT_PTR DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  void OnCommand(int control, int notification);
  INT_PTR OnNotify(const NMHDR* header);
  void EnterSearchMode();
  void EnterTypedMode();
  void OnAddressChanged();
  void RefreshSearch();
  void StartDiscovery();
  // False when the search did not end within the wait (the library then stays loaded).
  bool WaitForSearch();
  void OnFound(const char* address, const char* description);
  void OnSearchEnded();
  void AddRow(const std::u16string& description, const std::u16string& address, bool colour);
  void SortBy(int column);
  void OnSelectionChanged();
  int ChosenRow() const;
  std::u16string RowText(int row, int column) const;
  void SetProgress(bool running);
  void SetChoiceReady(bool ready);

  void CheckConnection();
  bool Save();
  bool AddToFavorites();
  std::u16string TypedText() const;
  bool IsAddress(const std::u16string& text);
  void RejectEntry(WORD text, bool empty);
  std::string Get(const std::u16string& address);
  void EnableControl(int id, bool enable);
  // The details of a device in the Information group.
  void ShowDetails();
  // Where the page picks its dialog font: the UI language gives the code page.
  void UseLanguageCodePage();
  void LoadHeaderArrows();
  void FreeHeaderArrows();

  HWND m_hList = nullptr;
  HWND m_hProgress = nullptr;
  bool m_bTyped = false;
  bool m_bSearchedOnce = false;
  bool m_bChoiceReady = false;
  bool m_bProgress = false;
  int m_rows = 0;
  int m_filter = 0;
  WCHAR m_szPrompt[selector::kTextChars] = {};
  std::u16string m_driverDirectory;
  std::unique_ptr<qv::umcore::CUniversalModelFiles> m_models;
  bool m_bModelsLoaded = false;
  HMODULE m_hDiscover = nullptr;
  std::future<void> m_search;
  std::shared_ptr<std::atomic<bool>> m_stop;
  searchpage::ColumnSort m_sort;
  DeviceDetails m_details;
  HBITMAP m_hArrowUp = nullptr, m_hArrowDown = nullptr;
  selector::KeySubclass m_saveKeys, m_addKeys, m_checkKeys, m_refreshKeys;
};
