// CControlSetBasic: the Basic tab of the printing preferences. Paper and print size with its
// zoom, source, media type and destination (BasicPaper.cpp); orientation, copies, duplex and
// Restore Default, colour, LeanTone and the settings lock (BasicSettings.cpp); the page frame
// itself: its template, set-up, binding of the DEVMODE, activation and leaving, the routing of
// its messages, its pictures and the side panel kept in step (BasicPage.cpp, BasicMessages.cpp).
//
// Constructing the page opens no window, loads no resource and reads nothing. Everything else
// runs on the sheet's thread; the state of the subclassed buttons belongs to the page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CAPIMainControlSet.h"
#include "PrintSizeFit.h"
#include "SettingsUnlock.h"
#include "StoredPassword.h"
#include "TabPageFrame.h"
#include "devmode/CustomPageSizes.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"

class CPanelDlg;

// Control ids of the page's templates.
namespace basic_id {
inline constexpr int kPaperGroup = 1921, kPrintSizeCaption = 1529, kPrintSize = 1337, kMediaTypeCaption = 1073,
                     kMediaType = 4124, kSourceCaption = 1924, kSource = 1923, kDestinationCaption = 1926,
                     kDestination = 1925, kPageSizes = 1339, kMailbox = 11693, kOrientationGroup = 1928,
                     kPortrait = 1011, kLandscape = 1518, kRotated = 1929, kCopiesGroup = 1933, kCopies = 1508,
                     kCopiesSpin = 1935, kCollate = 1338, kReverse = 1010, kDuplexCaption = 1093, kDuplex = 1340,
                     kLongEdge = 1939, kShortEdge = 1940, kManualDuplex = 2021, kColorCaption = 1085, kColor = 1828,
                     kBlackWhite = 1083, kLeanTone = 1084, kPaperPicture = 1943, kOrientationPicture = 1944,
                     kCopiesPicture = 1945, kDuplexPicture = 1946, kColorPicture = 1986, kPreview = 5126,
                     kReset = 5124, kLockButton = 9999;
}  // namespace basic_id

// Item data of a print-size entry: the size index in the low word, the paper code in the high.
inline LPARAM PRINT_SIZE_ITEM_DATA(WORD index, WORD code) {
  return static_cast<LPARAM>(static_cast<DWORD>(index) | (static_cast<DWORD>(code) << 16));
}

class CControlSetBasic : public TabPageFrame {
 public:
  CControlSetBasic();
  ~CControlSetBasic() override;

  // ---- the control-set slots ----
  int GetTitleId() override { return CONTROLSET_TITLE_BASIC; }
  int GetSubId() override { return 0; }
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override { return m_bInitialized ? 1 : 0; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  void OnNotify(int) override {}
  int GetDataById(int id, void* pValue, int query) override;
  int SetDataById(int, void*, int) override { return -1; }
  bool OnUnlockButton(HWND hControl) override;

  // ---- the frame ----
  WORD ChooseTemplate();
  int InitPage();
  void LocalizePage();
  bool IsInitialized() const { return m_bInitialized; }
  bool IsDocumentMode() const { return m_bDocumentMode; }
  WORD PageLanguage() const { return m_wPageLanguage; }
  void MarkChanged();
  void MarkProfileChanged();
  void OnCommand(WPARAM wParam, LPARAM lParam);
  void OnSpinNotify(WPARAM wParam, const NMHDR* pHeader);
  void UpdatePanelFor(int id);
  void DisableAllControls();
  void OnPageDestroy() override;
  void UpdateRotation();
  CPanelDlg* SidePanel() const { return m_pPanelDlg; }
  static LRESULT SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  bool OnSheetCommand(HWND hWnd, WPARAM wParam, LPARAM lParam);

  // ---- paper settings ----
  bool LoadSourceList();
  bool LoadMediaTypeList();
  bool LoadMediaSizeList();
  bool LoadOutputBinList();
  bool LoadFinisherList();
  void LoadOptionFlags();
  bool ReadCustomSizes();
  bool LoadCustomSizes(int n);
  void FreeCustomSizes();
  const CUSTOM_PAGE_SIZE* FindCustomSize(int n) const;
  void CheckCustomPaperCode();
  int ComputeZoom(WORD target, int* pHorizontal, int* pVertical, bool plain);
  void UpdateScaleInfo();
  void SetScalePercent(int percent);
  bool BuildPrintSizeList();
  bool RebuildPrintSizeList(bool followPaper);
  void SelectPrintSizeItem(bool followPaper);
  short DefaultPaperCode();
  WORD FindPaperIndex();
  bool BuildSourceList();
  void SelectSourceItem();
  bool BuildMediaTypeList();
  void SelectMediaTypeItem();
  bool BuildDestinationList();
  void SelectDestinationItem();
  void ShowMailboxButton();
  void UpdateMailboxButton();
  void UpdateOutputOptions();
  void ShowMediaType();
  void HideMediaType();
  void EnableMediaType();
  void DisableMediaType();
  void EnableSource();
  void DisableSource();
  void EnableDestination();
  void DisableDestination();
  void OnPrintSizeChange();
  void OnSourceChange();
  void OnMediaTypeChange();
  void OnDestinationChange(int notification);
  void OnPageSizes();
  void RunMailboxDialog();
  int ModelSizeCount() const { return m_nModelSizes; }
  const std::vector<CUSTOM_PAGE_SIZE>& CustomSizes() const { return m_customSizes; }
  bool CustomSizesFlag() const { return m_bCustomSizes; }

  // ---- orientation, copies, duplex, defaults, colour and lock ----
  void ShowOrientation();
  void OnOrientation(short orientation);
  void OnRotated();
  void OnCollate();
  void OnReverse();
  void OnCopiesEdit(int notification);
  void UpdateCollate();
  void UpdateCollateForced();
  void OnDuplexCheck(int notification);
  void OnDuplexBinding(WORD binding);
  void RefreshDuplex();
  void ShowDuplexGroup();
  void SetDuplexRadios();
  void EnableDuplexControls();
  void DisableDuplexControls();
  void ClearManualDuplex();
  void ShowManualDuplex();
  void HideDuplexGroup();
  void ApplyBookletDuplex();
  void UpdateAutoDuplex();
  void OnPrintPreview();
  void OnRestoreDefault();
  // Every setting of the page back to the printer's stored defaults; false without them.
  bool RestoreDefaults();
  bool IsAtDefaults();
  // The main section of the printer's stored settings (and the stored DEVMODE), or null when
  // the printer has none yet.
  const MAIN_PRIVATE_DATA* StoredDefaults(DEVMODEW** ppStored);
  bool IsDuplexStandard();
  void UpdateColorControls();
  void UpdateLeanToneControl();
  void ForceBlackAndWhite();
  void OnColorCommand(int id, int notification);
  void DrawColorPicture(HDC* phdc);
  void ShowColorMode();
  void ResetColorAdjust();
  void HideColorChoice();
  void MoveColorGroup(int dx, int dy);
  void PlaceColorGroupBelow(int id);
  void ApplyLeanTone();
  bool IsColorCapable();
  bool CanOfferLeanTone();
  WORD ColorPictureId();
  using LockButtonFont = fsmain::LockButtonFont;
  LockButtonFont SelectLockButtonFont() { return fsmain::SelectLockButtonFont(PrinterData()); }
  HWND LockButton() const { return m_hLockButton; }
  POINT LockButtonPlace() const { return m_lockButtonPlace; }
  const LockButtonFont& LockFont() const { return m_lockFont; }
  int Copies() const { return m_nCopies; }

  // ---- seams: the dialogs the page opens, until they come with their own pages ----
  // The custom page sizes dialog: gets the limits and the first size, answers 1 for OK.
  struct PageSizesRequest {
    int maxWidth, minWidth, maxLength, minLength;
    int width, length, unit;
  };
  std::function<int(CControlSetBasic&, const PageSizesRequest&)> runPageSizesDialog;
  // The mailbox dialog: the bin's value and its mailbox value; answers 1 for OK. Unset, the
  // Mailbox dialog runs.
  std::function<int(CControlSetBasic&, WORD binValue, WORD mailbox)> runMailboxDialog;
  // The settings-lock password dialog: true when confirmed, the typed password in *typed.
  // Unset, the Enter Password dialog runs.
  std::function<bool(CControlSetBasic&, fsmain::PasswordText* typed)> runUnlockDialog;

 protected:
  DEVMODEW* DevMode() const;
  MAIN_PRIVATE_DATA* Private() const { return m_pMain; }
  const MD_MEDIA_SOURCE* SourceRecord(int index) const;
  const MD_MEDIA_SIZE* SizeRecord(int index) const;
  const MD_OUTPUT_BIN* BinRecord(int index) const;
  const MD_FINISHER* BinFinisher(int index) const;
  int CurrentSourceItem();
  void DuplexMemoryRule();
  void PosterOff();
  void TakeUniversalPaper(MAIN_PRIVATE_DATA& defaults);
  // dmMediaType without an entry of the media-type list: 290 where the model offers an
  // unspecified type and the printer class takes it, else 284.
  SHORT MediaTypeWithoutList();
  DWORD PosterLayout();
  void ResetPictureRects();
  void DrawPictures(HDC hdc) override;
  bool IsPictureControl(int id) const override;
  void OnNotifyMessage(WPARAM wParam, const NMHDR* pHeader) override { OnSpinNotify(wParam, pHeader); }
  void OnPageCommand(WPARAM wParam, LPARAM lParam) override { OnCommand(wParam, lParam); }
  WORD PageTemplateId() override { return ChooseTemplate(); }
  bool SetUpPage() override { return InitPage() != 0; }
  void BindPaper();
  void BindSource();
  void BindMediaType();
  void BindDuplex();
  // dmPaperWidth and dmPaperLength of the paper for an XPS printer.
  void PaperExtentForXps();
  void DestinationRules();
  void CopyCustomToPrintSize(const CUSTOM_PAGE_SIZE& size, int k);
  std::string SelectedSourceNarrow();
  void ShiftForManualDuplex(int dx);
  void WidenDuplexForLanguage();
  void SetComboDropWidths();
  void SetUpDuplexGroup();
  void KeepDuplexBoxInPage();
  void SetUpColorGroup();
  void CreateLockButton();
  void DestroyLockButton();
  void BookletBinRule();
  bool AppendCustomSizeItems(const MD_MEDIA_SOURCE& source);
  static bool CustomSizeFitsSource(const CUSTOM_PAGE_SIZE& size, const MD_MEDIA_SOURCE& source);
  void PunchRule16();
  // The width the copies box takes: 5 characters, so that 99999 can be typed and clamped.
  static constexpr int kCopiesChars = 5;

  // Cached pointers (refreshed by InitPage and BindPrinterData).
  CApiPrinterData* m_pData = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  BYTE* m_pBase = nullptr;
  CPrinterCommonData* m_pTable = nullptr;
  CPanelDlg* m_pPanelDlg = nullptr;

  bool m_bInitialized = false;
  bool m_bDocumentMode = false;
  bool m_bResetEnable = false;
  bool m_bReadOnly = false;
  bool m_bCustomSizes = true;
  bool m_bCustomPaper = false;
  bool m_bBound = false;
  bool m_bPanelShown = false;
  bool m_bFirstCopiesUpdate = true;
  WORD m_wPageLanguage = 0x0409;
  int m_nLastControl = 0;
  RECT m_rcPictures[4]{};

  int m_nCopies = 1;
  int m_nMaxCopies = 999;
  bool m_bColorCapable = false;
  bool m_bLeanTone = false;
  bool m_bPreview = false;
  bool m_bDuplexInstalled = false;
  bool m_bDuplexStandard = false;
  bool m_bDuplexSupported = false;
  bool m_bDuplexGreyed = false;
  bool m_bCollateForced = false;
  bool m_bBookletSupported = false;

  // Working lists (owned by the option table; valid while the page lives).
  COMMON_ITEM* m_pSources = nullptr;
  int m_nSources = 0;
  COMMON_ITEM* m_pSizes = nullptr;
  int m_nModelSizes = 0;
  MD_MEDIA_TYPE* m_pTypes = nullptr;
  int m_nTypes = 0;
  COMMON_ITEM* m_pBins = nullptr;
  int m_nBins = 0;
  MD_FINISHER* m_pFinishers = nullptr;
  int m_nFinishers = 0;
  DWORD* m_pReassign = nullptr;
  std::vector<BYTE> m_sizeShown;
  bool m_bDestinationPresent = false;
  bool m_bBookletBinHidden = false;
  bool m_bOptionKind25or28 = false;
  bool m_bOptionKind31 = false;
  int m_nDefaultMediaType = 0;
  int m_nAutoSource = -1;
  int m_nMaxZoom = 100;

  std::vector<CUSTOM_PAGE_SIZE> m_customSizes;
  bool m_bCustomListMade = false;
  int m_nCurrentCustom = -1;

  HWND m_hLockButton = nullptr;
  HFONT m_hLockFontHandle = nullptr;
  LockButtonFont m_lockFont{0, 0, nullptr};
  POINT m_lockButtonPlace{0, 0};
  void ButtonAction(int id) override;
  // Enter on a focused button acts at the query already (the lock button at the key press).
  LRESULT OnEnterQuery(int id) override;
};
