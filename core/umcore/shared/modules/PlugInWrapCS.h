// CPlugInWrapCS: the property-sheet stand-in for a user plug-in that describes a private
// section of its own. It shows no pages; it keeps the plug-in's section (id 60001, the
// plug-in's sub-id) at the size the plug-in reports, and carries it over between DEVMODEs.
#pragma once

#include "CApiCtrlSetCollection.h"
#include "CApiPlugIn.h"

class CPlugInWrapCS : public CApiCtrlSetCollection {
 public:
  // Takes the description object; destroyed through its free routine.
  explicit CPlugInWrapCS(CApiPlugInModule_110* pModule) : m_pModule(pModule) {}
  ~CPlugInWrapCS() override;
  CPlugInWrapCS(const CPlugInWrapCS&) = delete;
  CPlugInWrapCS& operator=(const CPlugInWrapCS&) = delete;

  void SetModuleIndex(int n) override { m_hostContext = n; }
  int GetModuleIndex() override { return m_hostContext; }
  int GetControlSetCount(int) override { return 0; }
  void SetUIManager(CApiUIManager* pManager) override { m_pUIManager = pManager; }
  CApiControlSet* GetControlSet(int, int) override { return nullptr; }
  CApiUIManager* GetUIManager() override { return m_pUIManager; }
  void SetPrinterData(CApiPrinterData* pPrinterData) override { m_pPrinterData = pPrinterData; }
  CApiPrinterData* GetPrinterData() override { return m_pPrinterData; }
  void CheckPrivateData(CApiPrinterData* pPrinterData) override;
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  void DevModeChanged(CApiPrinterData*) override {}
  void PrivateDataChanged(int) override {}
  void InvalidateDevMode() override {}
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) override;
  void Reserved18() override {}

 private:
  CApiPlugInModule_110* m_pModule;
  CApiUIManager* m_pUIManager = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
  int m_hostContext = 0;
};
