// The Publishing page's control rules (which choices a rule takes away and gives back), the
// application of the working state to the controls, and the commands of its controls.
#include "CApiUIManager.h"
#include "CControlSetPublishing.h"
#include "CPanelDlg.h"
#include "TabSections.h"
#include "platform/controls.h"
#include "printer_setup.h"

using qv::tabs::Bit;
using namespace publishing_id;

// ---- the cover ----

void CControlSetPublishing::EnableCoverChoices() {
  // The live fields are reloaded from the saved ones first, and the print-onto rules then trim
  // them to what the current layout allows. Anything that narrows the choices further, such as
  // OneSidedCoverRule, has to run after this, because the boxes are enabled again here.
  CoverState& c = m_cover;
  for (int id : {kCoverPicture, kCoverMediaCaption, kCoverMedia}) Enable(id, true);
  c.front = c.savedFront;
  c.both = c.savedBoth;
  for (int i = 0; i < 4; ++i) c.onto[i] = c.savedOnto[i];
  // A booklet offers front and back together, not the front alone. The buttons are forced but
  // savedFront and savedBoth are left as they were, so the user's own choice can return once the
  // booklet is off.
  if (Booklet()) {
    Enable(kFrontBack, true);
    Enable(kFront, false);
    Check(kFrontBack, true);
    Check(kFront, false);
    Enable(kPrintOnto, true);
    FrontPrintOntoRule();
    BackPrintOntoRule();
    return;
  }
  for (int id : {kFront, kFrontBack, kPrintOnto}) Enable(id, true);
  FrontPrintOntoRule();
  if (c.both) {
    BackPrintOntoRule();
    Check(kFrontBack, true);
    Check(kFront, false);
  } else {
    BackPrintOntoOff();
    Check(kFront, true);
    Check(kFrontBack, false);
  }
}

// Entries 0 and 1 of `onto` are the front cover's outside and inside. The inside is the second
// face of the sheet, so it needs booklet or duplex printing.
void CControlSetPublishing::FrontPrintOntoRule() {
  CoverState& c = m_cover;
  c.onto[0] = c.savedOnto[0];
  c.onto[1] = c.savedOnto[1];
  if (Booklet() || Duplex()) {
    Enable(kFrontOutside, true);
    Enable(kFrontInside, true);
  } else {
    // Clearing the saved value too means that the inside choice does not come back by itself when
    // duplex is turned on again.
    c.onto[1] = c.savedOnto[1] = false;
    Enable(kFrontOutside, true);
    Enable(kFrontInside, false);
  }
  Check(kFrontOutside, c.onto[0]);
  Check(kFrontInside, c.onto[1]);
}

// The back cover mirrors the front: its inside (entry 3) can be printed one-sided, while its
// outside (entry 2) is the second face and is dropped, saved value included, without booklet or
// duplex.
void CControlSetPublishing::BackPrintOntoRule() {
  CoverState& c = m_cover;
  c.onto[2] = c.savedOnto[2];
  c.onto[3] = c.savedOnto[3];
  if (Booklet() || Duplex()) {
    Enable(kBackOutside, true);
  } else {
    c.onto[2] = c.savedOnto[2] = false;
    Enable(kBackOutside, false);
  }
  Enable(kBackInside, true);
  Check(kBackOutside, c.onto[2]);
  Check(kBackInside, c.onto[3]);
}

// Clears the live choices but not savedOnto, from which FrontPrintOntoRule can restore them later.
void CControlSetPublishing::FrontPrintOntoOff() {
  m_cover.onto[0] = m_cover.onto[1] = false;
  for (int id : {kFrontOutside, kFrontInside}) {
    Check(id, false);
    Enable(id, false);
  }
}

void CControlSetPublishing::BackPrintOntoOff() {
  m_cover.onto[2] = m_cover.onto[3] = false;
  for (int id : {kBackOutside, kBackInside}) {
    Check(id, false);
    Enable(id, false);
  }
}

void CControlSetPublishing::OneSidedCoverRule() {
  const MediaPick& pick = Pick(kCoverMedia);
  // Trays and two-sided media types set no limit here. The saved choices stay untouched below, so
  // picking a two-sided type afterwards brings them back through EnableCoverChoices.
  if (pick.kind != kMediaTypePick || IsMediaTypeTwoSided(pick.value)) return;
  // The second face of each sheet: front inside, and back outside (back inside for a booklet).
  const int back = Booklet() ? 3 : 2;
  m_cover.onto[1] = false;
  m_cover.onto[back] = false;
  for (int id : {kFrontInside, back == 3 ? kBackInside : kBackOutside}) {
    Check(id, false);
    Enable(id, false);
  }
}

// Unlike its counterparts for inserts and backing sheets, this does not copy the live choices into
// the saved ones; the saved fields keep what they held and EnableCoverChoices reads them again.
void CControlSetPublishing::DisableCoverChoices() {
  Enable(kCoverPicture, false);
  m_cover.front = m_cover.both = false;
  for (int id : {kFront, kFrontBack}) {
    Check(id, false);
    Enable(id, false);
  }
  Enable(kPrintOnto, false);
  FrontPrintOntoOff();
  BackPrintOntoOff();
  Enable(kCoverMediaCaption, false);
  Enable(kCoverMedia, false);
}

// Used when another setting rules covers out. The switch itself is cleared and no copy of it is
// kept, so AllowCover finds it off unless something sets it in between.
void CControlSetPublishing::ForceCoverOff() {
  m_cover.on = false;
  Check(kCover, false);
  Enable(kCover, false);
  m_bCoverMark = true;
  DisableCoverChoices();
}

// There is no branch for a cover that is off, as ForceCoverOff has already disabled the choices.
// CoverStep has that branch because it cannot count on any earlier state of the controls.
void CControlSetPublishing::AllowCover() {
  Enable(kCover, true);
  m_bCoverMark = false;
  Check(kCover, m_cover.on);
  if (m_cover.on) {
    EnableCoverChoices();
    OneSidedCoverRule();
  }
}

void CControlSetPublishing::CoverStep() {
  Enable(kCover, true);
  m_bCoverMark = false;
  Check(kCover, m_cover.on);
  if (m_cover.on) {
    EnableCoverChoices();
    OneSidedCoverRule();
  } else {
    DisableCoverChoices();
  }
  FillMediaCombo(kCoverMedia);
  SelectMediaComboItem(kCoverMedia);
}

// ---- the inserted sheets ----

void CControlSetPublishing::EnableInsertChoices() {
  InsertState& s = m_insert;
  for (int id : {kInsertPicture, kPagesCaption, kPages, kInsertMediaCaption, kInsertMedia}) Enable(id, true);
  if (Booklet()) {
    // Booklets have no inserted sheets, so both faces are dropped from the saved fields as well
    // and start unchecked afterwards.
    s.front = s.back = s.savedFront = s.savedBack = false;
    for (int id : {kInsertFront, kInsertBack}) {
      Check(id, false);
      Enable(id, false);
    }
  } else if (Duplex()) {
    s.front = s.savedFront;
    s.back = s.savedBack;
    Check(kInsertFront, s.front);
    Check(kInsertBack, s.back);
    Enable(kInsertFront, true);
    Enable(kInsertBack, true);
  } else {
    s.front = s.savedFront;
    Check(kInsertFront, s.front);
    Enable(kInsertFront, true);
    // One-sided printing reaches only the front of an inserted sheet. The back is forgotten, not
    // just hidden: its saved value goes too.
    s.back = s.savedBack = false;
    Check(kInsertBack, false);
    Enable(kInsertBack, false);
  }
}

void CControlSetPublishing::OneSidedInsertRule() {
  const MediaPick& pick = Pick(kInsertMedia);
  // Runs after EnableInsertChoices, which would otherwise enable the back box again. savedBack is
  // not touched, so a two-sided type picked next can restore the back.
  if (pick.kind != kMediaTypePick || IsMediaTypeTwoSided(pick.value)) return;
  m_insert.back = false;
  Check(kInsertBack, false);
  Enable(kInsertBack, false);
}

void CControlSetPublishing::DisableInsertChoices() {
  InsertState& s = m_insert;
  Enable(kInsertPicture, false);
  // The copies have to be taken before the live faces are cleared, or false would be saved each
  // time.
  s.savedFront = s.front;
  s.savedBack = s.back;
  s.front = s.back = false;
  for (int id : {kInsertFront, kInsertBack}) {
    Check(id, false);
    Enable(id, false);
  }
  for (int id : {kPagesCaption, kPages, kInsertMediaCaption, kInsertMedia}) Enable(id, false);
  // The box is emptied; the page keeps the list's text for when the inserts come back.
  const std::u16string kept = m_pageText;
  if (m_hPage != nullptr) SetDlgItemTextW(m_hPage, kPages, u"");
  m_pageText = m_lastGoodText = kept;
}

void CControlSetPublishing::ForceInsertOff() {
  m_insert.on = false;
  Check(kInsert, false);
  Enable(kInsert, false);
  m_bInsertMark = true;
  DisableInsertChoices();
}

void CControlSetPublishing::AllowInsert() {
  Enable(kInsert, true);
  m_bInsertMark = false;
  Check(kInsert, m_insert.on);
  if (m_insert.on) {
    EnableInsertChoices();
    OneSidedInsertRule();
  }
}

void CControlSetPublishing::InsertStep() {
  Enable(kInsert, true);
  m_bInsertMark = false;
  Check(kInsert, m_insert.on);
  if (m_insert.on) {
    EnableInsertChoices();
    OneSidedInsertRule();
  } else {
    DisableInsertChoices();
  }
  // DisableInsertChoices has just emptied the box, so the text is put back here for both branches;
  // a disabled box still shows the list.
  if (m_hPage != nullptr) SetDlgItemTextW(m_hPage, kPages, m_pageText.c_str());
  FillMediaCombo(kInsertMedia);
  SelectMediaComboItem(kInsertMedia);
}

// ---- the backing sheets ----

void CControlSetPublishing::EnableBackingChoices() {
  for (int id : {kInterleavePicture, kBackingMediaCaption, kBackingMedia}) Enable(id, true);
  m_interleave.backing = m_interleave.savedBacking;
  Check(kBacking, m_interleave.backing);
  Enable(kBacking, true);
}

void CControlSetPublishing::DisableBackingChoices() {
  // Saved before the live flag is cleared, so that EnableBackingChoices can bring the choice back.
  m_interleave.savedBacking = m_interleave.backing;
  m_interleave.backing = false;
  Check(kBacking, false);
  Enable(kBacking, false);
  for (int id : {kInterleavePicture, kBackingMediaCaption, kBackingMedia}) Enable(id, false);
}

void CControlSetPublishing::ForceInterleaveOff() {
  m_interleave.on = false;
  Check(kInterleave, false);
  Enable(kInterleave, false);
  m_bInterleaveMark = true;
  DisableBackingChoices();
}

void CControlSetPublishing::AllowInterleave() {
  Enable(kInterleave, true);
  m_bInterleaveMark = false;
  Check(kInterleave, m_interleave.on);
  if (m_interleave.on) EnableBackingChoices();
}

// The feature is switched off before its controls vanish, so it cannot stay on with no box left to
// clear it.
void CControlSetPublishing::HideInterleave() {
  ForceInterleaveOff();
  for (int id : {kInterleave, kInterleaveLine, kBacking, kInterleavePicture, kBackingMediaCaption, kBackingMedia}) {
    HideControl(m_hPage, id);
  }
}

// ---- the working state on the controls ----

// Covers, inserts and interleaving with more than one page per sheet, under the lock of the
// pages per sheet.
bool CControlSetPublishing::PageAllowsDuplexRule() const {
  // True is the blocking answer: both lock bits are set and the sheet holds a number of pages
  // other than 1. Without a setup block or main section nothing is blocked.
  return m_pSetupBlock != nullptr && m_pMain != nullptr && Bit(m_pSetupBlock->lockFlags, 15) &&
         Bit(m_pSetupBlock->lockFlags, 20) && m_pMain->pagesPerSheet != 1;
}

// The order matters. Covers and inserts are settled first because interleaving is allowed only if
// both are off; media types and the pages-per-sheet lock come last because they override what the
// earlier steps enabled.
void CControlSetPublishing::ApplyToControls() {
  if (m_pMain == nullptr || m_pDevMode == nullptr || m_hPage == nullptr) return;
  CoverStep();
  if (Booklet()) {
    ForceInsertOff();
    SetDlgItemTextW(m_hPage, kPages, m_pageText.c_str());
    FillMediaCombo(kInsertMedia);
    SelectMediaComboItem(kInsertMedia);
    ForceInterleaveOff();
  } else if (Duplex()) {
    InsertStep();
    ForceInterleaveOff();
  } else {
    InsertStep();
    // Interleaving needs one-sided printing on transparencies, with no cover, no inserts and no
    // pages-per-sheet block. Any one of these failing turns it off.
    if (!Has("MediaTypeSupport") || m_pDevMode->dmMediaType != DMMEDIA_TRANSPARENCY || m_cover.on || m_insert.on ||
        PageAllowsDuplexRule()) {
      ForceInterleaveOff();
    } else {
      Enable(kInterleave, true);
      m_bInterleaveMark = false;
      Check(kInterleave, m_interleave.on);
      if (m_interleave.on) {
        EnableBackingChoices();
        // Both switches are already off on this path. The calls are made to disable and mark their
        // check boxes, so that neither can be turned on beside interleaving.
        ForceCoverOff();
        ForceInsertOff();
      } else {
        DisableBackingChoices();
      }
    }
  }
  FillMediaCombo(kBackingMedia);
  SelectMediaComboItem(kBackingMedia);
  if (m_bMediaTypesUsable) {
    // With usable media types, the controls are hidden only if the list has entries and none is a
    // transparency; an empty list leaves them visible.
    if (m_nTypes > 0 && !m_bTransparencyType) HideInterleave();
  } else {
    HideInterleave();
  }
  // Here the cover controls are merely disabled and m_cover.on keeps its value, whereas the
  // inserts are really switched off.
  if (PageAllowsDuplexRule() && !Booklet()) {
    for (int id : {kCover, kCoverPicture, kFront, kFrontBack, kPrintOnto, kFrontOutside, kFrontInside, kBackOutside,
                   kBackInside, kCoverMediaCaption, kCoverMedia}) {
      Enable(id, false);
    }
    m_bCoverMark = true;
    ForceInsertOff();
  }
}

// ---- commands ----

void CControlSetPublishing::MarkProfileChanged() {
  // Changes made before the page has been painted are not reported to the panel.
  if (m_bPainted && m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
}

void CControlSetPublishing::EnableResetAfterChange() {
  // Without stored settings (a newly installed printer) Reset has nothing to bring back and
  // stays disabled.
  if (m_bPageFlag && DefaultSection() != nullptr) Enable(kReset, true);
}

void CControlSetPublishing::Changed(bool toSheet) {
  EnableResetAfterChange();
  if (toSheet) PostPageChanged();
  MarkProfileChanged();
}

void CControlSetPublishing::RefreshPanelLayout() {
  if (m_pPanelDlg == nullptr || !m_pPanelDlg->IsCreated() || m_pMain == nullptr) return;
  PosterFields poster;
  // If no poster settings can be read, the preview falls back to a single tile.
  if (!ReadPoster(&poster)) poster.tiles = qv::tabs::kOneTile;
  m_pPanelDlg->UpdateN_Up(m_pMain->pagesPerSheet);
  m_pPanelDlg->UpdatePoster(poster.tiles);
  m_pPanelDlg->UpdateDocumentView();
}

void CControlSetPublishing::CheckProfileUpdate() {
  DWORD update = 0;
  if (ReadDword("Qv_UpdateProfile", &update) && update == 1) {
    // The flag is reset before UpdateProfile is called, so a command arriving during that call
    // does not start the update again.
    WriteDword("Qv_UpdateProfile", 0);
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(1);
  }
}

void CControlSetPublishing::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr || m_pDevMode == nullptr) return;
  // Neighbours that keep interleaving away when a feature is switched off.
  auto interleaveBlocked = [&](bool otherOn) {
    return Booklet() || Duplex() || !Has("MediaTypeSupport") || m_pDevMode->dmMediaType != DMMEDIA_TRANSPARENCY ||
           otherOn;
  };
  // Covers, inserts and interleaving work with one page per sheet, except that a booklet keeps its
  // own count. The panel is refreshed last because it reads the page count and poster settings
  // changed just before.
  auto oneUp = [&] {
    if (!Booklet()) m->pagesPerSheet = 1;
    ResetPoster();
    RefreshPanelLayout();
  };
  // A new media: a tray or a two-sided media type gives the choices back, a one-sided media
  // type takes the second faces away.
  using Rule = void (CControlSetPublishing::*)();
  auto picked = [&](int box, Rule enable, Rule oneSided) {
    OnMediaPicked(box);
    const MediaPick& pick = Pick(box);
    (this->*(pick.kind == kTrayPick || IsMediaTypeTwoSided(pick.value) ? enable : oneSided))();
    Changed();
  };
  // The page box is handled apart from the other controls, so OnPageListChange also runs before
  // m_bInitialized is set, when no change is reported yet.
  if (id == kPages) {
    if (code == EN_CHANGE) {
      // The page fills the box itself too: only what is typed into it is a change for the sheet.
      if (m_bInitialized) Changed(GetFocus() == GetDlgItem(m_hPage, kPages));
      OnPageListChange();
    }
    CheckProfileUpdate();
    return;
  }
  const bool box = id == kCoverMedia || id == kInsertMedia || id == kBackingMedia;
  // Combo boxes pass with any notification code, since their selection change is not BN_CLICKED;
  // each combo case then tests for CBN_SELCHANGE itself.
  if (m_bInitialized && (box || code == BN_CLICKED)) {
    switch (id) {
      case kCover:
        m_cover.on = !m_cover.on;
        m->coverFlags ^= 1u;
        if (m_cover.on) {
          EnableCoverChoices();
          OneSidedCoverRule();
          ForceInterleaveOff();
          oneUp();
        } else {
          DisableCoverChoices();
          // Interleaving returns only if the inserts are off too, and by the same test the old
          // page layout comes back only when no insert still needs one page per sheet.
          if (interleaveBlocked(m_insert.on)) ForceInterleaveOff(); else AllowInterleave();
          if (!m_insert.on) RestorePageLayout(true);
          RefreshPanelLayout();
          ResetMedia(kCoverMedia);
        }
        Changed();
        Repaint(1);
        Repaint(2);
        break;
      case kFront:
      case kFrontBack: {
        const bool front = id == kFront;
        m_cover.front = front;
        m_cover.both = !front;
        // Compared before the saved fields are overwritten below. Clicking the button that is
        // already chosen therefore sends no page change, though the profile is still marked.
        if (!(front ? m_cover.savedFront : m_cover.savedBoth)) {
          EnableResetAfterChange();
          PostPageChanged();
        }
        m_cover.savedFront = m_cover.front;
        m_cover.savedBoth = m_cover.both;
        FrontPrintOntoRule();
        if (front) BackPrintOntoOff(); else BackPrintOntoRule();
        // Has to follow the two print-onto rules, which may have enabled the second faces that a
        // one-sided media type cannot take.
        OneSidedCoverRule();
        Check(front ? kFrontBack : kFront, false);
        MarkProfileChanged();
        break;
      }
      case kCoverMedia:
        if (code == CBN_SELCHANGE) picked(kCoverMedia, &CControlSetPublishing::EnableCoverChoices,
                                          &CControlSetPublishing::OneSidedCoverRule);
        break;
      case kInsert:
        m_insert.on = !m_insert.on;
        // Only bit 0 is the switch. The same word holds the first three page numbers from bit 3
        // up, and the XOR leaves them alone.
        m->pageInsertFlags ^= 1u;
        if (m_insert.on) {
          EnableInsertChoices();
          OneSidedInsertRule();
          // The box was emptied when the inserts went off, so the kept list is written back now
          // that it is enabled.
          SetDlgItemTextW(m_hPage, kPages, m_pageText.c_str());
          ForceInterleaveOff();
          oneUp();
        } else {
          DisableInsertChoices();
          if (m_bPageFlag) {
            // The defaults' pages come back; without stored defaults the list stays as it is and
            // the rest of the switch-off still runs.
            if (MAIN_PRIVATE_DATA* d = DefaultSection()) {
              for (int i = 0; i < publishing::kMaxInsertPages; ++i) {
                const int page = publishing::StoredInsertPage(*d, i);
                // Equal pages are not rewritten, but m_pages is set either way, so it matches the
                // stored list after the loop.
                if (publishing::StoredInsertPage(*m, i) != page) publishing::StoreInsertPage(*m, i, page);
                m_pages[size_t(i)] = page;
              }
            }
          }
          if (interleaveBlocked(m_cover.on)) ForceInterleaveOff(); else AllowInterleave();
          if (!m_cover.on) RestorePageLayout(false);
          RefreshPanelLayout();
          ResetMedia(kInsertMedia);
        }
        Changed();
        Repaint(0);
        Repaint(2);
        break;
      case kInsertMedia:
        if (code == CBN_SELCHANGE) picked(kInsertMedia, &CControlSetPublishing::EnableInsertChoices,
                                          &CControlSetPublishing::OneSidedInsertRule);
        break;
      case kInterleave:
        m_interleave.on = !m_interleave.on;
        m->transparencyFlags ^= 1u;
        if (m_interleave.on) {
          EnableBackingChoices();
          ForceCoverOff();
          ForceInsertOff();
          oneUp();
        } else {
          DisableBackingChoices();
          AllowCover();
          AllowInsert();
          // No test of the neighbours is needed, unlike in the two cases above: covers and inserts
          // were forced off while interleaving was on.
          RestorePageLayout(false);
          RefreshPanelLayout();
          ResetMedia(kBackingMedia);
        }
        Changed();
        Repaint(0);
        Repaint(1);
        break;
      case kBacking:
        m_interleave.backing = !m_interleave.backing;
        // Live and saved flags flip in step, so the last click is what comes back after the choice
        // has been disabled. The insert faces and print-onto boxes below do the same.
        m_interleave.savedBacking = !m_interleave.savedBacking;
        Changed();
        break;
      case kBackingMedia:
        if (code != CBN_SELCHANGE) break;
        OnMediaPicked(kBackingMedia);
        Changed();
        break;
      case kInsertFront:
        m_insert.front = !m_insert.front;
        m_insert.savedFront = !m_insert.savedFront;
        Changed();
        break;
      case kInsertBack:
        m_insert.back = !m_insert.back;
        m_insert.savedBack = !m_insert.savedBack;
        Changed();
        break;
      case kFrontOutside:
      case kFrontInside:
      case kBackOutside:
      case kBackInside: {
        // Relies on the four ids being consecutive, in the order of `onto`: kBackOutside is two
        // past kFrontOutside and so gives entry 2. Renumbering them would toggle the wrong face.
        const int i = id - kFrontOutside;
        m_cover.onto[i] = !m_cover.onto[i];
        m_cover.savedOnto[i] = !m_cover.savedOnto[i];
        Changed();
        break;
      }
      case kReset:
        OnResetButton();
        break;
      default: break;
    }
  }
  // Reached even when the command matched no case or came before initialization, so a pending
  // profile update is picked up by whichever command arrives next.
  CheckProfileUpdate();
}
