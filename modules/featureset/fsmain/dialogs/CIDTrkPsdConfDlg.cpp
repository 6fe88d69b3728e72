#include "CIDTrkPsdConfDlg.h"

#include <algorithm>
#include <cstring>

#include "CApiUIManager.h"
#include "StoredPassword.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "platform/registry.h"

namespace {

constexpr int kPasswordBox = 1061;
constexpr int kLabel = 1251;
constexpr int kLayoutId = 254;
constexpr int kOutsideTheTabs = 9999;

constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {{kLabel, 984}, {IDOK, 915}, {IDCANCEL, 916}};
constexpr DWORD kHelpPairs[] = {kLabel, 893, kPasswordBox, 893, IDOK, 124, IDCANCEL, 125, 0, 0};

}  // namespace

thread_local CIDTrkPsdConfDlg* CIDTrkPsdConfDlg::s_pCurrent = nullptr;

CIDTrkPsdConfDlg::CIDTrkPsdConfDlg() { s_pCurrent = this; }

CIDTrkPsdConfDlg::~CIDTrkPsdConfDlg() {
  fsmain::WipePassword(m_szPassword);
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CIDTrkPsdConfDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_dwResult = 0;
  m_nAnswer = 0;
  const INT_PTR r = fsmain::ModalDialog<CIDTrkPsdConfDlg>::Run(this, hOwner, pPrivate, pCollection);
  return r < 0 ? r : m_nAnswer;
}

void CIDTrkPsdConfDlg::OnInitDialog(HWND hDlg) {
  ShowWindow(hDlg, SW_SHOW);
  const LOCALIZE_TEXT_ENTRY texts[] = {{8957, m_szCaption}, {3424, m_szWrongPassword}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, static_cast<int>(std::size(texts)));
  SetWindowTextW(hDlg, m_szCaption);
  SendDlgItemMessageW(hDlg, kPasswordBox, EM_LIMITTEXT, fsmain::kPasswordBoxLimit, 0);
  SendDlgItemMessageW(hDlg, kPasswordBox, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  ReLayOutDlgControls(hDlg, kLayoutId);
}

void CIDTrkPsdConfDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case IDOK:
      // The box gives up the focus to the button; its text is taken here too so that a click
      // without a focus change loses nothing.
      fsmain::ReadPasswordBox(*this, hDlg, kPasswordBox, m_szPassword);
      m_dwResult = 1;
      EndDialog(hDlg, IDOK);
      break;
    case IDCANCEL:
      m_dwResult = 0;
      EndDialog(hDlg, 0);
      break;
    case kPasswordBox:
      if (code == EN_KILLFOCUS) fsmain::ReadPasswordBox(*this, hDlg, kPasswordBox, m_szPassword);
      break;
    default:
      break;
  }
}

bool CIDTrkPsdConfDlg::RemoveLock() {
  CApiPrinterData* pd = PrinterData();
  fsmain::PasswordText stored;
  DWORD size = 0;
  if (!fsmain::ReadStoredPassword(pd, fsmain::kLockPasswordValue, &stored, &size)) return false;
  if (m_pSetup != nullptr) std::memset(m_pSetup->szLockPassword, 0, sizeof m_pSetup->szLockPassword);
  if (!fsmain::SamePassword(m_szPassword, stored.text)) {
    MessageBoxW(m_hParent, m_szWrongPassword, m_szCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  const BYTE zeros[fsmain::kStoredPasswordBytes] = {};
  return pd->SetPrinterRegData(fsmain::kLockPasswordValue, REG_SZ, zeros,
                               std::min<DWORD>(size, fsmain::kStoredPasswordBytes));
}

void CIDTrkPsdConfDlg::OnDestroy(HWND) {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  const int tab = host != nullptr ? host->GetActiveMainTabId() : kOutsideTheTabs;
  if (tab != kOutsideTheTabs) {
    // The tab compares the text and empties the field right after.
    if (m_pSetup != nullptr) {
      std::memset(m_pSetup->szLockPasswordEntered, 0, sizeof m_pSetup->szLockPasswordEntered);
      if (m_dwResult == 1) {
        std::memcpy(m_pSetup->szLockPasswordEntered, m_szPassword,
                    std::min(sizeof m_szPassword, sizeof m_pSetup->szLockPasswordEntered - 1));
      }
    }
    m_nAnswer = m_dwResult;
  } else {
    m_nAnswer = m_dwResult == 1 && RemoveLock() ? 1 : 0;
  }
  fsmain::WipePassword(m_szPassword);
}

void CIDTrkPsdConfDlg::OnContextMenu(HWND hWnd) {
  fsmain::ShowPasswordContextHelp(hWnd, PrinterData(), m_pSetup, kHelpPairs);
}
