// CControlSetFinishing: the Finishing tab of the printing preferences. Stapling with its position
// and count, punching with its hole count and position, job separation (offset jobs or rotated
// copies), the finishing edge with its custom settings and the gutter, offered as the model's
// output bins and their finishers allow; with the automatic bin a feature switched on routes the
// job to the bin that serves it.
// The page over the tabs' frame (FinishingPage.cpp), the bins, groups and their rules (FinishingRules.cpp), the
// control commands, pictures and panel rows (FinishingCommands.cpp); the lists themselves are
// FinishingLists.h.
//
// Constructing the page opens no window, loads no resource and reads nothing. Everything else
// runs on the sheet's thread.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "FinishingLists.h"
#include "TabPageFrame.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"

class CPanelDlg;

// Control ids of the page's templates.
namespace finishing_id {
inline constexpr int kSeparation = 2040, kMethodCaption = 2041, kMethod = 1338, kSeparationPicture = 1974,
                     kSeparationFrame = 2043, kStaple = 1258, kPositionCaption = 1965, kPosition = 1128,
                     kCountCaption = 1966, kAllSheets = 1813, kAfterEvery = 1814, kCount = 1872, kCountSpin = 1873,
                     kSheets = 1871, kStapleFrame = 1961, kStaplePicture = 1972, kSeparator = 1962, kEdge = 1259,
                     kEdgeCaption = 1967, kEdgeList = 1129, kEdgePicture = 1973, kEdgeSettings = 1809,
                     kGutter = 11016, kMixedPaper = 1260, kEdgeSpare = 1975, kEdgeFrame = 2042, kPunch = 1262,
                     kNumberCaption = 1970, kNumber = 1337, kPunchPicture = 1187, kPunchSettings = 1808,
                     kPunchFrame = 1969, kSeparationLine = 1971, kSpareFrame = 2039, kSpare = 1941, kEmpty = 1942,
                     kRestore = 5123;
}  // namespace finishing_id

class CControlSetFinishing : public TabPageFrame {
 public:
  CControlSetFinishing();
  ~CControlSetFinishing() override;

  // ---- the control-set slots ----
  int GetTitleId() override { return CONTROLSET_TITLE_FINISHING; }
  int GetSubId() override { return 0; }
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override { return m_bInitialized ? 1 : 0; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  void OnNotify(int) override {}

  // ---- the frame ----
  WORD SelectTemplate();
  bool InitPage();
  bool IsInitialized() const { return m_bInitialized; }
  bool IsBound() const { return m_bBound; }
  bool IsEditable() const { return m_bEditable; }
  static LRESULT SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  bool OnSheetCommand(WPARAM wParam, LPARAM lParam);
  void OnPageDestroy() override;
  CPanelDlg* SidePanel() const { return m_pPanelDlg; }

  // ---- bins, groups and rules ----
  void ScanInstalledFinishers();
  bool SetUpBins();
  void ScanFinishingBins();
  void RefreshFinishingGroups();
  void HideGroups();
  void FindAvailability();
  void ApplyCurrentBin();
  void ApplyBinCapabilities();
  void FillBasicStapleList();
  void FillStapleList();
  void StapleState();
  void StapleEnable();
  void StapleDisable();
  void FillPunchList();
  void PunchState();
  void PunchEnable();
  void PunchDisable();
  void SyncPunchValue();
  void FillSeparationList(bool secondForm);
  void SelectSeparationMethod();
  void SyncSeparation();
  void SeparationEnable();
  void SeparationDisable();
  void MethodControlsOff();
  void RotateCheck();
  void FillEdgeList();
  void SyncEdge();
  void EdgeEnable();
  void UpdateStapleCount();
  void UpdateCollateNeed();
  void DisableAllFinishing();
  void SelectStaplePosition(WORD wanted);
  void BookletRouting();
  void RouteTo(WORD rememberedBin);
  void ShowPaperHint(WORD position);

  // ---- commands, defaults, pictures and the panel ----
  void OnCommand(WPARAM wParam, LPARAM lParam);
  bool IsFinishingDefault();
  void RestoreFinishingDefaults();
  void MarkChanged();
  void UpdatePanelRow(int controlId);
  void CheckProfileUpdate();
  void DrawPictures(HDC hdc) override;
  // The pictures of separation, staple, punch and finishing edge now (0: none).
  std::array<WORD, 4> PictureIds() const;
  void RepaintPicture(int slot);

  // The working state the rules keep (public for the page's tests).
  struct BinState {
    WORD current = 0;
    WORD stapleBin = 0, punchBin = 0, offsetBin = 0, rotateBin = 0, bookletBin = 0;
    bool stapleAvailable = false, punchAvailable = false, separationAvailable = false;
    bool stapleCapable = false, punchCapable = false, separationCapable = false, offsetCapable = false,
         rotateCapable = false;
    bool separationOn = false, stapleGroupShown = false, edgeGroupMoved = false;
    bool stapleGrey = false, punchGrey = false, separationGrey = false;
  } m_bins;
  int StapleCount() const { return m_nStapleCount; }
  int StapleMaximum() const { return m_nStapleMax; }
  int StapleType() const { return m_nStapleType; }

 protected:
  enum PictureSlot { kSeparationSlot = 0, kStapleSlot = 1, kPunchSlot = 2, kEdgeSlot = 3 };

  WORD PageTemplateId() override { return SelectTemplate(); }
  bool SetUpPage() override { return InitPage(); }
  void OnPageCommand(WPARAM wParam, LPARAM lParam) override { OnCommand(wParam, lParam); }
  bool IsPictureControl(int id) const override;
  // Enter on the dialogs' buttons and Restore Default presses them.
  void ButtonAction(int id) override;
  void LocalizeTexts();
  void SubclassControls();
  void Show(int id, bool shown);
  void EnableIds(std::initializer_list<int> ids, bool enabled);
  void ShowIds(std::initializer_list<int> ids, bool shown);
  void FillCombo(int id, const std::vector<finishing::Item>& items);
  // The item data of the selection, or -1.
  int SelectedValue(int id) const;
  // Selects the item of `value`, or the first; answers the value of the selected item (-1 none).
  int SelectValue(int id, int value);
  void LoadRecords();
  const MD_OUTPUT_BIN* Bin(WORD index) const;
  const MD_FINISHER* FinisherOf(WORD bin) const;
  bool Allowed(WORD bin) const;
  bool RotateCapableBin(WORD bin);
  WORD PaperValue() const;
  WORD PaperPunch() const;
  bool StapleOn() const;
  bool PunchOn() const;
  bool EdgeOn() const;
  bool BookletOn() const;
  bool DuplexAndBookletAvailable() const;
  bool FeedingEdge() const;
  bool BookletFoldCondition() const;
  WORD EffectiveStapleType() const;
  void SetStaplePosition(WORD position);
  WORD StaplePosition() const;
  void CountControls(bool shown, bool enabled);
  void SetCountField(int value, bool spinToo);
  void MoveGroup(std::initializer_list<int> ids, int fromAnchor, int toAnchor);
  void ArrangeGroups();
  void AttachTip(int pictureId, bool* attached);
  void RemoveTip(int pictureId, bool* attached);
  void ResetPoster();
  DWORD PosterTiles() const;
  MAIN_PRIVATE_DATA* ReferenceSection();
  void RefreshResetButton();

  // Cached pointers (refreshed by InitPage and BindPrinterData).
  CApiPrinterData* m_pData = nullptr;
  BYTE* m_pBase = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  PRINTER_SETUP_BLOCK* m_pSetupBlock = nullptr;
  CPrinterCommonData* m_pTable = nullptr;
  CPanelDlg* m_pPanelDlg = nullptr;

  bool m_bInitialized = false;
  bool m_bBound = false;
  bool m_bResetShown = false;
  bool m_bEditable = false;
  bool m_bResetEnabled = false;
  bool m_bPanelShown = false;
  RECT m_rcPictures[4]{};
  HWND m_hTip = nullptr;
  bool m_bStapleTip = false, m_bPunchTip = false;

  // The model's bins (owned by the option table) and a copy of its finishers.
  COMMON_ITEM* m_pBinList = nullptr;
  int m_nBinCount = 0;
  std::vector<MD_FINISHER> m_finishers;
  int m_nStapleType = 0;
  bool m_bType345 = false;
  bool m_bKind25 = false, m_bKind28 = false, m_bKind31 = false;
  int m_nFinisherClass = 0;
  LONG m_nVendor = 0, m_nGroup = 0;
  int m_nStapleCount = 0;
  int m_nStapleMax = 0;
  bool m_bIgnoreCount = false;
};
