// CControlSetPoster: the poster module's property-sheet collection. It keeps a valid poster
// section in every DEVMODE the host gives it and carries the section from one DEVMODE to
// another, repairing a damaged source in place and never carrying a damaged one.
#pragma once

#include "CApiCtrlSetCollection.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "poster_settings.h"

class CApiControlSet;

class CControlSetPoster : public CApiCtrlSetCollection {
 public:
  explicit CControlSetPoster(HMODULE instance);
  ~CControlSetPoster() override;
  CControlSetPoster(const CControlSetPoster&) = delete;
  CControlSetPoster& operator=(const CControlSetPoster&) = delete;

  void SetModuleIndex(int n) override { hostContext_ = n; }
  int GetModuleIndex() override { return hostContext_; }
  int GetControlSetCount(int sheetFlags) override;
  void SetUIManager(CApiUIManager* pManager) override { uiManager_ = pManager; }
  CApiControlSet* GetControlSet(int index, int sheetFlags) override;
  CApiUIManager* GetUIManager() override { return uiManager_; }
  void SetPrinterData(CApiPrinterData* pPrinterData) override { printerData_ = pPrinterData; }
  CApiPrinterData* GetPrinterData() override { return printerData_; }
  // Makes sure the current DEVMODE holds a valid poster section.
  void CheckPrivateData(CApiPrinterData* pPrinterData) override;
  void VerifyPrivateData(CApiPrinterData*) override {}
  void AdjustPrinterSetup(CApiPrinterData*) override {}
  // Binds the current DEVMODE's section and hands the printer data to the page.
  void DevModeChanged(CApiPrinterData* pPrinterData) override;
  void PrivateDataChanged(int) override {}
  // Binds the section again, unless a damaged one is being removed.
  void InvalidateDevMode() override;
  void Reserved15() override {}
  void NotifyControlSets(int) override {}
  void ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) override;
  void Reserved18() override {}

  // Whether the poster section of pDevMode may be carried into another DEVMODE; repairs its
  // out-of-range fields in place (each repair makes the answer false).
  static bool CheckPosterBlock(CApiPrinterData* pPrinterData, DEVMODEW* pDevMode);
  // The collection's own copy of the bound section, header set to the current layout.
  const POSTER_SETTINGS& Copy() const { return copy_; }
  POSTER_SETTINGS* Bound() const { return bound_; }
  static POSTER_SETTINGS DefaultSettings();

 private:
  POSTER_SETTINGS* bound_ = nullptr;
  POSTER_SETTINGS copy_{};
  int hostContext_ = 0;
  CApiControlSet* panel_ = nullptr;  // the Poster panel joins here; until then the sheet has none
  CApiUIManager* uiManager_ = nullptr;
  CApiPrinterData* printerData_ = nullptr;
  bool busy_ = false;
  [[maybe_unused]] HMODULE instance_;  // handed to the panel
};
