// CSelectorReLayOut: the per-language corrections of the selector's windows, made while a window
// initialises. Japanese, Polish and Spanish button texts need more room than the templates give;
// every other language keeps the template as it is. The layout id names the window whichever of
// its templates it was made from.
#pragma once

#include "CApiPrinterData.h"
#include "platform/window.h"

class CSelectorReLayOut {
 public:
  static constexpr int kSelector = 829;
  static constexpr int kSearchPage = 830;
  static constexpr int kRecentPage = 831;
  static constexpr int kOptionsPage = 832;
  static constexpr int kFavoritesPage = 833;
  static constexpr int kSaveDialog = 834;

  void ReLayOut(HWND hDlg, int layoutId, CApiPrinterData* pPrinterData);

 private:
  HWND m_hDlg = nullptr;
  WORD m_uiLanguage = 0;
};
