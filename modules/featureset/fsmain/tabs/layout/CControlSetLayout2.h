// CControlSetLayout2: the Layout tab of the printing preferences. Pages per sheet with their
// order and borders, booklet with its binding edge, poster printing and scaling, and the
// gutter and poster settings dialogs (LayoutRules.cpp); the page frame itself: its template,
// set-up, the binding of the poster section, activation and leaving, Reset, the routing of its
// messages, its pictures and the side panel kept in step (LayoutPage.cpp).
//
// Constructing the page opens no window, loads no resource and reads nothing. Everything else
// runs on the sheet's thread; the state of the subclassed buttons belongs to the page.
#pragma once

#include <vector>

#include "CAPIMainControlSet.h"
#include "StoredPassword.h"
#include "TabPageFrame.h"
#include "devmode/CustomPageSizes.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "poster_settings.h"

class CPanelDlg;

// Control ids of the page's templates.
namespace layout_id {
inline constexpr int kBooklet = 1010, kLeftBinding = 1386, kRightBinding = 1387, kBookletFrame = 1947,
                     kMultiple = 1338, kPagesCaption = 1342, kPages = 1128, kBorders = 1255, kOrderCaption = 1951,
                     kOrder = 11337, kPoster = 21507, kPosterFrame = 1952, kSheetsCaption = 1953, kSheets = 1954,
                     kFormatCaption = 1956, kFormat = 1955, kPosterSettings = 1339, kScalingCaption = 1526,
                     kScalingLabel = 4101, kScale = 1508, kScaleSpin = 1527, kScaleRange = 1959, kGutter = 1693,
                     kReset = 5123, kBookletPicture = 1962, kPagesPicture = 1963, kPosterPicture = 1964,
                     kScalingPicture = 1965, kHidden = 1220, kLockButton = 9999;
}  // namespace layout_id

class CControlSetLayout2 : public TabPageFrame {
 public:
  CControlSetLayout2();
  ~CControlSetLayout2() override;

  // ---- the control-set slots ----
  int GetTitleId() override { return CONTROLSET_TITLE_LAYOUT; }
  int GetSubId() override { return 0; }
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override { return m_bInitialized ? 1 : 0; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  void OnNotify(int) override {}
  bool OnUnlockButton(HWND hControl) override;

  // ---- the frame ----
  WORD ChooseTemplate();
  int InitPage();
  bool IsInitialized() const { return m_bInitialized; }
  WORD PageLanguage() const { return m_wPageLanguage; }
  void MarkChanged();
  void OnCommand(WPARAM wParam, LPARAM lParam);
  void OnSpinNotify(WPARAM wParam, const NMHDR* pHeader);
  void UpdatePanelFor(int id);
  void DisableAllControls();
  void RestoreDefaults();
  bool IsEqualToDefaults();
  CPanelDlg* SidePanel() const { return m_pPanelDlg; }
  HWND LockButton() const { return m_hLockButton; }
  DWORD TileLayout() const { return m_dwTileLayout; }
  // The four picture states (0 normal, 1 grey): booklet, multiple pages, poster, scaling.
  int PictureState(int slot) const { return m_pictureState[slot]; }
  static LRESULT SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  bool OnSheetCommand(HWND hWnd, WPARAM wParam, LPARAM lParam);

  // ---- pages per sheet and their order ----
  void OnMultiplePages();
  void OnPagesPerSheet();
  void OnLayoutOrder();
  void SelectPagesPerSheet();
  void FillLayoutOrderList();
  void SelectLayoutOrder();
  void UpdateNupAvailability();
  void UpdateRotation();
  void ClearGutterOnDuplexSide();
  void SetPagesPerSheet(WORD pages);

  // ---- booklet ----
  void OnBooklet(int notification);
  void OnBinding(WORD edge);
  void LoadMediaSizes();
  void ApplySoftBookletRules();
  void ApplyBookletAvailability();
  void ApplyBookletRules();
  void HideBookletGroup();
  bool HasStaplingFinisher();
  int ChooseBookletOutputBin();

  // ---- poster ----
  void OnPoster();
  void OnPosterSheets();
  void OnPrintFormat();
  void OnPosterSettings();
  void FillPosterSheetsList();
  void FillPrintFormatList();
  void UpdatePosterControls();
  void ApplyPosterState();
  void DisablePosterAll();
  void EnablePoster();
  void LoadPosterState();
  void ApplyPosterConflicts();
  POSTER_SETTINGS* Poster() const { return m_pPoster; }

  // ---- scaling and gutter ----
  void SetScale(int percent);
  void OnScaleEdit(int notification);
  void UpdateGutterButton();
  void OnGutter();
  int ComputeFitScale(WORD printSize, int* pHorizontal, int* pVertical);
  void StoreFitScale();
  bool LoadCustomSizes();

 protected:
  MAIN_PRIVATE_DATA* Main() const { return m_pMain; }
  const MD_MEDIA_SIZE* SizeRecord(int index) const;
  const MAIN_PRIVATE_DATA* DefaultMain();
  const POSTER_SETTINGS* DefaultPoster();
  WORD PageTemplateId() override { return ChooseTemplate(); }
  bool SetUpPage() override { return InitPage() != 0; }
  void LocalizePage();
  void DrawPictures(HDC hdc) override;
  bool IsPictureControl(int id) const override;
  void OnNotifyMessage(WPARAM wParam, const NMHDR* pHeader) override { OnSpinNotify(wParam, pHeader); }
  void OnPageCommand(WPARAM wParam, LPARAM lParam) override { OnCommand(wParam, lParam); }
  void SetPicture(int slot, int state);
  void EnableBookletGroup(bool on);
  void EnableMultipleGroup(bool on);
  void EnableMultipleControls(bool on);
  void EnableScalingGroup(bool on);
  void ShowBinding();
  void ShowMultipleState();
  bool DuplexLockWithDuplex() const;
  bool LockInForce() const;
  bool MultipleLock() const;
  bool DuplexLock() const;
  void ApplyBookletLocks();
  void OnPageDestroy() override;
  void CreateLockButton();
  void DestroyLockButton();
  void ButtonAction(int id) override;
  void CheckUpdateProfile();
  void WriteTileLayout(DWORD layout);

  CApiPrinterData* m_pData = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  BYTE* m_pBase = nullptr;
  POSTER_SETTINGS* m_pPoster = nullptr;
  PRIVATE_SECTION_HEADER* m_pWatermark = nullptr;
  CPanelDlg* m_pPanelDlg = nullptr;

  bool m_bInitialized = false;
  bool m_bResetEnabled = false;
  bool m_bDocumentMode = false;
  bool m_bResetUsable = false;
  bool m_bBookletWasOn = false;
  bool m_bUserSwitchedBooklet = false;
  bool m_bMultipleAtBinding = false;
  bool m_bPanelShown = false;
  bool m_bDuplexInstalled = false;
  WORD m_wPageLanguage = 0x0409;
  int m_nScaleBefore = 100;
  DWORD m_dwTileLayout = POSTER_LAYOUT_OFF;
  WORD m_wPrintFormat = 0;
  int m_nScaleShown = 100;
  int m_pictureState[4]{};
  RECT m_rcPictures[4]{};
  int m_nModelSizes = 0;
  std::vector<CUSTOM_PAGE_SIZE> m_customSizes;

  HWND m_hLockButton = nullptr;
};
