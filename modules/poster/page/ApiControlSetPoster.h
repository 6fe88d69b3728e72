// ApiControlSetPoster: the Poster page of the printing preferences. It edits the job's poster
// section: the poster size (1 x 1 to 5 x 5 sheets), the print format (poster pages, proof
// sheet or both) and the tiles to print; its Advanced button opens the Advanced Poster
// Settings dialog. Its choices live in working copies while the page is shown and reach the
// section when it is left, together with the main settings a poster excludes.
#pragma once

#include <functional>
#include <string>

#include "dialogs/PanelPage.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "platform/window.h"
#include "poster_settings.h"
#include "printer_setup.h"

class ApiControlSetPoster : public qv::fm::PanelDialogPage {
 public:
  // Controls of the page's templates.
  static constexpr int kPreview = 1341, kLogo = 1352, kSizeLabel = 1074, kSize = 1006, kFormatLabel = 1076,
                       kPosterPages = 1053, kProofSheet = 1086, kBoth = 1087, kRangeLabel = 1075, kAll = 1052,
                       kListed = 1085, kRange = 1022, kHint = 1040, kAdvanced = 1007, kDefaults = 1005,
                       kInformation = 1895;

  ApiControlSetPoster() : PanelDialogPage(nullptr, 124) {}
  ~ApiControlSetPoster() override;
  ApiControlSetPoster(const ApiControlSetPoster&) = delete;
  ApiControlSetPoster& operator=(const ApiControlSetPoster&) = delete;

  void SetInstanceHandle(HMODULE instance) { instance_ = instance; }

  int GetInterfaceLevel() override { return 2; }
  int GetSortOrder() override { return 2500; }
  int GetTitleId() override { return CONTROLSET_TITLE_POSTER; }
  int GetSubId() override { return 0; }
  const WCHAR* GetName() override { return u"Poster"; }
  bool ShowPage(HWND hParent) override;
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override { return 1; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  int GetDataById(int, void*, int) override { return -1; }
  int SetDataById(int, void*, int) override { return -1; }
  bool CanClose() override { return true; }

  // Runs the Advanced dialog on the poster section; tests and hosts may put another here.
  std::function<void(HWND owner, POSTER_SETTINGS* pSettings)> runAdvanced;

  DWORD Layout() const { return layout_; }
  WORD Format() const { return format_; }
  WORD RangeMode() const { return rangeMode_; }
  const char* Range() const { return range_; }

 private:
  INT_PTR OnPageMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  void SelectTemplate() override;
  void InitPage();
  void LoadControls();
  void FillLayoutList();
  void ReadLayoutChoice();
  void ShowPrintFormat();
  void ShowTileRange();
  void UpdateControlStates();
  void OnCommand(WORD id, WORD code);
  void OnRangeChanged();
  void RunAdvancedDialog();
  void LoadPaperSizes();
  void OnPaint();
  void DrawPreview(HDC hdc);
  void DrawLogo(HDC hdc);
  void InvalidatePreview(bool erase);

  RECT previewRect_{}, logoRect_{};
  POSTER_SETTINGS* poster_ = nullptr;
  WORD paperWidth_ = 0, paperLength_ = 0;
  DEVMODEW* devMode_ = nullptr;
  PRINTER_SETUP_BLOCK* setup_ = nullptr;
  MAIN_PRIVATE_DATA* main_ = nullptr;
  BYTE* baseFeatures_ = nullptr;
  bool initialised_ = false;
  bool ansiSheet_ = false;
  DWORD layout_ = POSTER_LAYOUT_OFF;
  WORD format_ = POSTER_FORMAT_TILES;
  WORD rangeMode_ = POSTER_RANGE_ALL;
  char range_[POSTER_RANGE_TEXT_SIZE] = {};
};
