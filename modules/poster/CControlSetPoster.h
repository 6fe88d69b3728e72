// CControlSetPoster: the poster module's property-sheet collection. It keeps a valid poster
// section in every DEVMODE the host gives it and carries the section from one DEVMODE to
// another, repairing a damaged source in place and never carrying a damaged one.
#pragma once

#include <memory>

#include "ApiControlSetPoster.h"
#include "feature_module_collection.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "poster_settings.h"

class CControlSetPoster : public CFeatureModuleCollection {
 public:
  explicit CControlSetPoster(HMODULE instance);
  CControlSetPoster(const CControlSetPoster&) = delete;
  CControlSetPoster& operator=(const CControlSetPoster&) = delete;

  // Makes sure the current DEVMODE holds a valid poster section.
  void CheckPrivateData(CApiPrinterData* pPrinterData) override;
  // Binds the current DEVMODE's section and hands the printer data to the page.
  void DevModeChanged(CApiPrinterData* pPrinterData) override;
  // Binds the section again, unless a damaged one is being removed.
  void InvalidateDevMode() override;
  void ConvertPrivateData(CApiPrinterData* pPrinterData, DEVMODEW* pSource, DEVMODEW* pTarget) override;

  // Whether the poster section of pDevMode may be carried into another DEVMODE; repairs its
  // out-of-range fields in place (each repair makes the answer false).
  static bool CheckPosterBlock(CApiPrinterData* pPrinterData, DEVMODEW* pDevMode);
  // The collection's own copy of the bound section, header set to the current layout.
  const POSTER_SETTINGS& Copy() const { return copy_; }
  POSTER_SETTINGS* Bound() const { return bound_; }
  static POSTER_SETTINGS DefaultSettings();
  // The module the page and its dialog are made from.
  HMODULE Instance() const { return instance_; }
  ApiControlSetPoster* Page() const { return panel_.get(); }

 private:
  POSTER_SETTINGS* bound_ = nullptr;
  POSTER_SETTINGS copy_{};
  std::unique_ptr<ApiControlSetPoster> panel_;
};
