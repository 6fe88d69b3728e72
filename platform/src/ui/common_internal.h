// Helpers the common controls share: their data beside the window, their style, notifying the
// parent and painting through a drawing function.
#pragma once

#include <memory>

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

}  // namespace qv::platform::ui
