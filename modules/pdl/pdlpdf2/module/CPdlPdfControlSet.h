// CPdlPdfControlSet: the PDF module's settings collection. The module has no property pages
// of its own (its dialog is reached through "PDLDLG"); the collection answers as one without
// pages and resets the output-language option word when PDF is the language in use.
#pragma once

#include "CApiCtrlSetCollection.h"

class CPdlPdfControlSet : public CApiCtrlSetCollection {
 public:
  void SetModuleIndex(int n) override { m_nIndex = n; }
  int GetModuleIndex() override { return m_nIndex; }
  int GetControlSetCount(int) override { return 0; }
  void SetUIManager(CApiUIManager*) override {}
  CApiControlSet* GetControlSet(int, int) override { return nullptr; }
  CApiUIManager* GetUIManager() override { return nullptr; }
  void SetPrinterData(CApiPrinterData*) override {}
  CApiPrinterData* GetPrinterData() override { return nullptr; }
  void CheckPrivateData(CApiPrinterData*) override {}
  void VerifyPrivateData(CApiPrinterData*) override {}
  // The printer data verifies its setup block: with PDF as the output language in use, the
  // language's option word becomes 1.
  void AdjustPrinterSetup(CApiPrinterData* pPrinterData) override;
  void DevModeChanged(CApiPrinterData*) override {}
  void PrivateDataChanged(int) override {}
  void InvalidateDevMode() override {}
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void ConvertPrivateData(CApiPrinterData*, DEVMODEW*, DEVMODEW*) override {}
  void Reserved18() override {}

 private:
  int m_nIndex = 0;
};
