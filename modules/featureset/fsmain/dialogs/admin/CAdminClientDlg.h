// CAdminClientDlg: a user's own account ID, or own login, for a printer that uses one fixed
// account ID or login and whose settings the user cannot change. It opens from the Device
// Settings tab's Administrator button in place of the Administrator Settings dialog. The job-
// accounting form edits the account ID, the user-login form the login user ID (or user name)
// and password; Reset shows the printer's own values again. After OK the values are kept in
// the printer's per-user key ("QvJobAccountClient", "QvUserLoginIDClient",
// "QvUserLoginPassClient"), which the job control sends in place of the printer's; the
// password is kept sealed for the user, never in clear. Cancel keeps nothing.
#pragma once

#include <string>

#include "BaseDlg.h"
#include "ModalDialog.h"

namespace client_id {
inline constexpr int kAccountCaption = 5127, kAccountLabel = 5126, kAccountId = 5128, kLoginCaption = 5139,
                     kLoginLabel = 5140, kNameLabel = 1903, kName = 1508, kPasswordLabel = 1904, kPassword = 1061,
                     kReset = 3, kFrame = 1036, kHiddenGroup = 1485;
}  // namespace client_id

class CAdminClientDlg : public BaseDlg {
 public:
  // The per-user values; the account ID and login name are kept in full fields of these sizes.
  static constexpr char kAccountValue[] = "QvJobAccountClient";
  static constexpr char kLoginIdValue[] = "QvUserLoginIDClient";
  static constexpr char kPasswordValue[] = "QvUserLoginPassClient";
  static constexpr DWORD kAccountBytes = 16;
  static constexpr DWORD kLoginIdBytes = 65;

  CAdminClientDlg();
  ~CAdminClientDlg() override;

  // 1 (IDOK) after OK, 0 after Cancel or when the template cannot be shown.
  int DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  // The form's template, its mirrored variant for Arabic and Hebrew.
  WORD ChooseTemplate() const;

 private:
  friend struct fsmain::ModalDialog<CAdminClientDlg>;
  static constexpr int kHelpId = 312;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  void InitAccountForm(HWND hDlg);
  void InitLoginForm(HWND hDlg);
  void OnLoginChange(HWND hDlg, int id);
  void OnReset(HWND hDlg);
  void OnOk(HWND hDlg);
  bool CheckLoginOnOk(HWND hDlg);
  void StripCaption(HWND hDlg, int id);
  void Store();
  bool AccountingForm() const;
  std::string PrinterAccountId() const;
  // The printer's login of the model's kind: {user ID or user name, password}.
  std::string PrinterLoginName() const;
  std::string PrinterLoginPassword() const;
  bool ReadStoredLogin();
  bool ReadStoredAccountId();
  void UpdateReset(HWND hDlg);

  static thread_local CAdminClientDlg* s_pCurrent;

  int m_nResult = 0;
  bool m_bInitialised = false;
  bool m_bEightDigits = false;
  bool m_bAccounting = true;
  bool m_bGuard = false;
  int m_nExtUserLogin = 0;
  std::string m_accountId;
  std::string m_loginName;
  std::string m_loginPassword;
  WCHAR m_szTitle[400] = {};
};
