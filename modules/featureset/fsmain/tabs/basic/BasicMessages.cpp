// The Basic page's messages: its dialog procedure, the sheet's procedure while the page is
// active, the dispatch of the controls' notifications, the copies spinner, the subclassed
// buttons, the pictures and the side panel kept in step.
#include <algorithm>

#include "CApiUIManager.h"
#include "CControlSetBasic.h"
#include "CPanelDlg.h"
#include "TabSections.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "printer_setup.h"

using qv::tabs::Bit;
using namespace basic_id;

namespace {

// Takes the messages of the page and its sheet to the page's handlers and keeps the side panel in
// step. OnCommand as a rule runs the handler first and UpdatePanelFor second, because the panel is
// fed from the private data and the controls the handler has just changed. The copies spinner
// comes in through OnSpinNotify, and the subclassed buttons through ButtonAction and OnEnterQuery.
// SheetWindowProc stands in front of the sheet's earlier procedure and passes on what it does not
// settle itself. Until m_bInitialized is set, notifications from the controls start no handler.
constexpr int kPageHelpId = 1071;

}  // namespace

// ---- the pictures ----

void CControlSetBasic::DrawPictures(HDC hdc) {
  HDC dc = hdc;
  // The paper picture is drawn on each call; the other four only when their cached rectangle
  // touches the clipping region.
  DrawPngButton(m_hPage, &dc, 50137, kPaperPicture, false, false);
  auto visible = [&](int slot) { return RectVisible(hdc, &m_rcPictures[slot]) != FALSE; };
  if (visible(0)) DrawPngButton(m_hPage, &dc, 50138, kOrientationPicture, false, false);
  if (visible(1)) DrawPngButton(m_hPage, &dc, 50114, kCopiesPicture, false, false);
  if (visible(2)) {
    const bool shown = m_pBase == nullptr || Has("DuplexSupport") || Has("DuplexStandard") || Has("ManualDuplexSupport");
    if (shown) {
      const PRINTER_SETUP_BLOCK* setup = Setup();
      // True when duplex is an option of the model and bit 0 says it is not installed. This
      // picture takes precedence over the greyed one.
      const bool unitMissing = !m_bDuplexStandard && m_bDuplexSupported && setup != nullptr && !Bit(setup->installedOptions, 0);
      const WORD id = unitMissing ? 50127 : (m_bDuplexGreyed ? 50126 : 50125);
      DrawPngButton(m_hPage, &dc, id, kDuplexPicture, false, false);
    }
  }
  if (visible(3)) DrawColorPicture(&dc);
}

bool CControlSetBasic::IsPictureControl(int id) const {
  return id == kPaperPicture || id == kOrientationPicture || id == kCopiesPicture || id == kDuplexPicture ||
         id == kColorPicture;
}

// ---- the sheet's procedure while the page is active ----

LRESULT CControlSetBasic::SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The procedure is static, so the page is found through a property of the sheet's window.
  // Without one the message gets the default handling.
  auto* page = static_cast<CControlSetBasic*>(GetPropW(hWnd, kTabProperty));
  // Copied before a handler runs, so a handler that changes the member does not alter where this
  // message goes.
  WNDPROC previous = page != nullptr ? page->m_pfnSheetProc : nullptr;
  try {
    if (page != nullptr) {
      switch (msg) {
        case WM_MOVE:
          if (page->m_pPanelDlg != nullptr && page->m_pPanelDlg->IsShown()) page->m_pPanelDlg->FollowSheet();
          // The move ends here and is not passed to the earlier procedure, whether or not a panel
          // is shown.
          return 0;
        case WM_COMMAND:
          if (page->OnSheetCommand(hWnd, wParam, lParam)) return 1;
          break;
        case WM_CONTEXTMENU:
          page->CallSmallHelp(reinterpret_cast<HWND>(wParam), kPageHelpId);
          return 1;
        case WM_HELP:
          page->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 0);
          return 1;
        case WM_EXITSIZEMOVE:
          // Redrawn once when the drag has ended; the message then goes on.
          if (page->m_pPanelDlg != nullptr && page->m_pPanelDlg->IsShown()) page->m_pPanelDlg->RedrawSettingsList();
          break;
        default: break;
      }
    }
  } catch (...) {
    // An exception must not leave a window procedure, since the system's code is its caller. The
    // message is answered with 0 instead.
    return 0;
  }
  // If the saved procedure were this one, calling it would recurse without end.
  if (previous == nullptr || previous == &CControlSetBasic::SheetWindowProc) return DefWindowProcW(hWnd, msg, wParam, lParam);
  return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
}

// True means the command is settled and the sheet's earlier procedure does not see it.
bool CControlSetBasic::OnSheetCommand(HWND, WPARAM wParam, LPARAM lParam) {
  if (m_pPanelDlg == nullptr) return false;
  const int id = LOWORD(wParam);
  if (id == 11016 || id == kMailbox) UpdatePanelFor(id);
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  if (host == nullptr) return false;
  const auto control = reinterpret_cast<HWND>(lParam);
  // The null test matters: a menu command has no control handle and would otherwise match a button
  // that doesn't exist.
  if (control != nullptr && control == host->GetPanelButton()) {
    if (m_bPanelShown) {
      m_pPanelDlg->Hide();
    } else {
      // UpdatePanelFor drops updates while the panel has not been created, so the current values
      // are handed over here, before the first Show.
      if (!m_pPanelDlg->IsCreated()) {
        m_pPanelDlg->Create(m_hSheet);
        if (m_nLastControl == kSource) m_pPanelDlg->UpdatePaperSource3D(m_pMain->sourceIndex);
        if (m_nLastControl == kDestination || m_nLastControl == kMailbox) m_pPanelDlg->UpdateDestination3D(m_pMain->outputBinIndex);
        m_pPanelDlg->UpdateCopies(m_nCopies, false);
        m_pPanelDlg->UpdateDocumentView();
        // 0 is one-sided, 2 the long edge and 3 the short edge, the same numbers OnDuplexBinding
        // gets.
        const int duplex = IsDlgButtonChecked(m_hPage, kDuplex) == 0 ? 0 : (IsDlgButtonChecked(m_hPage, kLongEdge) != 0 ? 2 : 3);
        m_pPanelDlg->UpdateDuplex(duplex, false);
      }
      m_pPanelDlg->Show();
    }
    m_bPanelShown = !m_bPanelShown;
    SetFocus(control);
    return true;
  }
  if (control != nullptr && control == host->GetActiveProfileButton() && host->GetActiveTabId() == CONTROLSET_TITLE_BASIC) {
    // The page is left so that its values are taken over, and false lets the sheet carry on with
    // the command.
    OnKillActive();
    return false;
  }
  // If the page refuses to be left, the result is true and the command stops here.
  if (control != nullptr && control == host->GetActiveAboutButton2()) return !OnKillActive();
  return false;
}

// ---- notifications of the controls ----

void CControlSetBasic::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // The last control decides which 3D view a newly created panel gets first. Preview, and Reset
  // while it is hidden, don't count.
  if (id != kPreview && (id != kReset || IsWindowVisible(GetDlgItem(m_hPage, kReset)))) m_nLastControl = id;
  if (m_bInitialized) {
    switch (id) {
      case kPrintSize:
        if (code == CBN_SELCHANGE) {
          const WORD before = m_pMain->printSizeIndex;
          OnPrintSizeChange();
          // Picking the same size again leaves the poster setting and the panel alone.
          if (m_pMain->printSizeIndex != before) {
            PosterOff();
            UpdateCollate();
            UpdatePanelFor(kPrintSize);
            UpdatePanelFor(kCollate);
            MarkProfileChanged();
          }
        }
        break;
      case kMediaType:
        if (code == CBN_SELCHANGE) {
          OnMediaTypeChange();
          MarkProfileChanged();
          UpdatePanelFor(1258);
          UpdatePanelFor(kCollate);
        }
        break;
      case kSource:
        if (code == CBN_SELCHANGE) {
          OnSourceChange();
          UpdatePanelFor(kSource);
          MarkProfileChanged();
        }
        break;
      case kDestination:
        if (code == CBN_SELCHANGE) {
          OnDestinationChange(code);
          UpdatePanelFor(kDestination);
          MarkProfileChanged();
        }
        // Stands outside the test of the code, so the rules run for each notification of this
        // list, not only for a new selection.
        ApplySettingRules();
        break;
      case kPageSizes:
        OnPageSizes();
        UpdatePanelFor(kPageSizes);
        break;
      case kMailbox:
        RunMailboxDialog();
        UpdatePanelFor(kMailbox);
        break;
      case kPortrait:
      case kLandscape:
        if (code == BN_CLICKED) {
          OnOrientation(id == kPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE);
          UpdatePanelFor(id);
          MarkProfileChanged();
        }
        break;
      case kRotated:
        if (code == BN_CLICKED) {
          OnRotated();
          UpdatePanelFor(kRotated);
          MarkProfileChanged();
        }
        break;
      case kCollate:
        if (code == BN_CLICKED) {
          OnCollate();
          MarkProfileChanged();
        }
        break;
      case kReverse:
        if (code == BN_CLICKED) {
          OnReverse();
          MarkProfileChanged();
        }
        break;
      case kCopies:
        if (code == EN_CHANGE || code == EN_KILLFOCUS) {
          // Kept because OnCopiesEdit may change the count; only a real change goes on to the
          // collate box.
          const int before = m_nCopies;
          // Sends the count as it was before the edit. On a created panel this also uses up
          // m_bFirstCopiesUpdate, so the call after the edit passes true as its second argument.
          if (code == EN_CHANGE) UpdatePanelFor(kCopies);
          OnCopiesEdit(code);
          if (code == EN_CHANGE && m_nCopies != before) {
            UpdatePanelFor(kCopies);
            UpdateCollate();
          }
        } else if (code == EN_SETFOCUS) {
          MarkProfileChanged();
        }
        break;
      case kDuplex:
        if (code == BN_CLICKED) {
          OnDuplexCheck(code);
          UpdatePanelFor(kDuplex);
          MarkProfileChanged();
          const PRINTER_SETUP_BLOCK* setup = Setup();
          if (setup != nullptr && !Bit(setup->lockFlags, 20)) {
            const bool on = Bit(m_pMain->duplexFlags, 0);
            // Only 0 and 1 are exchanged here; another value of duplexChosen stays. With lock bit
            // 20 set nothing is recorded.
            if (on && m_pMain->duplexChosen == 0) m_pMain->duplexChosen = 1;
            else if (!on && m_pMain->duplexChosen == 1) m_pMain->duplexChosen = 0;
          }
        }
        break;
      case kLongEdge:
      case kShortEdge:
        if (code == BN_CLICKED) {
          OnDuplexBinding(id == kLongEdge ? 2 : 3);
          UpdatePanelFor(id);
          SetFocus(GetDlgItem(m_hPage, id));
          MarkProfileChanged();
        }
        break;
      case kManualDuplex:
        if (code == BN_CLICKED) {
          // Toggles bit 2 on each click without reading the box, so both must start out equal.
          m_pMain->duplexFlags ^= 0x4u;
          MarkChanged();
          MarkProfileChanged();
        }
        break;
      case kPreview:
        if (code == BN_CLICKED) OnPrintPreview();
        break;
      case kReset:
        if (IsWindowVisible(GetDlgItem(m_hPage, kReset))) {
          OnRestoreDefault();
          MarkProfileChanged();
        }
        break;
      case kColor:
      case kBlackWhite:
      case kLeanTone:
        OnColorCommand(id, code);
        break;
      default: break;
    }
  }
  DWORD update = 0;
  if (ReadDword("Qv_UpdateProfile", &update) && update == 1) {
    // Reset before the panel is told, so one request is served once. This check runs for each
    // command, even before the page is initialized.
    WriteDword("Qv_UpdateProfile", 0);
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(1);
  }
}

void CControlSetBasic::OnSpinNotify(WPARAM, const NMHDR* pHeader) {
  if (pHeader == nullptr || pHeader->idFrom != static_cast<UINT_PTR>(kCopiesSpin)) return;
  if (pHeader->code == UDN_DELTAPOS && m_bInitialized) {
    const auto* change = reinterpret_cast<const NMUPDOWN*>(pHeader);
    // The inner max keeps the upper bound at 1 or more, because std::clamp needs bounds in order.
    auto clamp = [&](int v) { return std::clamp(v, 1, std::max(1, m_nMaxCopies)); };
    int v = clamp(m_nCopies + change->iDelta);
    // If the spinner's position differs from the stored count, the position wins: with 3 stored,
    // position 7 and a step of 1, the result is 8 if the maximum allows it.
    if (v != m_nCopies && m_nCopies != change->iPos) v = clamp(change->iPos + change->iDelta);
    if (v != m_nCopies) {
      m_nCopies = v;
      // The count lives in the member, the private data and the device mode, and the three must
      // agree.
      m_pMain->copies = static_cast<WORD>(v);
      m_pDevMode->dmCopies = static_cast<SHORT>(v);
      MarkChanged();
      // Comes after the stores because setting the text raises EN_CHANGE, and OnCommand then finds
      // the new count already in place.
      SetDlgItemInt(m_hPage, kCopies, static_cast<UINT>(v), FALSE);
    }
  }
  if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
}

// ---- the side panel ----

void CControlSetBasic::UpdatePanelFor(int id) {
  CPanelDlg* panel = m_pPanelDlg;
  if (panel == nullptr || !panel->IsCreated() || m_pMain == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  const DWORD tiles = PosterLayout();
  auto finishing = [&] {
    panel->UpdateFeedEdge(m->finishingEdge & 0xFF);
    panel->UpdateStaple(m->staple & 0xFF);
    // Only the low 14 bits are passed on.
    panel->UpdatePunch(static_cast<int>(m->punch & 0x3FFFu));
  };
  auto layout = [&] { panel->ShowLayoutImage(tiles != qv::tabs::kOneTile); };
  // Taken from the check boxes, not from the private data, so they must already show the new
  // state.
  const int duplex = IsDlgButtonChecked(m_hPage, kDuplex) == 0 ? 0 : (IsDlgButtonChecked(m_hPage, kLongEdge) != 0 ? 2 : 3);
  switch (id) {
    case kSource:
      panel->UpdateMediaSource3D(m->sourceIndex);
      panel->UpdatePaperSource3D(m->sourceIndex);
      panel->UpdatePaperSource(SelectedSourceNarrow().c_str());
      finishing();
      panel->UpdateDocumentView();
      panel->UpdateDuplex(duplex, false);
      panel->ShowPrinterView();
      break;
    case kPrintSize:
      // A new size ends the poster, so the panel goes back to one tile before its sizes are loaded
      // again.
      panel->UpdatePoster(qv::tabs::kOneTile);
      panel->LoadPaperSizes();
      finishing();
      panel->UpdateDocumentView();
      layout();
      break;
    case kPageSizes:
      panel->LoadPaperSizes();
      finishing();
      panel->UpdateDocumentView();
      layout();
      break;
    case kPortrait:
    case kLandscape:
      panel->UpdateDocumentView();
      panel->UpdateOrientation(id == kPortrait ? 1 : 2, true);
      // Staple, punch and feed edge are refreshed only for a single tile; a poster gets its tile
      // layout instead.
      if (tiles == qv::tabs::kOneTile) {
        finishing();
      } else {
        panel->UpdatePoster(tiles);
        panel->ShowPosterLayout();
      }
      layout();
      break;
    case kRotated: layout(); break;
    case kCollate: panel->UpdateN_Up(m->pagesPerSheet); break;
    case 1258:
      // With bit 9 clear the panel gets -1 in place of a staple position.
      if (!Bit(m->staple, 9)) {
        panel->UpdateStaple(-1);
        panel->UpdateDocumentView();
      }
      break;
    case kCopies:
    case kCopiesSpin:
      panel->UpdateDocumentView();
      panel->UpdateCopies(m_nCopies, !m_bFirstCopiesUpdate);
      m_bFirstCopiesUpdate = false;
      break;
    case kDuplex:
      if (duplex == 0) {
        panel->UpdateDuplex(0, true);
      } else {
        // Turning duplex on takes the poster off the panel.
        panel->UpdatePoster(qv::tabs::kOneTile);
        panel->UpdateDuplex(duplex, true);
      }
      panel->UpdateDocumentView();
      panel->ShowLayoutImage(false);
      break;
    case kLongEdge:
    case kShortEdge:
      panel->UpdateDocumentView();
      // The edge comes from the id of the radio, not from its check state.
      panel->UpdateDuplex(id == kLongEdge ? 2 : 3, true);
      panel->ShowLayoutImage(false);
      break;
    case 1938:
      panel->UpdateDocumentView();
      panel->UpdateDuplex(0, true);
      break;
    case kDestination:
      panel->UpdateDestination(m->outputBinIndex);
      panel->UpdateDestination3D(m->outputBinIndex);
      panel->ShowPrinterView();
      finishing();
      break;
    case kMailbox:
      panel->UpdateDestination3D(m->outputBinIndex);
      panel->ShowPrinterView();
      break;
    case kReset:
      panel->UpdateMediaSource3D(m->sourceIndex);
      panel->LoadPaperSizes();
      panel->UpdateDocumentView();
      panel->ClearSettingsList();
      panel->UpdatePaperSource3D(m->sourceIndex);
      panel->ShowPrinterView();
      break;
    case 11016:
    case 1809:
      panel->UpdateDocumentView();
      panel->ShowLayoutImage(false);
      break;
    default: break;
  }
}

// ---- subclassed buttons ----

void CControlSetBasic::ButtonAction(int id) {
  switch (id) {
    case kPageSizes: OnPageSizes(); UpdatePanelFor(kPageSizes); break;
    // Sent as a command so that it takes the same way through OnCommand as a click.
    case kMailbox: SendMessageW(m_hPage, WM_COMMAND, MAKEWPARAM(kMailbox, BN_CLICKED), 0); break;
    case kReset: OnRestoreDefault(); break;
    case kLockButton:
      // Only after a successful unlock is the page activated again, to show its controls with the
      // locks open.
      if (OnUnlockButton(m_hLockButton)) OnSetActive();
      break;
    default: break;
  }
}

// Asks for all keys, so the dialog manager leaves Enter to the button. The lock button's action is
// left out here, since it may destroy the very button being asked.
LRESULT CControlSetBasic::OnEnterQuery(int id) {
  if (id != kLockButton) ButtonAction(id);
  return DLGC_WANTALLKEYS;
}

// ---- saving not allowed ----

void CControlSetBasic::DisableAllControls() {
  static const int kIds[] = {1921, 1922, 1529, 1337, 1339, 1924, 1923, 1073, 4124, 1926, 1925, 1928, 1927,
                             1011, 1518, 1929, 1933, 1932, 1934, 1508, 1935, 1338, 1010, 1340, 1936, 1938,
                             1939, 1940, 2021, 1941, 5124, 1093, 1085, 1828, 1083, 1084, 1986};
  for (int id : kIds) {
    // An id the page doesn't have gives no window and is passed over.
    if (HWND control = GetDlgItem(m_hPage, id)) EnableWindow(control, FALSE);
  }
}

void CControlSetBasic::UpdateRotation() {
  if (m_pMain == nullptr) return;
  const WORD n = m_pMain->pagesPerSheet;
  // Bit 3 is set for 2, 6 and 12 pages and cleared for other counts, so going from 2 to 4 takes it
  // away again.
  if (n == 2 || n == 6 || n == 12) m_pMain->layoutFlags |= 0x8u; else m_pMain->layoutFlags &= ~0x8u;
}
