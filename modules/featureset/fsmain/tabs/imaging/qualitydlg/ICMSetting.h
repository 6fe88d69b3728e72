// ICMSetting, "ICM Settings": the rendering intent with which the system's colour management
// corrects a system-corrected job (the public DEVMODE's ICM intent). Written only on OK.
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"

class CPanelDlg;

class ICMSetting : public BaseDlg {
 public:
  ICMSetting() { s_pCurrent = this; }
  ~ICMSetting() override = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() { return SetupLanguageIsMirrored() ? 11093 : 210; }
  DWORD Intent() const { return m_intent; }

 private:
  friend struct fsmain::ModalDialog<ICMSetting>;
  static constexpr int kHelpId = 868;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  void MakeRowTwoLines(HWND hDlg, int id);

  static thread_local ICMSetting* s_pCurrent;

  DWORD m_intent = 0;
  CPanelDlg* m_pPanel = nullptr;
  bool m_bOk = false;
};
