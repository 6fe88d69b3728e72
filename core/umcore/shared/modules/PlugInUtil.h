// CPlugInUtil: the settings and printer service a wrapped plug-in reaches through its helper.
// The numeric settings calls go to a settings object made on first use from the printer data's
// handle, DEVMODE and the printer data itself; it lives as long as the utility object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CApiPlugIn.h"

class CDriverControl;

class CPlugInUtil : public CApiPlugInUtil_122 {
 public:
  explicit CPlugInUtil(CApiPrinterData* pPrinterData);
  virtual ~CPlugInUtil();
  CPlugInUtil(const CPlugInUtil&) = delete;
  CPlugInUtil& operator=(const CPlugInUtil&) = delete;
  const char* GetPrinterName() override;
  const char* GetDriverName() override;
  DEVMODEW* GetDevMode() override;
  int DevModeChanged() override;
  PLUGIN_PAGE_AREA* GetPaperSize() override;
  PLUGIN_PAGE_AREA* GetPrintableArea() override;
  bool GetPlugInData(WORD subId, BYTE** ppData, WORD* pcb) override;
  int GetSetting(DWORD id, void* pData) override;
  int SetSetting(DWORD id, void* pData) override;
  DWORD GetLastError() override;

 private:
  // The settings object, made on the first settings call; null when it could not be made.
  CDriverControl* DriverControl();

  CApiPrinterData* m_pPrinterData;
  CDriverControl* m_pDriverControl = nullptr;
  bool m_bDriverControlTried = false;
  std::string m_printerName;
  std::string m_driverName;
  PLUGIN_PAGE_AREA m_paper{};
  PLUGIN_PAGE_AREA m_printable{};
};

// The page-area answer from a MEDIA_SIZE record for an orientation (1 portrait).
void FillPageArea(const BYTE* record, SHORT orientation, PLUGIN_PAGE_AREA* out);
