// CUIManager: the host of the printing-preferences and printer-properties sheets. It loads the
// collection of every registered module, orders their control sets into tabs, fits out each
// tab's page window and routes the sheet's notifications and commands to the control sets.
// One per sheet, on the sheet's thread.
#pragma once

#include <string>
#include <vector>

#include "CApiControlSet.h"
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "platform/gdi.h"
#include "platform/loader.h"
#include "platform/window.h"
#include "platform/types.h"

struct SHEET_RECORD;

// One tab of the sheet.
struct PROPERTY_PAGE_ENTRY {
  HWND hOverlay = nullptr;     // hosts the control sets inside the page dialog
  HWND hNavigation = nullptr;  // the sub-page navigation; null with one sub-page
  int subPageCount = 1;
  int currentSubPage = 0;
  int titleId = 0;
  BYTE plugIn = 0;
  HWND hAbout = nullptr;
  HWND hProfile = nullptr;
  HWND hPanel = nullptr;  // the same side-panel button on every tab
};

// Window ids of the buttons the manager adds beside OK and Cancel.
inline constexpr int UIMGR_ID_ABOUT = 30000;
inline constexpr int UIMGR_ID_PROFILE = 30001;
inline constexpr int UIMGR_ID_PANEL = 30002;
// Resources of this library.
inline constexpr WORD UIMGR_DLG_NAVIGATION = 102;
inline constexpr WORD UIMGR_DLG_GROUP = 113;
inline constexpr WORD UIMGR_BMP_LOGO = 133;
inline constexpr int UIMGR_NAV_PREVIOUS = 1001;
inline constexpr int UIMGR_NAV_NEXT = 1002;
inline constexpr int UIMGR_NAV_NUMBER = 1004;
// Texts of the resource library's tables.
inline constexpr WORD UIMGR_TEXT_ABOUT = 19;
inline constexpr WORD UIMGR_TEXT_PROFILE = 1938;
inline constexpr WORD UIMGR_TEXT_SHEET_TITLE = 8440;

// Page area and gaps of the tab layout, in dialog units.
inline constexpr int UIMGR_PAGE_WIDTH_DLU = 336;
inline constexpr int UIMGR_PAGE_HEIGHT_DLU = 237;
inline constexpr int UIMGR_GAP_X_DLU = 4;
inline constexpr int UIMGR_GAP_Y_DLU = 3;
inline constexpr int UIMGR_BOTTOM_BAND_DLU = 40;

// Most tabs a sheet record has names for.
inline constexpr int UIMGR_MAX_TABS = 16;

class CUIManager : public CApiUIManager {
 public:
  CUIManager(HINSTANCE hInstance, int sheetKind);
  ~CUIManager() override;
  CUIManager(const CUIManager&) = delete;
  CUIManager& operator=(const CUIManager&) = delete;

  // Adopts the printer data without owning it (an owned one is deleted first).
  void SetPrinterData(CApiPrinterData* pPrinterData);
  // Builds the tabs into the sheet record: page count, page kind and page names.
  bool CreateUI(SHEET_RECORD* pRecord, int flags);
  bool LoadControlSets(int flags);
  int SortControlSets();
  void LayoutPages(SHEET_RECORD* pRecord);
  SIZE GetPageArea();

  int OnSetActive(HWND hSheet, HWND hPage, int pageIndex);
  bool OnKillActive(int pageIndex);
  bool ApplyPage(int pageIndex, int ignored);
  int OnApply(int pageIndex, int ignored);
  int OnReset(int pageIndex);
  int OnHelp(int pageIndex);
  LRESULT ProcessCommand(HWND hPage, UINT msg, WPARAM wParam, LPARAM lParam);

  void ShowPageButtons(int pageIndex);  // -1: the active page
  void HidePageButtons(int pageIndex);
  void DestroyPageButtons();
  void ShowNextSubPage();
  void ShowPreviousSubPage();

  // Fonts and help by language and model.
  struct DialogFont {
    BYTE charSet;
    int pointSize;
    const char16_t* face;
  };
  DialogFont SelectDialogFont();
  static DialogFont DialogFontFor(WORD language, bool vista);
  static bool IsWesternHelpLanguage(WORD language);
  WORD EffectiveHelpLanguage();
  // The general help's topic (for example "IDH_Profile.htm"); true when a help window opened.
  bool ShowHelpTopic(HWND hOwner, const WCHAR* topic);
  // The context-menu help of the About, Profile and side-panel buttons; false when no help file
  // opens.
  bool ShowContextMenuHelp(int controlId);
  int GetModelFamily();
  bool IsHighEndFamily();
  bool IsGenericModel();
  static bool IsAccessoryApplication();

  // The device sheet is being built (ShowUI sets it around CreateUI).
  void SetDeviceSheetFlag(BYTE flag) { m_bDeviceSheet = flag; }
  BYTE GetDeviceSheetFlag() const { return m_bDeviceSheet; }
  BYTE GetLiteFlag() const { return m_bLite; }
  int GetActivePageIndex() const { return m_activePage; }
  HWND GetActivePageWindow() const { return m_hActivePage; }
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  PROPERTY_PAGE_ENTRY* GetPageEntry(int pageIndex);
  const std::vector<CApiControlSet*>& ControlSets() const { return m_controlSets; }
  const std::vector<CApiCtrlSetCollection*>& Collections() const { return m_collections; }
  CApiCtrlSetCollection* GetMainCollection() const { return m_pMainCollection; }

  // ---- CApiUIManager ----
  int InitPropertyPage(HWND hPage, int pageIndex, bool bPageFlag) override;
  void PostPageChanged() override;
  int RebindPrinterData() override;
  int NotifyOtherModules(int code, CApiCtrlSetCollection* pSender) override;
  int RefreshPrivateDevMode() override;
  bool CanClose() override { return true; }
  bool ShowGroupDialog(HWND hOwner, int groupId) override;
  CApiPrinterData* GetPrinterData() override { return m_pPrinterData; }
  HICON GetPageIcon(int pageIndex, int ignored, BYTE* pFlag) override;
  HWND GetSheetWindow() override { return m_hSheet; }
  HWND GetPanelButton() override { return m_hPanel; }
  HWND GetNotifyWindow() override { return m_hNotify; }
  HWND GetProfileButton() override { return m_hLastProfile; }
  BYTE GetPanelFlag() override { return m_panelFlag; }
  void SetPanelFlag(BYTE flag) override { m_panelFlag = flag; }
  int GetActiveTabId() override;
  int GetActiveMainTabId() override;
  HWND GetActiveProfileButton() override;
  HWND GetActiveAboutButton() override;
  HWND GetActiveProfileButton2() override { return GetActiveProfileButton(); }
  HWND GetActiveAboutButton2() override { return GetActiveAboutButton(); }
  BYTE IsCommandRunning() override { return m_bCommandRunning; }
  HANDLE GetPrinterHandle() override { return m_hPrinter; }
  int GetSheetKind() override { return m_sheetKind; }
  void SetModalFlag(BYTE flag) override { m_modalFlag = flag; }
  BYTE GetPageFlag() override { return m_pageFlag; }
  int GetCreateFlags() override { return m_createFlags; }
  int GetPageIndexOfTab(int titleId) override;
  int QueryControlSets(int id, void* pData, int size) override;
  int SetControlSets(int id, void* pData, int size) override;
  int NotifyModalDialog(int pageOrTitle, bool bEnded) override;
  const qv::AutoConfigRun* GetAutoConfigRun() override;

  // Window procedures of the manager's windows.
  static LRESULT OverlayWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT AboutPictureProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static INT_PTR SubPageNavProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static INT_PTR GroupDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  // Where the manager meets the loader and the concrete printer data; tests replace them.
  virtual HMODULE LoadModuleFile(const std::string& path);
  virtual PFN_GETCLASS GetClassExport(HMODULE module);
  virtual FARPROC ModuleExport(HMODULE module, const char* name);
  virtual void FreeModuleFile(HMODULE module);
  virtual ULONGLONG FileVersionOf(const std::string& path);
  virtual bool UpgradePrinterRecords();
  // The host program's lower-cased path contains explorer.exe.
  virtual bool HostIsExplorer();
  // What the destructor releases, in its order; a manager that replaces the seams calls it from
  // its own destructor, while they are still its own.
  void ReleaseAll();

 private:
  // Control sets of a page, in tab order.
  template <typename F>
  void ForPage(int pageIndex, F f);
  bool LoadFeatureSets(int flags, const std::string& dir, DWORD& pdlNumber);
  // GetClass of the module at path, kept loaded for the sheet's life; null (nothing kept) when
  // the file does not load or exports none.
  PFN_GETCLASS LoadUiModule(const std::string& path);
  void AddCollection(CApiCtrlSetCollection* collection, int moduleIndex, int flags, const char* className,
                     bool checkLite);
  void LoadModuleUi(const std::string& dir, const char* recordName, int moduleIndex, int flags, bool render);
  void ShowSubPage(PROPERTY_PAGE_ENTRY& entry, int pageIndex);
  void SetNavigationNumber(PROPERTY_PAGE_ENTRY& entry, int number);
  bool ModelShowsLogo();
  void FitUniversalTitle();
  void MirrorButtons(PROPERTY_PAGE_ENTRY& entry, int logoWidth, const RECT& ok, const RECT& cancel);
  void PaintAboutPicture(HWND hwnd);
  static void RegisterOverlayClass(HINSTANCE instance);
  static void UnregisterOverlayClass(HINSTANCE instance);

  HINSTANCE m_hInstance;
  int m_sheetKind;
  CApiPrinterData* m_pPrinterData = nullptr;
  bool m_bOwnsPrinterData = true;
  HANDLE m_hPrinter = nullptr;
  HWND m_hSheet = nullptr;
  HWND m_hActivePage = nullptr;
  int m_activePage = -1;
  HWND m_hNotify = nullptr;
  int m_createFlags = 0;
  std::vector<CApiCtrlSetCollection*> m_collections;  // owned, in load order
  std::vector<CApiControlSet*> m_controlSets;         // the collections', in tab order
  std::vector<PROPERTY_PAGE_ENTRY> m_pages;
  std::vector<HMODULE> m_modules;  // in load order
  BYTE m_bDeviceSheet = 0;
  BYTE m_pageFlag = 0;
  int m_groupId = 0;
  BYTE m_groupOk = 0;
  BYTE m_modalFlag = 0;
  BYTE m_bLite = 0;
  HFONT m_hFont = nullptr;
  HBITMAP m_hLogo = nullptr;  // the About picture, kept while the controls show it
  SIZE m_logoSize{0, 0};
  WNDPROC m_pfnAboutProc = nullptr;
  HWND m_hPanel = nullptr;
  HWND m_hLastProfile = nullptr;
  CApiCtrlSetCollection* m_pMainCollection = nullptr;
  BYTE m_panelFlag = 0;
  BYTE m_bVista = 0;
  BYTE m_bCommandRunning = 0;
  bool m_titleFitted = false;
};
