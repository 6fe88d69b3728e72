#include "PdlHtmlHelp.h"

#include "platform/loader.h"

namespace {

using HtmlHelpAFn = HWND (*)(HWND, LPCSTR, UINT, DWORD_PTR);

HtmlHelpAFn LoadHtmlHelp() {
  static HtmlHelpAFn fn = [] () -> HtmlHelpAFn {
    HMODULE control = LoadLibraryA("hhctrl.ocx");
    if (control == nullptr) return nullptr;
    return reinterpret_cast<HtmlHelpAFn>(GetProcAddress(control, MAKEINTRESOURCEA(14)));
  }();
  return fn;
}

}  // namespace

HWND PdlHtmlHelpA(HWND caller, const char* file, UINT command, DWORD_PTR data) {
  HtmlHelpAFn fn = LoadHtmlHelp();
  return fn != nullptr ? fn(caller, file, command, data) : nullptr;
}
