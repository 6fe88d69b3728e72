/*
 * Lets the user pick a toner-saving level from 0 to 3 on a private copy and writes it to the job's
 * data only when the dialog is destroyed after OK. The constructor takes the stored level,
 * ReadModel gathers the printer and job flags, and OnInitDialog uses them to set the layout and
 * what can be chosen. A click changes the copy and repaints the picture, which is chosen afresh
 * from the current level at each paint.
 */
#include "LeanToneDlg.h"

#include "DialogLayout.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"
#include "platform/gdi.h"

using namespace qv::quality;

thread_local LeanToneDlg* LeanToneDlg::s_pCurrent = nullptr;

namespace {

constexpr int kLabel = 1703, kLine = 4125, kPicture = 1712, kOn = 1700, kOff = 1699, kLow = 1706, kHigh = 1705,
              kBottomLine = 4126, kBox = 4110;

}  // namespace

LeanToneDlg::LeanToneDlg(const QUALITY_MODE_ENTRY& entry) : m_level(entry.tonerSaving) { s_pCurrent = this; }

INT_PTR LeanToneDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                             CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  m_bOk = m_bReady = false;
  const INT_PTR answer = fsmain::ModalDialog<LeanToneDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

void LeanToneDlg::ReadModel() {
  const BYTE* base = m_pBaseFeatures;
  m_model.colorPrinter = qv::devmode::HasBaseFeature(base, "ColorPrinter");
  m_model.colorUiType = qv::devmode::BaseFeature(base, "ColorUIType");
  m_model.hideLeanTone = qv::devmode::HasBaseFeature(base, "HideLeanTone");
  m_model.newLeanTone = qv::devmode::HasBaseFeature(base, "NewLeanTone");
  m_model.colorLeanToneOnOff = qv::devmode::HasBaseFeature(base, "ColorLeantone_OnOff");
  m_model.pdl = m_pSetup != nullptr ? m_pSetup->pdlCode : 0;
  if (m_pPrivate != nullptr) {
    m_model.colorMode = m_pPrivate->colorMode;
    m_model.autoResolvesBw = (m_pPrivate->colorModeFlags & (1u << 6)) != 0;
  }
}

// The unavailable flag also feeds Picture(), so the picture changes together with the controls.
// When setup calls this twice, the last call decides.
void LeanToneDlg::SetAvailable(HWND hDlg, bool available) {
  Enable(hDlg, {kLabel, kLine, kOn, kOff, kLow, kHigh, kPicture}, available);
  m_bUnavailable = !available;
}

void LeanToneDlg::LayOutFourLevels(HWND hDlg) {
  // The row height has to be read before Off moves up into the place of On, because it is the
  // distance between those two buttons.
  const int row = TopOf(hDlg, kOff) - TopOf(hDlg, kOn);
  HideAndDisable(hDlg, {kOn});
  MoveControls(hDlg, {kOff}, -row);
  MoveControls(hDlg, {kHigh, kBottomLine, IDOK, IDCANCEL}, row);
  Show(hDlg, {kLow, kHigh}, true);
  GrowDialog(hDlg, row);
  DialogUtil::ResizeControl(hDlg, kBox, 0, row);
}

void LeanToneDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {{kLabel, 21}, {kOn, 561},   {kOff, 562},     {kLow, 1502},
                                                  {kHigh, 1503}, {IDOK, 915}, {IDCANCEL, 916}};
  WCHAR title[401] = {};
  const LOCALIZE_TEXT_ENTRY kTitle[] = {{21, title}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), kTitle, 1);
  if (!RightToLeft()) WidenToText(*this, hDlg, kLabel, 8);
  ReadModel();
  // Monochrome models leave the choices as the template has them.
  if (m_model.colorPrinter) {
    // Clearing newLeanTone in the copy makes TonerAvailable answer for a plain On/Off model, so
    // its output-language test for four levels stays out of this step and follows below.
    TonerModel twoLevels = m_model;
    twoLevels.newLeanTone = false;
    SetAvailable(hDlg, m_model.newLeanTone || TonerAvailable(twoLevels));
  }
  if (FourLevels(m_model)) {
    LayOutFourLevels(hDlg);
    if (m_model.pdl != 3 && m_model.pdl != 11) SetAvailable(hDlg, false);
  }
  m_rcPicture = RectOf(hDlg, kPicture);
  // Unavailable choices still show the stored level, which OK keeps.
  static constexpr int kButtons[4] = {kOff, kOn, kLow, kHigh};
  CheckOnly(hDlg, {kOff, kOn, kLow, kHigh}, m_level <= 3 ? kButtons[m_level] : 0);
  // Until this is set, OnCommand drops button clicks, so nothing raised during setup can change
  // the level or mark the tab as changed.
  m_bReady = true;
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

void LeanToneDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (id == IDOK || id == IDCANCEL) {
    m_bOk = id == IDOK;
    EndDialog(hDlg, m_bOk ? 1 : 0);
    return;
  }
  if (!m_bReady || code != BN_CLICKED) return;
  switch (id) {
    case kOff: m_level = 0; break;
    case kOn: m_level = 1; break;
    case kLow: m_level = 2; break;
    case kHigh: m_level = 3; break;
    default: return;
  }
  RepaintArea(hDlg, m_rcPicture);
  MarkChanged(m_pPanel);
}

bool LeanToneDlg::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM, INT_PTR* answer) {
  if (msg != WM_PAINT) return false;
  PAINTSTRUCT ps{};
  BeginPaint(hDlg, &ps);
  RECT overlap{};
  // The picture is drawn only if the area to repaint touches it, but BeginPaint and EndPaint run
  // regardless: they validate the window, and without them Windows would keep sending WM_PAINT.
  if (IntersectRect(&overlap, &ps.rcPaint, &m_rcPicture)) DrawPngControl(hDlg, &ps, Picture(), kPicture);
  EndPaint(hDlg, &ps);
  *answer = TRUE;
  return true;
}

void LeanToneDlg::OnDestroy(HWND) {
  if (!m_bOk || m_pPrivate == nullptr) return;
  // The level replaces bits 20-23 and leaves the other flags alone; level 2, for example, sets
  // 0x200000. The same level also goes whole into printModeByte.
  m_pPrivate->flags = (m_pPrivate->flags & ~(0xFu << 20)) | (static_cast<DWORD>(m_level & 0xF) << 20);
  m_pPrivate->printModeByte = m_level;
}
