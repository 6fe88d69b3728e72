// The two dialogs that keep a printer's application links: Manage Application-based Profiles
// (CAppProfileDlg, template 393 or 11194) lists, adds, edits and deletes the links and stores
// the whole list on OK; Add Profile Application Link (CAppProfileAddEditDlg, template 394 or
// 11195) edits one link of the Manage dialog's list. While the profile-with-application lock is
// in force the Manage dialog offers the settings-lock Unlock button.
#pragma once

#include <string>
#include <vector>

#include "AppLinks.h"
#include "ProfBaseDlg.h"
#include "profile/profile_records.h"

namespace profdlg {

inline constexpr int kLinkListId = 1068;
inline constexpr int kUnlockButtonId = 9999;

// The printer's profile list as the link dialogs read it; false when there is none.
bool ReadProfileEntries(CApiCtrlSetCollection* pCollection, HANDLE hPrinter, std::vector<PROFILE_ENTRY>& out);

class CAppProfileDlg : public BaseDlg {
 public:
  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection, HANDLE hPrinter);

  // The stored links into the list; false when none could be read.
  bool LoadLinks();
  // Writes the list back; false when the printer data refused it.
  bool SaveLinks();
  void AddLink(std::string_view appName, std::string_view exeName, std::string_view description,
               std::string_view profileName, DWORD profileId, BYTE lockSettings);
  bool RemoveLink(std::string_view exeName) { return m_links.RemoveByExe(exeName); }
  int FindLockFlag(std::string_view exeName) const { return m_links.LockFlagOf(exeName); }
  bool OnUnlock(HWND hControl);
  qv::profile::AppLinkList& Links() { return m_links; }

  void OnInitDialog(HWND hDlg);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* pAnswer);

 private:
  bool AppLinkLockOn() const;
  void FillList();
  void RefreshList();
  void OnSelectionChange();
  void OnEdit();
  void OnDelete();
  void CreateUnlockButton();
  void SetAddState();
  std::string ColumnText(int row, int column) const;

  HWND m_hDlg = nullptr;
  HWND m_hList = nullptr;
  qv::profile::AppLinkList m_links;
  std::u16string m_printerName;
  HANDLE m_hPrinter = INVALID_HANDLE_VALUE;
  std::vector<PROFILE_ENTRY> m_profiles;
  bool m_bProfilesRead = false;
  bool m_bLinksUnreadable = false;
  int m_nResult = 0;
  HWND m_hUnlock = nullptr;
  bool m_bNotExplorer = true;
  bool m_bPasswordSet = false;
  bool m_bReadOnly = false;
};

class CAppProfileAddEditDlg : public BaseDlg {
 public:
  // Mode 0 adds a link; mode 1 edits the link of these values.
  CAppProfileAddEditDlg(int mode, std::string_view appName, std::string_view exeName, std::string_view profileName,
                        int lockSettings);
  // 1 after OK (the Manage dialog's list changed), 0 after Cancel, -1 without a template.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection, HANDLE hPrinter,
                  const std::u16string& printerName, qv::profile::AppLinkList* pLinks);

  void OnInitDialog(HWND hDlg);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* pAnswer);

 private:
  void ReadEdits();
  void UpdateOk();
  void OnProfileSelected();
  void OnBrowse();
  void OnOk();
  void OnClosed();
  int Limit() const;

  int m_mode;
  HWND m_hDlg = nullptr;
  HWND m_hList = nullptr;
  std::string m_appName, m_exeName;
  std::string m_oldAppName, m_oldExeName, m_oldProfileName;
  BYTE m_bLock = 0;
  std::string m_profileName, m_description;
  DWORD m_profileId = 0;
  bool m_bReplace = false;
  int m_nResult = 0;
  std::vector<PROFILE_ENTRY> m_profiles;
  std::u16string m_printerName;
  HANDLE m_hPrinter = INVALID_HANDLE_VALUE;
  qv::profile::AppLinkList* m_pLinks = nullptr;
};

}  // namespace profdlg
