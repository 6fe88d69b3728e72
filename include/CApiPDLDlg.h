// CApiPDLDlg: the settings dialog of an output module, created by the module's GetClass for
// "PDLDLG". The shared members and helpers of the dialog base live with the output-module
// framework; this is the part other deliverables call.
#pragma once

#include "gdi_fwd.h"
#include "platform/types.h"

class CApiCtrlSetCollection;

struct CONTROL_TEXT_ENTRY {
  WORD wControlId;
  WORD wTextId;
};
static_assert(sizeof(CONTROL_TEXT_ENTRY) == 4);

// In memory only: the text goes into a wide buffer of 400 characters.
struct CAPTION_TEXT_ENTRY {
  WORD wTextId;
  WCHAR* pszBuffer;
};

class CApiPDLDlg {
 public:
  virtual ~CApiPDLDlg() = default;
  virtual INT_PTR OnCommand(HWND hDlg, UINT_PTR command, LONG_PTR lParam) = 0;
  virtual INT_PTR OnInitDialog(HWND hDlg, UINT_PTR wParam, LONG_PTR lParam) = 0;
  virtual INT_PTR SaveSettings(HWND hDlg, UINT_PTR command, LONG_PTR lParam) = 0;
  virtual INT_PTR DoModal(HWND hParent, HINSTANCE hModule, int callerValue,
                          CApiCtrlSetCollection* pCollection) = 0;
};
