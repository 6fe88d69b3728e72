// CAboutStatusMonitorDlg, "Status Monitor": switches the outside status monitor on or off for
// the job (the mode bits of the main private section's status-monitor word) and starts it for
// the printer. The mode is written to the section when the dialog ends with OK, and only then.
#pragma once

#include <string>

#include "BaseDlg.h"
#include "ModalDialog.h"

namespace fsmain {
// The address of the device behind a WSD port, or empty. By default Function Discovery's PnP
// instance named as the port is asked (CWSDDiscovery); tests may put their own in, and NULL
// gives the default back.
using WsdAddressLookup = std::u16string (*)(const std::u16string& portName);
void SetWsdAddressLookup(WsdAddressLookup lookup);
}  // namespace fsmain

class CAboutStatusMonitorDlg : public BaseDlg {
 public:
  CAboutStatusMonitorDlg();
  ~CAboutStatusMonitorDlg() override;

  // The private settings block is the main private section of the DEVMODE being edited.
  // 1 after OK, 0 after Cancel; -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate();
  // Starts QWSTMVM.exe for the printer; false when the model has no status monitor, the
  // printer has no name or the program cannot be started (nothing is reported then).
  bool LaunchStatusMonitor();
  // The command line LaunchStatusMonitor starts: the program's path in quotes, then
  // /O: /GDI /T: /M: /A: /P: as the model and the printer say. Empty when nothing is started.
  std::u16string StatusMonitorCommandLine();
  BYTE Mode() const { return m_nMode; }

 private:
  friend struct fsmain::ModalDialog<CAboutStatusMonitorDlg>;
  static constexpr int kHelpId = 400;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);

  static thread_local CAboutStatusMonitorDlg* s_pCurrent;

  HWND m_hDlg = nullptr;
  DWORD m_nResult = 0;
  WCHAR m_szCaption[400] = {};
  char m_szCaptionA[260] = {};
  BYTE m_nMode = 0;
};
