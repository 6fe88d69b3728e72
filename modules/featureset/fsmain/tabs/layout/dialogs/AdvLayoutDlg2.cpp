/*
 * Edits the two gutter widths and the reduce flag of a print job in a modal dialog. OnInitDialog
 * turns the stored widths, inches of extra margin, into whole display units that include the
 * minimum; OnDestroy subtracts the minimum again and stores inches. In between, typing, leaving a
 * field and the spinner all end in Field::value, which Write shows in the edit control and its
 * spinner together. The values must be set before SetFieldStates runs, because it may replace one
 * or both with the minimum.
 */
#include "AdvLayoutDlg2.h"

#include <algorithm>
#include <cmath>

#include "DialogFields.h"
#include "LayoutValues.h"
#include "devmode/BaseFeatures.h"
#include "platform/commctrl.h"
#include "platform/controls.h"

using qv::layout::FieldRead;

// One pointer per thread, so dialogs running on different threads do not share it; DoModal clears
// it when the run ends.
thread_local AdvLayoutDlg2* AdvLayoutDlg2::s_pCurrent = nullptr;

namespace {

constexpr int kTopLabel = 1791, kLeftLabel = 1790, kReduce = 1825, kPicture = 1786;
constexpr WORD kPictureId = 993;

}  // namespace

// Keeps the limits as whole hundredths, cut towards zero: 0.20185 becomes 20 and 25.4 becomes
// 2540.
AdvLayoutDlg2::AdvLayoutDlg2(double maximum, double minimum)
    : m_max(static_cast<int>(maximum * 100)), m_min(static_cast<int>(minimum * 100)) {}

INT_PTR AdvLayoutDlg2::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                               CPanelRows* pPanel) {
  m_pPanel = pPanel;
  m_bOk = false;
  const INT_PTR answer = fsmain::ModalDialog<AdvLayoutDlg2>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

// Either control of a pair leads to its field, so OnCommand and OnMessage still check which of the
// two sent the message. Null for other controls.
AdvLayoutDlg2::Field* AdvLayoutDlg2::FieldOf(int id) {
  if (id == m_top.edit || id == m_top.spin) return &m_top;
  if (id == m_left.edit || id == m_left.spin) return &m_left;
  return nullptr;
}

// A pages-per-sheet value that turns the sheet swaps the orientation: a portrait document then
// gives false and a landscape one true. Without a DEVMODE the document counts as portrait.
bool AdvLayoutDlg2::Portrait() const {
  const bool turns = m_pPrivate != nullptr && qv::layout::TurnsSheet(m_pPrivate->pagesPerSheet);
  const bool portrait = m_pDevMode == nullptr || m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  return portrait != turns;
}

void AdvLayoutDlg2::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {{1846, 6241}, {kReduce, 6246}, {IDOK, 915}, {IDCANCEL, 916}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  WCHAR title[401] = {};
  if (qv::layout::LoadWide(*this, 6240, title)) SetWindowTextW(hDlg, title);
  CApiPrinterData* pd = PrinterData();
  m_bMillimetres = qv::layout::DisplayUnit(pd, pd != nullptr ? pd->GetUserLanguage() : 0x0409) == 2;
  m_bReadComma = qv::layout::ReadsDecimalComma(UILanguage());
  // Inch values are written with a point in every language.
  m_bComma = m_bMillimetres && qv::layout::GutterWritesComma(UILanguage());
  // Millimetre fields count in tenths, so 2540 and 500 become 254 and 50. The spinner ranges and
  // the opening values below depend on this having been done.
  if (m_bMillimetres) {
    m_max /= 10;
    m_min /= 10;
  }
  for (Field* f : {&m_top, &m_left}) {
    HWND spin = GetDlgItem(hDlg, f->spin);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, f->edit)), 0);
    SendDlgItemMessageW(hDlg, f->edit, EM_LIMITTEXT, 4, 0);
    SendMessageW(spin, UDM_SETRANGE32, m_min, m_max);
  }
  // Adds the minimum to the stored inches. In millimetres with a minimum of 50, b is 0.20 and a
  // stored 0.5 gives 0.70 * 254 = 177.8, cut to 177; OnDestroy turns that back into (177 - 50) /
  // 254 = 0.5. In inches the 0.0001 keeps a sum just short of a whole hundredth from being cut to
  // the one below.
  auto opening = [&](double stored) {
    int v = 0;
    if (!std::isfinite(stored) || stored < 0 || stored > 100) stored = 0;  // a stored width no gutter can have
    if (m_bMillimetres) {
      const double b = std::trunc((m_min / 254.0) * 100 + 0.5) / 100;
      v = static_cast<int>((stored + b) * 254);
    } else {
      v = static_cast<int>((m_min / 100.0 + stored + 0.0001) * 100);
    }
    return std::clamp(v, m_min, m_max);
  };
  m_top.value = opening(m_pPrivate != nullptr ? m_pPrivate->topGutter : 0);
  m_left.value = opening(m_pPrivate != nullptr ? m_pPrivate->leftGutter : 0);
  Write(hDlg, m_top);
  Write(hDlg, m_left);
  const WORD range = m_bMillimetres ? 1378 : 1379;
  for (int id : {1792, 1789}) {
    WCHAR text[401] = {};
    if (qv::layout::LoadWide(*this, range, text)) SetDlgItemTextW(hDlg, id, text);
  }
  SetLabels(hDlg);
  SetFieldStates(hDlg);
  // Bit 17 set means the image is not reduced, so the box shows the inverse of the flag; without a
  // main section it starts checked.
  m_bReduce = m_pPrivate == nullptr || (m_pPrivate->flags & (1u << 17)) == 0;
  CheckDlgButton(hDlg, kReduce, m_bReduce ? BST_CHECKED : BST_UNCHECKED);
  // Until this point OnChange and OnLeave ignore the notifications that filling the controls
  // raises.
  m_bReady = true;
  ReLayOutDlgControls(hDlg, kHelpId);
}

// Orientation alone picks the plain labels. With the feeding edge in use, the low byte of
// finishingEdge chooses within a pair of strings: 1 and 3 take the second, 0 and 2 the first, and
// 4 leaves the choice to the custom bits. A low byte above 4 keeps the plain labels.
void AdvLayoutDlg2::SetLabels(HWND hDlg) {
  const WORD edge = m_pPrivate != nullptr ? m_pPrivate->finishingEdge : 0;
  const bool feeding = qv::devmode::HasBaseFeature(m_pBaseFeatures, "FeedingEdgeSupport") && (edge & (1u << 9)) != 0;
  const int low = edge & 0xFF;
  const bool portrait = Portrait();
  WORD top = portrait ? 6242 : 6243, left = portrait ? 6244 : 6245;
  if (feeding && low <= 4) {
    int kind = low;
    if (low == 4) {
      const int custom = portrait ? (edge >> 12) & 0xF : (edge >> 14) & 0x3;
      kind = (custom == 1 || custom == 3) ? 1 : 0;
    }
    const bool second = kind == 1 || kind == 3;
    if (portrait) {
      top = second ? 6346 : 6345;
      left = second ? 6344 : 6343;
    } else {
      top = second ? 6348 : 6347;
      left = second ? 6350 : 6349;
    }
  }
  WCHAR text[401] = {};
  if (qv::layout::LoadWide(*this, top, text)) SetDlgItemTextW(hDlg, kTopLabel, text);
  if (qv::layout::LoadWide(*this, left, text)) SetDlgItemTextW(hDlg, kLeftLabel, text);
}

// The minimum stands for no gutter: OnDestroy subtracts it, so a held field is stored as 0.
void AdvLayoutDlg2::Hold(HWND hDlg, Field& f) {
  f.value = m_min;
  Write(hDlg, f);
  EnableWindow(GetDlgItem(hDlg, f.edit), FALSE);
  EnableWindow(GetDlgItem(hDlg, f.spin), FALSE);
}

// Enables both fields and then holds what the binding rules out. Both stay editable without a main
// section, or when neither the feeding edge nor duplex is in use.
void AdvLayoutDlg2::SetFieldStates(HWND hDlg) {
  for (Field* f : {&m_top, &m_left}) {
    EnableWindow(GetDlgItem(hDlg, f->edit), TRUE);
    EnableWindow(GetDlgItem(hDlg, f->spin), TRUE);
  }
  if (m_pPrivate == nullptr) return;
  const MAIN_PRIVATE_DATA* m = m_pPrivate;
  const WORD edge = m->finishingEdge;
  const int low = edge & 0xFF;
  // This case does not ask for FeedingEdgeSupport; the setup code, bit 9 and a custom edge are
  // enough to hold both fields.
  if (m_pSetup != nullptr && m_pSetup->pdlCode == 11 && (edge & (1u << 9)) != 0 && low == 4) {
    Hold(hDlg, m_top);
    Hold(hDlg, m_left);
    return;
  }
  const bool portrait = Portrait();
  const bool feeding = qv::devmode::HasBaseFeature(m_pBaseFeatures, "FeedingEdgeSupport") && (edge & (1u << 9)) != 0;
  bool keepLeft = true;
  if (!feeding) {
    if ((m->duplexFlags & 3u) == 0) return;
    const bool shortEdge = (m->duplexBinding & 0x3FFF) == 3;
    // Binding 3 in portrait gives keepLeft false, so the left field is held and the top one stays
    // open; the same binding in landscape holds the top field.
    keepLeft = portrait ? !shortEdge : shortEdge;
  } else {
    const int custom = portrait ? (edge >> 12) & 0x3 : (edge >> 14) & 0x3;
    bool sideways = false;  // the binding lies on the top (portrait) or the left (landscape)
    if (low == 2 || low == 3) sideways = true;
    else if (low == 4) sideways = custom == 2 || custom == 3;
    keepLeft = portrait ? !sideways : sideways;
  }
  Hold(hDlg, keepLeft ? m_top : m_left);
}

// Setting the text raises EN_CHANGE, so f.ignore is handed over to let OnChange tell this text
// from typed text.
void AdvLayoutDlg2::Write(HWND hDlg, Field& f) {
  qv::layout::WriteField(hDlg, f.edit, qv::layout::GutterText(f.value, m_bMillimetres, m_bComma), &f.ignore);
  SendDlgItemMessageW(hDlg, f.spin, UDM_SETPOS32, 0, f.value);
}

void AdvLayoutDlg2::Repaint(HWND hDlg) {
  qv::layout::RepaintControl(hDlg, kPicture);
}

void AdvLayoutDlg2::OnChange(HWND hDlg, Field& f) {
  if (!m_bReady || f.ignore) return;
  const auto read = qv::layout::ReadGutter(qv::layout::FieldText(hDlg, f.edit, 4), m_bMillimetres, true, m_min, m_max,
                                           m_bReadComma);
  // Accepted text stays as typed and only the spinner follows. Refused text is replaced by the
  // last value, or by read.value when a limit applied. With other results neither changes, so a
  // half-typed number can stand.
  if (read.result == FieldRead::kAccepted) {
    f.value = read.value;
    SendDlgItemMessageW(hDlg, f.spin, UDM_SETPOS32, 0, f.value);
  } else if (read.result == FieldRead::kRefused) {
    if (read.limited) f.value = read.value;
    Write(hDlg, f);
  }
  Repaint(hDlg);
}

// Here the text is read as finished, not as still being typed. An empty or unusable field gets its
// last value back.
void AdvLayoutDlg2::OnLeave(HWND hDlg, Field& f) {
  if (!m_bReady) return;
  const std::string text = qv::layout::FieldText(hDlg, f.edit, 4);
  if (!text.empty()) {
    const auto read = qv::layout::ReadGutter(text, m_bMillimetres, false, m_min, m_max, m_bReadComma);
    if (read.result == FieldRead::kAccepted || read.limited) f.value = read.value;
  }
  Write(hDlg, f);
  Repaint(hDlg);
}

void AdvLayoutDlg2::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (Field* f = FieldOf(id); f != nullptr && id == f->edit) {
    if (code == EN_CHANGE) OnChange(hDlg, *f);
    else if (code == EN_KILLFOCUS) OnLeave(hDlg, *f);
    return;
  }
  switch (id) {
    case kReduce:
      if (code == BN_CLICKED) {
        // The flag is flipped, not read from the box, so it relies on the box having been set from
        // it at opening.
        m_bReduce = !m_bReduce;
        Repaint(hDlg);
      }
      break;
    case IDOK:
      m_bOk = true;
      EndDialog(hDlg, 1);
      break;
    case IDCANCEL: EndDialog(hDlg, 0); break;
    default: break;
  }
}

bool AdvLayoutDlg2::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  if (msg == WM_PAINT) {
    qv::layout::PaintPicture(*this, hDlg, kPictureId, kPicture);
    *answer = TRUE;
    return true;
  }
  if (msg != WM_NOTIFY || lParam == 0) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  Field* f = FieldOf(static_cast<int>(header->idFrom));
  // The notification code is checked before the cast below, because lParam points to an NMUPDOWN
  // only for UDN_DELTAPOS.
  if (f == nullptr || static_cast<int>(header->idFrom) != f->spin || header->code != UDN_DELTAPOS) return false;
  const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
  f->value = qv::layout::StepField(f->value, change->iDelta, m_min, m_max);
  Write(hDlg, *f);
  Repaint(hDlg);
  *answer = TRUE;  // the field was written here; the control keeps no position of its own
  return true;
}

void AdvLayoutDlg2::OnDestroy(HWND) {
  // Runs after Cancel too, so m_bOk decides whether anything is stored. The values come from the
  // fields, not from the controls.
  if (!m_bOk || m_pPrivate == nullptr) return;
  const double d = m_bMillimetres ? 254.0 : 100.0;
  m_pPrivate->leftGutter = (m_left.value - m_min) / d;
  m_pPrivate->topGutter = (m_top.value - m_min) / d;
  if (m_bReduce) m_pPrivate->flags &= ~(1u << 17); else m_pPrivate->flags |= 1u << 17;
}

void AdvLayoutDlg2::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
