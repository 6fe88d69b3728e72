// Positions, z-order, showing, enabling, focus and activation, point mapping.
#include <algorithm>

#include "platform/thread.h"
#include "ui/ui_internal.h"

using namespace qv::platform::ui;

namespace {

// One value for the whole process, unlike the active and focus windows, which are kept in a
// ThreadQueue. SetActiveWindow and SetForegroundWindow write it, and GetForegroundWindow clears it
// once the window is gone.
HWND g_foreground = nullptr;

// Index 0 is the front, for children as for top-level windows. The window is taken out of the list
// before its new index is worked out, so the index already fits the shortened list.
void Restack(Window* w, HWND after) {
  std::lock_guard<std::recursive_mutex> lock(TableLock());
  HWND self = w->hwnd;
  // The topmost bit has to change before the index is chosen, because the choice below reads it:
  // HWND_NOTOPMOST clears it and so lands behind the windows that are still topmost.
  if (!w->parent) {
    if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  }
  Window* p = w->parent ? Find(w->parent, false) : nullptr;
  if (w->parent && !p) return;
  if (!w->parent) {
    // Top-level order lives in the table: rebuild it through the public order.
    std::vector<HWND> top = TopLevelWindows();
    top.erase(std::remove(top.begin(), top.end(), self), top.end());
    size_t at = 0;
    const bool topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
    if (after == HWND_BOTTOM) at = top.size();
    else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
      // A window that is not topmost may not rise above those that are. With A and B topmost in
      // front of C, raising D stops at index 2 and gives A, B, D, C, while a topmost D would go to
      // index 0.
      if (!topmost)
        while (at < top.size()) {
          Window* o = Find(top[at], false);
          if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
          ++at;
        }
    } else {
      // Goes directly behind the given window: moving A after B in A, B, C first leaves B, C, then
      // inserts at 1 for B, A, C. An unknown handle puts the window in front.
      auto it = std::find(top.begin(), top.end(), after);
      at = it == top.end() ? 0 : static_cast<size_t>(it - top.begin()) + 1;
    }
    top.insert(top.begin() + static_cast<long>(at), self);
    SetTopOrder(std::move(top));
    return;
  }
  auto& c = p->children;
  c.erase(std::remove(c.begin(), c.end(), self), c.end());
  size_t at = 0;
  // Children have no topmost group, so HWND_TOPMOST and HWND_NOTOPMOST act like HWND_TOP here and
  // leave index 0.
  if (after == HWND_BOTTOM) at = c.size();
  else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
    auto it = std::find(c.begin(), c.end(), after);
    at = it == c.end() ? 0 : static_cast<size_t>(it - c.begin()) + 1;
  }
  c.insert(c.begin() + static_cast<long>(at), self);
}

// Marks what the window covered in its parent (or, for a top-level window, nothing: each
// has its own surface).
void InvalidateUnder(Window* w) {
  if (!w->parent) return;
  RECT r = w->rect;
  Invalidate(w->parent, &r, true, true);
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // The handler gets a pointer to wp and may change position, size, order or flags. From here on
  // wp counts, not the arguments.
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  // The handler may also have destroyed the window, so the pointer is looked up again.
  if (!(w = Find(hwnd, false))) return FALSE;
  const RECT old = w->rect;
  const bool wasVisible = (w->style & WS_VISIBLE) != 0;
  RECT now = old;
  // Moving keeps the size, and sizing then works from the moved corner. From 10,10,110,60 a call
  // with x 30, y 20, cx 50, cy 40 goes through 30,20,130,70 to 30,20,80,60. A negative width or
  // height counts as 0.
  if (!(wp.flags & SWP_NOMOVE)) OffsetRect(&now, wp.x - old.left, wp.y - old.top);
  if (!(wp.flags & SWP_NOSIZE)) {
    now.right = now.left + std::max(0, wp.cx);
    now.bottom = now.top + std::max(0, wp.cy);
  }
  const bool moved = now.left != old.left || now.top != old.top;
  const bool sized = (now.right - now.left) != (old.right - old.left) || (now.bottom - now.top) != (old.bottom - old.top);
  // Must run before the new rectangle is stored, since InvalidateUnder reads w->rect and the
  // parent has to repaint the area being left.
  if (wasVisible && (moved || sized) && !(wp.flags & SWP_NOREDRAW)) InvalidateUnder(w);
  w->rect = now;
  if (!(wp.flags & SWP_NOZORDER)) Restack(w, wp.hwndInsertAfter);
  if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (wp.flags & SWP_HIDEWINDOW) {
    if (wasVisible) InvalidateUnder(w);
    w->style &= ~WS_VISIBLE;
  }
  // A top-level window draws on its own surface, which no longer fits after a change of size. A
  // plain move keeps it.
  if (!w->parent && sized) FreeSurface(*w);
  if ((w->style & WS_VISIBLE) && ((moved || sized || (wp.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED))) &&
                                  !(wp.flags & SWP_NOREDRAW)))
    Invalidate(hwnd, nullptr, true, true);
  if ((wp.flags & SWP_SHOWWINDOW) && !wasVisible) InvalidateUnder(w);
  // The flags may have told us to ignore some fields, so wp is refilled with the final rectangle
  // before WM_WINDOWPOSCHANGED reports it.
  wp.x = now.left;
  wp.y = now.top;
  wp.cx = now.right - now.left;
  wp.cy = now.bottom - now.top;
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // The handler may destroy the window. The positioning itself is done by then, so the result is
  // still TRUE.
  if (!IsWindow(hwnd)) return TRUE;
  if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(now.left), static_cast<WORD>(now.top)));
  // WM_SIZE carries the client size, not the window size, and is sent only when width or height
  // really changed.
  if (sized) {
    RECT c;
    GetClientRect(hwnd, &c);
    SendMessageW(hwnd, WM_SIZE, IsIconic(hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
  }
  // Activation also needs SWP_SHOWWINDOW, so a plain move or BringWindowToTop changes no
  // activation. ShowWindow relies on this and activates by itself.
  if (!(wp.flags & SWP_NOACTIVATE) && !(w->style & WS_CHILD) && (wp.flags & SWP_SHOWWINDOW)) SetActiveWindow(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// The corner comes from WindowOrigin in screen coordinates. w->rect supplies only the size,
// because for a child it is relative to the parent.
BOOL GetWindowRect(HWND hwnd, LPRECT rc) {
  Window* w = Find(hwnd);
  if (!w || !rc) return FALSE;
  const POINT o = WindowOrigin(*w);
  *rc = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rc) {
  if (!rc) return FALSE;
  if (hwnd == GetDesktopWindow()) {
    *rc = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const RECT c = ClientInWindow(*w);
  *rc = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

// Grows a client rectangle to a window rectangle. With insets of 4, 24, 4, 4 and a menu 20 high,
// 0,0,200,100 becomes -4,-44,204,104.
BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rc) return FALSE;
  const RECT f = FrameInsets(style, exStyle, (style & WS_CHILD) != 0);
  rc->left -= f.left;
  rc->top -= f.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rc->right += f.right;
  rc->bottom += f.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rc, DWORD style, BOOL menu) { return AdjustWindowRectEx(rc, style, menu, 0); }

namespace {

// Gives the screen position of the client area's corner. Null and the desktop both stand for the
// screen itself, so only an unknown handle fails.
bool Origin(HWND hwnd, POINT& o) {
  if (!hwnd || hwnd == GetDesktopWindow()) {
    o = POINT{0, 0};
    return true;
  }
  Window* w = Find(hwnd);
  if (!w) return false;
  o = ClientOrigin(*w);
  return true;
}

}  // namespace

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  POINT o;
  if (!pt || !Origin(hwnd, o)) return FALSE;
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  POINT o;
  if (!pt || !Origin(hwnd, o)) return FALSE;
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  POINT a, b;
  if (!Origin(from, a) || !Origin(to, b)) return 0;
  // Adding a leads to the screen, subtracting b leads into the target. With origins 100,50 and
  // 30,20 the shift is 70,30, so point 5,5 becomes 75,35.
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; pts && i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  // Two windows with the same origin also give 0, the value returned on failure. Clearing the last
  // error lets a caller tell the two apart.
  SetLastError(0);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

namespace {

// Searches depth first, front child first, and falls back to the window itself when no child takes
// the point. A hidden window ends the search for its whole subtree.
HWND DeepestAt(HWND hwnd, POINT screen) {
  Window* w = Find(hwnd, false);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  RECT r;
  GetWindowRect(hwnd, &r);
  if (!PtInRect(&r, screen)) return nullptr;
  // Works on a copy, because WM_NCHITTEST runs window code that may add, remove or reorder
  // children during the loop.
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) {
    if (HWND hit = DeepestAt(k, screen)) {
      // Statics without SS_NOTIFY and group boxes let the click through to what lies below.
      if (SendMessageW(hit, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))) ==
          HTTRANSPARENT)
        continue;
      return hit;
    }
  }
  return hwnd;
}

}  // namespace

HWND WindowFromPoint(POINT pt) {
  for (HWND t : TopLevelWindows())
    if (HWND hit = DeepestAt(t, pt)) return hit;
  return nullptr;
}

// Takes a point in the parent's client coordinates and looks at direct children only, front to
// back. Outside the client area the result is null; inside it, with no matching child, it is the
// parent.
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Window* p = Find(parent);
  if (!p) return nullptr;
  RECT c;
  GetClientRect(parent, &c);
  if (!PtInRect(&c, pt)) return nullptr;
  for (HWND k : p->children) {
    Window* w = Find(k, false);
    if (!w) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(w->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
    if (PtInRect(&w->rect, pt)) return k;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
  Window* w = Find(hwnd);
  if (!w || !wp) return FALSE;
  wp->flags = 0;
  // The order of the tests matters: a window with both the minimize and maximize bits reports as
  // minimized.
  wp->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                : (w->style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                           : SW_HIDE;
  wp->ptMinPosition = POINT{-1, -1};
  wp->ptMaxPosition = POINT{-1, -1};
  // ShowWindow changes only style bits when it minimizes or maximizes and leaves the rectangle
  // alone, so the current one serves as the normal position.
  wp->rcNormalPosition = w->rect;
  return TRUE;
}

// Returns whether the window was visible before the call, not whether the call worked.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const bool was = (w->style & WS_VISIBLE) != 0;
  const bool show = cmd != SW_HIDE;
  const bool activate = show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
                        cmd != SW_MINIMIZE && cmd != SW_FORCEMINIMIZE && !(w->style & WS_CHILD);
  const bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE ||
                        cmd == SW_FORCEMINIMIZE;
  if (show != was) SendMessageW(hwnd, WM_SHOWWINDOW, show, 0);
  if (!(w = Find(hwnd, false))) return was;
  const bool wasMin = (w->style & WS_MINIMIZE) != 0;
  // Commands such as SW_SHOW and SW_SHOWNA match neither branch and leave the minimize bit as it
  // is.
  if (minimize) w->style |= WS_MINIMIZE;
  else if (show && (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL || cmd == SW_MAXIMIZE)) w->style &= ~WS_MINIMIZE;
  if (cmd == SW_MAXIMIZE) w->style |= WS_MAXIMIZE;
  else if (cmd == SW_RESTORE || minimize) w->style &= ~WS_MAXIMIZE;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  if (show && !was) flags |= SWP_SHOWWINDOW;
  if (!show && was) flags |= SWP_HIDEWINDOW;
  // Only a real change of visibility goes through SetWindowPos. SWP_NOACTIVATE is set because
  // activation is decided at the end of this function.
  if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags);
  if (!IsWindow(hwnd)) return was;
  if (minimize != wasMin) {
    RECT c;
    GetClientRect(hwnd, &c);
    SendMessageW(hwnd, WM_SIZE, minimize ? SIZE_MINIMIZED : SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
  }
  ThreadQueue& q = CurrentQueue();
  if (!show && was) {
    // A hidden window must not keep the keyboard, not even through a descendant, so the focus
    // moves to its parent.
    if (q.focus && (q.focus == hwnd || IsChild(hwnd, q.focus))) SetFocus(GetParent(hwnd));
    if (q.active == hwnd) {
      HWND owner = GetWindow(hwnd, GW_OWNER);
      if (owner && IsWindowVisible(owner)) SetActiveWindow(owner);
    }
  }
  if (activate) {
    BringWindowToTop(hwnd);
    SetActiveWindow(hwnd);
  }
  return was;
}

// A window counts as visible only if it and every ancestor have WS_VISIBLE. A visible button in a
// hidden dialog gives FALSE, as does a parent that can no longer be found.
BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(TableLock());
  Window* w = Find(hwnd, false);
  while (w) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->parent) return TRUE;
    w = Find(w->parent, false);
  }
  return FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Find(hwnd, false);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Find(hwnd, false);
  return w && (w->style & WS_MAXIMIZE);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // Already in the requested state: no message, no repaint. The negation also copes with values of
  // enable other than 1.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) w->style &= ~WS_DISABLED;
  else w->style |= WS_DISABLED;
  ThreadQueue& q = CurrentQueue();
  // The focus is dropped after the style bit is set and before WM_ENABLE, so that handler no
  // longer finds the focus inside the disabled window.
  if (!enable && q.focus && (q.focus == hwnd || IsChild(hwnd, q.focus))) SetFocus(nullptr);
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  Invalidate(hwnd, nullptr, true, true);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd, false);
  return w && !(w->style & WS_DISABLED);
}

HWND SetFocus(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  HWND old = q.focus;
  if (hwnd) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    if (w->thread != GetCurrentThreadId()) return SetLastError(ERROR_ACCESS_DENIED), nullptr;
    // A greyed control takes no focus (the keyboard could not reach it): the focus stays.
    if ((w->style & WS_CHILD) && (w->style & WS_DISABLED)) return nullptr;
    if (hwnd == old) return old;
    HWND root = RootOf(hwnd);
    // Activation comes first, and its handlers may call SetFocus themselves. That is why q.focus
    // is read again below, and the call ends early if they already chose this window.
    if (q.active != root) SetActiveWindow(root);
    if (q.focus != old) old = q.focus;  // activation moved the focus
    if (hwnd == q.focus) return old;
  }
  // Stored before any message goes out, so a handler that calls GetFocus sees the new window.
  q.focus = hwnd;
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus on or destroyed the window. The check keeps
  // a window that has lost the focus again from being told it has it.
  if (hwnd && q.focus == hwnd && IsWindow(hwnd)) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return CurrentQueue().focus; }

HWND SetActiveWindow(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  HWND old = q.active;
  if (hwnd) {
    // Only a root window can be active, so a child handle stands for its top-level window.
    hwnd = RootOf(hwnd);
    if (!hwnd) return nullptr;
  }
  if (hwnd == old) return old;
  // Set before the messages, so a handler that activates the same window again returns at the
  // comparison above instead of recursing.
  q.active = hwnd;
  if (old && IsWindow(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  }
  if (hwnd) {
    g_foreground = hwnd;
    SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
    // The high word tells the handler whether the window is minimized. The old window has been
    // told of its loss before this.
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  }
  return old;
}

HWND GetActiveWindow() { return CurrentQueue().active; }

BOOL SetForegroundWindow(HWND hwnd) {
  if (!Find(hwnd)) return FALSE;
  g_foreground = RootOf(hwnd);
  BringWindowToTop(g_foreground);
  Window* w = Find(g_foreground, false);
  // The active window belongs to a thread's queue, so a window of another thread is raised and
  // recorded as foreground but not activated from here.
  if (w && w->thread == GetCurrentThreadId()) SetActiveWindow(g_foreground);
  return TRUE;
}

HWND GetForegroundWindow() {
  if (g_foreground && !IsWindow(g_foreground)) g_foreground = nullptr;
  return g_foreground;
}
