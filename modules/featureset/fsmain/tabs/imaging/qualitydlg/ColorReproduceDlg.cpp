#include "ColorReproduceDlg.h"

#include "DialogLayout.h"
#include "QualityValues.h"
#include "devmode/BaseFeatures.h"
#include "platform/controls.h"

using namespace qv::quality;

thread_local ColorReproduceDlg* ColorReproduceDlg::s_pCurrent = nullptr;

namespace {

constexpr int kLabel = 1038, kDescription = 1850, kChart = 1523;

constexpr int kModeButtons[] = {1518, 1519, 1520, 1011, 1521, 1522, 1523};

}  // namespace

INT_PTR ColorReproduceDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                                   CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  m_bOk = false;
  const INT_PTR answer = fsmain::ModalDialog<ColorReproduceDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

void ColorReproduceDlg::ShowDescription(HWND hDlg, WORD textId) {
  WCHAR text[401] = {};
  if (CApiPrinterData* pd = PrinterData()) pd->GetString(textId, text, 400, nullptr, false, 0);
  HWND label = GetDlgItem(hDlg, kDescription);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
  SetWindowTextW(label, text);
}

void ColorReproduceDlg::OnInitDialog(HWND hDlg) {
  m_bNewModes = qv::devmode::HasBaseFeature(m_pBaseFeatures, "NewColorReproduct");
  LOCALIZE_CONTROL_ENTRY texts[3 + kReproductionModes.size()] = {{IDOK, 915}, {IDCANCEL, 916}, {kLabel, 1152}};
  int n = 3;
  for (const ReproductionMode& r : kReproductionModes) {
    const WORD label = m_bNewModes ? r.label : r.olderLabel;
    if (label != 0) texts[n++] = {static_cast<WORD>(r.button), label};
  }
  WCHAR title[401] = {};
  const LOCALIZE_TEXT_ENTRY kTitle[] = {{1151, title}};
  LocalizeControls(hDlg, texts, n, kTitle, 1);
  ReLayOutDlgControls(hDlg, kHelpId);
  m_mode = m_pPrivate != nullptr ? m_pPrivate->colorReproduction : 0;
  if (m_bNewModes) {
    HideAndDisable(hDlg, {kChart});
    if (m_mode == 12) m_mode = 0;
  }
  // A mode the dialog does not offer (21 and 100 follow the colour correction) shows the first
  // choice and stays as stored unless the user picks one.
  const ReproductionMode* row = ReproductionRow(m_mode, m_bNewModes);
  const ReproductionMode& shown = row != nullptr ? *row : kReproductionModes[0];
  CheckOnly(hDlg, kModeButtons, shown.button);
  ShowDescription(hDlg, m_bNewModes ? shown.description : shown.olderDescription);
  ShowWindow(hDlg, SW_SHOW);
}

void ColorReproduceDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (id == IDOK || id == IDCANCEL) {
    m_bOk = id == IDOK;
    EndDialog(hDlg, m_bOk ? 1 : 0);
    return;
  }
  if (code != BN_CLICKED) return;
  for (const ReproductionMode& r : kReproductionModes) {
    if (r.button != id) continue;
    m_mode = r.mode;
    ShowDescription(hDlg, m_bNewModes && r.description != 0 ? r.description : r.olderDescription);
    MarkChanged(m_pPanel);
    return;
  }
}

bool ColorReproduceDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer) {
  // Every message is answered FALSE, so the system chooses no default focus; there is no
  // context help.
  switch (msg) {
    case WM_INITDIALOG: OnInitDialog(hDlg); break;
    case WM_COMMAND: OnCommand(hDlg, LOWORD(wParam), HIWORD(wParam)); break;
    case WM_DESTROY: OnDestroy(hDlg); break;
    case WM_HELP: case WM_CONTEXTMENU: break;
    default: return false;
  }
  (void)lParam;
  *answer = FALSE;
  return true;
}

void ColorReproduceDlg::OnDestroy(HWND) {
  if (m_bOk && m_pPrivate != nullptr) m_pPrivate->colorReproduction = m_mode;
}
