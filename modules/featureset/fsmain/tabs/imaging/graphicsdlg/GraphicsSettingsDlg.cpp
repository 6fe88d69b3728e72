/*
 * Shows the graphics options and edits them in m_values, with the halftone screens in m_screens, a
 * copy of the section. OnInitDialog reads the model's features, gets view and values from the
 * rules, fills the controls and then closes the gaps of unused bands. OnCommand updates the
 * working values and has the two pictures redrawn through OnMessage and Paint. OnDestroy writes to
 * the section after OK and does nothing otherwise.
 */
#include "GraphicsSettingsDlg.h"

#include <cstring>

#include "DialogLists.h"
#include "HalfToneDlg.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "ui/DialogUtil.h"

using namespace qv::imaging;

// Cleared by DoModal once the dialog has ended, so it does not outlive the run.
thread_local GraphicsSettingsDlg* GraphicsSettingsDlg::s_pCurrent = nullptr;

namespace {

constexpr int kPattern = 1002, kOptimisationFrame = 1003, kInversionFrame = 1004, kPatternLabel = 1005,
              kInversionHeading = 1006, kOptimisationHeading = 1007, kButtonsLine = 1008, kOptimisationLine = 1010,
              kFast = 1011, kCieLine = 1012, kCieHeading = 1013, kCompressionLine = 1014,
              kCompressionHeading = 1015, kHalftone = 1016, kCompressionFrame = 1017, kSmaller = 1018,
              kCmykLabel = 1019, kCmyk = 1021, kReverse = 1488, kCie = 1489, kMirror = 1502, kPortable = 1518,
              kHighQuality = 1519, kInversionPicture = 4103, kOptimisationPicture = 4104;

// An empty rectangle overlaps nothing, so a picture without an area is not drawn.
bool Intersects(const RECT& a, const RECT& b) {
  RECT out{};
  return IntersectRect(&out, &a, &b) != FALSE;
}

}  // namespace

INT_PTR GraphicsSettingsDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                                     CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  // Both flags control what OnDestroy writes, so each run starts with them cleared.
  m_bOk = false;
  m_bScreensChanged = false;
  const INT_PTR answer = fsmain::ModalDialog<GraphicsSettingsDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

void GraphicsSettingsDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {IDOK, 915},          {IDCANCEL, 916},    {kOptimisationHeading, 130}, {kInversionHeading, 133},
      {kFast, 131},         {kPortable, 132},   {kReverse, 120},             {kMirror, 121},
      {kHalftone, 810},     {kPatternLabel, 4256}, {kCieHeading, 6450},      {kCie, 6451},
      {kCompressionHeading, 6452}, {kSmaller, 6453}, {kHighQuality, 6454},   {kCmykLabel, 6480}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  SetCaption(*this, hDlg, 803);
  const BYTE* f = m_pBaseFeatures;
  using qv::devmode::HasBaseFeature;
  // The model has to be complete before GraphicsLayout and LoadGraphics use it below.
  m_model.colorPrinter = HasBaseFeature(f, "ColorPrinter");
  m_model.legacy = HasBaseFeature(f, "LegacyModel");
  m_model.zadar = HasBaseFeature(f, "ZADARidiv");
  m_model.cie = HasBaseFeature(f, "CIEOptSupport");
  m_model.imageCompression = HasBaseFeature(f, "SupportImageCompMode");
  m_model.cmyk = HasBaseFeature(f, "CMYKProcSupport");
  m_model.psLevel = qv::devmode::BaseFeature(f, "PSLanguageLevel");
  // Without a setup block the code is 0, the same as PCL XL, and the dialog takes the PCL layout.
  m_pdl = m_pSetup != nullptr ? m_pSetup->pdlCode : 0;
  const bool raster = m_pSetup != nullptr && (m_pSetup->pdlFlags & 1u) != 0;
  m_view = GraphicsLayout(m_pdl, m_model, raster);
  if (m_pPrivate != nullptr) {
    m_values = LoadGraphics(*m_pPrivate, m_pdl, m_model);
    // Copies the whole section because the halftone dialog takes one to work on; just its screen
    // fields come back in OnDestroy.
    std::memcpy(static_cast<void*>(&m_screens), m_pPrivate, sizeof m_screens);
  }
  // Client rectangles for Paint and Repaint. They stay right while bands are removed, as neither
  // picture is among the controls RemoveBand moves.
  DialogUtil::GetControlRect(hDlg, kInversionPicture, &m_rcInversion);
  if (!m_model.zadar) DialogUtil::GetControlRect(hDlg, kOptimisationPicture, &m_rcOptimisation);
  m_bOptimisationShown = !m_model.zadar && m_view.optimisationRow;

  // The controls as the language offers them.
  for (int id : {kReverse, kMirror, kInversionFrame}) Enable(hDlg, id, m_view.inversionEnabled);
  for (int id : {kFast, kPortable, kOptimisationFrame}) Enable(hDlg, id, m_view.optimisationEnabled);
  Enable(hDlg, kCie, m_view.cieEnabled);
  for (int id : {kCompressionFrame, kSmaller, kHighQuality}) Enable(hDlg, id, m_view.compressionEnabled);
  Enable(hDlg, kHalftone, m_view.halftoneEnabled);
  FillList(*this, hDlg, kPattern, {{4260, 0}, {4257, 1}, {4258, 2}, {4259, 3}});
  // LoadGraphics has already limited the pattern to 0 to 3, so an entry matches and the value is
  // not replaced.
  SelectByData(hDlg, kPattern, &m_values.pattern);
  Check(hDlg, kReverse, m_values.reverse);
  Check(hDlg, kMirror, m_values.mirror);
  // Where the language does not offer CIE the box is shown clear, while m_values.cie keeps what
  // was loaded.
  Check(hDlg, kCie, m_view.cieEnabled && m_values.cie);
  // An optimisation value above 1 also appears as fast printing, but it stays in m_values until a
  // radio is clicked.
  if (m_bOptimisationShown) Check(hDlg, m_values.optimisation == 1 ? kPortable : kFast, true);
  if (m_view.compressionChecked) Check(hDlg, m_values.compression == 1 ? kSmaller : kHighQuality, true);
  // The list is filled just where CMYK can be changed; elsewhere it gets no entries and is
  // disabled below.
  if (m_view.cmykEnabled) {
    FillList(*this, hDlg, kCmyk, {{1180, 0}, {6481, 1}, {6482, 2}}, true);
    SelectByData(hDlg, kCmyk, &m_values.cmyk);
  }
  Enable(hDlg, kCmyk, m_view.cmykEnabled);
  Enable(hDlg, kCmykLabel, m_view.cmykEnabled);

  if (!IsRightToLeft()) {
    for (int id : {kInversionHeading, kOptimisationHeading, kCompressionHeading, kCieHeading}) {
      FitControlToText(hDlg, id, 8);
    }
  }
  // The bands the language or the model does not use, top to bottom.
  if (!m_view.optimisationRow) {
    RemoveBand(hDlg, {kOptimisationHeading, kOptimisationLine, kFast, kPortable, kOptimisationPicture}, {},
               kOptimisationLine, kButtonsLine, {kButtonsLine, kHalftone, IDOK, IDCANCEL});
  }
  // The order matters: each call measures the controls where the earlier removals left them.
  if (!m_view.cieRow) {
    RemoveBand(hDlg, {kCieHeading, kCieLine, kCie}, {kCie}, kCieLine, kCompressionHeading,
               {kCompressionHeading, kCompressionLine, kSmaller, kHighQuality, kCmykLabel, kCmyk, kButtonsLine,
                kHalftone, IDOK, IDCANCEL});
  }
  if (!m_view.compressionRow) {
    RemoveBand(hDlg, {kCompressionHeading, kCompressionLine, kCompressionFrame, kSmaller, kHighQuality},
               {kCompressionFrame, kSmaller, kHighQuality}, kCompressionHeading, kCmykLabel,
               {kCmykLabel, kCmyk, kButtonsLine, kHalftone, IDOK, IDCANCEL});
  }
  if (!m_view.cmykRow) {
    RemoveBand(hDlg, {kCmykLabel, kCmyk}, {kCmykLabel, kCmyk}, kCmyk, kButtonsLine,
               {kHalftone, kButtonsLine, IDOK, IDCANCEL});
  }
  // The button shares its place with the bottom row, so hiding it closes no gap.
  if (!m_view.halftoneShown) {
    Show(hDlg, kHalftone, false);
    Enable(hDlg, kHalftone, false);
  }
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
  InvalidateRect(hDlg, &m_rcInversion, TRUE);
  InvalidateRect(hDlg, &m_rcOptimisation, TRUE);
  UpdateWindow(hDlg);
}

// Hides one band and closes its gap. `to` is the first control below the gap and has to be in
// `moved`, so that it ends where `from` stood.
void GraphicsSettingsDlg::RemoveBand(HWND hDlg, std::initializer_list<int> hidden, std::initializer_list<int> disabled,
                                     int from, int to, std::initializer_list<int> moved) {
  // Measured before anything moves. With `from` at 100 and `to` at 140, dy is -40: the moved
  // controls rise by 40 and the window loses the same height.
  const int dy = ControlTop(hDlg, from) - ControlTop(hDlg, to);
  for (int id : hidden) Show(hDlg, id, false);
  for (int id : disabled) Enable(hDlg, id, false);
  MoveDown(hDlg, moved, dy);
  DialogUtil::GrowWindow(hDlg, 0, dy);
}

// Draws the pictures from the working values, so a click shows once the value is changed and the
// area invalidated. Pictures outside the area to be painted are skipped.
void GraphicsSettingsDlg::Paint(HWND hDlg) {
  PAINTSTRUCT paint{};
  if (BeginPaint(hDlg, &paint) == nullptr) return;
  if (Intersects(m_rcInversion, paint.rcPaint)) {
    DrawBitmapControl(hDlg, &paint, InversionBitmap(m_view.inversionGreyed, m_values.reverse, m_values.mirror),
                      kInversionPicture);
  }
  const WORD optimisation = OptimisationBitmap(m_view.optimisationGreyed, m_values.optimisation);
  // A removed band or a value without a bitmap draws nothing.
  if (m_bOptimisationShown && optimisation != 0 && Intersects(m_rcOptimisation, paint.rcPaint)) {
    DrawBitmapControl(hDlg, &paint, optimisation, kOptimisationPicture);
  }
  EndPaint(hDlg, &paint);
}

// UpdateWindow has the paint message handled at once, so m_values must hold the new state before
// this is called.
void GraphicsSettingsDlg::Repaint(HWND hDlg, const RECT& r) {
  InvalidateRect(hDlg, &r, TRUE);
  UpdateWindow(hDlg);
}

// Takes over painting alone; for other messages it returns false and leaves `answer` untouched.
bool GraphicsSettingsDlg::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM, INT_PTR* answer) {
  if (msg != WM_PAINT) return false;
  Paint(hDlg);
  *answer = TRUE;
  return true;
}

// The screens are edited on a copy and reach the section with this dialog's OK: Cancel here
// takes back everything done from this dialog, the screens included.
void GraphicsSettingsDlg::OpenHalftone(HWND hDlg) {
  HalfToneDlg screens;
  // Opening the screens again continues from m_screens, not from the section. Once set, the flag
  // stays set, so a later Cancel in there does not drop screens accepted earlier.
  if (screens.DoModal(hDlg, &m_screens, m_pCollection, m_pPanel) == 1) m_bScreensChanged = true;
}

// Cases that change a value leave the switch with break and reach MarkChanged; the buttons and
// ignored notifications return before it.
void GraphicsSettingsDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case IDOK:
      m_bOk = true;
      EndDialog(hDlg, 1);
      return;
    case IDCANCEL:
      m_bOk = false;
      EndDialog(hDlg, 0);
      return;
    case kHalftone:
      if (code == BN_CLICKED) OpenHalftone(hDlg);
      return;
    case kReverse:
    case kMirror:
      if (code != BN_CLICKED) return;
      // Flips the value instead of reading the box, which works because OnInitDialog set the box
      // from the same value.
      if (id == kReverse) m_values.reverse = !m_values.reverse; else m_values.mirror = !m_values.mirror;
      Repaint(hDlg, m_rcInversion);
      break;
    case kFast:
    case kPortable:
      if (code != BN_CLICKED) return;
      m_values.optimisation = id == kPortable ? 1 : 0;
      Repaint(hDlg, m_rcOptimisation);
      break;
    case kCie:
      if (code != BN_CLICKED) return;
      m_values.cie = !m_values.cie;
      break;
    case kSmaller:
    case kHighQuality:
      if (code != BN_CLICKED) return;
      m_values.compression = id == kSmaller ? 1 : 0;
      break;
    case kPattern:
    case kCmyk: {
      if (code != CBN_SELCHANGE) return;
      WORD& value = id == kPattern ? m_values.pattern : m_values.cmyk;
      // With no selection the current value is passed as the fallback and so stays.
      value = static_cast<WORD>(SelectedData(hDlg, id, value));
      break;
    }
    default: return;
  }
  MarkChanged(m_pPanel);
}

void GraphicsSettingsDlg::OnDestroy(HWND) {
  // m_bOk is set by OK alone, so an ending by another way stores nothing.
  if (!m_bOk || m_pPrivate == nullptr) return;
  StoreGraphics(m_pPrivate, m_pdl, m_model, m_values);
  if (m_bScreensChanged) {
    // Copies just the two screen fields: the rest of m_screens dates from the opening of the
    // dialog and would undo what StoreGraphics has just written.
    m_pPrivate->halftone = m_screens.halftone;
    std::memcpy(m_pPrivate->screens, m_screens.screens, sizeof m_pPrivate->screens);
  }
}
