/*
 * Gives a panel its text conversion, control texts, message boxes and preview repainting, bound to
 * values handed over at construction. Texts pass through LoadText, which turns a missing text
 * handler into empty strings. The preview rectangle is a copy, so a panel whose preview area moves
 * needs a new object.
 */
#include "dialogs/PanelUtil.h"

#include "platform/dialog.h"
#include "platform/msgbox.h"

namespace qv::fm {

WCHAR* PanelUtil::ToWide(WCHAR* pOut, size_t cchOut, const char* pIn) const {
  return DialogUtil(nullptr, m_codePage).ToWide(pOut, cchOut, pIn, true);
}

char* PanelUtil::ToNarrow(char* pOut, size_t cbOut, const WCHAR* pIn) const {
  return DialogUtil(nullptr, m_codePage).ToAnsi(pOut, cbOut, pIn, true);
}

void PanelUtil::HideControl(HWND hDlg, int id) { ShowWindow(GetDlgItem(hDlg, id), SW_HIDE); }
void PanelUtil::ShowControl(HWND hDlg, int id) { ShowWindow(GetDlgItem(hDlg, id), SW_SHOW); }

void PanelUtil::DisableListButtons() const {
  for (int id : kPanelListButtons) DisableControl(m_hPage, id);
}

void PanelUtil::LoadText(WORD id, WCHAR* pBuffer, DWORD size) const {
  // Ends the string first, so callers can use the buffer without a handler. It must hold at least
  // one character.
  pBuffer[0] = 0;
  if (m_pTexts != nullptr) m_pTexts->LoadString(id, pBuffer, size, nullptr, false);
}

void PanelUtil::SetControlTexts(HWND hDlg, const PANEL_CONTROL_TEXT* pControls, int nControls,
                                const PANEL_BUFFER_TEXT* pTexts, int nTexts) const {
  for (int i = 0; pControls != nullptr && i < nControls; ++i) {
    WCHAR text[400];
    LoadText(pControls[i].textId, text, 400);
    SetWindowTextW(GetDlgItem(hDlg, pControls[i].controlId), text);
  }
  for (int i = 0; pTexts != nullptr && i < nTexts; ++i) {
    // The size is fixed at 400, so every buffer in the list needs that much room whatever its
    // text; 399 characters and the terminator fit.
    if (pTexts[i].pBuffer != nullptr) LoadText(pTexts[i].textId, pTexts[i].pBuffer, 400);
  }
}

int PanelUtil::ShowMessage(WORD textId, WORD captionId, UINT style) const {
  WCHAR text[260], caption[260];
  LoadText(textId, text, 260);
  LoadText(captionId, caption, 260);
  return MessageBoxW(m_hPage, text, caption, style);
}

void PanelUtil::InvalidatePreview(HWND hWnd) const {
  InvalidateRect(hWnd, &m_preview, TRUE);
  // Sends WM_PAINT before returning, so whatever the preview shows must be updated before this
  // call.
  UpdateWindow(hWnd);
}

bool DrawCenteredBitmap(HWND hWnd, HDC hdc, WORD bitmapId, int controlId) {
  return DialogUtil::LoadControlBitmap(hWnd, hdc, bitmapId, controlId, false, false);
}

}  // namespace qv::fm
