/*
 * Edits the overlap width and the three switches of a poster in a modal dialog. OnInitDialog
 * copies the poster section into members, applies the restrictions of the print format and the
 * printer, and converts the width from thousandths of an inch to display units. The handlers then
 * change the members, with Write keeping the edit control and spinner in step and Changed telling
 * the panel and repainting the picture. OnDestroy converts the width back and stores the members
 * if OK was pressed.
 */
#include "CAdvPosterDlg.h"

#include <algorithm>

#include "CPanelDlg.h"
#include "DialogFields.h"
#include "LayoutValues.h"
#include "devmode/BaseFeatures.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "printerdata/UiCodePage.h"

using qv::layout::FieldRead;

thread_local CAdvPosterDlg* CAdvPosterDlg::s_pCurrent = nullptr;

namespace {

constexpr int kOverlap = 1825, kWidth = 1508, kSpin = 1791, kRange = 1789, kCrop = 1826, kAssembly = 1827,
              kPicture = 1964;
constexpr WORD kPictureId = 101;

}  // namespace

// Windows language ids carry the primary language in the low bits, and 1, 13 and 41 are Arabic,
// Hebrew and Persian. 0x0401 therefore gives template 4203, and 0x0409 gives 1079. Without printer
// data US English is assumed.
WORD CAdvPosterDlg::ChooseTemplate() const {
  CApiPrinterData* pd = PrinterData();
  const DWORD language = pd != nullptr ? UiLanguageFromSetup(pd->GetUserLanguage(), pd->GetPrinterSetup()) : 0x0409;
  const BYTE primary = static_cast<BYTE>(language & 0xFF);
  return primary == 1 || primary == 13 || primary == 41 ? 4203 : 1079;
}

INT_PTR CAdvPosterDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                               CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  m_bOk = false;
  // Cleared for each run, so that notifications raised while the controls are filled again are
  // ignored.
  m_bReady = false;
  const INT_PTR answer = fsmain::ModalDialog<CAdvPosterDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

void CAdvPosterDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kOverlap, 3314}, {kCrop, 3315}, {kAssembly, 3316}, {kRange, 1372}, {IDOK, 915}, {IDCANCEL, 916}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  WCHAR text[401] = {};
  if (qv::layout::LoadWide(*this, 3312, text)) SetWindowTextW(hDlg, text);
  if (m_pPoster != nullptr) {
    m_bOverlap = m_pPoster->bOverlapEdges != 0;
    m_bCrop = m_pPoster->bCropMarks != 0;
    m_bAssembly = m_pPoster->bAssemblyMarks != 0;
  }
  EnableOverlap(hDlg);
  // A proof print forces crop marks on and assembly marks off, whatever was stored, and locks both
  // boxes. OK then stores the forced values. This has to come before the boxes are checked below.
  if (m_pPoster != nullptr && m_pPoster->wPrintFormat == POSTER_FORMAT_PROOF) {
    EnableWindow(GetDlgItem(hDlg, kCrop), FALSE);
    EnableWindow(GetDlgItem(hDlg, kAssembly), FALSE);
    m_bCrop = true;
    m_bAssembly = false;
  }
  // Here the assembly marks are off and locked in any print format. Crop marks keep the state they
  // have by now.
  if (m_pSetup != nullptr && (m_pSetup->pdlFlags & 1u) != 0) {
    m_bAssembly = false;
    EnableWindow(GetDlgItem(hDlg, kAssembly), FALSE);
    if (qv::devmode::HasBaseFeature(m_pBaseFeatures, "ZADARidiv")) {
      RECT crop{}, assembly{};
      DialogUtil::GetControlRect(hDlg, kCrop, &crop);
      DialogUtil::GetControlRect(hDlg, kAssembly, &assembly);
      // The height of the row that disappears. With crop marks at 100 and assembly marks at 120,
      // the buttons move up by 20 and the window becomes 20 shorter.
      const int dy = assembly.top - crop.top;
      ShowWindow(GetDlgItem(hDlg, kAssembly), SW_HIDE);
      DialogUtil::MoveControl(hDlg, IDOK, 0, -dy);
      DialogUtil::MoveControl(hDlg, IDCANCEL, 0, -dy);
      RECT w{};
      GetWindowRect(hDlg, &w);
      SetWindowPos(hDlg, nullptr, 0, 0, w.right - w.left, w.bottom - w.top - dy, SWP_NOMOVE | SWP_NOZORDER);
    }
  }
  CheckDlgButton(hDlg, kOverlap, m_bOverlap ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kCrop, m_bCrop ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kAssembly, m_bAssembly ? BST_CHECKED : BST_UNCHECKED);

  CApiPrinterData* pd = PrinterData();
  m_bMillimetres = qv::layout::DisplayUnit(pd, UILanguage()) == 2;
  m_bReadComma = qv::layout::ReadsDecimalComma(UILanguage());
  // Inch values are written with a point in every language.
  m_bComma = m_bMillimetres && qv::layout::OverlapWritesComma(UILanguage());
  // A stored 500 is 500 * 0.254 + 0.5 = 127.5, cut to 127 tenths of a millimetre, or (500 + 5) /
  // 10 = 50 hundredths of an inch. The result is then clamped to Maximum(), 30.4 mm or 1.20 in.
  const DWORD stored = m_pPoster != nullptr ? m_pPoster->dwOverlapWidth : 0;
  const int shown = m_bMillimetres ? static_cast<int>(std::min<double>(stored * 0.254 + 0.5, 1e6))
                                   : static_cast<int>(std::min<DWORD>((stored + 5) / 10, 1000000));
  m_nValue = std::clamp(shown, 0, Maximum());
  // The label already has the inch text from kTexts and is replaced only for millimetres.
  if (m_bMillimetres && qv::layout::LoadWide(*this, 1373, text)) SetDlgItemTextW(hDlg, kRange, text);
  SendDlgItemMessageW(hDlg, kWidth, EM_LIMITTEXT, 4, 0);
  Write(hDlg);
  HWND spin = GetDlgItem(hDlg, kSpin);
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, kWidth)), 0);
  SendMessageW(spin, UDM_SETRANGE32, 0, Maximum());
  // Write set the position before the spinner had its range. UDM_SETPOS32 limits the position to
  // the current range, so it is sent once more.
  SendMessageW(spin, UDM_SETPOS32, 0, m_nValue);
  m_bReady = true;
  ReLayOutDlgControls(hDlg, kHelpId);
}

void CAdvPosterDlg::EnableOverlap(HWND hDlg) {
  for (int id : {kWidth, kSpin, kRange}) EnableWindow(GetDlgItem(hDlg, id), m_bOverlap ? TRUE : FALSE);
}

// Setting the text raises EN_CHANGE; m_bIgnore lets OnCommand skip it, so the value is not parsed
// again from its own output.
void CAdvPosterDlg::Write(HWND hDlg) {
  qv::layout::WriteField(hDlg, kWidth, qv::layout::OverlapText(m_nValue, m_bMillimetres, m_bComma), &m_bIgnore);
  SendDlgItemMessageW(hDlg, kSpin, UDM_SETPOS32, 0, m_nValue);
}

void CAdvPosterDlg::Changed(HWND hDlg) {
  if (m_pPanel != nullptr) m_pPanel->UpdateProfile(0);
  qv::layout::RepaintControl(hDlg, kPicture);
}

void CAdvPosterDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case kWidth:
      // Covers both EN_CHANGE and EN_KILLFOCUS, so neither is acted on during set-up or while
      // Write is setting the text.
      if (!m_bReady || m_bIgnore) return;
      if (code == EN_CHANGE) {
        const auto read = qv::layout::ReadOverlap(qv::layout::FieldText(hDlg, kWidth, 5), m_bMillimetres, true, Maximum(),
                                                  m_bReadComma);
        // Read as text still being typed. Accepted text is left alone and only the spinner moves;
        // refused text is replaced by the last value or by the limited one; other results leave a
        // partial number standing.
        if (read.result == FieldRead::kAccepted) {
          m_nValue = read.value;
          SendDlgItemMessageW(hDlg, kSpin, UDM_SETPOS32, 0, m_nValue);
        } else if (read.result == FieldRead::kRefused) {
          if (read.limited) m_nValue = read.value;
          Write(hDlg);
        }
        Changed(hDlg);
      } else if (code == EN_KILLFOCUS) {
        const std::string text = qv::layout::FieldText(hDlg, kWidth, 5);
        // An empty field keeps m_nValue, and Write below brings the number back.
        if (!text.empty()) {
          const auto read = qv::layout::ReadOverlap(text, m_bMillimetres, false, Maximum(), m_bReadComma);
          if (read.result == FieldRead::kAccepted || read.limited) m_nValue = read.value;
        }
        Write(hDlg);
      }
      break;
    case kOverlap:
      if (code != BN_CLICKED) break;
      m_bOverlap = !m_bOverlap;
      EnableOverlap(hDlg);
      Changed(hDlg);
      break;
    case kCrop:
      if (code != BN_CLICKED) break;
      m_bCrop = !m_bCrop;
      Changed(hDlg);
      break;
    case kAssembly:
      if (code != BN_CLICKED) break;
      m_bAssembly = !m_bAssembly;
      Changed(hDlg);
      break;
    case IDOK:
      m_bOk = true;
      EndDialog(hDlg, 1);
      break;
    case IDCANCEL: EndDialog(hDlg, 0); break;
    default: break;
  }
}

bool CAdvPosterDlg::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  if (msg == WM_PAINT) {
    qv::layout::PaintPicture(*this, hDlg, kPictureId, kPicture);
    *answer = TRUE;
    return true;
  }
  if (msg != WM_NOTIFY || lParam == 0) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // lParam points to an NMUPDOWN only for UDN_DELTAPOS, so this test has to come before the cast.
  if (header->idFrom != static_cast<UINT_PTR>(kSpin) || header->code != UDN_DELTAPOS) return false;
  const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
  // The value is stepped here and the TRUE answer stops the control from moving by itself; Write
  // then sets its position.
  m_nValue = qv::layout::StepField(m_nValue, change->iDelta, 0, Maximum());
  Write(hDlg);
  Changed(hDlg);
  *answer = TRUE;
  return true;
}

void CAdvPosterDlg::OnDestroy(HWND) {
  if (!m_bOk || m_pPoster == nullptr) return;
  // Back to thousandths of an inch: 127 tenths of a millimetre give 127 / 2.54 * 10 = 500, and the
  // 1e-9 keeps a quotient just below 500 from being cut to 499.
  const DWORD width = m_bMillimetres ? static_cast<DWORD>(m_nValue / 2.54 * 10 + 1e-9) : static_cast<DWORD>(m_nValue * 10);
  m_pPoster->bOverlapEdges = m_bOverlap ? 1 : 0;
  // The width is stored even with the overlap switched off, so it is shown again the next time the
  // dialog opens.
  m_pPoster->dwOverlapWidth = width;
  m_pPoster->bCropMarks = m_bCrop ? 1 : 0;
  m_pPoster->bAssemblyMarks = m_bAssembly ? 1 : 0;
}

void CAdvPosterDlg::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
