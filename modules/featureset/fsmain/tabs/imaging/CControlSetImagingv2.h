// CControlSetImagingv2: the Imaging tab of the printing preferences. Print quality and half
// speed (ImagingQuality.cpp); colour mode, printer profile, adjustment, trapping and the tone
// options (ImagingColor.cpp); the comparison with the printer defaults, Reset and the
// settings-lock button (ImagingDefaults.cpp); the page frame: its template, set-up, binding,
// activation and leaving, its messages, pictures and the side panel (ImagingPage.cpp).
//
// Constructing the page opens no window, loads no resource and reads nothing. Everything else
// runs on the sheet's thread; the state of the subclassed buttons belongs to the page.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "CAPIMainControlSet.h"
#include "ModelRecords.h"
#include "SettingsUnlock.h"
#include "StoredPassword.h"
#include "TabPageFrame.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"

class CPanelDlg;

// Control ids of the page's templates.
namespace imaging_id {
inline constexpr int kQualityGroup = 1975, kQualityLabel = 1977, kQuality = 1692, kCustomQuality = 1693,
                     kLeanTone = 1079, kFonts = 3017, kGraphics = 3018, kColorGroup = 1979, kColorModeLabel = 1680,
                     kColorMode = 1128, kProfileLabel = 1076, kProfile = 1080, kAdjustLabel = 1078, kAdjust = 1077,
                     kSettingsGroup = 1984, kTextBlack = 1523, kGraphicsBlack = 1524, kContinuousTone = 1711,
                     kGcr = 1710, kGloss = 1712, kHalfSpeed = 1713, kTrappingLabel = 1075, kTrapping = 1337,
                     kReset = 5123, kQualityPicture = 1986, kColorPicture = 1987, kFrameTop = 1941,
                     kFrameQuality = 1976, kFrameColor = 1980, kFrameSettings = 1942, kCmykLabel = 1019,
                     kCmyk = 1021, kHiddenList = 5122, kGrays = 5142, kTonerCheck = 5144, kTonerLabel = 5145,
                     kTonerLevel = 5143, kLockButton = 9999;
}  // namespace imaging_id

// One quality mode of the page: 0 high quality, 1 proof, 2 draft, 3 custom.
struct QUALITY_MODE_ENTRY {
  LONG mode;
  LONG pdl;         // output language it was built for
  LONG resolution;  // dots per inch
  BYTE fast;        // 1200 dpi fast, printed at 600
  BYTE refinement;
  BYTE tonerSaving;  // 0 off, else the LeanTone level
  WORD code;         // the model's quality code of the resolution
};

// The dialogs the page's buttons and lists open.
enum class ImagingDialog { kCustomQuality, kLeanTone, kFonts, kGraphics, kColorAdvanced, kAdjustment, kCorrection };

class CControlSetImagingv2 : public TabPageFrame {
 public:
  CControlSetImagingv2();
  ~CControlSetImagingv2() override;

  // ---- the control-set slots ----
  int GetTitleId() override { return CONTROLSET_TITLE_IMAGING; }
  int GetSubId() override { return 0; }
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override { return m_bInitialized ? 1 : 0; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  void OnNotify(int) override {}
  bool OnUnlockButton(HWND hControl) override;

  // ---- the frame ----
  WORD SelectTemplate();
  bool InitPage();
  void LocalizeTexts();
  bool IsInitialized() const { return m_bInitialized; }
  bool IsBound() const { return m_bBound; }
  bool IsDocumentSheet() const { return m_bDocument; }
  bool IsColor() const { return m_bColor; }
  void OnCommand(WPARAM wParam, LPARAM lParam);
  void DisableAllControls();
  void DisableForOutputLanguage();
  void ClearPdlChangeMarks();
  void CheckProfileRefresh();
  // Selects the item of list `id` whose data is *value; else the first item, whose data *value
  // then takes (unchanged when the list is empty).
  void SelectListItemByData(int id, LONG* value);
  static LRESULT SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  bool OnSheetCommand(HWND hWnd, WPARAM wParam, LPARAM lParam);
  CPanelDlg* SidePanel() const { return m_pPanelDlg; }

  // ---- print quality ----
  void LoadDefaultResolutions();
  void FindDefaultResolution();
  void BuildQualityModes();
  void SetModeResolution(int index, WORD code);
  void SetCustomResolution(WORD defResCustom);
  void UpdateCustomQualityCode();
  void FillQualityList(WORD maskPrintQua, bool dropCustom);
  void ApplyQualityMode();
  void SyncCustomQualityMode();
  void AlignDefaultQuality(size_t recordIndex);
  void LoadQualityFromDefaults();
  bool IsCustomQualityAvailable();
  bool DropCustomFlag();
  bool IsSecurityWatermarkOn();
  bool IsSecurityPackageOn();
  void UpdateHalfSpeed(bool onActivation);
  const QUALITY_MODE_ENTRY& Mode(int index) const { return m_modes[static_cast<size_t>(index & 3)]; }
  LONG QualityIndex() const { return m_nQuality; }
  const MD_DEFAULT_RESOLUTION* Record() const;

  // ---- colour ----
  void FillColorModeList();
  void SelectColorMode();
  void UpdateColorModeControls();
  void FillProfileList();
  void ResetProfileToPrinterSettings();
  void SelectPrinterSettingsCorrection();
  void StoreProfileCode();
  void FillAdjustmentList();
  void UpdateAdjustmentRow();
  void FillTrappingList();
  void RefreshCheckBoxes();
  void LayOutMonochrome();
  void StripAccelerator(std::u16string* text) const;
  void OnColorModeChange();
  void OnProfileChange(int notification);
  void OnAdjustmentChange(int notification);
  void EnableOnActivation();
  void ToneOptionsOnActivation();
  void UpdateGlossAvailability();
  void UpdateGraphicsBlackRow();
  LONG ProfileCodeFromSection() const;
  bool GrayscaleView() const;
  LONG ProfileCode() const { return m_nProfile; }

  // ---- defaults, Reset, lock ----
  bool IsImagingDefault();
  bool RestoreImagingDefaults();
  bool IsSecurityLockDefault();
  bool RestoreSecurityLockDefaults();
  void OnResetButton();
  void RefreshResetButton();
  void ResetOnActivation();
  fsmain::LockButtonFont SelectLockButtonFont() { return fsmain::SelectLockButtonFont(PrinterData()); }
  void CreateLockButton();
  void DestroyLockButton();
  HWND LockButton() const { return m_hLockButton; }
  POINT LockButtonPlace() const { return m_lockButtonPlace; }
  bool CanUseLeanTone() { return IsLockButtonShown(); }

  // ---- seams: the dialogs the page opens, until they come with their own pages ----
  // Answers 1 for OK; it writes its results into the main private section itself. Unset, a
  // dialog answers Cancel and changes nothing.
  std::function<int(CControlSetImagingv2&, ImagingDialog)> runDialog;
  // The settings-lock password dialog: true when confirmed, the typed password in *typed.
  // Unset, the Enter Password dialog runs.
  std::function<bool(CControlSetImagingv2&, fsmain::PasswordText* typed)> runUnlockDialog;

 protected:
  PRINTER_SETUP_BLOCK* SetupBlock() const { return Setup(); }
  WORD PageTemplateId() override { return SelectTemplate(); }
  bool SetUpPage() override { return InitPage(); }
  void Changed();
  void ShowRow(int id, bool on);
  void DrawPictures(HDC hdc) override;
  bool IsPictureControl(int id) const override;
  void OnPageHelp() override;
  void OnPageCommand(WPARAM wParam, LPARAM lParam) override { OnCommand(wParam, lParam); }
  WORD QualityPictureId() const;
  WORD ColorPictureId() const;
  void InvalidatePictures();
  bool LoadDefaults();
  int OpenDialog(ImagingDialog which);
  int RunDialog(ImagingDialog which);
  void OnCustomQualityButton(bool followUp);
  void OnLeanToneButton(bool followUp);
  void OnFontsButton();
  void OnGraphicsButton();
  void OnTrappingChange(int notification);
  void OnQualityChange(int notification);
  void OnPageDestroy() override;
  void ArrangeQualityButtons();
  void MoveControlUp(int id, int dy);
  bool BwLockActive() const;
  bool BwLockReleased() const;
  bool SecurityLock() const;
  bool LeanToneLock() const;
  BYTE Pdl() const;
  LONG ColorUi() const { return Feature("ColorUIType"); }
  void ButtonAction(int id) override;

  // References (refreshed by InitPage and BindPrinterData).
  CApiPrinterData* m_pData = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  CPanelDlg* m_pPanelDlg = nullptr;
  RECT m_rcQualityPicture{}, m_rcColorPicture{};

  // The printer defaults: the page's copy of the stored DEVMODE's main section and its two
  // public fields the tab compares.
  bool m_bDefaults = false;
  bool m_bDefaultsRead = false;
  MAIN_PRIVATE_DATA m_defaults{};
  SHORT m_defaultTTOption = 0;
  DWORD m_defaultICMIntent = 0;

  bool m_bInitialized = false;
  bool m_bBound = false;
  bool m_bDocument = false;
  bool m_bEditable = false;
  bool m_bResetEnable = false;
  bool m_bColor = false;
  bool m_bPantone = false;
  bool m_bPanelShown = false;
  bool m_bCustomAvailable = true;
  bool m_bHelpPressed = false;
  bool m_bCorrectionShown = false;
  WORD m_wUiLanguage = 0x0409;

  // The tab's copies of its controls.
  LONG m_nQuality = 0;
  BYTE m_pdl = 0;
  LONG m_nTrapping = 0;
  LONG m_nProfile = 0;
  LONG m_nColorChoice = 0;
  LONG m_nMonoChoice = 0;
  bool m_bTextBlack = false, m_bGraphicsBlack = false, m_bGloss = false;
  bool m_bGcr = false, m_bGcrCopy = false, m_bTone = false, m_bToneCopy = false, m_bHalfSpeed = false;

  std::array<QUALITY_MODE_ENTRY, 4> m_modes{};
  std::vector<MD_DEFAULT_RESOLUTION> m_records;
  size_t m_record = 0;
  WORD m_resQuality[4] = {};

  HWND m_hLockButton = nullptr;
  HFONT m_hLockFontHandle = nullptr;
  POINT m_lockButtonPlace{0, 0};
};
