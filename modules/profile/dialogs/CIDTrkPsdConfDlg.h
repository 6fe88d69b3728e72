// CIDTrkPsdConfDlg, "Enter Password", the profiles module's build: asks for the settings-lock
// password for the Unlock button of the application links dialog and compares it with the
// stored password through the one unlock check. The stored password stays as it is: unlocking
// opens the locks of this sheet, it does not remove the password.
#pragma once

#include "ProfBaseDlg.h"
#include "printerdata/StoredPassword.h"

namespace profdlg {

class CIDTrkPsdConfDlg : public BaseDlg {
 public:
  ~CIDTrkPsdConfDlg() override;
  // 1 when the typed password matched (or nothing is stored and nothing was typed); 0 after
  // Cancel or a wrong password, which the dialog has reported; -1 without a template.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate();

  void OnInitDialog(HWND hDlg);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* pAnswer);

 private:
  bool CheckPassword();

  HWND m_hDlg = nullptr;
  bool m_bOk = false;
  qv::printerdata::PasswordText m_typed;
};

}  // namespace profdlg
