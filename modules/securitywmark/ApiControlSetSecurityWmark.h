// ApiControlSetSecurityWmark: the Security Watermark page of the document sheet. It picks one of
// the printer's stored definitions (or "[None]"), the pages it prints on and the front cover,
// shows a preview, and adds, edits and deletes definitions through the Add/Edit dialog. Its
// choice lives in a working copy of the job's section 60000 that Apply writes back. While a
// definition is selected the page forces the settings the pattern needs; deselecting puts back
// the values that were in force when it was selected.
//
// Owned by its collection; the printer data and the host are reached through the collection
// each time. One page window per process (property-sheet thread only).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "BlockArray.h"
#include "dialogs/PanelPage.h"
#include "CSWSettings.h"
#include "CSecurityWmarkLinkFromToReg.h"
#include "SWTexts.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/types.h"
#include "platform/window.h"
#include "printer_setup.h"
#include "wmark_selection.h"

class ApiControlSetSecurityWmark : public qv::fm::PanelDialogPage {
 public:
  static constexpr int kLabel = 2549, kList = 2524, kPreview = 2564, kAdd = 2546, kEdit = 2525, kRemove = 2547,
                       kModeLabel = 2550, kAll = 2541, kFirst = 2543, kAllButFirst = 2551, kListed = 2552,
                       kPages = 2529, kPagesLabel = 2530, kCover = 2553;
  static constexpr DWORD kMaxEntries = 30;
  // The Add/Edit dialog over the holder pointer: mode 0 add, 1 edit; true for OK.
  using PropertiesRunner = std::function<bool(int mode, CSWSettings** ppHolder)>;

  explicit ApiControlSetSecurityWmark(HINSTANCE instance);
  ~ApiControlSetSecurityWmark() override;
  ApiControlSetSecurityWmark(const ApiControlSetSecurityWmark&) = delete;
  ApiControlSetSecurityWmark& operator=(const ApiControlSetSecurityWmark&) = delete;

  int GetInterfaceLevel() override { return 2; }
  int GetSortOrder() override { return 2500; }
  int GetTitleId() override { return 9; }
  int GetSubId() override { return 0; }
  const WCHAR* GetName() override { return u"Watermark"; }
  bool ShowPage(HWND hParent) override;
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override { return 1; }
  bool OnApply() override;
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  int GetDataById(int id, void* pData, int fill) override;
  int SetDataById(int, void*, int) override { return -1; }
  bool CanClose() override;
  // A text of the module's tables into 260 wide characters and their ANSI form.
  bool LoadText(WORD textId, WCHAR* pWide, char* pNarrow) override;

  // Seam of the Add/Edit dialog; by default the module's own.
  void SetPropertiesRunner(PropertiesRunner runner) { runner_ = std::move(runner); }

  const WMARK_SELECTION* WorkingCopy() const { return copy_.empty() ? nullptr : Copy(); }
  DWORD Count() const { return store_ ? store_->GetCount() : 0; }
  const SECURITY_WMARK_RECORD* Current() const { return current_; }
  // The current definition as the preview shows it, the facts of its lines composed.
  SECURITY_WMARK_RECORD PreviewDefinition();
  // The first list index whose name matches without regard to letter case, or -1.
  int FindListItemByName(const WCHAR* pName) const;

  void AddEntry();
  bool EditEntry(CSWSettings* pEntry, const WCHAR* pOldName);
  void EditNewEntry(CSWSettings* pHolder, const WCHAR* pName);
  void RemoveEntry();
  void ApplyForcedSettings();
  bool IsPaperExcluded();

 private:
  INT_PTR OnPageMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  static LRESULT ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  WMARK_SELECTION* Copy() const { return reinterpret_cast<WMARK_SELECTION*>(const_cast<BYTE*>(copy_.data())); }
  void SelectTemplate() override;
  bool CreatePage(HWND hParent) override;
  bool InitPage();
  bool CopySelectionSection();
  void LoadPage(bool reload);
  void FillSelectionList();
  void SelectEntry(int item);
  void UpdateControls(bool enable);
  void ApplyCoverRule(bool enable);
  void OnCommand(int id, int code);
  void OnPageListChanged();
  bool CheckPageListOnLeave();
  void RepaintPreview();
  // A change by the user (none while the page loads): kept for Apply and told to the sheet.
  void MarkChanged();
  bool Protected(int index);
  void Append(const SECURITY_WMARK_RECORD& edited, bool select);
  void RemoveIndex(int index);
  bool RunDialog(int mode, CSWSettings** ppHolder);
  bool EditUntilUsable(SECURITY_WMARK_RECORD& edited, int ownIndex, int* pReplace);
  void PaintPreview();
  void HookButtons();
  void PressButton(int id);
  // Alt plus each button's letter, on the page window while the page is active.
  static constexpr int kHotKeyBase = 0x5301;
  void RegisterHotKeys();
  void UnregisterHotKeys();
  void OnHotKey(LPARAM lParam);
  char LetterOf(int buttonId) const { return letters_[buttonId == kAdd ? 0 : buttonId == kRemove ? 1 : 2]; }
  bool Enabled(bool enable) const { return enable && controlsEnabled_; }

  RECT preview_{};
  std::unique_ptr<CSecurityWmarkLinkFromToReg> store_;
  std::unique_ptr<CSWTextSource> texts_;
  std::vector<SECURITY_WMARK_RECORD*> names_;  // in list order, owned by the store
  std::vector<BYTE> copy_;                     // the working copy of section 60000
  SECURITY_WMARK_RECORD* current_ = nullptr;
  int currentIndex_ = 0;
  bool selected_ = false;
  bool unavailable_ = false;
  bool offered_ = true;  // neither the output language nor the paper rules the feature out
  PropertiesRunner runner_;
  WORD uiLanguage_ = 9;
  char letters_[3] = {'A', 'D', 'E'};  // Add, Remove, Edit
  bool hotKeys_ = false;               // Alt plus the letters registered on the page window
  bool initialised_ = false;
  bool loading_ = true;
  bool changed_ = false;
  bool readOnly_ = false;
  bool controlsEnabled_ = true;
  bool busy_ = false;  // the page writes into its own controls
  int lastSheetCommand_ = 0;
};
