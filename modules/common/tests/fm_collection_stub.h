// A control-set collection that has no pages and only keeps what it is given: its module
// index, the host and the printer data. For the test module and the dialog tests.
#pragma once

#include "CApiCtrlSetCollection.h"

namespace qv::fm::testing {

class CollectionStub : public CApiCtrlSetCollection {
 public:
  void SetModuleIndex(int n) override { index_ = n; }
  int GetModuleIndex() override { return index_; }
  int GetControlSetCount(int) override { return 0; }
  void SetUIManager(CApiUIManager* pManager) override { manager_ = pManager; }
  CApiControlSet* GetControlSet(int, int) override { return nullptr; }
  CApiUIManager* GetUIManager() override { return manager_; }
  void SetPrinterData(CApiPrinterData* pPrinterData) override { printerData_ = pPrinterData; }
  CApiPrinterData* GetPrinterData() override { return printerData_; }
  void CheckPrivateData(CApiPrinterData*) override {}
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  void DevModeChanged(CApiPrinterData*) override {}
  void PrivateDataChanged(int) override {}
  void InvalidateDevMode() override {}
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void ConvertPrivateData(CApiPrinterData*, DEVMODEW*, DEVMODEW*) override {}
  void Reserved18() override {}

 private:
  int index_ = 0;
  CApiUIManager* manager_ = nullptr;
  CApiPrinterData* printerData_ = nullptr;
};

}  // namespace qv::fm::testing
