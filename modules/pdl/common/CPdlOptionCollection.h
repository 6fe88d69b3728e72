// CPdlOptionCollection: the settings collection of an output module that has no property pages
// of its own (its settings are in the dialog reached through "PDLDLG"). It keeps the index of
// the module's "PDL%d" record and, when the printer data verifies its setup block with this
// module's language in use, sets the block's output-language option word to the module's value.
#pragma once

#include "CApiCtrlSetCollection.h"

class CPdlOptionCollection : public CApiCtrlSetCollection {
 public:
  // reportsIndex: GetModuleIndex gives the stored index back (else 0, as PCL XL's answers).
  CPdlOptionCollection(DWORD optionWord, bool reportsIndex) : m_optionWord(optionWord), m_reportsIndex(reportsIndex) {}

  void SetModuleIndex(int n) override { m_nIndex = n; }
  int GetModuleIndex() override { return m_reportsIndex ? m_nIndex : 0; }
  int GetControlSetCount(int) override { return 0; }
  void SetUIManager(CApiUIManager*) override {}
  CApiControlSet* GetControlSet(int, int) override { return nullptr; }
  CApiUIManager* GetUIManager() override { return nullptr; }
  void SetPrinterData(CApiPrinterData*) override {}
  CApiPrinterData* GetPrinterData() override { return nullptr; }
  void CheckPrivateData(CApiPrinterData*) override {}
  void VerifyPrivateData(CApiPrinterData*) override {}
  // With the setup block's output language on this module's record: the option word set.
  void AdjustPrinterSetup(CApiPrinterData* pPrinterData) override;
  void DevModeChanged(CApiPrinterData*) override {}
  void PrivateDataChanged(int) override {}
  void InvalidateDevMode() override {}
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void ConvertPrivateData(CApiPrinterData*, DEVMODEW*, DEVMODEW*) override {}
  void Reserved18() override {}

 private:
  DWORD m_optionWord;
  bool m_reportsIndex;
  int m_nIndex = 0;
};
