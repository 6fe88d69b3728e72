#include "CIDTrkPsdSetDlg.h"

#include <algorithm>
#include <cstring>

#include "StoredPassword.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "printerdata/PasswordCipher.h"

namespace {

constexpr int kNewBox = 1250;
constexpr int kConfirmBox = 1061;
constexpr int kNewLabel = 1246;
constexpr int kConfirmLabel = 1249;
constexpr int kLayoutId = 253;
constexpr WORD kMessageCaption = 1102;
constexpr WORD kWrongLength = 995;
constexpr WORD kMismatch = 994;
constexpr WORD kClearQuestion = 992;
constexpr WORD kNothingSaved = 999;
constexpr size_t kShortest = 4;
constexpr size_t kLongest = 16;

constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {
    {kNewLabel, 981}, {kConfirmLabel, 982}, {IDOK, 915}, {IDCANCEL, 916}};
constexpr DWORD kHelpPairs[] = {kNewLabel, 892, kNewBox, 892, kConfirmLabel, 892, kConfirmBox, 892,
                                IDOK, 124, IDCANCEL, 125, 0, 0};

void FocusWithSelection(HWND hDlg, int id) {
  HWND box = GetDlgItem(hDlg, id);
  SetFocus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
}

}  // namespace

thread_local CIDTrkPsdSetDlg* CIDTrkPsdSetDlg::s_pCurrent = nullptr;

CIDTrkPsdSetDlg::CIDTrkPsdSetDlg() { s_pCurrent = this; }

CIDTrkPsdSetDlg::~CIDTrkPsdSetDlg() {
  fsmain::WipePassword(m_szNew);
  fsmain::WipePassword(m_szConfirm);
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CIDTrkPsdSetDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_dwResult = 0;
  const INT_PTR r = fsmain::ModalDialog<CIDTrkPsdSetDlg>::Run(this, hOwner, pPrivate, pCollection);
  return r < 0 ? r : m_dwResult;
}

void CIDTrkPsdSetDlg::OnInitDialog(HWND hDlg) {
  const LOCALIZE_TEXT_ENTRY texts[] = {{8959, m_szCaption}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, static_cast<int>(std::size(texts)));
  SetWindowTextW(hDlg, m_szCaption);
  ShowWindow(hDlg, SW_SHOW);
  for (int box : {kNewBox, kConfirmBox}) {
    SendDlgItemMessageW(hDlg, box, EM_LIMITTEXT, fsmain::kPasswordBoxLimit, 0);
    SendDlgItemMessageW(hDlg, box, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  }
  ReLayOutDlgControls(hDlg, kLayoutId);
}

void CIDTrkPsdSetDlg::EmptyBoxes(HWND hDlg) {
  SetDlgItemTextW(hDlg, kNewBox, u"");
  SetDlgItemTextW(hDlg, kConfirmBox, u"");
  fsmain::WipePassword(m_szNew);
  fsmain::WipePassword(m_szConfirm);
}

void CIDTrkPsdSetDlg::OnOk(HWND hDlg) {
  fsmain::ReadPasswordBox(*this, hDlg, kNewBox, m_szNew);
  fsmain::ReadPasswordBox(*this, hDlg, kConfirmBox, m_szConfirm);
  const UINT warning = MB_ICONWARNING;
  if (m_szNew[0] != 0) {
    const size_t length = strnlen(m_szNew, sizeof m_szNew);
    if (length < kShortest || length > kLongest) {
      MessageBoxById(hDlg, kWrongLength, kMessageCaption, MB_OK | warning);
    } else if (fsmain::SamePassword(m_szNew, m_szConfirm)) {
      m_dwResult = 1;
      EndDialog(hDlg, IDOK);
      return;
    } else {
      MessageBoxById(hDlg, kMismatch, kMessageCaption, MB_OK | warning);
    }
    EmptyBoxes(hDlg);
    SetFocus(GetDlgItem(hDlg, kNewBox));
    return;
  }
  if (m_szConfirm[0] != 0) {
    FocusWithSelection(hDlg, kNewBox);
    return;
  }
  if (IsPasswordStored()) {
    if (MessageBoxById(hDlg, kClearQuestion, kMessageCaption, MB_OKCANCEL | warning) == IDOK) {
      // The empty password is stored: the lock is cleared.
      m_dwResult = 1;
      EndDialog(hDlg, IDOK);
    } else {
      FocusWithSelection(hDlg, kNewBox);
    }
    return;
  }
  if (MessageBoxById(hDlg, kNothingSaved, kMessageCaption, MB_OKCANCEL | warning) == IDOK) {
    FocusWithSelection(hDlg, kNewBox);
  }
}

void CIDTrkPsdSetDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case IDOK:
      OnOk(hDlg);
      break;
    case IDCANCEL:
      m_dwResult = 0;
      EndDialog(hDlg, 0);
      break;
    case kNewBox:
      if (code == EN_KILLFOCUS) fsmain::ReadPasswordBox(*this, hDlg, kNewBox, m_szNew);
      break;
    case kConfirmBox:
      if (code == EN_KILLFOCUS) fsmain::ReadPasswordBox(*this, hDlg, kConfirmBox, m_szConfirm);
      break;
    default:
      break;
  }
}

bool CIDTrkPsdSetDlg::IsPasswordStored() {
  fsmain::PasswordText stored;
  DWORD size = 0;
  return fsmain::ReadStoredPassword(PrinterData(), fsmain::kLockPasswordValue, &stored, &size) &&
         stored.text[0] != 0;
}

bool CIDTrkPsdSetDlg::StorePassword() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  if (m_pSetup != nullptr) std::memset(m_pSetup->szLockPassword, 0, sizeof m_pSetup->szLockPassword);
  // Clearing stores zeros, not the protected empty text: every other reader of the value (the
  // settings API, the printer data's lock test) takes any non-zero value for a set lock.
  BYTE protectedForm[fsmain::kStoredPasswordBytes] = {};
  PasswordCipher cipher;
  if (m_szConfirm[0] != 0 && cipher.Protect(protectedForm, m_szConfirm, fsmain::kStoredPasswordBytes) < 0) {
    return false;
  }
  return pd->SetPrinterRegData(fsmain::kLockPasswordValue, REG_SZ, protectedForm, fsmain::kStoredPasswordBytes);
}

void CIDTrkPsdSetDlg::OnDestroy(HWND) {
  if (m_dwResult == 1 && !StorePassword()) {
    // Saying nothing would leave the user believing the printer locked (or unlocked).
    MessageBoxById(m_hParent, kNothingSaved, kMessageCaption, MB_OK | MB_ICONWARNING);
    m_dwResult = 0;
  }
  fsmain::WipePassword(m_szNew);
  fsmain::WipePassword(m_szConfirm);
}

void CIDTrkPsdSetDlg::OnContextMenu(HWND hWnd) {
  fsmain::ShowPasswordContextHelp(hWnd, PrinterData(), m_pSetup, kHelpPairs);
}
