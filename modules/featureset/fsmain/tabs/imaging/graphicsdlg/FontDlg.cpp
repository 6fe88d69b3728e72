/*
 * Runs the font dialog on member copies of the TrueType choice and the device-fonts switch, and
 * writes them out when the window is destroyed after OK. OnInitDialog loads the copies, arranges
 * the rows and calls Refresh, which brings radios, box and table button into line with them.
 * Clicks go through OnCommand, which changes the copies and marks the side panel. A table picked
 * in the nested dialog waits in m_table until OnDestroy stores it.
 */
#include "FontDlg.h"

#include <algorithm>
#include <cstring>

#include "CApiUIManager.h"
#include "CFontTableDlg.h"
#include "DialogLists.h"
#include "GraphicsRules.h"
#include "SetupBlockSave.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "ui/DialogUtil.h"

using namespace qv::imaging;

// DoModal clears this after the dialog ends, so no pointer to a finished dialog stays behind on
// the thread.
thread_local FontDlg* FontDlg::s_pCurrent = nullptr;

namespace {

constexpr int kHeading = 1835, kButtonsLine = 4125;
constexpr DWORD kDeviceFontsOff = 1u << 18;

}  // namespace

INT_PTR FontDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                         CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  // Cleared on every run, so that an object used twice does not carry an earlier OK or table into
  // the next OnDestroy.
  m_bOk = false;
  m_bTableChosen = false;
  m_table.clear();
  const INT_PTR answer = fsmain::ModalDialog<FontDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

// True when the UI manager reports a nonzero page flag. The table button then stays disabled, and
// choosing substitution leaves the device-fonts switch as it is.
bool FontDlg::DocumentSheet() const {
  CApiUIManager* ui = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  return ui != nullptr && ui->GetPageFlag() != 0;
}

bool FontDlg::ReadOnly() const {
  CApiPrinterData* pd = PrinterData();
  return pd != nullptr && pd->IsPrinterDataReadOnly();
}

// Widens the heading for its translated text, either by fitting it or, for the languages whose
// rule has `fit` false, by an estimate. It reads the text from the control, so it has to run after
// LocalizeControls.
void FontDlg::SizeHeading(HWND hDlg) {
  const HeadingRule rule = FontHeadingRule(UILanguage());
  if (rule.fit) {
    FitControlToText(hDlg, kHeading, rule.amount);
    return;
  }
  WCHAR wide[401] = {};
  char text[64] = {};
  GetDlgItemTextW(hDlg, kHeading, wide, 400);
  ToNarrow(text, sizeof text, wide, false);
  RECT ok{};
  DialogUtil::GetControlRect(hDlg, IDOK, &ok);
  // The estimate counts at most 59 characters, whatever the length of the heading.
  const int length = static_cast<int>(std::min<size_t>(std::strlen(text), 59));
  // The OK button's width serves as the scale: at 75 the estimate counts as it is, at 150 it
  // doubles. The rule's amount is added unscaled, for example -122 for language 5.
  const double grow = EstimateTextWidth(text, length) * (ok.right - ok.left) / 75.0 + rule.amount;
  DialogUtil::ResizeControl(hDlg, kHeading, static_cast<int>(grow), 0);
}

void FontDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {{IDOK, 915},       {IDCANCEL, 916},       {kHeading, 805},
                                                  {kOutlines, 102},  {kNative, 1550},       {kBitmaps, 101},
                                                  {kSubstitute, 103}, {kNoDeviceFonts, 806}, {kFonts, 104}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  SetCaption(*this, hDlg, 804);
  SizeHeading(hDlg);
  m_choice = m_pDevMode != nullptr ? m_pDevMode->dmTTOption : 0;
  m_bDisabled = m_pPrivate != nullptr && (m_pPrivate->flags & kDeviceFontsOff) != 0;
  m_pdl = m_pPrivate != nullptr ? static_cast<BYTE>(m_pPrivate->pdlCode) : 0;
  // For PDF the switch is forced on and its box disabled. m_bLock keeps Refresh and OnChoice from
  // enabling the box again, and makes OnCommand ignore it.
  if (m_pdl == kPdlPdf) {
    m_bLock = true;
    m_bDisabled = true;
    Enable(hDlg, kNoDeviceFonts, false);
  }
  Refresh(hDlg);
  if (DocumentSheet()) Enable(hDlg, kFonts, false);
  Check(hDlg, kNoDeviceFonts, m_bDisabled);
  const BYTE* f = m_pBaseFeatures;
  int dy = 0;
  // Both features must be present for the device-font rows to go; with just one of them the full
  // layout is used.
  if (qv::devmode::HasBaseFeature(f, "HideDeviceFont") && qv::devmode::HasBaseFeature(f, "HideNativeDownload")) {
    for (int id : {kFonts, kNoDeviceFonts, kSubstitute}) {
      Show(hDlg, id, false);
      Enable(hDlg, id, false);
    }
    // dy is signed. With the native button's top at 60 and the substitution button's at 100, this
    // branch gives -40 and the window shrinks; the other branch gives 40, and the window grows to
    // make room for the native row.
    dy = ControlTop(hDlg, kNative) - ControlTop(hDlg, kSubstitute);
  } else {
    Enable(hDlg, kNative, true);
    Show(hDlg, kNative, true);
    dy = ControlTop(hDlg, kSubstitute) - ControlTop(hDlg, kNative);
    MoveDown(hDlg, {kBitmaps, kSubstitute, kFonts, kNoDeviceFonts}, dy);
  }
  DialogUtil::GrowWindow(hDlg, 0, dy);
  MoveDown(hDlg, {IDOK, IDCANCEL, kButtonsLine}, dy);
  // Has to follow the layout branch above, which enables the native button regardless of the
  // output language.
  if (m_pdl != kPdlVpdl) Enable(hDlg, kNative, false);
  CApiPrinterData* pd = PrinterData();
  if (pd != nullptr && pd->IsUniversalDriver() && !pd->GetUniversalVovarizDevice()) Enable(hDlg, kOutlines, false);
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

// Works out again which choice is possible and sets the controls to match. Raster output, bit 0 of
// pdlFlags, counts as having no device fonts even when the switch is off.
void FontDlg::Refresh(HWND hDlg) {
  const bool raster = m_pSetup != nullptr && (m_pSetup->pdlFlags & 1u) != 0;
  const bool noDeviceFonts = m_bDisabled || raster;
  // Overwrites the choice: substitution (3) without device fonts becomes 2, or 1 when CustomUI is
  // 16. Allowing device fonts again later does not bring the 3 back.
  m_choice = RefreshTrueTypeChoice(m_choice, noDeviceFonts, qv::devmode::BaseFeature(m_pBaseFeatures, "CustomUI"));
  Enable(hDlg, kSubstitute, !noDeviceFonts);
  const int button = TrueTypeButton(m_choice, m_pdl);
  // A choice outside the four known values, such as 0, has no button; radios and the controls
  // below are left as they stand.
  if (button == 0) return;
  for (int id : {kOutlines, kNative, kBitmaps, kSubstitute}) Check(hDlg, id, id == button);
  if (m_choice == kTTSubstitute) {
    Enable(hDlg, kFonts, !ReadOnly() && !DocumentSheet());
    m_bDisabled = false;
    return;
  }
  Enable(hDlg, kFonts, false);
  if (!m_bLock) Enable(hDlg, kNoDeviceFonts, true);
}

void FontDlg::OnChoice(HWND hDlg, SHORT choice) {
  m_choice = choice;
  if (choice == kTTSubstitute) {
    if (!DocumentSheet()) {
      Enable(hDlg, kFonts, !ReadOnly());
      // Substitution prints with device fonts, so choosing it turns the switch off; the box is
      // then set to match.
      m_bDisabled = false;
    }
    Check(hDlg, kNoDeviceFonts, m_bDisabled);
  } else {
    Enable(hDlg, kFonts, false);
    if (!m_bLock) Enable(hDlg, kNoDeviceFonts, true);
  }
  MarkChanged(m_pPanel);
}

void FontDlg::OpenTable(HWND hDlg) {
  CFontTableDlg table;
  if (table.DoModal(hDlg, m_pPrivate, m_pCollection) == 1) {
    // The table's dialog object ends with this method, so its result is copied out here.
    m_table = table.Table();
    m_bTableChosen = true;
  }
  MarkChanged(m_pPanel);
}

void FontDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case IDOK:
      m_bOk = true;
      EndDialog(hDlg, 1);
      return;
    case IDCANCEL:
      m_bOk = false;
      EndDialog(hDlg, 0);
      return;
    case kOutlines:
    case kNative:
    case kBitmaps:
    case kSubstitute:
      if (code == BN_CLICKED) OnChoice(hDlg, TrueTypeFromButton(id));
      return;
    case kNoDeviceFonts:
      if (code != BN_CLICKED || m_bLock) return;
      // Flips the member instead of reading the box. Refresh then moves the choice away from
      // substitution if device fonts have just been turned off.
      m_bDisabled = !m_bDisabled;
      Refresh(hDlg);
      MarkChanged(m_pPanel);
      return;
    case kFonts:
      if (code == BN_CLICKED) OpenTable(hDlg);
      return;
    default: return;
  }
}

// The radio buttons can still be read here, because a window receives its destroy message before
// its child windows are destroyed.
void FontDlg::OnDestroy(HWND hDlg) {
  if (!m_bOk) return;
  int button = kSubstitute;
  for (int id : {kOutlines, kNative, kBitmaps}) {
    if (Checked(hDlg, id)) {
      button = id;
      break;
    }
  }
  // What is stored is what was shown: a native choice (0x101) outside VPDL appears as outlines and
  // is stored as 2.
  m_choice = TrueTypeFromButton(button);
  if (m_pDevMode != nullptr) m_pDevMode->dmTTOption = m_choice;
  if (m_pPrivate != nullptr) {
    m_pPrivate->flags = m_bDisabled ? (m_pPrivate->flags | kDeviceFontsOff) : (m_pPrivate->flags & ~kDeviceFontsOff);
  }
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  if (m_pSetup != nullptr) {
    m_pSetup->userLanguageAtCreation = pd->GetUserLanguage();
    qv::tabs::SaveSetupFromUi(pd);
  }
  // A table the user picked is stored whatever the final choice is; the default table is made just
  // for substitution with no table picked.
  if (m_bTableChosen) {
    CFontTableDlg::StoreTable(pd, m_table);
  } else if (m_choice == kTTSubstitute) {
    CFontTableDlg::CreateDefaultTable(pd);
  }
}
