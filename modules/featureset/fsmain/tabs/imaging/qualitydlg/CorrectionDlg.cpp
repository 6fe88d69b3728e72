#include "CorrectionDlg.h"

#include "CApiUIManager.h"
#include "CColorCorrectSettingDlg.h"
#include "ColorReproduceDlg.h"
#include "DialogLayout.h"
#include "ICMSetting.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"

using namespace qv::quality;

thread_local CorrectionDlg* CorrectionDlg::s_pCurrent = nullptr;

namespace {

constexpr int kGroup = 1681, kAutomatic = 1686, kReproduction = 1006, kIcm = 1691, kIcmSettings = 1826;
constexpr int kIntent1 = 1828, kIntent2 = 1829, kIntent3 = 1830;
constexpr int kNone = 1687, kMonitor = 1683, kMonitorList = 1685, kMore = 1693, kInk = 1682, kInkList = 1689;
constexpr DWORD kSecurityLock = 1u << 18;

}  // namespace

INT_PTR CorrectionDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                               CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  m_bOk = m_bSaved = false;
  const INT_PTR answer = fsmain::ModalDialog<CorrectionDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

LONG CorrectionDlg::ColorUi() const { return qv::devmode::BaseFeature(m_pBaseFeatures, "ColorUIType"); }

bool CorrectionDlg::BlackAndWhite() const {
  return IsBlackAndWhite(m_pPrivate->colorMode, (m_pPrivate->colorModeFlags & (1u << 6)) != 0);
}

void CorrectionDlg::Save() {
  const MAIN_PRIVATE_DATA* m = m_pPrivate;
  m_saved.correction = m->colorCorrection;
  m_saved.monitor = m->colorAdjustOptions;
  m_saved.ink = m->word416;
  m_saved.monitorProfile = m->word424;
  m_saved.monitorSpace = m->word616;
  m_saved.reproduction = m->colorReproduction;
  for (size_t i = 0; i < m_saved.monitorValues.size(); ++i) m_saved.monitorValues[i] = m->dword620[i];
  m_saved.icmMethod = m_pDevMode->dmICMMethod;
  m_saved.icmIntent = m_pDevMode->dmICMIntent;
  m_bSaved = true;
}

void CorrectionDlg::Restore() {
  if (!m_bSaved) return;
  MAIN_PRIVATE_DATA* m = m_pPrivate;
  m->colorCorrection = m_saved.correction;
  m->colorAdjustOptions = m_saved.monitor;
  m->word416 = m_saved.ink;
  m->word424 = m_saved.monitorProfile;
  m->word616 = m_saved.monitorSpace;
  m->colorReproduction = m_saved.reproduction;
  for (size_t i = 0; i < m_saved.monitorValues.size(); ++i) m->dword620[i] = m_saved.monitorValues[i];
  m_pDevMode->dmICMMethod = m_saved.icmMethod;
  m_pDevMode->dmICMIntent = m_saved.icmIntent;
}

void CorrectionDlg::Apply(Correction choice) {
  CorrectionFields f{m_pPrivate->colorCorrection, m_pPrivate->colorAdjustOptions, m_pPrivate->colorReproduction,
                     m_pDevMode->dmICMMethod};
  ApplyCorrection(&f, choice, ReproductionFollowsCorrection(ColorUi()));
  m_pPrivate->colorCorrection = f.correction;
  m_pPrivate->colorAdjustOptions = f.monitor;
  m_pPrivate->colorReproduction = f.reproduction;
  m_pDevMode->dmICMMethod = f.icmMethod;
}

void CorrectionDlg::OnInitDialog(HWND hDlg) {
  if (!Ready()) return;
  // Cancel puts back what the job held before the dialog opened.
  Save();
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kGroup, 6441}, {kAutomatic, 6442}, {kReproduction, 6443}, {kIcm, 6444},  {kIcmSettings, 6445},  {kNone, 6446},
      {kMonitor, 6447}, {kMore, 6021},    {kInk, 6448},          {IDOK, 915},   {IDCANCEL, 916}};
  WCHAR title[401] = {};
  const LOCALIZE_TEXT_ENTRY kTitle[] = {{6440, title}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), kTitle, 1);
  if ((UILanguage() & 0xFF) == 17) SetDlgItemTextW(hDlg, kMore, u"...");
  m_pdl = m_pSetup->pdlCode;
  if (StoredCorrection(m_pPrivate->colorCorrection, 0, m_pdl) == Correction::kAutomatic) {
    Apply(Correction::kNoCorrection);
    Enable(hDlg, {kIcmSettings}, false);
  }
  ApplyEnablingRules(hDlg);
  ApplyRowRules(hDlg);
  const LONG ui = ColorUi();
  if (ui == 1 || ui == 2) {
    WORD profile = m_pPrivate->word424 & 0xFu;
    FillList(hDlg, kMonitorList, kMonitorProfiles, MonitorItemCount(ui));
    if (ui == 2 && profile != 1) profile = 1;
    profile = SelectByData(hDlg, kMonitorList, profile);
    m_pPrivate->word424 = static_cast<WORD>((m_pPrivate->word424 & ~0xFu) | (profile & 0xFu));
    PlaceMoreButton(hDlg);
    FillList(hDlg, kInkList, kInkProfiles, InkItemCount(ui));
    const WORD ink = SelectByData(hDlg, kInkList, m_pPrivate->word416 & 7u);
    m_pPrivate->word416 = static_cast<WORD>((m_pPrivate->word416 & ~7u) | (ink & 7u));
  }
  if ((m_pSetup->lockFlags & kSecurityLock) != 0) {
    Enable(hDlg, {kIcm, kIcmSettings, kNone, kMonitor, kMonitorList, kMore, kInk, kInkList}, false);
  } else {
    ApplyEnablingRules(hDlg);
  }
  CompactRows(hDlg);
  SendDlgItemMessageW(hDlg, kMonitorList, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
  ReLayOutDlgControls(hDlg, kHelpId);
  if ((UILanguage() & 0xFF) == 25) SendDlgItemMessageW(hDlg, kMonitorList, CB_SETDROPPEDWIDTH, 135, 0);
  ShowWindow(hDlg, SW_SHOW);
}

void CorrectionDlg::ApplyEnablingRules(HWND hDlg) {
  const LONG ui = ColorUi();
  Enable(hDlg, {kIcm, kNone, kMonitor}, true);
  if (ui == 1 && m_pdl != 3) {
    Enable(hDlg, {kInk, kInkList}, false);
  } else if (ui >= 4 && ui <= 7) {
    Enable(hDlg, {kMonitor, kMonitorList, kMore, kInk, kInkList}, false);
  } else {
    Enable(hDlg, {kInk}, true);
    Enable(hDlg, {kInkList}, (m_pPrivate->colorCorrection & 4u) != 0);
  }
  const bool custom = (m_pPrivate->word424 & 0xFu) == kCustomMonitor;
  switch (StoredCorrection(m_pPrivate->colorCorrection, m_pPrivate->colorAdjustOptions, m_pdl)) {
    case Correction::kNoCorrection:
    case Correction::kAutomatic:
      // Automatic comes only from a black-and-white job: nothing depends on the choice then.
      Enable(hDlg, {kReproduction, kIcmSettings, kMonitorList, kInkList, kMore}, false);
      break;
    case Correction::kIcm:
      Enable(hDlg, {kReproduction, kMonitorList, kInkList, kMore}, false);
      Enable(hDlg, {kIcmSettings}, true);
      break;
    case Correction::kMonitor:
      Enable(hDlg, {kReproduction, kIcmSettings, kInkList}, false);
      Enable(hDlg, {kMonitorList}, true);
      Enable(hDlg, {kMore}, custom);
      break;
    case Correction::kInk:
      Enable(hDlg, {kReproduction, kIcmSettings, kMonitorList, kMore}, false);
      Enable(hDlg, {kInkList}, true);
      break;
    case Correction::kNone: break;
  }
}

void CorrectionDlg::FitGroupTo(HWND hDlg, int id) {
  const int dy = BottomOf(hDlg, id) + 11 - BottomOf(hDlg, kGroup);
  DialogUtil::ResizeControl(hDlg, kGroup, 0, dy);
  MoveControls(hDlg, {IDOK, IDCANCEL}, dy);
  GrowDialog(hDlg, dy);
}

void CorrectionDlg::ApplyRowRules(HWND hDlg) {
  const LONG ui = ColorUi();
  if (ui == 1) {
    Show(hDlg, {kInk, kInkList}, true);
  } else if (ui == 2) {
    Show(hDlg, {kInk, kInkList}, m_pdl == 3);
    FitGroupTo(hDlg, m_pdl == 3 ? kInkList : kMonitorList);
  } else if (ui >= 3 && ui <= 7) {
    HideAndDisable(hDlg, {kMonitor, kMonitorList, kMore, kInk, kInkList});
    FitGroupTo(hDlg, kNone);
  }
  int checked = 0;
  const DWORD c = m_pPrivate->colorCorrection;
  if ((c & 8u) != 0) {
    if (BlackAndWhite()) {
      // Black and white prints without system correction: the choice goes back to automatic.
      Apply(Correction::kAutomatic);
    } else {
      checked = kIcm;
      WORD& mode = m_pPrivate->colorReproduction;
      if (ReproductionFollowsCorrection(ui) && (mode == 0 || mode == 100)) mode = 21;
    }
  } else if ((c & 2u) != 0) {
    checked = kNone;
  } else if ((c & 4u) != 0 && m_pdl == 3) {
    checked = kInk;
  } else if ((m_pPrivate->colorAdjustOptions & 1u) != 0) {
    checked = kMonitor;
  }
  CheckOnly(hDlg, {kAutomatic, kIcm, kNone, kMonitor, kInk}, checked);
}

void CorrectionDlg::FillList(HWND hDlg, int id, const ListItem* items, int count) {
  HWND list = GetDlgItem(hDlg, id);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  CApiPrinterData* pd = PrinterData();
  for (int i = 0; i < count && pd != nullptr; ++i) {
    WCHAR text[401] = {};
    pd->GetString(items[i].text, text, 400, nullptr, false, 0);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) return;
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), items[i].value);
  }
}

WORD CorrectionDlg::SelectByData(HWND hDlg, int id, WORD value) {
  HWND list = GetDlgItem(hDlg, id);
  const LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0);
  if (n <= 0) return value;
  for (LRESULT i = 0; i < n; ++i) {
    if (static_cast<WORD>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == value) {
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return value;
    }
  }
  // A value the list does not offer becomes its first item's.
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  return static_cast<WORD>(SendMessageW(list, CB_GETITEMDATA, 0, 0));
}

WORD CorrectionDlg::CurrentData(HWND hDlg, int id) const {
  const LRESULT at = SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0);
  return at < 0 ? WORD{0} : static_cast<WORD>(SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

void CorrectionDlg::PlaceMoreButton(HWND hDlg) {
  if (ColorUi() == 1) {
    Show(hDlg, {kMore}, true);
    Enable(hDlg, {kMore}, (m_pPrivate->word424 & 0xFu) == kCustomMonitor);
    return;
  }
  const RECT more = RectOf(hDlg, kMore);
  Show(hDlg, {kMore}, false);
  if (!RightToLeft()) DialogUtil::ResizeControl(hDlg, kMonitorList, more.right - RectOf(hDlg, kMonitorList).right, 0);
}

void CorrectionDlg::CompactRows(HWND hDlg) {
  // The Automatic and Color Reproduction buttons never show: the Monitor row takes the None
  // button's place and None goes up into Automatic's.
  HideAndDisable(hDlg, {kAutomatic, kReproduction});
  const int toNone = TopOf(hDlg, kNone) - TopOf(hDlg, kMonitor);
  MoveControls(hDlg, {kMonitor, kMonitorList, kMore, kInk, kInkList, IDOK, IDCANCEL}, toNone);
  GrowDialog(hDlg, toNone);
  MoveControls(hDlg, {kNone}, TopOf(hDlg, kAutomatic) - TopOf(hDlg, kNone));
  // The intent buttons live in the ICM settings: the rows below close the gap they leave.
  HideAndDisable(hDlg, {kIntent1, kIntent2, kIntent3});
  const int gap = BottomOf(hDlg, kIcm) - BottomOf(hDlg, kIntent3);
  MoveControls(hDlg, {kMonitor, kMonitorList, kMore, kInk, kInkList, IDOK, IDCANCEL}, gap);
  GrowDialog(hDlg, gap);
}

void CorrectionDlg::OnChoice(HWND hDlg, WORD id) {
  switch (id) {
    case kNone:
      Apply(Correction::kNoCorrection);
      Enable(hDlg, {kIcmSettings, kReproduction, kMonitorList, kInkList, kMore}, false);
      break;
    case kIcm: {
      Apply(Correction::kIcm);
      CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
      Enable(hDlg, {kIcmSettings}, host == nullptr || host->GetSheetKind() != 3);
      Enable(hDlg, {kReproduction, kMonitorList, kInkList, kMore}, false);
      break;
    }
    case kMonitor: {
      Apply(Correction::kMonitor);
      Enable(hDlg, {kIcmSettings, kInkList}, false);
      Enable(hDlg, {kMonitorList}, true);
      const WORD profile = CurrentData(hDlg, kMonitorList);
      m_pPrivate->word424 = static_cast<WORD>((m_pPrivate->word424 & ~0xFu) | (profile & 0xFu));
      Enable(hDlg, {kMore}, profile == kCustomMonitor);
      break;
    }
    case kInk: {
      Apply(Correction::kInk);
      Enable(hDlg, {kIcmSettings, kMonitorList, kMore}, false);
      Enable(hDlg, {kInkList}, true);
      const WORD ink = CurrentData(hDlg, kInkList);
      m_pPrivate->word416 = static_cast<WORD>((m_pPrivate->word416 & ~7u) | (ink & 7u));
      break;
    }
    default: return;
  }
  MarkChanged(m_pPanel);
}

void CorrectionDlg::OnListChange(HWND hDlg, WORD id) {
  if (id == kMonitorList) {
    const WORD profile = CurrentData(hDlg, kMonitorList);
    if (profile == (m_pPrivate->word424 & 0xFu)) return;
    m_pPrivate->word424 = static_cast<WORD>((m_pPrivate->word424 & ~0xFu) | (profile & 0xFu));
    Enable(hDlg, {kMore}, profile == kCustomMonitor);
  } else {
    const WORD ink = CurrentData(hDlg, kInkList);
    if (ink == (m_pPrivate->word416 & 7u)) return;
    m_pPrivate->word416 = static_cast<WORD>((m_pPrivate->word416 & ~7u) | (ink & 7u));
  }
  MarkChanged(m_pPanel);
}

void CorrectionDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (id == IDOK || id == IDCANCEL) {
    m_bOk = id == IDOK;
    EndDialog(hDlg, m_bOk ? 1 : 0);
    return;
  }
  if (!Ready()) return;
  switch (id) {
    case kNone: case kIcm: case kMonitor: case kInk: OnChoice(hDlg, id); return;
    case kMonitorList: case kInkList:
      if (code == CBN_SELCHANGE) OnListChange(hDlg, id);
      return;
    case kReproduction:
      if (code == BN_CLICKED) ColorReproduceDlg().DoModal(hDlg, m_pPrivate, m_pCollection, m_pPanel);
      return;
    case kIcmSettings:
      if (code == BN_CLICKED) ICMSetting().DoModal(hDlg, m_pPrivate, m_pCollection, m_pPanel);
      return;
    case kMore:
      if (code == BN_CLICKED) CColorCorrectSettingDlg().DoModal(hDlg, m_pPrivate, m_pCollection);
      return;
    default: return;
  }
}

void CorrectionDlg::OnDestroy(HWND) {
  if (!Ready() || !m_bSaved) return;
  if (!m_bOk) {
    Restore();
    return;
  }
  const bool follows = ReproductionFollowsCorrection(ColorUi());
  const DWORD c = m_pPrivate->colorCorrection;
  if ((c & 1u) != 0) {
    m_pDevMode->dmICMMethod = 1;
    m_pDevMode->dmICMIntent = 3;
  } else if ((c & 8u) != 0) {
    m_pDevMode->dmICMMethod = 2;
    if (follows) m_pPrivate->colorReproduction = 21;
  } else {
    m_pDevMode->dmICMMethod = 1;
    m_pDevMode->dmICMIntent = 3;
    if (follows) m_pPrivate->colorReproduction = 100;
  }
}
