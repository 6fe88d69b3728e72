// The Job page's settings lock and its Reset: the Unlock button while the administrator has
// locked the tab, the check of the settings password, and the job's Job-tab settings compared
// with, aligned with and restored from the printer's stored defaults.
#include <cstring>

#include "CControlSetJob2.h"
#include "CPanelDlg.h"
#include "JobListValues.h"
#include "TabSections.h"
#include "lists/ListValues.h"
#include "lists/VmbList.h"
#include "platform/controls.h"

using qv::tabs::Bit;
namespace id = qv::job::id;
namespace job = qv::job;

// ---- the Unlock button ----

void CControlSetJob2::CreateUnlockButton() {
  CApiPrinterData* pd = PrinterData();
  if (m_hUnlock != nullptr || pd == nullptr || m_pSetup == nullptr || !Bit(m_pSetup->lockFlags, 16)) return;
  if (!fsmain::HasSettingsPassword(pd)) return;
  RECT page{}, reset{};
  GetClientRect(m_hPage, &page);
  DialogUtil::GetControlRect(m_hPage, id::kReset, &reset);
  const int w = reset.right - reset.left, h = reset.bottom - reset.top;
  const int n = GetStateFlag() != 0 ? 2 : 1;
  const int dy = (pd->GetUserLanguage() & 0xFF) == 17 ? 29 : 33;
  WCHAR caption[33] = {};
  pd->GetString(8034, caption, 32, nullptr, false, 0);
  m_hUnlock = CreateWindowExW(0, u"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, page.right - (w + 10) * n,
                              page.bottom - dy, w, h, m_hPage, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id::kUnlock)),
                              nullptr, nullptr);
  if (m_hUnlock == nullptr) return;
  SendMessageW(m_hUnlock, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  AdjustLayoutForLanguage(m_wPageLanguage, m_hPage, m_hUnlock, 1076);
  Subclass(4, id::kUnlock);
}

void CControlSetJob2::DestroyUnlockButton() {
  if (m_hUnlock != nullptr && IsWindow(m_hUnlock)) DestroyWindow(m_hUnlock);
  m_hUnlock = nullptr;
}

bool CControlSetJob2::OnUnlockButton(HWND hControl) {
  if (hControl == nullptr || hControl != m_hUnlock || m_pSetup == nullptr) return false;
  TabPageFrame::UnlockDialog dialog;
  if (runUnlockDialog) dialog = [this](fsmain::PasswordText* typed) { return runUnlockDialog(*this, typed); };
  const bool unlocked = ConfirmSettingsPassword(m_pMain, dialog);
  // What a dialog left in the setup block goes whatever the outcome: no typed password stays
  // where a save could take it.
  volatile char* entered = m_pSetup->szLockPasswordEntered;
  for (size_t i = 0; i < sizeof m_pSetup->szLockPasswordEntered; ++i) entered[i] = 0;
  if (!unlocked) return false;
  DestroyUnlockButton();
  OpenSettingsLocks(m_pMain, true);
  m_pSetup->guiLock &= ~(1u << 1);
  if (m_bStorageAvailable) StorageGroupByRule();
  JobNameGroupByRule();
  ShowJobName();
  UpdateJobOptions();
  return true;
}

// ---- the printer's defaults ----

MAIN_PRIVATE_DATA* CControlSetJob2::DefaultSection() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || !LoadSpoolerDevMode()) return nullptr;
  PRIVATE_SECTION_HEADER* h = pd->FindPrivateDataW(m_pSpoolerDevMode, PRIVATE_DATA_ID_MAIN, 0);
  if (h == nullptr || h->dwSize < sizeof(MAIN_PRIVATE_DATA)) return nullptr;
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(h);
}

bool CControlSetJob2::IsSameAsDefault() {
  const MAIN_PRIVATE_DATA* def = DefaultSection();
  if (def == nullptr || m_pMain == nullptr) return true;
  return job::SameJobFields(*m_pMain, *def, m_bStorageAvailable, Config().userBox, m_nVmbCount);
}

void CControlSetJob2::UpdateResetButton() {
  if (!m_bDocumentSheet) {
    Show(id::kReset, false);
    m_bResetEnabled = false;
    return;
  }
  ShowControl(m_hPage, id::kReset);
  if (IsSameAsDefault()) {
    Enable(id::kReset, false);
    m_bResetEnabled = false;
  } else if (m_bCanReset) {
    Enable(id::kReset, true);
    m_bResetEnabled = true;
  }
}

void CControlSetJob2::RestoreDefaults() {
  const MAIN_PRIVATE_DATA* def = DefaultSection();
  if (def == nullptr) return;
  const job::JobConfig before = Config();
  job::CopyJobFields(*m_pMain, *def, before.userBox, m_nVmbCount);
  LoadStorageSwitch();
  LoadFromSection();
  const job::JobConfig c = Config();
  const bool switchEnabled = IsWindowEnabled(GetDlgItem(m_hPage, id::kStorage)) != FALSE;
  m_bLoading = true;
  if (switchEnabled || c.jobLocked) {
    if (c.securityLocked && m_wMode == job::kCustomBox) {
      m_bStorageOn = false;
      StoreStorageSwitch();
      ChooseKind(job::kProofHold);
    }
    CheckDlgButton(m_hPage, id::kStorage, m_bStorageOn ? BST_CHECKED : BST_UNCHECKED);
    if (m_bStorageOn && !c.jobLocked) EnableStorageModes(); else DisableStorageModes();
    UpdateModeControls();
    if (!c.jobLocked) JobNameGroupByRule();
  } else {
    CheckDlgButton(m_hPage, id::kStorage, BST_UNCHECKED);
    DisableStorageModes();
  }
  const job::ResolutionAdjust r = job::AdjustKindForResolution(c, m_bRamDiskPath, m_wMode);
  if (r.storageOff) {
    m_bStorageOn = false;
    StoreStorageSwitch();
  }
  ChooseKind(r.kind);
  if (switchEnabled || c.jobLocked) {
    ComputeLists();
    LoadCodeField(r.resetBox, r.resetCode);
  }
  CheckModeRadio();
  ShowJobName();
  FillOverwriteCombo();
  UpdateJobOptions();
  m_bLoading = false;
  InvalidateRect(m_hPage, nullptr, FALSE);
  if (m_pPanelDlg != nullptr && !m_pData->IsUniversalDriver()) m_pPanelDlg->UpdateOverlayIcon();
}

void CControlSetJob2::OnResetButton() {
  if (!m_bDocumentSheet) return;
  RestoreDefaults();
  Enable(id::kReset, false);
  m_bResetEnabled = false;
  const int focus = m_bStorageAvailable ? id::kStorage : (m_bCustomName ? id::kCustomName : id::kAppName);
  SetFocus(GetDlgItem(m_hPage, focus));
  MarkProfileChanged();
}

void CControlSetJob2::ReconcileDefault() {
  MAIN_PRIVATE_DATA* def = DefaultSection();
  if (def == nullptr || m_pMain == nullptr) return;
  const job::JobConfig c = Config();
  const WORD d = static_cast<WORD>(def->jobStorage & job::kKindMask);
  const WORD jobKind = static_cast<WORD>(m_pMain->jobStorage & job::kKindMask);
  const job::DefaultKinds r = job::ReconcileKinds(c, m_bRamDiskPath, m_bNoVmbList, m_bNoUserBox, d, jobKind, m_wMode);
  def->jobStorage = (def->jobStorage & ~job::kKindMask) | r.defaultKind;
  m_pMain->jobStorage = (m_pMain->jobStorage & ~job::kKindMask) | r.jobKind;
  const std::string& code = r.defaultKind == job::kStoredJob ? m_codeA : m_codeB;
  job::ReconcileDefaultCode(*def, *m_pMain, code, m_boxId);
  job::PageListValues store(m_pData);
  qv::lists::VMB_TIMESTAMP stamp{};
  const bool read = qv::lists::ReadVMBTime(store, &stamp);
  if (job::VmbSelectionVoid(m_nVmbCount, read, stamp.date, stamp.time, m_pMain->dword840, m_pMain->dword844)) {
    m_pMain->flags &= ~job::kVmbPromptBit;
    m_pMain->byte476[1] = 0;
  }
}
