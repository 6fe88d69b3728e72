/*
 * Shows the punch unit choice as four radio buttons backed by m_wChosen, which holds a type from 0
 * to 4. Opening the dialog loads the type from the setup block, each click changes m_wChosen and
 * redraws the buttons from it, and destroying the window after OK writes it back.
 */
#include "CPunchDlg.h"

#include <iterator>

#include "DeviceDialogCommon.h"
#include "DeviceDialogRules.h"
#include "ModelRecords.h"
#include "platform/controls.h"
#include "platform/msgbox.h"

thread_local CPunchDlg* CPunchDlg::s_pCurrent = nullptr;

namespace {
constexpr int kNone = 1741, kTwo = 1011, kTwoThree = 1426, kLast = 1427, kCaption = 1033;
}  // namespace

WORD CPunchDlg::ChooseTemplate() { return SetupLanguageIsMirrored() ? 226 : 206; }

INT_PTR CPunchDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                           bool twoAndFour) {
  // Set before Run, because OnInitDialog already needs it for the last button's text and for the
  // type correction.
  m_bTwoAndFour = twoAndFour;
  m_nResult = 0;
  const INT_PTR answer = fsmain::ModalDialog<CPunchDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

void CPunchDlg::OnInitDialog(HWND hDlg) {
  const LOCALIZE_CONTROL_ENTRY texts[] = {{kCaption, 1093}, {kNone, 294},   {kTwo, 620}, {kTwoThree, 621},
                                          {kLast, static_cast<WORD>(m_bTwoAndFour ? 622 : 623)},
                                          {IDOK, 915},      {IDCANCEL, 916}};
  LocalizeControls(hDlg, texts, static_cast<int>(std::size(texts)), nullptr, 0);
  qv::devdlg::SetDialogTitle(PrinterData(), hDlg, 624);
  if (m_pSetup != nullptr) {
    // The corrected type goes straight into the setup block, so it remains there even after
    // Cancel.
    m_pSetup->punchUnitKind = qv::devdlg::CorrectedPunchType(m_pSetup->punchUnitKind, m_bTwoAndFour);
    m_wChosen = m_pSetup->punchUnitKind;
  }
  UpdateRadioButtons(hDlg);
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

void CPunchDlg::UpdateRadioButtons(HWND hDlg) {
  // Indexed by type. Types 3 and 4 share the last button, and a type above 4 leaves all buttons
  // unchecked.
  static constexpr int kButtons[] = {kNone, kTwo, kTwoThree, kLast, kLast};
  for (int id : {kNone, kTwo, kTwoThree, kLast}) CheckDlgButton(hDlg, id, BST_UNCHECKED);
  if (m_wChosen < std::size(kButtons)) CheckDlgButton(hDlg, kButtons[m_wChosen], BST_CHECKED);
}

void CPunchDlg::ShowHint(HWND hDlg) {
  WORD finisherText = 0;
  // Only kind 13 takes its text from the model, from the first record with that Description;
  // otherwise finisherText stays 0.
  if (CApiPrinterData* pd = PrinterData(); pd != nullptr && m_wKind == 13) {
    for (LONG i = 0; i < pd->GetModelRecordCount(MDT_PRINTER_SET_UP); ++i) {
      const auto* r = reinterpret_cast<const MD_PRINTER_SET_UP*>(pd->GetModelRecord(MDT_PRINTER_SET_UP, static_cast<WORD>(i)));
      if (r != nullptr && r->Description == 13) {
        finisherText = r->StringID;
        break;
      }
    }
  }
  const WORD text = qv::devdlg::PunchHintText(m_wKind, finisherText);
  if (text != 0) MessageBoxById(hDlg, text, 624, MB_ICONINFORMATION);
}

void CPunchDlg::OnCommand(HWND hDlg, WORD id, WORD) {
  switch (id) {
    case kNone: m_wChosen = 0; break;
    case kTwo: m_wChosen = 1; break;
    case kTwoThree: m_wChosen = 2; break;
    case kLast: m_wChosen = m_bTwoAndFour ? 3 : 4; break;
    case IDOK:
      // Shown before EndDialog, while the dialog can still own the message box.
      ShowHint(hDlg);
      m_nResult = 1;
      EndDialog(hDlg, IDOK);
      return;
    case IDCANCEL:
      ShowHint(hDlg);
      m_nResult = 0;
      EndDialog(hDlg, 0);
      return;
    default: return;
  }
  UpdateRadioButtons(hDlg);
}

void CPunchDlg::OnDestroy(HWND) {
  // After Cancel the user's choice is dropped here.
  if (m_nResult == 1 && m_pSetup != nullptr) m_pSetup->punchUnitKind = m_wChosen;
}
