#include "CPsdSetDlg.h"


#include "AdminRules.h"
#include "PasswordDialogSetup.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "printerdata/PasswordCipher.h"
#include "printerdata/StoredPassword.h"

namespace {

constexpr int kNewBox = 1250;
constexpr int kConfirmBox = 1061;
constexpr char kAdminPasswordValue[] = "Password";
constexpr WORD kCaption = 1102;

constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {{1246, 981}, {1249, 982}, {IDOK, 915}, {IDCANCEL, 916}};

void SelectNewBox(HWND hDlg) {
  HWND box = GetDlgItem(hDlg, kNewBox);
  SetFocus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
}

}  // namespace

thread_local CPsdSetDlg* CPsdSetDlg::s_pCurrent = nullptr;

CPsdSetDlg::CPsdSetDlg() { s_pCurrent = this; }

CPsdSetDlg::~CPsdSetDlg() {
  fsmain::WipePassword(m_szNew);
  fsmain::WipePassword(m_szConfirm);
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CPsdSetDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_dwResult = 0;
  const INT_PTR r = fsmain::ModalDialog<CPsdSetDlg>::Run(this, hOwner, pPrivate, pCollection);
  return r < 0 ? r : m_dwResult;
}

void CPsdSetDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  fsmain::admin::SetUpPasswordDialog(*this, hDlg, kControls, 980, m_szCaption, {kNewBox, kConfirmBox}, kHelpId);
}

void CPsdSetDlg::RestartEntry(HWND hDlg, WORD message) {
  MessageBoxById(hDlg, message, kCaption, MB_OK | MB_ICONWARNING);
  SetDlgItemTextW(hDlg, kNewBox, u"");
  SetDlgItemTextW(hDlg, kConfirmBox, u"");
  fsmain::WipePassword(m_szNew);
  fsmain::WipePassword(m_szConfirm);
  SetFocus(GetDlgItem(hDlg, kNewBox));
}

void CPsdSetDlg::OnOk(HWND hDlg) {
  fsmain::ReadPasswordBox(*this, hDlg, kNewBox, m_szNew);
  fsmain::ReadPasswordBox(*this, hDlg, kConfirmBox, m_szConfirm);
  using fsmain::admin::NewPassword;
  switch (fsmain::admin::CheckNewPassword(m_szNew, m_szConfirm)) {
    case NewPassword::kAccepted:
      m_dwResult = 1;
      EndDialog(hDlg, 1);
      break;
    case NewPassword::kWrongLength:
      RestartEntry(hDlg, 995);
      break;
    case NewPassword::kMismatch:
      RestartEntry(hDlg, 994);
      break;
    case NewPassword::kConfirmationOnly:
      SelectNewBox(hDlg);
      break;
    case NewPassword::kNone:
      // OK goes on without a password: nothing is stored and a stored one stays.
      if (MessageBoxById(hDlg, 993, kCaption, MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
        m_dwResult = 0;
        EndDialog(hDlg, 0);
      } else {
        SelectNewBox(hDlg);
      }
      break;
  }
}

void CPsdSetDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (id == IDOK) {
    OnOk(hDlg);
  } else if (id == IDCANCEL) {
    m_dwResult = 0;
    EndDialog(hDlg, 0);
  } else if ((id == kNewBox || id == kConfirmBox) && code == EN_KILLFOCUS) {
    fsmain::ReadPasswordBox(*this, hDlg, id, id == kNewBox ? m_szNew : m_szConfirm);
  }
}

bool CPsdSetDlg::StorePassword() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  BYTE sealed[qv::printerdata::kStoredPasswordBytes] = {};
  PasswordCipher cipher;
  bool ok = cipher.Protect(sealed, m_szConfirm, static_cast<int>(sizeof sealed)) >= 0 &&
            pd->SetPrinterRegData(kAdminPasswordValue, REG_SZ, sealed, sizeof sealed);
  volatile BYTE* p = sealed;
  for (size_t i = 0; i < sizeof sealed; ++i) p[i] = 0;
  return ok;
}

void CPsdSetDlg::OnDestroy(HWND) {
  if (m_dwResult == 1 && !StorePassword()) {
    // The administrator must not believe the settings protected when they are not.
    MessageBoxById(m_hParent, 999, kCaption, MB_OK | MB_ICONWARNING);
    m_dwResult = 0;
  }
  fsmain::WipePassword(m_szNew);
  fsmain::WipePassword(m_szConfirm);
  m_hDlg = nullptr;
}
