// CControlSetPublishing: the Publishing tab of the printing preferences. Cover sheets (front, or
// front and back, with the faces that receive pages), sheets inserted before listed pages, and a
// backing sheet behind each transparency, each from a chosen media; the rules that tie them to
// booklet, duplex, pages per sheet, the poster and the media type; the Reset button.
// The page frame (PublishingPage.cpp), the media picks (PublishingMedia.cpp), the control rules
// and commands (PublishingRules.cpp), the defaults and Reset (PublishingDefaults.cpp); the page
// list itself is PublishingPageList.h.
//
// Constructing the page opens no window, loads no resource and reads nothing. Everything else
// runs on the sheet's thread; the Reset button's procedure and the hot-key letter belong to the
// page.
#pragma once

#include <string>

#include "CAPIMainControlSet.h"
#include "PublishingPageList.h"
#include "TabPageFrame.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"

class CPanelDlg;

// Control ids of the page's templates.
namespace publishing_id {
inline constexpr int kCover = 1255, kFront = 1011, kFrontBack = 1400, kPrintOnto = 1802, kFrontOutside = 1797,
                     kFrontInside = 1798, kBackOutside = 1799, kBackInside = 1800, kCoverMediaCaption = 1407,
                     kCoverMedia = 1128, kInsert = 1338, kInsertFront = 1765, kInsertBack = 1766,
                     kPagesCaption = 1411, kPages = 1403, kInsertMediaCaption = 1412, kInsertMedia = 1337,
                     kInterleave = 1010, kBacking = 1404, kBackingMediaCaption = 1415, kBackingMedia = 1405,
                     kCoverPicture = 2000, kInsertPicture = 2001, kInterleavePicture = 2002, kCoverLine = 1989,
                     kInsertLine = 1993, kInterleaveLine = 1997, kSpare = 1941, kReset = 5124;
}  // namespace publishing_id

// The warnings the page posts to itself when its page list is refused.
inline constexpr UINT WM_PUBLISHING_WARNING = WM_USER;  // + 1 to + 8

class CControlSetPublishing : public TabPageFrame {
 public:
  CControlSetPublishing();
  ~CControlSetPublishing() override;

  // ---- the control-set slots ----
  int GetTitleId() override { return CONTROLSET_TITLE_PUBLISHING; }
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
  void LocalizeTexts();
  bool IsInitialized() const { return m_bInitialized; }
  bool IsBound() const { return m_bBound; }
  bool HasPageFlag() const { return m_bPageFlag; }
  bool CheckPageAvailable();
  void DisableAllControls();
  void DrawPictures(HDC hdc) override;
  bool IsPictureControl(int id) const override;
  void OnPageDestroy() override;
  // The page list's warnings it posted to itself, and the Reset button's hot key.
  bool PageMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void OnPageCommand(WPARAM wParam, LPARAM lParam) override { OnCommand(wParam, lParam); }
  static LRESULT SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  bool OnSheetCommand(WPARAM wParam, LPARAM lParam);
  CPanelDlg* SidePanel() const { return m_pPanelDlg; }

  // ---- media picks and the page list ----
  // A pick: a media type the printer finds a tray for, or one tray.
  enum PickKind : int { kMediaTypePick = 0, kTrayPick = 1 };
  struct MediaPick {
    WORD value = 0;
    int kind = kMediaTypePick;
  };
  bool BuildTrayLists();
  bool BuildMediaTypeList();
  bool MediaTypesUsable() const { return m_bMediaTypesUsable; }
  WORD DefaultMediaType() const;
  bool IsMediaTypeTwoSided(WORD value) const;
  void FillMediaCombo(int comboId);
  void SelectMediaComboItem(int comboId);
  void ResetMedia(int comboId);
  void OnMediaPicked(int comboId);
  void BuildPageListText();
  int ParsePageList();
  bool ValidatePageList();
  void OnPageListChange();
  const MediaPick& Pick(int comboId) const;
  const publishing::InsertPages& Pages() const { return m_pages; }

  // ---- the working state, its load and its store ----
  void LoadCoverSettings();
  void LoadInsertSettings();
  void LoadInterleaveSettings();
  void StoreSettings();

  // ---- the control rules and the commands ----
  void ApplyToControls();
  void EnableCoverChoices();
  void FrontPrintOntoRule();
  void BackPrintOntoRule();
  void FrontPrintOntoOff();
  void BackPrintOntoOff();
  void OneSidedCoverRule();
  void DisableCoverChoices();
  void ForceCoverOff();
  void AllowCover();
  void CoverStep();
  void EnableInsertChoices();
  void OneSidedInsertRule();
  void DisableInsertChoices();
  void ForceInsertOff();
  void AllowInsert();
  void InsertStep();
  void EnableBackingChoices();
  void DisableBackingChoices();
  void ForceInterleaveOff();
  void AllowInterleave();
  void HideInterleave();
  void OnCommand(WPARAM wParam, LPARAM lParam);
  // Reset offered and the panel's profile marked; `toSheet` tells the sheet too (Apply).
  void Changed(bool toSheet = true);
  void EnableResetAfterChange();
  void MarkProfileChanged();
  void RefreshPanelLayout();
  void CheckProfileUpdate();

  // ---- defaults and Reset ----
  bool IsAtDefault();
  bool RestoreDefaults();
  void OnResetButton();
  void SelectResetHotKey();
  void OnHotKey(LPARAM lParam);
  int ResetHotKey() const { return m_nHotKey; }
  static LRESULT ResetButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // The letter the last Publishing page of the process chose (0 none yet).
  static int& LastResetHotKey();

  // The working state (public for the page's tests).
  struct CoverState {
    bool on = false, front = false, both = false, savedFront = false, savedBoth = false;
    // Front outside, front inside, back outside, back inside.
    bool onto[4]{}, savedOnto[4]{};
  } m_cover;
  struct InsertState {
    bool on = false, front = false, back = false, savedFront = false, savedBack = false;
  } m_insert;
  struct InterleaveState {
    bool on = false, backing = false, savedBacking = false;
  } m_interleave;
  bool m_bCoverMark = false, m_bInsertMark = false, m_bInterleaveMark = false;

 protected:
  // The poster fields a feature saves and gives back.
  struct PosterFields {
    DWORD f16 = 0, f20 = 0, f24 = 0, tiles = 0x10001;
    WORD f32 = 0;
    DWORD f296 = 0, f300 = 1;
  };
  bool ReadPoster(PosterFields* out) const;
  void WritePoster(const PosterFields& fields);
  void SavePageLayout();
  void ResetPoster();
  void RestorePageLayout(bool markPoster);
  MAIN_PRIVATE_DATA* DefaultSection();
  bool Booklet() const;
  bool Duplex() const;
  bool PageAllowsDuplexRule() const;
  void Repaint(int pictureSlot);
  WORD PageTemplateId() override { return SelectTemplate(); }
  bool SetUpPage() override { return InitPage(); }
  void FixMediaSources();
  int ComboSlot(int comboId) const;
  MediaPick ReadPick(int comboId);
  void WritePick(int comboId);
  void SetReadOnlyPageText();
  void PostWarning(int code);
  bool FrontCoverBothFaces() const;

  // Cached pointers (refreshed by InitPage and BindPrinterData).
  CApiPrinterData* m_pData = nullptr;
  BYTE* m_pBase = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  MAIN_PRIVATE_DATA* m_pDefault = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  PRINTER_SETUP_BLOCK* m_pSetupBlock = nullptr;
  CPrinterCommonData* m_pTable = nullptr;
  CPanelDlg* m_pPanelDlg = nullptr;

  PosterFields m_savedPoster;
  WORD m_savedPagesPerSheet = 1;
  bool m_bSavedPoster = false;
  WORD m_wLanguage = 9;
  bool m_bPageFlag = false;
  bool m_bInitialized = false;

  // The option table's lists (owned by it; valid while the page lives).
  COMMON_ITEM* m_pTrays = nullptr;
  int m_nTrays = 0;
  DWORD* m_pReassign = nullptr;
  MD_MEDIA_TYPE* m_pTypes = nullptr;
  int m_nTypes = 0;
  bool m_bMediaTypesUsable = false;
  // Per box (cover, insert, backing): the number of media-type and of tray items.
  int m_nTypeItems[3]{}, m_nTrayItems[3]{};
  MediaPick m_picks[3];

  RECT m_rcPictures[3]{};
  std::u16string m_pageText;
  std::u16string m_lastGoodText;
  publishing::InsertPages m_pages{};
  bool m_bTransparencyType = false;
  bool m_bBound = false;

  // The Reset button's procedure and focus, and the hot-key letter: this page's own.
  WNDPROC m_pfnResetProc = nullptr;
  bool m_bResetFocused = false;
  int m_nHotKey = 0;
};
