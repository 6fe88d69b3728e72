// CControlSetPlugins: the Advanced tab of the printing preferences. It holds the driver-wide
// options: EMF spooling with its Restore Default, the per-user client profile (offered only
// when the user cannot write the printer's shared data) and the Status Monitor button, which
// the model, the port and the installed status-monitor program decide.
//
// Constructing the page opens no window, loads no resource and reads nothing. Everything else
// runs on the sheet's thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "CApiPlugIn.h"
#include "CApiPrinterData.h"
#include "ColorAdjustList.h"
#include "ui/CBitmapHelper.h"
#include "TabPageFrame.h"
#include "platform/dialog.h"
#include "platform/window.h"

class CPanelDlg;

namespace qv::advanced {

namespace id {
inline constexpr int kStatusMonitor = 1017;
inline constexpr int kClientProfile = 1064;
inline constexpr int kEmfSpooling = 1921;
inline constexpr int kRestore = 5124;
inline constexpr int kPlugInsLabel = 5139;
inline constexpr int kRestoreLine = 1941;
inline constexpr int kPictureFrame = 1942;
inline constexpr int kOptionsLine = 1943;
}  // namespace id

// The port texts a "SupportStatusMonitor" value accepts in a port's description (empty: none).
std::vector<std::u16string_view> StatusMonitorPortTexts(LONG support, bool zadaModel);

// Where module button `index` stands on a page `pageWidth` pixels wide: the first column holds
// indexes 0 to 5, every further column five more (rows by index mod 5); with the twin placed
// every later button stands one row higher, over the one before it. Right-to-left pages count
// columns from the right edge. The left edge and top of a `buttonWidth` wide button.
POINT ModuleButtonPlace(int index, bool twin, int pageWidth, int buttonWidth, bool rightToLeft);
inline constexpr int kModuleListSize = 50;
inline constexpr int kModuleButtonCount = 20;

// The page's template for UI language `language` on a platform of major version `major`,
// `western` whether the user's language counts as western.
WORD AdvancedTemplateFor(DWORD language, DWORD major, bool western);

// The font of the module buttons' names for the user's UI language.
struct ModuleButtonFont {
  BYTE charSet;
  int points;
  const char* face;
};
ModuleButtonFont ModuleButtonFontFor(DWORD language, DWORD major, bool western);
// The width of a module button for the page's UI language.
int ModuleButtonWidth(DWORD language);

// The picture a module's button shows: from its bitmap for kit levels 1 to 121, else its 31 by
// 31 picture; null when the module has none. The caller deletes it.
HBITMAP ModuleButtonPicture(CApiPlugInModule_110* module);

}  // namespace qv::advanced

struct MODULE_LIST_ENTRY {
  CApiPlugInModule_110* module = nullptr;
  HMODULE library = nullptr;
  PFN_GETCLASS getClass = nullptr;
  bool listed = false;
};

struct MODULE_BUTTON {
  MODULE_LIST_ENTRY* entry = nullptr;
  HWND window = nullptr;
  bool enabled = false;
  std::u16string displayName;
  WNDPROC ownProc = nullptr;
  CBitmapHelper icon;  // the module's picture, drawn masked, or greyed while disabled
};

class CControlSetPlugins : public TabPageFrame {
 public:
  CControlSetPlugins();
  ~CControlSetPlugins() override;

  // ---- the control-set slots ----
  int GetTitleId() override { return CONTROLSET_TITLE_ADVANCED; }
  int GetSubId() override { return 0; }
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override { return m_bCreated ? 1 : 0; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  void OnNotify(int) override {}

  bool IsInitialized() const { return m_bCreated; }
  BYTE ClientProfile() const { return m_bClientProfile; }
  // Bound to a DEVMODE since the last activation.
  bool Rebound() const { return m_bRebound; }
  WORD ChooseTemplate();
  WORD PageTemplateId() override { return ChooseTemplate(); }

  // ---- seams: what the page opens or finds; unset, the real ones run ----
  std::function<INT_PTR(CControlSetPlugins&)> runStatusMonitor;

  void OnCommand(int id, HWND control);
  int GetDataById(int id, void* pData, int size) override;
  int SetDataById(int, void*, int) override { return -1; }

  // ---- the feature modules ----
  // Loads the modules of the printer's "FeatureSet%d" records into `list`: the count loaded.
  int LoadModuleList(MODULE_LIST_ENTRY (&list)[qv::advanced::kModuleListSize]);
  static void FreeModuleList(MODULE_LIST_ENTRY (&list)[qv::advanced::kModuleListSize]);
  MODULE_LIST_ENTRY* FindModule(std::u16string_view name);
  int ModuleCount() const { return m_nModules; }
  int ButtonCount() const { return m_nButtons; }
  const MODULE_BUTTON& Button(int i) const { return m_buttons[i]; }
  // Opens the settings of the module whose button is `button`.
  bool OpenModuleSettings(HWND button);
  void UpdateColorOptimizerButton();
  static LRESULT SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // The stored colour adjustment numbered `index` into *entry (kept when none has the number):
  // false when no list is stored.
  bool ReadColorAdjustEntry(LONG index, COLOR_ADJUST_ENTRY* entry);
  // The selected colour adjustment of the job copied from the stored list (the default entry
  // when none matches); nothing while none is selected.
  void ApplyColorAdjustEntry();
  // The tooltip text of control `id` (empty for controls without one).
  std::u16string ToolTipText(int id);
  HWND ToolTipWindow() const { return m_hTip; }
  void UpdateToolTip();

  // Whether EMF spooling equals the printer's stored default (true without a stored one).
  bool IsEmfSpoolingDefault();
  bool IsStatusMonitorInstalled();
  bool IsStatusMonitorPort();

 protected:
  bool SetUpPage() override;
  void OnPageCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPageDestroy() override;
  void DrawPictures(HDC hdc) override;
  void ButtonAction(int id) override;
  void OnButtonFocus(int id) override;
  bool CachePointers();
  // ---- module buttons (ModuleButtons.cpp) ----
  void SetUpModuleButtons();
  void AddMissingModuleButtons();
  bool AddModuleButtonByName(std::u16string_view name, int firstId);
  void AddModuleButton(MODULE_LIST_ENTRY* entry, int firstId);
  void ShowWatermarkButtons();
  bool IsSecurityPackageOn();
  bool ColorOptimizerGreyed();
  void EnableModuleButton(std::u16string_view name, bool enabled);
  static LRESULT ModuleButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void DrawModuleButtonText(const MODULE_BUTTON& button, HDC dc);
  void OpenWithoutPages(MODULE_BUTTON& button);
  void OpenModulePages(MODULE_BUTTON& button, CApiCtrlSetCollection* modules);
  bool PageMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void CreateToolTip();
  void SetUpEmfBox();
  void ArrangeOptions();
  void LoadClientProfile();
  void StoreClientProfile();
  void StoreClientProfileAlways();
  void CheckProfileUpdate();
  void RestoreDefault();
  void RunStatusMonitor();
  bool OnSheetCommand(LPARAM lParam);
  bool EmfHidden();
  bool ProfileShown();
  void Show(int id, bool on);

  CApiPrinterData* m_pData = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  BYTE* m_pBase = nullptr;
  CPanelDlg* m_pPanelDlg = nullptr;

  bool m_bDocumentSheet = false;
  bool m_bRestoreAllowed = false;
  bool m_bCreated = false;
  bool m_bRebound = false;
  bool m_bPanelShown = false;
  BYTE m_bClientProfile = 0;

  MODULE_LIST_ENTRY m_modules[qv::advanced::kModuleListSize];
  int m_nModules = 0;
  bool m_bModulesLoaded = false;
  MODULE_BUTTON m_buttons[qv::advanced::kModuleButtonCount];
  int m_nButtons = 0;
  bool m_bTwin = false;
  HWND m_hTip = nullptr;
  int m_nTipControl = 0;
  unsigned m_tipsAdded = 0;  // a bit per control of kTipControls that has its tool
};
