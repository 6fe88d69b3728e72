// CDeferredPdlCollection: the collection of an output module other than the printer's own,
// bound on first need. An output module's collection answers for the printer data only while
// its language is the printer's (it sets the setup block's option word and keeps no private
// section of its own), so a job that prints with one language does not load the others. The
// checks and notifications reach the module once its record is the setup block's output
// module; every other call binds it at once and is passed on.
#pragma once

#include <functional>
#include <memory>

#include "CApiCtrlSetCollection.h"

class CDeferredPdlCollection final : public CApiCtrlSetCollection {
 public:
  // bind: loads the module and answers its collection, already given the printer data and
  // the record number (null when the module cannot give one; not asked again).
  using Binder = std::function<CApiCtrlSetCollection*()>;
  CDeferredPdlCollection(Binder bind, BYTE language, DWORD index)
      : m_bind(std::move(bind)), m_language(language), m_nIndex(index) {}

  void SetModuleIndex(int n) override;
  int GetModuleIndex() override;
  int GetControlSetCount(int sheetFlags) override;
  void SetUIManager(CApiUIManager* pManager) override;
  CApiControlSet* GetControlSet(int index, int sheetFlags) override;
  CApiUIManager* GetUIManager() override;
  void SetPrinterData(CApiPrinterData* pPrinterData) override;
  CApiPrinterData* GetPrinterData() override;
  void CheckPrivateData(CApiPrinterData* pPrinterData) override;
  void VerifyPrivateData(CApiPrinterData* pPrinterData) override;
  void AdjustPrinterSetup(CApiPrinterData* pPrinterData) override;
  void DevModeChanged(CApiPrinterData* pPrinterData) override;
  void PrivateDataChanged(int code) override;
  void InvalidateDevMode() override;
  void Reserved15() override;
  void NotifyControlSets(int value) override;
  void ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) override;
  void Reserved18() override;

 private:
  CApiCtrlSetCollection* Bound();
  // The module when its record is the one of the setup block's output language, else null.
  CApiCtrlSetCollection* InUse(CApiPrinterData* pPrinterData);

  Binder m_bind;
  BYTE m_language;
  DWORD m_nIndex;
  bool m_bTried = false;
  std::unique_ptr<CApiCtrlSetCollection> m_pBound;
};
