// Tooltips and the extended combo box.
//
// A tooltip watches its tools' mouse messages (relayed, or seen by subclassing the tool's
// window), waits the initial delay of the platform clock, asks for a callback text and shows
// itself below the cursor until the automatic-pop delay or the mouse leaves.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/commctrl.h"
#include "platform/input.h"
#include "ui/common_internal.h"
#include "ui/ui_internal.h"

using namespace qv::platform::ui;

namespace {

// Keeps a list of tools per tooltip window and turns the mouse messages relayed to it into a timed
// popup; a second control wraps an ordinary combo box and draws an image beside it. A mouse move
// relayed through TTM_RELAYEVENT picks the tool, the show timer leads to Show, and the pop timer,
// a click or a leave leads to Hide. TipData::current links these steps as an index into tools, so
// removing a tool must adjust it. The extended combo passes CB_ messages to its child and keeps
// its own items vector in step with the child's rows by position.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  // Holds a window handle instead of a number when flags has TTF_IDISHWND; ToolWindow and ToolAt
  // cast it back.
  UINT_PTR id = 0;
  RECT rect{};
  std::u16string text;
  // Set when the text was given as LPSTR_TEXTCALLBACKW; text then stays empty and TipText asks the
  // tool's window at each showing.
  bool callback = false;
  LPARAM param = 0;
};

struct TipData : WindowData {
  std::vector<Tool> tools;
  // Zero or less means no limit and a single line; a positive value makes both Show and DrawTip
  // break the text into lines.
  int maxWidth = -1;
  // In milliseconds. The defaults are the same values that TTM_SETDELAYTIME puts back for a
  // negative time.
  int initial = 500, autopop = 5000, reshow = 100;
  bool active = true;
  // An index into tools, or -1 for none. It stays set after the tip has popped, so moving on
  // inside the same tool does not start the show timer again.
  int current = -1;  // the tool under the mouse
  bool shown = false;
};

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// Properties kept on the tool's window: the procedure it had before Subclass, and the tooltip that
// receives its mouse messages. There is one pair per window, so one tooltip at a time can hold a
// window.
constexpr const char16_t* kTipOldProc = u"QvTipOldProc";
constexpr const char16_t* kTipOwner = u"QvTipOwner";
constexpr UINT kMouseLeave = 0x02A3;  // WM_MOUSELEAVE, for callers that relay it

// The window whose mouse messages belong to the tool: the tool itself when id is a handle,
// otherwise the window that contains its rectangle.
HWND ToolWindow(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd; }

// Runs in place of the tool window's own procedure: it first relays mouse messages to the tooltip,
// then passes every message on to the previous procedure, so the tool behaves as before.
LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Both properties are read up front because the WM_NCDESTROY branch removes them while the final
  // call still needs old.
  auto old = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kTipOldProc));
  HWND tip = static_cast<HWND>(GetPropW(hwnd, kTipOwner));
  if (tip && ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == kMouseLeave)) {
    MSG m{hwnd, msg, wParam, lParam, 0, {}};
    // SendMessageW returns after the tooltip has handled the event, so a MSG on the stack lives
    // long enough.
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  // This is the last message a window gets, so the hook and its properties are taken off here even
  // if the tooltip never removes the tool.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    RemovePropW(hwnd, kTipOldProc);
    RemovePropW(hwnd, kTipOwner);
  }
  return old ? CallWindowProcW(old, hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A window that already carries the property is left alone. Without that check a second tool on
// the same window would save SubclassProc as its own old procedure, and the calls would recurse
// without end.
void Subclass(HWND tip, HWND target) {
  if (!IsWindow(target) || GetPropW(target, kTipOldProc)) return;
  // The properties go on before the procedure is swapped, so SubclassProc finds them from its
  // first message.
  SetPropW(target, kTipOldProc, reinterpret_cast<HANDLE>(GetWindowLongPtrW(target, GWLP_WNDPROC)));
  SetPropW(target, kTipOwner, tip);
  SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc));
}

// Does nothing unless this tooltip is the one recorded as owner, so a tooltip cannot take down a
// hook that another one placed.
void Unsubclass(HWND tip, HWND target) {
  if (!IsWindow(target) || GetPropW(target, kTipOwner) != tip) return;
  if (GetWindowLongPtrW(target, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(SubclassProc))
    SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(target, kTipOldProc)));
  RemovePropW(target, kTipOldProc);
  RemovePropW(target, kTipOwner);
}

// Sends WM_NOTIFY to the tool's hwnd member, not to ToolWindow. hdr may be the first member of a
// larger structure, as in TipText, where the receiver writes its answer into that structure. A
// tool without a window answers 0.
LRESULT TellTool(HWND tip, const Tool& t, UINT code, NMHDR* hdr) {
  hdr->hwndFrom = tip;
  hdr->idFrom = t.id;
  hdr->code = code;
  return t.hwnd ? SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(hdr)) : 0;
}

// Stops both timers even when nothing is on screen, which is how a pending show is cancelled.
// Callers change d.current after this call, because TTN_POP goes to the tool it still names.
void Hide(HWND tip, TipData& d) {
  KillTimer(tip, kShowTimer);
  KillTimer(tip, kPopTimer);
  if (!d.shown) return;
  d.shown = false;
  ShowWindow(tip, SW_HIDE);
  if (d.current >= 0 && d.current < static_cast<int>(d.tools.size())) {
    NMHDR h{};
    TellTool(tip, d.tools[static_cast<size_t>(d.current)], TTN_POP, &h);
  }
}

// Gives the stored text, or asks the tool for one. An empty result makes Show leave the tip
// hidden.
std::u16string TipText(HWND tip, TipData& d, int i) {
  Tool& t = d.tools[static_cast<size_t>(i)];
  if (!t.callback) return t.text;
  NMTTDISPINFOW n{};
  n.lParam = t.param;
  n.uFlags = t.flags;
  TellTool(tip, t, TTN_GETDISPINFOW, &n.hdr);
  std::u16string text;
  // A pointer set by the tool wins; a resource identifier gives an empty text; with no pointer the
  // szText array is used, up to its first zero or all 80 characters when it has none.
  if (n.lpszText && n.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(n.lpszText)) text = FromPtr(n.lpszText);
  else if (!n.lpszText || n.lpszText == LPSTR_TEXTCALLBACKW) text.assign(n.szText, std::find(n.szText, n.szText + 80, u'\0'));
  return text;
}

// Runs when the show timer fires. The index is checked again here because tools may have changed
// while the timer was waiting.
void Show(HWND tip, TipData& d) {
  if (d.current < 0 || d.current >= static_cast<int>(d.tools.size()) || !d.active) return;
  const Tool& t = d.tools[static_cast<size_t>(d.current)];
  // Without TTS_ALWAYSTIP only the active window's tools show tips.
  if (!(StyleOf(tip) & TTS_ALWAYSTIP) && GetActiveWindow() != RootOf(ToolWindow(t))) return;
  std::u16string text = TipText(tip, d, d.current);
  // Asking for the text runs the tool's code, which may have destroyed the tip, so the window is
  // checked before it is used.
  if (text.empty() || !IsWindow(tip)) return;
  SetWindowTextW(tip, text.c_str());
  HDC dc = GetDC(tip);
  HGDIOBJ old = SelectObject(dc, ControlFont(tip));
  // DT_CALCRECT draws nothing and writes the needed size back into r. Without a limit, 10000 is
  // just a width that a single line is unlikely to reach.
  RECT r{0, 0, d.maxWidth > 0 ? d.maxWidth : 10000, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_NOPREFIX | (d.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(tip, dc);
  POINT at{};
  GetCursorPos(&at);
  d.shown = true;
  // The added 8 and 6 pixels are the margins DrawTip takes off again, 4 at each side and 3 above
  // and below. A text of 100 by 16 with the cursor at (300, 200) gives a window of 108 by 22 at
  // (300, 220). SWP_NOACTIVATE leaves the active window as it is.
  SetWindowPos(tip, HWND_TOPMOST, at.x, at.y + 20, r.right - r.left + 8, r.bottom - r.top + 6, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  NMHDR h{};
  TellTool(tip, t, TTN_SHOW, &h);
  SetTimer(tip, kPopTimer, static_cast<UINT>(d.autopop), nullptr);
}

// The first match in the order of adding wins. A tool that is a window matches on its handle
// alone; a rectangle tool also needs pt, in the coordinates of hwnd, inside its rectangle.
int ToolAt(const TipData& d, HWND hwnd, POINT pt) {
  for (size_t i = 0; i < d.tools.size(); ++i) {
    const Tool& t = d.tools[i];
    if ((t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) == hwnd : t.hwnd == hwnd && PtInRect(&t.rect, pt))
      return static_cast<int>(i);
  }
  return -1;
}

// A tool is known by its hwnd and id together, so the same id may be used under different windows.
int FindTool(const TipData& d, const TTTOOLINFOW* info) {
  for (size_t i = 0; i < d.tools.size(); ++i)
    if (d.tools[i].hwnd == info->hwnd && d.tools[i].id == info->uId) return static_cast<int>(i);
  return -1;
}

// Draws the window text that Show stored, so painting does not ask the tool again. The buffer
// limits it to 1023 characters.
void DrawTip(HWND hwnd, HDC dc, const RECT& c) {
  TipData* d = DataAs<TipData>(hwnd);
  HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
  FillRect(dc, &c, b);
  DeleteObject(b);
  FrameRect(dc, &c, GetSysColorBrush(COLOR_WINDOWFRAME));
  WCHAR buf[1024] = {};
  GetWindowTextW(hwnd, buf, 1024);
  const std::u16string text = FromPtr(buf);
  RECT r{c.left + 4, c.top + 3, c.right - 4, c.bottom - 3};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_NOPREFIX | (d && d->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
}

// ---- ComboBoxEx32 --------------------------------------------------------------------------

struct ExItem {
  std::u16string text;
  // -1 stands for no image; DrawComboEx falls back from selectedImage to image.
  int image = -1, selectedImage = -1, overlay = -1, indent = 0;
  LPARAM param = 0;
};

// items[i] describes row i of the child combo, so a change to the rows of one has to be made in
// the other as well.
struct ComboExData : WindowData {
  HWND combo = nullptr;
  HIMAGELIST images = nullptr;
  std::vector<ExItem> items;
};

// The room kept left of the child: a 16-pixel image takes 20, and without a list the child starts
// at 0.
int ImageWidth(const ComboExData& d) {
  int cx = 0, cy = 0;
  return d.images && ImageList_GetIconSize(d.images, &cx, &cy) ? cx + 4 : 0;
}

void LayoutComboEx(HWND hwnd, ComboExData& d) {
  if (!d.combo) return;
  RECT c;
  GetClientRect(hwnd, &c);
  const int x = ImageWidth(d);
  // A combo box's window height includes its drop-down list, so at least 150 is asked for even
  // when the outer window is just one line high. The width stays at 1 or more when the images fill
  // the window.
  MoveWindow(d.combo, x, 0, std::max<LONG>(1, c.right - x), std::max<LONG>(c.bottom, 150), TRUE);
}

void DrawComboEx(HWND hwnd, HDC dc, const RECT& c) {
  ComboExData* d = DataAs<ComboExData>(hwnd);
  FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
  if (!d || !d->images || !d->combo) return;
  const int sel = static_cast<int>(SendMessageW(d->combo, CB_GETCURSEL, 0, 0));
  if (sel < 0 || sel >= static_cast<int>(d->items.size())) return;
  const ExItem& item = d->items[static_cast<size_t>(sel)];
  int cx = 0, cy = 0;
  ImageList_GetIconSize(d->images, &cx, &cy);
  const int image = item.selectedImage >= 0 ? item.selectedImage : item.image;
  // Centred vertically: a 16-pixel image in a height of 22 starts at 3. An image taller than the
  // window starts at 0.
  if (image >= 0) ImageList_Draw(d->images, image, dc, 1, std::max(0, (static_cast<int>(c.bottom) - cy) / 2), ILD_NORMAL);
}

}  // namespace

namespace qv::platform::ui {

LRESULT TooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TipData* d = DataAs<TipData>(hwnd);
  if (!d) return 0;
  switch (msg) {
    case TTM_ADDTOOLW: {
      const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
      // Accepts the shorter structure that ends before lParam; param is then left at 0 by the
      // second size check below.
      if (!info || info->cbSize < offsetof(TTTOOLINFOW, lParam)) return FALSE;
      Tool t;
      t.flags = info->uFlags;
      t.hwnd = info->hwnd;
      t.id = info->uId;
      t.rect = info->rect;
      if (info->lpszText == LPSTR_TEXTCALLBACKW) t.callback = true;
      else if (info->lpszText && !IS_INTRESOURCE(info->lpszText)) t.text = FromPtr(info->lpszText);
      if (info->cbSize >= offsetof(TTTOOLINFOW, lpReserved)) t.param = info->lParam;
      if (t.flags & TTF_SUBCLASS) Subclass(hwnd, ToolWindow(t));
      d->tools.push_back(std::move(t));
      return TRUE;
    }
    case TTM_DELTOOLW: {
      const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
      if (!info) return 0;
      const int i = FindTool(*d, info);
      if (i < 0) return 0;
      // Hide has to run while the tool is still in the list, since it notifies the tool at
      // d->current. Deleting an earlier tool shifts the rest down: with current at 3, removing
      // tool 1 makes it 2.
      if (i == d->current) Hide(hwnd, *d), d->current = -1;
      else if (i < d->current) --d->current;
      // A copy, because the erase destroys the element and its flags and window are needed
      // afterwards.
      const Tool t = d->tools[static_cast<size_t>(i)];
      d->tools.erase(d->tools.begin() + i);
      if (t.flags & TTF_SUBCLASS) {
        // Several rectangle tools can share one window, so the hook stays until the last
        // subclassing tool on that window is gone.
        const bool stillUsed = std::any_of(d->tools.begin(), d->tools.end(), [&](const Tool& o) {
          return (o.flags & TTF_SUBCLASS) && ToolWindow(o) == ToolWindow(t);
        });
        if (!stillUsed) Unsubclass(hwnd, ToolWindow(t));
      }
      return 0;
    }
    case TTM_UPDATETIPTEXTW: {
      const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
      const int i = info ? FindTool(*d, info) : -1;
      if (i < 0) return 0;
      Tool& t = d->tools[static_cast<size_t>(i)];
      t.callback = info->lpszText == LPSTR_TEXTCALLBACKW;
      t.text = !t.callback && info->lpszText && !IS_INTRESOURCE(info->lpszText) ? FromPtr(info->lpszText) : u"";
      return 0;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(d->tools.size());
    case TTM_SETMAXTIPWIDTH: {
      const int before = d->maxWidth;
      d->maxWidth = static_cast<int>(lParam);
      return before;
    }
    case TTM_GETMAXTIPWIDTH: return d->maxWidth;
    case TTM_SETDELAYTIME: {
      // The time is a signed 16-bit value, so it reaches 32767 at most, and -1 asks for the
      // default.
      const int ms = static_cast<int>(static_cast<SHORT>(LOWORD(lParam)));
      const int base = ms < 0 ? 500 : ms;
      switch (wParam) {
        // One time sets all three: 200 gives 200 initial, 2000 autopop and 40 reshow.
        case TTDT_AUTOMATIC: d->initial = base, d->autopop = base * 10, d->reshow = base / 5; break;
        case TTDT_INITIAL: d->initial = ms < 0 ? 500 : ms; break;
        case TTDT_AUTOPOP: d->autopop = ms < 0 ? 5000 : ms; break;
        case TTDT_RESHOW: d->reshow = ms < 0 ? 100 : ms; break;
        default: break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      return wParam == TTDT_AUTOPOP ? d->autopop : wParam == TTDT_RESHOW ? d->reshow : d->initial;
    case TTM_ACTIVATE:
      d->active = wParam != 0;
      if (!d->active) Hide(hwnd, *d);
      return 0;
    case TTM_POP: Hide(hwnd, *d); return 0;
    case TTM_RELAYEVENT: {
      const auto* m = reinterpret_cast<const MSG*>(lParam);
      if (!m) return 0;
      if (m->message == WM_MOUSEMOVE) {
        const int i = ToolAt(*d, m->hwnd, POINT{GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)});
        // Moves within the same tool, or still outside all tools, leave the timers running as they
        // are.
        if (i == d->current) return 0;
        Hide(hwnd, *d);
        d->current = i;
        // A delay of 0 becomes 1, so the tip still comes through WM_TIMER and not from inside the
        // relayed message.
        if (i >= 0) SetTimer(hwnd, kShowTimer, static_cast<UINT>(std::max(1, d->initial)), nullptr);
      } else if (m->message == kMouseLeave) {
        Hide(hwnd, *d);
        d->current = -1;
      } else if (m->message != WM_MOUSEWHEEL) {
        // A click or other mouse message hides the tip but keeps current, so it does not come back
        // until the mouse has left this tool.
        Hide(hwnd, *d);
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kShowTimer) {
        // Window timers repeat until killed, and the tip should be shown once per entry into a
        // tool.
        KillTimer(hwnd, kShowTimer);
        Show(hwnd, *d);
      } else if (wParam == kPopTimer) {
        Hide(hwnd, *d);
      }
      return 0;
    // The tool windows can outlive the tooltip, so their procedures are restored before its handle
    // goes away.
    case WM_DESTROY:
      for (const Tool& t : d->tools)
        if (t.flags & TTF_SUBCLASS) Unsubclass(hwnd, ToolWindow(t));
      return 0;
    // Lets the mouse reach the window below, so the tip does not take the mouse from the tool it
    // describes.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, DrawTip); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT ComboBoxExProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ComboExData* d = DataAs<ComboExData>(hwnd);
  if (!d) return 0;
  // The CB_ messages are forwarded before the switch. Clearing and deleting are applied to items
  // too, so the positions still agree.
  if (msg >= CB_GETEDITSEL && msg <= CB_SETDROPPEDWIDTH && d->combo) {
    if (msg == CB_RESETCONTENT) d->items.clear();
    if (msg == CB_DELETESTRING && wParam < d->items.size()) d->items.erase(d->items.begin() + static_cast<long>(wParam));
    const LRESULT r = SendMessageW(d->combo, msg, wParam, lParam);
    // A combo sends no CBN_SELCHANGE for a selection set by message, so the image beside it is
    // refreshed here.
    if (msg == CB_SETCURSEL) InvalidateRect(hwnd, nullptr, TRUE);
    return r;
  }
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The kind of the inner combo follows the outer style bits; with none given it is a
      // drop-down list.
      const DWORD kind = cs->style & (CBS_DROPDOWN | CBS_DROPDOWNLIST | CBS_SIMPLE);
      d->combo = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | (kind ? kind : CBS_DROPDOWNLIST),
                                 0, 0, cs->cx, std::max(cs->cy, 150), hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetDlgCtrlID(hwnd))), nullptr, nullptr);
      LayoutComboEx(hwnd, *d);
      return d->combo ? 0 : -1;
    }
    case WM_SIZE: LayoutComboEx(hwnd, *d); return 0;
    case WM_SETFONT:
      if (d->combo) SendMessageW(d->combo, WM_SETFONT, wParam, lParam);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
      if (d->combo) SetFocus(d->combo);
      return 0;
    case WM_ENABLE:
      if (d->combo) EnableWindow(d->combo, wParam ? TRUE : FALSE);
      return 0;
    case WM_COMMAND:
      // The inner combo's notifications reach the parent as the extended combo's own.
      if (reinterpret_cast<HWND>(lParam) == d->combo) {
        // A choice made by the user arrives here and not as CB_SETCURSEL, and the image has to
        // follow it too.
        if (HIWORD(wParam) == CBN_SELCHANGE) InvalidateRect(hwnd, nullptr, TRUE);
        if (HWND parent = GetParent(hwnd))
          return SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), HIWORD(wParam)), reinterpret_cast<LPARAM>(hwnd));
      }
      return 0;
    case CBEM_GETCOMBOCONTROL: return reinterpret_cast<LRESULT>(d->combo);
    // Hands the previous list back to the caller without destroying it. The layout is redone
    // because the image width moves the child.
    case CBEM_SETIMAGELIST: {
      HIMAGELIST before = d->images;
      d->images = reinterpret_cast<HIMAGELIST>(lParam);
      LayoutComboEx(hwnd, *d);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(before);
    }
    case CBEM_GETIMAGELIST: return reinterpret_cast<LRESULT>(d->images);
    case CBEM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const COMBOBOXEXITEMW*>(lParam);
      if (!item || !d->combo) return -1;
      ExItem e;
      if ((item->mask & CBEIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACKW) e.text = FromPtr(item->pszText);
      if (item->mask & CBEIF_IMAGE) e.image = item->iImage;
      if (item->mask & CBEIF_SELECTEDIMAGE) e.selectedImage = item->iSelectedImage;
      if (item->mask & CBEIF_OVERLAY) e.overlay = item->iOverlay;
      if (item->mask & CBEIF_INDENT) e.indent = item->iIndent;
      if (item->mask & CBEIF_LPARAM) e.param = item->lParam;
      const int n = static_cast<int>(d->items.size());
      // A negative or too large position appends: with 3 items, 7 becomes 3.
      const int at = item->iItem < 0 || item->iItem > n ? n : static_cast<int>(item->iItem);
      const LRESULT r = SendMessageW(d->combo, CB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(e.text.c_str()));
      // A failed insert leaves items untouched. On success the row the combo reports is used for
      // the vector, which keeps both lists aligned.
      if (r < 0) return -1;
      SendMessageW(d->combo, CB_SETITEMDATA, static_cast<WPARAM>(r), e.param);
      d->items.insert(d->items.begin() + r, std::move(e));
      return r;
    }
    case CBEM_SETITEMW:
    case CBEM_GETITEMW: {
      auto* item = reinterpret_cast<COMBOBOXEXITEMW*>(lParam);
      if (!item) return FALSE;
      // Position -1 means the selected item; with no selection the index stays negative and the
      // call fails.
      const INT_PTR i = item->iItem == -1 ? SendMessageW(d->combo, CB_GETCURSEL, 0, 0) : item->iItem;
      if (i < 0 || i >= static_cast<INT_PTR>(d->items.size())) return FALSE;
      ExItem& e = d->items[static_cast<size_t>(i)];
      if (msg == CBEM_SETITEMW) {
        if ((item->mask & CBEIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACKW) {
          e.text = FromPtr(item->pszText);
          // A combo box has no message to change a row's text, so the row is deleted and inserted
          // again. That loses its item data and perhaps the selection, so both are put back. These
          // messages go straight to the child and so bypass the forwarding above, which would
          // erase the entry from items.
          const int sel = static_cast<int>(SendMessageW(d->combo, CB_GETCURSEL, 0, 0));
          SendMessageW(d->combo, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
          SendMessageW(d->combo, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(e.text.c_str()));
          SendMessageW(d->combo, CB_SETITEMDATA, static_cast<WPARAM>(i), e.param);
          if (sel >= 0) SendMessageW(d->combo, CB_SETCURSEL, static_cast<WPARAM>(sel), 0);
        }
        if (item->mask & CBEIF_IMAGE) e.image = item->iImage;
        if (item->mask & CBEIF_SELECTEDIMAGE) e.selectedImage = item->iSelectedImage;
        if (item->mask & CBEIF_OVERLAY) e.overlay = item->iOverlay;
        if (item->mask & CBEIF_INDENT) e.indent = item->iIndent;
        if (item->mask & CBEIF_LPARAM) {
          e.param = item->lParam;
          SendMessageW(d->combo, CB_SETITEMDATA, static_cast<WPARAM>(i), e.param);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
      }
      if ((item->mask & CBEIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // Leaves room for the terminator: "Hello" with cchTextMax 4 is returned as "Hel".
        const size_t k = std::min(e.text.size(), static_cast<size_t>(item->cchTextMax) - 1);
        std::copy(e.text.begin(), e.text.begin() + static_cast<long>(k), item->pszText);
        item->pszText[k] = 0;
      }
      if (item->mask & CBEIF_IMAGE) item->iImage = e.image;
      if (item->mask & CBEIF_SELECTEDIMAGE) item->iSelectedImage = e.selectedImage;
      if (item->mask & CBEIF_OVERLAY) item->iOverlay = e.overlay;
      if (item->mask & CBEIF_INDENT) item->iIndent = e.indent;
      if (item->mask & CBEIF_LPARAM) item->lParam = e.param;
      return TRUE;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, DrawComboEx); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace qv::platform::ui
