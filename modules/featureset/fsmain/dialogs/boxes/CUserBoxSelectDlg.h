// CUserBoxSelectDlg, "Custom Box Settings": how the job's user box is found at print time (one
// of four prompt modes) and, for the fixed box, its number and password. The choice goes into
// the main private section after OK; the stored user-box list only decides which modes are
// offered.
#pragma once

#include <string>
#include <vector>

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "lists/UserBoxList.h"

class CUserBoxSelectDlg : public BaseDlg {
 public:
  CUserBoxSelectDlg();
  ~CUserBoxSelectDlg() override;

  // IDOK after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 267 : 4332; }

  // The job's box fields in the main private section.
  static WORD PromptMode(const MAIN_PRIVATE_DATA* m);
  static WORD BoxNumber(const MAIN_PRIVATE_DATA* m);
  static std::string BoxPassword(const MAIN_PRIVATE_DATA* m);

 private:
  friend struct fsmain::ModalDialog<CUserBoxSelectDlg>;
  static constexpr int kHelpId = 4332;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  bool LoadList();
  void EnableNumberFields(HWND hDlg);
  void OnNumberChange(HWND hDlg);
  void OnPasswordChange(HWND hDlg);
  bool CheckFixedBox(HWND hDlg);

  static thread_local CUserBoxSelectDlg* s_pCurrent;

  WORD m_wMode = 0;
  WORD m_wNumber = 0;
  char m_szPassword[17] = {};
  std::u16string m_lastNumber;
  std::u16string m_numberText;
  std::vector<qv::lists::USER_BOX_RECORD> m_boxes;
  DWORD m_dwResult = 0;
  WCHAR m_szCaption[400] = {};
};
