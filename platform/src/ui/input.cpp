// Synthetic keyboard input, the US layout, hot keys, capture, cursors, carets and beeps.
#include <algorithm>
#include <cstring>

#include "platform/thread.h"
#include "ui/ui_internal.h"

using namespace qv::platform::ui;

namespace {

struct HotKey {
  HWND hwnd;
  int id;
  UINT mods;
  UINT vk;
};

std::mutex g_lock;
std::vector<HotKey> g_hotKeys;
BYTE g_async[256]{};
std::vector<UINT> g_beeps;
POINT g_cursor{0, 0};
RECT g_clip{0, 0, 0, 0};
bool g_clipped = false;
HCURSOR g_current = nullptr;
int g_cursorCount = 0;
struct Caret {
  HWND hwnd = nullptr;
  POINT pos{0, 0};
  int shown = 0;
} g_caret;

// The window that takes keyboard input: the focus of the foreground window's thread.
HWND KeyTarget() {
  HWND fg = GetForegroundWindow();
  if (fg) {
    Window* w = Find(fg, false);
    if (w) {
      ThreadQueue* q = QueueOf(w->thread);
      if (q && q->focus && IsWindow(q->focus)) return q->focus;
      return fg;
    }
  }
  ThreadQueue& q = CurrentQueue();
  return q.focus ? q.focus : q.active;
}

UINT Modifiers() {
  UINT m = 0;
  if (g_async[VK_MENU] & 0x80) m |= MOD_ALT;
  if (g_async[VK_CONTROL] & 0x80) m |= MOD_CONTROL;
  if (g_async[VK_SHIFT] & 0x80) m |= MOD_SHIFT;
  return m;
}

}  // namespace

void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR) {
  const bool up = (flags & KEYEVENTF_KEYUP) != 0;
  HotKey hit{nullptr, 0, 0, 0};
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto mark = [&](BYTE k) {
      if (up) g_async[k] &= static_cast<BYTE>(~0x80);
      else g_async[k] |= 0x80;
    };
    mark(vk);
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) mark(VK_SHIFT);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) mark(VK_CONTROL);
    if (vk == VK_LMENU || vk == VK_RMENU) mark(VK_MENU);
    if (!up && vk != VK_MENU && vk != VK_SHIFT && vk != VK_CONTROL)
      for (const auto& h : g_hotKeys)
        if (h.vk == vk && (h.mods & ~MOD_NOREPEAT) == Modifiers()) hit = h;
  }
  if (hit.hwnd || hit.id) {
    PostMessageW(hit.hwnd, WM_HOTKEY, static_cast<WPARAM>(hit.id),
                 MAKELPARAM(static_cast<WORD>(hit.mods & ~MOD_NOREPEAT), static_cast<WORD>(hit.vk)));
    return;
  }
  HWND target = KeyTarget();
  if (!target) return;
  const bool alt = (g_async[VK_MENU] & 0x80) != 0;
  const bool sys = (alt && !(g_async[VK_CONTROL] & 0x80)) || vk == VK_F10 || (vk == VK_MENU);
  const UINT msg = sys ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
  LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
  if (alt) lp |= 1 << 29;
  if (up) lp |= static_cast<LPARAM>(0xC0000000u);
  if (flags & KEYEVENTF_UNICODE) lp = 1 | (static_cast<LPARAM>(scan) << 16) | (up ? static_cast<LPARAM>(0xC0000000u) : 0);
  PostMessageW(target, msg, vk, lp);
}

SHORT VkKeyScanW(WCHAR ch) {
  if (ch >= u'a' && ch <= u'z') return static_cast<SHORT>(ch - u'a' + 'A');
  if (ch >= u'A' && ch <= u'Z') return static_cast<SHORT>(0x100 | (ch - u'A' + 'A'));
  if (ch >= u'0' && ch <= u'9') return static_cast<SHORT>(ch);
  static const char16_t shiftedDigits[] = u")!@#$%^&*(";
  for (int i = 0; i < 10; ++i)
    if (ch == shiftedDigits[i]) return static_cast<SHORT>(0x100 | ('0' + i));
  struct {
    char16_t plain, shifted;
    BYTE vk;
  } const oem[] = {{u';', u':', VK_OEM_1},      {u'=', u'+', VK_OEM_PLUS}, {u',', u'<', VK_OEM_COMMA},
                   {u'-', u'_', VK_OEM_MINUS},  {u'.', u'>', VK_OEM_PERIOD}, {u'/', u'?', VK_OEM_2},
                   {u'`', u'~', VK_OEM_3},      {u'[', u'{', VK_OEM_4},     {u'\\', u'|', VK_OEM_5},
                   {u']', u'}', VK_OEM_6},      {u'\'', u'"', VK_OEM_7}};
  for (const auto& o : oem) {
    if (ch == o.plain) return o.vk;
    if (ch == o.shifted) return static_cast<SHORT>(0x100 | o.vk);
  }
  switch (ch) {
    case u' ': return VK_SPACE;
    case u'\t': return VK_TAB;
    case u'\r': return VK_RETURN;
    case u'\b': return VK_BACK;
    case 0x1B: return VK_ESCAPE;
    default: return -1;
  }
}

namespace {

// The character a key gives on the US layout with the thread's shift state; 0 for none.
char16_t CharOf(BYTE vk, bool shift, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<char16_t>(vk - 'A' + 1);
    return static_cast<char16_t>(shift ? vk : vk + 32);
  }
  if (ctrl) return 0;
  for (char16_t c = 0x20; c < 0x7F; ++c) {
    const SHORT s = VkKeyScanW(c);
    if (s != -1 && static_cast<BYTE>(s & 0xFF) == vk && ((s & 0x100) != 0) == shift) return c;
  }
  switch (vk) {
    case VK_TAB: return u'\t';
    case VK_RETURN: return u'\r';
    case VK_BACK: return u'\b';
    case VK_ESCAPE: return 0x1B;
    default: return 0;
  }
}

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const BYTE vk = static_cast<BYTE>(msg->wParam);
  char16_t c;
  if (vk == VK_PACKET) c = static_cast<char16_t>((msg->lParam >> 16) & 0xFFFF);
  else c = CharOf(vk, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0 && msg->message == WM_KEYDOWN);
  if (!c) return FALSE;
  PostMessageW(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, c, msg->lParam);
  return TRUE;
}

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  ThreadQueue& q = CurrentQueue();
  const BYTE b = q.keys[vk];
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
    const BYTE l = q.keys[vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU];
    const BYTE r = q.keys[vk == VK_SHIFT ? VK_RSHIFT : vk == VK_CONTROL ? VK_RCONTROL : VK_RMENU];
    if ((l | r) & 0x80) return static_cast<SHORT>(0x8000 | (b & 1));
  }
  return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 1));
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  std::lock_guard<std::mutex> lock(g_lock);
  return (g_async[vk] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(PBYTE state) {
  if (!state) return FALSE;
  std::memcpy(state, CurrentQueue().keys, 256);
  return TRUE;
}

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
  if (hwnd && !Find(hwnd)) return FALSE;
  std::lock_guard<std::mutex> lock(g_lock);
  for (const auto& h : g_hotKeys)
    if ((h.vk == vk && (h.mods & ~MOD_NOREPEAT) == (modifiers & ~MOD_NOREPEAT)) || (h.hwnd == hwnd && h.id == id))
      return SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED), FALSE;
  g_hotKeys.push_back(HotKey{hwnd, id, modifiers, vk});
  return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = std::find_if(g_hotKeys.begin(), g_hotKeys.end(), [&](const HotKey& h) { return h.hwnd == hwnd && h.id == id; });
  if (it == g_hotKeys.end()) return SetLastError(ERROR_HOTKEY_NOT_REGISTERED), FALSE;
  g_hotKeys.erase(it);
  return TRUE;
}

HWND SetCapture(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  HWND old = q.capture;
  if (hwnd && !Find(hwnd)) return nullptr;
  q.capture = hwnd;
  if (old && old != hwnd && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  ThreadQueue& q = CurrentQueue();
  HWND old = q.capture;
  q.capture = nullptr;
  if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return CurrentQueue().capture; }

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (instance || !IS_INTRESOURCE(name)) return SetLastError(ERROR_NOT_SUPPORTED), nullptr;
  const ULONG_PTR id = reinterpret_cast<ULONG_PTR>(name);
  if (id < 32512 || id > 32651) return SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND), nullptr;
  // Stock cursors are tokens: their number, which no other handle takes.
  return reinterpret_cast<HCURSOR>(id);
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) { return LoadCursorW(instance, reinterpret_cast<LPCWSTR>(name)); }

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> lock(g_lock);
  HCURSOR old = g_current;
  g_current = cursor;
  return old;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_current;
}

int ShowCursor(BOOL show) {
  std::lock_guard<std::mutex> lock(g_lock);
  return show ? ++g_cursorCount : --g_cursorCount;
}

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  std::lock_guard<std::mutex> lock(g_lock);
  *pt = g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> lock(g_lock);
  RECT bound = g_clipped ? g_clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  g_cursor.x = std::clamp<LONG>(x, bound.left, std::max(bound.left, bound.right - 1));
  g_cursor.y = std::clamp<LONG>(y, bound.top, std::max(bound.top, bound.bottom - 1));
  return TRUE;
}

BOOL ClipCursor(const RECT* rc) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_clipped = rc != nullptr;
    if (rc) g_clip = *rc;
  }
  POINT p;
  GetCursorPos(&p);
  return SetCursorPos(p.x, p.y);
}

BOOL GetClipCursor(LPRECT rc) {
  if (!rc) return FALSE;
  std::lock_guard<std::mutex> lock(g_lock);
  *rc = g_clipped ? g_clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

BOOL CreateCaret(HWND hwnd, HBITMAP, int, int) {
  if (!Find(hwnd)) return FALSE;
  g_caret = Caret{hwnd, POINT{0, 0}, 0};
  return TRUE;
}
BOOL DestroyCaret() {
  g_caret = Caret{};
  return TRUE;
}
BOOL ShowCaret(HWND) {
  if (!g_caret.hwnd) return FALSE;
  ++g_caret.shown;
  return TRUE;
}
BOOL HideCaret(HWND) {
  if (!g_caret.hwnd) return FALSE;
  --g_caret.shown;
  return TRUE;
}
BOOL SetCaretPos(int x, int y) {
  if (!g_caret.hwnd) return FALSE;
  g_caret.pos = POINT{x, y};
  return TRUE;
}
BOOL GetCaretPos(LPPOINT pt) {
  if (!pt) return FALSE;
  *pt = g_caret.pos;
  return TRUE;
}

BOOL MessageBeep(UINT type) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_beeps.push_back(type);
  return TRUE;
}

UINT GetDoubleClickTime() { return static_cast<UINT>(Settings().doubleClickMs); }

namespace qv::platform::ui {

std::vector<UINT> Beeps() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_beeps;
}

void ClearBeeps() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_beeps.clear();
}

}  // namespace qv::platform::ui
