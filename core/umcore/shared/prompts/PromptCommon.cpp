/*
 * Holds the helpers that the prompts share: choosing language, code page and template group,
 * moving text between the printer data and the controls, and showing warnings and help. The
 * functions keep no state and work on the dialog and printer data passed in. Most of the control
 * helpers accept an ID that the template lacks, so callers can address several layouts with the
 * same calls.
 */
#include "prompts/PromptCommon.h"

#include <vector>

#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "printerdata/UiCodePage.h"
#include "ui/DialogUtil.h"
#include "ui/HelpFileNames.h"

namespace qv::prompts {

// A language fixed in the setup block wins over the user's; without a setup block the user's is
// taken.
WORD PromptLanguage(CApiPrinterData* pd) {
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  if (setup != nullptr && setup->uiLanguageFixed != 0) return static_cast<WORD>(setup->uiLanguage);
  return pd->GetUserLanguage();
}

UINT PromptCodePage(WORD language) { return UiLanguageCodePageOrAnsi(language & 0xFF); }

// The low byte selects the language, and two full values are taken out again: 0x0C0C has low byte
// 12 and 0x0816 has 22, yet both give false.
bool IsSegoeLanguage(WORD language) {
  switch (language & 0xFF) {
    case 7:
    case 9:
    case 10:
    case 16:
    case 19: return true;
    case 12: return language != 0x0C0C;
    case 22: return language != 0x0816;
    default: return false;
  }
}

bool IsVistaOrLater() { return DialogUtil::IsVistaOrLater(); }

LanguageGroup GroupOf(WORD language) {
  switch (language & 0xFF) {
    case 1:
    case 13:
    case 41: return LanguageGroup::kRightToLeft;
    case 17: return LanguageGroup::kJapanese;
    case 18: return LanguageGroup::kKorean;
    case 192: return LanguageGroup::kSimplified;
    case 193: return LanguageGroup::kTraditional;
    default: return LanguageGroup::kOther;
  }
}

// A missing or empty string gives an empty text, so callers need no check of their own. Texts end
// at 400 characters.
std::u16string PromptText(CApiPrinterData* pd, WORD id) {
  WCHAR buf[401] = {};
  BYTE kind = 0;
  if (pd->GetString(id, buf, 400, &kind, false, 0) < 1) return {};
  buf[400] = 0;
  return buf;
}

void SetControlText(HWND dialog, int id, CApiPrinterData* pd, WORD textId) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return;
  SetWindowTextW(control, PromptText(pd, textId).c_str());
}

// Text beyond the limit is cut off. The buffer starts zeroed, so a missing control reads as empty.
std::u16string ControlText(HWND dialog, int id, size_t limit) {
  std::vector<WCHAR> buf(limit + 1, 0);
  GetDlgItemTextW(dialog, id, buf.data(), static_cast<int>(buf.size()));
  buf[limit] = 0;
  return buf.data();
}

void FocusAndSelect(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return;
  SetFocus(control);
  SendMessageW(control, EM_SETSEL, 0, -1);
}

// MessageBoxW returns only when the user closes it, so the focus is set last and the whole entry
// is selected for retyping.
void Warn(HWND dialog, CApiPrinterData* pd, WORD textId, WORD captionId, int focusId) {
  const std::u16string text = PromptText(pd, textId), caption = PromptText(pd, captionId);
  MessageBoxW(dialog, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
  FocusAndSelect(dialog, focusId);
}

void Shift(HWND dialog, int id, int dx, int dy, int dw, int dh) {
  if (GetDlgItem(dialog, id) == nullptr) return;
  if (dx != 0 || dy != 0) DialogUtil::MoveControl(dialog, id, dx, dy);
  if (dw != 0 || dh != 0) DialogUtil::ResizeControl(dialog, id, dw, dh);
}

// On failure *top keeps its old value, so the result must be checked first.
bool ControlTop(HWND dialog, int id, int* top) {
  RECT r{};
  if (!DialogUtil::GetControlRect(dialog, id, &r)) return false;
  *top = r.top;
  return true;
}

void Present(HWND dialog) {
  ShowWindow(dialog, SW_SHOW);
  SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(dialog);
}

// A name longer than the limit makes GetUserNameW fail and gives an empty text, not a shortened
// name. The size passed in includes the terminator.
std::u16string ComputerUserName(DWORD limit) {
  std::vector<WCHAR> name(limit + 1, 0);
  DWORD size = limit + 1;
  if (!GetUserNameW(name.data(), &size)) return {};
  name[limit] = 0;
  return name.data();
}

bool ShowPromptHelp(CApiPrinterData* pd, WORD language, const char16_t* topic) {
  const WCHAR* dir = pd->GetDriverDirectory();
  if (dir == nullptr) return false;
  const std::u16string directory = dir;
  const std::u16string file = qv::help::GeneralHelpFile(language, pd->GetBaseFeatures(), directory);
  // Directory and file name are joined as they are, with no separator added between them.
  return HtmlHelpW(nullptr, (directory + file).c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(topic)) !=
         nullptr;
}

// False means the list is missing or a column failed; columns inserted before the failure remain.
bool InsertColumns(HWND list, CApiPrinterData* pd, std::initializer_list<PromptColumn> columns) {
  if (list == nullptr) return false;
  int i = 0;
  for (const PromptColumn& column : columns) {
    std::u16string title = PromptText(pd, column.textId);
    LVCOLUMNW c{};
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    c.fmt = LVCFMT_LEFT;
    c.cx = column.width;
    c.pszText = title.data();
    c.iSubItem = i;
    if (SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c)) < 0) return false;
    ++i;
  }
  return true;
}

// An empty text counts as all digits, which lets a user clear a number field.
bool AllDigits(std::u16string_view text) {
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

}  // namespace qv::prompts
