// CPrinterSelectDlg: the modal window in which a universal queue's user picks the physical
// printer. A column of four picture items (Recently Used, Search Printer, Favorite Printers,
// Options) beside the page of the selected item, OK, Cancel and About. The window finds no
// printer itself: the current page commits the choice while the window goes, after OK, and
// DoModal answers only OK or Cancel.
//
// Drawing the selected item shows its page: a click, a key or a plain repaint all switch.
#pragma once

#include <memory>
#include <string>

#include "CSelectorOptionsPage.h"
#include "PrinterSelector.h"
#include "SelectorPages.h"
#include "SelectorToolkit.h"
#include "platform/commctrl.h"
#include "platform/gdi.h"
#include "platform/window.h"

class CPrinterSelectDlg : public IPrinterSelector {
 public:
  static constexpr int kList = 1083;
  static constexpr int kPageArea = 1044;
  static constexpr int kLogo = 1942;
  static constexpr int kAbout = 3;
  static constexpr int kItemCount = 4;
  static constexpr WORD kItemPictures[kItemCount] = {158, 160, 156, 157};
  static constexpr WORD kItemTips[kItemCount] = {8473, 8474, 8475, 8476};
  static constexpr WORD kLogoPicture = 150;
  static constexpr WORD kSmallIcon = 147;
  static constexpr COLORREF kSelectedBackground = RGB(221, 238, 255);
  // Communities of the SNMP settings, "public" unless the queue's "SNMPSetting" says more.
  static constexpr size_t kCommunityChars = 260;
  // The most "SNMPSetting" that is read, the terminator included.
  static constexpr size_t kSnmpSettingChars = 262;

  CPrinterSelectDlg();
  ~CPrinterSelectDlg() override;
  CPrinterSelectDlg(const CPrinterSelectDlg&) = delete;
  CPrinterSelectDlg& operator=(const CPrinterSelectDlg&) = delete;

  // 1 after OK, 0 after Cancel or closing, -1 when the window cannot be made.
  int DoModal(HWND parent, HINSTANCE module, CApiPrinterData* pd, int mode) override;
  // Releases and deletes the pages, the image list and the last item picture; once after
  // every DoModal.
  void Cleanup() override;

  // The communities of the queue's "SNMPSetting": "public" each unless its version is "v1v2c"
  // and it names one; through the ANSI form of the code page, as the pages get them.
  struct SnmpCommunities {
    std::u16string read;
    std::u16string write;
  };
  static SnmpCommunities ReadSnmpCommunities(CApiPrinterData* pd, UINT codePage);
  void ReadSnmpSettings();
  const WCHAR* ReadCommunity() const { return m_szReadCommunityW; }
  const WCHAR* WriteCommunity() const { return m_szWriteCommunityW; }
  int CurrentPage() const { return m_currentPage; }
  bool Initialised() const { return m_bInitialised; }
  bool Mirrored() const { return m_state.mirrored; }
  int TemplateId() const { return m_templateId; }
  HWND Window() const { return m_hWnd; }
  CSelectorOptionsPage* OptionsPage() const { return m_pOptionsPage.get(); }
  ISelectorFavoritesPage* FavoritesPage() const { return m_pFavoritesPage.get(); }

 private:
  static INT_PTR DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  bool SetUpList();
  void AttachListTip();
  void OnDrawItem(const DRAWITEMSTRUCT* item);
  void SwitchTo(int item);
  void OnOk();
  void OnCancel();
  void OnDestroy();
  void OpenAbout();
  void OnMouseMove();
  void OnHelp(const HELPINFO* info);
  // The item whose last drawn rectangle reaches down to the pointer, -1 below them all.
  int ItemUnderPointer() const;
  void StopAndSave();

  selector::KeySubclass m_aboutKeys;
  CApiPrinterData* m_pPrinterData = nullptr;
  std::unique_ptr<ISelectorSearchPage> m_pSearchPage;
  std::unique_ptr<ISelectorRecentPage> m_pRecentPage;
  std::unique_ptr<CSelectorOptionsPage> m_pOptionsPage;
  std::unique_ptr<ISelectorFavoritesPage> m_pFavoritesPage;
  HWND m_hWnd = nullptr;
  HWND m_hParent = nullptr;
  int m_result = 0;
  selector::SelectorDialogState m_state;
  WCHAR m_szTitle[selector::kTextChars] = {};
  int m_mode = 0;
  bool m_bOemId = false;
  int m_currentPage = 0;
  bool m_bInitialised = false;
  int m_templateId = 0;
  HWND m_hList = nullptr;
  HWND m_hListTip = nullptr;
  RECT m_itemRects[kItemCount] = {};
  HIMAGELIST m_hImageList = nullptr;
  WCHAR m_szReadCommunityW[kCommunityChars] = {};
  WCHAR m_szWriteCommunityW[kCommunityChars] = {};
  RECT m_logoRect = {};
  bool m_bHandCursor = false;
  bool m_bClickArmed = true;
  HCURSOR m_hPreviousCursor = nullptr;
  HBITMAP m_hLastItemBitmap = nullptr;
  HICON m_hSmallIcon = nullptr;
  WCHAR m_szTip[selector::kTextChars] = {};
};
