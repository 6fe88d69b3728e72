// CControlSetProfil: the profiles module's collection. It keeps the host's objects (UI manager,
// printer data) for the module's exports; the Profile page itself is not part of it yet, so it
// offers no page.
#pragma once

#include "CApiCtrlSetCollection.h"
#include "platform/types.h"

class CControlSetProfil : public CApiCtrlSetCollection {
 public:
  explicit CControlSetProfil(HMODULE instance) : m_instance(instance) {}
  void SetModuleIndex(int n) override { m_index = n; }
  int GetModuleIndex() override { return m_index; }
  int GetControlSetCount(int) override { return 0; }
  void SetUIManager(CApiUIManager* pManager) override { m_pManager = pManager; }
  CApiControlSet* GetControlSet(int, int) override { return nullptr; }
  CApiUIManager* GetUIManager() override { return m_pManager; }
  void SetPrinterData(CApiPrinterData* pPrinterData) override { m_pPrinterData = pPrinterData; }
  CApiPrinterData* GetPrinterData() override { return m_pPrinterData; }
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
  HMODULE Instance() const { return m_instance; }

 private:
  HMODULE m_instance;
  int m_index = 0;
  CApiUIManager* m_pManager = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
};
