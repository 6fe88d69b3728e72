/*
 * Forwards text loading and picture drawing to BaseDlg; the picture is drawn only between a
 * successful BeginPaint and its EndPaint, and RepaintControl just invalidates, leaving the drawing
 * to a later WM_PAINT.
 */
#include "DialogFields.h"

#include "platform/dialog.h"

namespace qv::layout {

bool LoadWide(BaseDlg& dialog, WORD id, WCHAR* out) {
  char narrow[801] = {};
  return dialog.LoadText(id, out, narrow, sizeof narrow);
}

void PaintPicture(BaseDlg& dialog, HWND hDlg, WORD imageId, int controlId) {
  PAINTSTRUCT paint{};
  if (BeginPaint(hDlg, &paint) == nullptr) return;
  dialog.DrawPngControl(hDlg, &paint, imageId, controlId);
  EndPaint(hDlg, &paint);
}

void RepaintControl(HWND hDlg, int controlId) {
  RECT r{};
  if (DialogUtil::GetControlRect(hDlg, controlId, &r)) InvalidateRect(hDlg, &r, FALSE);
}

}  // namespace qv::layout
