// Message boxes: every box is recorded. When the test driver has an action queued for a modal
// loop, or a person is at the screen, the box is a real modal dialog (icon, wrapped text,
// buttons); otherwise the responder answers at once (by default the box's first button).
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/ui_driver.h"
#include "ui/ui_internal.h"

namespace {

// Answers MessageBoxW and MessageBoxA and keeps a record of what was asked. MessageBoxA widens its
// texts and calls MessageBoxW, which stores the record, copies the responder, then runs ShowBox or
// takes the answer from the responder or the first button. ShowBox builds a dialog template with
// placeholder sizes; BoxProc calls Layout on WM_INITDIALOG to give the controls their real places.
// g_lock guards g_shown and g_responder and is released before a box or responder runs, since
// either may come back here.
std::mutex g_lock;
std::vector<qv::platform::MessageBoxRecord> g_shown;
qv::platform::MessageBoxResponder g_responder;

struct ButtonSpec {
  int id;
  const char16_t* text;
};

// The order counts: the first entry is the answer when no responder is set, and the MB_DEFBUTTON
// bits index into this list. The list is never empty, which front() and size() - 1 elsewhere
// depend on.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, u"Cancel"}, {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"}};
    default: return {{IDOK, u"OK"}};
  }
}

int FirstButton(UINT type) { return ButtonsOf(type).front().id; }

constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;

// Lives on ShowBox's stack and only borrows the record; both outlast the dialog because ShowBox
// stays in the modal loop until the box ends.
struct BoxState {
  const qv::platform::MessageBoxRecord* record;
  std::vector<ButtonSpec> buttons;
};

bool HasButton(const BoxState& s, int id) {
  return std::any_of(s.buttons.begin(), s.buttons.end(), [&](const ButtonSpec& b) { return b.id == id; });
}

void DrawIcon(HDC dc, const RECT& r, UINT icon) {
  // Blue with "i" is the fallback, so an icon value not tested below is drawn as information; the
  // question mark keeps the blue fill.
  COLORREF fill = RGB(0, 0, 192);
  const char16_t* mark = u"i";
  if (icon == MB_ICONERROR) fill = RGB(200, 0, 0), mark = u"X";
  else if (icon == MB_ICONQUESTION) mark = u"?";
  else if (icon == MB_ICONWARNING) fill = RGB(230, 190, 0), mark = u"!";
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  if (icon == MB_ICONWARNING) {
    // For a 32 by 32 rectangle at the origin the corners are (16,0), (31,31) and (0,31); right and
    // bottom lie just outside the area, hence the - 1.
    const POINT tri[3] = {{(r.left + r.right) / 2, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    Polygon(dc, tri, 3);
  } else {
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  }
  // The old objects go back into the DC first: a brush must not be deleted while it is still
  // selected.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  RECT t = r;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, icon == MB_ICONWARNING ? RGB(0, 0, 0) : RGB(255, 255, 255));
  DrawTextW(dc, mark, 1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Lays the box out in pixels once its font is known: icon, text wrapped to a width, buttons
// centred below.
void Layout(HWND box, const BoxState& s) {
  HWND text = GetDlgItem(box, kTextId);
  HWND icon = GetDlgItem(box, kIconId);
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  // 330 is the width to wrap at; DT_CALCRECT draws nothing and replaces right and bottom with the
  // measured size.
  RECT t{0, 0, 330, 0};
  const std::u16string& body = s.record->text;
  DrawTextW(dc, body.c_str(), static_cast<int>(body.size()), &t, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  const int margin = 12, iconSize = icon ? 32 : 0, buttonW = 75, buttonH = 23, gap = 6;
  const int textX = margin + (icon ? iconSize + margin : 0);
  const int textH = std::max<int>(t.bottom, 8);
  const int bodyH = std::max(iconSize, textH);
  // Two buttons take 2 * 81 - 6 = 156 pixels. With no icon and text measured at 200 by 13, the
  // client area is max(224, 180) = 224 wide and 12 + 13 + 12 + 23 + 12 = 72 high, and the buttons
  // start at x = 34 and x = 115.
  const int buttonsW = static_cast<int>(s.buttons.size()) * (buttonW + gap) - gap;
  const int clientW = std::max(textX + static_cast<int>(t.right) + margin, buttonsW + 2 * margin);
  const int buttonsY = margin + bodyH + margin;
  const int clientH = buttonsY + buttonH + margin;
  if (icon) MoveWindow(icon, margin, margin, iconSize, iconSize, FALSE);
  MoveWindow(text, textX, margin + (bodyH - textH) / 2, t.right + 2, textH, FALSE);
  int x = (clientW - buttonsW) / 2;
  for (const auto& b : s.buttons) {
    MoveWindow(GetDlgItem(box, b.id), x, buttonsY, buttonW, buttonH, FALSE);
    x += buttonW + gap;
  }
  RECT frame{0, 0, clientW, clientH};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE)));
  // Centred on the owner, or on the screen.
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (HWND owner = GetWindow(box, GW_OWNER)) GetWindowRect(owner, &area);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  // The clamp to 0 keeps the caption reachable when the box is larger than its owner: an owner
  // spanning 0 to 100 and a box 200 wide would give x = -50.
  SetWindowPos(box, nullptr, std::max<int>(0, (area.left + area.right - w) / 2), std::max<int>(0, (area.top + area.bottom - h) / 2), w, h,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR BoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the state, so the handlers for messages that might come
  // earlier test it.
  auto* s = reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<BoxState*>(lParam);
      SetWindowLongPtrW(box, DWLP_USER, lParam);
      Layout(box, *s);
      if (s->record->type & MB_SETFOREGROUND) SetForegroundWindow(box);
      // MB_DEFBUTTON2 is 0x100 and gives index 1. An index past the end falls back to the last
      // button: MB_DEFBUTTON4 on a Yes/No box gives min(3, 1) = 1, which is No.
      const size_t def = std::min<size_t>((s->record->type & MB_DEFMASK) >> 8, s->buttons.size() - 1);
      SendMessageW(box, DM_SETDEFID, static_cast<WPARAM>(s->buttons[def].id), 0);
      SetFocus(GetDlgItem(box, s->buttons[def].id));
      // FALSE tells the dialog code that the focus has been set here; TRUE would let it move the
      // focus to its own choice.
      return FALSE;
    }
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!s || !di || di->CtlID != static_cast<UINT>(kIconId)) return FALSE;
      DrawIcon(di->hDC, di->rcItem, s->record->type & MB_ICONMASK);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!s) return FALSE;
      int id = LOWORD(wParam);
      // Escape and the close box answer Cancel where the box has one, OK on a box of OK alone.
      if (id == IDCANCEL && !HasButton(*s, IDCANCEL)) {
        // A Yes/No box has no neutral answer, so Escape is swallowed and the box stays open.
        if ((s->record->type & MB_TYPEMASK) != MB_OK) return TRUE;
        id = IDOK;
      }
      // Commands from other ids, such as the static text, must not end the box with a result the
      // caller never offered.
      if (HasButton(*s, id)) EndDialog(box, id);
      return TRUE;
    }
    default: return FALSE;
  }
}

int ShowBox(const qv::platform::MessageBoxRecord& record) {
  BoxState state{&record, ButtonsOf(record.type)};
  qv::platform::DialogTemplate t;
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  t.exStyle = (record.type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
  t.pointSize = 8;
  t.typeface = u"MS Shell Dlg";
  // Placeholder sizes in dialog units, like the 10 by 10 of each item; Layout replaces them in
  // pixels before the modal loop starts.
  t.cx = 100;
  t.cy = 50;
  t.title = record.caption;
  auto item = [&](WORD cls, std::u16string text, int id, DWORD style) {
    qv::platform::DialogItem i;
    i.windowClass = qv::platform::DialogField::Ordinal(cls);
    i.text = qv::platform::DialogField::Text(std::move(text));
    i.id = static_cast<DWORD>(id);
    i.style = style | WS_CHILD | WS_VISIBLE;
    i.cx = 10;
    i.cy = 10;
    t.items.push_back(std::move(i));
  };
  // Without icon bits the item is left out; Layout then finds no icon control and starts the text
  // at the left margin.
  if (record.type & MB_ICONMASK) item(kDialogClassStatic, u"", kIconId, SS_OWNERDRAW);
  item(kDialogClassStatic, record.text, kTextId, SS_NOPREFIX | ((record.type & (MB_RIGHT | MB_RTLREADING)) ? SS_RIGHT : SS_LEFT));
  // Must pick the same button as WM_INITDIALOG does, or the drawn default and the one Enter
  // presses would differ.
  const size_t def = (record.type & MB_DEFMASK) >> 8;
  for (size_t i = 0; i < state.buttons.size(); ++i)
    item(kDialogClassButton, state.buttons[i].text, state.buttons[i].id,
         WS_TABSTOP | (i == std::min(def, state.buttons.size() - 1) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0));
  // Callers may pass a child control, so the owner is its top-level window. A null or dead handle
  // gives a box without owner, centred on the screen.
  HWND owner = record.owner && IsWindow(record.owner) ? GetAncestor(record.owner, GA_ROOT) : nullptr;
  HWND box = qv::platform::ui::CreateDialogFrom(nullptr, t, owner, BoxProc, reinterpret_cast<LPARAM>(&state));
  // 0 is no button id, so a caller can tell that the box could not be created.
  if (!box) return 0;
  const INT_PTR r = qv::platform::ui::RunModalLoop(box, owner);
  return static_cast<int>(r);
}

}  // namespace

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  // Only a null caption becomes "Error"; an empty one stays empty.
  qv::platform::MessageBoxRecord record{hWnd, lpText ? lpText : u"", lpCaption ? lpCaption : u"Error",
                                        uType};
  qv::platform::MessageBoxResponder responder;
  {
    // Recorded before the answer is known, so the box is already in the list while it is open, and
    // a nested box comes after its outer one.
    std::lock_guard<std::mutex> lock(g_lock);
    g_shown.push_back(record);
    responder = g_responder;
  }
  // A driver waiting to act, or a person at the screen, gets the real box.
  if (qv::platform::ui::PendingModalActions() > 0 || qv::platform::ui::UserPresent()) return ShowBox(record);
  // The responder runs unlocked: it may show another box.
  return responder ? responder(record) : FirstButton(uType);
}

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  std::u16string text = qv::U16FromCodePage(CP_ACP, lpText ? lpText : "");
  std::u16string caption = qv::U16FromCodePage(CP_ACP, lpCaption ? lpCaption : "Error");
  return MessageBoxW(hWnd, text.c_str(), caption.c_str(), uType);
}

namespace qv::platform {

void SetMessageBoxResponder(MessageBoxResponder responder) {
  // Takes effect with the next box: a call already under way works with its own copy. An empty
  // responder brings back the first-button answer.
  std::lock_guard<std::mutex> lock(g_lock);
  g_responder = std::move(responder);
}

std::vector<MessageBoxRecord> ShownMessageBoxes() {
  // Returns a copy, so the caller can walk it while other threads add boxes.
  std::lock_guard<std::mutex> lock(g_lock);
  return g_shown;
}

void ClearShownMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_shown.clear();
}

}  // namespace qv::platform
