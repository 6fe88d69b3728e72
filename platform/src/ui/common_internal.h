// Helpers the common controls share: their data beside the window, their style, notifying the
// parent and painting through a drawing function.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/commctrl.h"
#include "platform/dialog_template.h"
#include "ui/ui_internal.h"

namespace qv::platform::ui {

// The control's data, made on first use; NULL once the window is gone.
template <typename T>
T* DataAs(HWND hwnd) {
  Window* w = Find(hwnd, false);
  if (!w) return nullptr;
  if (!w->data) w->data = std::make_unique<T>();
  return dynamic_cast<T*>(w->data.get());
}

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// WM_NOTIFY to the control's parent with the head filled in.
inline LRESULT Notify(HWND control, UINT code, NMHDR* hdr) {
  hdr->hwndFrom = control;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  hdr->code = code;
  HWND parent = GetParent(control);
  return parent ? SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

inline void Paint(HWND hwnd, void (*draw)(HWND, HDC, const RECT&)) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT c;
    GetClientRect(hwnd, &c);
    HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
    draw(hwnd, dc, c);
    SelectObject(dc, old);
  }
  EndPaint(hwnd, &ps);
}

// True when the control's parent takes ANSI notifications (WM_NOTIFYFORMAT).
inline bool ParentWantsAnsi(HWND control) {
  HWND parent = GetParent(control);
  return parent && SendMessageW(parent, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(control), NF_QUERY) == NFR_ANSI;
}

// The width of a text in the control's font.
inline int TextWidth(HWND hwnd, std::u16string_view text) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  SIZE sz{0, 0};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &sz);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return sz.cx;
}

// A drag image of one picture: an item's icon (when a list is given) and its label at labelX,
// on the window colour, which becomes transparent.
HIMAGELIST ItemDragImage(HWND control, HIMAGELIST icons, int image, const std::u16string& text, int labelX, int width,
                         int height);

// Items and frames of the dialogs the platform builds itself (dialog units).
inline qv::platform::DialogItem TemplateItem(qv::platform::DialogField cls, std::u16string text, int id, DWORD style, SHORT x,
                                             SHORT y, SHORT cx, SHORT cy) {
  qv::platform::DialogItem i;
  i.windowClass = std::move(cls);
  i.text = qv::platform::DialogField::Text(std::move(text));
  i.id = static_cast<DWORD>(id);
  i.style = style | WS_CHILD | WS_VISIBLE;
  i.x = x;
  i.y = y;
  i.cx = cx;
  i.cy = cy;
  return i;
}

// A visible modal frame with a caption, in the shell dialog font.
inline qv::platform::DialogTemplate TemplateFrame(std::u16string title, SHORT cx, SHORT cy) {
  qv::platform::DialogTemplate t;
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  t.pointSize = 8;
  t.typeface = u"MS Shell Dlg";
  t.cx = cx;
  t.cy = cy;
  t.title = std::move(title);
  return t;
}

}  // namespace qv::platform::ui
