#include "CAboutLglNtcDlg.h"

#include "platform/dialog.h"
#include "platform/window.h"

namespace {
constexpr int kTextBox = 1508;
constexpr WORD kNoticesText = 2050;
constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {{IDOK, 1980}};
}  // namespace

thread_local CAboutLglNtcDlg* CAboutLglNtcDlg::s_pCurrent = nullptr;

CAboutLglNtcDlg::CAboutLglNtcDlg() { s_pCurrent = this; }

CAboutLglNtcDlg::~CAboutLglNtcDlg() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CAboutLglNtcDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  return fsmain::ModalDialog<CAboutLglNtcDlg>::Run(this, hOwner, pPrivate, pCollection);
}

void CAboutLglNtcDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  const LOCALIZE_TEXT_ENTRY texts[] = {{2052, m_szCaption}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, 1);
  // The caption is the button's text: its accelerator mark has no place in a title bar.
  StripAccelerators(m_szCaption);
  SetWindowTextW(hDlg, m_szCaption);
  ToNarrow(m_szCaptionA, sizeof m_szCaptionA, m_szCaption, m_nCodePage != 0);
  m_text.assign(kTextChars, 0);
  if (CApiPrinterData* pd = PrinterData()) {
    for (;;) {
      const int n = pd->GetString(kNoticesText, m_text.data(), static_cast<DWORD>(m_text.size()), nullptr, false, 0);
      if (n < static_cast<int>(m_text.size()) - 1 || m_text.size() >= kMaxTextChars) break;
      m_text.assign(m_text.size() * 2, 0);
    }
  }
  m_text.back() = 0;
  SetDlgItemTextW(hDlg, kTextBox, m_text.data());
  ReLayOutDlgControls(hDlg, 272);
  ShowWindow(hDlg, SW_SHOW);
}

void CAboutLglNtcDlg::OnCommand(HWND hDlg, WORD id, WORD) {
  if (id == IDOK) EndDialog(hDlg, 1);
  if (id == IDCANCEL) EndDialog(hDlg, 0);
}
