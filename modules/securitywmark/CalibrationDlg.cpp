/*
 * Runs a modal dialog that edits two values directly in the caller's memory. DoModal picks the
 * template and starts the message loop, and OnMessage hands each message to its handler. A new
 * selection in either list is written through the caller's pointers at once, so the swatches and
 * the printed sample use it before OK. Any end other than OK puts back the values read in the
 * constructor. DoModal must call Init and set m_hModule before the dialog runs, because the
 * handlers rely on both.
 */
#include "CalibrationDlg.h"

#include "CSecurityWmark.h"
#include "SwmDialogRules.h"
#include "SwmOwnerDraw.h"
#include "dialogs/PanelPage.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "ui/DialogUtil.h"

namespace {

constexpr int kShadingCombo = 2573;
constexpr int kContrastCombo = 2574;
constexpr int kPrintSample = 2526;
constexpr WORD kCaption = 8130;
constexpr WORD kSampleSent = 8031;
constexpr WORD kSampleFailed = 8034;

// The result alone can't tell a failed job from one the user cancelled, so the latter is reported
// through cancelled. Contrast comes before shading here, the reverse of the constructor. Both are
// DWORD, so the compiler won't catch a swap.
bool SendSample(CApiPrinterData* pd, const SECURITY_WMARK_RECORD* entry, DWORD contrast, DWORD shading,
                bool* cancelled) {
  CSecurityWmark job;
  const bool sent = job.PrintCalibrationSample(pd, entry, contrast, shading);
  *cancelled = job.LastCalibrationResult() == SWM_CALIBRATION_RESULT::Cancelled;
  return sent;
}

}  // namespace

// The starting values are read here, not in DoModal, so a cancel returns to what the caller held
// at construction. A null pointer is tolerated at this point and counts as 0; DoModal then refuses
// to run. pEntry is kept as a pointer and must outlive the dialog.
CalibrationDlg::CalibrationDlg(DWORD* pShading, DWORD* pContrast, BOOL flag, DWORD number,
                               const SECURITY_WMARK_RECORD* pEntry)
    : m_pShading(pShading),
      m_pContrast(pContrast),
      m_initialShading(pShading != nullptr ? *pShading : 0),
      m_initialContrast(pContrast != nullptr ? *pContrast : 0),
      m_flag(flag),
      m_number(number),
      m_pEntry(pEntry) {}

CalibrationDlg::~CalibrationDlg() = default;

int CalibrationDlg::DoModal(HWND hParent, void* pMainPrivate, CApiCtrlSetCollection* pCollection, HINSTANCE hModule) {
  if (m_pShading == nullptr || m_pContrast == nullptr) return 0;
  Init(nullptr, pMainPrivate, pCollection);
  // Set before Run, since Windows can send WM_MEASUREITEM before WM_INITDIALOG and that handler
  // already needs the module.
  m_hModule = hModule;
  const BYTE type = static_cast<BYTE>(UILanguage() & 0xFF);
  const int id = qv::swm::RightToLeftUiType(type) ? kTemplateMirrored : kTemplate;
  const INT_PTR r = qv::swm::SwmModal<CalibrationDlg>::Run(this, hModule, id, hParent);
  // Both 0 (cancelled) and a negative result (the dialog could not be created) end here. In the
  // second case no WM_DESTROY handler may have run, so the values are restored here as well.
  if (r <= 0) {
    // Not shown, or cancelled: the caller's values are those it passed.
    *m_pShading = m_initialShading;
    *m_pContrast = m_initialContrast;
    return 0;
  }
  return 1;
}

INT_PTR CalibrationDlg::OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog(hDlg);
      return TRUE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      qv::swm::MeasurePictureItem(m, m_hModule);
      return TRUE;
    }
    case WM_DRAWITEM:
      OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      OnCommand(hDlg, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      m_result = 0;
      EndDialog(hDlg, 0);
      return TRUE;
    case WM_DESTROY:
      // m_result stays 0 until OK sets it to 1, so this also covers a window destroyed without a
      // Cancel or close message, for example along with its owner.
      if (m_result == 0) {
        *m_pShading = m_initialShading;
        *m_pContrast = m_initialContrast;
      }
      return TRUE;
    default:
      return FALSE;
  }
}

void CalibrationDlg::OnInitDialog(HWND hDlg) {
  m_hDlg = hDlg;
  static constexpr qv::fm::MODULE_CONTROL_TEXT kTexts[] = {
      {2537, 8131}, {2538, 8132}, {2545, 8133}, {kPrintSample, 8134}, {IDOK, 915}, {IDCANCEL, 916}};
  WCHAR title[400] = {};
  const qv::fm::MODULE_BUFFER_TEXT kTitle[] = {{kCaption, title}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), kTitle, 1);
  if (Font() != nullptr) {
    for (int id : {kShadingCombo, kContrastCombo}) {
      SendDlgItemMessageW(hDlg, id, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    }
  }
  // The lists must be filled before the stored values can be selected, because the selection is
  // looked up by each item's data and not by its position.
  qv::swm::FillCombo(hDlg, kShadingCombo, *this, qv::swm::ShadingList(), false);
  qv::swm::FillCombo(hDlg, kContrastCombo, *this, qv::swm::ContrastList(), false);
  qv::swm::SelectByItemData(hDlg, kShadingCombo, static_cast<WORD>(*m_pShading));
  qv::swm::SelectByItemData(hDlg, kContrastCombo, static_cast<WORD>(*m_pContrast));
  const BYTE type = static_cast<BYTE>(UILanguage() & 0xFF);
  // Two languages need a different layout. Type 7 makes the window 20 taller, moves the three
  // buttons down by 20 and gives the gained space to control 2545. Type 25 keeps the window size:
  // 2545 starts 10 higher and is 20 taller, so its bottom edge ends 10 lower.
  if (type == 7) {
    DialogUtil::GrowWindow(hDlg, 0, 20);
    for (int id : {kPrintSample, IDOK, IDCANCEL}) DialogUtil::MoveControl(hDlg, id, 0, 20);
    DialogUtil::ResizeControl(hDlg, 2545, 0, 20);
  } else if (type == 25) {
    DialogUtil::MoveControl(hDlg, 2545, 0, -10);
    DialogUtil::ResizeControl(hDlg, 2545, 0, 20);
  }
  ShowWindow(hDlg, SW_SHOW);
}

void CalibrationDlg::OnDrawItem(const DRAWITEMSTRUCT* item) {
  // Windows passes item -1 for a combo box with nothing to draw, such as an empty one, and there
  // is no text or item data to read then.
  if (item == nullptr || item->itemID == static_cast<UINT>(-1)) return;
  if (item->CtlID != kShadingCombo && item->CtlID != kContrastCombo) return;
  // A pure focus change is ignored; only a full redraw or a change of selection paints the item.
  if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
  const DWORD value = static_cast<DWORD>(item->itemData);
  WCHAR text[260] = {};
  SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  // Pixels per horizontal dialog unit: the low word is the average character width, which equals
  // four units. With a width of 8, u is 2, so the text starts at 2 * 2 + 16 = 20, or at 28 * 2 +
  // 16 = 72 when right to left.
  const int u = LOWORD(GetDialogBaseUnits()) / 4;
  const bool rtl = qv::swm::RightToLeftUiType(static_cast<BYTE>(UILanguage() & 0xFF));
  qv::swm::SwmItemLook look = qv::swm::NormalLook(item);
  look.textX = (rtl ? 28 * u : 2 * u) + 16;
  look.pictureX = rtl ? 155 : u;
  look.rightToLeft = rtl;
  const DWORD family =
      qv::swm::SwatchFamily(m_pEntry != nullptr ? m_pEntry->dwColorNameId : SWM_COLOR_NAME_BLACK, m_pSetup);
  const bool contrast = item->CtlID == kContrastCombo;
  // An item in the shading list is coloured by its own value. An item in the contrast list takes
  // the shading chosen at the moment and adds a picture for its own contrast, which is why a new
  // shading forces that list to repaint.
  const DWORD shading = contrast ? *m_pShading : value;
  const qv::swm::SwmPicture swatch(item->hDC, m_hModule, contrast ? qv::swm::ContrastBitmapId(family, value) : 0,
                                    qv::swm::CalibrationSwatchColour(family, shading));
  qv::swm::DrawListItem(item, text, swatch.dc(), look);
}

void CalibrationDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  DWORD value = 0;
  if (id == kShadingCombo && code == CBN_SELCHANGE && qv::swm::SelectedItemData(hDlg, id, &value)) {
    *m_pShading = value;
    // The contrast swatches follow the shading.
    InvalidateRect(GetDlgItem(hDlg, kContrastCombo), nullptr, TRUE);
    UpdateWindow(hDlg);
    m_changed = true;
  } else if (id == kContrastCombo && code == CBN_SELCHANGE && qv::swm::SelectedItemData(hDlg, id, &value)) {
    *m_pContrast = value;
    m_changed = true;
  } else if (id == kPrintSample) {
    PrintSample(hDlg);
  } else if (id == IDOK) {
    m_result = 1;
    // m_changed records that a selection was made, not that the values differ: choosing another
    // item and then the first one again still marks the plugin as changed.
    if (m_changed) qv::fm::MarkPluginChanged(PrinterData());
    EndDialog(hDlg, 1);
  } else if (id == IDCANCEL) {
    m_result = 0;
    EndDialog(hDlg, 0);
  }
}

void CalibrationDlg::PrintSample(HWND hDlg) {
  bool cancelled = false;
  // A replacement printer has no way to report a cancel, so cancelled stays false and its false
  // result shows the failure message.
  const bool sent = m_printSample ? m_printSample(PrinterData(), m_pEntry, *m_pContrast, *m_pShading)
                                  : SendSample(PrinterData(), m_pEntry, *m_pContrast, *m_pShading, &cancelled);
  // A prompt the user cancelled sent nothing and needs no word.
  if (cancelled) return;
  qv::swm::ShowModuleMessage(hDlg, *this, sent ? kSampleSent : kSampleFailed, kCaption,
                             sent ? 0u : MB_ICONEXCLAMATION);
}
