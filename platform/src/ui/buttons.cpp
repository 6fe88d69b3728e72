// Static and button controls, and what every control shares: fonts, colours, notifications.
#include <algorithm>

#include "platform/resources.h"
#include "ui/ui_internal.h"

namespace qv::platform::ui {

// Sends the control's id in the low word of wParam and code in the high word. The send is
// synchronous, so the parent's handler runs, and may even destroy the control, before this
// returns.
void NotifyParent(HWND control, WORD code) {
  Window* w = Find(control, false);
  if (!w || !w->parent) return;
  SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(control));
}

HFONT ControlFont(HWND hwnd) {
  Window* w = Find(hwnd, false);
  return w && w->font ? w->font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The parent is asked first and may set the text colour and background mode on dc as it answers,
// so callers apply their own settings after this call. Without a parent, or on a null answer,
// DefWindowProcW supplies the brush.
HBRUSH ControlColor(HWND control, HDC dc, UINT msg) {
  Window* w = Find(control, false);
  HWND parent = w ? w->parent : nullptr;
  HBRUSH b = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, msg, reinterpret_cast<WPARAM>(dc),
                                                            reinterpret_cast<LPARAM>(control)))
                    : nullptr;
  if (!b) b = reinterpret_cast<HBRUSH>(DefWindowProcW(control, msg, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(control)));
  return b;
}

namespace {

// image is a borrowed handle: the procedures below hand the previous one back when it is replaced
// and do not delete it. type tells DrawImage how to read it.
struct ImageData : WindowData {
  HANDLE image = nullptr;
  UINT type = IMAGE_BITMAP;
};

// pushed is the pressed look, while tracking says that a mouse or space press is under way which
// its release may turn into a click. They are kept apart because WM_KILLFOCUS and BM_SETSTATE
// change pushed and leave tracking as it is.
struct ButtonData : ImageData {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool tracking = false;
};

// Creates the data on first use, so the first caller fixes its type. A later call for a type the
// object is not gets null, as does a call for an unknown window, so each procedure must ask for
// its own type before anything else does.
template <typename T>
T* DataAs(HWND hwnd) {
  Window* w = Find(hwnd, false);
  if (!w) return nullptr;
  if (!w->data) w->data = std::make_unique<T>();
  return dynamic_cast<T*>(w->data.get());
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

std::u16string TextOf(HWND hwnd) {
  Window* w = Find(hwnd, false);
  return w ? w->text : std::u16string();
}

// Draws at the image's own size, without stretching. Centring splits the spare space, so a
// 16-pixel image in 40 pixels starts 12 in; a larger one gets a negative offset and hangs over on
// both sides.
void DrawImage(HDC dc, HANDLE image, UINT type, const RECT& r, bool center) {
  if (!image) return;
  if (type == IMAGE_ICON) {
    ICONINFO ii{};
    // GetIconInfo makes copies of the bitmaps, which belong to this function and are deleted
    // below.
    if (!GetIconInfo(static_cast<HICON>(image), &ii)) return;
    BITMAP bm{};
    GetObjectW(ii.hbmColor, sizeof bm, &bm);
    const int x = center ? r.left + (r.right - r.left - bm.bmWidth) / 2 : r.left;
    const int y = center ? r.top + (r.bottom - r.top - bm.bmHeight) / 2 : r.top;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, ii.hbmMask);
    // The mask is ANDed first to blacken the icon's shape and keep its surroundings; the colours
    // are then ORed into the black area. In the other order the mask would wipe the colours out.
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCAND);
    SelectObject(mem, ii.hbmColor);
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCPAINT);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back before
    // the deletes.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    return;
  }
  BITMAP bm{};
  if (!GetObjectW(image, sizeof bm, &bm)) return;
  const int x = center ? r.left + (r.right - r.left - bm.bmWidth) / 2 : r.left;
  const int y = center ? r.top + (r.bottom - r.top - bm.bmHeight) / 2 : r.top;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, image);
  BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// Hands the whole painting to the parent with a synchronous send; di lives on the stack and dc
// belongs to the caller, so the parent may use them only while it handles the message.
void OwnerDraw(HWND hwnd, HDC dc, UINT type, UINT state) {
  Window* w = Find(hwnd, false);
  if (!w || !w->parent) return;
  RECT c;
  GetClientRect(hwnd, &c);
  DRAWITEMSTRUCT di{type, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE, state, hwnd, dc, c, 0};
  SendMessageW(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&di));
}

// Images named by number in a dialog template come from the dialog's module.
void LoadTemplateImage(HWND hwnd, const CREATESTRUCTW* cs, ImageData* d) {
  if (!cs || !cs->lpszName) return;
  const DWORD kind = static_cast<DWORD>(cs->style) & SS_TYPEMASK;
  if (kind != SS_ICON && kind != SS_BITMAP) return;
  // A first unit of 0xFFFF marks a numbered resource, with the number in the next unit: 0xFFFF,
  // 101 becomes MAKEINTRESOURCEW(101).
  LPCWSTR name = cs->lpszName[0] == 0xFFFF ? MAKEINTRESOURCEW(cs->lpszName[1]) : cs->lpszName;
  // The integer test must come first: a numbered name is not a real pointer, so *name must not be
  // read.
  if (!IS_INTRESOURCE(name) && !*name) return;
  if (kind == SS_ICON) {
    d->image = LoadIconW(cs->hInstance, name);
    d->type = IMAGE_ICON;
  } else {
    d->image = LoadBitmapW(cs->hInstance, name);
    d->type = IMAGE_BITMAP;
  }
  (void)hwnd;
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ImageData* d = DataAs<ImageData>(hwnd);
  const DWORD style = StyleOf(hwnd);
  const DWORD kind = style & SS_TYPEMASK;
  switch (msg) {
    case WM_CREATE: LoadTemplateImage(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam), d); return 0;
    // Without SS_NOTIFY the mouse passes through to the window underneath, so a plain label does
    // not block clicks.
    case WM_NCHITTEST: return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_LBUTTONUP:
      if (style & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (style & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      if (style & SS_NOTIFY) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case STM_SETIMAGE:
    case STM_SETICON: {
      HANDLE old = d->image;
      d->image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
      d->type = msg == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(d->image);
    case STM_GETICON: return reinterpret_cast<LRESULT>(d->type == IMAGE_ICON ? d->image : nullptr);
    // Reports the background as erased without painting it; WM_PAINT fills it for the text and
    // image kinds, which avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT c;
      GetClientRect(hwnd, &c);
      HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
      // Asked before anything is drawn, because the parent's answer may change the DC's text
      // colour, which the grey for disabled text further down must override.
      HBRUSH bg = ControlColor(hwnd, dc, WM_CTLCOLORSTATIC);
      switch (kind) {
        case SS_OWNERDRAW: OwnerDraw(hwnd, dc, ODT_STATIC, IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED); break;
        case SS_BLACKRECT: FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
        case SS_GRAYRECT: FillRect(dc, &c, GetSysColorBrush(COLOR_BTNSHADOW)); break;
        case SS_WHITERECT: FillRect(dc, &c, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
        case SS_BLACKFRAME: FrameRect(dc, &c, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
        case SS_GRAYFRAME: FrameRect(dc, &c, GetSysColorBrush(COLOR_BTNSHADOW)); break;
        case SS_WHITEFRAME: FrameRect(dc, &c, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
        case SS_ETCHEDHORZ: {
          RECT e{c.left, c.top, c.right, c.top + 2};
          DrawEdge(dc, &e, EDGE_ETCHED, BF_TOP);
          break;
        }
        case SS_ETCHEDVERT: {
          RECT e{c.left, c.top, c.left + 2, c.bottom};
          DrawEdge(dc, &e, EDGE_ETCHED, BF_LEFT);
          break;
        }
        case SS_ETCHEDFRAME: DrawEdge(dc, &c, EDGE_ETCHED, BF_RECT); break;
        case SS_ICON:
        case SS_BITMAP:
          FillRect(dc, &c, bg);
          DrawImage(dc, d->image, d->type, c, (style & SS_CENTERIMAGE) != 0);
          break;
        default: {
          FillRect(dc, &c, bg);
          UINT fmt = DT_NOCLIP;
          if (kind == SS_CENTER) fmt |= DT_CENTER | DT_WORDBREAK;
          else if (kind == SS_RIGHT) fmt |= DT_RIGHT | DT_WORDBREAK;
          else if (kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP) fmt |= DT_SINGLELINE;
          else fmt |= DT_WORDBREAK;
          // DT_VCENTER works only together with DT_SINGLELINE, so word breaking is given up for
          // vertical centring.
          if (style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
          if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
          if (style & SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
          SetBkMode(dc, TRANSPARENT);
          if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
          const std::u16string t = TextOf(hwnd);
          DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &c, fmt);
          break;
        }
      }
      if (style & SS_SUNKEN) DrawEdge(dc, &c, BDR_SUNKENOUTER, BF_RECT);
      SelectObject(dc, oldFont);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// ---- buttons -------------------------------------------------------------------------------

namespace {

bool IsCheckKind(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool IsRadioKind(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// Applies the automatic state change first and notifies afterwards, so that a parent handling
// BN_CLICKED reads the new state. BS_CHECKBOX, BS_3STATE and BS_RADIOBUTTON get only the
// notification, and their check mark stays as it was.
void Click(HWND hwnd) {
  const DWORD kind = StyleOf(hwnd) & BS_TYPEMASK;
  ButtonData* d = DataAs<ButtonData>(hwnd);
  // The two-state box turns any set state into unchecked; the three-state one steps 0, 1, 2 and,
  // by (2 + 1) % 3, back to 0.
  if (kind == BS_AUTOCHECKBOX) SendMessageW(hwnd, BM_SETCHECK, d->check ? BST_UNCHECKED : BST_CHECKED, 0);
  else if (kind == BS_AUTO3STATE) SendMessageW(hwnd, BM_SETCHECK, (d->check + 1) % 3, 0);
  else if (kind == BS_AUTORADIOBUTTON) {
    // Clears the other automatic radio buttons of the group.
    HWND parent = GetParent(hwnd);
    HWND h = hwnd;
    // The walk normally ends when it comes back to hwnd; the limit of 1024 steps ends it if the
    // group never leads back there.
    for (int guard = 0; guard < 1024; ++guard) {
      h = GetNextDlgGroupItem(parent, h, FALSE);
      if (!h || h == hwnd) break;
      if ((StyleOf(h) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  }
  // The messages above may have led to the window's destruction, so it is checked before the
  // parent is told.
  if (IsWindow(hwnd)) NotifyParent(hwnd, BN_CLICKED);
}

void PaintButton(HWND hwnd, HDC dc) {
  ButtonData* d = DataAs<ButtonData>(hwnd);
  const DWORD style = StyleOf(hwnd);
  const DWORD kind = style & BS_TYPEMASK;
  RECT c;
  GetClientRect(hwnd, &c);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  const bool enabled = IsWindowEnabled(hwnd);
  if (kind == BS_OWNERDRAW) {
    UINT state = (d->pushed ? ODS_SELECTED : 0) | (d->focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    OwnerDraw(hwnd, dc, ODT_BUTTON, state);
    SelectObject(dc, oldFont);
    return;
  }
  const std::u16string t = TextOf(hwnd);
  SetBkMode(dc, TRANSPARENT);
  if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE)) {
    // The returned brush is not used, but the parent still gets its message; the text colour set
    // next overrides the parent's choice.
    ControlColor(hwnd, dc, WM_CTLCOLORBTN);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT r = c;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (kind == BS_DEFPUSHBUTTON) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&r, -1, -1);
    }
    // A push-like check box or radio button stays down while it is checked, not only while it is
    // pressed.
    const bool down = d->pushed || ((style & BS_PUSHLIKE) && d->check);
    DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    if (down) OffsetRect(&r, 1, 1);
    if (style & BS_BITMAP) DrawImage(dc, d->image, d->type, r, true);
    else DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (d->focused) {
      RECT f = c;
      InflateRect(&f, -4, -4);
      DrawFocusRect(dc, &f);
    }
    SelectObject(dc, oldFont);
    return;
  }
  HBRUSH bg = ControlColor(hwnd, dc, kind == BS_GROUPBOX ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN);
  // Set again because the parent may have changed the mode while answering the colour message.
  SetBkMode(dc, TRANSPARENT);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  if (kind == BS_GROUPBOX) {
    // The frame starts half a text line down so that its top edge runs through the middle of the
    // caption; with a tmHeight of 16 that is 8 pixels.
    RECT frame{c.left, c.top + tm.tmHeight / 2, c.right, c.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!t.empty()) {
      RECT tr{c.left + 8, c.top, c.right - 8, c.top + tm.tmHeight};
      // DT_CALCRECT draws nothing and only fits tr to the caption. back is then filled over the
      // frame, two pixels wider on each side, to leave a gap for the text.
      DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &tr, DT_SINGLELINE | DT_CALCRECT);
      RECT back{tr.left - 2, tr.top, tr.right + 2, tr.bottom};
      FillRect(dc, &back, bg);
      DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &tr, DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
    return;
  }
  FillRect(dc, &c, bg);
  const int box = 13;
  const bool leftText = (style & BS_LEFTTEXT) != 0;
  // The text block stands at the top, the bottom or (by default) the middle; the box beside its
  // first line, or in the middle of the control for centred text.
  RECT tr{leftText ? c.left : c.left + box + 4, c.top, leftText ? c.right - box - 4 : c.right, c.bottom};
  const UINT fmt = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  // Measured on a copy, since DT_CALCRECT overwrites the rectangle and tr still has to give the
  // full width available.
  RECT measured = tr;
  DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &measured, fmt | DT_CALCRECT);
  const int textH = std::min<int>(measured.bottom - measured.top, c.bottom - c.top);
  // BS_VCENTER is BS_TOP and BS_BOTTOM together, so it serves as the mask; both bits or neither
  // lead to the centred case.
  const DWORD vertical = style & BS_VCENTER;
  int by = c.top + (c.bottom - c.top - box) / 2;
  if (vertical == BS_TOP) {
    by = c.top + std::max(0, (static_cast<int>(tm.tmHeight) - box) / 2);
  } else if (vertical == BS_BOTTOM) {
    tr.top = c.bottom - textH;
    by = c.bottom - std::max<int>(box, (static_cast<int>(tm.tmHeight) + box) / 2);
  } else {
    tr.top = c.top + (c.bottom - c.top - textH) / 2;
  }
  tr.bottom = tr.top + textH;
  RECT b{leftText ? c.right - box : c.left, by, leftText ? c.right : c.left + box, by + box};
  // A disabled box is filled with the face colour, as a read-only field is.
  const int boxFill = enabled ? COLOR_WINDOW : COLOR_BTNFACE;
  if (IsRadioKind(kind)) {
    // A disabled circle and its dot are drawn grey, as a disabled check box's tick is.
    HPEN grey = enabled ? nullptr : CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ oldPen = SelectObject(dc, grey != nullptr ? static_cast<HGDIOBJ>(grey) : GetStockObject(BLACK_PEN));
    SelectObject(dc, GetSysColorBrush(boxFill));
    Ellipse(dc, b.left, b.top, b.right, b.bottom);
    if (d->check) {
      SelectObject(dc, enabled ? GetStockObject(BLACK_BRUSH) : GetSysColorBrush(COLOR_GRAYTEXT));
      Ellipse(dc, b.left + 4, b.top + 4, b.right - 4, b.bottom - 4);
    }
    SelectObject(dc, oldPen);
    if (grey != nullptr) DeleteObject(grey);
  } else if (IsCheckKind(kind)) {
    FillRect(dc, &b, GetSysColorBrush(d->check == BST_INDETERMINATE ? COLOR_BTNFACE : boxFill));
    RECT e = b;
    DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
    if (d->check) {
      HPEN grey = enabled ? nullptr : CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
      HGDIOBJ oldPen = SelectObject(dc, grey != nullptr ? static_cast<HGDIOBJ>(grey) : GetStockObject(BLACK_PEN));
      // The same tick is drawn three times, each one pixel lower, which makes the stroke three
      // pixels high.
      for (int i = 0; i < 3; ++i) {
        MoveToEx(dc, b.left + 3, b.top + 5 + i, nullptr);
        LineTo(dc, b.left + 5, b.top + 7 + i);
        LineTo(dc, b.left + 10, b.top + 2 + i);
      }
      SelectObject(dc, oldPen);
      if (grey != nullptr) DeleteObject(grey);
    }
  }
  DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &tr, fmt);
  if (d->focused) {
    // The focus frame follows the measured text width but ends at the text area's right side when
    // the text is wider.
    RECT f{tr.left, tr.top, std::min(measured.right, tr.right), tr.bottom};
    InflateRect(&f, 1, 0);
    DrawFocusRect(dc, &f);
  }
  SelectObject(dc, oldFont);
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ButtonData* d = DataAs<ButtonData>(hwnd);
  const DWORD style = StyleOf(hwnd);
  const DWORD kind = style & BS_TYPEMASK;
  switch (msg) {
    case WM_GETDLGCODE:
      if (kind == BS_GROUPBOX) return DLGC_STATIC;
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW || kind == BS_PUSHBOX) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadioKind(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    // A group box lets the mouse through so that the controls it surrounds can receive it.
    case WM_NCHITTEST: return kind == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case BM_GETCHECK: return (IsCheckKind(kind) || IsRadioKind(kind) || (style & BS_PUSHLIKE)) ? d->check : 0;
    case BM_SETCHECK: {
      UINT v = static_cast<UINT>(wParam);
      // Only the three-state kinds can hold the indeterminate value; the other kinds take it as
      // checked. Values above it become checked for every kind.
      if (v == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) v = BST_CHECKED;
      if (v > BST_INDETERMINATE) v = BST_CHECKED;
      if (!IsCheckKind(kind) && !IsRadioKind(kind)) return 0;
      if (d->check != v) {
        d->check = v;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      // A checked radio button is reached by Tab; the others of its group are not.
      if (IsRadioKind(kind)) {
        Window* w = Find(hwnd, false);
        // Click clears the other automatic buttons of the group and then checks the clicked one,
        // so the tab stop moves along with the mark.
        if (w) w->style = v ? (w->style | WS_TABSTOP) : (w->style & ~WS_TABSTOP);
      }
      return 0;
    }
    case BM_GETSTATE:
      // Check values 0 to 2 stay below BST_PUSHED (4) and BST_FOCUS (8), so the parts do not
      // overlap; a checked button with the focus gives 9.
      return d->check | (d->pushed ? BST_PUSHED : 0) | (d->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      d->pushed = wParam != 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case BM_SETSTYLE: {
      Window* w = Find(hwnd, false);
      // The button styles fill the low 16 bits; the upper half, which holds the WS_ bits, is kept.
      if (w) w->style = (w->style & 0xFFFF0000u) | (static_cast<DWORD>(wParam) & 0xFFFF);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_SETIMAGE: {
      HANDLE old = d->image;
      d->image = reinterpret_cast<HANDLE>(lParam);
      d->type = static_cast<UINT>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(d->image);
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd)) return 0;
      // Replays a press and release at (0, 0), so the click takes the same path as one by mouse,
      // including focus, repainting and Click.
      SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (kind == BS_GROUPBOX) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      d->tracking = true;
      d->pushed = true;
      // Capture brings the release here even when the pointer has left the button.
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONUP: {
      if (!d->tracking) return 0;
      d->tracking = false;
      // The old value is saved before the reset: if the focus was lost during the press,
      // WM_KILLFOCUS has already cleared pushed and the release makes no click.
      const bool was = d->pushed;
      d->pushed = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      InvalidateRect(hwnd, nullptr, TRUE);
      RECT c;
      GetClientRect(hwnd, &c);
      // Under capture the coordinates can be negative, so they are read as signed values; a
      // release outside the client area makes no click.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (was && PtInRect(&c, p)) Click(hwnd);
      return 0;
    }
    case WM_KEYDOWN:
      // A greyed button takes no key, as it takes no click.
      if (wParam == VK_SPACE && kind != BS_GROUPBOX && IsWindowEnabled(hwnd)) {
        d->pushed = true;
        d->tracking = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      // A release clicks only if tracking recorded an earlier press. The flags are cleared before
      // Click, because the parent's handler may destroy the button and d with it.
      if (wParam == VK_SPACE && d->tracking && IsWindowEnabled(hwnd)) {
        d->tracking = false;
        d->pushed = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        Click(hwnd);
      }
      return 0;
    case WM_CHAR: return 0;
    case WM_SETFOCUS:
      d->focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      if (style & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      d->focused = false;
      d->pushed = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      if (style & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintButton(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace qv::platform::ui
