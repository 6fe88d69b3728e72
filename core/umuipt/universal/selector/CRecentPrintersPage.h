// CRecentPrintersPage: the Recently Used page of the printer selector. Lists the printers last
// applied to the queue (most recent first) with a picture for listed / unlisted models and
// answered / silent printers, shows the selected one's details, and offers Save (a queue of its
// own), Add (to the favourites), Clear All and Refresh (which printers answer, and the details
// of those remembered without them). After OK the selected printer becomes the queue's port.
#pragma once

#include <memory>
#include <string>

#include "DeviceDetails.h"
#include "RecentPrinterList.h"
#include "SelectorDevicePage.h"
#include "SelectorPages.h"
#include "SelectorSnmpQuery.h"
#include "SelectorToolkit.h"
#include "platform/commctrl.h"
#include "platform/window.h"

class CRecentPrintersPage : public ISelectorRecentPage, public SelectorDevicePage {
 public:
  static constexpr int kLabel = 1049;
  static constexpr int kHiddenCombo = 1050;
  static constexpr int kList = 1061;
  static constexpr int kSave = 1042;
  static constexpr int kAdd = 1044;
  static constexpr int kClearAll = 1046;
  static constexpr int kRefresh = 1043;
  static constexpr int kInformation = 1021;
  static constexpr WORD kPictures[4] = {165, 166, 167, 168};
  static constexpr DWORD kPingTimeoutMs = 1000;
  static constexpr WORD kTextClearFailed = 8489;

  // What a list item's picture says.
  enum Image { kUnlistedSilent = 0, kListed = 1, kUnlisted = 2, kListedSilent = 3 };

  CRecentPrintersPage();
  ~CRecentPrintersPage() override;
  CRecentPrintersPage(const CRecentPrintersPage&) = delete;
  CRecentPrintersPage& operator=(const CRecentPrintersPage&) = delete;

  bool Create(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode,
              ISelectorFavoritesPage* favorites) override;
  void Show(const WCHAR* readCommunity, const WCHAR* writeCommunity) override;
  void Hide() override;
  bool HasEntries() override { return !m_list.IsEmpty(); }
  void FreeList() override { m_list.Clear(); }
  void Commit(int flag) override;
  void Release() override;

  const DeviceDetails& Current() const { return m_current; }
  const CRecentPrinterList& List() const { return m_list; }
  // The item's picture (-1 for none).
  int ItemImage(int item) const;

 private:
  static INT_PTR DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  void OnCommand(int control, int notification);
  void SeedFromLastKnown();
  void MakeImageList();
  void FillList(bool refresh);
  void ClearListControl();
  void ShowSelected(bool refresh);
  // mode 1: the live status; 0: "Offline"; 2: the stored one ("<Not available>" when none).
  void ShowDetails(int mode, DeviceDetails& entry);
  std::u16string QueryStatusText(const std::u16string& address);
  // An address field that holds a name: the host name's resolved IPv4 address instead.
  void ResolveAddress(DeviceDetails& details) const;
  std::u16string NickName() const;
  void SetControlsEnabled(bool enabled);

  void SaveToPrintersFolder();
  void AddToFavorites();
  void ClearAll();
  void Refresh();

  HWND m_hListControl = nullptr;
  CRecentPrinterList m_list;
  DeviceDetails m_current;
  HIMAGELIST m_hImages = nullptr;
  HMODULE m_hNtDll = nullptr;
  selector::KeySubclass m_saveKeys, m_addKeys, m_clearKeys, m_refreshKeys;
};
