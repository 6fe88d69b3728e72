#include "CIDTrkPsdConfDlg.h"

#include <cstring>

#include "CApiPrinterData.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "printerdata/SettingsUnlock.h"
#include "printerdata/UiCodePage.h"

namespace profdlg {
namespace {

constexpr int kPasswordBox = 1061;
constexpr int kLabel = 1251;
constexpr WPARAM kPasswordLimit = 16;
constexpr CONTROL_TEXT kTexts[] = {{kLabel, 984}, {IDOK, 915}, {IDCANCEL, 916}};

}  // namespace

CIDTrkPsdConfDlg::~CIDTrkPsdConfDlg() { m_typed.Clear(); }

WORD CIDTrkPsdConfDlg::ChooseTemplate() {
  const DWORD language = SettleLanguage();
  return language == 1 || language == 13 ? 653 : 254;
}

INT_PTR CIDTrkPsdConfDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection) {
  Init(hOwner, pMain, pCollection);
  m_bOk = false;
  m_typed.Clear();
  const INT_PTR r = ModalRun<CIDTrkPsdConfDlg>::Run(this, m_hResModule, ChooseTemplate(), hOwner);
  if (r < 0) return r;
  const bool matched = m_bOk && CheckPassword();
  m_typed.Clear();
  return matched ? 1 : 0;
}

void CIDTrkPsdConfDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  SelectCodePage();
  WCHAR title[kLongTextChars] = {};
  const KEPT_TEXT titles[] = {{8957, title}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), titles, 1);
  SendDlgItemMessageW(hDlg, kPasswordBox, EM_LIMITTEXT, kPasswordLimit, 0);
  if (m_hFont != nullptr) SendDlgItemMessageW(hDlg, kPasswordBox, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  ShowWindow(hDlg, SW_SHOW);
}

bool CIDTrkPsdConfDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* pAnswer) {
  *pAnswer = TRUE;
  if (msg == WM_HELP) {
    CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 254);
    return true;
  }
  if (msg != WM_COMMAND) return false;
  switch (LOWORD(wParam)) {
    case IDOK: {
      WCHAR wide[kPasswordLimit + 2] = {};
      GetDlgItemTextW(hDlg, kPasswordBox, wide, kPasswordLimit + 1);
      ToNarrow(m_typed.text, sizeof m_typed.text, wide);
      volatile WCHAR* w = wide;
      for (size_t i = 0; i < std::size(wide); ++i) w[i] = 0;
      m_bOk = true;
      EndDialog(hDlg, IDOK);
      return true;
    }
    case IDCANCEL:
      m_bOk = false;
      EndDialog(hDlg, IDCANCEL);
      return true;
    default:
      return false;
  }
}

bool CIDTrkPsdConfDlg::CheckPassword() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  const bool typedNothing = m_typed.text[0] == 0;
  const qv::printerdata::UnlockResult r = qv::printerdata::CheckSettingsPassword(pd, &m_typed);
  // Nothing stored reads as an empty password.
  const bool matched = r == qv::printerdata::UnlockResult::kUnlocked ||
                       (r == qv::printerdata::UnlockResult::kNoPassword && typedNothing);
  if (!matched) MessageBoxById(m_hOwner, 3424, 8957, MB_OK | MB_ICONWARNING);
  return matched;
}

}  // namespace profdlg
