// QuickPrintProfiles: the lower half of the Quick Print page, the saved profiles of the printer.
// It binds the profiles module by file name, shows its profiles as a list of large icons with
// Apply and Edit Profiles, reorders them by drag and drop, previews a selected profile in the
// side panel, applies one while the administrator's locks keep what they pin, and keeps the
// marker values through which the page, the side panel and the profiles module tell each other
// that the current profile changed.
//
// The Quick Print page derives from it and fills the page facts below before it calls any of
// these; every call does nothing while the page's window or printer data are missing. All of it
// runs on the sheet's thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QuickBins.h"
#include "platform/commctrl.h"
#include "platform/loader.h"
#include "platform/window.h"
#include "profile/CApiJWPROFQVP.h"
#include "profile/CApiProfilLinkFromToReg.h"

class CPanelDlg;

class QuickPrintProfiles : public QuickPrintBins {
 public:
  ~QuickPrintProfiles() override;

 protected:
  explicit QuickPrintProfiles(int pageHelpId);

  // ---- what the page sets up (step 12 of its set-up) and refreshes on activation ----
  // Sets up list 1149, binds the store, repairs the stored default DEVMODE copy when its size is
  // not the current one, and fills the list (or starts it with the "Factory Default" entry).
  void SetUpProfileList();
  // (Re)creates the profile store over the profiles module; false without module or object.
  bool BindProfileStore();
  // Fills the list when there are profiles, updates the buttons, selects the current profile.
  void RefreshProfileList();
  void UpdateProfileButtons();
  // Clears the selected and focused state of every item (a quick setting was changed).
  void DeselectAllProfiles();
  // The current settings in the side panel.
  void ShowSettingsInPanel();
  // The per-user profile values created when the printer data is read-only.
  void EnsureClientProfileValues();
  // "Qv_DeleteProfile" read at binding: when 1, reset and the panel's profile row marked changed.
  void TakeDeleteMarker();
  // "Qv_UpdateProfile" read after every button command of the page.
  void TakeUpdateMarker();
  // After a reset to the printer defaults in document mode: the default DEVMODE's profile name.
  void AfterReset();

  // ---- what the page passes on ----
  void OnApplyProfile();                       // button 110
  void OnEditProfiles(bool fromDoubleClick);   // button 1017 or a double click
  void OnProfileListNotify(const NMHDR* hdr);  // WM_NOTIFY from 1149
  void TrackProfileDrag(LPARAM lParam);        // WM_MOUSEMOVE of the page
  void DropProfiles(LPARAM lParam);            // WM_LBUTTONUP of the page
  void OnApplyHotKey(LPARAM lParam);           // WM_HOTKEY of the page
  bool ProfileDragging() const { return m_bDragging; }

  // ---- page facts the page keeps current ----
  CPanelDlg* m_pProfilePanel = nullptr;  // the side panel beside the page
  bool m_bDocumentMode = false;          // opened for an application's document
  bool m_bSaveAllowed = false;
  bool m_bResetAllowed = false;          // also the edit-profiles flag
  bool m_bProfilesOff = false;
  bool m_bInitialized = false;
  UINT m_nApplyHotKey = 0;               // the Apply button's accelerator key, 0 when none

 private:
  // The profiles module's edit dialog for `profile` (its export; 0 when the module has none).
  // `gone` receives the name of a profile the dialog removed, empty when none.
  virtual int RunEditProfileDialog(const char* profile, char* gone, DWORD cbGone);

  // ---- the module and its stores ----
  FARPROC ModuleExport(const char* name) const;
  // A store of the values saved with the profiles, bound to the printer; null without module.
  std::unique_ptr<CApiJWPROFQVP> CreateProfileRegObject();
  // The profile's stored DEVMODE, at least as large as the printer's default one; empty when
  // there is none or it is not a whole DEVMODE.
  std::vector<BYTE> GetProfileDevMode(const PROFILE_ENTRY& entry);
  void RepairStoredDefault();
  void StartWithFactoryEntry();
  bool ReadOnly() const;
  bool ClientLocked() const;  // the shared profiles of read-only printer data
  int SheetKind() const;

  // ---- markers ----
  // A marker in the printer data, or in the per-user key when the printer data is read-only
  // or refuses the write.
  void WriteMarkerText(const char* name, const std::string& value);
  void WriteMarkerDword(const char* name, DWORD value);

  // ---- the list ----
  void InitProfileList();
  void BuildImageList(int width, int height);
  void FillProfileList();
  void SelectCurrentProfile();
  int ItemCount() const;
  int NextItem(int from, UINT flags) const;
  UINT ItemState(int item) const;
  void SetItemState(int item, UINT state, UINT mask);
  std::string ItemName(int item) const;  // in the user interface's code page
  std::u16string ItemText(int item) const;
  int FindItem(const std::u16string& text) const;
  int InsertItem(int at, const std::u16string& text, int image, UINT state);
  // Widens the list's cells for `name` when its longest word does not fit them.
  void WidenCellFor(const std::u16string& name);
  std::string FactoryName() const;
  void BeginProfileDrag(const NMLISTVIEW* info);
  void EndDragImage();
  int HitItem(LPARAM pagePoint) const;
  void ShowProfileInPanel();

  HMODULE m_hProfileModule = nullptr;
  std::unique_ptr<CApiProfilLinkFromToReg> m_pStore;
  DWORD m_nProfileCount = 0;
  bool m_bClientProfile = true;
  HWND m_hList = nullptr;
  HIMAGELIST m_hImages = nullptr;
  HIMAGELIST m_hDragImage = nullptr;
  HFONT m_hListFont = nullptr;
  SIZE m_cell{0, 0};
  bool m_bSkipRefill = false;
  bool m_bListReady = false;
  bool m_bDragging = false;
};
