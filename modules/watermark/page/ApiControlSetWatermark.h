// ApiControlSetWatermark: the Watermark page of the document sheet. It picks one watermark of
// the printer's list (or "[None]"), the pages that carry it and whether the front cover does,
// shows a preview, and adds, edits and removes watermarks through the Watermark Properties
// dialog. Confirmed changes to the list are stored at once; the job's section 20000 is a working
// copy that Apply writes into the DEVMODE (a watermark there makes a poster one tile and
// switches the security functions off, which the page reports once).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CApiControlSet.h"
#include "dialogs/PanelPage.h"
#include "WMPanelRules.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "platform/window.h"
#include "printer_setup.h"
#include "watermark_record.h"
#include "wmark/CWMSettings.h"
#include "wmark/CWMarkLinkFromToReg.h"
#include "wmark_selection.h"

class ApiControlSetWatermark : public qv::fm::PanelDialogPage {
 public:
  static constexpr int kListLabel = 1074, kList = 1006, kPreviewLabel = 1139, kPreview = 1341, kAdd = 1057,
                       kEdit = 1008, kRemove = 1058, kPagesLabel = 1075, kAll = 1052, kFirst = 1053,
                       kNotFirst = 1084, kListed = 1085, kPages = 1022, kHint = 1040, kCover = 1087;
  // The warning that applying a watermark switched the security functions off.
  static constexpr WORD kExclusionText = 1843;

  explicit ApiControlSetWatermark(HMODULE instance) : PanelDialogPage(instance, 11099) {}
  ~ApiControlSetWatermark() override;
  ApiControlSetWatermark(const ApiControlSetWatermark&) = delete;
  ApiControlSetWatermark& operator=(const ApiControlSetWatermark&) = delete;

  int GetInterfaceLevel() override { return 2; }
  int GetSortOrder() override { return 2500; }
  int GetTitleId() override { return CONTROLSET_TITLE_WATERMARK; }
  int GetSubId() override { return 0; }
  const WCHAR* GetName() override { return u"Watermark"; }
  bool ShowPage(HWND hParent) override;
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override { return 1; }
  bool OnApply() override;
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  int GetDataById(int, void*, int) override { return -1; }
  int SetDataById(int id, void* pData, int qualifier) override;
  bool CanClose() override;

  const WMARK_SELECTION& Section() const { return copy_; }
  size_t Count() const { return entries_.size(); }
  const WATERMARK_RECORD* Chosen() const { return chosen_; }

 private:
  INT_PTR OnPageMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  void SelectTemplate() override;
  void Initialise();
  // Two pixels more for a label set in 9 points.
  void GrowLabel(int id);
  void Refresh(bool reload);
  // The list made anew over the current main section, and loaded; or dropped.
  void ReloadList();
  void DropList();
  void RebuildEntries();
  void ResetDefaultNames();
  void FillList();
  void Choose(int position);
  void MeasureChosen();
  void ShowPageChoice();
  void UpdateControls(bool enabled);
  void ApplyCoverRule(bool enabled);
  void OnCommand(WORD id, WORD code);
  void OnPageListChanged();
  void OnPaint();
  void Add();
  void Edit();
  void Remove();
  // Runs the Properties dialog; true with OK. Add hands back a new object in *ppSettings.
  bool RunProperties(bool edit, CWMSettings** ppSettings);
  // The entry's record appended to the list and chosen by name; `switchOn` turns the page on.
  void AddRecord(const WATERMARK_RECORD& record, bool switchOn);
  void RemoveEntry(int index);
  bool IsOwnEntry(int index);
  bool CheckPageList(bool beep);
  void ApplyExclusion();
  void Repaint();
  void SaveList();
  void MarkChanged();
  void HookKeys();

  RECT previewRect_{};
  std::unique_ptr<CWMarkLinkFromToReg> list_;
  std::vector<WATERMARK_RECORD*> entries_;  // the list's records in list order, not owned
  WATERMARK_RECORD* chosen_ = nullptr;
  int chosenIndex_ = 0;
  bool on_ = false;
  qv::wmpanel::BUTTON_LETTERS letters_{'A', 'D', 'E'};
  bool readOnly_ = false;
  bool initialised_ = false;
  bool editable_ = true;
  bool changed_ = false;
  bool firstPending_ = true;
  bool busy_ = false;          // the page writes into its own controls
  bool exclusionShown_ = false;
  bool grown_ = false;  // the labels of this window were made taller
  DWORD language_ = 0x0409;
  BYTE* baseFeatures_ = nullptr;
  PRINTER_SETUP_BLOCK* setup_ = nullptr;
  DEVMODEW* devMode_ = nullptr;
  MAIN_PRIVATE_DATA* main_ = nullptr;
  WMARK_SELECTION copy_{};
  bool hasCopy_ = false;
};
