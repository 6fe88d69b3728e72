// What the Layout tab's dialogs share: the display unit the user chose, the texts of their
// fields in and out, and the repaint of their picture.
#pragma once

#include <string>

#include "BaseDlg.h"
#include "CApiPrinterData.h"
#include "platform/types.h"
#include "platform/window.h"

namespace qv::layout {

// 0 inches or 2 millimetres: the setup block's unit once the user chose one ("IsUserSetChange"
// 1), else inches for US English (`language` 0x0409) and millimetres for the others. Any other
// stored code counts as millimetres.
int DisplayUnit(CApiPrinterData* pd, DWORD language);
// A printer-data DWORD through the per-user copy when the printer data is read-only.
bool ReadPrinterDword(CApiPrinterData* pd, const char* name, DWORD* value);

// Text `id` of the dialog's table in `out` (400 characters and the terminator); false when
// the table has none.
bool LoadWide(BaseDlg& dialog, WORD id, WCHAR* out);

// Answers WM_PAINT of a dialog whose only drawing is picture `imageId` in control `controlId`.
void PaintPicture(BaseDlg& dialog, HWND hDlg, WORD imageId, int controlId);
// Repaints control `controlId` of the dialog.
void RepaintControl(HWND hDlg, int controlId);

// A field's text, at most `limit` characters, as 8-bit text (what is not ASCII becomes '?',
// which no grammar of these fields accepts).
std::string FieldText(HWND hDlg, int id, int limit);
// Writes `text` into a field; the change notices the write raises are ignored through `mark`.
void WriteField(HWND hDlg, int id, const std::string& text, bool* mark);

}  // namespace qv::layout
