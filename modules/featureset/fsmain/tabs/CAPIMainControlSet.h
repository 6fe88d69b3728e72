// CAPIMainControlSet: what every tab of the main feature set shares. The defaults of the
// control-set slots; the user-interface language, its code page and the page template;
// control texts, pictures, message boxes and popups; help and layout corrections through the
// resource library; the printer's port kind, the settings-lock button and the side panel;
// and the rules that keep the main private section consistent with the model, the installed
// options and the secure features (SettingRules.cpp, SecurityRules.cpp).
//
// Every rule works in place on what the printer data holds and saves nothing; a rule whose
// inputs are missing does nothing (or answers false).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CApiControlSet.h"
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "ModelRecords.h"
#include "devmode/CPrinterCommonData.h"
#include "main_private_data.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "printer_setup.h"
#include "ui/DialogUtil.h"
#include "ui/PngPicture.h"

class CPanelRows;

// A control and the text it shows.
struct LOCALIZE_CONTROL_ENTRY {
  WORD wControlId;
  WORD wTextId;
};
static_assert(sizeof(LOCALIZE_CONTROL_ENTRY) == 4);

// A text wanted in the tab's code page, and the buffer (of cbBuffer bytes) that receives it.
struct PAGE_TEXT_ENTRY {
  WORD wTextId;
  char* pBuffer;
  size_t cbBuffer;
};

// Which of a tab's page templates the user interface takes.
enum class PageTemplate { kRightToLeft, kJapanese, kKorean, kSimplifiedChinese, kTraditionalChinese, kVista, kWin2000, kNT4 };

class CAPIMainControlSet : public CApiControlSet {
 public:
  CAPIMainControlSet();
  ~CAPIMainControlSet() override;
  CAPIMainControlSet(const CAPIMainControlSet&) = delete;
  CAPIMainControlSet& operator=(const CAPIMainControlSet&) = delete;

  // ---- the control-set slots every tab shares ----
  int GetInterfaceLevel() override { return 2; }
  int GetSortOrder() override { return static_cast<int>(m_nSortOrder); }
  const WCHAR* GetName() override { return u""; }
  SIZE* GetNominalSize(SIZE* pSize) override;
  void SetPosition(LONG x, LONG y) override { m_x = x, m_y = y; }
  void SetPageIndex(int pageIndex, int screen) override { m_nPageIndex = pageIndex, m_nScreen = screen; }
  int GetPageIndex() override { return m_nPageIndex; }
  int GetPagePosition() override { return m_nScreen; }
  HICON GetIcon(BYTE*) override { return nullptr; }
  bool OnGroupFlag(bool) override { return false; }
  bool IsPageEnabled(void*) override { return true; }
  void OnSetActive() override {}
  bool OnKillActive() override { return true; }
  void SetCollection(CApiCtrlSetCollection* pCollection) override { m_pCollection = pCollection; }
  CApiCtrlSetCollection* GetCollection() override { return m_pCollection; }
  bool IsPlugIn() override { return false; }
  void SetStateFlag(BYTE flag) override { m_bStateFlag = flag; }
  BYTE GetStateFlag() override { return m_bStateFlag; }
  int GetDataById(int, void*, int) override { return -1; }
  int SetDataById(int, void*, int) override { return -1; }
  bool CanClose() override { return true; }
  bool OnUnlockButton(HWND) override { return true; }
  void OnHostDialogEnd() override {}
  void OnHostDialogBegin() override {}

  void SetSortOrder(DWORD order) { m_nSortOrder = order; }
  void SetNominalSize(DWORD width, DWORD height) { m_nNominalWidth = width, m_nNominalHeight = height; }
  void SetInstance(HMODULE instance) { m_hInstance = instance; }
  HMODULE Instance() const { return m_hInstance; }
  void SetPageWindow(HWND hPage) { m_hPage = hPage; }
  HWND PageWindow() const { return m_hPage; }
  void SetPanel(CPanelRows* pPanel) { m_pPanel = pPanel; }
  CPanelRows* Panel() const { return m_pPanel; }
  HMODULE ResourceModule() const { return m_hResModule; }
  DWORD UILanguage() const { return m_wUILang; }
  UINT CodePage() const { return m_nCodePage; }
  bool StoredPasswordFound() const { return m_bHasStoredPassword != 0; }

  // ---- language, code page, texts ----
  void LoadResourceModule();
  UINT SelectCodePage();
  bool GetUILanguageType();
  bool IsRightToLeft() const;
  PageTemplate SelectPageTemplate();
  // Both take the destination's size and never write past it.
  WCHAR* ToWide(WCHAR* pOut, size_t cchOut, const char* pIn, bool bForce) const;
  char* ToNarrow(char* pOut, size_t cbOut, const WCHAR* pIn, bool bForce) const;
  void LocalizeControls(HWND hWnd, const LOCALIZE_CONTROL_ENTRY* pControls, int nControls,
                        const PAGE_TEXT_ENTRY* pTexts, int nTexts);

  // ---- controls and layout ----
  static void HideControl(HWND hWnd, int id);
  static void ShowControl(HWND hWnd, int id);
  static void MoveControlBy(HWND hWnd, HWND hControl, int dx, int dy);
  void FitControlToText(HWND hWnd, int id, int extra);
  void ShiftControlsForLanguage(DWORD language, HWND hWnd, HWND hControl);
  void AdjustLayoutForLanguage(DWORD language, HWND hWnd, HWND hControl, int pageHelpId);

  // ---- messages, help, pictures ----
  int MessageBoxById(HWND hOwner, WORD textId, WORD captionId, UINT style);
  HWND ShowPopupText(HWND hWnd, int reserved, int controlId, WORD textId);
  bool DrawPngImage(HWND hWnd, HWND hControl, HDC* phdc, WORD imageId, bool flag, bool centred);
  bool DrawPngButton(HWND hWnd, HDC* phdc, WORD imageId, int controlId, bool flag, bool centred);
  bool DrawTransparentBitmap(HWND hWnd, HDC hdc, const PICTURE_DRAW* pDraw, DWORD rop);
  // The help id of a control of the sheet: 0 for OK and Cancel, which have none.
  int BigHelpId(int controlId, int pageHelpId);
  bool CallBigHelp(const HELPINFO* pInfo, int pageHelpId);
  bool CallSmallHelp(HWND hWnd, int id);
  bool ReLayOutDlgControls(HWND hWnd, int dialogId);

  // ---- printer, port, password, panel ----
  bool IsGenericModel();
  bool IsNetworkPort();
  bool IsLocalPortKind();
  // Every local port named as the printer's port has one of `accepted` in its description
  // (true when none is named so); false when no port is listed or the printer's port is unknown.
  bool PortDescriptionsContain(const std::vector<std::u16string_view>& accepted);
  bool HasStoredPassword(const char* pszValueName);
  bool IsLockButtonShown();
  void UpdatePanel(const DEVMODEW* pDevMode, const MAIN_PRIVATE_DATA* pSection);
  CPrinterCommonData* GetOptionTable();
  bool GetOptionList();
  bool LoadSpoolerDevMode();
  static void SetPrivateFlag10000(MAIN_PRIVATE_DATA* pSection);
  static void ClearPrivateFlag10000(MAIN_PRIVATE_DATA* pSection);

  // ---- setting rules ----
  bool LoadPaperRecord();
  bool LoadMediaSourceRecord();
  bool LoadMediaTypeRecord();
  bool LoadOutputBinRecord();
  bool LoadFinisherRecord();
  bool CanUseDuplex();
  bool CustomPaperDuplex();
  bool CanUseBooklet();
  bool BookletPaperAllowed();
  bool StapleAllowedForPaper();
  bool CanUseStaple();
  bool CanUsePunch();
  // CanUseStaple for output bin `bin` in place of the job's: it reads copies of that bin's
  // records, and the job's bin and the copies of its records stay as they are.
  bool CanUseStapleAt(WORD bin);
  bool RulePrivateFlag40();
  int RulePrivateFlag08();
  bool RulePrivateFlag80(const BYTE* pBase, const MAIN_PRIVATE_DATA* pSection, const PRINTER_SETUP_BLOCK* pSetup);
  // The same rule for callers without a tab (the dialogs), with the printer data that tells
  // the current output bin.
  static bool RulePrivateFlag80Of(CApiPrinterData* pPrinterData, const BYTE* pBase, const MAIN_PRIVATE_DATA* pSection,
                                  const PRINTER_SETUP_BLOCK* pSetup);
  bool FeedEdgeAvailable();
  void ApplyStapleRules();
  void ApplyCoverRules();
  void ApplyFeedEdgeRules();
  void ApplyPunchOrientationRules();
  void ApplyQualityModeRules();
  void ApplySettingRules();
  void ResolveCoverVsNup(PRINTER_SETUP_BLOCK* pSetup, MAIN_PRIVATE_DATA* pSection, bool bBookletChosen);
  void ResetPosterOnConflict(PRINTER_SETUP_BLOCK* pSetup, MAIN_PRIVATE_DATA* pSection);
  bool PunchRule();
  bool RuleModelFlag40();
  bool HasFlaggedSourceOption();
  bool PrintModeMustClear(CApiPrinterData* pPrinterData, const MAIN_PRIVATE_DATA* pSection);
  // Whether the LeanTone box may be offered for the settings as they stand: unlike the
  // print-mode rule above it answers for a print mode not chosen yet, so a box the rules would
  // clear at once is never ticked.
  bool CanOfferLeanTone(CApiPrinterData* pPrinterData, const MAIN_PRIVATE_DATA* pSection);
  // The print mode (LeanTone level) a Reset to the defaults' level `defaultLevel` leaves in the
  // settings `pCurrent`: that level, or none where the print-mode rules clear it among the
  // other settings as they stand. The default tests of every tab compare the current level with
  // it, so that Reset is offered exactly while it would change the level.
  DWORD PrintModeAfterReset(CApiPrinterData* pPrinterData, const MAIN_PRIVATE_DATA* pCurrent, DWORD defaultLevel);
  void ApplyPrintModeRules(CApiPrinterData* pPrinterData, MAIN_PRIVATE_DATA* pSection);
  void ApplyPrintModeQuality(const PRINTER_SETUP_BLOCK* pSetup, MAIN_PRIVATE_DATA* pSection);

  // ---- the secure features ----
  void ApplySecurityWatermarkRules();
  void ApplySecurityPackageRules();
  void ApplySecurePrintDefaults();
  void ApplyJobStorageQualityRules();
  // The access codes the job-storage rule writes: the default code of a stored job and the
  // box number of a job kept on the printer's disk. Process-wide settings.
  static std::string& DefaultAccessCodeSetting();
  static std::string& BoxAccessCodeSetting();

  // The working copies of the current choices' model records (null when not loaded).
  const MD_MEDIA_SIZE* PaperCopy() const { return m_pPaper.get(); }
  const MD_MEDIA_SOURCE* SourceCopy() const { return m_pSource.get(); }
  const MD_MEDIA_TYPE* MediaTypeCopy() const { return m_pMediaType.get(); }
  const MD_OUTPUT_BIN* OutputBinCopy() const { return m_pOutputBin.get(); }
  const MD_FINISHER* FinisherCopy() const { return m_pFinisher.get(); }

 protected:
  CApiPrinterData* PrinterData() const;
  PRINTER_SETUP_BLOCK* Setup() const;
  MAIN_PRIVATE_DATA* Section() const;
  BYTE* Base() const;
  LONG Feature(const char* key) const;
  bool Has(const char* key) const { return Feature(key) != 0; }
  // The user-interface language the rules go by: the setup's when it fixes one, else the user's.
  DWORD RuleLanguage() const;
  // Tells the sheet that this page holds a change, so that its Apply button is enabled.
  void PostPageChanged() const;

  BYTE m_bStateFlag = 0;
  CApiCtrlSetCollection* m_pCollection = nullptr;
  HMODULE m_hResModule = nullptr;
  HWND m_hPage = nullptr;
  LONG m_x = 0, m_y = 0;
  int m_nPageIndex = 0, m_nScreen = 0;
  DEVMODEW* m_pSpoolerDevMode = nullptr;
  HGLOBAL m_hGlobal = nullptr;
  UINT m_nCodePage = 0;
  BYTE m_bWin2000 = 0;
  std::unique_ptr<CPrinterCommonData> m_pCommonData;
  DWORD m_nNominalWidth = 0, m_nNominalHeight = 0;
  DWORD m_nSortOrder = 0;
  WORD m_nPaperCount = 0;
  PRINTER_SETUP_BLOCK* m_pSetup = nullptr;
  DWORD m_wUILang = 9;
  BYTE m_bWinHelp = 0;
  CPanelRows* m_pPanel = nullptr;
  OPTION_ENTRY* m_pOptionList = nullptr;
  int m_nOptionCount = 0;
  BYTE m_bHasStoredPassword = 0;

 private:
  template <typename T>
  bool CopyRecord(std::unique_ptr<T>& copy, const BYTE* record, size_t bytes);
  const PngPicture* Picture(HMODULE hModule, WORD id);
  bool DrawPicture(HWND hWnd, HDC* phdc, WORD imageId, RECT target, bool centred);
  bool StaplePaperRefused(WORD paperKind);
  bool PlainQuality(const MAIN_PRIVATE_DATA* m, const DEVMODEW* dm);
  bool PlainColour(const MAIN_PRIVATE_DATA* m, bool checkColorMatch);
  bool CustomQuality();
  void RestoreStoredQuality();

  HMODULE m_hInstance = nullptr;
  std::unique_ptr<MD_MEDIA_SIZE> m_pPaper;
  std::unique_ptr<MD_MEDIA_SOURCE> m_pSource;
  std::unique_ptr<MD_MEDIA_TYPE> m_pMediaType;
  std::unique_ptr<MD_OUTPUT_BIN> m_pOutputBin;
  std::unique_ptr<MD_FINISHER> m_pFinisher;
  // Pictures decoded once per tab, by module and id (an empty one when it could not be read).
  std::map<std::pair<HMODULE, WORD>, PngPicture> m_pictures;
};
