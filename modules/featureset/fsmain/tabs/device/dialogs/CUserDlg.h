// CUserDlg, "User Settings": the user's name and department, the units of the user interface
// and the language that overrides the user's own for the driver's texts, all kept in the
// setup block. OK also records "IsUserSetChange" (the other tabs then take the units from the
// setup block) and publishes the chosen language as "UserLangID".
#pragma once

#include <string>

#include "BaseDlg.h"
#include "ModalDialog.h"

class CUserDlg : public BaseDlg {
 public:
  CUserDlg() = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() { return SetupLanguageIsMirrored() ? 225 : 203; }

  DWORD DialogLanguage() const { return m_dwLanguage; }
  WORD Units() const { return m_wUnits; }
  const std::string& UserName() const { return m_userName; }
  const std::string& Department() const { return m_department; }

 private:
  friend struct fsmain::ModalDialog<CUserDlg>;
  static constexpr int kHelpId = 203;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  void FillLanguageList(HWND hDlg);
  void HideLanguageGroup(HWND hDlg);
  void HideOutputLanguageGroup(HWND hDlg);
  void UpdateUnitsButtons(HWND hDlg);
  void OnNameUpdate(HWND hDlg, int id, std::string* copy);
  bool ReadDword(const char* name, DWORD* value);
  void WriteDword(const char* name, DWORD value);

  static thread_local CUserDlg* s_pCurrent;

  int m_nResult = 0;
  DWORD m_dwUserLanguage = 0;
  DWORD m_dwLanguage = 0;
  BYTE m_bOverride = 0;
  WORD m_wUnits = 0;
  BYTE m_bSimplified = 0;
  std::string m_userName;
  std::string m_department;
  bool m_bReady = false;
};
