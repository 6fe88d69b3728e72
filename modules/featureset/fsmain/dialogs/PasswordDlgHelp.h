// What the two settings-lock password dialogs share: reading a password box into its narrow
// field and their context help from the driver's help file.
#pragma once

#include "BaseDlg.h"
#include "platform/types.h"

namespace fsmain {

// Password fields of the dialogs: at most 31 bytes of text and the terminator.
inline constexpr size_t kPasswordField = 32;
// Characters a password box takes.
inline constexpr int kPasswordBoxLimit = 16;

// The box's text in the dialog's code page, cut to the field.
void ReadPasswordBox(const BaseDlg& dlg, HWND hDlg, int id, char (&field)[kPasswordField]);
void WipePassword(char (&field)[kPasswordField]);

// Context help for the window under the pointer from "QWWT<code>28.HLP" of the driver
// directory, the code by the user-interface language; the English file when that one is
// missing; nothing when neither is there. pairs: control id, topic, ended by 0, 0.
void ShowPasswordContextHelp(HWND hWnd, CApiPrinterData* pd, const PRINTER_SETUP_BLOCK* setup, const DWORD* pairs);

}  // namespace fsmain
