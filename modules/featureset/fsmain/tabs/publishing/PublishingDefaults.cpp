// The Publishing page against the printer's defaults: the comparison that enables Reset, the
// copy Reset makes and what it changes in pages per sheet and the poster, and the keyboard
// routes to the button (Enter on it, and a hot key with a letter per language).
#include "CApiUIManager.h"
#include "CControlSetPublishing.h"
#include "CPanelDlg.h"
#include "TabSections.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "printer_setup.h"
#include "private_section.h"

using qv::tabs::Bit;
using namespace publishing_id;

namespace {

// The bits of `mask` differ between two words.
template <typename T>
bool Differs(T a, T b, DWORD mask) {
  // XOR leaves a 1 where the words differ, and the mask drops the bits that don't count: 5 against
  // 7 leaves 2, so under mask 1 they count as equal.
  return ((static_cast<DWORD>(a) ^ static_cast<DWORD>(b)) & mask) != 0;
}

// `to` takes the bits of `mask` from `from`.
template <typename T>
void Take(T& to, T from, DWORD mask) {
  // Bits outside the mask keep their value in `to`, so flags sharing the word survive: to 9, from
  // 6, mask 7 gives 8 | 6 = 14.
  to = static_cast<T>((static_cast<DWORD>(to) & ~mask) | (static_cast<DWORD>(from) & mask));
}

}  // namespace

// Loads the spooler's DEVMODE on first need and looks the section up again on each call. Null
// means there are no usable defaults, and both callers test for it.
MAIN_PRIVATE_DATA* CControlSetPublishing::DefaultSection() {
  if (m_pSpoolerDevMode == nullptr && !LoadSpoolerDevMode()) return nullptr;
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return nullptr;
  PRIVATE_SECTION_HEADER* section = pd->FindPrivateDataW(m_pSpoolerDevMode, PRIVATE_DATA_ID_MAIN, 0);
  // The stored settings come from outside: a section too short for the fields read here counts
  // as none.
  if (section == nullptr || section->dwSize < offsetof(MAIN_PRIVATE_DATA, layoutOrder) + sizeof(WORD)) return nullptr;
  m_pDefault = reinterpret_cast<MAIN_PRIVATE_DATA*>(section);
  return m_pDefault;
}

// Compares the stored words in m_pMain, not the working state in m_cover, m_insert and
// m_interleave. Without settings or defaults it answers true, which keeps Reset disabled, since
// InitPage and OnSetActive enable the button on the negated result.
bool CControlSetPublishing::IsAtDefault() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  const MAIN_PRIVATE_DATA* d = DefaultSection();
  if (m == nullptr || d == nullptr) return true;
  // With lock bit 0 set, trays and media types take no part, here or in RestoreDefaults. A missing
  // set-up block counts as unlocked.
  const bool media = m_pSetupBlock == nullptr || !Bit(m_pSetupBlock->lockFlags, 0);
  const bool duplex = Duplex();
  if (Differs(m->coverFlags, d->coverFlags, 1u)) return false;
  // The two face bits matter only for a cover that is on and outside booklet mode.
  if (Bit(m->coverFlags, 0) && !Booklet() && Differs(m->coverFlags, d->coverFlags, 6u)) return false;
  // Bits 2 to 5 are the flags LoadCoverSettings reads into onto[0] to onto[3]. Bits 3 and 4 count
  // only with duplex on; bits 2 and 5 are compared in either case.
  if (duplex && Differs(m->coverOptions, d->coverOptions, 1u << 3)) return false;
  if (Differs(m->coverOptions, d->coverOptions, (1u << 5) | (1u << 2))) return false;
  if (duplex && Differs(m->coverOptions, d->coverOptions, 1u << 4)) return false;
  // Mask 0xFFFE compares the value in bits 1 to 15 and leaves out bit 0, the in-use flag that
  // ReadPick tests.
  if (media && (Differs(m->coverSourceB, d->coverSourceB, 0xFFFEu) || Differs(m->coverSourceA, d->coverSourceA, 0xFFFEu))) {
    return false;
  }
  if (Differs(m->pageInsertFlags, d->pageInsertFlags, 3u)) return false;
  if (duplex && Differs(m->pageInsertFlags, d->pageInsertFlags, 4u)) return false;
  if (publishing::StoredInsertPages(*m) != publishing::StoredInsertPages(*d)) return false;
  // insertSourceA carries two flags below its value, hence 0xFFFC here.
  if (media &&
      (Differs(m->insertSourceB, d->insertSourceB, 0xFFFEu) || Differs(m->insertSourceA, d->insertSourceA, 0xFFFCu))) {
    return false;
  }
  // Interleave settings count only while the media type is transparency; for other media the
  // comparison ends here.
  if (m_pDevMode == nullptr || m_pDevMode->dmMediaType != DMMEDIA_TRANSPARENCY) return true;
  if (Differs(m->transparencyFlags, d->transparencyFlags, 3u)) return false;
  if (media && (Differs(m->interleaveSourceB, d->interleaveSourceB, 0xFFFEu) ||
                Differs(m->interleaveSourceA, d->interleaveSourceA, 0xFFFEu))) {
    return false;
  }
  return true;
}

// Writes the defaults into m_pMain first, then rebuilds the working state and the controls from
// it; loading earlier would show the old values. Returns false with nothing changed when settings
// or defaults are missing.
bool CControlSetPublishing::RestoreDefaults() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const MAIN_PRIVATE_DATA* d = DefaultSection();
  if (m == nullptr || d == nullptr) return false;
  const bool media = m_pSetupBlock == nullptr || !Bit(m_pSetupBlock->lockFlags, 0);
  Take(m->coverFlags, d->coverFlags, 7u);
  Take(m->coverOptions, d->coverOptions, 0x3Cu);
  if (media) {
    Take(m->coverSourceB, d->coverSourceB, 0xFFFEu);
    Take(m->coverSourceA, d->coverSourceA, 0xFFFEu);
  }
  // Read before the next line overwrites bit 0, since the booklet step below must run only when
  // the defaults turn inserted sheets from off to on.
  const bool insertWasOn = Bit(m->pageInsertFlags, 0);
  Take(m->pageInsertFlags, d->pageInsertFlags, 1u);
  // Inserted sheets brought in by the defaults end booklet mode. Duplex and its binding then come
  // from the defaults too, and bit 1 of duplexFlags is cleared. The side panel is told only if
  // duplex ends up off.
  if (!insertWasOn && Bit(m->pageInsertFlags, 0) && Booklet()) {
    m->bookletFlags &= static_cast<WORD>(~1u);
    Take(m->duplexFlags, d->duplexFlags, 1u);
    Take(m->duplexBinding, d->duplexBinding, 0x3FFFu);
    m->duplexFlags &= static_cast<WORD>(~2u);
    if (!Duplex() && m_pPanelDlg != nullptr) m_pPanelDlg->UpdateDuplex(0, false);
  }
  Take(m->pageInsertFlags, d->pageInsertFlags, 6u);
  // The list is unpacked from the default section and packed again into m_pMain, so m_pages and
  // the stored pages agree.
  m_pages = publishing::StoredInsertPages(*d);
  publishing::StoreInsertPages(*m, m_pages);
  if (media) {
    Take(m->insertSourceB, d->insertSourceB, 0xFFFEu);
    Take(m->insertSourceA, d->insertSourceA, 0xFFFCu);
  }
  if (m_pDevMode != nullptr && m_pDevMode->dmMediaType == DMMEDIA_TRANSPARENCY) {
    Take(m->transparencyFlags, d->transparencyFlags, 3u);
  }
  if (media) {
    Take(m->interleaveSourceB, d->interleaveSourceB, 0xFFFFu);
    Take(m->interleaveSourceA, d->interleaveSourceA, 0xFFFEu);
  }
  LoadCoverSettings();
  LoadInsertSettings();
  LoadInterleaveSettings();
  ApplyToControls();
  for (int slot = 0; slot < 3; ++slot) Repaint(slot);
  return true;
}

// Does nothing until InitPage has finished, or when the sheet gave no page flag and the button is
// hidden.
void CControlSetPublishing::OnResetButton() {
  if (!m_bInitialized || !m_bPageFlag || m_pMain == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  RestoreDefaults();
  PostPageChanged();
  Enable(kReset, false);
  // The button was just disabled, and a disabled control can't go on taking keys, so focus moves
  // to the box of the first function that is on, or to the cover box if none is.
  int focus = kCover;
  if (m_cover.on) {
    focus = kCover;
  } else if (m_insert.on) {
    focus = kInsert;
  } else if (m_interleave.on && Bit(m->transparencyFlags, 0)) {
    focus = kInterleave;
  }
  SetFocus(GetDlgItem(m_hPage, focus));
  // Read after the restore, so it tells whether the defaults themselves use inserts. A poster of
  // more than one tile is dropped in that case.
  const bool any = qv::tabs::InsertsOn(m);
  PosterFields poster;
  if (any && ReadPoster(&poster) && poster.tiles != qv::tabs::kOneTile) {
    ResetPoster();
    RefreshPanelLayout();
  }
  // With inserts on, several pages per sheet go back to one, say 4 to 1, except in booklet mode.
  // The panel is redrawn only if its window exists.
  if (any && !Booklet()) {
    m->pagesPerSheet = 1;
    m->layoutOrder = 12;
    m->layoutFlags &= ~9u;
    if (m_pPanelDlg != nullptr && m_pPanelDlg->IsCreated()) {
      m_pPanelDlg->UpdateN_Up(1);
      m_pPanelDlg->UpdateDocumentView();
    }
  }
}

// ---- the hot key ----

int& CControlSetPublishing::LastResetHotKey() {
  // One letter for all pages in the process, 0 until a page has chosen one. It is returned by
  // reference so SelectResetHotKey can both read and set it.
  static int letter = 0;
  return letter;
}

void CControlSetPublishing::SelectResetHotKey() {
  CApiPrinterData* pd = PrinterData();
  // The user's language applies, or 9 without printer data; a language fixed in the set-up block
  // overrides both.
  DWORD language = pd != nullptr ? pd->GetUserLanguage() : 9;
  if (m_pSetupBlock != nullptr && m_pSetupBlock->uiLanguageFixed != 0) language = m_pSetupBlock->uiLanguage;
  m_wLanguage = static_cast<WORD>(language);
  int letter = 'R';
  // Only the low byte, the primary language, selects the letter: 0x0407 gives 7 and so 'W'.
  // Languages not listed keep 'R'.
  switch (static_cast<BYTE>(language & 0xFF)) {
    case 2: letter = 'J'; break;
    case 5: letter = 'B'; break;
    case 6: case 19: letter = 'H'; break;
    case 7: letter = 'W'; break;
    case 8: case 21: letter = 'P'; break;
    case 10: case 11: case 12: case 16: case 22: letter = 'U'; break;
    case 14: case 24: case 31: letter = 'V'; break;
    case 20: letter = 'T'; break;
    case 25: letter = 'D'; break;
    case 29: letter = 'N'; break;
    case 39:
      // This language names no letter: the page takes the one the last page chose, if any.
      m_nHotKey = LastResetHotKey();
      return;
    default: break;
  }
  m_nHotKey = letter;
  LastResetHotKey() = letter;
}

void CControlSetPublishing::OnHotKey(LPARAM lParam) {
  // 0 means no letter was chosen, which happens when language 39 comes before any other.
  if (m_nHotKey == 0 || m_hPage == nullptr) return;
  // The high word of WM_HOTKEY's lParam is the virtual key, and for letters that equals the
  // capital's character code, so it compares directly with 'R' and the like.
  if (static_cast<int>(HIWORD(static_cast<DWORD>(lParam))) != m_nHotKey) return;
  HWND reset = GetDlgItem(m_hPage, kReset);
  if (reset == nullptr || !IsWindowEnabled(reset) || !IsWindowVisible(reset)) return;
  // Sent as the button's own click would be, so the hot key takes the same route through the
  // page's procedure.
  SendMessageW(m_hPage, WM_COMMAND, MAKEWPARAM(kReset, BN_CLICKED), reinterpret_cast<LPARAM>(reset));
}

LRESULT CControlSetPublishing::ResetButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* page = reinterpret_cast<CControlSetPublishing*>(GetWindowLongPtrW(GetParent(hWnd), GWLP_USERDATA));
  if (page == nullptr || page->m_pfnResetProc == nullptr) return DefWindowProcW(hWnd, msg, wParam, lParam);
  // Copied because WM_NCDESTROY clears the member below, while the call at the end still needs the
  // earlier procedure.
  const WNDPROC previous = page->m_pfnResetProc;
  switch (msg) {
    case WM_SETFOCUS: page->m_bResetFocused = true; break;
    // The dialog manager asks this with the pressed key in wParam. Claiming the keys keeps Enter
    // from going to the dialog's default button.
    case WM_GETDLGCODE:
      if (wParam == VK_RETURN && page->m_bResetFocused) {
        page->OnResetButton();
        return DLGC_WANTALLKEYS;
      }
      break;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        page->OnResetButton();
      } else if (wParam == VK_TAB) {
        // On to the next tab stop, as the Tab key does in the dialog manager.
        page->m_bResetFocused = false;
        // The high bit of GetKeyState means Shift is down, and then the search runs backwards.
        const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        if (HWND next = GetNextDlgTabItem(GetParent(hWnd), hWnd, back ? TRUE : FALSE)) SetFocus(next);
      }
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      page->m_pfnResetProc = nullptr;
      break;
    default: break;
  }
  return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
}
