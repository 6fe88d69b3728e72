/*
 * Lets the user set four 2-bit finishing edge codes with twelve radio buttons and previews them in
 * eight pictures. Free functions do the pure work of unpacking and packing the codes, mapping
 * buttons to them, repairing a combination and choosing bitmaps. The dialog loads m_codes on
 * opening, and a click stores its code and passes through ApplyRule, which repairs the other
 * codes, rechecks the buttons and selects new bitmaps for the next WM_PAINT. Ending runs through
 * m_nOk, which OnDestroy tests before packing the codes back into the private data.
 */
#include "FINISHINGEDGEDLG.h"

#include <algorithm>

#include "CPanelDlg.h"
#include "platform/controls.h"

thread_local FINISHINGEDGEDLG* FINISHINGEDGEDLG::s_pCurrent = nullptr;

namespace finishing_edge {

namespace {

constexpr int kFirstRadio = 1011, kLastRadio = 1022;

// Per radio button from 1011: its group and its code.
constexpr int kGroups[12] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3};
// Codes do not rise with the ids, so lookups go through both tables: 1013 is index 2, which gives
// group 0 and code 1.
constexpr int kCodes[12] = {0, 2, 1, 3, 2, 0, 3, 1, 2, 3, 2, 3};

// The split holds for a and b alike: 0 and 1 are left and right in portrait but top and bottom in
// landscape, the long sides both times.
bool LongEdge(int code) { return code == 0 || code == 1; }
bool ShortEdge(int code) { return code == 2 || code == 3; }

}  // namespace

Codes Read(WORD edgeWord, WORD largeWord) {
  // For example 0xB000 gives a = 3 and b = 2, and a large word of 0x000E gives c = 2 and d = 3.
  return {(edgeWord >> 12) & 0x3, (edgeWord >> 14) & 0x3, largeWord & 0x3, (largeWord >> 2) & 0x3};
}

void Write(const Codes& codes, WORD* edgeWord, WORD* largeWord) {
  if (edgeWord != nullptr) {
    *edgeWord = static_cast<WORD>((*edgeWord & 0x0FFFu) | ((codes.a & 0x3) << 12) | ((codes.b & 0x3) << 14));
  }
  if (largeWord != nullptr) {
    *largeWord = static_cast<WORD>((*largeWord & ~0xFu) | (codes.c & 0x3) | ((codes.d & 0x3) << 2));
  }
}

int GroupOf(int radioId) {
  return radioId >= kFirstRadio && radioId <= kLastRadio ? kGroups[radioId - kFirstRadio] : -1;
}

int CodeOf(int radioId) {
  return radioId >= kFirstRadio && radioId <= kLastRadio ? kCodes[radioId - kFirstRadio] : -1;
}

int RadioOf(int group, int code) {
  for (int i = 0; i < 12; ++i) {
    if (kGroups[i] == group && kCodes[i] == code) return kFirstRadio + i;
  }
  // No button has this pair, as with group 2 and code 0. GroupOf(0) is -1, so Normalize then
  // leaves the codes alone.
  return 0;
}

Codes Normalize(Codes c, int radioId) {
  const int group = GroupOf(radioId);
  if (group < 0) return c;
  if (!ShortEdge(c.c)) c.c = 2;
  if (group >= 2) {
    if (!ShortEdge(c.d)) c.d = 2;
    // A click on large paper reaches back to the small choice: b shares d's numbering, while a
    // needs 2 taken off, so d = 3 (right) makes a = 1 (right).
    if (ShortEdge(c.a)) {
      c.b = c.d;
    } else {
      c.a = c.d - 2;
    }
  } else if (LongEdge(CodeOf(radioId))) {
    if (!LongEdge(c.a)) c.a = 0;
    if (!LongEdge(c.b)) c.b = 0;
    c.d = c.a == 0 ? 2 : 3;
  } else {
    // Starting from 0, 0, 2, 2, a click on 1017 has set b to 3; a is not a short edge and becomes
    // 2, and d follows b to 3.
    if (!ShortEdge(c.a)) c.a = 2;
    if (!ShortEdge(c.b)) c.b = 2;
    c.d = c.b == 3 ? 3 : 2;
  }
  return c;
}

std::array<WORD, 8> Pictures(const Codes& c) {
  const bool shortA = ShortEdge(c.a);
  std::array<WORD, 8> p{};
  static constexpr WORD kSmallPortrait[4] = {325, 329, 381, 365};
  static constexpr WORD kSmallLandscape[4] = {333, 326, 358, 372};
  p[0] = kSmallPortrait[c.a & 3];
  p[1] = kSmallLandscape[c.b & 3];
  if (c.c == 3) {
    p[2] = shortA ? 359 : 342;
  } else {
    p[2] = shortA ? 373 : 377;
  }
  if (c.d == 3) {
    p[3] = shortA ? 368 : 369;
  } else {
    p[3] = shortA ? 355 : 357;
  }
  switch (c.a & 3) {
    case 0: p[4] = 325; break;
    case 1: p[4] = 329; break;
    case 2: p[4] = c.b == 3 ? 383 : 382; break;
    default: p[4] = c.b == 3 ? 367 : 366; break;
  }
  switch (c.b & 3) {
    case 0: p[5] = c.a == 1 ? 341 : 334; break;
    case 1: p[5] = c.a == 1 ? 328 : 327; break;
    case 2: p[5] = 358; break;
    default: p[5] = 372; break;
  }
  if (c.c == 3) {
    p[6] = shortA ? (c.b == 3 ? 361 : 360) : (c.a == 1 ? 364 : 363);
  } else {
    p[6] = shortA ? (c.b == 3 ? 376 : 375) : (c.a == 1 ? 380 : 379);
  }
  p[7] = p[3];
  return p;
}

}  // namespace finishing_edge

FINISHINGEDGEDLG::FINISHINGEDGEDLG() { s_pCurrent = this; }

INT_PTR FINISHINGEDGEDLG::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                                  CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  m_nOk = 0;
  m_bReady = false;
  const INT_PTR answer = fsmain::ModalDialog<FINISHINGEDGEDLG>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

void FINISHINGEDGEDLG::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {{IDOK, 915}, {IDCANCEL, 916}, {1070, 6357}, {1071, 6358}};
  const LOCALIZE_TEXT_ENTRY title[] = {{6356, m_szTitle}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), title, 1);
  SetWindowTextW(hDlg, m_szTitle);
  if (!IsRightToLeft()) {
    FitControlToText(hDlg, 1070, 8);
    FitControlToText(hDlg, 1071, 8);
  }
  m_codes = m_pPrivate != nullptr ? finishing_edge::Read(m_pPrivate->finishingEdge, m_pPrivate->word904)
                                  : finishing_edge::Codes{};
  // Acts as if the stored A button had been clicked, so an inconsistent stored set is repaired
  // before it is displayed.
  ApplyRule(hDlg, finishing_edge::RadioOf(0, m_codes.a));
  ReLayOutDlgControls(hDlg, kHelpId);
  // Measured after the re-layout, since painting and invalidation use these rectangles.
  for (size_t i = 0; i < m_rcPictures.size(); ++i) {
    DialogUtil::GetControlRect(hDlg, finishing_edge::kPictureControls[i], &m_rcPictures[i]);
  }
  m_bReady = true;
  ShowWindow(hDlg, SW_SHOW);
}

void FINISHINGEDGEDLG::ApplyRule(HWND hDlg, int radioId) {
  m_codes = finishing_edge::Normalize(m_codes, radioId);
  const int codes[4] = {m_codes.a, m_codes.b, m_codes.c, m_codes.d};
  // All twelve are set because one click can change the codes of other groups too.
  for (int id = 1011; id <= 1022; ++id) {
    const bool on = codes[finishing_edge::GroupOf(id)] == finishing_edge::CodeOf(id);
    CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED);
  }
  m_pictures = finishing_edge::Pictures(m_codes);
}

void FINISHINGEDGEDLG::OnCommand(HWND hDlg, WORD id, WORD) {
  const int group = finishing_edge::GroupOf(id);
  if (group >= 0) {
    if (!m_bReady) return;
    int* codes[4] = {&m_codes.a, &m_codes.b, &m_codes.c, &m_codes.d};
    *codes[group] = finishing_edge::CodeOf(id);
    ApplyRule(hDlg, id);
    if (m_pPanel != nullptr) m_pPanel->UpdateProfile(0);
    // Erasing clears the old bitmap before the new one is drawn.
    for (const RECT& r : m_rcPictures) InvalidateRect(hDlg, &r, TRUE);
    UpdateWindow(hDlg);
    return;
  }
  if (id == IDOK) {
    // Set before EndDialog, because OnDestroy reads it to decide on writing.
    m_nOk = 1;
    EndDialog(hDlg, 1);
  } else if (id == IDCANCEL) {
    m_nOk = 0;
    EndDialog(hDlg, 0);
  }
}

bool FINISHINGEDGEDLG::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  if (msg == WM_CTLCOLORSTATIC) {
    // The picture controls let the pictures painted under them show.
    const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    if (std::find(std::begin(finishing_edge::kPictureControls), std::end(finishing_edge::kPictureControls), id) ==
        std::end(finishing_edge::kPictureControls)) {
      return false;
    }
    *answer = reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    return true;
  }
  if (msg != WM_PAINT) return false;
  PAINTSTRUCT ps{};
  BeginPaint(hDlg, &ps);
  for (size_t i = 0; i < m_pictures.size(); ++i) {
    RECT overlap{};
    if (IntersectRect(&overlap, &m_rcPictures[i], &ps.rcPaint)) {
      DrawBitmapControl(hDlg, &ps, m_pictures[i], finishing_edge::kPictureControls[i]);
    }
  }
  EndPaint(hDlg, &ps);
  *answer = TRUE;
  return true;
}

void FINISHINGEDGEDLG::OnDestroy(HWND) {
  if (m_nOk != 1 || m_pPrivate == nullptr) return;
  finishing_edge::Write(m_codes, &m_pPrivate->finishingEdge, &m_pPrivate->word904);
}

void FINISHINGEDGEDLG::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
