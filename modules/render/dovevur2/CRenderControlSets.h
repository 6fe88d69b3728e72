// CRenderControlSets: the render module's collection of property-sheet pages. It offers its one
// page (the halftoning method) on the device sheet only, and only while the printer data holds
// a non-zero DWORD "Debug"; it also keeps the module's own DEVMODE section sound, removing one
// that is damaged.
#pragma once

#include <memory>

#include "CApiCtrlSetCollection.h"
#include "CControlSetDither.h"
#include "private_section.h"

class CRenderControlSets : public CApiCtrlSetCollection {
 public:
  // The render module's section: a bare header with this version and size.
  static constexpr WORD kSectionVersion = 256;
  static constexpr DWORD kSectionSize = 16;

  explicit CRenderControlSets(HINSTANCE instance);
  ~CRenderControlSets() override;
  CRenderControlSets(const CRenderControlSets&) = delete;
  CRenderControlSets& operator=(const CRenderControlSets&) = delete;

  void SetModuleIndex(int n) override { m_hostContext = n; }
  int GetModuleIndex() override { return m_hostContext; }
  // Device sheet (flag 1): 1 with "Debug" on, else 0; document sheet only: 0; no flag: -1.
  int GetControlSetCount(int sheetFlags) override;
  void SetUIManager(CApiUIManager* pManager) override { m_pUIManager = pManager; }
  CApiControlSet* GetControlSet(int index, int sheetFlags) override;
  CApiUIManager* GetUIManager() override { return m_pUIManager; }
  void SetPrinterData(CApiPrinterData* pPrinterData) override { m_pPrinterData = pPrinterData; }
  CApiPrinterData* GetPrinterData() override { return m_pPrinterData; }
  // Removes a render section whose tag, version or size is wrong; a missing one stays missing.
  void CheckPrivateData(CApiPrinterData* pPrinterData) override;
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  // With a render section: its header copy refreshed and every page offered bound.
  void DevModeChanged(CApiPrinterData* pPrinterData) override;
  void PrivateDataChanged(int) override {}
  // The render section read again (unless one is being removed), or forgotten.
  void InvalidateDevMode() override;
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void ConvertPrivateData(CApiPrinterData*, DEVMODEW*, DEVMODEW*) override {}
  void Reserved18() override {}

  const PRIVATE_SECTION_HEADER* Section() const { return m_pSection; }
  const PRIVATE_SECTION_HEADER& HeaderCopy() const { return m_header; }

 private:
  bool DebugEnabled() const;

  std::unique_ptr<CControlSetDither> m_pPage;
  CApiUIManager* m_pUIManager = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
  PRIVATE_SECTION_HEADER* m_pSection = nullptr;
  PRIVATE_SECTION_HEADER m_header{PRIVATE_SECTION_TAG, PRIVATE_DATA_ID_RENDER, 0, kSectionVersion, 0, kSectionSize};
  BYTE m_bBusy = 0;
  int m_hostContext = 0;
};
