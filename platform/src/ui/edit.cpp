// The edit control: one or more lines, password, number-only and read-only forms, a limit,
// the selection and the change notifications.
#include <algorithm>
#include <cstdlib>

#include "ui/ui_internal.h"

namespace qv::platform::ui {
namespace {

// Runs the edit control: EditProc receives the messages, looks up the state kept with the window
// and changes the text, the selection or the settings. Typing, deleting and EM_REPLACESEL go
// through Replace, which filters and clips the new text, collapses the selection behind it and
// tells the parent through Changed; WM_SETTEXT stores its text directly. The text itself lives in
// the Window, while this struct holds what only an edit needs. Painting and PlaceAt must agree on
// the layout, since a double click is turned into a text position by measuring the same string.
struct EditData : WindowData {
  // Counted in UTF-16 units, like the selection positions. It restrains new text only: lowering it
  // leaves existing text alone.
  size_t limit = 30000;
  // The end that stays put while Shift extends the selection; selEnd is the end that moves.
  // selStart may therefore be the larger one, and code that needs a range takes the min and max.
  // Equal values mean a plain caret.
  size_t selStart = 0;
  size_t selEnd = 0;
  bool modified = false;
  bool focused = false;
  WCHAR password = 0;
};

// Creates the state on first use, so ES_PASSWORD is looked at only then; later changes go through
// EM_SETPASSWORDCHAR. The result is null for an unknown window or one whose data is of another
// type.
EditData* Data(HWND hwnd) {
  Window* w = Find(hwnd, false);
  if (!w) return nullptr;
  if (!w->data) {
    auto d = std::make_unique<EditData>();
    if (w->style & ES_PASSWORD) d->password = u'*';
    w->data = std::move(d);
  }
  return dynamic_cast<EditData*>(w->data.get());
}

// Does not check the lookup, so call it only for a window that Data has already found.
std::u16string& Text(HWND hwnd) { return Find(hwnd, false)->text; }

void Changed(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyParent(hwnd, EN_UPDATE);
  NotifyParent(hwnd, EN_CHANGE);
}

// Puts s in place of the selection, within the limit; false when nothing fitted.
bool Replace(HWND hwnd, std::u16string s, bool user) {
  EditData* d = Data(hwnd);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  std::u16string& t = Text(hwnd);
  // The stored ends may be in either order, so they are sorted here, and clamped to keep the
  // replace below inside the text.
  const size_t a = std::min(std::min(d->selStart, d->selEnd), t.size());
  const size_t b = std::min(std::max(d->selStart, d->selEnd), t.size());
  // A one-line edit keeps only what precedes the first line break: "ab\r\ncd" goes in as "ab".
  if (!(style & ES_MULTILINE)) {
    const size_t cut = s.find_first_of(u"\r\n");
    if (cut != std::u16string::npos) s.resize(cut);
  }
  if (style & ES_UPPERCASE)
    for (auto& c : s) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (style & ES_LOWERCASE)
    for (auto& c : s) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  // The selected part is about to go, so it does not count against the limit. With limit 10, 8
  // characters and 3 of them selected, 5 remain and room is 5. The comparison comes first because
  // the unsigned subtraction would wrap when the text is already longer than the limit.
  const size_t room = d->limit > t.size() - (b - a) ? d->limit - (t.size() - (b - a)) : 0;
  bool full = false;
  if (s.size() > room) {
    s.resize(room);
    full = true;
  }
  // Only user input reports a full control; a program's text is clipped silently. Returning here
  // leaves the selected text in place when none of the typed text fits. A deletion passes an empty
  // string, which is never too long, so it works at the limit too.
  if (full && user) {
    MessageBeep(0);
    NotifyParent(hwnd, EN_MAXTEXT);
    if (s.empty()) return false;
  }
  t.replace(a, b - a, s);
  d->selStart = d->selEnd = a + s.size();
  d->modified = d->modified || user;
  // Comes last, so that a parent reading the control in answer to the notifications finds the new
  // text and selection.
  Changed(hwnd);
  return true;
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  EditData* d = Data(hwnd);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  const bool readOnly = (style & ES_READONLY) || !IsWindowEnabled(hwnd);
  HBRUSH bg = ControlColor(hwnd, dc, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  RECT c;
  GetClientRect(hwnd, &c);
  FillRect(dc, &c, bg);
  // Follows ControlColor, so that grey wins over a text colour chosen there.
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  std::u16string shown = Text(hwnd);
  // One mask character per text unit keeps the length, so selection positions fit the masked
  // string as well.
  if (d->password && !(style & ES_MULTILINE)) shown.assign(shown.size(), d->password);
  RECT r = c;
  InflateRect(&r, -1, 0);
  UINT fmt = DT_NOPREFIX | DT_EXPANDTABS;
  fmt |= (style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  if (style & ES_CENTER) fmt |= DT_CENTER;
  else if (style & ES_RIGHT) fmt |= DT_RIGHT;
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &r, fmt);
  // The selection of a single-line edit with the focus shows inverted.
  const size_t a = std::min(d->selStart, d->selEnd), b = std::max(d->selStart, d->selEnd);
  if (d->focused && b > a && !(style & ES_MULTILINE) && b <= shown.size()) {
    SIZE before{0, 0}, upto{0, 0};
    if (a) GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(a), &before);
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(b), &upto);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT sel{r.left + before.cx, r.top, r.left + upto.cx, r.top + tm.tmHeight};
    InvertRect(dc, &sel);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// The place between two characters nearest to x (client coordinates) on a one-line edit's
// text as Paint lays it out.
size_t PlaceAt(HWND hwnd, int x) {
  EditData* d = Data(hwnd);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  std::u16string shown = Text(hwnd);
  if (d->password) shown.assign(shown.size(), d->password);
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  RECT c;
  GetClientRect(hwnd, &c);
  SIZE whole{0, 0};
  GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &whole);
  // Matches Paint, which insets the text rectangle by one pixel on each side.
  int left = c.left + 1;
  if (style & ES_CENTER) left = (c.left + c.right - whole.cx) / 2;
  else if (style & ES_RIGHT) left = c.right - 1 - whole.cx;
  size_t best = 0;
  int bestDistance = std::abs(x - left);
  // Measures every prefix and keeps the closest edge. The strict comparison lets the earlier place
  // win a tie, and empty text gives 0.
  for (size_t i = 1; i <= shown.size(); ++i) {
    SIZE upto{0, 0};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(i), &upto);
    if (std::abs(x - (left + upto.cx)) < bestDistance) best = i, bestDistance = std::abs(x - (left + upto.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return best;
}

bool WordCharacter(char16_t c) { return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n'; }

}  // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditData* d = Data(hwnd);
  // Must precede the call to Text, which relies on the window being found.
  if (!d) return 0;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  std::u16string& t = Text(hwnd);
  switch (msg) {
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      const MSG* m = reinterpret_cast<const MSG*>(lParam);
      // Claims Enter only for a multi-line edit with ES_WANTRETURN; otherwise the dialog may use
      // it for its default button. lParam may be null when no particular message is being asked
      // about.
      if ((style & ES_MULTILINE) && (style & ES_WANTRETURN) && m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT: {
      std::u16string s = lParam ? FromPtr(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
      if (s.size() > d->limit) s.resize(d->limit);
      t = std::move(s);
      d->selStart = d->selEnd = 0;
      d->modified = false;
      Changed(hwnd);
      return TRUE;
    }
    case EM_LIMITTEXT:
      // Zero asks for the largest limit, not for an edit that accepts nothing.
      d->limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(d->limit);
    case EM_SETSEL: {
      const LONG_PTR from = static_cast<LONG_PTR>(wParam), to = lParam;
      // A negative start drops the selection and leaves the caret at selEnd. A negative end means
      // the end of the text, so 0 and -1 select everything.
      if (from < 0) {
        d->selStart = d->selEnd = std::min(d->selEnd, t.size());
      } else {
        d->selStart = std::min(static_cast<size_t>(from), t.size());
        d->selEnd = to < 0 ? t.size() : std::min(static_cast<size_t>(to), t.size());
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case EM_GETSEL: {
      const size_t a = std::min(d->selStart, d->selEnd), b = std::max(d->selStart, d->selEnd);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
      // The packed result has 16 bits for each end, so larger positions are capped at 0xFFFF; the
      // DWORDs written through the pointers carry the 32-bit values.
      return MAKELRESULT(static_cast<WORD>(std::min<size_t>(a, 0xFFFF)), static_cast<WORD>(std::min<size_t>(b, 0xFFFF)));
    }
    case EM_REPLACESEL: Replace(hwnd, FromPtr(reinterpret_cast<LPCWSTR>(lParam)), false); return 0;
    case EM_GETMODIFY: return d->modified;
    case EM_SETMODIFY: d->modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
      Window* w = Find(hwnd, false);
      // Changes the window's own style, which each message reads afresh, so the next key press
      // already obeys it.
      w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      d->password = static_cast<WCHAR>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR: return d->password;
    case EM_GETLINECOUNT: {
      if (!(style & ES_MULTILINE)) return 1;
      // Counts stored line breaks, not lines made by word wrap: empty text gives 1 and "a\r\nb"
      // gives 2.
      return 1 + static_cast<LRESULT>(std::count(t.begin(), t.end(), u'\n'));
    }
    case WM_CHAR: {
      const char16_t c = static_cast<char16_t>(wParam);
      if (style & ES_READONLY) {
        if (c >= 0x20) MessageBeep(0);
        return 0;
      }
      if (c == u'\b') {
        // With no selection, selects the character before the caret and deletes that: a caret at 3
        // becomes the range 2 to 3. At position 0 nothing happens.
        if (d->selStart == d->selEnd && d->selStart > 0) d->selStart--;
        if (d->selStart != d->selEnd) Replace(hwnd, u"", true);
        return 0;
      }
      if (c == u'\r') {
        if ((style & ES_MULTILINE)) Replace(hwnd, u"\r\n", true);
        return 0;
      }
      if (c < 0x20 && c != u'\t') return 0;
      if (c == u'\t' && !(style & ES_MULTILINE)) return 0;
      // Filters typed characters only; text set by WM_SETTEXT or EM_REPLACESEL does not pass
      // through here.
      if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) {
        MessageBeep(0);
        return 0;
      }
      Replace(hwnd, std::u16string(1, c), true);
      return 0;
    }
    case WM_KEYDOWN: {
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      size_t caret = d->selEnd;
      switch (wParam) {
        case VK_LEFT: caret = caret ? caret - 1 : 0; break;
        case VK_RIGHT: caret = std::min(caret + 1, t.size()); break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = t.size(); break;
        case VK_DELETE:
          if (style & ES_READONLY) return 0;
          // The mirror of backspace: the selection grows by the character after the caret, and at
          // the end of the text nothing is deleted.
          if (d->selStart == d->selEnd && d->selEnd < t.size()) d->selEnd++;
          if (d->selStart != d->selEnd) Replace(hwnd, u"", true);
          return 0;
        default: return DefWindowProcW(hwnd, msg, wParam, lParam);
      }
      d->selEnd = caret;
      // Without Shift both ends meet at the caret. With Shift only selEnd moves: from 5, two
      // presses of Left give selStart 5 and selEnd 3.
      if (!shift) d->selStart = caret;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      return 0;
    case WM_LBUTTONDBLCLK: {
      // A double click selects the word under the mouse (or the run of spaces there).
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (style & ES_MULTILINE || t.empty()) return 0;
      // PlaceAt may return the place after the last character, which has no character to test,
      // hence the clamp; the empty text was ruled out above.
      size_t at = std::min(PlaceAt(hwnd, GET_X_LPARAM(lParam)), t.size() - 1);
      // A click on the right half of a word's last letter lands on the space behind it. In "ab cd"
      // place 2 is that space, so at steps back to 1 and the selection becomes 0 to 2.
      if (at > 0 && !WordCharacter(t[at]) && WordCharacter(t[at - 1])) --at;
      const bool word = WordCharacter(t[at]);
      size_t a = at, b = at + 1;
      while (a > 0 && WordCharacter(t[a - 1]) == word) --a;
      while (b < t.size() && WordCharacter(t[b]) == word) ++b;
      d->selStart = a;
      d->selEnd = b;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_SETFOCUS:
      d->focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      d->focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace qv::platform::ui
