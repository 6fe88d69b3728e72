/*
 * Reads the stored settings that decide the display unit and moves field texts between the window
 * and 8-bit strings, keeping no state of its own.
 */
#include "FieldUnits.h"

#include "platform/dialog.h"
#include "printer_setup.h"

namespace qv::layout {

bool ReadPrinterDword(CApiPrinterData* pd, const char* name, DWORD* value) {
  if (pd == nullptr) return false;
  DWORD v = 0, cb = sizeof v;
  const bool ok = pd->IsPrinterDataReadOnly() ? pd->GetUserReg(name, &v, &cb) : pd->GetPrinterRegData(name, &v, &cb);
  // `value` is written only after a full four-byte read, so a caller's default survives a failure.
  if (!ok || cb != sizeof v) return false;
  *value = v;
  return true;
}

int DisplayUnit(CApiPrinterData* pd, DWORD language) {
  DWORD userSet = 0;
  const PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  if (setup != nullptr && ReadPrinterDword(pd, "IsUserSetChange", &userSet) && userSet == 1) {
    return setup->measurementUnits == 0 ? 0 : 2;
  }
  return language == 0x0409 ? 0 : 2;
}

std::string FieldText(HWND hDlg, int id, int limit) {
  WCHAR text[64] = {};
  const int n = GetDlgItemTextW(hDlg, id, text, 64);
  std::string out;
  for (int i = 0; i < n && static_cast<int>(out.size()) < limit; ++i) {
    out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  }
  return out;
}

void WriteField(HWND hDlg, int id, const std::string& text, bool* mark) {
  const std::u16string wide(text.begin(), text.end());
  // SetDlgItemTextW raises EN_CHANGE before it returns, so the mark has to be set first and
  // cleared right after.
  if (mark != nullptr) *mark = true;
  SetDlgItemTextW(hDlg, id, wide.c_str());
  if (mark != nullptr) *mark = false;
}

}  // namespace qv::layout
