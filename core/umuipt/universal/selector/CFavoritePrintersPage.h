// CFavoritePrintersPage: the Favorite Printers page of the printer selector. A tree of the
// user's favourite printers of the queue (the root, folders under it, printers under the root or
// in a folder) with New Folder, Delete, renaming in place, drag and drop of printers between
// folders, and the selected printer's details. The tree is the working copy of the favourites
// store: loaded when the page is made, written back whenever the selector closes. After OK the
// selected printer becomes the queue's port.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DeviceDetails.h"
#include "FavoritesStore.h"
#include "SelectorPages.h"
#include "SelectorSnmpQuery.h"
#include "SelectorToolkit.h"
#include "platform/commctrl.h"
#include "platform/window.h"

namespace favorites {

// The label a button's text gives: for language types 1, 13, 17, 18, 30, 41, 192 and 193 the
// four characters from "(&" go ("Ne&w (&N)" style), otherwise every single '&' goes and "&&"
// becomes '&'.
std::u16string StripAccelerator(std::u16string_view text, WORD languageType);
std::u16string TrimTrailingBlanks(std::u16string_view text);
// The base, else "base (1)", "base (2)" ... : the first that `used` refuses.
std::u16string UniqueName(std::u16string_view base, const std::function<bool(std::u16string_view)>& used);
bool SameName(std::u16string_view a, std::u16string_view b);

// What a finished label edit does.
enum class RenameVerdict {
  kAccept,     // the label becomes `name`
  kEmpty,      // message 8486, the label stays
  kDuplicate,  // message 8485, the label stays
  kKeep,       // the root: its label stays, no message
};
struct RenameResult {
  RenameVerdict verdict;
  std::u16string name;
};
// typed: the text in the edit box; current: the item's label; inUse: the names the new one
// must not take (a folder: every folder's and the root's; a printer: its siblings'), the item's
// own among them. A folder may not be called "Default" in any letter case: stored, that name
// makes the root's printers.
RenameResult CheckRename(std::u16string_view typed, std::u16string_view current, bool isRoot, bool isFolder,
                         const std::vector<std::u16string>& inUse);

}  // namespace favorites

class CFavoritePrintersPage : public ISelectorFavoritesPage {
 public:
  static constexpr int kHeading = 1062;
  static constexpr int kTree = 1077;
  static constexpr int kNewFolder = 1045;
  static constexpr int kDelete = 1044;
  static constexpr int kInformation = 1021;
  static constexpr int kFolderImage = 0;
  static constexpr int kPrinterImage = 1;
  static constexpr int kLabelLimit = 64;
  static constexpr UINT kSelectMessage = WM_APP + 1;  // lParam: the item to select
  static constexpr UINT_PTR kDragTimer = 1;
  static constexpr WORD kFolderPicture = 199;
  static constexpr WORD kPrinterPicture = 200;
  static constexpr WORD kDragPicture = 201;

  CFavoritePrintersPage();
  ~CFavoritePrintersPage() override;
  CFavoritePrintersPage(const CFavoritePrintersPage&) = delete;
  CFavoritePrintersPage& operator=(const CFavoritePrintersPage&) = delete;

  bool Create(HWND hSelector, HINSTANCE module, CApiPrinterData* pd, int mode) override;
  void Show(const WCHAR* readCommunity, const WCHAR* writeCommunity) override;
  void Hide() override;
  void SaveFavorites() override;
  void Apply(int flag) override;
  void Release() override;
  // A printer from another page, under the root with a label none of the root's printers has.
  bool AddFavorite(const std::u16string& record) override;

  HWND Window() const { return m_hWnd; }
  HWND Tree() const { return m_hTree; }
  HTREEITEM Root() const { return m_hRoot; }
  bool Dragging() const { return m_bDragging; }
  // False after a save that wrote nothing (the load had stopped early) or failed half way.
  bool LastSaveOk() const { return m_bLastSaveOk; }
  const DeviceDetails& SelectedDetails() const { return m_selected; }
  // The tree as the store keeps it.
  favorites::FavoriteTree Contents() const;

 private:
  static INT_PTR DialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND hDlg);
  INT_PTR OnNotify(const NMHDR* header);
  void MakeImageList();
  void MakeTreeFont();

  // The tree.
  HTREEITEM InsertItem(HTREEITEM parent, const std::u16string& label, int image, const std::u16string* record);
  HTREEITEM InsertPrinter(const favorites::FavoriteNode& printer, HTREEITEM parent);
  void InsertNodes(const favorites::FavoriteTree& nodes);
  std::vector<HTREEITEM> Children(HTREEITEM parent) const;
  HTREEITEM Parent(HTREEITEM item) const;
  HTREEITEM Selection() const;
  std::u16string Label(HTREEITEM item) const;
  int Image(HTREEITEM item) const;
  const std::u16string* RecordOf(HTREEITEM item) const;
  void SetLabel(HTREEITEM item, const std::u16string& label);
  // The labels of the parent's printers, or (folders) of every folder and the root.
  std::vector<std::u16string> PrinterLabels(HTREEITEM parent) const;
  std::vector<std::u16string> FolderLabels() const;
  bool LabelUsedAmongPrinters(HTREEITEM parent, std::u16string_view label) const;

  void NewFolder();
  void DeleteSelected();
  void OnBeginLabelEdit(const NMTVDISPINFOW* info, LRESULT* refuse);
  void OnEndLabelEdit(const NMTVDISPINFOW* info);
  void OnSelectionChanged(HTREEITEM item);
  void ShowError(WORD text);
  void EnableButtons(HTREEITEM selection);
  void TakeHandOver();

  void BeginDrag(const NMTREEVIEWW* info);
  void DragMove(POINT pagePoint);
  void OnDragTimer();
  void Drop();
  void EndDrag();

  CApiPrinterData* m_pPrinterData = nullptr;
  HWND m_hSelector = nullptr;
  HWND m_hWnd = nullptr;
  HWND m_hTree = nullptr;
  HTREEITEM m_hRoot = nullptr;
  selector::SelectorDialogState m_state;
  std::u16string m_keyPath;
  bool m_bInitialised = false;
  bool m_bOemId = false;
  bool m_bLoadComplete = false;
  bool m_bLastSaveOk = true;
  int m_mode = 0;
  WCHAR m_szTitle[selector::kTextChars] = {};
  WCHAR m_szRootLabel[selector::kTextChars] = {};
  std::u16string m_readCommunity, m_writeCommunity;
  HIMAGELIST m_hImages = nullptr;
  HIMAGELIST m_hDragImages = nullptr;
  HFONT m_hTreeFont = nullptr;
  HWND m_hToolTips = nullptr;
  HWND m_hEdit = nullptr;
  // The printers' record texts, by the item's parameter.
  std::map<LPARAM, std::u16string> m_records;
  LPARAM m_nextRecord = 1;
  DeviceDetails m_selected;
  std::unique_ptr<DeviceInfoPanel> m_panel;
  selector::KeySubclass m_newFolderKeys;
  selector::KeySubclass m_deleteKeys;
  bool m_bDragging = false;
  HTREEITEM m_hDragItem = nullptr;
  UINT_PTR m_timer = 0;
  int m_ticks = 0;
};
