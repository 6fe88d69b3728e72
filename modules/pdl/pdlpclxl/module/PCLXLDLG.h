// PCLXLDLG: the PCL XL module's device settings dialog, made by GetClass for "PDLDLG". It shows
// the printer setup block's PCL XL settings as check boxes (skip blank pages, smart duplex,
// media-type switching, and the compatible print area of the Japanese dialog), lays the dialog
// out for the model and the language, and writes the bits back into the block after OK. Saving
// the block is the caller's business.
#pragma once

#include "CPdlSettingsDlg.h"

class PCLXLDLG : public CPdlSettingsDlg {
 public:
  static constexpr int kCompatiblePrintArea = 1000;
  static constexpr int kSkipBlankPages = 1001;
  static constexpr int kDisableMediaTypeSwitch = 1524;
  static constexpr int kSmartDuplex = 1529;

  INT_PTR OnCommand(HWND hDlg, UINT_PTR command, LONG_PTR lParam) override;
  // Without the model's base features nothing is set up and the answer is 0.
  INT_PTR OnInitDialog(HWND hDlg, UINT_PTR wParam, LONG_PTR lParam) override;
  // After OK only: the four states into their bits; no other bit changes. A dialog that was
  // never set up (no base features) has read no state and writes none.
  INT_PTR SaveSettings(HWND hDlg, UINT_PTR command, LONG_PTR lParam) override;
  WORD ChooseTemplate() override;

 protected:
  // F1: the general HTML Help file, topic "64814.html"; the context menu: the WinHelp file.
  void OnHelp(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Has(const char* key) const;

  WORD m_language = 9;  // the language the template was chosen for
  BOOL m_compatiblePrintArea = FALSE;
  BYTE m_disableMediaTypeSwitch = 0;
  BYTE m_smartDuplex = 0;
  BYTE m_skipBlankPages = 0;
  bool m_statesRead = false;
};
