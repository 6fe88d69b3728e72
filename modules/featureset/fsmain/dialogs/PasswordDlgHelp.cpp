#include "PasswordDlgHelp.h"

#include <string>

#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/help.h"

namespace fsmain {
namespace {

const char16_t* HelpLanguageCode(DWORD language) {
  switch (language) {
    case 192: return u"CS";
    case 193: return u"CT";
    default: break;
  }
  switch (language & 0xFF) {
    case 5: return u"CZ";
    case 7: return u"DE";
    case 9: return u"EN";
    case 10: return u"SP";
    case 12: return u"FR";
    case 16: return u"IT";
    case 17: return u"JP";
    case 21: return u"PL";
    case 22: return u"PT";
    case 25: return u"RU";
    default: return nullptr;
  }
}

bool Readable(const std::u16string& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

void ReadPasswordBox(const BaseDlg& dlg, HWND hDlg, int id, char (&field)[kPasswordField]) {
  WCHAR wide[kPasswordField] = {};
  GetDlgItemTextW(hDlg, id, wide, static_cast<int>(kPasswordField));
  dlg.ToNarrow(field, kPasswordField, wide, true);
  volatile WCHAR* p = wide;
  for (size_t i = 0; i < kPasswordField; ++i) p[i] = 0;
}

void WipePassword(char (&field)[kPasswordField]) {
  volatile char* p = field;
  for (size_t i = 0; i < kPasswordField; ++i) p[i] = 0;
}

void ShowPasswordContextHelp(HWND hWnd, CApiPrinterData* pd, const PRINTER_SETUP_BLOCK* setup, const DWORD* pairs) {
  if (pd == nullptr || pd->GetDriverDirectory() == nullptr) return;
  const DWORD language = setup != nullptr && setup->uiLanguageFixed != 0 ? setup->uiLanguage : pd->GetUserLanguage();
  const std::u16string dir(pd->GetDriverDirectory());
  std::u16string file;
  if (const char16_t* code = HelpLanguageCode(language)) file = dir + u"QWWT" + code + u"28.HLP";
  if (file.empty() || !Readable(file)) file = dir + u"QWWTEN28.HLP";
  if (!Readable(file)) return;
  WinHelpW(hWnd, file.c_str(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(pairs));
}

}  // namespace fsmain
