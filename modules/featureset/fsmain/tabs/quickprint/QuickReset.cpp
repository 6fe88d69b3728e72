// The Quick Print page's Reset: the quick settings of the shown groups compared with the
// printer's stored defaults (the button is enabled only while one differs), and brought back to
// them.

#include "CApiUIManager.h"
#include "CPanelDlg.h"
#include "QuickPrintPage.h"
#include "QuickSettings.h"
#include "ResetDefaults.h"
#include "TabSections.h"
#include "platform/controls.h"
#include "platform/registry.h"
#include "private_section.h"

using qv::tabs::Bit;
using qv::tabs::TakeBits;

namespace {

enum Slot { kOrientation, kColour, kCollate, kDuplex, kNup, kLeanTone, kStaple, kPunch };

constexpr int kReset = 5124;
constexpr DWORD kMonoLock = 0x80;
constexpr DWORD kPosterBit = 1u << 28;

template <typename T>
bool Differs(T a, T b, unsigned long long mask) {
  return ((static_cast<unsigned long long>(a) ^ static_cast<unsigned long long>(b)) & mask) != 0;
}


}  // namespace

MAIN_PRIVATE_DATA* CControlSetQuickPrint::DefaultSection(DEVMODEW** publicPart) {
  if (publicPart != nullptr) *publicPart = nullptr;
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || !LoadSpoolerDevMode()) return nullptr;
  PRIVATE_SECTION_HEADER* h = pd->FindPrivateDataW(m_pSpoolerDevMode, PRIVATE_DATA_ID_MAIN, 0);
  if (h == nullptr || h->dwSize < sizeof(MAIN_PRIVATE_DATA)) return nullptr;
  if (publicPart != nullptr) *publicPart = m_pSpoolerDevMode;
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(h);
}

bool CControlSetQuickPrint::QuickSettingsEqualDefaults() {
  if (!CachePointers()) return true;
  DEVMODEW* defDm = nullptr;
  const MAIN_PRIVATE_DATA* d = DefaultSection(&defDm);
  if (d == nullptr || defDm == nullptr) return true;
  const MAIN_PRIVATE_DATA* m = m_pMain;
  const BYTE* shown = m_shownGroups;
  const bool booklet = Booklet();
  if (shown[kOrientation] && (m_pDevMode->dmOrientation != defDm->dmOrientation || Differs(m->flags, d->flags, 0x4))) {
    return false;
  }
  const bool monoLocked = (m_pSetup->lockFlags & kMonoLock) != 0 && m->unlocked == 0;
  if (shown[kColour] && !monoLocked && m->colorMode != d->colorMode) return false;
  if (shown[kCollate] && Differs(m->flags, d->flags, 0x88)) return false;
  if (shown[kDuplex]) {
    if (Has("ManualDuplexSupport") ? Differs(m->duplexFlags, d->duplexFlags, 0x2)
                                   : (!booklet && Differs(m->duplexFlags, d->duplexFlags, 0x1))) {
      return false;
    }
    if (!booklet && m->duplexBinding != d->duplexBinding) return false;
  }
  if (shown[kNup] && !booklet && m->pagesPerSheet != d->pagesPerSheet) return false;
  if (shown[kLeanTone] && quickprint::LeanToneLevel(m) != PrintModeAfterReset(m_pData, m, quickprint::LeanToneLevel(d))) {
    return false;
  }
  if (shown[kStaple] && Differs(m->staple, d->staple, 0xFEFF)) return false;
  if (shown[kPunch] && (Differs(m->punch, d->punch, 0x8000) ||
                        (Bit(m->punch, 15) && Bit(d->punch, 15) && Differs(m->punch, d->punch, 0x3FFF)))) {
    return false;
  }
  return !(Has("LongEdgeFeedSupport") && Differs(m->flags, d->flags, 1u << 29));
}

void CControlSetQuickPrint::UpdateResetButton() {
  if (!m_bDocumentMode) return;
  if (QuickSettingsEqualDefaults()) {
    m_bResetPending = false;
    Enable(kReset, false);
  } else if (m_bResetAllowed) {
    m_bResetPending = true;
    Enable(kReset, true);
  }
}

void CControlSetQuickPrint::TakeDefaultBin(const MAIN_PRIVATE_DATA& def) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m->outputBinIndex == 0 && m->outputBinIndex == def.outputBinIndex) return;
  TakeBits(m->mailbox, def.mailbox, 0x1000);
  m->outputBinIndex = def.outputBinIndex;
  m_nCurrentBin = def.outputBinIndex;
  if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateDestination3D();
  ApplyOutputBin();
  if (m->outputBinIndex == 0) ChooseFinishingBins(0);
}

void CControlSetQuickPrint::RestoreDefaults() {
  if (!CachePointers()) return;
  DEVMODEW* defDm = nullptr;
  MAIN_PRIVATE_DATA* found = DefaultSection(&defDm);
  if (found == nullptr || defDm == nullptr) return;
  // The stored DEVMODE may be taken again by the rules below: work on a copy.
  const MAIN_PRIVATE_DATA d = *found;
  const short defOrientation = defDm->dmOrientation;
  MAIN_PRIVATE_DATA* m = m_pMain;
  const BYTE* shown = m_shownGroups;

  TakeBits(m->flags, d.flags, 1u << 29);
  m->duplexChosen = d.duplexChosen;

  const bool stitching = Booklet() && LoadOutputBinRecord() && OutputBinCopy()->Finisher != 0 && LoadFinisherRecord() &&
                         FinisherCopy()->BookletStitch != 0;
  if (Booklet() && stitching) {
    qv::tabs::TakeDefaultBooklet(*m, *m_pSetup, d);
    TakeDefaultBin(d);
  } else if (Booklet()) {
    m->pagesPerSheet = 2;
    m_pSetup->vpdlOptions |= 0x8000u;
    m->layoutFlags = (m->layoutFlags | 0x8u) & ~0x1u;
    m->layoutOrder = 12;
  } else if (shown[kNup]) {
    m->pagesPerSheet = d.pagesPerSheet;
    m_pSetup->vpdlOptions = static_cast<WORD>(m->pagesPerSheet != 1 ? (m_pSetup->vpdlOptions | 0x8000u)
                                                                    : (m_pSetup->vpdlOptions & ~0x8000u));
    m->layoutOrder = d.layoutOrder;
    TakeBits(m->layoutFlags, d.layoutFlags, 0x9);
  }
  if (shown[kOrientation]) {
    m_pDevMode->dmOrientation = defOrientation;
    TakeBits(m->flags, d.flags, quickprint::kRotated);
  }
  if (shown[kColour] && m->colorMode != d.colorMode) {
    m->colorMode = d.colorMode;
    UpdateLeanToneState();
  }
  if (shown[kCollate]) {
    if (Differs(m->flags, d.flags, quickprint::kCollate)) {
      TakeBits(m->flags, d.flags, quickprint::kCollate);
      qv::tabs::TakeDefaultStaple(*m, d);
      qv::tabs::TakeDefaultSeparation(*m, d);
      ApplyCollateRule();
    }
    TakeBits(m->flags, d.flags, quickprint::kReverseOrder);
  }
  if (shown[kDuplex]) {
    if (Has("ManualDuplexSupport")) {
      TakeBits(m->duplexFlags, d.duplexFlags, 0xE);
      m->duplexFlags &= static_cast<WORD>(~0x1u);
      m->duplexBinding = d.duplexBinding;
    } else {
      TakeBits(m->duplexFlags, d.duplexFlags, 0x1);
      m->duplexFlags &= static_cast<WORD>(~0x2u);
      m->duplexBinding = d.duplexBinding;
      if (Has("SoftBookletSupport")) {
        ApplyDuplexUnitRules();
        if (Booklet()) {
          m->duplexFlags |= 0x1u;
          m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | 3u);
        }
      } else {
        if (CanUseDuplex()) {
          m->duplexFlags |= 0x8u;
        } else {
          m->duplexFlags &= static_cast<WORD>(~0x9u);
        }
        ApplyDuplexUnitRules();
      }
    }
    ApplySettingRules();
    if ((m->duplexFlags & 0x3u) != 0) {
      // Printing on both sides ends a poster.
      qv::tabs::PosterToOneTile(m_pData->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
      m->flags &= ~kPosterBit;
    }
  }
  if (shown[kLeanTone] && Differs(m->flags, d.flags, quickprint::kLeanToneMask)) {
    qv::tabs::TakeDefaultPrintMode(*m, d);
    ApplyPrintModeRules(m_pData, m);
    m_bLeanToneChecked = quickprint::LeanToneLevel(m) != 0;
    UpdateLeanToneState();
  }
  if (shown[kStaple]) {
    TakeBits(m->staple, d.staple, 0xFFFF);
    if (Bit(m->staple, 9) && Bit(m->flags, 10)) TakeBits(m->flags, d.flags, 0xC00);
  }
  if (shown[kPunch]) TakeBits(m->punch, d.punch, 0xFFFF);
  if (shown[kStaple] || shown[kPunch]) {
    if (stitching) qv::tabs::TakeDefaultBooklet(*m, *m_pSetup, d);
    TakeDefaultBin(d);
  }
  ApplyCollateRule();
  if (LoadOutputBinRecord()) {
    switch (RulePrivateFlag08()) {
      case 2: m->flags |= quickprint::kReverseOrder; break;
      case 0: m->flags &= ~quickprint::kReverseOrder; break;
      default: break;
    }
  }
  ApplySettingRules();
  InvalidateIcons({kOrientation, kColour, kCollate, kDuplex, kNup, kLeanTone, kStaple, kPunch});
  PanelAfterReset();
  Enable(kReset, false);
}

void CControlSetQuickPrint::PanelAfterReset() {
  CPanelDlg* p = m_pPanelDlg;
  if (p == nullptr) return;
  p->RedrawSettingsList();
  DEVMODEW* defDm = nullptr;
  if (const MAIN_PRIVATE_DATA* d = DefaultSection(&defDm)) {
    WCHAR name[33] = {};
    ToWide(name, 33, d->profileName, false);
    m_pData->SetPrinterRegData("Qv_CurrProfileNameApp", REG_SZ, name,
                               static_cast<DWORD>((std::char_traits<WCHAR>::length(name) + 1) * sizeof(WCHAR)));
  }
  p->UpdateProfile(1);
  p->RefreshView();
  p->ClearSettingsList();
}

void CControlSetQuickPrint::OnResetButton() {
  if (!m_bDocumentMode || !m_bInitialized) return;
  RestoreDefaults();
  PostPageChanged();
  m_bResetPending = false;
  Enable(kReset, false);
  PanelAfterReset();
  if (HWND rotated = GetDlgItem(m_hPage, 1929)) SetFocus(rotated);
  if (m_bPainted) AfterReset();
}
