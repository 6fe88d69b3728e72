#include "AccountLoginFields.h"

#include <algorithm>
#include <iterator>

#include "AdminRules.h"
#include "lists/ListSecrets.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/window.h"

namespace fsmain::admin {
namespace {

template <class Char, size_t N>
void WipeArray(Char (&text)[N]) {
  volatile Char* p = text;
  for (size_t i = 0; i < N; ++i) p[i] = 0;
}

// The filter's verdict on a field's text, checked in UTF-8.
bool WidePassesLoginFilter(const WCHAR* wide, int extUserLogin, LoginTextFilter passesFilter) {
  char utf8[400] = {};
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, static_cast<int>(sizeof utf8), nullptr, nullptr);
  const bool passes = passesFilter(utf8, extUserLogin);
  WipeArray(utf8);
  return passes;
}

bool NarrowPassesLoginFilter(const std::string& narrow, int extUserLogin, LoginTextFilter passesFilter) {
  WCHAR wide[130] = {};
  MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, wide, static_cast<int>(std::size(wide)) - 1);
  const bool passes = WidePassesLoginFilter(wide, extUserLogin, passesFilter);
  WipeArray(wide);
  return passes;
}

// The caret one place before where it was, after the field's text was put back.
void PutBackWithCaret(HWND hDlg, int id, const std::string& text, bool* guard) {
  DWORD start = 0;
  SendDlgItemMessageW(hDlg, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  PutFieldText(hDlg, id, text, guard);
  const DWORD caret = start > 0 ? start - 1 : 0;
  SendDlgItemMessageW(hDlg, id, EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

}  // namespace

std::string ReadFieldText(HWND hDlg, int id, int limit) {
  std::string text(static_cast<size_t>(limit) * 2 + 2, '\0');
  const UINT n = GetDlgItemTextA(hDlg, id, text.data(), static_cast<int>(text.size()));
  std::fill(text.begin() + std::min<size_t>(n, static_cast<size_t>(limit)), text.end(), '\0');
  text.resize(std::min<size_t>(n, static_cast<size_t>(limit)));
  return text;
}

void PutFieldText(HWND hDlg, int id, const std::string& text, bool* guard) {
  *guard = true;
  SetDlgItemTextA(hDlg, id, text.c_str());
  *guard = false;
}

bool FilterLoginField(HWND hDlg, int id, int extUserLogin, std::string* last, bool* guard, LoginTextFilter passes) {
  // Read wide: a character the system code page lacks must not pass as its '?'.
  WCHAR wide[130] = {};
  GetDlgItemTextW(hDlg, id, wide, 65);
  const bool accepted = WidePassesLoginFilter(wide, extUserLogin, passes);
  WipeArray(wide);
  if (accepted) {
    qv::lists::WipeText(*last);
    *last = ReadFieldText(hDlg, id, LoginFieldLimit(extUserLogin));
    return true;
  }
  if (!NarrowPassesLoginFilter(*last, extUserLogin, passes)) qv::lists::WipeText(*last);
  PutBackWithCaret(hDlg, id, *last, guard);
  return false;
}

bool FilterAccountIdField(HWND hDlg, int id, bool newManagementCode, std::string* last, bool* guard) {
  const std::string text = ReadFieldText(hDlg, id, 14);
  if (!AllDigits(text)) {
    PutFieldText(hDlg, id, "", guard);
    SetFocus(GetDlgItem(hDlg, id));
    return false;
  }
  if (KeepsTypedAccountId(text, newManagementCode)) *last = text;
  return true;
}

bool CheckAccountIdField(BaseDlg& dlg, HWND hDlg, int id, bool newManagementCode, std::string* last, bool* guard) {
  std::string text = ReadFieldText(hDlg, id, 14);
  if (!AllDigits(text)) {
    PutBackWithCaret(hDlg, id, *last, guard);
    text.clear();
  }
  const WORD problem = CheckAccountId(text, newManagementCode);
  if (problem == 0) {
    *last = text;
    return true;
  }
  dlg.MessageBoxById(hDlg, problem, 975, MB_OK | MB_ICONWARNING);
  HWND field = GetDlgItem(hDlg, id);
  SendMessageW(field, EM_SETSEL, 0, -1);
  SetFocus(field);
  return false;
}

}  // namespace fsmain::admin
