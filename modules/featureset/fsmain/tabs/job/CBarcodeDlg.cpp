/*
 * Runs the barcode dialog on a working copy of the job's barcode settings. OnInitDialog unpacks
 * dword480 into m_barcode, OnCommand changes only that copy, and OnDestroy packs it back when the
 * result is 1. The result therefore has to be set before EndDialog destroys the window. Position
 * and orientation together pick the picture, which the dialog itself paints under a transparent
 * preview control, so a change is shown by invalidating that part of the dialog. The side panel,
 * if there is one, hears of changes as they are made and not at OK.
 */
#include "CBarcodeDlg.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "CPanelDlg.h"
#include "platform/controls.h"
#include "platform/window.h"

namespace {

constexpr WORD kCaptionText = 254;
// Each pair is a text id and the value kept in the barcode settings. The value travels as the
// combo entry's item data, so the order of the entries is free.
constexpr WORD kPositions[][2] = {{440, 0}, {441, 1}, {442, 2}, {443, 3}};
constexpr WORD kOrientations[][2] = {{444, 0}, {445, 1}};
constexpr LOCALIZE_CONTROL_ENTRY kControls[] = {
    {CBarcodeDlg::kBarcode, 250},        {CBarcodeDlg::kFirstPage, 251}, {CBarcodeDlg::kAllSheets, 252},
    {CBarcodeDlg::kIdText, 253},         {CBarcodeDlg::kPositionLabel, 486},
    {CBarcodeDlg::kOrientationLabel, 487}, {IDOK, 915}, {IDCANCEL, 916}};
// Every control the barcode switch governs.
constexpr int kChoices[] = {CBarcodeDlg::kFirstPage, CBarcodeDlg::kAllSheets, CBarcodeDlg::kFrame,
                            CBarcodeDlg::kPosition,  CBarcodeDlg::kOrientation, CBarcodeDlg::kIdText,
                            CBarcodeDlg::kPositionLabel, CBarcodeDlg::kOrientationLabel};

}  // namespace

thread_local CBarcodeDlg* CBarcodeDlg::s_pCurrent = nullptr;

CBarcodeDlg::~CBarcodeDlg() {
  // The pointer is shared by the dialogs of one thread, so it is cleared only if it still points
  // to this object.
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

INT_PTR CBarcodeDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                             CPanelDlg* panel) {
  m_pPanel = panel;
  m_nResult = 0;
  const INT_PTR r = fsmain::ModalDialog<CBarcodeDlg>::Run(this, hOwner, pPrivate, pCollection);
  // A negative result means that the dialog was not shown. It is passed on so that a caller can
  // tell it from 0, Cancel.
  return r < 0 ? r : m_nResult;
}

void CBarcodeDlg::FillCombo(HWND hDlg, int id, const WORD (*items)[2], int count, int current) {
  HWND combo = GetDlgItem(hDlg, id);
  SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  CApiPrinterData* pd = PrinterData();
  int selected = count;  // past the last entry: no selection for a value no entry carries
  for (int i = 0; i < count; ++i) {
    // The buffer is zeroed and one character longer than the limit passed, so a text that fills
    // the limit still ends in a zero.
    WCHAR text[401] = {};
    if (pd != nullptr) pd->GetString(items[i][0], text, 400, nullptr, false, 0);
    const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (item >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), items[i][1]);
    if (items[i][1] == current) selected = static_cast<int>(item);
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void CBarcodeDlg::EnableChoices(HWND hDlg, bool on) {
  for (int id : kChoices) EnableWindow(GetDlgItem(hDlg, id), on ? TRUE : FALSE);
}

void CBarcodeDlg::RedrawPreview(HWND hDlg) {
  RECT r{};
  // The dialog is invalidated and not the preview control, because the picture is drawn in the
  // dialog's WM_PAINT. Erasing is needed when the barcode is switched off: nothing is drawn then,
  // and the old picture would stay.
  if (DialogUtil::GetControlRect(hDlg, kPreview, &r)) InvalidateRect(hDlg, &r, TRUE);
}

void CBarcodeDlg::MarkProfileChanged() {
  if (m_pPanel != nullptr) m_pPanel->UpdateProfile(0);
}

void CBarcodeDlg::LayOutLongRadio(HWND hDlg, int id) {
  WCHAR text[401] = {};
  GetDlgItemTextW(hDlg, id, text, 400);
  if (std::char_traits<char16_t>::length(text) <= 24) return;
  RECT radio{}, preview{};
  if (!DialogUtil::GetControlRect(hDlg, id, &radio) || !DialogUtil::GetControlRect(hDlg, kPreview, &preview)) return;
  const int half = (radio.bottom - radio.top) / 2;
  HWND control = GetDlgItem(hDlg, id);
  SetWindowLongW(control, GWL_STYLE, GetWindowLongW(control, GWL_STYLE) | static_cast<LONG>(BS_MULTILINE));
  // Both sizes are amounts to add. A radio ending at 250 with the preview at 300 grows by 40 to
  // stop 10 pixels short of it, and a radio 20 high grows by 10. The maximum with 0 keeps it from
  // getting narrower.
  DialogUtil::ResizeControl(hDlg, id, std::max<int>(0, preview.left - 10 - radio.right), half);
  if (id != kFirstPage) {
    DialogUtil::MoveControl(hDlg, kPreview, 0, half);
    return;
  }
  DialogUtil::MoveControl(hDlg, kIdText, 0, half / 2);
  for (int below : {kAllSheets, kPreview, kPositionLabel, kPosition, kOrientationLabel, kOrientation, IDOK, IDCANCEL}) {
    DialogUtil::MoveControl(hDlg, below, 0, half);
  }
  DialogUtil::ResizeControl(hDlg, kFrame, 0, half);
  RECT window{};
  if (GetWindowRect(hDlg, &window)) {
    // The window grows by the same amount as the controls moved, so OK and Cancel stay inside it.
    SetWindowPos(hDlg, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + half,
                 SWP_NOMOVE | SWP_NOZORDER);
  }
}

void CBarcodeDlg::OnInitDialog(HWND hDlg) {
  const LOCALIZE_TEXT_ENTRY texts[] = {{kCaptionText, m_szCaption}};
  LocalizeControls(hDlg, kControls, static_cast<int>(std::size(kControls)), texts, static_cast<int>(std::size(texts)));
  SetWindowTextW(hDlg, m_szCaption);
  m_barcode = qv::job::UnpackBarcode(m_pPrivate != nullptr ? m_pPrivate->dword480 : 0);
  CheckDlgButton(hDlg, kIdText, m_barcode.idText ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, m_barcode.allSheets ? kAllSheets : kFirstPage, BST_CHECKED);
  FillCombo(hDlg, kPosition, kPositions, static_cast<int>(std::size(kPositions)), m_barcode.position);
  FillCombo(hDlg, kOrientation, kOrientations, static_cast<int>(std::size(kOrientations)), m_barcode.orientation);
  CheckDlgButton(hDlg, kBarcode, m_barcode.on ? BST_CHECKED : BST_UNCHECKED);
  EnableChoices(hDlg, m_barcode.on);
  // The right-to-left dialog has a template of its own, so these width changes and the long-radio
  // layout are only for the other one.
  if (!m_bRightToLeft) {
    switch (m_wUILang & 0xFF) {
      case 17: DialogUtil::ResizeControl(hDlg, kBarcode, -173 + 20, 0); break;
      case 18: DialogUtil::ResizeControl(hDlg, kBarcode, -235, 0); break;
      case 192:
      case 193: DialogUtil::ResizeControl(hDlg, kBarcode, -245, 0); break;
      default: FitControlToText(hDlg, kBarcode, (m_wUILang & 0xFF) == 39 ? 10 - 20 : 10); break;
    }
    // Each call measures the controls afresh, so the second one works from the positions the first
    // has left.
    LayOutLongRadio(hDlg, kFirstPage);
    LayOutLongRadio(hDlg, kAllSheets);
  }
  ReLayOutDlgControls(hDlg, kHelpId);
  SetFocus(GetDlgItem(hDlg, kBarcode));
  ShowWindow(hDlg, SW_SHOW);
}

void CBarcodeDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  switch (id) {
    case IDOK:
      m_nResult = 1;
      EndDialog(hDlg, 1);
      return;
    case IDCANCEL:
      m_nResult = 0;
      EndDialog(hDlg, 0);
      return;
    case kBarcode:
      // The field is flipped first and the check mark then set from it, so the two agree whether
      // or not the button toggles by itself.
      m_barcode.on = !m_barcode.on;
      CheckDlgButton(hDlg, kBarcode, m_barcode.on ? BST_CHECKED : BST_UNCHECKED);
      EnableChoices(hDlg, m_barcode.on);
      RedrawPreview(hDlg);
      SetFocus(GetDlgItem(hDlg, kBarcode));
      break;
    case kFirstPage: m_barcode.allSheets = false; break;
    case kAllSheets: m_barcode.allSheets = true; break;
    case kIdText: m_barcode.idText = IsDlgButtonChecked(hDlg, kIdText) == BST_CHECKED; break;
    case kPosition:
    case kOrientation: {
      // Other notifications, such as the list opening, return here and so do not mark the profile
      // as changed.
      if (code != CBN_SELCHANGE) return;
      const LRESULT sel = SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0);
      if (sel < 0) return;
      const int value = static_cast<int>(SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
      int& field = id == kPosition ? m_barcode.position : m_barcode.orientation;
      if (value != field) {
        field = value;
        // The picture depends on both fields, so its index is worked out again when either of them
        // changes.
        m_barcode.imageIndex = qv::job::BarcodeImageIndex(m_barcode.position, m_barcode.orientation);
        RedrawPreview(hDlg);
      }
      break;
    }
    default: return;
  }
  MarkProfileChanged();
}

bool CBarcodeDlg::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  if (msg == WM_CTLCOLORSTATIC) {
    // The preview control lets the picture painted under it show.
    if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != kPreview) return false;
    *answer = reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    return true;
  }
  if (msg != WM_PAINT) return false;
  PAINTSTRUCT ps{};
  // BeginPaint has to run even with the barcode off. It validates the window, and without it
  // Windows would keep sending WM_PAINT.
  BeginPaint(hDlg, &ps);
  if (m_barcode.on) {
    // Without a DEVMODE the picture for portrait is used.
    const bool portrait = m_pDevMode == nullptr || m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
    DrawBitmapControl(hDlg, &ps, qv::job::BarcodeBitmap(m_barcode.imageIndex, portrait), kPreview);
  }
  EndPaint(hDlg, &ps);
  *answer = TRUE;
  return true;
}

void CBarcodeDlg::OnDestroy(HWND) {
  if (m_nResult != 1 || m_pPrivate == nullptr) return;
  // The old word goes in with the new settings because it also holds bits that are not the
  // barcode's.
  m_pPrivate->dword480 = qv::job::PackBarcode(m_pPrivate->dword480, m_barcode);
}
