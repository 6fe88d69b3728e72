// The printer-data object as this library builds it: two writers are empty here, since the
// user-interface side must not change the printer's spooler settings through them.
#pragma once

#include "printerdata/CPrinterData.h"

class CUiPrinterData : public CPrinterData {
 public:
  bool SetPrinterRegDataEx(const WCHAR*, const char*, DWORD, const void*, DWORD) override { return false; }
  bool SetPrinterInfo(DWORD, void*, DWORD) override { return false; }
};
