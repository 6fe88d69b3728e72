// What the print-time prompts share: the prompt's language and code page, the language groups
// that choose a template, texts from the printer data's tables, warnings, the computer user's
// name and the help of a prompt.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "CApiPrinterData.h"
#include "platform/types.h"
#include "platform/window.h"

namespace qv::prompts {

// The setup block's language when the administrator chose one there, else the user's.
WORD PromptLanguage(CApiPrinterData* pd);
// The code page of the language's texts: its own, else the system's ANSI code page.
UINT PromptCodePage(WORD language);
// The languages with a "Segoe UI" layout on Windows Vista and later: German, English,
// Spanish, Italian, Dutch, French but that of Canada, Portuguese but that of Portugal.
bool IsSegoeLanguage(WORD language);
bool IsVistaOrLater();

// The language group a template is chosen by.
enum class LanguageGroup { kRightToLeft, kJapanese, kKorean, kSimplified, kTraditional, kOther };
LanguageGroup GroupOf(WORD language);

// A text of the printer data's tables (at most 400 characters); empty when it has none.
std::u16string PromptText(CApiPrinterData* pd, WORD id);
// Sets a control's text from the tables; a control the template lacks is skipped.
void SetControlText(HWND dialog, int id, CApiPrinterData* pd, WORD textId);
// A control's text, at most `limit` characters.
std::u16string ControlText(HWND dialog, int id, size_t limit);
// The warning box of the prompts, owned by the dialog; then the field gets the focus with its
// text selected.
void Warn(HWND dialog, CApiPrinterData* pd, WORD textId, WORD captionId, int focusId);
void FocusAndSelect(HWND dialog, int id);
// Moves a control by (dx, dy) and resizes it by (dw, dh); a missing control is skipped.
void Shift(HWND dialog, int id, int dx, int dy, int dw = 0, int dh = 0);
// The top of a control in the dialog's client coordinates; false when it is missing.
bool ControlTop(HWND dialog, int id, int* top);
// Brings the prompt up over the application that prints.
void Present(HWND dialog);

// The computer user's name (at most `limit` characters); empty when it cannot be had. No other
// user's name, a machine-wide default included, stands in for it.
std::u16string ComputerUserName(DWORD limit);

// The prompt's help: the topic in the general help file of the model in the language, in the
// driver directory (the English file when the language's is missing). True when a viewer
// showed it.
bool ShowPromptHelp(CApiPrinterData* pd, WORD language, const char16_t* topic);

// The prompt object of a dialog: handed to the dialog as its init parameter and kept in the
// window's user data from WM_INITDIALOG on; null before.
template <class T>
T* PromptOf(HWND dialog, UINT msg, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
    return reinterpret_cast<T*>(lParam);
  }
  return reinterpret_cast<T*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

// A report column of a list: its title's text id and its width in pixels.
struct PromptColumn {
  WORD textId;
  int width;
};
// Inserts left-aligned columns in order; false when one could not be made.
bool InsertColumns(HWND list, CApiPrinterData* pd, std::initializer_list<PromptColumn> columns);

// Only digits 0-9.
bool AllDigits(std::u16string_view text);

}  // namespace qv::prompts
