// CControlSetPrologEpilog: the prologue/epilogue module's property-sheet collection. It keeps a
// valid section 10000 in every DEVMODE the host gives it (upgrading an older one with its
// settings), and carries the section between DEVMODEs, never a damaged one.
#pragma once

#include <memory>

#include "ApiControlSetPrologEpilog.h"
#include "feature_module_collection.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "prolog_epilog.h"

class CControlSetPrologEpilog : public CFeatureModuleCollection {
 public:
  explicit CControlSetPrologEpilog(HMODULE instance);
  CControlSetPrologEpilog(const CControlSetPrologEpilog&) = delete;
  CControlSetPrologEpilog& operator=(const CControlSetPrologEpilog&) = delete;

  // Makes sure the current DEVMODE holds a valid section: an older version is upgraded with
  // its settings, a damaged one replaced by the default.
  void CheckPrivateData(CApiPrinterData* pPrinterData) override;
  // Binds the current DEVMODE's section and hands the printer data to the page.
  void DevModeChanged(CApiPrinterData* pPrinterData) override;
  // Binds the section again, unless a damaged one is being removed.
  void InvalidateDevMode() override;
  void ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) override;

  static PROLOG_EPILOG_SETTINGS DefaultSettings();
  const PROLOG_EPILOG_SETTINGS& Copy() const { return copy_; }
  PROLOG_EPILOG_SETTINGS* Bound() const { return bound_; }
  ApiControlSetPrologEpilog* Page() const { return panel_.get(); }

 private:
  // Whether a section may be carried; repairs nEnabled in place.
  static bool CheckSection(PROLOG_EPILOG_SETTINGS* s);
  bool Remove(CApiPrinterData* pPrinterData, PRIVATE_SECTION_HEADER* h) {
    bound_ = nullptr;
    return RemoveSection(pPrinterData, PRIVATE_DATA_ID_PROLOGEPILOG, h);
  }

  PROLOG_EPILOG_SETTINGS* bound_ = nullptr;
  PROLOG_EPILOG_SETTINGS copy_{};
  std::unique_ptr<ApiControlSetPrologEpilog> panel_;
};
