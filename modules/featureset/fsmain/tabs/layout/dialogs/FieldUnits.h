// What the Layout tab's dialogs and the poster module's settings dialog share beyond the value
// rules: the display unit the user chose and the texts of their fields in and out.
#pragma once

#include <string>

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

// A field's text, at most `limit` characters, as 8-bit text (what is not ASCII becomes '?',
// which no grammar of these fields accepts).
std::string FieldText(HWND hDlg, int id, int limit);
// Writes `text` into a field; the change notices the write raises are ignored through `mark`.
void WriteField(HWND hDlg, int id, const std::string& text, bool* mark);

}  // namespace qv::layout
