/*
 * Runs the dialog around two separate effects. The button calls the caller's configureNow at once
 * and reports through *m_pChanged, and Cancel does not take that back. The check box only changes
 * m_bSilent, which is loaded from the setup block when the dialog opens and goes back in OnDestroy
 * if OK set m_nResult to 1.
 */
#include "AutoConfigDlg.h"

#include <iterator>

#include "DeviceDialogCommon.h"
#include "platform/controls.h"
#include "printer_setup.h"

thread_local AutoConfigDlg* AutoConfigDlg::s_pCurrent = nullptr;

namespace {
constexpr int kNow = 1016, kNowText = 1074, kSilent = 1069, kSilentText = 1070;
}  // namespace

INT_PTR AutoConfigDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  m_nResult = 0;
  const INT_PTR answer = fsmain::ModalDialog<AutoConfigDlg>::Run(this, hOwner, pPrivate, pCollection);
  // The thread's current-dialog pointer must not outlive the modal run.
  s_pCurrent = nullptr;
  return answer;
}

void AutoConfigDlg::OnInitDialog(HWND hDlg) {
  const LOCALIZE_CONTROL_ENTRY texts[] = {{kNow, 6901},        {kNowText, 6902}, {kSilent, 6903},
                                          {kSilentText, 6904}, {IDOK, 915},      {IDCANCEL, 916}};
  LocalizeControls(hDlg, texts, static_cast<int>(std::size(texts)), nullptr, 0);
  qv::devdlg::SetDialogTitle(PrinterData(), hDlg, 6900);
  m_bSilent = m_pSetup != nullptr && (m_pSetup->installedOptions & SETUP_OPTION_AUTO_CONFIGURE) != 0;
  CheckDlgButton(hDlg, kSilent, m_bSilent ? BST_CHECKED : BST_UNCHECKED);
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

void AutoConfigDlg::OnCommand(HWND hDlg, WORD id, WORD) {
  switch (id) {
    case kSilent: m_bSilent = !m_bSilent; break;
    case kNow: {
      HWND now = GetDlgItem(hDlg, kNow);
      SetFocus(now);
      // The button is off while the callback runs, so a second click cannot start another run.
      // Disabling takes it out of use for the keyboard, hence the focus is set again afterwards.
      EnableWindow(now, FALSE);
      if (m_configureNow) m_configureNow();
      if (m_pChanged != nullptr) *m_pChanged = true;
      EnableWindow(now, TRUE);
      SetFocus(now);
      break;
    }
    case IDOK:
      m_nResult = 1;
      EndDialog(hDlg, 1);
      break;
    case IDCANCEL:
      m_nResult = 0;
      EndDialog(hDlg, 0);
      break;
    default: break;
  }
}

void AutoConfigDlg::OnDestroy(HWND) {
  if (m_nResult != 1 || m_pSetup == nullptr) return;
  if (m_bSilent) m_pSetup->installedOptions |= SETUP_OPTION_AUTO_CONFIGURE;
  else m_pSetup->installedOptions &= ~SETUP_OPTION_AUTO_CONFIGURE;
}
