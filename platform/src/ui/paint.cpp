// Painting: update areas, the top-level surfaces, window DCs clipped to what shows, the frame,
// and the default window procedure.
#include <algorithm>

#include "gdi/dc.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "ui/ui_internal.h"

using namespace qv::platform::ui;

namespace {

// One outstanding hand-out of a window DC. The same HDC can appear several times with different
// windows, because windows under one root share the root's surface DC.
struct DcUse {
  HDC dc;
  HWND hwnd;
};
// Guards g_dcUses only. AcquireDc takes it while already holding the table lock, so code holding
// this one must not go on to take the table lock.
std::mutex g_dcLock;
// Kept in order of acquisition. Lookups that need the current user of a DC search from the back,
// where the latest hand-out sits.
std::vector<DcUse> g_dcUses;

// Both origins come from WindowOrigin, so the difference is w's top left corner measured from the
// root window's corner, frame included, which is also how the surface is laid out.
POINT InRoot(const Window& w, const Window& root) {
  const POINT a = WindowOrigin(w), b = WindowOrigin(root);
  return POINT{a.x - b.x, a.y - b.y};
}

// The part of w (window or client area) that shows, in the root window's coordinates.
HRGN VisibleRegion(Window& w, Window& root, bool whole) {
  const POINT o = InRoot(w, root);
  RECT r = whole ? RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top} : ClientInWindow(w);
  OffsetRect(&r, o.x, o.y);
  HRGN rgn = CreateRectRgnIndirect(&r);
  // Ancestors' client areas clip.
  for (Window* a = &w; a->parent;) {
    Window* p = Find(a->parent, false);
    if (!p) break;
    const POINT po = InRoot(*p, root);
    RECT pc = ClientInWindow(*p);
    OffsetRect(&pc, po.x, po.y);
    HRGN clip = CreateRectRgnIndirect(&pc);
    CombineRgn(rgn, rgn, clip, RGN_AND);
    DeleteObject(clip);
    // Siblings above a WS_CLIPSIBLINGS window.
    if (a->style & WS_CLIPSIBLINGS) {
      for (HWND s : p->children) {
        // Children are listed topmost first, so only the siblings met before this window lie above
        // it. The test is repeated for each ancestor, since a window covering the parent also
        // covers w.
        if (s == a->hwnd) break;
        Window* sw = Find(s, false);
        if (!sw || !(sw->style & WS_VISIBLE)) continue;
        const POINT so = InRoot(*sw, root);
        HRGN cut = CreateRectRgn(so.x, so.y, so.x + (sw->rect.right - sw->rect.left), so.y + (sw->rect.bottom - sw->rect.top));
        CombineRgn(rgn, rgn, cut, RGN_DIFF);
        DeleteObject(cut);
      }
    }
    a = p;
  }
  if ((w.style & WS_CLIPCHILDREN) || whole) {
    for (HWND k : w.children) {
      Window* kw = Find(k, false);
      if (!kw || !(kw->style & WS_VISIBLE)) continue;
      // Children are cut out only under WS_CLIPCHILDREN. Without that style a whole-window DC can
      // draw over them.
      if (whole && !(w.style & WS_CLIPCHILDREN)) continue;
      const POINT ko = InRoot(*kw, root);
      HRGN cut = CreateRectRgn(ko.x, ko.y, ko.x + (kw->rect.right - kw->rect.left), ko.y + (kw->rect.bottom - kw->rect.top));
      CombineRgn(rgn, rgn, cut, RGN_DIFF);
      DeleteObject(cut);
    }
  }
  return rgn;
}

}  // namespace

namespace qv::platform::ui {

// Creates the root's drawing surface on first use. Its size is fixed from the window rectangle at
// that moment, so after a size change the old surface has to go through FreeSurface before a new
// one can be made here.
void EnsureSurface(Window& top) {
  if (top.surface) return;
  // A bitmap cannot have zero width or height, so an empty window still gets a surface of one
  // pixel.
  const int cx = std::max<LONG>(1, top.rect.right - top.rect.left);
  const int cy = std::max<LONG>(1, top.rect.bottom - top.rect.top);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = cx;
  // The negative height makes the bitmap top-down, with row 0 at the top, matching window
  // coordinates.
  bmi.bmiHeader.biHeight = -cy;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  top.surface = CreateCompatibleDC(nullptr);
  top.surfaceBitmap = CreateDIBSection(top.surface, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The DC's original bitmap is kept because FreeSurface must put it back before the surface
  // bitmap can be deleted.
  top.surfaceOld = SelectObject(top.surface, top.surfaceBitmap);
  PatBlt(top.surface, 0, 0, cx, cy, WHITENESS);
}

void FreeSurface(Window& top) {
  if (!top.surface) return;
  // The surface bitmap has to be out of the DC before it is deleted, as GDI does not delete a
  // bitmap that is still selected.
  SelectObject(top.surface, top.surfaceOld);
  DeleteDC(top.surface);
  DeleteObject(top.surfaceBitmap);
  // A null surface is what lets EnsureSurface build a new one.
  top.surface = nullptr;
  top.surfaceBitmap = nullptr;
}

// Adds rc, in client coordinates, to the window's update rectangle, or the full client area when
// rc is null. Nothing is drawn here: the flags wait for FirstToPaint or UpdateWindow. With redraw
// off the request is dropped, not remembered.
void Invalidate(HWND hwnd, const RECT* rc, bool erase, bool children) {
  Window* w = Find(hwnd, false);
  if (!w || !w->redraw) return;
  RECT client;
  GetClientRect(hwnd, &client);
  RECT r = client;
  if (rc && !IntersectRect(&r, rc, &client)) return;
  // A window with an empty client area still goes on if it has a border, a dialog frame or any
  // extended style, because its frame may need painting.
  if (IsRectEmpty(&r) && !(w->style & (WS_BORDER | WS_DLGFRAME)) && !w->exStyle) return;
  // The update area is a single bounding rectangle. Adding (0,0,10,10) and (90,90,100,100) leaves
  // (0,0,100,100), including the untouched middle.
  UnionRect(&w->update, &w->update, &r);
  w->needPaint = true;
  // An erase request stays set once made. A later call without erase must not cancel it.
  w->needErase = w->needErase || erase;
  if (!children || (w->style & WS_CLIPCHILDREN)) return;
  for (HWND k : std::vector<HWND>(w->children)) {
    Window* kw = Find(k, false);
    if (!kw || !(kw->style & WS_VISIBLE)) continue;
    RECT kr;
    if (!IntersectRect(&kr, &r, &kw->rect)) continue;
    const RECT kc = ClientInWindow(*kw);
    // Moves the area from the parent's client coordinates to the child's. With the child at left
    // 10 and its client area 2 pixels inside the window, a parent x of 15 becomes 15 - 10 - 2 = 3.
    OffsetRect(&kr, -kw->rect.left - kc.left, -kw->rect.top - kc.top);
    // The frame of a child under the area is drawn again with its client.
    RECT all{-kc.left, -kc.top, kw->rect.right - kw->rect.left, kw->rect.bottom - kw->rect.top};
    IntersectRect(&kr, &kr, &all);
    Invalidate(k, &kr, erase, true);
    // If the area touches only the child's frame, the call above returns early because nothing
    // meets the client area. Setting the flag here still gets the frame drawn, since BeginPaint
    // paints it.
    if (Window* again = Find(k, false)) again->needPaint = true;
  }
}

namespace {

// Searches depth first with the parent ahead of its children, so a child draws after, and on top
// of, its parent. A hidden window or one with redraw off rules out its whole subtree, but the
// flags stay set for later.
HWND FirstToPaint(HWND hwnd) {
  Window* w = Find(hwnd, false);
  if (!w || !(w->style & WS_VISIBLE) || !w->redraw) return nullptr;
  if (w->needPaint) return hwnd;
  for (HWND k : std::vector<HWND>(w->children))
    if (HWND p = FirstToPaint(k)) return p;
  return nullptr;
}

}  // namespace

HWND NextWindowToPaint(DWORD thread) {
  for (HWND t : TopLevelWindows()) {
    Window* w = Find(t, false);
    // Ownership is checked on the top-level window only; its descendants are taken to go with it.
    if (!w || w->thread != thread) continue;
    if (HWND p = FirstToPaint(t)) return p;
  }
  return nullptr;
}

// Hands out the root's surface DC, shifted and clipped for one window. A clip is in the DC's own
// coordinates, so client coordinates unless wholeWindow is set. Each success pushes a saved DC
// state that one ReleaseWindowDc must pop, and nested uses under the same root must be released in
// reverse order.
HDC AcquireDc(HWND hwnd, bool wholeWindow, const RECT* clip) {
  std::lock_guard<std::recursive_mutex> lock(TableLock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  Window* root = Find(RootOf(hwnd), false);
  if (!root) return nullptr;
  EnsureSurface(*root);
  HDC dc = root->surface;
  // Saved before any change, so that the release undoes the origin, clip, objects and colours
  // together.
  SaveDC(dc);
  POINT o = InRoot(*w, *root);
  if (!wholeWindow) {
    const RECT c = ClientInWindow(*w);
    o.x += c.left;
    o.y += c.top;
  }
  // Drawing at (0,0) now lands on the window's corner. For a frameless child at (10,10) in a root
  // whose client area starts at (4,23), the origin is (14,33).
  SetViewportOrgEx(dc, o.x, o.y, nullptr);
  HRGN rgn = VisibleRegion(*w, *root, wholeWindow);
  if (clip) {
    RECT cr = *clip;
    OffsetRect(&cr, o.x, o.y);
    HRGN c = CreateRectRgnIndirect(&cr);
    CombineRgn(rgn, rgn, c, RGN_AND);
    DeleteObject(c);
  }
  // Clip regions are in device units and ignore the viewport origin, which is why the region was
  // built in root coordinates. GDI keeps its own copy, so ours can be deleted.
  SelectClipRgn(dc, rgn);
  DeleteObject(rgn);
  // The shared DC may still carry an outer user's settings, so the usual defaults are set afresh
  // for each hand-out.
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetBkMode(dc, OPAQUE);
  std::lock_guard<std::mutex> dl(g_dcLock);
  g_dcUses.push_back(DcUse{dc, hwnd});
  return dc;
}

void ReleaseWindowDc(HDC hdc) {
  {
    std::lock_guard<std::mutex> dl(g_dcLock);
    for (auto it = g_dcUses.rbegin(); it != g_dcUses.rend(); ++it)
      if (it->dc == hdc) {
        // A reverse iterator's base points one element past it, so it is advanced once first to
        // erase the entry that matched. Only the latest use goes; earlier ones of the same DC
        // remain.
        g_dcUses.erase(std::next(it).base());
        break;
      }
  }
  // Pops the most recent SaveDC, whichever window made it. This is where the reverse release order
  // matters.
  RestoreDC(hdc, -1);
}

bool IsWindowDc(HDC hdc) {
  std::lock_guard<std::mutex> dl(g_dcLock);
  for (const auto& u : g_dcUses)
    if (u.dc == hdc) return true;
  return false;
}

// The caption strip in window coordinates, or an empty rectangle without a caption. WS_CAPTION
// consists of two bits, WS_BORDER and WS_DLGFRAME, so both must be present.
RECT CaptionBar(const Window& w) {
  if ((w.style & WS_CAPTION) != WS_CAPTION) return RECT{0, 0, 0, 0};
  const RECT r{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  const RECT c = ClientInWindow(w);
  // Asking for the insets without caption and inner edges leaves the outer frame alone, which
  // gives the strip's left, top and right.
  const RECT f = FrameInsets(w.style & ~WS_CAPTION, w.exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), false);
  return RECT{f.left, f.top, r.right - f.right, c.top - ((w.exStyle & WS_EX_CLIENTEDGE) ? 2 : 0)};
}

// Slots count from the right: close takes the first and help the next, or the first when there is
// no system menu. A button the window lacks gives an empty rectangle, as which is cleared only
// when its button is present.
RECT CaptionButton(const Window& w, LRESULT which) {
  const RECT bar = CaptionBar(w);
  int slot = 0;
  if (w.style & WS_SYSMENU) {
    ++slot;
    if (which == HTCLOSE) which = 0;
  }
  if (which == HTHELP && (w.exStyle & WS_EX_CONTEXTHELP)) {
    ++slot;
    which = 0;
  }
  if (which != 0 || IsRectEmpty(&bar)) return RECT{0, 0, 0, 0};
  const int bw = bar.bottom - bar.top - 4;
  // With a bar from top 3 to bottom 21 and right edge 197, bw is 14. Close starts at 197 - 2 - 16
  // = 179 and help at 197 - 2 - 32 = 163, two pixels apart.
  const int left = bar.right - 2 - slot * (bw + 2);
  return RECT{left, bar.top + 2, left + bw, bar.bottom - 2};
}

LRESULT HitTest(const Window& w, POINT screen) {
  const POINT o = WindowOrigin(w);
  const POINT p{screen.x - o.x, screen.y - o.y};
  const RECT whole{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  if (!PtInRect(&whole, p)) return HTNOWHERE;
  const RECT c = ClientInWindow(w);
  if (PtInRect(&c, p)) return HTCLIENT;
  if (const LRESULT bar = ScrollBarAt(w, p); bar != HTNOWHERE) return bar;
  // The buttons lie inside the caption bar, so they must be tested before it or they would report
  // HTCAPTION.
  for (LRESULT b : {HTCLOSE, HTHELP}) {
    const RECT br = CaptionButton(w, b);
    if (PtInRect(&br, p)) return b;
  }
  const RECT bar = CaptionBar(w);
  if (PtInRect(&bar, p)) return HTCAPTION;
  return HTBORDER;
}

// Draws everything outside the client area in window coordinates, so dc must come from a
// whole-window AcquireDc. The caller releases it, which also undoes the clip and colours changed
// here.
void PaintNonClient(HWND hwnd, HDC dc) {
  Window* w = Find(hwnd, false);
  if (!w) return;
  RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  const RECT c = ClientInWindow(*w);
  if (c.left == 0 && c.top == 0 && c.right == r.right && c.bottom == r.bottom) return;
  // Keeps the fill and edges below from wiping out what the client area already shows.
  ExcludeClipRect(dc, c.left, c.top, c.right, c.bottom);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  const bool caption = (w->style & WS_CAPTION) == WS_CAPTION;
  if (w->style & (WS_THICKFRAME | WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME) || caption) {
    RECT e = r;
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  } else if (w->style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if (caption) {
    const RECT f = FrameInsets(w->style & ~WS_CAPTION, w->exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), false);
    RECT bar{f.left, f.top, r.right - f.right, c.top - ((w->exStyle & WS_EX_CLIENTEDGE) ? 2 : 0)};
    ThreadQueue* q = QueueOf(w->thread);
    // The caption colour follows the owning thread's active window, read at paint time.
    // WM_NCACTIVATE therefore only has to ask for a repaint.
    const bool active = q && q->active == hwnd;
    FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    const auto& cf = Settings().captionFont;
    HFONT font = CreateFontW(cf.height, 0, 0, 0, cf.weight, 0, 0, 0, 1, 0, 0, 0, 0, cf.face.c_str());
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT t = bar;
    t.left += 4;
    auto box = [&](const char16_t* glyph) {
      RECT b = CaptionButton(*w, glyph[0] == u'x' ? HTCLOSE : HTHELP);
      FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
      RECT be = b;
      DrawEdge(dc, &be, EDGE_RAISED, BF_RECT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      DrawTextW(dc, glyph, -1, &b, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    t.right = bar.right - 4;
    DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &t,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The buttons come after the title because its rectangle runs under them; each box fills its
    // own background first.
    if (w->style & WS_SYSMENU) box(u"x");
    if (w->exStyle & WS_EX_CONTEXTHELP) box(u"?");
    // The font has to be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
  }
  PaintScrollBars(*w, dc);
  // Shown scroll bars sit between the client area and the sunken edge, so the rectangle is widened
  // to take them in before the edge is drawn around both.
  RECT inner = c;
  if (w->vbar.shown) inner.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w->hbar.shown) inner.bottom += GetSystemMetrics(SM_CYHSCROLL);
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    InflateRect(&inner, 2, 2);
    DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT);
  } else if (w->exStyle & WS_EX_STATICEDGE) {
    InflateRect(&inner, 1, 1);
    DrawEdge(dc, &inner, BDR_SUNKENOUTER, BF_RECT);
  }
}

}  // namespace qv::platform::ui

// ---- painting entry points -----------------------------------------------------------------

HDC GetDC(HWND hwnd) {
  if (!hwnd || hwnd == GetDesktopWindow()) return qv::platform::gdi::NewScreenDc();
  return AcquireDc(hwnd, false, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd || hwnd == GetDesktopWindow()) return qv::platform::gdi::NewScreenDc();
  return AcquireDc(hwnd, true, nullptr);
}

int ReleaseDC(HWND, HDC hdc) {
  // Window DCs only have a state to pop, while screen DCs go back to the module that made them.
  if (IsWindowDc(hdc)) {
    ReleaseWindowDc(hdc);
    return 1;
  }
  return qv::platform::gdi::ReleaseScreenDc(hdc);
}

HWND WindowFromDC(HDC hdc) {
  std::lock_guard<std::mutex> dl(g_dcLock);
  // With nested uses of one surface DC, the latest entry is the window it is set up for now.
  for (auto it = g_dcUses.rbegin(); it != g_dcUses.rend(); ++it)
    if (it->dc == hdc) return it->hwnd;
  return nullptr;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
  if (!hwnd) {
    for (HWND t : TopLevelWindows()) Invalidate(t, nullptr, erase, true);
    return TRUE;
  }
  if (!Find(hwnd)) return FALSE;
  Invalidate(hwnd, rc, erase != FALSE, true);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
  RECT box;
  // Only the region's bounding box is used, so an L-shaped region invalidates its missing corner
  // too.
  if (GetRgnBox(rgn, &box) == 0) return FALSE;
  return InvalidateRect(hwnd, &box, erase);
}

BOOL ValidateRect(HWND hwnd, const RECT* rc) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  RECT covered;
  // The union equals rc only when rc covers the whole update area. For an update of (10,10,50,50),
  // rc (0,0,60,60) clears it, but (0,0,30,60) gives a union of (0,0,50,60) and changes nothing.
  if (!rc || (UnionRect(&covered, rc, &w->update) && EqualRect(&covered, rc))) {
    w->needPaint = false;
    w->needErase = false;
    w->update = RECT{0, 0, 0, 0};
  }
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  if (!rgn) return ValidateRect(hwnd, nullptr);
  RECT box;
  GetRgnBox(rgn, &box);
  return ValidateRect(hwnd, &box);
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (w->needPaint && (w->style & WS_VISIBLE) && w->redraw) {
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    // A handler that never called BeginPaint leaves the flag set. Clearing it stops
    // NextWindowToPaint from returning the same window again and again. The window is looked up
    // anew because the handler may have destroyed it.
    if ((w = Find(hwnd, false)) && w->needPaint) ValidateRect(hwnd, nullptr);
  }
  if (!(w = Find(hwnd, false))) return TRUE;
  // Paint handlers can create or destroy children, so the loop runs over a copy; a handle that has
  // gone simply fails the lookup.
  for (HWND k : std::vector<HWND>(w->children)) UpdateWindow(k);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN rgn, UINT flags) {
  if (!hwnd) return FALSE;
  RECT box;
  // A region takes precedence over rc and is again reduced to its box.
  if (rgn && GetRgnBox(rgn, &box)) rc = &box;
  if (flags & RDW_INVALIDATE) {
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    const bool kids = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    Invalidate(hwnd, rc, (flags & RDW_ERASE) != 0, kids);
  }
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rc);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rc, BOOL) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (rc) *rc = w->needPaint ? w->update : RECT{0, 0, 0, 0};
  // A window that needs only its frame painted has an empty update area and so reports FALSE,
  // although a paint is pending.
  return w->needPaint && !IsRectEmpty(&w->update);
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL) {
  Window* w = Find(hwnd);
  if (!w || !rgn) return 0;
  const RECT r = w->needPaint ? w->update : RECT{0, 0, 0, 0};
  SetRectRgn(rgn, r.left, r.top, r.right, r.bottom);
  // The stored area is one rectangle, so the result is never a complex region.
  return IsRectEmpty(&r) ? NULLREGION : SIMPLEREGION;
}

// Paints the frame, takes over the pending update area, then returns a client DC clipped to it.
// EndPaint must follow to pop that DC's saved state. Called with nothing pending, it yields an
// empty clip and drawing has no effect.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Window* w = Find(hwnd);
  if (!w || !ps) return nullptr;
  if (HDC frame = AcquireDc(hwnd, true, nullptr)) {
    PaintNonClient(hwnd, frame);
    ReleaseWindowDc(frame);
  }
  RECT client;
  GetClientRect(hwnd, &client);
  RECT area = w->needPaint ? w->update : RECT{0, 0, 0, 0};
  const bool erase = w->needErase;
  // Cleared before WM_ERASEBKGND goes out and before the caller draws, so anything invalidated
  // meanwhile stays pending for another paint.
  w->needPaint = false;
  w->needErase = false;
  w->update = RECT{0, 0, 0, 0};
  HDC dc = AcquireDc(hwnd, false, &area);
  *ps = PAINTSTRUCT{};
  ps->hdc = dc;
  ps->rcPaint = area;
  ps->fErase = TRUE;
  // A nonzero answer means the handler erased the background; zero leaves fErase set so the
  // painter knows it still has to.
  if (erase && dc) ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  ReleaseWindowDc(ps->hdc);
  return TRUE;
}

// ---- the default procedure -----------------------------------------------------------------

namespace {

// The parent's default procedure forwards in turn, so an unhandled message climbs through the
// child windows until one handles it or a window without WS_CHILD ends the climb with 0.
LRESULT ForwardToParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd, false);
  if (w && (w->style & WS_CHILD) && w->parent) return SendMessageW(w->parent, msg, wParam, lParam);
  return 0;
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd, false);
  if (!w) return 0;
  // Shown scroll bars get the first look at each message; one they use goes no further.
  if ((w->vbar.shown || w->hbar.shown) && ScrollBarMouse(hwnd, msg, wParam, lParam)) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // A name starting with 0xFFFF is a resource ordinal, not text, and must not be read as a
      // string. TRUE lets creation continue.
      if (cs && cs->lpszName && cs->lpszName[0] != 0xFFFF) w->text = FromPtr(cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      w->text = lParam ? FromPtr(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
      // Any pending paint redraws the frame through BeginPaint, so marking the window without
      // erasing is enough to show the new title.
      if ((w->style & WS_CAPTION) == WS_CAPTION) Invalidate(hwnd, nullptr, false, false);
      return TRUE;
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      auto* out = reinterpret_cast<WCHAR*>(lParam);
      // wParam counts the terminator. A buffer of 5 and a text of 6 units give n = 4, with the
      // zero at index 4. The check for 0 above keeps the subtraction from wrapping round.
      const size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
      std::copy(w->text.begin(), w->text.begin() + static_cast<long>(n), out);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint alone draws the frame and sends the erase, so a window with no paint code still
      // shows both.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH b = w->cls->background;
      if (!b) return 0;
      const ULONG_PTR v = reinterpret_cast<ULONG_PTR>(b);
      // A class background may be a system colour index plus one instead of a brush. COLOR_WINDOW
      // is 5, so the value 6 selects it.
      if (v > 0 && v <= static_cast<ULONG_PTR>(kSysColorCount)) b = GetSysColorBrush(static_cast<int>(v - 1));
      RECT c;
      GetClientRect(hwnd, &c);
      FillRect(reinterpret_cast<HDC>(wParam), &c, b);
      return 1;
    }
    case WM_SETREDRAW:
      // Turning redraw back on repaints nothing by itself; the caller must invalidate, since
      // requests made in between were dropped.
      w->redraw = wParam != 0;
      return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      // The low four bits of wParam belong to the system and must be masked off before comparing.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        case SC_CONTEXTHELP: CurrentQueue().helpMode = hwnd; return 0;
        default: return 0;
      }
    case WM_SYSKEYDOWN:
      // Bit 29 is set while Alt is held. The close is posted to the root, so it runs after this
      // key message is done, and a focused child closes its whole top-level window.
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        PostMessageW(RootOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
      // F10 is a system key: Shift+F10 comes this way.
      if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
        // An lParam of -1 marks a menu asked for by keyboard, with no mouse position.
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F1 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
        HELPINFO hi{sizeof(HELPINFO), HELPINFO_WINDOW, static_cast<int>(w->id), hwnd, w->helpId, POINT{0, 0}};
        GetCursorPos(&hi.MousePos);
        // Unhandled help climbs to the parents, with hi still naming the window where it began.
        SendMessageW(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
        return 0;
      }
      if ((wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) || wParam == VK_APPS) {
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
        return 0;
      }
      return 0;
    case WM_SETFONT:
      // Only the handle is stored; nothing here deletes the font.
      w->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) Invalidate(hwnd, nullptr, true, false);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Edit and list boxes take the window colours, the others the button face. The returned
      // system brush must not be deleted by the receiver.
      const bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
      SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL: return ForwardToParent(hwnd, msg, wParam, lParam);
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      // The position is packed as two 16-bit halves. A screen x of -5 becomes 0xFFFB, which
      // GET_X_LPARAM turns back into -5.
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                   MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      return 0;
    }
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimised, and then focus is left alone. Focus
      // already on a descendant is kept too, so activating a dialog does not take it from its
      // control.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        HWND f = GetFocus();
        if (!f || (f != hwnd && !IsChild(hwnd, f))) SetFocus(hwnd);
      }
      return 0;
    case WM_NCACTIVATE:
      if ((w->style & WS_CAPTION) == WS_CAPTION) Invalidate(hwnd, nullptr, false, false);
      return TRUE;
    case WM_NCHITTEST: return HitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONUP:
      // The caption buttons act when released over them.
      if (wParam == HTCLOSE) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      else if (wParam == HTHELP) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CONTEXTHELP, lParam);
      return 0;
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_NOTIFYFORMAT: return w->ansiProc ? NFR_ANSI : NFR_UNICODE;
    case WM_GETDLGCODE: return 0;
    case WM_QUERYUISTATE: return 0;
    default: return 0;
  }
}

// Handles the text messages whose buffers hold code page bytes and passes the rest to the wide
// version. The stored text stays UTF-16 either way.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd, false);
  if (!w) return 0;
  switch (msg) {
    // Creation records are always the wide ones here.
    case WM_SETTEXT:
      w->text = lParam ? qv::U16FromCodePage(CP_ACP, reinterpret_cast<LPCSTR>(lParam)) : std::u16string();
      return TRUE;
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      // Converted before measuring, because wParam and the result count bytes here, and one UTF-16
      // unit can take more than one byte.
      const std::string a = qv::CodePageFromU16(CP_ACP, w->text);
      const size_t n = std::min(a.size(), static_cast<size_t>(wParam) - 1);
      std::copy(a.begin(), a.begin() + static_cast<long>(n), reinterpret_cast<char*>(lParam));
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(qv::CodePageFromU16(CP_ACP, w->text).size());
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}
