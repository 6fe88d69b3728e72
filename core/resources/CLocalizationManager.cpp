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

BOOL CLocalizationManager::ResizeControlBy(HWND hDlg, int controlId, int dw, int dh) {
  HWND control = GetDlgItem(hDlg, controlId);
  if (control == nullptr) return FALSE;
  RECT r{};
  GetWindowRect(control, &r);
  ScreenRectToClient(hDlg, r);
  return MoveWindow(control, r.left, r.top, (r.right + dw) - r.left, (r.bottom + dh) - r.top, TRUE);
}

BOOL CLocalizationManager::MoveControlBy(HWND hDlg, int controlId, int dx, int dy) {
  HWND control = GetDlgItem(hDlg, controlId);
  if (control == nullptr) return FALSE;
  RECT r{};
  GetWindowRect(control, &r);
  ScreenRectToClient(hDlg, r);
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
  version.dwOSVersionInfoSize = sizeof(version);
  m_bVistaOrLater = GetVersionExW(&version) && version.dwMajorVersion >= 6;
  CApiPrinterData* pd = PrinterData();
  m_dwLangID = pd != nullptr ? pd->GetResourceLanguage() : 9;
  const LAYOUT_ROUTINE* routine = FindLayoutRoutine(dialogId);
  if (routine != nullptr && routine->run != nullptr) routine->run(*this);
}
