#include "SelectorToolkit.h"

#include <map>
#include <mutex>
#include <vector>

#include "ui/PngPicture.h"
#include "ui/DialogUtil.h"
#include "printerdata/UiCodePage.h"
#include "platform/basics.h"
#include "platform/commctrl.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/window_styles.h"

namespace selector {
namespace {

constexpr UINT kConvertingCodePages[] = {874, 932, 936, 949, 950, 1250, 1251, 1253, 1254, 1255, 1256};

// The subclassed controls of this process, by window. The selector's windows live on one
// thread, but the table is guarded so that a stray call from elsewhere cannot tear it.
std::mutex g_subclassLock;
std::map<HWND, KeySubclass*>& Subclasses() {
  static std::map<HWND, KeySubclass*> table;
  return table;
}

KeySubclass* SubclassOf(HWND hwnd) {
  std::lock_guard g(g_subclassLock);
  auto it = Subclasses().find(hwnd);
  return it != Subclasses().end() ? it->second : nullptr;
}

// The resource bytes of a "PNGS" picture, or none.
bool PngResource(HINSTANCE module, WORD id, const BYTE** data, DWORD* size) {
  HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), u"PNGS");
  if (info == nullptr) return false;
  HGLOBAL handle = LoadResource(module, info);
  const void* bytes = handle != nullptr ? LockResource(handle) : nullptr;
  if (bytes == nullptr) return false;
  *data = static_cast<const BYTE*>(bytes);
  *size = SizeofResource(module, info);
  return true;
}

}  // namespace

UINT SelectorTextCodePage() {
  const UINT acp = GetACP();
  for (UINT cp : kConvertingCodePages) {
    if (cp == acp) return acp;
  }
  return 0;
}

UINT LanguageCodePage(WORD language, UINT current) {
  // The languages the selector sets its texts in with a code page of their own.
  switch (language & 0xFF) {
    case 1: case 8: case 13: case 17: case 18: case 25: case 30: case 41: case 192: case 193:
      return UiLanguageCodePage(language);
    default: return current;
  }
}

bool IsMirroredLanguage(WORD language) {
  const WORD primary = language & 0xFF;
  return primary == 1 || primary == 13;
}

HFONT CreateDialogFont(CApiPrinterData* pd, UINT codePage, HWND hWnd, int points) {
  DialogUtil util(pd, codePage);
  DIALOG_FONT choice{};
  util.PickDialogFont(&choice);
  HDC screen = GetDC(hWnd);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ReleaseDC(hWnd, screen);
  return CreateFontW(-MulDiv(points != 0 ? points : choice.pointSize, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     static_cast<DWORD>(choice.charSet), OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH,
                     choice.szFace);
}

HWND CreateToolTip(HWND owner, HINSTANCE module) {
  return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, module, nullptr);
}

void AddControlTool(HWND tip, HWND owner, HWND control, HINSTANCE module, LPWSTR text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.hinst = module;
  tool.lpszText = text;
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

HWND CreateSelectorPage(SelectorDialogState& state, const TemplateSet& set, HWND hSelector, DLGPROC proc, LPARAM param) {
  constexpr int kPageArea = 1044;
  const int id = state.SelectDialogTemplate(set);
  HWND page = CreateDialogParamW(state.module, MAKEINTRESOURCEW(static_cast<WORD>(id)), hSelector, proc, param);
  if (page == nullptr) return nullptr;
  RECT area{};
  if (DialogUtil::GetControlRect(hSelector, kPageArea, &area)) {
    MoveWindow(page, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
  }
  return page;
}

int SelectorDialogState::SelectDialogTemplate(const TemplateSet& set) {
  uiLanguage = printerData != nullptr ? printerData->GetUserLanguage() : 0;
  mirrored = IsMirroredLanguage(uiLanguage);
  if (mirrored) return set.mirrored;
  return DialogUtil::IsVistaOrLater() ? set.vista : set.earlier;
}

void SelectorDialogState::LoadText(WORD id, WCHAR* buffer, size_t cch) const {
  if (buffer == nullptr || cch == 0) return;
  buffer[0] = 0;
  if (printerData == nullptr) return;
  const DWORD limit = static_cast<DWORD>(cch < kTextChars ? cch : kTextChars);
  printerData->GetString(id, buffer, limit, nullptr, false, 0);
  buffer[limit - 1] = 0;
}

void SelectorDialogState::FreeFont() {
  if (font != nullptr) DeleteObject(font);
  font = nullptr;
}

void SelectorDialogState::SetDialogTexts(HWND hDlg, const TextEntry* entries, size_t count, const TextLoad* loads,
                                         size_t loadCount) {
  if (font == nullptr) font = CreateDialogFont(printerData, codePage, hDlg);
  WCHAR text[kTextChars];
  for (size_t i = 0; i < count; ++i) {
    LoadText(entries[i].text, text, kTextChars);
    HWND control = GetDlgItem(hDlg, entries[i].control);
    if (control == nullptr) continue;
    if (!mirrored && font != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetWindowTextW(control, text);
  }
  for (size_t i = 0; i < loadCount; ++i) LoadText(loads[i].text, loads[i].buffer, kTextChars);
}

bool KeySubclass::Install(HWND control, UINT key, std::function<void()> action) {
  if (control == nullptr || !IsWindow(control) || m_hControl != nullptr) return false;
  {
    std::lock_guard g(g_subclassLock);
    if (!Subclasses().emplace(control, this).second) return false;
  }
  m_hControl = control;
  m_key = key;
  m_action = std::move(action);
  m_bFocus = false;
  m_saved = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeySubclass::Procedure)));
  return true;
}

void KeySubclass::Remove() {
  if (m_hControl == nullptr) return;
  {
    std::lock_guard g(g_subclassLock);
    Subclasses().erase(m_hControl);
  }
  if (IsWindow(m_hControl) && m_saved != nullptr) {
    SetWindowLongPtrW(m_hControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_saved));
  }
  m_hControl = nullptr;
  m_saved = nullptr;
}

LRESULT KeySubclass::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  KeySubclass* self = SubclassOf(hwnd);
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  const WNDPROC saved = self->m_saved;
  switch (msg) {
    case WM_SETFOCUS:
      self->m_bFocus = true;
      break;
    case WM_GETDLGCODE: {
      const auto* pending = reinterpret_cast<const MSG*>(lParam);
      if (self->m_bFocus && pending != nullptr && pending->wParam == self->m_key) return DLGC_WANTMESSAGE;
      break;
    }
    case WM_KEYDOWN:
      if (wParam == self->m_key) {
        if (self->m_action) {
          // The action may open a modal window or end the dialog: call a copy.
          const std::function<void()> action = self->m_action;
          action();
        }
      } else if (wParam == VK_TAB && self->m_bFocus) {
        // Once: the Tab made here comes back to this control where no dialog manager takes it.
        keybd_event(VK_TAB, 0x45, KEYEVENTF_EXTENDEDKEY, 0);
        keybd_event(VK_TAB, 0x45, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
        self->m_bFocus = false;
      }
      break;
    case WM_NCDESTROY: {
      // The control goes: so does its entry, with its own procedure put back for the rest.
      std::lock_guard g(g_subclassLock);
      Subclasses().erase(hwnd);
      self->m_hControl = nullptr;
      break;
    }
    default:
      break;
  }
  return saved != nullptr ? CallWindowProcW(saved, hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND AddButtonToolTips(const SelectorDialogState& state, HWND hPage, const ButtonTip* tips, size_t count) {
  HWND tip = CreateToolTip(hPage, state.module);
  if (tip == nullptr) return nullptr;
  for (size_t i = 0; i < count; ++i) {
    HWND control = GetDlgItem(hPage, tips[i].control);
    if (control == nullptr) continue;
    WCHAR text[260];
    state.LoadText(tips[i].text, text, 260);
    AddControlTool(tip, hPage, control, state.module, text);
  }
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1000);
  return tip;
}

bool DrawPngInControl(const SelectorDialogState& state, HWND hDlg, HDC hdc, WORD pictureId, int controlId) {
  PICTURE_DRAW draw{};
  draw.id = pictureId;
  if (!DialogUtil::GetControlRect(hDlg, controlId, &draw.target)) return true;
  HINSTANCE module = state.module != nullptr ? state.module
                                             : reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hDlg, GWLP_HINSTANCE));
  const BYTE* data = nullptr;
  DWORD size = 0;
  PngPicture picture;
  if (!PngResource(module, pictureId, &data, &size) ||
      !picture.Decode(data, size, DialogUtil::kPngKeyColour, 0, nullptr)) {
    return true;
  }
  draw.size = {picture.width, picture.height};
  DialogUtil::DrawPngResource(hDlg, hdc, &draw);
  return true;
}

HBITMAP LoadPngBitmap(HINSTANCE module, WORD pictureId) {
  const BYTE* data = nullptr;
  DWORD size = 0;
  PngPicture picture;
  // No key colour and no key index: the pixels as stored.
  if (!PngResource(module, pictureId, &data, &size) || !picture.Decode(data, size, 0xFFFFFFFFu, -1, nullptr)) {
    return nullptr;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) & ~size_t{3};
  auto* out = static_cast<BYTE*>(bits);
  for (int y = 0; y < picture.height; ++y) {
    // Bottom-up: the picture's first row is the last one stored.
    BYTE* row = out + stride * static_cast<size_t>(picture.height - 1 - y);
    const BYTE* in = picture.pixels.data() + static_cast<size_t>(y) * picture.width * 4;
    for (int x = 0; x < picture.width; ++x) {
      row[x * 3 + 0] = in[x * 4 + 0];
      row[x * 3 + 1] = in[x * 4 + 1];
      row[x * 3 + 2] = in[x * 4 + 2];
    }
  }
  return bitmap;
}

HBITMAP MakeKeyColourMask(HBITMAP bitmap) {
  BITMAP b{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof b, &b) == 0 || b.bmWidth <= 0 || b.bmHeight == 0) return nullptr;
  const int width = b.bmWidth;
  const int height = b.bmHeight < 0 ? -b.bmHeight : b.bmHeight;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  if (memory == nullptr) {
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(memory, bitmap);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<BYTE> bits;
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  bits.resize(stride * static_cast<size_t>(height));
  SelectObject(memory, old);
  const int lines = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS);
  DeleteDC(memory);
  if (lines <= 0) {
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    return nullptr;
  }
  // The first pixel stored bottom-up is the bottom-left corner.
  const COLORREF key = RGB(bits[2], bits[1], bits[0]);
  HBITMAP mask = DialogUtil::CreateMaskBitmap(screen, bitmap, key, false);
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return mask;
}

void CentreOver(HWND hDlg, HWND over) {
  RECT outer{}, box{};
  if (over == nullptr || !GetWindowRect(over, &outer) || !GetWindowRect(hDlg, &box)) return;
  const int x = outer.left + ((outer.right - outer.left) / 2 - (box.right - box.left) / 2);
  const int y = outer.top + ((outer.bottom - outer.top) / 2 - (box.bottom - box.top) / 2) + 10;
  SetWindowPos(hDlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

}  // namespace selector
