// The scroll bars a window keeps in its frame (list boxes, list views, tree views; list views
// sideways too): where they stand, how they are drawn, and the clicks and drags that become
// WM_VSCROLL and WM_HSCROLL.
#include <algorithm>

#include "platform/commctrl.h"
#include "ui/ui_internal.h"

namespace qv::platform::ui {
namespace {

// A bar's parts in the window's own coordinates. The vertical bar stands right of the client
// area, the horizontal one below it; with both, the corner between them belongs to neither.
struct BarParts {
  RECT bar{}, back{}, forth{}, thumb{};  // back: the up (left) arrow; forth: the down (right) one
  int track = 0;     // the room the thumb moves in
  int thumbLen = 0;  // the thumb's length
};

const ScrollBarState& StateOf(const Window& w, bool vertical) { return vertical ? w.vbar : w.hbar; }
ScrollBarState& StateOf(Window& w, bool vertical) { return vertical ? w.vbar : w.hbar; }

// Works out the bar's parts afresh from the client area and the scroll state, so painting, hit
// testing and dragging agree. The thumb stays empty, with thumbLen and track 0, when everything
// fits on a page or there is no room for it.
BarParts PartsOf(const Window& w, bool vertical) {
  BarParts p;
  const RECT c = ClientInWindow(w);
  const ScrollBarState& s = StateOf(w, vertical);
  // The bar's length along its track and its start, whatever the direction.
  int length = 0;
  if (vertical) {
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    p.bar = RECT{c.right, c.top, c.right + width, c.bottom};
    length = c.bottom - c.top;
    // On a short bar the arrows share the length: 20 pixels give two arrows of 10 even where the
    // system width is larger.
    const int arrow = std::min(width, length / 2);
    p.back = RECT{p.bar.left, p.bar.top, p.bar.right, p.bar.top + arrow};
    p.forth = RECT{p.bar.left, p.bar.bottom - arrow, p.bar.right, p.bar.bottom};
  } else {
    const int height = GetSystemMetrics(SM_CYHSCROLL);
    p.bar = RECT{c.left, c.bottom, c.right, c.bottom + height};
    length = c.right - c.left;
    const int arrow = std::min(height, length / 2);
    p.back = RECT{p.bar.left, p.bar.top, p.bar.left + arrow, p.bar.bottom};
    p.forth = RECT{p.bar.right - arrow, p.bar.top, p.bar.right, p.bar.bottom};
  }
  const int arrow = vertical ? p.back.bottom - p.back.top : p.back.right - p.back.left;
  const int room = std::max(0, length - 2 * arrow);
  const int range = std::max(0, s.total - s.page);
  // The test for 8 also keeps the clamp below valid, as its lower bound may not exceed room.
  if (room < 8 || range == 0) return p;
  // The thumb takes the share of the room that a page takes of the total, but at least 8 pixels:
  // room 100, page 10 and total 50 give 20. The product is formed in 64 bits.
  p.thumbLen = std::clamp(s.total > 0 ? static_cast<int>(static_cast<long long>(room) * s.page / s.total) : room, 8, room);
  p.track = room - p.thumbLen;
  // With track 80 and range 40, position 20 puts the thumb 40 pixels past the arrow. The position
  // is clamped here, since SetBar does not limit it to the range.
  const int at = p.track * std::clamp(s.pos, 0, range) / range;
  if (vertical) p.thumb = RECT{p.bar.left, p.back.bottom + at, p.bar.right, p.back.bottom + at + p.thumbLen};
  else p.thumb = RECT{p.back.right + at, p.bar.top, p.back.right + at + p.thumbLen, p.bar.bottom};
  return p;
}

// An arrow button; `dir` 0 up, 1 down, 2 left, 3 right.
void Arrow(HDC dc, const RECT& r, int dir, bool enabled) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT e = r;
  DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  POINT tip[3];
  switch (dir) {
    case 0: tip[0] = {cx - 3, cy + 1}, tip[1] = {cx + 4, cy + 1}, tip[2] = {cx, cy - 3}; break;
    case 1: tip[0] = {cx - 3, cy - 1}, tip[1] = {cx + 4, cy - 1}, tip[2] = {cx, cy + 3}; break;
    case 2: tip[0] = {cx + 1, cy - 3}, tip[1] = {cx + 1, cy + 4}, tip[2] = {cx - 3, cy}; break;
    default: tip[0] = {cx - 1, cy - 3}, tip[1] = {cx - 1, cy + 4}, tip[2] = {cx + 3, cy}; break;
  }
  // Pen and brush share a colour so the triangle's outline matches its filling. The old objects go
  // back before the pen is deleted, because a pen still selected must not be; the system brush is
  // not ours to delete.
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  Polygon(dc, tip, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// The position travels in the high word of wParam, 16 bits wide, so values from 0 to 65535 arrive
// whole; a negative one is sent as 0.
void Send(HWND hwnd, bool vertical, WORD code, int pos = 0) {
  SendMessageW(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(std::max(0, pos))), 0);
}

// The position the thumb's leading edge at `along` (window coordinates) stands for.
int PositionAt(const Window& w, bool vertical, const BarParts& p, int along) {
  const ScrollBarState& s = StateOf(w, vertical);
  const int range = std::max(0, s.total - s.page);
  if (p.track <= 0) return 0;
  const int offset = std::clamp(along - (vertical ? p.back.bottom : p.back.right), 0, p.track);
  // The reverse of the thumb placement in PartsOf, rounded to the nearest position: track 80,
  // range 40 and offset 39 give (1560 + 40) / 80 = 20.
  return (offset * range + p.track / 2) / p.track;
}

POINT InWindow(const Window& w, POINT screen) {
  const POINT o = WindowOrigin(w);
  return POINT{screen.x - o.x, screen.y - o.y};
}

void SetBar(HWND hwnd, bool vertical, bool shown, int total, int page, int pos) {
  Window* w = Find(hwnd, false);
  if (!w) return;
  ScrollBarState& s = StateOf(*w, vertical);
  // Tracking and grab are carried over, so a window that updates its bar while handling
  // SB_THUMBTRACK does not break off the drag. A page of at least 1 keeps the later arithmetic
  // meaningful.
  const ScrollBarState now{shown, std::max(0, total), std::max(1, page), std::max(0, pos), s.tracking, s.grab};
  // An unchanged bar causes no repaint, so callers may set it as often as they like.
  if (now.shown == s.shown && now.total == s.total && now.page == s.page && now.pos == s.pos) return;
  const bool frame = now.shown != s.shown;
  s = now;
  // Showing or hiding the bar moves the client area's edge: everything is drawn again.
  InvalidateRect(hwnd, nullptr, frame ? TRUE : FALSE);
}

void PaintBar(const Window& w, HDC dc, bool vertical) {
  const ScrollBarState& s = StateOf(w, vertical);
  if (!s.shown) return;
  const BarParts p = PartsOf(w, vertical);
  // A bar with nothing to scroll is still drawn, with grey arrows and no thumb.
  const bool enabled = !(w.style & WS_DISABLED) && s.total > s.page;
  // The track between the face colour and the window's, lighter than the thumb.
  const COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);
  HBRUSH track = CreateSolidBrush(RGB((GetRValue(face) + GetRValue(window)) / 2, (GetGValue(face) + GetGValue(window)) / 2,
                                      (GetBValue(face) + GetBValue(window)) / 2));
  FillRect(dc, &p.bar, track);
  DeleteObject(track);
  Arrow(dc, p.back, vertical ? 0 : 2, enabled);
  Arrow(dc, p.forth, vertical ? 1 : 3, enabled);
  if (enabled && p.thumbLen > 0) {
    RECT t = p.thumb;
    FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
  }
}

}  // namespace

void SetVerticalBar(HWND hwnd, bool shown, int total, int page, int pos) { SetBar(hwnd, true, shown, total, page, pos); }
void SetHorizontalBar(HWND hwnd, bool shown, int total, int page, int pos) {
  SetBar(hwnd, false, shown, total, page, pos);
}

// Gives the hit-test code that ScrollBarMouse later expects in wParam. The corner between two bars
// lies in neither and gives HTNOWHERE.
LRESULT ScrollBarAt(const Window& w, POINT inWindow) {
  for (const bool vertical : {true, false}) {
    if (!StateOf(w, vertical).shown) continue;
    const RECT bar = PartsOf(w, vertical).bar;
    if (PtInRect(&bar, inWindow)) return vertical ? HTVSCROLL : HTHSCROLL;
  }
  return HTNOWHERE;
}

void PaintScrollBars(const Window& w, HDC dc) {
  PaintBar(w, dc, true);
  PaintBar(w, dc, false);
  if (w.vbar.shown && w.hbar.shown) {
    const RECT c = ClientInWindow(w);
    const RECT corner{c.right, c.bottom, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

// Turns mouse messages into scroll messages to the same window; true means the message was used
// up. A press on an arrow or the track sends one step and SB_ENDSCROLL, while a press on the thumb
// starts a drag that later moves and the release carry on.
bool ScrollBarMouse(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd, false);
  if (!w || !(w->vbar.shown || w->hbar.shown)) return false;
  if (msg == WM_NCLBUTTONDOWN || msg == WM_NCLBUTTONDBLCLK) {
    if (wParam != static_cast<WPARAM>(HTVSCROLL) && wParam != static_cast<WPARAM>(HTHSCROLL)) return false;
    const bool vertical = wParam == static_cast<WPARAM>(HTVSCROLL);
    ScrollBarState& s = StateOf(*w, vertical);
    if (!s.shown || s.total <= s.page || (w->style & WS_DISABLED)) return false;
    const BarParts p = PartsOf(*w, vertical);
    // Non-client mouse messages carry screen coordinates, while the parts are in window
    // coordinates.
    const POINT at = InWindow(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    const int along = vertical ? at.y : at.x;
    const int thumbStart = vertical ? p.thumb.top : p.thumb.left, thumbEnd = vertical ? p.thumb.bottom : p.thumb.right;
    if (PtInRect(&p.back, at)) Send(hwnd, vertical, SB_LINEUP);
    else if (PtInRect(&p.forth, at)) Send(hwnd, vertical, SB_LINEDOWN);
    else if (along < thumbStart) Send(hwnd, vertical, SB_PAGEUP);
    else if (along >= thumbEnd) Send(hwnd, vertical, SB_PAGEDOWN);
    else {
      // The thumb follows the mouse until the button comes up.
      s.tracking = true;
      // How far into the thumb the press landed; taking it off later keeps the thumb from jumping
      // to put its edge under the mouse.
      s.grab = along - thumbStart;
      SetCapture(hwnd);
      return true;
    }
    // The window's handler has run by now and may have changed its state, so from here on only
    // hwnd and the direction are used.
    Send(hwnd, vertical, SB_ENDSCROLL);
    return true;
  }
  if (msg != WM_MOUSEMOVE && msg != WM_LBUTTONUP) return false;
  const bool vertical = w->vbar.tracking;
  if (!vertical && !w->hbar.tracking) return false;
  POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // WM_MOUSEMOVE and WM_LBUTTONUP carry client coordinates, so they go by way of the screen to
  // reach the window coordinates of the parts.
  ClientToScreen(hwnd, &screen);
  const BarParts p = PartsOf(*w, vertical);
  const POINT at = InWindow(*w, screen);
  const int pos = PositionAt(*w, vertical, p, (vertical ? at.y : at.x) - StateOf(*w, vertical).grab);
  if (msg == WM_MOUSEMOVE) {
    Send(hwnd, vertical, SB_THUMBTRACK, pos);
    return true;
  }
  // Ended before the capture is released and the last messages go out, so whatever they set off no
  // longer finds a drag under way.
  StateOf(*w, vertical).tracking = false;
  ReleaseCapture();
  Send(hwnd, vertical, SB_THUMBPOSITION, pos);
  Send(hwnd, vertical, SB_ENDSCROLL);
  return true;
}

// The new top row for a scroll message, kept between 0 and the last full page. With total 50 and
// page 10 the last top is 40, so a page down from 35 stops at 40. Other codes, SB_ENDSCROLL among
// them, leave top as it is.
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

// Scrolls no further than needed to bring row into view: row 12 with top 0 and page 10 gives 3,
// which makes it the last row shown.
int TopShowing(int row, int top, int page) {
  if (row < top) return row;
  if (row >= top + page) return row - page + 1;
  return top;
}

// The cast to SHORT brings back the sign of the wheel's turn. A full notch of 120 gives -3 and one
// of -120 gives 3; a part notch is cut toward zero, so 60 gives -1 and 30 gives 0.
int WheelLines(WPARAM wParam) { return -static_cast<SHORT>(HIWORD(wParam)) * 3 / WHEEL_DELTA; }

}  // namespace qv::platform::ui
