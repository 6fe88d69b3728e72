// The vertical scroll bar a window keeps in its frame (list boxes, list views, tree views):
// where it stands, how it is drawn, and the clicks and drags that become WM_VSCROLL.
#include <algorithm>

#include "platform/commctrl.h"
#include "ui/ui_internal.h"

namespace qv::platform::ui {
namespace {

// The bar's parts in the window's own coordinates.
struct BarParts {
  RECT bar{}, up{}, down{}, thumb{};
  int track = 0;     // the room the thumb moves in
  int thumbLen = 0;  // the thumb's length
};

BarParts PartsOf(const Window& w) {
  BarParts p;
  const RECT c = ClientInWindow(w);
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  p.bar = RECT{c.right, c.top, c.right + width, c.bottom};
  const int height = c.bottom - c.top;
  const int arrow = std::min(width, height / 2);
  p.up = RECT{p.bar.left, p.bar.top, p.bar.right, p.bar.top + arrow};
  p.down = RECT{p.bar.left, p.bar.bottom - arrow, p.bar.right, p.bar.bottom};
  const int room = std::max(0, height - 2 * arrow);
  const ScrollBarState& s = w.vbar;
  const int range = std::max(0, s.total - s.page);
  if (room < 8 || range == 0) return p;
  p.thumbLen = std::clamp(s.total > 0 ? room * s.page / s.total : room, 8, room);
  p.track = room - p.thumbLen;
  const int at = p.up.bottom + p.track * std::clamp(s.pos, 0, range) / range;
  p.thumb = RECT{p.bar.left, at, p.bar.right, at + p.thumbLen};
  return p;
}

void Arrow(HDC dc, const RECT& r, bool up, bool enabled) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT e = r;
  DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const POINT tip[3] = {{cx - 3, up ? cy + 1 : cy - 1}, {cx + 4, up ? cy + 1 : cy - 1}, {cx, up ? cy - 3 : cy + 3}};
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  Polygon(dc, tip, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void Send(HWND hwnd, WORD code, int pos = 0) {
  SendMessageW(hwnd, WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(std::max(0, pos))), 0);
}

// The position the thumb's top at y (window coordinates) stands for.
int PositionAt(const Window& w, const BarParts& p, int y) {
  const int range = std::max(0, w.vbar.total - w.vbar.page);
  if (p.track <= 0) return 0;
  const int offset = std::clamp(y - p.up.bottom, 0, p.track);
  return (offset * range + p.track / 2) / p.track;
}

POINT InWindow(const Window& w, POINT screen) {
  const POINT o = WindowOrigin(w);
  return POINT{screen.x - o.x, screen.y - o.y};
}

}  // namespace

void SetVerticalBar(HWND hwnd, bool shown, int total, int page, int pos) {
  Window* w = Find(hwnd, false);
  if (!w) return;
  ScrollBarState& s = w->vbar;
  const ScrollBarState now{shown, std::max(0, total), std::max(1, page), std::max(0, pos), s.tracking, s.grab};
  if (now.shown == s.shown && now.total == s.total && now.page == s.page && now.pos == s.pos) return;
  const bool frame = now.shown != s.shown;
  s = now;
  // Showing or hiding the bar moves the client area's edge: everything is drawn again.
  InvalidateRect(hwnd, nullptr, frame ? TRUE : FALSE);
}

bool VerticalBarAt(const Window& w, POINT inWindow) {
  if (!w.vbar.shown) return false;
  const RECT bar = PartsOf(w).bar;
  return PtInRect(&bar, inWindow) != FALSE;
}

void PaintVerticalBar(const Window& w, HDC dc) {
  if (!w.vbar.shown) return;
  const BarParts p = PartsOf(w);
  const bool enabled = !(w.style & WS_DISABLED) && w.vbar.total > w.vbar.page;
  // The track between the face colour and the window's, lighter than the thumb.
  const COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);
  HBRUSH track = CreateSolidBrush(RGB((GetRValue(face) + GetRValue(window)) / 2, (GetGValue(face) + GetGValue(window)) / 2,
                                      (GetBValue(face) + GetBValue(window)) / 2));
  FillRect(dc, &p.bar, track);
  DeleteObject(track);
  Arrow(dc, p.up, true, enabled);
  Arrow(dc, p.down, false, enabled);
  if (enabled && p.thumbLen > 0) {
    RECT t = p.thumb;
    FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
  }
}

bool VerticalBarMouse(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd, false);
  if (!w || !w->vbar.shown) return false;
  if (msg == WM_NCLBUTTONDOWN || msg == WM_NCLBUTTONDBLCLK) {
    if (wParam != static_cast<WPARAM>(HTVSCROLL) || w->vbar.total <= w->vbar.page || (w->style & WS_DISABLED)) return false;
    const BarParts p = PartsOf(*w);
    const POINT at = InWindow(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (PtInRect(&p.up, at)) Send(hwnd, SB_LINEUP);
    else if (PtInRect(&p.down, at)) Send(hwnd, SB_LINEDOWN);
    else if (at.y < p.thumb.top) Send(hwnd, SB_PAGEUP);
    else if (at.y >= p.thumb.bottom) Send(hwnd, SB_PAGEDOWN);
    else {
      // The thumb follows the mouse until the button comes up.
      w->vbar.tracking = true;
      w->vbar.grab = at.y - p.thumb.top;
      SetCapture(hwnd);
      return true;
    }
    Send(hwnd, SB_ENDSCROLL);
    return true;
  }
  if (!w->vbar.tracking || (msg != WM_MOUSEMOVE && msg != WM_LBUTTONUP)) return false;
  POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(hwnd, &screen);
  const BarParts p = PartsOf(*w);
  const int pos = PositionAt(*w, p, InWindow(*w, screen).y - w->vbar.grab);
  if (msg == WM_MOUSEMOVE) {
    Send(hwnd, SB_THUMBTRACK, pos);
    return true;
  }
  w->vbar.tracking = false;
  ReleaseCapture();
  Send(hwnd, SB_THUMBPOSITION, pos);
  Send(hwnd, SB_ENDSCROLL);
  return true;
}

int ScrollTarget(WPARAM wParam, int top, int page, int total) {
  const int last = std::max(0, total - page);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: return std::max(0, top - 1);
    case SB_LINEDOWN: return std::min(last, top + 1);
    case SB_PAGEUP: return std::max(0, top - page);
    case SB_PAGEDOWN: return std::min(last, top + page);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return std::clamp(static_cast<int>(HIWORD(wParam)), 0, last);
    case SB_TOP: return 0;
    case SB_BOTTOM: return last;
    default: return top;
  }
}

int TopShowing(int row, int top, int page) {
  if (row < top) return row;
  if (row >= top + page) return row - page + 1;
  return top;
}

int WheelLines(WPARAM wParam) { return -static_cast<SHORT>(HIWORD(wParam)) * 3 / WHEEL_DELTA; }

}  // namespace qv::platform::ui
