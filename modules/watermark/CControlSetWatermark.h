// CControlSetWatermark: the watermark module's collection of property-sheet pages (one page, on
// the document sheet only) and the keeper of its private DEVMODE section 20000: when the host
// verifies the modules' private data it upgrades a section of an older driver, replaces one that
// is not current by a default one and creates a missing one; it carries the section over when
// the host converts one DEVMODE into another.
//
// The printer data and the host are borrowed; the page is owned. Used on the property sheet's
// thread only.
#pragma once

#include <memory>

#include "CApiControlSet.h"
#include "CApiCtrlSetCollection.h"
#include "wmark_selection.h"

class CControlSetWatermark : public CApiCtrlSetCollection {
 public:
  // The page comes with the module's Watermark panel; until then the collection has none.
  explicit CControlSetWatermark(HINSTANCE hInstance, std::unique_ptr<CApiControlSet> page = nullptr);
  ~CControlSetWatermark() override;
  CControlSetWatermark(const CControlSetWatermark&) = delete;
  CControlSetWatermark& operator=(const CControlSetWatermark&) = delete;

  void SetModuleIndex(int n) override { m_hostContext = n; }
  int GetModuleIndex() override { return m_hostContext; }
  // 1 for the document sheet (alone or with the device sheet), 0 for the device sheet alone,
  // -1 for neither.
  int GetControlSetCount(int sheetFlags) override;
  void SetUIManager(CApiUIManager* pManager) override { m_pUIManager = pManager; }
  CApiControlSet* GetControlSet(int index, int sheetFlags) override;
  CApiUIManager* GetUIManager() override { return m_pUIManager; }
  void SetPrinterData(CApiPrinterData* pPrinterData) override { m_pPrinterData = pPrinterData; }
  CApiPrinterData* GetPrinterData() override { return m_pPrinterData; }
  void CheckPrivateData(CApiPrinterData* pPrinterData) override;
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  // Binds the page to the printer data when the DEVMODE has a section.
  void DevModeChanged(CApiPrinterData* pPrinterData) override;
  void PrivateDataChanged(int) override {}
  // Re-reads the section pointer; none while the collection removes its own section or before
  // printer data is set.
  void InvalidateDevMode() override;
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) override;
  void Reserved18() override {}

  // The section of the current DEVMODE, or null.
  WMARK_SELECTION* GetSection() const { return m_pSection; }
  HINSTANCE GetInstance() const { return m_hInstance; }

 private:
  void RemoveSection(CApiPrinterData* pPrinterData);

  WMARK_SELECTION* m_pSection = nullptr;
  int m_hostContext = 0;
  std::unique_ptr<CApiControlSet> m_page;
  CApiUIManager* m_pUIManager = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
  bool m_removing = false;
  HINSTANCE m_hInstance;
};
