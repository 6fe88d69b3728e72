// Window classes, the window table, creation and destruction, window longs, properties and
// texts, relations between windows.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>

#include "platform/text.h"
#include "platform/thread.h"
#include "ui/ui_internal.h"

namespace qv::platform::ui {
namespace {

// The shared state of the window system, guarded by lock. The lock is recursive because functions
// that hold it call others that take it again, as RootOf does with Find. windows owns the Window
// objects; top and the links between windows hold handles only.
struct Table {
  std::recursive_mutex lock;
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> top;  // top-level windows, top first
  std::vector<std::shared_ptr<WndClass>> classes;
  std::set<WNDPROC> ansiProcs;
  ATOM nextAtom = 0xC000;
  // Handles go up by 4 and are not reused, so a stale handle finds no window instead of a new one.
  // The run is 0x10000, 0x10004, 0x10008, 0x1000C and then 0x10014, because 0x10010 is the
  // desktop's.
  ULONG_PTR nextHandle = 0x10000;
};

Table& T() {
  static Table* t = new Table;  // outlives every static that may still hold a window
  return *t;
}

// An atom becomes # and its decimal value, so 0x8002 gives #32770, the name of the dialog class.
std::u16string ClassKey(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return u"#" + qv::U16FromUtf8(std::to_string(reinterpret_cast<ULONG_PTR>(name)));
  return FromPtr(name);
}

// A class of the asking instance wins at once; otherwise a system or CS_GLOBALCLASS class will do,
// unless exactInstance is set. The loop goes on after a global match, so among several the last
// registered is returned. The caller holds the table lock.
std::shared_ptr<WndClass> FindClassLocked(LPCWSTR name, HINSTANCE instance, bool exactInstance) {
  const std::u16string key = ClassKey(name);
  const bool byAtom = IS_INTRESOURCE(name);
  std::shared_ptr<WndClass> global;
  for (auto& c : T().classes) {
    const bool match = byAtom ? c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                              : CompareNoCase(c->name, key) == 0;
    if (!match) continue;
    if (c->instance == instance) return c;
    if (!exactInstance && (c->system || (c->style & CS_GLOBALCLASS))) global = c;
  }
  return global;
}

ATOM Register(WndClass c) {
  std::lock_guard<std::recursive_mutex> lock(T().lock);
  if (!c.proc || (!IS_INTRESOURCE(c.name.c_str()) && c.name.empty())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Only a class of the same instance is in the way. A module may thus register a Button of its
  // own, and its windows then get that one before the system's.
  if (FindClassLocked(c.name.c_str(), c.instance, true)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  if (c.atom == 0) c.atom = T().nextAtom++;
  if (c.ansi) T().ansiProcs.insert(c.proc);
  T().classes.push_back(std::make_shared<WndClass>(std::move(c)));
  return T().classes.back()->atom;
}

}  // namespace

std::recursive_mutex& TableLock() { return T().lock; }

// The lock is let go on return, so the pointer is good only while the window lives.
// SendNcDestroyAndFree deletes the object, and a sent message may lead there: code that needs a
// Window after SendMessageW must look it up again by handle. report chooses whether a miss sets
// the last error.
Window* Find(HWND hwnd, bool report) {
  std::lock_guard<std::recursive_mutex> lock(T().lock);
  auto it = T().windows.find(hwnd);
  if (it == T().windows.end()) {
    if (report) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

// A copy, so callers can walk it while windows come and go. A handle in it may be dead by the time
// it is reached.
std::vector<HWND> TopLevelWindows() {
  std::lock_guard<std::recursive_mutex> lock(T().lock);
  return T().top;
}

void SetTopOrder(std::vector<HWND> order) {
  std::lock_guard<std::recursive_mutex> lock(T().lock);
  T().top = std::move(order);
}

bool IsAnsiProc(WNDPROC p) {
  std::lock_guard<std::recursive_mutex> lock(T().lock);
  return T().ansiProcs.count(p) != 0;
}

// Folds A to Z and the Latin-1 capitals 0xC0 to 0xDE by adding 32, except 0xD7, the multiplication
// sign, which has no lower case. Other characters compare as they are. Edit and EDIT give 0; Edit
// against EditBox gives -1, as the shorter of two equal starts sorts first.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  auto fold = [](char16_t c) -> char16_t {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
    return c;
  };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Returns the character after the first single ampersand, with A to Z lowered, or 0 for none. A
// doubled ampersand stands for a literal one and is skipped: Find && &Replace gives r. An
// ampersand at the very end is ignored.
char16_t Mnemonic(std::u16string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    char16_t c = text[i + 1];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return c;
  }
  return 0;
}

// Null gives an empty text, and the copy stops after 1048576 characters even without a terminator.
std::u16string FromPtr(LPCWSTR s) {
  std::u16string out;
  if (!s) return out;
  for (size_t i = 0; s[i] && i < (1u << 20); ++i) out.push_back(s[i]);
  return out;
}

// One of sizing frame, dialog frame or thin border applies, in that order of preference; client
// and static edges are added to it, and a caption adds to the top only. A sizing frame of 4 with a
// caption of 20 gives left 4, top 24, right 4, bottom 4.
RECT FrameInsets(DWORD style, DWORD exStyle, bool child) {
  RECT f{0, 0, 0, 0};
  auto add = [&](int n) {
    f.left += n;
    f.top += n;
    f.right += n;
    f.bottom += n;
  };
  if (style & WS_THICKFRAME) add(GetSystemMetrics(SM_CXFRAME));
  else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    add(GetSystemMetrics(SM_CXFIXEDFRAME));
  else if (style & WS_BORDER) add(GetSystemMetrics(SM_CXBORDER));
  if (exStyle & WS_EX_CLIENTEDGE) add(GetSystemMetrics(SM_CXEDGE));
  if (exStyle & WS_EX_STATICEDGE) add(GetSystemMetrics(SM_CXBORDER));
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared. A
  // test for nonzero would give a title bar to a window that has only a border.
  if ((style & WS_CAPTION) == WS_CAPTION)
    f.top += (exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
  (void)child;
  return f;
}

// The result is relative to the window's own top left corner. A 100 by 50 window with insets 4,
// 24, 4, 4 gives 4, 24, 96, 46, and a shown scroll bar takes its size off the right or the bottom.
RECT ClientInWindow(const Window& w) {
  const RECT f = FrameInsets(w.style, w.exStyle, (w.style & WS_CHILD) != 0);
  RECT c{f.left, f.top, (w.rect.right - w.rect.left) - f.right, (w.rect.bottom - w.rect.top) - f.bottom};
  if (w.vbar.shown) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (w.hbar.shown) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its frame gets an empty client area, not one of negative size.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

// Gives the screen position. A child's rect is relative to its parent's client area, so this and
// ClientOrigin call each other up to a window without a parent. A child at 10,10 in a parent at
// 100,100 with insets of 4 left and 24 top lies at 114,134.
POINT WindowOrigin(const Window& w) {
  POINT p{w.rect.left, w.rect.top};
  if (w.parent) {
    if (Window* parent = Find(w.parent, false)) {
      const POINT o = ClientOrigin(*parent);
      p.x += o.x;
      p.y += o.y;
    }
  }
  return p;
}

POINT ClientOrigin(const Window& w) {
  const POINT o = WindowOrigin(w);
  const RECT c = ClientInWindow(w);
  return POINT{o.x + c.left, o.y + c.top};
}

// Follows parents and not owners, so an owned dialog is its own root. If a parent is missing from
// the table, the last window found counts as the root.
HWND RootOf(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(T().lock);
  Window* w = Find(hwnd, false);
  while (w && w->parent) {
    Window* p = Find(w->parent, false);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : nullptr;
}

}  // namespace qv::platform::ui

using namespace qv::platform::ui;

// ---- classes -------------------------------------------------------------------------------

namespace {

std::u16string NameFromA(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return std::u16string();
  return qv::U16FromCodePage(CP_ACP, name);
}

// Atom names keep their pointer form through a wide string of the key.
LPCWSTR NameArg(LPCSTR name, std::u16string& holder) {
  if (IS_INTRESOURCE(name)) return reinterpret_cast<LPCWSTR>(name);
  // The result points into holder, so holder must live until the callee has finished with the
  // name.
  holder = NameFromA(name);
  return holder.c_str();
}

WndClass MakeClass(UINT style, WNDPROC proc, int clsExtra, int wndExtra, HINSTANCE inst, HICON icon, HCURSOR cursor,
                   HBRUSH bg, LPCWSTR name, HICON iconSm, bool ansi) {
  WndClass c;
  if (IS_INTRESOURCE(name)) c.atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  else c.name = FromPtr(name);
  c.style = style;
  c.proc = proc;
  // Negative sizes become 0. CreateWindowExW casts wndExtra to size_t, where a negative value
  // would ask for a huge block.
  c.clsExtra = std::max(0, clsExtra);
  c.wndExtra = std::max(0, wndExtra);
  c.instance = inst;
  c.icon = icon;
  c.iconSm = iconSm;
  c.cursor = cursor;
  c.background = bg;
  c.ansi = ansi;
  return c;
}

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) return SetLastError(ERROR_INVALID_PARAMETER), ATOM{0};
  // The system classes go in first, so a CS_GLOBALCLASS class of the same name stands behind them
  // in the list and FindClassLocked settles on it.
  RegisterSystemClasses();
  return Register(MakeClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance, wc->hIcon,
                            wc->hCursor, wc->hbrBackground, wc->lpszClassName, nullptr, false));
}

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW)) return SetLastError(ERROR_INVALID_PARAMETER), ATOM{0};
  RegisterSystemClasses();
  return Register(MakeClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance, wc->hIcon,
                            wc->hCursor, wc->hbrBackground, wc->lpszClassName, wc->hIconSm, false));
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return SetLastError(ERROR_INVALID_PARAMETER), ATOM{0};
  RegisterSystemClasses();
  std::u16string name;
  return Register(MakeClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance, wc->hIcon,
                            wc->hCursor, wc->hbrBackground, NameArg(wc->lpszClassName, name), nullptr, true));
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) return SetLastError(ERROR_INVALID_PARAMETER), ATOM{0};
  RegisterSystemClasses();
  std::u16string name;
  return Register(MakeClass(wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance, wc->hIcon,
                            wc->hCursor, wc->hbrBackground, NameArg(wc->lpszClassName, name), wc->hIconSm, true));
}

namespace qv::platform::ui {

// The system classes answer for every module.
void RegisterSystemClasses() {
  // The body takes the table lock, so the callers here call this before taking it themselves. A
  // thread that held the lock while waiting for another's call_once would block both for good.
  static std::once_flag once;
  std::call_once(once, [] {
    struct {
      LPCWSTR name;
      WNDPROC proc;
      ATOM atom;
      int extra;
    } const classes[] = {
        {u"Button", ButtonProc, 0xC001, 0},     {u"Edit", EditProc, 0xC002, 0},
        {u"Static", StaticProc, 0xC003, 0},     {u"ListBox", ListBoxProc, 0xC004, 0},
        {u"ComboBox", ComboBoxProc, 0xC005, 0}, {u"#32770", DefDlgProcW, 0x8002, DLGWINDOWEXTRA},
        {u"SysTabControl32", TabControlProc, 0xC010, 0}, {u"msctls_trackbar32", TrackbarProc, 0xC011, 0},
        {u"msctls_updown32", UpDownProc, 0xC012, 0},      {u"msctls_progress32", ProgressProc, 0xC013, 0},
        {u"SysHeader32", HeaderProc, 0xC014, 0},          {u"SysListView32", ListViewProc, 0xC015, 0},
        {u"SysTreeView32", TreeViewProc, 0xC016, 0},      {u"tooltips_class32", TooltipProc, 0xC017, 0},
        {u"ComboBoxEx32", ComboBoxExProc, 0xC018, 0},
    };
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    for (const auto& k : classes) {
      WndClass c;
      c.name = k.name;
      c.proc = k.proc;
      c.atom = k.atom;
      c.wndExtra = k.extra;
      // Lets FindClassLocked return the class for other instances too, and makes UnregisterClassW
      // refuse it.
      c.system = true;
      c.style = CS_DBLCLKS | CS_GLOBALCLASS;
      c.cursor = nullptr;
      T().classes.push_back(std::make_shared<WndClass>(std::move(c)));
    }
  });
}

}  // namespace qv::platform::ui

BOOL UnregisterClassW(LPCWSTR name, HINSTANCE instance) {
  std::lock_guard<std::recursive_mutex> lock(T().lock);
  auto c = FindClassLocked(name, instance, true);
  if (!c || c->system) return SetLastError(ERROR_CLASS_DOES_NOT_EXIST), FALSE;
  // The count is raised in CreateWindowExW and lowered in SendNcDestroyAndFree, so a class stays
  // registered while a window of it exists.
  if (c->windows > 0) return SetLastError(ERROR_CLASS_HAS_WINDOWS), FALSE;
  auto& v = T().classes;
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
  return TRUE;
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance) {
  std::u16string holder;
  return UnregisterClassW(NameArg(name, holder), instance);
}

BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR name, WNDCLASSEXW* out) {
  RegisterSystemClasses();
  std::lock_guard<std::recursive_mutex> lock(T().lock);
  auto c = FindClassLocked(name, instance, false);
  if (!c || !out) return SetLastError(ERROR_CLASS_DOES_NOT_EXIST), FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->clsExtra;
  out->cbWndExtra = c->wndExtra;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->lpszMenuName = nullptr;
  // The caller's own pointer goes back, so it is valid only as long as the name passed in.
  out->lpszClassName = name;
  out->hIconSm = c->iconSm;
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR name, WNDCLASSW* out) {
  WNDCLASSEXW ex{};
  ex.cbSize = sizeof ex;
  if (!out || !GetClassInfoExW(instance, name, &ex)) return FALSE;
  *out = WNDCLASSW{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon,
                   ex.hCursor, ex.hbrBackground, nullptr, name};
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, WNDCLASSA* out) {
  std::u16string holder;
  WNDCLASSW w{};
  if (!out || !GetClassInfoW(instance, NameArg(name, holder), &w)) return FALSE;
  *out = WNDCLASSA{w.style, w.lpfnWndProc, w.cbClsExtra, w.cbWndExtra, w.hInstance, w.hIcon,
                   w.hCursor, w.hbrBackground, nullptr, name};
  return TRUE;
}

// A class known by its atom alone is shown as # and a number. The text is cut to count - 1
// characters and ended with 0: SysListView32 with a count of 8 gives SysList and returns 7.
int GetClassNameW(HWND hwnd, LPWSTR name, int count) {
  Window* w = Find(hwnd);
  if (!w || !name || count <= 0) return 0;
  std::u16string n = w->cls->name.empty() ? ClassKey(MAKEINTATOM(w->cls->atom)) : w->cls->name;
  const int len = std::min<int>(static_cast<int>(n.size()), count - 1);
  std::copy(n.begin(), n.begin() + len, name);
  name[len] = 0;
  return len;
}

int GetClassNameA(HWND hwnd, LPSTR name, int count) {
  WCHAR buf[256];
  if (!name || count <= 0 || !GetClassNameW(hwnd, buf, 256)) return 0;
  std::string a = qv::CodePageFromU16(CP_ACP, std::u16string_view(buf));
  const int len = std::min<int>(static_cast<int>(a.size()), count - 1);
  std::memcpy(name, a.data(), static_cast<size_t>(len));
  name[len] = 0;
  return len;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  const WndClass& c = *w->cls;
  switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.iconSm);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.wndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.clsExtra);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE: return c.style;
    case GCW_ATOM: return c.atom;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) { return GetClassLongPtrW(hwnd, index); }
DWORD GetClassLongW(HWND hwnd, int index) { return static_cast<DWORD>(GetClassLongPtrW(hwnd, index)); }

// Writes to the class shared by its windows, so the change reaches them all and not just hwnd. The
// old value is returned, and an old handle is not freed here.
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  const ULONG_PTR old = GetClassLongPtrW(hwnd, index);
  WndClass& c = *w->cls;
  switch (index) {
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: c.iconSm = reinterpret_cast<HICON>(value); break;
    case GCL_STYLE: c.style = static_cast<UINT>(value); break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  return old;
}

// ---- creation and destruction --------------------------------------------------------------

namespace {

// Climbs from the parent upwards for as long as each window is itself a child without
// WS_EX_NOPARENTNOTIFY. The event is in the low word of wParam and the child's id in the high
// word.
void NotifyParents(Window* w, UINT event) {
  if (!(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
  HWND self = w->hwnd;
  const WPARAM wp = MAKEWPARAM(static_cast<WORD>(event), static_cast<WORD>(w->id));
  for (HWND p = w->parent; p;) {
    Window* pw = Find(p, false);
    if (!pw) break;
    SendMessageW(p, WM_PARENTNOTIFY, wp, reinterpret_cast<LPARAM>(self));
    if (!(pw->style & WS_CHILD) || (pw->exStyle & WS_EX_NOPARENTNOTIFY)) break;
    p = pw->parent;
  }
}

// w->parent stays set after the handle has left the list; SetParent writes the new one afterwards.
void Unlink(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(T().lock);
  if (w->parent) {
    if (Window* p = Find(w->parent, false)) {
      auto& c = p->children;
      c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
    }
  } else {
    auto& t = T().top;
    t.erase(std::remove(t.begin(), t.end(), w->hwnd), t.end());
  }
}

// A topmost window goes to the front, others behind the leading topmost ones: with A and B topmost
// and C not, a plain D gives A, B, D, C. An earlier entry is removed first, so a window cannot be
// listed twice. The caller holds the lock.
void InsertTop(HWND hwnd, bool topmost) {
  auto& t = T().top;
  t.erase(std::remove(t.begin(), t.end(), hwnd), t.end());
  size_t at = 0;
  if (!topmost)
    while (at < t.size()) {
      Window* o = Find(t[at], false);
      if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
      ++at;
    }
  t.insert(t.begin() + static_cast<long>(at), hwnd);
}

// A window gets WM_DESTROY before its children do. The flag makes a DestroyWindow call from a
// handler return at once. The children are read after the message, because the handler may have
// added or destroyed some.
void SendDestroy(HWND hwnd) {
  Window* w = Find(hwnd, false);
  if (!w) return;
  w->destroying = true;
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    if (Window* again = Find(hwnd, false)) kids = again->children;
  }
  for (HWND k : kids) SendDestroy(k);
}

// The second pass of destruction, with children before their parent, the reverse of SendDestroy.
// After WM_NCDESTROY the pending messages and timers are dropped, then the links to the window,
// and last the object itself.
void SendNcDestroyAndFree(HWND hwnd) {
  std::vector<HWND> kids;
  {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    Window* w = Find(hwnd, false);
    if (!w) return;
    kids = w->children;
  }
  for (HWND k : kids) SendNcDestroyAndFree(k);
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  DropWindowMessages(hwnd);
  KillWindowTimers(hwnd);
  // Declared outside the locked block so that the Window is deleted at the end of the function,
  // after the lock has been released.
  std::unique_ptr<Window> gone;
  {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    // Looked up again because the WM_NCDESTROY handler has run in between.
    Window* w = Find(hwnd, false);
    if (!w) return;
    Unlink(w);
    FreeSurface(*w);
    w->cls->windows--;
    // The queue of the window's thread may still hold the handle in these fields, so they are
    // cleared before the handle dies.
    if (ThreadQueue* q = QueueOf(w->thread)) {
      if (q->focus == hwnd) q->focus = nullptr;
      if (q->active == hwnd) q->active = nullptr;
      if (q->capture == hwnd) q->capture = nullptr;
      if (q->helpMode == hwnd) q->helpMode = nullptr;
    }
    auto it = T().windows.find(hwnd);
    gone = std::move(it->second);
    T().windows.erase(it);
  }
}

}  // namespace

// Finds the class, settles parent and position, enters the window in the table under the lock, and
// sends the creation messages after letting it go. Their handlers may destroy the window, hence
// the repeated Find calls; null is returned if it did not survive.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx, int cy,
                     HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  RegisterSystemClasses();
  std::shared_ptr<WndClass> cls;
  {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    cls = FindClassLocked(className, instance, false);
  }
  if (!cls) return SetLastError(ERROR_CANNOT_FIND_WND_CLASS), nullptr;
  // A child of the desktop window is a top-level window of its own (pages are measured so).
  const bool desktopChild = parent == GetDesktopWindow() && (style & WS_CHILD) != 0;
  // desktopChild remembers that a child was asked for, so that SetParent can give WS_CHILD back
  // once there is a real parent.
  if (parent == GetDesktopWindow()) {
    parent = nullptr;
    if (desktopChild) style = (style & ~WS_CHILD) | WS_POPUP;
  }
  const bool child = (style & WS_CHILD) != 0;
  if (parent == HWND_MESSAGE) parent = nullptr;
  if (parent && !Find(parent)) return nullptr;
  if (child && !parent) return SetLastError(ERROR_TLW_WITH_WSCHILD), nullptr;
  if (!child) {
    // The default in x decides for y as well, and the one in cx for cy; a y or cy given beside it
    // is ignored.
    if (x == CW_USEDEFAULT) x = y = 40;
    if (cx == CW_USEDEFAULT) {
      cx = 640;
      cy = 480;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
  }
  const bool visible = (style & WS_VISIBLE) != 0;
  HWND hwnd;
  Window* w;
  {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    auto win = std::make_unique<Window>();
    w = win.get();
    // The desktop's handle lies among the ones handed out: no window may take it.
    if (reinterpret_cast<HWND>(T().nextHandle) == GetDesktopWindow()) T().nextHandle += 4;
    hwnd = reinterpret_cast<HWND>(T().nextHandle);
    T().nextHandle += 4;
    w->hwnd = hwnd;
    w->cls = cls;
    w->proc = cls->proc;
    w->ansiProc = cls->ansi;
    // WS_VISIBLE is left off until ShowWindow near the end, so the window counts as hidden while
    // its creation messages are handled. The CREATESTRUCTW still carries the bit.
    w->style = style & ~WS_VISIBLE;
    if (!child) w->style |= WS_CLIPSIBLINGS;
    w->exStyle = exStyle;
    w->desktopChild = desktopChild;
    w->rect = RECT{x, y, x + std::max(0, cx), y + std::max(0, cy)};
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    w->thread = GetCurrentThreadId();
    // A first character of 0xFFFF marks a resource ordinal in place of a title, as in dialog
    // templates. It is not stored as text, but the creation messages still carry the pointer.
    if (windowName && windowName[0] != 0xFFFF) w->text = FromPtr(windowName);
    if (child) {
      w->parent = parent;
      // For a child, the menu argument is its control id. New children go to the end of the list,
      // below their older siblings, while SetParent puts a window in front.
      w->id = reinterpret_cast<LONG_PTR>(menu);
      Find(parent)->children.push_back(hwnd);
    } else {
      // If a control is passed as parent, the top-level window it stands in becomes the owner.
      w->owner = parent ? RootOf(parent) : nullptr;
      InsertTop(hwnd, (exStyle & WS_EX_TOPMOST) != 0);
    }
    cls->windows++;
    T().windows.emplace(hwnd, std::move(win));
    CurrentQueue();
  }
  CREATESTRUCTW cs{param, instance, menu, parent, cy, cx, y, x, static_cast<LONG>(style), windowName, className,
                   exStyle};
  // 0 from WM_NCCREATE or -1 from WM_CREATE refuses the window, and WM_CREATE is not sent after
  // the first has failed. The window is then freed with WM_NCDESTROY but without WM_DESTROY.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    SendNcDestroyAndFree(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!Find(hwnd, false)) return nullptr;
  RECT client;
  GetClientRect(hwnd, &client);
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  if (Window* again = Find(hwnd, false)) NotifyParents(again, WM_CREATE);
  if (visible && Find(hwnd, false)) ShowWindow(hwnd, SW_SHOW);
  return Find(hwnd, false) ? hwnd : nullptr;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                     HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  std::u16string cls;
  std::u16string name = windowName ? qv::U16FromCodePage(CP_ACP, windowName) : std::u16string();
  return CreateWindowExW(exStyle, NameArg(className, cls), windowName ? name.c_str() : nullptr, style, x, y, cx, cy,
                         parent, menu, instance, param);
}

// Only the creating thread may destroy a window. The order is owned windows, notice to the
// parents, hiding, moving the focus away, WM_DESTROY from the top down, then WM_NCDESTROY and
// freeing from the bottom up.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (w->thread != GetCurrentThreadId()) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
  if (w->destroying) return TRUE;
  // Owned windows go first.
  for (HWND t : TopLevelWindows()) {
    Window* o = Find(t, false);
    if (o && o->owner == hwnd) DestroyWindow(t);
  }
  NotifyParents(w, WM_DESTROY);
  if (w->style & WS_VISIBLE) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ThreadQueue& q = CurrentQueue();
  // Done while the window is still in the table, because IsChild walks the parents there. A child
  // hands the focus to its parent; for a top-level window the focus is set to null.
  if (q.focus && (q.focus == hwnd || IsChild(hwnd, q.focus))) {
    HWND next = (w->style & WS_CHILD) ? w->parent : nullptr;
    SetFocus(next);
  }
  // Owner and active state are read now, because the Window is freed below and
  // SendNcDestroyAndFree clears q.active.
  HWND owner = w->owner;
  const bool wasActive = q.active == hwnd;
  SendDestroy(hwnd);
  SendNcDestroyAndFree(hwnd);
  if (wasActive) {
    q.active = nullptr;
    // An owner that is still disabled, as during a modal dialog, is not activated.
    if (owner && IsWindow(owner) && IsWindowEnabled(owner)) SetActiveWindow(owner);
  }
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd, false) != nullptr; }

// True at any depth, but not for the window itself; the walk ends at the first window without
// WS_CHILD.
BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(T().lock);
  Window* w = Find(hwnd, false);
  while (w && (w->style & WS_CHILD) && w->parent) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent, false);
  }
  return FALSE;
}

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

// Moves a window while keeping its place on the screen. Null means failure; a window that had no
// parent returns the desktop's handle as the old one.
HWND SetParent(HWND child, HWND newParent) {
  Window* w = Find(child);
  if (!w || (newParent && !Find(newParent))) return nullptr;
  // A window put under itself or its own descendant would close a ring, and the walks up the
  // parents in RootOf and WindowOrigin would not end.
  if (newParent == child || (newParent && IsChild(child, newParent))) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    old = w->parent ? w->parent : GetDesktopWindow();
    const POINT screen = WindowOrigin(*w);
    Unlink(w);
    const int cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
    if (newParent) {
      Window* p = Find(newParent);
      const POINT o = ClientOrigin(*p);
      // A 50 by 20 window at screen 300,200 moved into a client area that starts at 120,150 gets
      // the rect 180, 50, 230, 70.
      w->rect = RECT{screen.x - o.x, screen.y - o.y, screen.x - o.x + cx, screen.y - o.y + cy};
      w->parent = newParent;
      // It was a child all along: the dialog manager, IsChild and GetParent see it in its parent.
      if (w->desktopChild) {
        w->style = (w->style & ~WS_POPUP) | WS_CHILD;
        w->owner = nullptr;
      }
      p->children.insert(p->children.begin(), child);
      FreeSurface(*w);
    } else {
      w->rect = RECT{screen.x, screen.y, screen.x + cx, screen.y + cy};
      w->parent = nullptr;
      // Only a window that began as a desktop child has its styles switched; others keep the bits
      // they have.
      if (w->desktopChild) w->style = (w->style & ~WS_CHILD) | WS_POPUP;
      InsertTop(child, (w->exStyle & WS_EX_TOPMOST) != 0);
    }
  }
  if (w->style & WS_VISIBLE) Invalidate(child, nullptr, true, true);
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT: return RootOf(hwnd);
    case GA_ROOTOWNER: {
      HWND h = RootOf(hwnd);
      // Goes up to the root and steps to its owner by turns, until a root has no owner.
      while (Window* r = Find(h, false)) {
        if (!r->owner) break;
        h = RootOf(r->owner);
      }
      return h;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// Find knows no window for this handle, so functions that accept the desktop test for it first:
// CreateWindowExW, GetWindow and FindWindowExW.
HWND GetDesktopWindow() {
  // A handle of its own that no window table entry carries.
  return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x10010));
}

namespace {

// The result points into the live table, so the caller holds the lock for as long as it uses the
// list.
const std::vector<HWND>* SiblingList(Window* w) {
  if (w->parent) {
    Window* p = Find(w->parent, false);
    return p ? &p->children : nullptr;
  }
  return &T().top;
}

}  // namespace

HWND GetWindow(HWND hwnd, UINT cmd) {
  std::lock_guard<std::recursive_mutex> lock(T().lock);
  if (hwnd == GetDesktopWindow() && cmd == GW_CHILD) return T().top.empty() ? nullptr : T().top.front();
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  const std::vector<HWND>* sib = SiblingList(w);
  if (!sib || sib->empty()) return nullptr;
  // In a list A, B, C the next of A is B and the previous of A is null. A handle missing from the
  // list gives null for both.
  auto it = std::find(sib->begin(), sib->end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return sib->front();
    case GW_HWNDLAST: return sib->back();
    case GW_HWNDNEXT: return (it == sib->end() || it + 1 == sib->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == sib->begin() || it == sib->end()) ? nullptr : *(it - 1);
    case GW_OWNER: return w->owner;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
    // Takes the topmost window that hwnd owns directly and that is shown and enabled; null, not
    // hwnd, when there is none.
    case GW_ENABLEDPOPUP:
      for (HWND t : T().top) {
        Window* o = Find(t, false);
        if (o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return t;
      }
      return nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }

namespace {

// A null class or name matches everything. The class is compared without regard to case; the name
// must be equal to the stored text, and no WM_GETTEXT is sent.
bool TextMatches(Window* w, LPCWSTR cls, LPCWSTR name) {
  if (cls) {
    if (IS_INTRESOURCE(cls)) {
      if (w->cls->atom != static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(cls))) return false;
    } else if (CompareNoCase(w->cls->name, FromPtr(cls)) != 0) {
      return false;
    }
  }
  return !name || w->text == FromPtr(name);
}

}  // namespace

HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  std::vector<HWND> list;
  {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    if (!parent || parent == GetDesktopWindow()) list = T().top;
    else if (Window* p = Find(parent)) list = p->children;
    else return nullptr;
  }
  // With childAfter given, the search begins behind it: in A, B, C after B only C is tried.
  // Passing each result back in as childAfter thus finds the next match. A childAfter that is not
  // in the list finds nothing.
  bool started = childAfter == nullptr;
  for (HWND h : list) {
    if (!started) {
      started = h == childAfter;
      continue;
    }
    Window* w = Find(h, false);
    if (w && TextMatches(w, className, windowName)) return h;
  }
  return nullptr;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) { return FindWindowExW(nullptr, nullptr, className, windowName); }

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  std::u16string cls, name;
  if (windowName) name = qv::U16FromCodePage(CP_ACP, windowName);
  return FindWindowW(className ? NameArg(className, cls) : nullptr, windowName ? name.c_str() : nullptr);
}

namespace {

// Depth first, each window before its children. False comes only from a proc that wants to stop,
// and ends the whole walk. A window destroyed by proc has no entry left and yields true, so its
// siblings still get their turn. The list is copied so that proc runs without this lock.
bool EnumDescendants(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> kids;
  {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    Window* p = Find(parent, false);
    if (!p) return true;
    kids = p->children;
  }
  for (HWND k : kids) {
    if (!IsWindow(k)) continue;
    if (!proc(k, lParam)) return false;
    if (!EnumDescendants(k, proc, lParam)) return false;
  }
  return true;
}

}  // namespace

// A null parent means the top-level windows. The result does not tell whether proc stopped the
// walk.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  if (!parent) return EnumWindows(proc, lParam);
  EnumDescendants(parent, proc, lParam);
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  for (HWND h : TopLevelWindows())
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  for (HWND h : TopLevelWindows()) {
    Window* w = Find(h, false);
    if (w && w->thread == threadId && !proc(h, lParam)) break;
  }
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->thread;
}

// ---- window longs and properties -----------------------------------------------------------

namespace {

// The named values have negative indexes; from 0 up the index is a byte offset into extra, where a
// whole LONG_PTR must fit. With 16 extra bytes and a LONG_PTR of 8, offsets 0 and 8 are accepted
// and 9 is refused.
LONG_PTR GetLong(HWND hwnd, int index, bool ansi) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: (void)ansi; return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // The cast to LONG extends the sign, so a style with WS_POPUP, the top bit, comes back
    // negative.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: break;
  }
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    // A 32-bit read of the last four bytes is allowed (GetWindowLong).
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR v;
  std::memcpy(&v, w->extra.data() + index, sizeof v);
  return v;
}

LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, bool ansi) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    // The old procedure is returned so that the new one can pass messages on to it. Whether the
    // window counts as ANSI follows the function used to set the procedure, not the class.
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      if (!value) return SetLastError(ERROR_INVALID_PARAMETER), 0;
      w->proc = reinterpret_cast<WNDPROC>(value);
      w->ansiProc = ansi;
      if (ansi) {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        T().ansiProcs.insert(w->proc);
      }
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      if (w->style & WS_CHILD) return reinterpret_cast<LONG_PTR>(SetParent(hwnd, reinterpret_cast<HWND>(value)));
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // As at creation, a control given as owner stands for its top-level window.
      w->owner = value ? RootOf(reinterpret_cast<HWND>(value)) : nullptr;
      return old;
    case GWLP_ID: old = w->id; w->id = value; return old;
    case GWLP_USERDATA: old = w->userData; w->userData = value; return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      const bool isStyle = index == GWL_STYLE;
      STYLESTRUCT ss{isStyle ? w->style : w->exStyle, static_cast<DWORD>(value)};
      // The caller's WS_VISIBLE bit is replaced by the current one, so a style written without it
      // does not hide the window. Showing and hiding go through ShowWindow and SetWindowPos.
      if (isStyle) ss.styleNew = (ss.styleNew & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
      // The handler gets a pointer to ss and may alter styleNew, which is the value stored below.
      // It may also destroy the window, so w is looked up again.
      SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      if (!(w = Find(hwnd, false))) return 0;
      old = static_cast<LONG>(isStyle ? w->style : w->exStyle);
      (isStyle ? w->style : w->exStyle) = ss.styleNew;
      SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      return old;
    }
    default: break;
  }
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(&old, w->extra.data() + index, sizeof old);
  std::memcpy(w->extra.data() + index, &value, sizeof value);
  return old;
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) { return GetLong(hwnd, index, false); }
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) { return GetLong(hwnd, index, true); }
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) { return SetLong(hwnd, index, value, false); }
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) { return SetLong(hwnd, index, value, true); }
LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetLong(hwnd, index, false)); }
LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetLong(hwnd, index, true)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetLong(hwnd, index, value, false)); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetLong(hwnd, index, value, true)); }

namespace {

// An atom becomes # and its number, so atom 5 and the text #5 name the same property.
std::u16string PropKey(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return ClassKey(name);
  return FromPtr(name);
}

}  // namespace

// Holds one entry for each name, case ignored: a second call replaces the value, and the old
// handle is neither freed nor returned.
BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  Window* w = Find(hwnd);
  if (!w || !name) return FALSE;
  const std::u16string key = PropKey(name);
  for (auto& p : w->props)
    if (CompareNoCase(p.first, key) == 0) {
      p.second = data;
      return TRUE;
    }
  w->props.emplace_back(key, data);
  return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  Window* w = Find(hwnd, false);
  if (!w || !name) return nullptr;
  const std::u16string key = PropKey(name);
  for (auto& p : w->props)
    if (CompareNoCase(p.first, key) == 0) return p.second;
  return nullptr;
}

// The value goes back to the caller, who can then free what it stands for.
HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  Window* w = Find(hwnd, false);
  if (!w || !name) return nullptr;
  const std::u16string key = PropKey(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (CompareNoCase(it->first, key) == 0) {
      HANDLE h = it->second;
      w->props.erase(it);
      return h;
    }
  return nullptr;
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  std::u16string k;
  // Both forms end in the same key, so a property set here is also found by GetPropW.
  return SetPropW(hwnd, NameArg(name, k), data);
}
HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  std::u16string k;
  return GetPropW(hwnd, NameArg(name, k));
}
HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  std::u16string k;
  return RemovePropW(hwnd, NameArg(name, k));
}

// ---- texts ---------------------------------------------------------------------------------

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!Find(hwnd)) return FALSE;
  // The text is set by message and not by writing to the Window, so that a control's own procedure
  // can act on it. Null is sent as an empty text.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  const std::u16string w = qv::U16FromCodePage(CP_ACP, text ? text : "");
  return SetWindowTextW(hwnd, w.c_str());
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!Find(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int count) {
  if (!text || count <= 0) return 0;
  // Makes the buffer a valid empty text before the window is looked up.
  text[0] = 0;
  if (!Find(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(text)));
}

namespace {

std::u16string WindowText(HWND hwnd) {
  const int n = GetWindowTextLengthW(hwnd);
  // One more place for the terminator that WM_GETTEXT writes. Fewer characters may be copied than
  // were announced, so the string is cut to the number returned.
  std::u16string s(static_cast<size_t>(n) + 1, u'\0');
  const int got = GetWindowTextW(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(0, got)));
  return s;
}

}  // namespace

int GetWindowTextA(HWND hwnd, LPSTR text, int count) {
  if (!text || count <= 0) return 0;
  // The whole text is converted first and cut afterwards, since count is in code page bytes and
  // one UTF-16 unit may need more than one of them.
  const std::string a = qv::CodePageFromU16(CP_ACP, WindowText(hwnd));
  const int len = std::min<int>(static_cast<int>(a.size()), count - 1);
  std::memcpy(text, a.data(), static_cast<size_t>(len));
  text[len] = 0;
  return len;
}

// Needs the full conversion, because the length in code page bytes can differ from the number of
// UTF-16 units.
int GetWindowTextLengthA(HWND hwnd) {
  return static_cast<int>(qv::CodePageFromU16(CP_ACP, WindowText(hwnd)).size());
}

BOOL SetWindowContextHelpId(HWND hwnd, DWORD id) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  w->helpId = id;
  return TRUE;
}

DWORD GetWindowContextHelpId(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->helpId : 0;
}
