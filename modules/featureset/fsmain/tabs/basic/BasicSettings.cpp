// The Basic page's orientation, copies, collation, duplex, print preview and Restore Default.
#include <algorithm>
#include <cstring>

#include "CControlSetBasic.h"
#include "CPanelDlg.h"
#include "ResetDefaults.h"
#include "TabSections.h"
#include "constraint/CDMConstraint.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "printer_setup.h"
#include "private_section.h"

using qv::tabs::Bit;
using qv::tabs::TakeBits;
using namespace basic_id;

namespace {

// A missing control makes GetDlgItem return null, and ShowWindow then fails harmlessly, so the id
// lists below may name controls that a given page lacks.
void Show(HWND page, int id, bool on) { ShowWindow(GetDlgItem(page, id), on ? SW_SHOW : SW_HIDE); }

}  // namespace

// ---- orientation ----

void CControlSetBasic::ShowOrientation() {
  if (m_hPage == nullptr || m_pDevMode == nullptr) return;
  CheckRadioButton(m_hPage, kPortrait, kLandscape, m_pDevMode->dmOrientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait);
}

// Choosing the orientation already set returns before MarkChanged, so it doesn't count as a
// change. The new value goes into the DEVMODE before the punch rules run and the print size list
// is rebuilt.
void CControlSetBasic::OnOrientation(short orientation) {
  if (m_pDevMode->dmOrientation == orientation) return;
  MarkChanged();
  m_pDevMode->dmOrientation = orientation;
  ApplyPunchOrientationRules();
  RebuildPrintSizeList(false);
}

// Bit 1 is kept equal to bit 2, which is the one that toggles. From flags 0 the first click gives
// 4 and then 6; the second gives 2 and then 0. Code that sets one of the two bits here must set
// the other.
void CControlSetBasic::OnRotated() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  m->flags ^= 1u << 2;
  m->flags = Bit(m->flags, 2) ? (m->flags | 2u) : (m->flags & ~2u);
  MarkChanged();
}

// ---- copies and collation ----

void CControlSetBasic::OnCopiesEdit(int notification) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  HWND edit = GetDlgItem(m_hPage, kCopies);
  // The copy count lives in four places: the member, the private data, the DEVMODE and the spin
  // control. This lambda writes them together so that they can't drift apart. It leaves the edit
  // text alone, because rewriting that while the user types would move the caret.
  auto store = [&](int v) {
    m_nCopies = v;
    m->copies = static_cast<WORD>(v);
    m_pDevMode->dmCopies = static_cast<SHORT>(v);
    SendDlgItemMessageW(m_hPage, kCopiesSpin, UDM_SETPOS32, 0, v);
  };
  WCHAR text[16] = {};
  // The count passed to GetWindowTextW includes the terminator, hence the + 1. The buffer holds 16
  // characters, so kCopiesChars must not exceed 15.
  GetWindowTextW(edit, text, kCopiesChars + 1);
  // An empty box is tolerated while the user is typing and becomes 1 only when the focus leaves.
  // Text that isn't empty needs nothing here, since it was stored as it was typed.
  if (notification == EN_KILLFOCUS) {
    if (text[0] == 0) {
      store(1);
      SetWindowTextW(edit, u"1");
      SendMessageW(edit, EM_SETSEL, 4, 4);
    }
    return;
  }
  long v = 0;
  bool any = false;
  // Characters other than digits are skipped, not treated as the end of the number, so "1a2" reads
  // as 12. Without a single digit the text has no value and the previous count stays in force.
  for (int i = 0; i < kCopiesChars && text[i] != 0; ++i) {
    if (text[i] >= u'0' && text[i] <= u'9') {
      v = v * 10 + (text[i] - u'0');
      any = true;
    }
  }
  // Comparing with m_nCopies also ends the echo of the code's own writes: the count is stored
  // before the text is corrected, so a notification raised by that correction finds the same value
  // and stops here.
  if (!any || v == m_nCopies) return;
  MarkChanged();
  bool corrected = false;
  // The upper limit is applied before the lower one, so the result is at least 1 even when
  // m_nMaxCopies is 0: 5 becomes 0 and then 1. In the other order a 0 could be left in the
  // DEVMODE.
  if (v > m_nMaxCopies) v = m_nMaxCopies, corrected = true;
  if (v == 0) v = 1, corrected = true;
  store(static_cast<int>(v));
  if (corrected) {
    SetDlgItemInt(m_hPage, kCopies, static_cast<UINT>(v), FALSE);
    SendMessageW(edit, EM_SETSEL, 4, 4);
  }
  UpdateCollate();
}

// This toggles the stored choice in bit 7 without running the forcing rules. That suits a click,
// because UpdateCollate disables the box whenever collation is forced.
void CControlSetBasic::OnCollate() {
  MarkChanged();
  m_pMain->flags ^= 1u << 7;
  SendDlgItemMessageW(m_hPage, kCopiesSpin, UDM_SETRANGE32, 1, std::max(1, m_nMaxCopies));
}

void CControlSetBasic::OnReverse() {
  MarkChanged();
  m_pMain->flags ^= 1u << 3;
  UpdateCollate();
}

// Works out whether something in the job demands collation and leaves the answer in
// m_bCollateForced. It changes neither the settings nor a control; UpdateCollate turns the answer
// into flags and a greyed box.
void CControlSetBasic::UpdateCollateForced() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  const DWORD options = setup != nullptr ? setup->installedOptions : 0;
  // A job kept on the device (stored with bit 20) in quick-copy (1) or proof-and-hold (3) mode.
  const bool stored = Bit(m->jobStorage, 20);
  // The low 20 bits hold the storage mode and bit 20 says that the job is stored. With jobStorage
  // 0x100003, stored is true and the mode is 3, which forces collation if NewXJRT is present and
  // option bit 2 is installed. With 0x000003 the mode is the same, but the job isn't stored and
  // this reason drops out.
  const DWORD storageMode = m->jobStorage & 0xFFFFFu;
  const LONG stapleType = Feature("QWStapleType");
  const bool stapleTypeRule = stapleType == 3 || stapleType == 4 || stapleType == 5;
  // Both records may be absent, so each pointer is tested before it is read. As a lambda placed
  // behind stapleTypeRule, the lookup is made only for staple types 3, 4 and 5.
  auto destinationStaplesBooklets = [&] {
    const MD_OUTPUT_BIN* bin = BinRecord(m->outputBinIndex);
    const MD_FINISHER* f = BinFinisher(m->outputBinIndex);
    return f != nullptr && f->Staple != 0 && bin != nullptr && bin->ValueID == 34;
  };
  // Any one of these reasons is enough. Several are settings that other handlers here change:
  // print preview, booklet, and the poster mark in bit 28 of flags. A handler that changes one of
  // them must call UpdateCollate afterwards, or the box keeps showing the old answer.
  bool forced = CDMConstraint::IsBufferingReq(m_pBase, reinterpret_cast<const BYTE*>(m), setup) || Bit(m->staple, 9) ||
                Bit(m->flags, 10) || Bit(m->flags, 6) ||
                (!Has("QWPageInsertSupport") && m_pDevMode->dmMediaType == DMMEDIA_TRANSPARENCY &&
                 Bit(m->transparencyFlags, 0)) ||
                (Has("NewXJRT") && Bit(options, 2) && stored && (storageMode == 1 || storageMode == 3)) ||
                Bit(m->flags, 28) || Bit(m->bookletFlags, 0) || m->printPreview != 0 ||
                (stapleTypeRule && destinationStaplesBooklets());
  // Reached only when no reason above applied. The disk must be supported and either standard or
  // installed (option bit 1). Staple types 3 to 5 then force collation for stored jobs except in
  // modes 8 and 9: 0x100001 forces it, 0x100008 doesn't. Otherwise HDQWMode rules it out, and
  // without that option bit 5 decides whether the stored mark or bit 30 of jobOptions counts.
  if (!forced) {
    // The device collates a job it holds on its hard disk.
    if (!Has("HardDiskSupport") || (!Has("HardDiskStandard") && !Bit(options, 1))) {
      forced = false;
    } else if (stapleTypeRule) {
      forced = stored && storageMode != 8 && storageMode != 9;
    } else if (Has("HDQWMode")) {
      forced = false;
    } else {
      forced = Bit(options, 5) ? stored : Bit(m->jobOptions, 30);
    }
  }
  m_bCollateForced = forced;
}

// Bit 7 of flags is the collation setting and bit 15 marks it as forced. Forcing overwrites bit 7,
// and the user's earlier choice isn't kept: once the reason is gone the box is enabled again but
// stays checked. RestoreDefaults has to allow for this.
void CControlSetBasic::UpdateCollate() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr || m_hPage == nullptr) return;
  // The mark from the previous call is cleared first, because the rules are handed this same data
  // and should not see an old result in it.
  m->flags &= ~(1u << 15);
  UpdateCollateForced();
  if (m_bCollateForced) {
    m->flags |= (1u << 7) | (1u << 15);
    Check(kCollate, true);
    Enable(kCollate, false);
  } else {
    Check(kCollate, Bit(m->flags, 7));
    Enable(kCollate, true);
  }
  InvalidateRect(GetDlgItem(m_hPage, kPaperPicture), nullptr, TRUE);
  SendDlgItemMessageW(m_hPage, kCopiesSpin, UDM_SETRANGE32, 1, std::max(1, m_nMaxCopies));
}

// ---- duplex ----

bool CControlSetBasic::IsDuplexStandard() { return Has("DuplexStandard"); }

// Bit 0 of duplexFlags is automatic duplex and bit 1 manual duplex; either one counts as on. Only
// the low 14 bits of duplexBinding name the edge: 2 is the long edge and everything else counts as
// short. So 0x8002 still selects the long edge. The control 1938 stands for duplex off.
void CControlSetBasic::SetDuplexRadios() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  const bool on = Bit(m->duplexFlags, 0) || Bit(m->duplexFlags, 1);
  Check(kLongEdge, on && (m->duplexBinding & 0x3FFF) == 2);
  Check(kShortEdge, on && (m->duplexBinding & 0x3FFF) != 2);
  Check(1938, !on);
}

// Enables the controls to match the current flags, so the flags must be final before the call.
// Lock bit 14 keeps the duplex box itself disabled, while the edge choices depend only on duplex
// being on.
void CControlSetBasic::EnableDuplexControls() {
  const PRINTER_SETUP_BLOCK* setup = Setup();
  Enable(kDuplex, !(setup != nullptr && Bit(setup->lockFlags, 14)));
  const bool on = Bit(m_pMain->duplexFlags, 0) || Bit(m_pMain->duplexFlags, 1);
  Enable(kLongEdge, on);
  Enable(kShortEdge, on);
  if (!on) Enable(kManualDuplex, false);
  m_bDuplexGreyed = false;
  InvalidateRect(GetDlgItem(m_hPage, kDuplexPicture), nullptr, TRUE);
}

// Greys the controls but leaves the duplex flags and the duplex box's check mark as they are.
// Callers rely on this: a booklet shows duplex checked and greyed, while callers that want it off
// must clear the flag and the check mark themselves.
void CControlSetBasic::DisableDuplexControls() {
  for (int id : {1938, kDuplex, 1936, kLongEdge, kShortEdge}) Enable(id, false);
  if (Has("ManualDuplexSupport")) Check(kManualDuplex, false); else Show(m_hPage, kManualDuplex, false);
  Enable(kManualDuplex, false);
  m_bDuplexGreyed = true;
  InvalidateRect(GetDlgItem(m_hPage, kDuplexPicture), nullptr, TRUE);
}

void CControlSetBasic::ClearManualDuplex() {
  m_pMain->duplexFlags &= ~0x2u;
  Check(kDuplex, false);
  DisableDuplexControls();
}

// Bit 3 of duplexFlags says whether duplex is available. Without it manual duplex is switched off
// and the method stops. With it, the controls are enabled in general first and then narrowed to
// bit 1 alone, since EnableDuplexControls would also accept the automatic bit.
void CControlSetBasic::ShowManualDuplex() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  for (int id : {kDuplexCaption, kDuplex, kLongEdge, kShortEdge, kManualDuplex, kDuplexPicture}) Show(m_hPage, id, true);
  Enable(kManualDuplex, true);
  if (!Bit(m->duplexFlags, 3)) {
    ClearManualDuplex();
    return;
  }
  EnableDuplexControls();
  Check(kDuplex, Bit(m->duplexFlags, 1));
  SetDuplexRadios();
  const bool on = Bit(m->duplexFlags, 1);
  Enable(kManualDuplex, on);
  Enable(kLongEdge, on);
  Enable(kShortEdge, on);
  Check(kManualDuplex, on && Bit(m->duplexFlags, 2));
}

void CControlSetBasic::HideDuplexGroup() {
  // The mask 0x9 clears automatic duplex (bit 0) and its availability (bit 3), so a job can't stay
  // duplex while the user has no control to turn it off.
  m_pMain->duplexFlags &= ~0x9u;
  for (int id : {kDuplex, 1938, kLongEdge, kShortEdge, kManualDuplex, 1936, kDuplexPicture, kDuplexCaption}) {
    Show(m_hPage, id, false);
  }
}

// Visibility depends on whether the model can have duplex, enabling on whether bit 3 makes it
// available now. A model whose unit is unavailable therefore shows the group greyed, with the
// automatic bit cleared.
void CControlSetBasic::ShowDuplexGroup() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (!(m_bDuplexStandard || m_bDuplexSupported)) {
    HideDuplexGroup();
    return;
  }
  for (int id : {kDuplexCaption, kDuplex, kLongEdge, kShortEdge, kDuplexPicture}) Show(m_hPage, id, true);
  if (Bit(m->duplexFlags, 3)) {
    EnableDuplexControls();
    Check(kDuplex, Bit(m->duplexFlags, 0));
    SetDuplexRadios();
  } else {
    m->duplexFlags &= ~1u;
    Check(kDuplex, false);
    DisableDuplexControls();
  }
}

void CControlSetBasic::ApplyBookletDuplex() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (Bit(m->bookletFlags, 0)) {
    m->duplexFlags |= 1u;
    // The two top bits of duplexBinding are kept and the rest becomes 3, the short edge: 0x4002
    // turns into 0x4003. The flag and the binding are written before SetDuplexRadios, which reads
    // both.
    m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | 3u);
    DisableDuplexControls();
    Check(kDuplex, true);
    SetDuplexRadios();
  } else if (Bit(m->duplexFlags, 3)) {
    EnableDuplexControls();
  } else {
    DisableDuplexControls();
  }
}

// Settles automatic duplex against booklet when there is neither manual duplex nor soft booklet
// support. Duplex wins if both are chosen: duplexFlags 0x9 with bookletFlags 0x3 goes to the third
// case, which leaves bookletFlags 0x2. With duplexFlags 0x8 the booklet stays and duplex is
// greyed.
void CControlSetBasic::UpdateAutoDuplex() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const bool installed = m_bDuplexStandard || m_bDuplexInstalled;
  if (!m_bDuplexSupported && !m_bDuplexStandard) {
    HideDuplexGroup();
    return;
  }
  for (int id : {kDuplexCaption, kDuplex, kLongEdge, kShortEdge, kDuplexPicture}) Show(m_hPage, id, true);
  const bool available = Bit(m->duplexFlags, 3);
  // The flag is cleared before the radios are set, because they are drawn from it. Bit 3 is kept,
  // so duplex can be offered again once the obstacle is gone.
  auto off = [&] {
    m->duplexFlags &= ~1u;
    SetDuplexRadios();
    DisableDuplexControls();
  };
  const bool bookletAvailable = Bit(m->bookletFlags, 1);
  if (!m_bBookletSupported) {
    if (installed && available) {
      EnableDuplexControls();
      SetDuplexRadios();
    } else {
      off();
    }
  } else if (installed && available && bookletAvailable && !Bit(m->duplexFlags, 0) && Bit(m->bookletFlags, 0)) {
    // Under booklet the printer decides the sides: duplex stays off and cannot be chosen.
    off();
  } else if (installed && available) {
    // Duplex chosen, or booklet impossible: booklet goes.
    EnableDuplexControls();
    SetDuplexRadios();
    if (Bit(m->duplexFlags, 0) || !bookletAvailable) m->bookletFlags &= ~1u;
  } else {
    off();
    if (!bookletAvailable) m->bookletFlags &= ~1u;
  }
  // Last, because the cases above may have cleared bit 0.
  Check(kDuplex, Bit(m->duplexFlags, 0));
}

// Brings the duplex controls in line with the flags by one of three paths: manual duplex, soft
// booklet or automatic duplex. Callers change the flags first and then call this.
void CControlSetBasic::RefreshDuplex() {
  if (m_pMain == nullptr || m_hPage == nullptr) return;
  if (Has("ManualDuplexSupport")) {
    if (Bit(m_pMain->duplexFlags, 3)) {
      EnableDuplexControls();
      Enable(kManualDuplex, true);
      ShowManualDuplex();
    } else {
      ClearManualDuplex();
    }
  } else if (Has("SoftBookletSupport")) {
    Show(m_hPage, kManualDuplex, false);
    Enable(kManualDuplex, false);
    ShowDuplexGroup();
    // Must follow ShowDuplexGroup, which enables the controls whenever duplex is available. A
    // booklet then fixes duplex on the short edge and greys them again.
    ApplyBookletDuplex();
  } else {
    Show(m_hPage, kManualDuplex, false);
    Enable(kManualDuplex, false);
    UpdateAutoDuplex();
  }
  if (m_pPanelDlg != nullptr && m_pPanelDlg->IsShown()) {
    m_pPanelDlg->UpdateDocumentView();
    // The panel receives 0 for off, 2 for the long edge and 3 for the short edge. The value is
    // read from the check marks, not from the flags, so it is right only after the branches above
    // have updated the controls.
    const int x = IsDlgButtonChecked(m_hPage, kDuplex) == 0 ? 0 : (IsDlgButtonChecked(m_hPage, kLongEdge) != 0 ? 2 : 3);
    m_pPanelDlg->UpdateDuplex(x, false);
  }
}

void CControlSetBasic::SetUpDuplexGroup() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  // Manual and automatic duplex exclude each other on a page. Each path clears the other's bit:
  // 0x2 when manual duplex isn't supported, 0x1 when it is. A leftover bit would otherwise make
  // duplex count as on with no matching check mark.
  const bool manual = Has("ManualDuplexSupport"), soft = Has("SoftBookletSupport");
  if (!manual && !soft) {
    m->duplexFlags &= ~0x2u;
    Show(m_hPage, kManualDuplex, false);
    Enable(kManualDuplex, false);
    if (!Bit(m->bookletFlags, 0)) {
      if ((m_bDuplexInstalled || m_bDuplexStandard) && Bit(m->duplexFlags, 3)) EnableDuplexControls();
    } else {
      DisableDuplexControls();
    }
    Check(kDuplex, Bit(m->duplexFlags, 0));
    SetDuplexRadios();
  } else if (!manual) {
    m->duplexFlags &= ~0x2u;
    Show(m_hPage, kManualDuplex, false);
    Enable(kManualDuplex, false);
    if (Bit(m->bookletFlags, 0)) {
      m->duplexFlags |= 1u;
      m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | 3u);
    }
    ShowDuplexGroup();
    Check(kDuplex, Bit(m->duplexFlags, 0));
    SetDuplexRadios();
    // ShowDuplexGroup has just enabled the group if duplex is available, so the booklet's greying
    // has to come after it.
    if (Bit(m->bookletFlags, 0)) DisableDuplexControls();
  } else {
    // The order matters: the new label must be in place before KeepDuplexBoxInPage measures it,
    // and the picture rectangles are reset at the end because the controls around them may have
    // moved or changed.
    SetDlgItemTextW(m_hPage, kDuplex, Text(208).c_str());
    KeepDuplexBoxInPage();
    m->duplexFlags &= ~1u;
    if (!Bit(m->duplexFlags, 3)) {
      ClearManualDuplex();
    } else {
      EnableDuplexControls();
      Enable(kManualDuplex, true);
      ShowManualDuplex();
    }
    ResetPictureRects();
  }
}

// The click toggles the stored bit instead of reading the box, and the box is then set from the
// bits where a Show method runs.
void CControlSetBasic::OnDuplexCheck(int) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (Has("ManualDuplexSupport")) {
    m->duplexFlags ^= 0x2u;
    ShowManualDuplex();
    if (Bit(m->duplexFlags, 1)) {
      // Manual duplex and print preview exclude each other. Both the stored value and the member
      // are cleared, since OnPrintPreview toggles from the member and UpdateCollate reads the
      // stored value.
      m->printPreview = 0;
      m_bPreview = false;
      Check(kPreview, false);
      Enable(kPreview, false);
    } else {
      Enable(kPreview, true);
    }
  } else {
    m->duplexFlags ^= 0x1u;
    if (Has("SoftBookletSupport")) ShowDuplexGroup();
  }
  // Printing on both sides ends a poster. The poster section, the mark in bit 28 and the panel
  // change together. The mark has to be gone before UpdateCollate below, because it forces
  // collation.
  if ((Bit(m->duplexFlags, 0) || Bit(m->duplexFlags, 1)) && PosterLayout() != qv::tabs::kOneTile) {
    qv::tabs::WriteSection(PrinterData()->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, qv::tabs::kOneTile);
    m->flags &= ~(1u << 28);
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdatePoster(qv::tabs::kOneTile);
  }
  MarkChanged();
  ApplyPunchOrientationRules();
  SetDuplexRadios();
  const bool on = Bit(m->duplexFlags, 0) || Bit(m->duplexFlags, 1);
  Enable(kLongEdge, on);
  Enable(kShortEdge, on);
  ApplySettingRules();
  UpdateCollate();
  UpdateRotation();
  InvalidateRect(GetDlgItem(m_hPage, kDuplexPicture), nullptr, TRUE);
}

// Picking an edge also turns duplex on, manual or automatic by what the model supports. If bit 3
// says that duplex is unavailable, ShowManualDuplex or ShowDuplexGroup takes the bit away again.
void CControlSetBasic::OnDuplexBinding(WORD binding) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (Has("ManualDuplexSupport")) {
    m->duplexFlags |= 0x2u;
    ShowManualDuplex();
  } else {
    Show(m_hPage, kManualDuplex, false);
    Enable(kManualDuplex, false);
    m->duplexFlags |= 0x1u;
    ShowDuplexGroup();
  }
  if ((m->duplexBinding & 0x3FFF) != binding) {
    MarkChanged();
    // Only the low 14 bits change: 0x4002 with a binding of 3 gives 0x4003. The radios were last
    // set from the old edge, so they are set once more.
    m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | binding);
    SetDuplexRadios();
    ApplyPunchOrientationRules();
  }
  ApplySettingRules();
  UpdateCollate();
}

void CControlSetBasic::OnPrintPreview() {
  m_bPreview = !m_bPreview;
  m_pMain->printPreview = m_bPreview ? 1 : 0;
  // Print preview forces collation, so the rule runs after the new value is stored.
  UpdateCollate();
  MarkChanged();
}

// ---- defaults ----

const MAIN_PRIVATE_DATA* CControlSetBasic::StoredDefaults(DEVMODEW** ppStored) {
  CApiPrinterData* pd = PrinterData();
  DEVMODEW* stored = pd != nullptr ? pd->GetSpoolerDevModeW() : nullptr;
  if (stored == nullptr) return nullptr;
  const auto* d = reinterpret_cast<const MAIN_PRIVATE_DATA*>(pd->FindPrivateDataW(stored, PRIVATE_DATA_ID_MAIN, 0));
  // A block smaller than this structure is refused, because reading its later fields would run
  // past its end. The caller's pointer is written only on success, so callers start it at null.
  if (d == nullptr || d->header.dwSize < sizeof(MAIN_PRIVATE_DATA)) return nullptr;
  if (ppStored != nullptr) *ppStored = stored;
  return d;
}

// Compares what RestoreDefaults would put back, field by field, and mostly by single bits because
// the words also carry other state. Without stored defaults the answer is true: there is nothing
// to go back to. A setting added to one of the two methods must be added to the other, or the page
// may never count as being at its defaults.
bool CControlSetBasic::IsAtDefaults() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || m_pMain == nullptr || m_pDevMode == nullptr) return true;
  DEVMODEW* stored = nullptr;
  const MAIN_PRIVATE_DATA* d = StoredDefaults(&stored);
  if (d == nullptr) return true;
  const MAIN_PRIVATE_DATA* m = m_pMain;
  const DEVMODEW* dm = m_pDevMode;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  if (pd->IsUniversalDriver() && d->universalPaperId != 999 && d->universalPaperId != m->universalPaperId) return false;
  if (stored->dmOrientation != dm->dmOrientation || Bit(d->flags, 2) != Bit(m->flags, 2)) return false;
  if (!(setup != nullptr && Bit(setup->lockFlags, 0)) && d->sourceIndex != m->sourceIndex) return false;
  WORD defaultPaper = d->paperIndex;
  const LRESULT entries = SendDlgItemMessageW(m_hPage, kPrintSize, CB_GETCOUNT, 0, 0);
  // A default index beyond the list can't be selected, so it is replaced by the current one and
  // doesn't count as a difference. With 12 entries, a default of 12 is such a case and 11 is not.
  // A failed count is negative and skips the test.
  if (entries >= 0 && defaultPaper >= entries) defaultPaper = m->paperIndex;
  if (d->printSizeIndex != m->printSizeIndex || defaultPaper != m->paperIndex) return false;
  if (Has("MediaTypeSupport")) {
    WORD type = d->mediaTypeIndex;
    if (type == 0 && setup != nullptr && Bit(setup->installedOptions, 15) && !Has("UnspecifiedMTSupport")) type = 1;
    if (type != m->mediaTypeIndex) return false;
  }
  if ((d->mailbox & 0x1FFFu) != (m->mailbox & 0x1FFFu)) return false;
  if (stored->dmCopies != dm->dmCopies) return false;
  if (m_bDestinationPresent && d->outputBinIndex != m->outputBinIndex) return false;
  if (Bit(d->flags, 7) != Bit(m->flags, 7) || Bit(d->flags, 3) != Bit(m->flags, 3)) return false;
  // A booklet imposes its own duplex state and edge, so differences in them are ignored while it
  // is on. Manual duplex is still compared.
  const bool booklet = Bit(m->bookletFlags, 0);
  if (Has("ManualDuplexSupport")) {
    if (Bit(d->duplexFlags, 1) != Bit(m->duplexFlags, 1)) return false;
  } else if (!booklet && Bit(d->duplexFlags, 0) != Bit(m->duplexFlags, 0)) {
    return false;
  }
  if (!booklet && (d->duplexBinding & 0x3FFF) != (m->duplexBinding & 0x3FFF)) return false;
  if (Has("LongEdgeFeedSupport") && Bit(d->flags, 29) != Bit(m->flags, 29)) return false;
  // Bits 20 to 23 hold the print mode. It is compared with the mode a reset would really yield,
  // since that may differ from the stored one.
  if (((m->flags >> 20) & 0xFu) != PrintModeAfterReset(pd, m, (d->flags >> 20) & 0xFu)) return false;
  const bool bwLocked = setup != nullptr && Bit(setup->lockFlags, 7) && m->unlocked == 0;
  if ((d->colorMode & 7u) != (m->colorMode & 7u) && !bwLocked) return false;
  return d->printPreview == m->printPreview;
}

// A hidden button does nothing, even if the command arrives by another route. If the restore
// fails, the button stays enabled.
void CControlSetBasic::OnRestoreDefault() {
  if (PrinterData() == nullptr || !IsWindowVisible(GetDlgItem(m_hPage, kReset))) return;
  if (!RestoreDefaults()) return;
  // The focus passes over the disabled button to the print size.
  if (GetFocus() == GetDlgItem(m_hPage, kReset)) SetFocus(GetDlgItem(m_hPage, kPrintSize));
  Enable(kReset, false);
  UpdatePanelFor(kReset);
}

// Copies the stored defaults into the current settings and refreshes the page group by group. The
// null checks come before the first write, so a false result means that nothing was changed.
bool CControlSetBasic::RestoreDefaults() {
  CApiPrinterData* pd = PrinterData();
  DEVMODEW* stored = nullptr;
  const MAIN_PRIVATE_DATA* found = StoredDefaults(&stored);
  if (found == nullptr || m_pMain == nullptr || m_pDevMode == nullptr) return false;
  // The rules below may take the stored DEVMODE again, and the universal driver's paper is
  // settled on the defaults first: work on a copy.
  MAIN_PRIVATE_DATA d = *found;
  const short defaultOrientation = stored->dmOrientation;
  const short defaultCopies = stored->dmCopies;
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  PRINTER_SETUP_BLOCK* setup = Setup();
  const bool universal = pd->IsUniversalDriver();
  // Runs twice: once at the start, because later steps depend on the orientation, and again after
  // the print size list is rebuilt, to undo a turn made in between. Bit 9 of finishingEdge keeps
  // the current rotation.
  auto orientation = [&] {
    const bool turned = dm->dmOrientation != defaultOrientation;
    dm->dmOrientation = defaultOrientation;
    if (turned) ShowOrientation();
    if (!Bit(m->finishingEdge, 9)) {
      TakeBits(m->flags, d.flags, 1u << 2);
      Check(kRotated, Bit(m->flags, 2));
      InvalidateRect(GetDlgItem(m_hPage, kOrientationPicture), nullptr, TRUE);
    }
  };

  TakeBits(m->flags, d.flags, 1u << 29);
  m->duplexChosen = d.duplexChosen;
  // The chain relies on its order: the output bin record is loaded before its Finisher is read,
  // and the finisher record before BookletStitch.
  if (Bit(m->bookletFlags, 0) && setup != nullptr && LoadOutputBinRecord() && OutputBinCopy()->Finisher != 0 &&
      LoadFinisherRecord() && FinisherCopy()->BookletStitch != 0) {
    qv::tabs::TakeDefaultBooklet(*m, *setup, d);
  }
  orientation();
  if (!(setup != nullptr && Bit(setup->lockFlags, 0))) {
    m->sourceIndex = d.sourceIndex;
    if (const MD_MEDIA_SOURCE* r = SourceRecord(m->sourceIndex)) {
      WORD code = r->ValueID;
      // The upper 16 bits of a reassignment entry replace the source's own code: 0x01050002 yields
      // 0x0105.
      if (setup != nullptr && Bit(setup->installedOptions, 8) && m_pReassign != nullptr) code = static_cast<WORD>(m_pReassign[m->sourceIndex] >> 16);
      dm->dmDefaultSource = static_cast<SHORT>(code);
    }
  }
  if (Has("MediaTypeSupport")) {
    m->mediaTypeIndex = d.mediaTypeIndex;
    dm->dmMediaType = m_nTypes > 0 && m->mediaTypeIndex < m_nTypes ? static_cast<SHORT>(m_pTypes[m->mediaTypeIndex].ValueID)
                                                                    : MediaTypeWithoutList();
  }
  if (universal) TakeUniversalPaper(d);
  else m->printSizeIndex = d.printSizeIndex;
  SelectSourceItem();
  BuildMediaTypeList();
  SelectMediaTypeItem();
  m->paperIndex = d.paperIndex;
  TakeBits(m->scaleInfo, d.scaleInfo, 1u << 31);
  m->scalePercent = d.scalePercent;
  if (universal && Bit(m->scaleInfo, 31)) m->paperIndex = m->printSizeIndex;
  // Indexes below m_nModelSizes are model sizes with a code of their own; the rest are custom
  // sizes numbered from CUSTOM_PAPER_CODE_FIRST. With 40 model sizes, index 42 gives the first
  // code plus 2.
  if (m->paperIndex < m_nModelSizes) {
    if (const MD_MEDIA_SIZE* r = SizeRecord(m->paperIndex)) dm->dmPaperSize = static_cast<SHORT>(r->ValueID);
  } else {
    dm->dmPaperSize = static_cast<SHORT>(CUSTOM_PAPER_CODE_FIRST + (m->paperIndex - m_nModelSizes));
  }
  RebuildPrintSizeList(false);
  orientation();
  TakeBits(m->flags, d.flags, (1u << 3) | (1u << 7));
  qv::tabs::TakeDefaultStaple(*m, d);
  m->outputBinIndex = d.outputBinIndex;
  if (m_bDestinationPresent) {
    SelectDestinationItem();
    UpdateOutputOptions();
  }
  ApplySettingRules();
  qv::tabs::TakeDefaultSeparation(*m, d);
  UpdateCollate();

  SendDlgItemMessageW(m_hPage, kCopiesSpin, UDM_SETRANGE32, 1, std::max(1, m_nMaxCopies));
  dm->dmCopies = defaultCopies;
  // The DEVMODE keeps the stored count unchanged, because IsAtDefaults compares exactly that
  // field. The member, the private data and the page get the limited value: a stored 0 shows as 1.
  m_nCopies = std::clamp<int>(dm->dmCopies, 1, std::max(1, m_nMaxCopies));
  m->copies = static_cast<WORD>(m_nCopies);
  SendDlgItemMessageW(m_hPage, kCopiesSpin, UDM_SETPOS32, 0, m_nCopies);
  SetDlgItemInt(m_hPage, kCopies, static_cast<UINT>(m_nCopies), FALSE);
  SendDlgItemMessageW(m_hPage, kCopies, EM_SETSEL, 4, 4);

  m->duplexBinding = d.duplexBinding;
  if (Has("ManualDuplexSupport")) {
    const WORD unit = universal ? (CanUseDuplex() ? 0x8u : 0u) : (d.duplexFlags & 0x8u);
    // The low four bits are rebuilt: bits 1 and 2 from the defaults, bit 3 from unit, and bit 0
    // cleared. Current flags of 0x1B with defaults of 0x0A and a unit of 0x8 give 0x1A.
    m->duplexFlags = static_cast<WORD>((m->duplexFlags & ~0xFu) | (d.duplexFlags & 0x6u) | unit);
    Check(kDuplex, Bit(m->duplexFlags, 1));
  } else {
    m->duplexFlags = static_cast<WORD>((m->duplexFlags & ~0x3u) | (d.duplexFlags & 0x1u));
    if (!Has("SoftBookletSupport")) {
      if (CanUseDuplex()) m->duplexFlags |= 0x8u;
      else m->duplexFlags &= ~0x9u;
    }
    Check(kDuplex, Bit(m->duplexFlags, 0));
  }
  RefreshDuplex();
  if (Has("SoftBookletSupport") && !Has("ManualDuplexSupport")) SetDuplexRadios();
  if ((m->duplexFlags & 0x3u) != 0) {
    // Printing on both sides ends a poster.
    qv::tabs::PosterToOneTile(pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
    m->flags &= ~(1u << 28);
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdatePoster(qv::tabs::kOneTile);
  }

  TakeBits(m->mailbox, d.mailbox, 0x1FFFu);
  UpdateMailboxButton();
  TakeBits(m->colorMode, d.colorMode, 7u);
  if (((d.flags >> 20) & 0xFu) != ((m->flags >> 20) & 0xFu)) qv::tabs::TakeDefaultPrintMode(*m, d);
  ApplyPrintModeRules(pd, m);
  m_bLeanTone = ((m->flags >> 20) & 0xFu) != 0;
  UpdateLeanToneControl();
  UpdateColorControls();
  m->printPreview = d.printPreview;
  m_bPreview = m->printPreview != 0;
  Check(kPreview, m_bPreview);
  Enable(kPreview, !(Bit(m->duplexFlags, 1) || (setup != nullptr && setup->pdlCode == 11)));
  // A poster or a print preview taken back after the collate update had forced collation on:
  // collation comes from the defaults once more, else the page would never be at them.
  TakeBits(m->flags, d.flags, 1u << 7);
  // Collation may be forced again here by whatever reasons remain in the restored settings.
  UpdateCollate();
  for (const RECT& r : m_rcPictures) InvalidateRect(m_hPage, &r, TRUE);
  return true;
}

// The universal driver's paper of the defaults: a custom size below 21, else a model size by its
// text; not set (999), it is Letter for US English and A4 otherwise, in the defaults and the
// current settings alike, and with A4 the defaults' sizes and media type follow the current ones.
void CControlSetBasic::TakeUniversalPaper(MAIN_PRIVATE_DATA& d) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  CApiPrinterData* pd = PrinterData();
  if (d.universalPaperId == 999) {
    // The caller passes its working copy of the defaults, so settling the paper here doesn't alter
    // the stored ones.
    d.universalPaperId = m->universalPaperId = pd->GetUserLanguage() == 1033 ? 380 : 385;
    if (d.universalPaperId == 385) {
      d.printSizeIndex = m->printSizeIndex;
      d.paperIndex = m->paperIndex;
      d.mediaTypeIndex = m->mediaTypeIndex;
    }
  }
  const LONG sizes = pd->GetModelRecordCount(MDT_MEDIA_SIZE);
  // Custom sizes follow the model sizes in the index: with 60 model sizes, id 5 becomes index 65.
  // If no model record carries the id, the print size index stays as it was.
  if (d.universalPaperId < 21) {
    m->printSizeIndex = static_cast<WORD>(sizes + d.universalPaperId);
  } else {
    for (LONG i = 0; i < sizes; ++i) {
      const MD_MEDIA_SIZE* r = SizeRecord(static_cast<int>(i));
      if (r != nullptr && r->StringID == d.universalPaperId) {
        m->printSizeIndex = static_cast<WORD>(i);
        break;
      }
    }
  }
  m->universalPaperId = d.universalPaperId;
}

// ---- layout by language ----

void CControlSetBasic::ShiftForManualDuplex(int dx) {
  // The duplex and colour groups move by dx, and the controls of the other groups change their
  // width by the same amount. The shift is relative, so a second call would add to the first.
  for (int id : {kDuplexCaption, kDuplex, kLongEdge, kShortEdge, kManualDuplex, kDuplexPicture}) {
    DialogUtil::MoveControl(m_hPage, id, dx, 0);
  }
  for (int id : {kColorCaption, kColor, kBlackWhite, kLeanTone, kColorPicture}) DialogUtil::MoveControl(m_hPage, id, dx, 0);
  for (int id : {kPortrait, kLandscape, kRotated, kCollate, kReverse}) DialogUtil::ResizeControl(m_hPage, id, dx, 0);
}

// Only the low byte of the language id selects the case; the full id is consulted just once, where
// 0x0C0C gets 140 instead of 70. The general fit comes first, then the switch adjusts or replaces
// it for single languages.
void CControlSetBasic::WidenDuplexForLanguage() {
  const BYTE language = static_cast<BYTE>(m_wPageLanguage & 0xFF);
  const bool vista = DialogUtil::IsVistaOrLater();
  const bool rtl = IsRightToLeft();
  if (!Has("ManualDuplexSupport")) {
    if (language == 7) FitControlToText(m_hPage, kDuplex, 20);
    else if (!rtl) FitControlToText(m_hPage, kDuplex, 28);
    return;
  }
  if (language == 7) FitControlToText(m_hPage, kDuplex, vista ? 120 : 115);
  else if (!rtl) FitControlToText(m_hPage, kDuplex, 102);
  auto fit = [&](int extra) { FitControlToText(m_hPage, kDuplex, extra); };
  // Growing to the right is paired with an equal move to the left, so the right edge stays put: a
  // box from 200 to 300 widened by 80 runs from 120 to 300.
  auto widenLeft = [&](int by) {
    DialogUtil::ResizeControl(m_hPage, kDuplex, by, 0);
    DialogUtil::MoveControl(m_hPage, kDuplex, -by, 0);
  };
  switch (language) {
    case 9:
      DialogUtil::ResizeControl(m_hPage, kLongEdge, -30, 0);
      if (vista) DialogUtil::ResizeControl(m_hPage, kDuplex, 15, 0);
      break;
    case 12: fit(m_wPageLanguage == 0x0C0C ? 140 : 70); break;
    case 16: fit(75); break;
    case 22: fit(vista ? 110 : 107); break;
    case 17: fit(85); break;
    case 10:
      fit(110);
      if (vista) DialogUtil::ResizeControl(m_hPage, kLongEdge, 10, 0);
      break;
    case 30: fit(180); break;
    case 29: fit(65); break;
    case 11: fit(165); break;
    case 6: fit(vista ? 120 : 115); break;
    case 20: fit(115); break;
    case 31: fit(75); break;
    case 14: fit(20); break;
    case 5: fit(58); break;
    case 2: fit(130); break;
    case 39: fit(183); break;
    case 19: fit(142); break;
    case 24: fit(108); break;
    case 25: fit(200); break;
    case 21: fit(187); break;
    case 41: widenLeft(80); break;
    case 13: widenLeft(35); break;
    case 8: fit(90); break;
    case 1: widenLeft(76); break;
    case 192: case 193: fit(50); break;
    default: break;
  }
}

// The manual-duplex label is longer than the one the box was widened for, and the box may reach
// past the page: it ends at the page's margin instead, its label breaks onto as many lines as it
// needs, and the edge choices and the instructions box below it move down by what it grew.
void CControlSetBasic::KeepDuplexBoxInPage() {
  RECT page{}, box{}, margin{0, 0, 4, 0};
  if (!GetClientRect(m_hPage, &page) || !DialogUtil::GetControlRect(m_hPage, kDuplex, &box)) return;
  // The margin of 4 is in dialog units and becomes pixels here, so it follows the dialog's font.
  MapDialogRect(m_hPage, &margin);
  // If the page ends at 400, the margin is 6 and the box spans 230 to 430, it reaches 36 too far
  // and its width becomes 164.
  const int over = std::max<int>(0, box.right - (page.right - margin.right));
  const int width = std::max<int>(1, box.right - box.left - over);
  HWND control = GetDlgItem(m_hPage, kDuplex);
  WCHAR text[256] = {};
  GetWindowTextW(control, text, 256);
  // The label's room beside the 13-pixel box and its gap, measured with the control's font.
  RECT line{0, 0, 0, 0}, lines{0, 0, std::max(1, width - 17), 0};
  if (HDC dc = CreateCompatibleDC(nullptr)) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    DrawTextW(dc, text, -1, &line, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(dc, text, -1, &lines, DT_CALCRECT | DT_WORDBREAK);
    // The font belongs to the control and is only borrowed, so it is selected out before the DC
    // goes and isn't deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  // A label that fits on one line inside the page leaves the layout untouched.
  if (over == 0 && line.right - line.left <= width - 17) return;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) | BS_MULTILINE;
  SetWindowLongW(control, GWL_STYLE, static_cast<LONG>(style));
  // The box only ever grows: text of 39 pixels in a box of 20 adds 19, while shorter text adds
  // nothing. The controls below move by the same amount.
  const int grow = std::max<int>(0, lines.bottom - lines.top - (box.bottom - box.top));
  DialogUtil::ResizeControl(m_hPage, kDuplex, -over, grow);
  for (int id : {kLongEdge, kShortEdge, kManualDuplex}) DialogUtil::MoveControl(m_hPage, id, 0, grow);
}

void CControlSetBasic::SetComboDropWidths() {
  const BYTE language = static_cast<BYTE>(m_wPageLanguage & 0xFF);
  // This widens only the dropped list, not the closed box, so long entries can be read without
  // changing the layout. Languages without a case keep the existing widths.
  auto width = [&](int id, int pixels) { SendDlgItemMessageW(m_hPage, id, CB_SETDROPPEDWIDTH, WPARAM(pixels), 0); };
  switch (language) {
    case 2: width(kDestination, 235); break;
    case 8: width(kSource, 210), width(kMediaType, 210), width(kDestination, 210); break;
    case 10: width(kSource, 200); break;
    case 11: width(kMediaType, 220); break;
    case 16: width(kSource, 200); break;
    case 19: width(kMediaType, 210), width(kDestination, 210); break;
    case 25: width(kSource, 250), width(kMediaType, 260), width(kDestination, 210); break;
    default: break;
  }
}
