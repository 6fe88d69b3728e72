// CUniversalCheck: the universal driver's device check before a sheet opens. The printer
// selector it would open is not part of this system: the check finds nothing to do and never
// reports a cancelled selection.
#pragma once

#include "CApiPrinterData.h"

class CUniversalCheck {
 public:
  explicit CUniversalCheck(CApiPrinterData* pPrinterData) : m_pPrinterData(pPrinterData) {}
  virtual ~CUniversalCheck() = default;

  void InitOptions() {}
  void SetHostIsExplorer(bool explorer) { m_bExplorer = explorer; }
  // kind 1 device sheet, 2 document sheet, 3 document start → 1 when the selector ended
  // without a printer.
  virtual int Run(int /*kind*/) { return 0; }

 protected:
  CApiPrinterData* m_pPrinterData;
  bool m_bExplorer = false;
};
