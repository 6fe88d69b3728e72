// CControlSetQuickPrint: the Quick Print tab, the first page of the printing preferences. A row
// of up to five one-click settings read from the layout document (orientation, colour mode,
// collate, print on both sides, pages per sheet, LeanTone, staple, punch), the saved profiles
// below them (QuickPrintProfiles), Edit Quick Print, Reset and the settings lock's Unlock.
//
// QuickPrintPage.cpp sets the page up in the tabs' page frame, activates, leaves and binds it;
// QuickPrintIcons.cpp builds the icon row and answers its pictures' messages and clicks;
// QuickReset.cpp compares the shown settings with the printer's defaults and restores them.
//
// Constructing the page opens no window, loads no resource and reads nothing: the layout is read
// when the page is first shown. Everything runs on the sheet's thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiLayout.h"
#include "IconBar.h"
#include "QuickPictures.h"
#include "QuickProfiles.h"
#include "SettingsUnlock.h"
#include "StoredPassword.h"

class CPanelDlg;

namespace quickprint {
// The external layout file of a name the driver's files give: the same plain name in the
// driver's own directory; empty when the name names no file there (empty, "." or "..").
std::u16string ExternalLayoutPath(const WCHAR* named);
// The font of the row's labels for a user-interface language (primary id, 192 and 193 the two
// Chinese); `vistaWestern` on Windows Vista or later with a western language.
fsmain::LockButtonFont IconRowFont(WORD language, bool vistaWestern);
}  // namespace quickprint

class CControlSetQuickPrint : public QuickPrintProfiles {
 public:
  CControlSetQuickPrint();
  ~CControlSetQuickPrint() override;

  // ---- the control-set slots ----
  int GetTitleId() override { return CONTROLSET_TITLE_QUICKPRINT; }
  int GetSubId() override { return 0; }
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override { return m_bInitialized ? 1 : 0; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  void OnNotify(int) override {}
  bool OnUnlockButton(HWND hControl) override;
  WORD PageTemplateId() override;

  bool IsInitialized() const { return m_bInitialized; }
  HWND UnlockButton() const { return m_hUnlock; }
  const GuiLayoutTree& LayoutTree() const { return m_tree; }
  bool ResetPending() const { return m_bResetPending; }
  CPanelDlg* SidePanel() const { return m_pPanelDlg; }

  // ---- seams; unset, the real dialogs run ----
  // The settings-lock password dialog: true when confirmed, the typed password in *typed.
  std::function<bool(CControlSetQuickPrint&, fsmain::PasswordText* typed)> runUnlockDialog;
  // The Edit Quick Print dialog over the layout tree and the main section: true after OK.
  std::function<bool(CControlSetQuickPrint&)> runEditQuickPrint;
  // The layout tree for that dialog to edit.
  GuiLayoutTree& EditableLayoutTree() { return m_tree; }

  // The Edit Quick Print button's command.
  void OnEditQuickPrint();
  // The Reset button's command (document mode only).
  void OnResetButton();
  // True when no shown quick setting differs from the printer's stored defaults.
  bool QuickSettingsEqualDefaults();

  static LRESULT SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  // ---- in the frame (QuickPrintPage.cpp) ----
  bool SetUpPage() override;
  void OnPageCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPageDestroy() override;
  bool PageMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void OnNotifyMessage(WPARAM wParam, const NMHDR* hdr) override;
  void ButtonAction(int id) override;
  void InvalidateFinishingIcons() override;
  bool CachePointers();
  bool OnSheetCommand(WPARAM wParam, LPARAM lParam);
  // A message of the sheet the page answers itself: true with *answer set.
  bool SheetMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* answer);
  void LoadCustomSizes();
  void TakeCustomPrintSize();
  void ApplyOutputBinFlags();
  void ApplyDuplexUnitRules();
  void PlaceResetButton();
  void CompactPage();
  void DisableWhenSaveRefused();

  // ---- the settings lock ----
  // True when a shown setting is pinned by a lock the password would lift.
  bool ShownSettingLocked();
  void UpdateUnlockButton();
  void DestroyUnlockButton();

  // ---- the icon row (QuickPrintIcons.cpp) ----
  void LoadLayout();
  void BuildIconBar();
  quickprint::GroupOffer Offer();
  void CreateShownControls(GuiLayoutTree* array);
  void CreateControl(GUI_LAYOUT_ELEMENT* record);
  void FitLabels(GuiLayoutTree* array);
  void ShowIconBar();
  void ShowRecord(GUI_LAYOUT_ELEMENT* record, GuiLayoutTree* siblings);
  void RecordIconRect(GUI_LAYOUT_ELEMENT* record);
  void SubclassIcon(GUI_LAYOUT_ELEMENT* record);
  HFONT IconFont();
  void InvalidateIcon(int slot);
  void InvalidateIcons(std::initializer_list<int> slots);
  HWND IconWindow(int slot) const;

  // What one icon shows, whether it takes a click and what the click does.
  quickprint::QuickPicture PictureOf(int slot);
  bool ClickAllowed(int slot);
  bool CursorAllowed(int slot);
  void Click(int slot);
  void ClickOrientation();
  void ClickColour();
  void ClickCollate();
  void ClickDuplex();
  void ClickPagesPerSheet();
  void ClickLeanTone();
  void ClickStaple();
  void ClickPunch();
  void ApplyCollateRule();
  // The (width, length) of size `index` in tenths of a millimetre as the scaling compares it.
  bool SizePair(WORD index, bool otherCustom, bool portrait, DWORD* width, DWORD* length);
  void ApplyScalingLimits();
  bool DeviceMustCollate();
  void ApplyForcedMonochrome();
  void ResetFinishingWord();
  void FollowLeanTone();
  void UpdateLeanToneState();
  void OnePosterTile();
  bool Booklet() const;
  WORD DuplexOnBit() const;
  bool ModelHasDuplex() const;
  bool LeanToneAvailable();
  bool StapleImageEnabled();
  bool PunchImageEnabled();
  bool PunchEdgeRefusesPaper();
  LRESULT IconMessage(int slot, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  template <int Slot>
  static LRESULT IconProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // ---- the side panel after a change ----
  void PanelAfterOrientation();
  void PanelAfterDuplex();
  void PanelAfterPagesPerSheet();
  void PanelAfterStaple();
  void PanelAfterPunch();
  void PanelAfterReset();

  // ---- the printer's defaults (QuickReset.cpp) ----
  MAIN_PRIVATE_DATA* DefaultSection(DEVMODEW** publicPart);
  void RestoreDefaults();
  void TakeDefaultBin(const MAIN_PRIVATE_DATA& def);
  void UpdateResetButton();

  // Cached pointers (refreshed by the set-up, activation and binding; owned by the printer data).
  CApiPrinterData* m_pData = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  BYTE* m_pBase = nullptr;
  CPanelDlg* m_pPanelDlg = nullptr;

  // The layout and the icon row.
  std::unique_ptr<CXMLGUIHandler> m_pHandler;
  std::unique_ptr<CGUILayoutReader> m_pReader;
  GuiLayoutTree m_tree;
  quickprint::IconHover m_hover;
  WNDPROC m_iconProcs[8] = {};
  BYTE m_shownGroups[8] = {};
  HFONT m_hIconFont = nullptr;

  HWND m_hUnlock = nullptr;
  HFONT m_hUnlockFont = nullptr;
  bool m_bPageEnabled = true;
  bool m_bResetPending = false;
  bool m_bColourAvailable = false;
  bool m_bLeanToneChecked = false;
  bool m_bPanelShown = false;
  bool m_bBound = false;
  bool m_bStapleType = false;
  bool m_bOwnUnlocked = false;
  WORD m_wPageLanguage = 9;
  // The names of the custom sizes, beside QuickPrintBins::m_customSizes.
  std::vector<std::string> m_customNames;
  std::vector<DWORD> m_customUnits;
};
