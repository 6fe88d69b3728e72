// CControlSetSecurityWmark: the security watermark module's collection of property-sheet pages
// (one page, on the document sheet) and the keeper of its private DEVMODE section 60000: it
// checks, converts or creates the section when the host verifies the modules' private data, and
// carries it over when the host merges one DEVMODE into another.
//
// The printer data and the host are borrowed; the page and the text source are owned. Used on
// the property sheet's thread only.
#pragma once

#include <memory>

#include "CApiControlSet.h"
#include "CApiCtrlSetCollection.h"
#include "SWTexts.h"
#include "wmark_selection.h"

class CControlSetSecurityWmark : public CApiCtrlSetCollection {
 public:
  // The page comes with the module's panel; until then the collection has none.
  explicit CControlSetSecurityWmark(HINSTANCE hInstance, std::unique_ptr<CApiControlSet> page = nullptr);
  ~CControlSetSecurityWmark() override;
  CControlSetSecurityWmark(const CControlSetSecurityWmark&) = delete;
  CControlSetSecurityWmark& operator=(const CControlSetSecurityWmark&) = delete;

  void SetModuleIndex(int n) override { m_hostContext = n; }
  int GetModuleIndex() override { return m_hostContext; }
  // 1 for the document sheet, 0 for the device sheet alone, -1 for neither.
  int GetControlSetCount(int sheetFlags) override;
  void SetUIManager(CApiUIManager* pManager) override { m_pUIManager = pManager; }
  CApiControlSet* GetControlSet(int index, int sheetFlags) override;
  CApiUIManager* GetUIManager() override { return m_pUIManager; }
  void SetPrinterData(CApiPrinterData* pPrinterData) override { m_pPrinterData = pPrinterData; }
  CApiPrinterData* GetPrinterData() override { return m_pPrinterData; }
  // Converts a section of an older driver, replaces an invalid one, creates a missing one.
  void CheckPrivateData(CApiPrinterData* pPrinterData) override;
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  // Caches the section and binds the page to the printer data.
  void DevModeChanged(CApiPrinterData* pPrinterData) override;
  void PrivateDataChanged(int) override {}
  // Re-reads the cached section pointer; none while a removal is in progress.
  void InvalidateDevMode() override;
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) override;
  void Reserved18() override {}

  // The section of the current DEVMODE (a whole 196-byte one), or null.
  WMARK_SELECTION* GetCachedSection() const { return m_pSection; }
  // A copy of the section as last bound, its header that of a current section.
  const WMARK_SELECTION& GetSectionCopy() const { return m_copy; }
  HINSTANCE GetInstance() const { return m_hInstance; }

 private:
  CSWTextSource* Texts(CApiPrinterData* pPrinterData);
  void RemoveSection(CApiPrinterData* pPrinterData);

  HINSTANCE m_hInstance;
  WMARK_SELECTION* m_pSection = nullptr;
  WMARK_SELECTION m_copy{};
  std::unique_ptr<CSWTextSource> m_texts;
  int m_hostContext = 0;
  std::unique_ptr<CApiControlSet> m_page;
  CApiUIManager* m_pUIManager = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
  bool m_removing = false;
};
