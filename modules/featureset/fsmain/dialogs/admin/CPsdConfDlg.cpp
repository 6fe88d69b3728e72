#include "CPsdConfDlg.h"

#include <cstring>

#include "PasswordDialogSetup.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace {

constexpr int kPasswordBox = 1061;
constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {{1251, 984}, {IDOK, 915}, {IDCANCEL, 916}};

void WipeHandOver(PRINTER_SETUP_BLOCK* setup) {
  if (setup == nullptr) return;
  volatile BYTE* p = setup->reserved160;
  for (size_t i = 0; i < sizeof setup->reserved160; ++i) p[i] = 0;
}

}  // namespace

thread_local CPsdConfDlg* CPsdConfDlg::s_pCurrent = nullptr;

CPsdConfDlg::CPsdConfDlg() { s_pCurrent = this; }

CPsdConfDlg::~CPsdConfDlg() {
  fsmain::WipePassword(m_szPassword);
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CPsdConfDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                             fsmain::PasswordText* pTyped) {
  m_dwResult = 0;
  m_pTyped = pTyped;
  if (pTyped != nullptr) pTyped->Clear();
  const INT_PTR r = fsmain::ModalDialog<CPsdConfDlg>::Run(this, hOwner, pPrivate, pCollection);
  m_pTyped = nullptr;
  WipeHandOver(m_pSetup);
  return r < 0 ? r : m_dwResult;
}

void CPsdConfDlg::OnInitDialog(HWND hDlg) {
  fsmain::admin::SetUpPasswordDialog(*this, hDlg, kControls, 983, m_szCaption, {kPasswordBox}, kHelpId);
}

void CPsdConfDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (id == IDOK) {
    fsmain::ReadPasswordBox(*this, hDlg, kPasswordBox, m_szPassword);
    m_dwResult = 1;
    EndDialog(hDlg, 1);
  } else if (id == IDCANCEL) {
    m_dwResult = 0;
    EndDialog(hDlg, 0);
  } else if (id == kPasswordBox && code == EN_KILLFOCUS) {
    fsmain::ReadPasswordBox(*this, hDlg, kPasswordBox, m_szPassword);
  }
}

void CPsdConfDlg::OnDestroy(HWND) {
  if (m_pTyped != nullptr) {
    m_pTyped->Clear();
    if (m_dwResult == 1) std::memcpy(m_pTyped->text, m_szPassword, sizeof m_szPassword - 1);
  }
  fsmain::WipePassword(m_szPassword);
}
