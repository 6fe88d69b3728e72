// The frame of the resource library's two workers (help and layout correction): binding to the
// printer whose dialog asks, through the control-set collection it passes, and the few model
// and language facts both read. A worker lives for one export call and borrows everything it
// binds; it owns nothing.
#pragma once

#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "main_private_data.h"
#include "printer_setup.h"
#include "platform/types.h"

class CBaseClass {
 public:
  virtual ~CBaseClass() = 0;

  // False, with nothing changed, for a null collection. The printer data may lack a setup
  // block or a main private section: those members are then null.
  bool BindCollection(CApiCtrlSetCollection* pCollection);

  // The language chosen in the driver when the setup block says one was chosen, else the user's.
  // Users of 13, 17, 18, 192 and 193 keep their own: the tab and dialog bases switch the choice
  // off for them, and help and layout must agree with the dialog whichever of them ran first.
  WORD GetUILanguage();
  // The model's OEMID flag and HelpIDGroup; false and 0 without a BASE_FEATURES record.
  bool IsOEMModel();
  WORD GetHelpIDGroup();
  // The model's BASE_FEATURES record, null without a bound printer data or record.
  const BYTE* BaseFeatures();
  CApiPrinterData* PrinterData();

  // The low byte of every UTF-16 unit up to the terminator, then a zero byte; pOut must hold
  // the input's length plus one. Kept for callers of narrow texts; paths stay wide.
  static char* ToNarrow(char* pOut, const WCHAR* pIn);

  static bool KeepsOwnLanguage(WORD language);

  CApiCtrlSetCollection* m_pCollection = nullptr;
  PRINTER_SETUP_BLOCK* m_pSetup = nullptr;
  DWORD m_dwLangID = 9;
  MAIN_PRIVATE_DATA* m_pMainPrivate = nullptr;
};
