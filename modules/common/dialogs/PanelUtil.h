// The small routines every feature-module panel carries: texts converted with the panel's code
// page, controls shown, hidden, enabled and disabled, the controls' texts from the module's
// tables, message boxes owned by the page, the preview area repainted at once, and a bitmap of
// the module drawn centred in a control with its top-left pixel's colour transparent.
//
// Bound to what the panel owns (its page window, code page, text handler and preview area);
// the panel outlives it.
#pragma once

#include <cstddef>

#include "fm/CResourceHandler.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "platform/window.h"
#include "ui/DialogUtil.h"

namespace qv::fm {

// The security watermark panel's list buttons: Add, Remove and Edit.
inline constexpr int kPanelListButtons[] = {2546, 2547, 2525};

struct PANEL_CONTROL_TEXT {
  int controlId;
  WORD textId;
};
struct PANEL_BUFFER_TEXT {
  WORD textId;
  WCHAR* pBuffer;  // 400 characters
};

class PanelUtil {
 public:
  PanelUtil(HWND hPage, UINT codePage, CResourceHandler* pTexts, const RECT& preview)
      : m_hPage(hPage), m_codePage(codePage), m_pTexts(pTexts), m_preview(preview) {}

  // In the panel's code page, within the destination's size; the destination is answered.
  WCHAR* ToWide(WCHAR* pOut, size_t cchOut, const char* pIn) const;
  char* ToNarrow(char* pOut, size_t cbOut, const WCHAR* pIn) const;
  static WCHAR* CopyWide(WCHAR* pOut, size_t cchOut, const WCHAR* pIn) { return DialogUtil::CopyWide(pOut, cchOut, pIn); }
  static char* CopyAnsi(char* pOut, size_t cbOut, const char* pIn) { return DialogUtil::CopyAnsi(pOut, cbOut, pIn); }

  static void HideControl(HWND hDlg, int id);
  static void ShowControl(HWND hDlg, int id);
  static void DisableControl(HWND hDlg, int id) { DialogUtil::DisableControl(hDlg, id); }
  static void EnableControl(HWND hDlg, int id) { DialogUtil::EnableControl(hDlg, id); }
  void DisableListButtons() const;

  // Each control gets its text (wide, at most 400 characters); each buffer gets its text.
  void SetControlTexts(HWND hDlg, const PANEL_CONTROL_TEXT* pControls, int nControls, const PANEL_BUFFER_TEXT* pTexts,
                       int nTexts) const;
  // A message box owned by the page window, both texts from the module's tables.
  int ShowMessage(WORD textId, WORD captionId, UINT style) const;
  // The preview area invalidated with erasing, and the window updated at once.
  void InvalidatePreview(HWND hWnd) const;

  static bool DrawTransparentBitmap(HWND hWnd, HDC hdc, const PICTURE_DRAW* pDraw, DWORD rop) {
    return DialogUtil::DrawTransparentBitmap(hWnd, hdc, pDraw, rop);
  }
  // The panels' WM_NOTIFY: nothing to do.
  static LRESULT OnNotify() { return 0; }

 private:
  void LoadText(WORD id, WCHAR* pBuffer, DWORD size) const;

  HWND m_hPage;
  UINT m_codePage;
  CResourceHandler* m_pTexts;
  RECT m_preview;
};

// The window's own bitmap, centred in the control (an offset of at least 1 on each side) and
// drawn at its size with its top-left pixel's colour transparent; false when it is missing.
bool DrawCenteredBitmap(HWND hWnd, HDC hdc, WORD bitmapId, int controlId);

}  // namespace qv::fm
