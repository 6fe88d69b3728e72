// CPlugInUtil: the settings and printer service a wrapped plug-in reaches through its helper.
// The numeric settings calls answer 0 until the settings object exists in this library.
#pragma once

#include <string>
#include <vector>

#include "CApiPlugIn.h"

class CPlugInUtil : public CApiPlugInUtil_122 {
 public:
  explicit CPlugInUtil(CApiPrinterData* pPrinterData) : m_pPrinterData(pPrinterData) {}
  virtual ~CPlugInUtil() = default;
  const char* GetPrinterName() override;
  const char* GetDriverName() override;
  DEVMODEW* GetDevMode() override;
  int DevModeChanged() override;
  PLUGIN_PAGE_AREA* GetPaperSize() override;
  PLUGIN_PAGE_AREA* GetPrintableArea() override;
  bool GetPlugInData(WORD subId, BYTE** ppData, WORD* pcb) override;
  int GetSetting(DWORD, void*) override { return 0; }
  int SetSetting(DWORD, void*) override { return 0; }
  DWORD GetLastError() override { return 0; }

 private:
  CApiPrinterData* m_pPrinterData;
  std::string m_printerName;
  std::string m_driverName;
  PLUGIN_PAGE_AREA m_paper{};
  PLUGIN_PAGE_AREA m_printable{};
};

// The page-area answer from a MEDIA_SIZE record for an orientation (1 portrait).
void FillPageArea(const BYTE* record, SHORT orientation, PLUGIN_PAGE_AREA* out);
