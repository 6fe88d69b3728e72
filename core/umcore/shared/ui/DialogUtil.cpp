#include "DialogUtil.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/basics.h"
#include "platform/dialog.h"
#include "platform/file.h"
#include "platform/gdi_text.h"
#include "platform/memory.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/text.h"

namespace {

void SetFace(WCHAR (&dst)[260], const char16_t* face) {
  std::fill(std::begin(dst), std::end(dst), u'\0');
  std::u16string(face).copy(dst, 259);
}

template <typename C>
C* CopyCut(C* pOut, size_t room, const C* pIn, size_t n) {
  if (pOut == nullptr || room == 0) return pOut;
  n = std::min(n, room - 1);
  if (n != 0 && pIn != nullptr) std::memmove(pOut, pIn, n * sizeof(C));
  pOut[n] = 0;
  return pOut;
}

template <typename C>
size_t Length(const C* p) {
  size_t n = 0;
  while (p != nullptr && p[n] != 0) ++n;
  return n;
}

}  // namespace

bool DialogUtil::AllocGlobal(SIZE_T bytes, void** ppData, HGLOBAL* phMemory) {
  if (ppData != nullptr) *ppData = nullptr;
  if (phMemory != nullptr) *phMemory = nullptr;
  if (bytes == 0 || ppData == nullptr || phMemory == nullptr) return false;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (h == nullptr) return false;
  void* p = GlobalLock(h);
  if (p == nullptr) {
    GlobalFree(h);
    return false;
  }
  *ppData = p;
  *phMemory = h;
  return true;
}

void DialogUtil::FreeGlobal(HGLOBAL hMemory) {
  if (hMemory == nullptr) return;
  GlobalUnlock(hMemory);
  GlobalFree(hMemory);
}

WCHAR* DialogUtil::ToWide(WCHAR* pOut, size_t cchOut, const char* pIn, bool bForce) const {
  const size_t room = std::min(cchOut, kMaxWideText);
  if (pOut == nullptr || room == 0) return pOut;
  pOut[0] = 0;
  if (pIn == nullptr) return pOut;
  const std::string_view in(pIn, Length(pIn));
  std::u16string wide;
  if (m_codePage != 0 || bForce) {
    wide = qv::U16FromCodePage(m_codePage, in);
  } else {
    for (char c : in) wide.push_back(static_cast<unsigned char>(c));
  }
  return CopyCut(pOut, room, wide.data(), wide.size());
}

char* DialogUtil::ToAnsi(char* pOut, size_t cbOut, const WCHAR* pIn, bool bForce) const {
  const size_t room = std::min(cbOut, kMaxAnsiText);
  if (pOut == nullptr || room == 0) return pOut;
  pOut[0] = 0;
  if (pIn == nullptr) return pOut;
  const std::u16string_view in(pIn, Length(pIn));
  std::string narrow;
  if (m_codePage != 0 || bForce) {
    narrow = qv::CodePageFromU16(m_codePage, in);
  } else {
    for (char16_t c : in) narrow.push_back(static_cast<char>(c & 0xFF));
  }
  return CopyCut(pOut, room, narrow.data(), narrow.size());
}

WCHAR* DialogUtil::CopyWide(WCHAR* pOut, size_t cchOut, const WCHAR* pIn) {
  return CopyCut(pOut, cchOut, pIn, Length(pIn));
}

char* DialogUtil::CopyAnsi(char* pOut, size_t cbOut, const char* pIn) { return CopyCut(pOut, cbOut, pIn, Length(pIn)); }

BSTR DialogUtil::AnsiToBstr(const char* pText, int length) {
  if (pText == nullptr || length == 0) return nullptr;
  const size_t n = length < 0 ? Length(pText) : static_cast<size_t>(length);
  if (n == 0) return nullptr;
  const int needed = MultiByteToWideChar(CP_THREAD_ACP, 0, pText, static_cast<int>(n), nullptr, 0);
  if (needed <= 0) return nullptr;
  BSTR s = SysAllocStringLen(nullptr, static_cast<UINT>(needed));
  if (s == nullptr) return nullptr;
  if (MultiByteToWideChar(CP_THREAD_ACP, 0, pText, static_cast<int>(n), s, needed) != needed) {
    SysFreeString(s);
    return nullptr;
  }
  return s;
}

void DialogUtil::EnableControl(HWND hDlg, int id) { EnableWindow(GetDlgItem(hDlg, id), TRUE); }

void DialogUtil::DisableControl(HWND hDlg, int id) { EnableWindow(GetDlgItem(hDlg, id), FALSE); }

void DialogUtil::ScreenToDialogRect(HWND hDlg, RECT* pRect) {
  if (pRect == nullptr) return;
  POINT a{pRect->left, pRect->top}, b{pRect->right, pRect->bottom};
  ScreenToClient(hDlg, &a);
  ScreenToClient(hDlg, &b);
  *pRect = {a.x, a.y, b.x, b.y};
}

bool DialogUtil::GetControlRect(HWND hDlg, int id, RECT* pRect) {
  HWND control = GetDlgItem(hDlg, id);
  if (control == nullptr || pRect == nullptr || !GetWindowRect(control, pRect)) return false;
  ScreenToDialogRect(hDlg, pRect);
  return true;
}

void DialogUtil::SetControlTextWidth(HWND hDlg, HWND control, const RECT& place, int width, int extra) {
  if (control == nullptr) return;
  WCHAR text[61] = {};
  const int length = GetWindowTextW(control, text, 61);
  if (HDC dc = GetDC(hDlg)) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    SIZE needed{};
    if (GetTextExtentPoint32W(dc, text, length, &needed)) width = std::max(width, static_cast<int>(needed.cx) + extra);
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(hDlg, dc);
  }
  MoveWindow(control, place.left, place.top, width, place.bottom - place.top, TRUE);
}

void DialogUtil::GrowWindow(HWND hWnd, int dx, int dy) {
  RECT r{};
  if (hWnd == nullptr || !GetWindowRect(hWnd, &r)) return;
  SetWindowPos(hWnd, nullptr, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy, SWP_NOMOVE | SWP_NOZORDER);
  InvalidateRect(hWnd, nullptr, TRUE);
}

void DialogUtil::ResizeControl(HWND hDlg, int id, int dx, int dy) { GrowWindow(GetDlgItem(hDlg, id), dx, dy); }

HFONT DialogUtil::CreateDialogFont(HWND hDlg, int points, int charSet, const WCHAR* face) {
  HDC dc = GetDC(hDlg);
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc != nullptr) ReleaseDC(hDlg, dc);
  return CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<DWORD>(charSet),
                     OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

void DialogUtil::SetControlTextInFont(HWND hDlg, int id, const WCHAR* text, HFONT font, int points) {
  if (points == 9) ResizeControl(hDlg, id, 0, 2);
  HWND control = GetDlgItem(hDlg, id);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void DialogUtil::MoveControl(HWND hDlg, int id, int dx, int dy) {
  RECT r{};
  if (!GetControlRect(hDlg, id, &r)) return;
  SetWindowPos(GetDlgItem(hDlg, id), nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

int DialogUtil::IsPointInControl(HWND hDlg, int id, DWORD point) {
  RECT r{};
  HWND control = GetDlgItem(hDlg, id);
  if (control == nullptr || !GetWindowRect(control, &r)) return 0;
  const LONG x = static_cast<SHORT>(point & 0xFFFF), y = static_cast<SHORT>(point >> 16);
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom ? id : 0;
}

int DialogUtil::CloseDialog(HWND hDlg) {
  EndDialog(hDlg, 0);
  return 0;
}

int DialogUtil::PostDestroy(HWND hDlg) {
  PostMessageW(hDlg, WM_DESTROY, 0, 0);
  return 1;
}

bool DialogUtil::IsVistaOrLater() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof(v);
  return GetVersionExW(&v) && v.dwMajorVersion > 5;
}

WORD DialogUtil::GetUILanguage() {
  if (!m_bLanguageRead) {
    m_uiLanguage = m_pPrinterData != nullptr ? m_pPrinterData->GetUserLanguage() : 9;
    m_bLanguageRead = true;
  }
  return m_uiLanguage;
}

bool DialogUtil::IsSegoeUILanguage() {
  const WORD language = GetUILanguage();
  switch (language & 0xFF) {
    case 7: case 9: case 10: case 16: case 19: return true;
    case 12: return language != 3084;
    case 22: return language != 2070;
    default: return false;
  }
}

void DialogUtil::PickDialogFont(DIALOG_FONT* pFont) {
  if (pFont == nullptr) return;
  SetFace(pFont->szFace, u"Sans Serif");
  SetFace(pFont->szDialogFace, u"Sans Serif");
  pFont->charSet = 1;
  pFont->pointSize = 8;
  if (IsVistaOrLater() && IsSegoeUILanguage()) {
    SetFace(pFont->szFace, u"Segoe UI");
    SetFace(pFont->szDialogFace, u"Segoe UI");
  } else {
    SetFace(pFont->szDialogFace, u"Microsoft Sans Serif");
  }
  auto both = [&](const char16_t* face) {
    SetFace(pFont->szFace, face);
    SetFace(pFont->szDialogFace, face);
  };
  switch (GetUILanguage() & 0xFF) {
    case 1: case 41: pFont->charSet = 178; pFont->pointSize = 9; break;
    case 8: pFont->charSet = 161; pFont->pointSize = 9; break;
    case 13: pFont->charSet = 177; pFont->pointSize = 9; break;
    case 17: pFont->charSet = 128; pFont->pointSize = 9; both(u"Ms UI Gothic"); break;
    case 18: pFont->charSet = 129; pFont->pointSize = 9; both(u"Gulim"); break;
    case 25: pFont->charSet = 204; pFont->pointSize = 8; break;
    case 30: pFont->charSet = 222; pFont->pointSize = 9; break;
    case 192: pFont->charSet = 134; pFont->pointSize = 9; both(u"Simsun"); break;
    case 193: pFont->charSet = 136; pFont->pointSize = 9; both(u"PMingliu"); break;
    default: break;
  }
}

bool DialogUtil::IsUnlistedHelpGroup(int group) {
  switch (group) {
    case 101: case 102: case 108: case 118: case 153: case 820: case 920: return false;
    default: return true;
  }
}

DWORD DialogUtil::ReadLine(HANDLE hFile, char* pBuffer, DWORD cbBuffer) {
  if (pBuffer == nullptr || cbBuffer == 0) return 0;
  pBuffer[0] = 0;
  DWORD count = 0;
  for (;;) {
    if (count + 1 >= cbBuffer) return 0;  // no room for the byte and the terminator
    char c = 0;
    DWORD got = 0;
    if (!ReadFile(hFile, &c, 1, &got, nullptr) || got != 1) return 0;
    pBuffer[count++] = c;
    pBuffer[count] = 0;
    if (c == '\n' && count >= 2 && pBuffer[count - 2] == '\r') return count;
  }
}

bool DialogUtil::ReadMachineReg(const char* pszKey, const char* pszValue, void* pData, DWORD* pcb) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const LSTATUS rc = RegQueryValueExA(key, pszValue, nullptr, nullptr, static_cast<LPBYTE>(pData), pcb);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

bool DialogUtil::SetPrinterRegData(HANDLE hPrinter, const char* pszPrinter, const char* pszValue, DWORD type,
                                   const void* pData, DWORD cb) {
  if (hPrinter == nullptr) return true;
  WCHAR value[kMaxWideText] = {};
  ToWide(value, kMaxWideText, pszValue != nullptr ? pszValue : "", false);
  const DWORD rc = SetPrinterDataW(hPrinter, value, type, static_cast<LPBYTE>(const_cast<void*>(pData)), cb);
  if (rc != ERROR_ACCESS_DENIED) return rc == ERROR_SUCCESS;
  WCHAR wide[kMaxWideText] = {};
  ToWide(wide, kMaxWideText, pszPrinter != nullptr ? pszPrinter : "", false);
  char name[kMaxWideText] = {};
  ToAnsi(name, sizeof name, wide, false);
  if (m_pPrinterData != nullptr) m_pPrinterData->GetRegistryPrinterName(name);
  // The open's answer tells a key that is not there from one the user may not write.
  auto write = [&](const std::string& printer, LSTATUS& opened) {
    const std::string path = "System\\CurrentControlSet\\Control\\Print\\Printers\\" + printer + "\\PrinterDriverData";
    WCHAR key[kMaxWideText] = {};
    ToWide(key, kMaxWideText, path.c_str(), false);
    HKEY h = nullptr;
    opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &h);
    if (opened != ERROR_SUCCESS) return false;
    const LSTATUS written = RegSetValueExW(h, value, 0, type, static_cast<const BYTE*>(pData), cb);
    RegCloseKey(h);
    return written == ERROR_SUCCESS;
  };
  std::string printer = name;
  LSTATUS opened = ERROR_SUCCESS;
  const bool written = write(printer, opened);
  if (opened == ERROR_SUCCESS || opened == ERROR_ACCESS_DENIED) return written;
  std::replace(printer.begin(), printer.end(), '\\', ',');
  return write(printer, opened);
}

void DialogUtil::DeleteMachineRegValue(const char* pszKey, const char* pszValue) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  RegDeleteValueA(key, pszValue);
  RegCloseKey(key);
}
