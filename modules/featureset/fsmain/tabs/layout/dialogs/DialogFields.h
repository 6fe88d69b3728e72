// What the Layout tab's dialogs share: the display unit the user chose and the texts of their
// fields in and out (FieldUnits.h), their texts and the repaint of their picture.
#pragma once

#include <string>

#include "BaseDlg.h"
#include "CApiPrinterData.h"
#include "FieldUnits.h"
#include "platform/types.h"
#include "platform/window.h"

namespace qv::layout {

// Text `id` of the dialog's table in `out` (400 characters and the terminator); false when
// the table has none.
bool LoadWide(BaseDlg& dialog, WORD id, WCHAR* out);

// Answers WM_PAINT of a dialog whose only drawing is picture `imageId` in control `controlId`.
void PaintPicture(BaseDlg& dialog, HWND hDlg, WORD imageId, int controlId);
// Repaints control `controlId` of the dialog.
void RepaintControl(HWND hDlg, int controlId);

}  // namespace qv::layout
