// CControlSetJob2: the Job tab of the printing preferences. Whether and how the device keeps a
// job (quick copy, proof and hold, private print with its access code, stored jobs, temporary
// and permanent storage, virtual mailboxes, print boxes, form gallery, custom boxes), the job
// name and what the device does with a name it already holds, and the tandem and spool-and-print
// options. The rules that decide what a configuration offers are JobRules.h's; the page applies
// them to its controls (JobControls.cpp), opens the barcode, mailbox and custom-box dialogs,
// and has its own Unlock and Reset (JobDefaults.cpp); JobPage.cpp sets it up in the tabs' page
// frame and activates and leaves it.
//
// Constructing the page opens no window, loads no resource and reads nothing. Everything else
// runs on the sheet's thread; the state of the subclassed buttons belongs to the page.
#pragma once

#include <functional>
#include <string>

#include "JobRules.h"
#include "SettingsUnlock.h"
#include "StoredPassword.h"
#include "TabPageFrame.h"
#include "platform/dialog.h"
#include "platform/window.h"

class CPanelDlg;

class CControlSetJob2 : public TabPageFrame {
 public:
  CControlSetJob2();
  ~CControlSetJob2() override;

  // ---- the control-set slots ----
  int GetTitleId() override { return CONTROLSET_TITLE_JOB; }
  int GetSubId() override { return 0; }
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnReset() override { return m_bCreated ? 1 : 0; }
  bool OnApply() override { return true; }
  void BindPrinterData(CApiPrinterData* pPrinterData) override;
  void OnNotify(int) override {}
  bool OnUnlockButton(HWND hControl) override;

  bool IsCreated() const { return m_bCreated; }
  bool IsInitialized() const { return m_bCreated; }
  WORD Mode() const { return m_wMode; }
  bool StorageOn() const { return m_bStorageOn; }
  bool StorageAvailable() const { return m_bStorageAvailable; }
  HWND UnlockButton() const { return m_hUnlock; }
  WORD ChooseTemplate();
  WORD PageTemplateId() override { return ChooseTemplate(); }
  CPanelDlg* SidePanel() const { return m_pPanelDlg; }

  // ---- seams: the dialogs the page opens; unset, the real ones run ----
  // The settings-lock password dialog: true when confirmed, the typed password in *typed.
  std::function<bool(CControlSetJob2&, fsmain::PasswordText* typed)> runUnlockDialog;
  // The virtual-mailbox selection dialog: non-zero after OK.
  std::function<INT_PTR(CControlSetJob2&)> runVmbSelection;

  void OnCommand(int id, int notification, HWND control);
  static LRESULT SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  // ---- in the frame (JobPage.cpp) ----
  bool SetUpPage() override;
  void OnPageCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPageDestroy() override;
  void DrawPictures(HDC hdc) override;
  bool IsPictureControl(int id) const override;
  void ButtonAction(int id) override;
  bool CachePointers();
  void LocalizePage();
  bool OnSheetCommand(WPARAM wParam, LPARAM lParam);
  void MarkChanged();
  void MarkProfileChanged();
  void AfterCommand();
  void CreatePageFont();
  // The overwrite list's dropped width for the languages whose texts need more room.
  void SetComboDropWidth();
  // Widens a control to its text in its own font plus `extra` pixels; never narrows it.
  void WidenToText(int controlId, int extra);

  // ---- controls (JobControls.cpp) ----
  qv::job::JobConfig Config() const;
  void LoadStorageSwitch();
  void StoreStorageSwitch();
  void LoadFromSection();
  void ComputeLists();
  void EnableStorageModes();
  void DisableStorageModes();
  void StorageGroupByRule();
  void GreyStorageGroup();
  void HideMissingKinds();
  void CheckModeRadio();
  void UpdateModeControls();
  void ShowCodeField();
  void EnableCodeField();
  void LoadCodeField(bool resetBox, bool resetCode);
  void StoreCode();
  void OnCodeChange(int notification);
  void ChooseKind(WORD kind);
  void OnStorageSwitch();
  void ShowJobName();
  void EnableJobNameGroup();
  void DisableJobNameGroup();
  void JobNameGroupByRule();
  void OnNameEdit(int notification);
  void FillOverwriteCombo();
  void UpdateJobOptions();
  void UpdateButtons();
  void DisableAll();
  void EnsureVmbSelected();
  void RunBarcodeDialog();
  void RunVmbSelection();
  void RunUserBoxSettings();
  bool NeedsPrinterStorage();
  std::string CodeText() const;
  void SetLabel(int controlId, WORD textId);
  // The code page of the job name: the page's, else the system's.
  UINT NameCodePage() const;
  // Shows a control, or hides and disables it.
  void Show(int id, bool on);

  // ---- unlock and defaults (JobDefaults.cpp) ----
  void CreateUnlockButton();
  void DestroyUnlockButton();
  MAIN_PRIVATE_DATA* DefaultSection();
  bool IsSameAsDefault();
  void RestoreDefaults();
  void OnResetButton();
  void ReconcileDefault();
  void UpdateResetButton();

  // Cached pointers (refreshed by page creation and BindPrinterData; owned by the printer data).
  CApiPrinterData* m_pData = nullptr;
  DEVMODEW* m_pDevMode = nullptr;
  MAIN_PRIVATE_DATA* m_pMain = nullptr;
  BYTE* m_pBase = nullptr;
  CPanelDlg* m_pPanelDlg = nullptr;

  WORD m_wMode = qv::job::kTemporary;
  bool m_bStorageOn = false;
  bool m_bCodeEnabled = false;
  std::string m_codeA = "7193";   // the stored job's code (kind 2)
  std::string m_codeB = "7193";   // the private-print code (kind 3)
  std::string m_boxId = "001";    // the print-box id (kind 8)
  bool m_bCustomName = false;
  std::u16string m_name;
  bool m_bNoAppName = false;
  bool m_bTandem = false, m_bSpoolPrint = false;
  bool m_bStorageAvailable = false;
  bool m_bRamDiskPath = false;
  bool m_bModel35Disk = false;
  bool m_bNoVmbList = true, m_bNoUserBox = true;
  DWORD m_nVmbCount = 0;
  bool m_bDocumentSheet = false;
  bool m_bCanReset = false;
  bool m_bResetEnabled = false;
  bool m_bCreated = false, m_bBound = false;
  bool m_bPanelShown = false;
  bool m_bStorageGreyed = false;
  bool m_bLoading = false;
  HWND m_hUnlock = nullptr;
  WCHAR m_passwordChar = u'*';
  HFONT m_hFont = nullptr;
  WORD m_wPageLanguage = 0x0409;
};
