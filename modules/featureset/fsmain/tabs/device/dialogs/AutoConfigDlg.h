// AutoConfigDlg, "Auto-Configure": asks the device for its options at once ("Auto-Configure
// Now") and chooses whether the driver checks again on its own (the setup block's silent
// auto-configuration bit, stored on OK only).
#pragma once

#include <functional>

#include "BaseDlg.h"
#include "ModalDialog.h"

class AutoConfigDlg : public BaseDlg {
 public:
  // `configureNow` runs one auto-configuration of the sheet's printer; `pChanged` is set after
  // every run, whatever it found.
  AutoConfigDlg(bool* pChanged, std::function<void()> configureNow)
      : m_pChanged(pChanged), m_configureNow(std::move(configureNow)) {}

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() { return SetupLanguageIsMirrored() ? 277 : 276; }

 private:
  friend struct fsmain::ModalDialog<AutoConfigDlg>;
  static constexpr int kHelpId = 276;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, 989); }

  static thread_local AutoConfigDlg* s_pCurrent;

  bool* m_pChanged;
  std::function<void()> m_configureNow;
  bool m_bSilent = false;
  int m_nResult = 0;
};
