// CControlSetPrologEpilog: the prologue/epilogue module's property-sheet collection. It keeps a
// valid section 10000 in every DEVMODE the host gives it (upgrading an older one with its
// settings), and carries the section between DEVMODEs, never a damaged one.
#pragma once

#include "CApiCtrlSetCollection.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "prolog_epilog.h"

class CApiControlSet;

class CControlSetPrologEpilog : public CApiCtrlSetCollection {
 public:
  explicit CControlSetPrologEpilog(HMODULE instance);
  ~CControlSetPrologEpilog() override;
  CControlSetPrologEpilog(const CControlSetPrologEpilog&) = delete;
  CControlSetPrologEpilog& operator=(const CControlSetPrologEpilog&) = delete;

  void SetModuleIndex(int n) override { hostContext_ = n; }
  int GetModuleIndex() override { return hostContext_; }
  int GetControlSetCount(int sheetFlags) override;
  void SetUIManager(CApiUIManager* pManager) override { uiManager_ = pManager; }
  CApiControlSet* GetControlSet(int index, int sheetFlags) override;
  CApiUIManager* GetUIManager() override { return uiManager_; }
  void SetPrinterData(CApiPrinterData* pPrinterData) override { printerData_ = pPrinterData; }
  CApiPrinterData* GetPrinterData() override { return printerData_; }
  // Makes sure the current DEVMODE holds a valid section: an older version is upgraded with
  // its settings, a damaged one replaced by the default.
  void CheckPrivateData(CApiPrinterData* pPrinterData) override;
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  // Binds the current DEVMODE's section and hands the printer data to the page.
  void DevModeChanged(CApiPrinterData* pPrinterData) override;
  void PrivateDataChanged(int) override {}
  void InvalidateDevMode() override;
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) override;
  void Reserved18() override {}

  static PROLOG_EPILOG_SETTINGS DefaultSettings();
  const PROLOG_EPILOG_SETTINGS& Copy() const { return copy_; }
  PROLOG_EPILOG_SETTINGS* Bound() const { return bound_; }

 private:
  // Whether a section may be carried; repairs nEnabled in place.
  static bool CheckSection(PROLOG_EPILOG_SETTINGS* s);
  // False when the printer data keeps the section (it changes sections only while verifying).
  bool Remove(CApiPrinterData* pPrinterData, PRIVATE_SECTION_HEADER* h);

  int hostContext_ = 0;
  CApiUIManager* uiManager_ = nullptr;
  CApiPrinterData* printerData_ = nullptr;
  PROLOG_EPILOG_SETTINGS* bound_ = nullptr;
  PROLOG_EPILOG_SETTINGS copy_{};
  CApiControlSet* page_ = nullptr;  // the prologue/epilogue panel joins here
  bool removing_ = false;
  [[maybe_unused]] HMODULE instance_;  // handed to the panel
};
