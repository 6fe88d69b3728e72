// The Lock Settings page: the seven setting locks the model offers and the settings password
// that opens them on the tabs. The page never keeps a settings password without a lock.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "CAdminDlg2.h"
#include "CIDTrkPsdConfDlg.h"
#include "CIDTrkPsdSetDlg.h"
#include "SetupBlockSave.h"
#include "SettingsUnlock.h"
#include "StoredPassword.h"
#include "module_registry.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "ui/DialogUtil.h"

using namespace admin_id;
namespace rules = fsmain::admin;

namespace {

void Enable(HWND hPage, int id, bool on) { EnableWindow(GetDlgItem(hPage, id), on ? TRUE : FALSE); }
void Check(HWND hPage, int id, bool on) { CheckDlgButton(hPage, id, on ? BST_CHECKED : BST_UNCHECKED); }

int LockOfBox(WORD id) {
  for (int i = 0; i < rules::kLockCount; ++i) {
    if (rules::kLocks[i].box == id) return i;
  }
  return -1;
}

}  // namespace

bool CAdminDlg2::IsSecurePrintInstalled() {
  CApiPrinterData* pd = PrinterData();
  for (int n = 1; pd != nullptr; ++n) {
    char name[24] = {};
    std::snprintf(name, sizeof name, "FeatureSet%d", n);
    MODULE_REGISTRY_ENTRY record{};
    if (!pd->GetModuleRegistryEntry(name, &record)) break;
    const size_t length = strnlen(record.szEngineFile, sizeof record.szEngineFile);
    if (std::string_view(record.szEngineFile, length) == "QWSP31RT.dll") return true;
  }
  return false;
}

bool CAdminDlg2::IsLeanToneLockAvailable() {
  if (m_pSetup == nullptr || m_pPrivate == nullptr || m_pBaseFeatures == nullptr) return false;
  return rules::LeanToneLockAvailable(rules::ReadLockModel(m_pBaseFeatures), m_pSetup->pdlCode, m_pPrivate->colorMode,
                                      m_pPrivate->colorModeFlags);
}

bool CAdminDlg2::IsJobTabLockAvailable() { return rules::JobTabLockAvailable(rules::ReadLockModel(m_pBaseFeatures)); }

bool CAdminDlg2::IsNoLockSet() const {
  for (bool on : m_locks) {
    if (on) return false;
  }
  return true;
}

void CAdminDlg2::NoteLockChange() { qv::tabs::NoteAdministratorLockChange(PrinterData()); }

void CAdminDlg2::ClearLockPassword() {
  const BYTE zeros[qv::printerdata::kStoredPasswordBytes] = {};
  if (CApiPrinterData* pd = PrinterData()) {
    pd->SetPrinterRegData(qv::printerdata::kLockPasswordValue, REG_SZ, zeros, sizeof zeros);
  }
  if (m_pSetup != nullptr) m_pSetup->szLockPassword[0] = 0;
}

void CAdminDlg2::LocalizeLockPage(HWND hPage) {
  LOCALIZE_CONTROL_ENTRY texts[rules::kLockCount + 3] = {};
  for (int i = 0; i < rules::kLockCount; ++i) {
    texts[i] = {static_cast<WORD>(rules::kLocks[i].box), rules::kLocks[i].text};
  }
  texts[rules::kLockCount] = {static_cast<WORD>(kLockPassword), 8956};
  texts[rules::kLockCount + 1] = {static_cast<WORD>(kLockCaption), 5804};
  texts[rules::kLockCount + 2] = {static_cast<WORD>(kLockPasswordCaption), 8960};
  LocalizeControls(hPage, texts, static_cast<int>(std::size(texts)), nullptr, 0);
}

void CAdminDlg2::OnLockPageInit(HWND hPage) {
  LocalizeLockPage(hPage);
  PRINTER_SETUP_BLOCK* s = m_pSetup;
  for (int i = 0; i < rules::kLockCount; ++i) m_locks[i] = rules::IsLockOn(*s, i);
  const rules::LockModel model = rules::ReadLockModel(m_pBaseFeatures);
  const bool possible[rules::kLockCount] = {model.colorPrinter, IsLeanToneLockAvailable(), model.duplex, true, true,
                                            IsJobTabLockAvailable(), true};
  bool dropped = false;
  for (int i = 0; i < rules::kLockCount; ++i) {
    if (possible[i] || !m_locks[i]) continue;
    // A lock the model cannot have goes at once, also from the stored block.
    m_locks[i] = false;
    rules::SetLock(*s, i, false);
    dropped = true;
  }
  if (dropped) NoteLockChange();
  if (HasPasswordValue(qv::printerdata::kLockPasswordValue) && !IsNoLockSet()) {
    Check(hPage, kLockPassword, true);
  } else {
    ClearLockPassword();
  }
  WCHAR title[400] = {};
  if (CApiPrinterData* pd = PrinterData()) pd->GetString(8950, title, 400, nullptr, false, 0);
  SetWindowTextW(hPage, title);
  if ((m_wUILang & 0xFF) == 17) {
    for (int box : {5129, 5130, 5132, 5133, 5134, 5135}) DialogUtil::ResizeControl(hPage, box, 15, 0);
    DialogUtil::ResizeControl(hPage, 5131, 20, 0);
  }
  // Each hidden box closes its row: what lies below moves up by one row.
  RECT first{}, second{};
  DialogUtil::GetControlRect(hPage, rules::kLocks[0].box, &first);
  DialogUtil::GetControlRect(hPage, rules::kLocks[1].box, &second);
  const int row = second.top - first.top;
  const bool shown[rules::kLockCount] = {rules::BlackWhiteLockShown(model, s->installedOptions, s->pdlCode),
                                         IsLeanToneLockAvailable(),
                                         model.duplex,
                                         true,
                                         true,
                                         IsJobTabLockAvailable(),
                                         rules::SecurityLockShown(IsSecurePrintInstalled(), s->pdlCode)};
  for (int lock : {rules::kLockBlackWhite, rules::kLockSecurity, rules::kLockLeanTone, rules::kLockDuplex, rules::kLockJobTab}) {
    if (shown[lock]) continue;
    HWND box = GetDlgItem(hPage, rules::kLocks[lock].box);
    // The page is not shown yet: the box's own style tells whether it was hidden before.
    if (box == nullptr || (GetWindowLongW(box, GWL_STYLE) & WS_VISIBLE) == 0) continue;
    RECT hidden{};
    DialogUtil::GetControlRect(hPage, rules::kLocks[lock].box, &hidden);
    HideControl(hPage, rules::kLocks[lock].box);
    for (int other = 0; other < rules::kLockCount; ++other) {
      RECT r{};
      if (other != lock && DialogUtil::GetControlRect(hPage, rules::kLocks[other].box, &r) && r.top > hidden.top) {
        DialogUtil::MoveControl(hPage, rules::kLocks[other].box, 0, -row);
      }
    }
    for (int id : {kLockFrame, kLockPasswordCaption, kLockPassword}) DialogUtil::MoveControl(hPage, id, 0, -row);
  }
  for (int i = 0; i < rules::kLockCount; ++i) Check(hPage, rules::kLocks[i].box, m_locks[i]);
  if (IsNoLockSet()) Enable(hPage, kLockPassword, false);
  ReLayOutDlgControls(hPage, kHelpId);
}

bool CAdminDlg2::ConfirmLastLockOff(HWND hPage) {
  if (!IsNoLockSet() || !HasPasswordValue(qv::printerdata::kLockPasswordValue)) return true;
  {
    CIDTrkPsdConfDlg confirm;
    confirm.DoModal(hPage, m_pPrivate, m_pCollection);
  }
  s_pCurrent = this;
  if (HasPasswordValue(qv::printerdata::kLockPasswordValue)) {
    Check(hPage, kLockPassword, true);
    return false;
  }
  Check(hPage, kLockPassword, false);
  return true;
}

void CAdminDlg2::OnLockPageCommand(HWND hPage, WORD id) {
  const int lock = LockOfBox(id);
  if (lock >= 0) {
    m_locks[lock] = !m_locks[lock];
    // LeanTone and the security settings lock each other out.
    if (m_locks[lock] && (lock == rules::kLockLeanTone || lock == rules::kLockSecurity)) {
      const int other = lock == rules::kLockLeanTone ? rules::kLockSecurity : rules::kLockLeanTone;
      m_locks[other] = false;
      Check(hPage, rules::kLocks[other].box, false);
    }
    if (!ConfirmLastLockOff(hPage)) m_locks[lock] = !m_locks[lock];
    Check(hPage, id, m_locks[lock]);
    if (m_locks[lock]) {
      Enable(hPage, kLockPassword, true);
    } else if (IsNoLockSet()) {
      Enable(hPage, kLockPassword, false);
    }
    return;
  }
  if (id != kLockPassword) return;
  if (HasPasswordValue(qv::printerdata::kLockPasswordValue)) {
    CIDTrkPsdConfDlg confirm;
    confirm.DoModal(hPage, m_pPrivate, m_pCollection);
  } else {
    CIDTrkPsdSetDlg setPassword;
    setPassword.DoModal(hPage, m_pPrivate, m_pCollection);
  }
  s_pCurrent = this;
  Check(hPage, kLockPassword, HasPasswordValue(qv::printerdata::kLockPasswordValue));
}

void CAdminDlg2::OnLockPageDestroy() {
  PRINTER_SETUP_BLOCK* s = m_pSetup;
  if (s == nullptr) return;
  if (m_bOk) {
    for (int i = 0; i < rules::kLockCount; ++i) rules::SetLock(*s, i, m_locks[i]);
    NoteLockChange();
    return;
  }
  bool anyStored = false;
  for (const rules::LockRow& row : rules::kLocks) anyStored = anyStored || (s->guiLock & row.lockBit) != 0;
  if (!anyStored && HasPasswordValue(qv::printerdata::kLockPasswordValue)) ClearLockPassword();
}
