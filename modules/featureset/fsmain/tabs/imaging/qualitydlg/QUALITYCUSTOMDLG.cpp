/*
 * Edits the resolution and refinement of the custom quality on copies and stores them when the
 * dialog is destroyed after OK. The constructor turns the offered codes into a bit mask and the
 * stored resolution into a choice. OnInitDialog then closes the dialog over the rows that are not
 * needed, checks the buttons and selects the pictures. Clicks go through Choose and UpdatePictures
 * before the repaint, since WM_PAINT draws whatever picture numbers are held at that moment. The
 * mask, choice and picture rules come from QualityValues.
 */
#include "QUALITYCUSTOMDLG.h"

#include <algorithm>

#include "DialogLayout.h"
#include "QualityValues.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"
#include "platform/gdi.h"

using namespace qv::quality;

thread_local QUALITYCUSTOMDLG* QUALITYCUSTOMDLG::s_pCurrent = nullptr;

namespace {

constexpr int kResolutionLabel = 1701, kResolutionLine = 4123, kResolutionPicture = 1714, kResolutionBox = 4108;
constexpr int kRefinementLabel = 1702, kRefinementLine = 4124, kRefinementPicture = 1713, kRefinementOn = 1697,
              kRefinementOff = 1698, kRefinementBox = 4109;
constexpr int kTonerLabel = 1703, kTonerLine = 4125, kTonerPicture = 1712, kTonerOn = 1700, kTonerOff = 1699,
              kToner75 = 1706, kToner50 = 1705, kTonerBox = 4110;
constexpr int kBottomLine = 4126;
constexpr int kFine = 1694, kFast = 1696, k600 = 1695, k300 = 1704;

// Moves everything below the resolution section, when it needs fewer rows.
void MoveBelowResolutions(HWND hDlg, int dy) {
  // The list has to hold every control below the resolution section, hidden toner controls
  // included, so that their distances stay the same. A negative dy moves them up and shrinks the
  // dialog by the same amount.
  MoveControls(hDlg,
               {kRefinementLabel, kRefinementLine, kRefinementBox, kRefinementPicture, kRefinementOn, kRefinementOff,
                kTonerLabel, kTonerLine, kTonerBox, kTonerPicture, kTonerOn, kTonerOff, kToner75, kToner50, IDOK,
                IDCANCEL, kBottomLine},
               dy);
  GrowDialog(hDlg, dy);
}

// Keeps the low byte of the language identifier: 0x0419 gives 0x19, which is 25.
BYTE Primary(DWORD language) { return static_cast<BYTE>(language & 0xFF); }

}  // namespace

QUALITYCUSTOMDLG::QUALITYCUSTOMDLG(const QUALITY_MODE_ENTRY& entry, const WORD* codes, WORD enabled, int count)
    : m_entry(entry), m_enabled(enabled) {
  // A record claims at most eight codes; a larger or negative count reads what there is.
  m_count = codes != nullptr ? std::clamp(count, 0, static_cast<int>(m_codes.size())) : 0;
  for (int i = 0; i < m_count; ++i) m_codes[static_cast<size_t>(i)] = codes[i];
  m_offered = qv::quality::OfferedMask(m_codes.data(), m_count);
  m_resolution = entry.resolution;
  m_fast = entry.fast != 0 ? 1 : 0;
  m_refinement = entry.refinement != 0 ? 1 : 0;
  // A pair that is not in the table gives -1. The stored resolution and fast flag then stay as
  // they came unless a button is checked or clicked later.
  m_choice = ChoiceOf(m_resolution, m_fast);
  s_pCurrent = this;
}

INT_PTR QUALITYCUSTOMDLG::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                                  CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  m_bOk = m_bReady = false;
  const INT_PTR answer = fsmain::ModalDialog<QUALITYCUSTOMDLG>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

// Used for the layout and again for each paint, so the picture of a hidden group is not drawn.
// Without setup data only the feature flag decides.
bool QUALITYCUSTOMDLG::RefinementShown() const {
  return !qv::devmode::HasBaseFeature(m_pBaseFeatures, "HideVXRMode") && (m_pSetup == nullptr || m_pSetup->pdlCode != 11);
}

void QUALITYCUSTOMDLG::LocalizeTexts(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kResolutionLabel, 39}, {kFine, 31},     {kFast, 34},        {k600, 32},        {k300, 33},
      {kRefinementLabel, 22}, {kRefinementOn, 561}, {kRefinementOff, 562}, {kTonerLabel, 21}, {kTonerOn, 561},
      {kTonerOff, 562},       {kToner75, 1500}, {kToner50, 1501},  {IDOK, 915},       {IDCANCEL, 916}};
  WCHAR title[401] = {};
  const LOCALIZE_TEXT_ENTRY kTitle[] = {{560, title}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), kTitle, 1);
}

void QUALITYCUSTOMDLG::OnInitDialog(HWND hDlg) {
  LocalizeTexts(hDlg);
  if (!RightToLeft()) {
    for (int id : {kResolutionLabel, kRefinementLabel, kTonerLabel}) WidenToText(*this, hDlg, id, 8);
  }
  // Toner saving has its own dialog: its rows here stay hidden and the dialog closes over them.
  Show(hDlg, {kTonerLabel, kTonerPicture, kTonerLine, kTonerOn, kTonerOff, kToner75, kToner50}, false);
  // This is the distance that brings the bottom line to the top of the toner line. With tops at
  // 200 and 260 it is -60, so the line and both buttons rise by 60 and the dialog shrinks by 60.
  const int tonerRows = TopOf(hDlg, kTonerLine) - TopOf(hDlg, kBottomLine);
  MoveControls(hDlg, {kBottomLine, IDOK, IDCANCEL}, tonerRows);
  GrowDialog(hDlg, tonerRows);
  for (int id : {kTonerOn, kTonerOff}) {
    WCHAR text[401] = {};
    // These texts replace the ones LocalizeTexts has just set. Without printer data the buffer
    // stays empty and the button loses its text.
    if (CApiPrinterData* pd = PrinterData()) pd->GetString(id == kTonerOn ? 561 : 562, text, 400, nullptr, false, 0);
    StripAccelerators(text);
    SetDlgItemTextW(hDlg, id, text);
  }
  // Must come before the refinement group is hidden, because it can enable the very buttons that
  // the next block disables.
  SetGroupStates(hDlg);
  if (!RefinementShown()) {
    Show(hDlg, {kRefinementLabel, kRefinementLine, kRefinementOn, kRefinementOff, kRefinementPicture}, false);
    Enable(hDlg, {kRefinementOn, kRefinementOff}, false);
    // Measured afresh, since the bottom line has already moved up over the toner rows.
    const int rows = TopOf(hDlg, kRefinementLine) - TopOf(hDlg, kBottomLine);
    MoveControls(hDlg, {kBottomLine, IDOK, IDCANCEL}, rows);
    GrowDialog(hDlg, rows);
  }
  LayOutResolutions(hDlg);
  EnableResolutions(hDlg);
  // Must run before UpdatePictures: it may replace the choice by which the resolution picture is
  // looked up.
  CheckResolution(hDlg);
  UpdatePictures();
  // Read after the rows are laid out, because closing unused rows moves both pictures.
  m_rcResolution = RectOf(hDlg, kResolutionPicture);
  m_rcRefinement = RectOf(hDlg, kRefinementPicture);
  // A disabled refinement group shows the stored choice, which OK keeps.
  CheckOnly(hDlg, {kRefinementOn, kRefinementOff}, m_refinement != 0 ? kRefinementOn : kRefinementOff);
  // The four-level rows (75 %, 50 %) are not opened here for models with four levels: the toner
  // rows are hidden and closed over above, and shown again they would stand on OK. The buttons
  // still carry the entry's choice, which this dialog never writes back.
  CheckTonerChoice(hDlg);
  m_bReady = true;
  AdjustForLanguage(hDlg);
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

void QUALITYCUSTOMDLG::CheckTonerChoice(HWND hDlg) {
  const BYTE* base = m_pBaseFeatures;
  static constexpr int kByLevel[] = {kTonerOff, kTonerOn, kToner75, kToner50};
  int checked = kTonerOff;
  // With ColorUIType 4 and no NewLeanTone, Off is checked whatever the entry holds. Otherwise the
  // stored level is the index into the table, and a level above 3 checks none of the buttons.
  if (qv::devmode::BaseFeature(base, "ColorUIType") != 4 || qv::devmode::HasBaseFeature(base, "NewLeanTone")) {
    checked = m_entry.tonerSaving < std::size(kByLevel) ? kByLevel[m_entry.tonerSaving] : 0;
  }
  CheckOnly(hDlg, {kTonerOn, kTonerOff, kToner75, kToner50}, checked);
}

void QUALITYCUSTOMDLG::SetGroupStates(HWND hDlg) {
  const BYTE* base = m_pBaseFeatures;
  // Monochrome models keep the states of the template.
  if (!qv::devmode::HasBaseFeature(base, "ColorPrinter")) return;
  const std::initializer_list<int> refinement = {kRefinementLabel, kRefinementLine, kRefinementOn, kRefinementOff,
                                                 kRefinementPicture};
  const std::initializer_list<int> toner = {kTonerLabel, kTonerLine, kTonerOn, kTonerOff, kTonerPicture, kToner75, kToner50};
  if (qv::devmode::HasBaseFeature(base, "NewLeanTone")) {
    Enable(hDlg, refinement, false);
    Enable(hDlg, toner, true);
    return;
  }
  const bool bw = m_pPrivate != nullptr &&
                  IsBlackAndWhite(m_pPrivate->colorMode, (m_pPrivate->colorModeFlags & (1u << 6)) != 0);
  // Without NewLeanTone both groups share one state: on only for a black-and-white job on a model
  // whose ColorUIType is not 4. Colour mode 3 counts as black and white when bit 6 of the flags is
  // set.
  const bool on = qv::devmode::BaseFeature(base, "ColorUIType") != 4 && bw;
  Enable(hDlg, refinement, on);
  Enable(hDlg, toner, on);
}

void QUALITYCUSTOMDLG::LayOutResolutions(HWND hDlg) {
  const int rows = RowsOf(m_offered);
  // An empty mask leaves the rows as the template has them.
  if (rows == 0) return;
  if (IsSingleCode(m_offered)) {
    HideAndDisable(hDlg, {kFine, kFast, k600, k300});
    Show(hDlg, {kResolutionLabel, kResolutionPicture, kResolutionLine}, false);
    // With a single resolution there is nothing to choose, so the section goes and the refinement
    // label moves up to where the resolution label stood.
    const int dy = TopOf(hDlg, kResolutionLabel) - TopOf(hDlg, kRefinementLabel);
    MoveBelowResolutions(hDlg, dy);
    return;
  }
  const RECT first = RectOf(hDlg, kFine);
  // Button height plus the gap to the next one. A first button from 20 to 30 and a second starting
  // at 35 give 10 + 5 = 15. It has to be taken before the loop moves any button.
  const int pitch = (first.bottom - first.top) + (TopOf(hDlg, kFast) - first.bottom);
  int row = 0;
  for (size_t code = 0; code < kResolutionChoices.size(); ++code) {
    const int id = kResolutionChoices[code].button;
    if ((m_offered & (1u << code)) == 0) {
      HideAndDisable(hDlg, {id});
      continue;
    }
    // The offset is worked out from the button's present place to its target row. With codes 0, 2
    // and 3 offered, the 600 dpi button belongs in row 1; with a first top of 20 and a pitch of 15
    // its target is 35, so from 50 it moves by -15.
    MoveControls(hDlg, {id}, first.top + row * pitch - TopOf(hDlg, id));
    Show(hDlg, {id}, true);
    ++row;
  }
  // With two rows offered and a pitch of 15, two rows are freed: the box loses 30, the picture
  // rises by 15, and everything below rises by 30.
  const int freed = 4 - rows;
  if (freed == 0) return;
  // The picture stays centred beside the rows left.
  MoveControls(hDlg, {kResolutionPicture}, -freed * pitch / 2);
  DialogUtil::ResizeControl(hDlg, kResolutionBox, 0, -freed * pitch);
  MoveBelowResolutions(hDlg, -freed * pitch);
}

void QUALITYCUSTOMDLG::EnableResolutions(HWND hDlg) {
  if (!EnablesButtons(m_enabled)) return;
  for (size_t code = 0; code < kResolutionChoices.size(); ++code) {
    // A button the model does not offer stays disabled under its hidden place.
    const bool on = (m_enabled & (1u << code)) != 0 && (m_offered & (1u << code)) != 0;
    Enable(hDlg, {kResolutionChoices[code].button}, on);
  }
}

void QUALITYCUSTOMDLG::CheckResolution(HWND hDlg) {
  const int checked = CheckedChoice(m_enabled, m_choice);
  // An id of 0 leaves all four unchecked; the stored resolution is then kept as it is.
  CheckOnly(hDlg, {kFine, kFast, k600, k300}, checked >= 0 ? kResolutionChoices[static_cast<size_t>(checked)].button : 0);
  // What the dialog shows checked is what OK stores.
  if (checked >= 0 && checked != m_choice) Choose(checked);
}

// Keeps the choice, resolution and fast flag in step. The choice must be 0 to 3, as it indexes the
// table unchecked. Choice 1, Fast 1200, gives a resolution of 600 with the fast flag set.
void QUALITYCUSTOMDLG::Choose(int choice) {
  m_choice = choice;
  m_resolution = kResolutionChoices[static_cast<size_t>(choice)].dpi;
  m_fast = kResolutionChoices[static_cast<size_t>(choice)].fast;
}

void QUALITYCUSTOMDLG::UpdatePictures() {
  // The present number is passed in so that a choice without a picture of its own keeps the last
  // one. It starts at 0, which OnMessage takes as nothing to draw.
  m_resolutionBitmap = ResolutionBitmap(m_enabled, m_choice, m_resolutionBitmap);
  m_refinementBitmap = RefinementBitmap(m_refinement);
}

void QUALITYCUSTOMDLG::AdjustForLanguage(HWND hDlg) {
  const BYTE language = Primary(UILanguage());
  if (language != 30 && language != 25) return;
  DialogUtil::ResizeControl(hDlg, kRefinementLabel, 40, 0);
  DialogUtil::ResizeControl(hDlg, kTonerLabel, -35, 0);
  for (int id : {kTonerOn, kTonerOff}) DialogUtil::ResizeControl(hDlg, id, -30, 0);
  for (int id : {kTonerPicture, kTonerOn, kTonerOff}) DialogUtil::MoveControl(hDlg, id, 30, 0);
  DialogUtil::MoveControl(hDlg, kTonerLabel, 35, 0);
  // Language 25 gets these changes on top of the shared ones: the toner label ends 15 narrower
  // (-35 + 20) and the toner buttons 20 narrower (-30 + 10).
  if (language != 25) return;
  for (int id : {kResolutionLabel, kTonerLabel}) DialogUtil::ResizeControl(hDlg, id, 20, 0);
  for (int id : {kTonerOn, kTonerOff}) DialogUtil::ResizeControl(hDlg, id, 10, 0);
  DialogUtil::GrowWindow(hDlg, 20, 0);
}

void QUALITYCUSTOMDLG::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (id == IDOK || id == IDCANCEL) {
    m_bOk = id == IDOK;
    EndDialog(hDlg, m_bOk ? 1 : 0);
    return;
  }
  // OK and Cancel are handled above this test, so they work whatever the ready flag says.
  if (!m_bReady || code != BN_CLICKED) return;
  switch (id) {
    case kFine: case kFast: case k600: case k300:
      for (size_t c = 0; c < kResolutionChoices.size(); ++c) {
        if (kResolutionChoices[c].button == id) Choose(static_cast<int>(c));
      }
      UpdatePictures();
      RepaintArea(hDlg, m_rcResolution);
      break;
    case kRefinementOn: case kRefinementOff:
      m_refinement = id == kRefinementOn ? 1 : 0;
      UpdatePictures();
      RepaintArea(hDlg, m_rcRefinement);
      break;
    case kTonerOn: case kTonerOff: case kToner75: case kToner50:
      // Only the check mark moves; no member holds a toner choice, so there is nothing to store
      // for it.
      CheckOnly(hDlg, {kTonerOn, kTonerOff, kToner75, kToner50}, id);
      break;
    default: return;
  }
  // Sends any pending WM_PAINT at once, so the new picture shows before the tab is told of the
  // change.
  UpdateWindow(hDlg);
  MarkChanged(m_pPanel);
}

bool QUALITYCUSTOMDLG::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM, INT_PTR* answer) {
  if (msg != WM_PAINT) return false;
  PAINTSTRUCT ps{};
  BeginPaint(hDlg, &ps);
  RECT overlap{};
  // The resolution picture is left out when its section was closed for a single code or no picture
  // has been found yet.
  if (!IsSingleCode(m_offered) && m_resolutionBitmap != 0 && IntersectRect(&overlap, &ps.rcPaint, &m_rcResolution))
    DrawBitmapControl(hDlg, &ps, m_resolutionBitmap, kResolutionPicture);
  if (RefinementShown() && IntersectRect(&overlap, &ps.rcPaint, &m_rcRefinement))
    DrawBitmapControl(hDlg, &ps, m_refinementBitmap, kRefinementPicture);
  EndPaint(hDlg, &ps);
  *answer = TRUE;
  return true;
}

void QUALITYCUSTOMDLG::OnDestroy(HWND) {
  // Cancel needs no undoing, since clicks have changed only the copies.
  if (m_bOk) StoreSettings();
}

void QUALITYCUSTOMDLG::StoreSettings() {
  MAIN_PRIVATE_DATA* m = m_pPrivate;
  if (m == nullptr) return;
  m->defaultResolutionSelector = static_cast<DWORD>(m_entry.mode);
  m->xResolution = static_cast<DWORD>(m_resolution);
  // The fast flag and the refinement are each stored twice, as a bit and as a byte, and both must
  // agree. Fast 1200 stores 600 in both resolutions, sets bit 0 of qualityFlags and puts 1 in
  // byte548. The other bits of both flag words are kept.
  m->qualityFlags = m_fast != 0 ? (m->qualityFlags | 1u) : (m->qualityFlags & ~1u);
  m->flags = m_refinement != 0 ? (m->flags | (1u << 4)) : (m->flags & ~(1u << 4));
  m->yResolution = static_cast<DWORD>(m_resolution);
  m->byte548 = m_fast;
  m->byte549 = m_refinement;
}
