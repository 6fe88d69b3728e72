/*
 * Shifts and sizes a dialog's controls to suit the language of its texts. ReLayOut binds the
 * printer, records the dialog and the conditions, and then runs the routine found for the dialog
 * id, which works through the geometry steps here. Each step starts from the control's current
 * rectangle, so repeated steps on one control add up.
 */
#include "CLocalizationManager.h"

#include "platform/dialog.h"
#include "platform/sysinfo.h"
#include "printerdata/BaseFeatureKeys.h"

void CLocalizationManager::ScreenRectToClient(HWND hWnd, RECT& rect) {
  POINT topLeft{rect.left, rect.top};
  POINT bottomRight{rect.right, rect.bottom};
  ScreenToClient(hWnd, &topLeft);
  ScreenToClient(hWnd, &bottomRight);
  rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

namespace {

// A control of the dialog and its rectangle in the dialog's client coordinates; null when the
// dialog has no such control.
HWND ControlRect(HWND hDlg, int controlId, RECT& r) {
  HWND control = GetDlgItem(hDlg, controlId);
  if (control == nullptr) return nullptr;
  // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
  // client coordinates, hence the conversion that follows.
  GetWindowRect(control, &r);
  CLocalizationManager::ScreenRectToClient(hDlg, r);
  return control;
}

}  // namespace

BOOL CLocalizationManager::ResizeControlBy(HWND hDlg, int controlId, int dw, int dh) {
  RECT r{};
  HWND control = ControlRect(hDlg, controlId, r);
  if (control == nullptr) return FALSE;
  // The top left corner stays put: a control from 10 to 110 with dw 20 becomes 120 wide.
  return MoveWindow(control, r.left, r.top, (r.right + dw) - r.left, (r.bottom + dh) - r.top, TRUE);
}

BOOL CLocalizationManager::MoveControlBy(HWND hDlg, int controlId, int dx, int dy) {
  RECT r{};
  HWND control = ControlRect(hDlg, controlId, r);
  if (control == nullptr) return FALSE;
  return MoveWindow(control, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
}

BOOL CLocalizationManager::ResizeWindowBy(HWND hWnd, int dw, int dh) {
  RECT r{};
  if (!GetWindowRect(hWnd, &r)) return FALSE;
  return MoveWindow(hWnd, r.left, r.top, (r.right - r.left) + dw, (r.bottom - r.top) + dh, TRUE);
}

LONG CLocalizationManager::ModelValue(const char* key) { return qv::printerdata::BaseFeature(BaseFeatures(), key); }

void CLocalizationManager::ReLayOut(HWND hDlg, int dialogId, CApiCtrlSetCollection* pCollection) {
  BindCollection(pCollection);
  m_hDlg = hDlg;
  m_nDlgId = dialogId;
  m_bNewColorReproduct = ModelValue("NewColorReproduct") != 0;
  OSVERSIONINFOW version{};
  // GetVersionExW needs the structure's size beforehand and fails without it; a failed call counts
  // as older than Vista.
  version.dwOSVersionInfoSize = sizeof(version);
  m_bVistaOrLater = GetVersionExW(&version) && version.dwMajorVersion >= 6;
  CApiPrinterData* pd = PrinterData();
  // Replaces the language that BindCollection stored, so it must come after it; the routines then
  // follow the loaded texts instead of the chosen dialog language.
  m_dwLangID = pd != nullptr ? pd->GetResourceLanguage() : 9;
  const LAYOUT_ROUTINE* routine = FindLayoutRoutine(dialogId);
  if (routine != nullptr && routine->run != nullptr) routine->run(*this);
}
