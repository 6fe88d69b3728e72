// The test driver: finding windows, synthetic mouse and keyboard input, modal scripts and
// pictures of windows.
#include "platform/ui_driver.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/temp_file.h"
#include "ui/ui_internal.h"

namespace qv::platform::ui {
namespace {

// Drops the mnemonic marks from a caption: a "&" goes and the character after it stays, so "Save
// &As" gives "Save As" and "R&&D" gives "R&D". Matches strips both sides with it.
std::u16string StripMarks(std::u16string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The bound keeps the skip inside the string; a "&" in last place has nothing to mark and is
    // dropped by the next branch.
    if (s[i] == u'&' && i + 1 < s.size()) ++i;
    else if (s[i] == u'&') continue;
    out.push_back(s[i]);
  }
  return out;
}

// A window matches when every field set in the query holds. An empty class name and an unset id or
// caption put no limit on it.
bool Matches(HWND hwnd, const WindowQuery& q) {
  if (q.visibleOnly && !IsShown(hwnd)) return false;
  if (!q.className.empty() && CompareNoCase(ClassOf(hwnd), q.className) != 0) return false;
  if (q.id && GetDlgCtrlID(hwnd) != *q.id) return false;
  // Both captions lose their marks first, so a query can be written as "&Open" or "Open" and finds
  // the same window.
  if (q.caption && CompareNoCase(StripMarks(TextOf(hwnd)), StripMarks(*q.caption)) != 0) return false;
  return true;
}

// Returns a copy made under the table lock. Collect can then walk the list and send messages
// without holding the lock, and a change to the real child list does not upset its loop. An
// unknown window gives an empty list.
std::vector<HWND> ChildrenOf(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(TableLock());
  Window* w = Find(hwnd, false);
  return w ? w->children : std::vector<HWND>{};
}

// Depth first, with a window ahead of its own children. The walk goes below windows that do not
// match too, since a match may sit inside them.
void Collect(HWND hwnd, const WindowQuery& q, std::vector<HWND>& out) {
  for (HWND k : ChildrenOf(hwnd)) {
    if (Matches(k, q)) out.push_back(k);
    Collect(k, q, out);
  }
}

// "#32770" is the class name the system gives to dialog boxes.
bool IsDialog(HWND hwnd) { return ClassOf(hwnd) == u"#32770"; }

// The dialog whose IsDialogMessage a message for hwnd goes through: its nearest dialog
// ancestor that is not itself a control of a dialog (a property page goes to its sheet).
HWND DialogFor(HWND hwnd) {
  HWND dialog = nullptr;
  // The walk ends at the first window without WS_CHILD. For such a window GetParent may return its
  // owner, and a dialog's messages must not go through the dialog that owns it. A later hit
  // overwrites an earlier one, so the outermost dialog in the chain wins.
  for (HWND h = hwnd; h; h = (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
    if (IsDialog(h)) dialog = h;
  return dialog;
}

// The casts keep the low 16 bits, so negative coordinates on a screen left of or above the main
// one survive: x = -5 is packed as 0xFFFB and reads back as -5 through a signed 16-bit extraction.
LPARAM Pack(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

void Post(HWND target, UINT msg, WPARAM wParam, LPARAM lParam) { PostMessageW(target, msg, wParam, lParam); }

// The button messages of one press (and, for a double click, the second press) at a screen
// point, as a window under the mouse gets them.
bool MouseAt(POINT screen, MouseButton button, WPARAM keys, bool twice) {
  SetCursorPos(screen.x, screen.y);
  // A window that has captured the mouse gets its messages wherever the pointer is; only without a
  // capture does the window at the point count.
  HWND target = GetCapture();
  if (!target) target = WindowFromPoint(screen);
  if (!target) return false;
  const bool left = button == MouseButton::kLeft;
  // The modifiers go down as keyboard input besides standing in wParam, for handlers that ask for
  // the key state instead. The Pump below handles these key messages before any button message is
  // posted.
  if (keys & MK_SHIFT) keybd_event(VK_SHIFT, 0, 0, 0);
  if (keys & MK_CONTROL) keybd_event(VK_CONTROL, 0, 0, 0);
  Pump();
  // With a capture there is no hit test, and the messages are client messages. Otherwise the
  // window itself says which part of it lies at the point.
  const LRESULT hit = GetCapture() ? HTCLIENT : SendMessageW(target, WM_NCHITTEST, 0, Pack(screen));
  // The mouse activates the window it clicks, as the system does before the button message.
  HWND root = GetAncestor(target, GA_ROOT);
  // A disabled root stays inactive: it may stand behind a modal dialog that must keep the
  // activation.
  if (root && root != GetActiveWindow() && IsWindowEnabled(root)) SetActiveWindow(root);
  // A double click is down, up, double-click, up: the second round replaces the down message and
  // still needs its own release.
  for (int press = 0; press < (twice ? 2 : 1); ++press) {
    if (hit == HTCLIENT) {
      POINT c = screen;
      ScreenToClient(target, &c);
      // The button counts among the held keys while it goes down. The release below passes the
      // modifiers alone, as the button is no longer held by then.
      const WPARAM held = keys | (left ? MK_LBUTTON : MK_RBUTTON);
      const UINT down = press ? (left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK) : (left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN);
      Post(target, WM_MOUSEMOVE, keys, Pack(c));
      Post(target, down, held, Pack(c));
      // The press must be handled before the release gets its target, because the handler may take
      // or release the capture.
      Pump();
      // The button comes up over the window that has the capture by now, if any.
      HWND up = GetCapture() ? GetCapture() : target;
      POINT u = screen;
      ScreenToClient(up, &u);
      Post(up, left ? WM_LBUTTONUP : WM_RBUTTONUP, keys, Pack(u));
    } else {
      // Non-client messages carry the hit code in wParam and screen coordinates in lParam. Press
      // and release are both queued before the next Pump, so a handler that runs its own message
      // loop on the press finds the release waiting.
      Post(target, left ? WM_NCLBUTTONDOWN : WM_NCRBUTTONDOWN, static_cast<WPARAM>(hit), Pack(screen));
      Post(target, left ? WM_NCLBUTTONUP : WM_NCRBUTTONUP, static_cast<WPARAM>(hit), Pack(screen));
    }
    Pump();
  }
  // The modifiers come up in the reverse of the order they went down, and only after the last
  // button message has been handled.
  if (keys & MK_CONTROL) keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  if (keys & MK_SHIFT) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  Pump();
  return true;
}

// Turns a client point into a screen point. Without one it takes the middle of the client area:
// 200 by 100 gives (100, 50), as a client rectangle starts at 0, 0.
POINT ScreenPoint(HWND hwnd, std::optional<POINT> client) {
  RECT c{};
  GetClientRect(hwnd, &c);
  POINT p = client ? *client : POINT{c.right / 2, c.bottom / 2};
  ClientToScreen(hwnd, &p);
  return p;
}

// The controls whose items can be read or selected by index. Each has its own message set, so
// Select, ItemTexts and SelectionOf branch on this.
enum class ListKind { kNone, kListBox, kComboBox, kListView, kTabs };

ListKind KindOf(HWND hwnd) {
  const std::u16string cls = ClassOf(hwnd);
  // ComboLBox is the drop-down list of a combo box and answers the same LB_ messages as a plain
  // list box.
  if (CompareNoCase(cls, u"ListBox") == 0 || CompareNoCase(cls, u"ComboLBox") == 0) return ListKind::kListBox;
  if (CompareNoCase(cls, u"ComboBox") == 0) return ListKind::kComboBox;
  if (CompareNoCase(cls, u"SysListView32") == 0) return ListKind::kListView;
  if (CompareNoCase(cls, u"SysTabControl32") == 0) return ListKind::kTabs;
  return ListKind::kNone;
}

// Sends the parent the notification a user's action would have caused. Selecting by message
// (LB_SETCURSEL, CB_SETCURSEL) does not notify it, so without this the dialog would not react to
// Select.
void Command(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (parent)
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

// ---- the modal script ----------------------------------------------------------------------

std::mutex g_scriptLock;
// Actions waiting for modal loops, oldest first; each answers one idle call. Guarded by
// g_scriptLock, like the counter and the flag below.
std::deque<ModalAction> g_script;
// Idle calls that found the script empty while no person was present.
int g_unscripted = 0;
// Whether OnModalIdle is installed as the idle hook, so that it is set once until the next reset.
bool g_hooked = false;

// Atomic because UserPresent and SetUserPresent use it without taking g_scriptLock.
std::atomic<bool> g_userPresent{false};
ModalAction g_personWaits;
// The dialog g_personWaits was last called for. It is only compared, to call the action once for a
// dialog and not at each idle turn.
HWND g_lastPersonWait = nullptr;

// Called when a modal loop has nothing to do. The next scripted action answers; failing that, a
// person if one is present; failing that, the dialog is cancelled so that a test does not hang in
// it.
void OnModalIdle(HWND dialog) {
  ModalAction next;
  {
    std::lock_guard<std::mutex> lock(g_scriptLock);
    if (!g_script.empty()) {
      // The action leaves the queue before it runs, and it runs after the lock is released. It may
      // therefore call WhenModal or open another dialog, whose idle call then takes the next
      // action; holding this non-recursive mutex would deadlock there.
      next = std::move(g_script.front());
      g_script.pop_front();
    } else if (!g_userPresent) {
      ++g_unscripted;
    }
  }
  if (next) {
    next(dialog);
    return;
  }
  // A person at the screen answers instead: wait for their input.
  if (UserPresent()) {
    ModalAction tell;
    {
      std::lock_guard<std::mutex> lock(g_scriptLock);
      // Copied, not moved, because the same action serves later dialogs too.
      if (dialog != g_lastPersonWait) tell = g_personWaits;
      g_lastPersonWait = dialog;
    }
    if (tell) tell(dialog);
    // Sleeps until there is new input. Returning at once would have the modal loop call back here
    // without pause.
    WaitMessage();
    return;
  }
  EndDialog(dialog, IDCANCEL);
}

// ---- PNG -----------------------------------------------------------------------------------

void PngWrite(png_structp png, png_bytep data, png_size_t size) {
  // The pointer is the output vector that EncodeRows handed to png_set_write_fn. libpng calls this
  // many times, so the bytes are appended.
  auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
// The output is in memory, so there is nothing to flush.
void PngFlush(png_structp) {}
// libpng does not allow its error handler to return; the jump lands at the setjmp in EncodeRows.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Nothing with a destructor lives between setjmp and the end of encoding.
bool EncodeRows(png_structp png, png_infop info, const Snapshot& s, std::vector<BYTE>* out, BYTE* row) {
  // The first pass gets 0 and goes on. An error in any libpng call below comes back here with 1,
  // and the function reports failure.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, PngWrite, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < s.height; ++y) {
    // Widened before the multiplication, so the offset is not computed in int.
    const std::uint32_t* src = s.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(s.width);
    for (int x = 0; x < s.width; ++x) {
      // A pixel is 0x00RRGGBB and PNG wants the bytes as red, green, blue: 0x112233 becomes 11,
      // 22, 33. The caller's row buffer must hold three bytes for each pixel of the width.
      row[3 * x] = static_cast<BYTE>(src[x] >> 16);
      row[3 * x + 1] = static_cast<BYTE>(src[x] >> 8);
      row[3 * x + 2] = static_cast<BYTE>(src[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

// ---- finding -------------------------------------------------------------------------------

std::vector<HWND> FindWindows(HWND root, const WindowQuery& query) {
  // With a root, only windows below it are searched and the root itself is not tested; a root that
  // no longer exists gives an empty list. With a null root, the top-level windows are candidates
  // along with everything in them.
  std::vector<HWND> out;
  if (root) {
    if (IsWindow(root)) Collect(root, query, out);
    return out;
  }
  for (HWND top : TopLevelWindows()) {
    if (Matches(top, query)) out.push_back(top);
    Collect(top, query, out);
  }
  return out;
}

HWND FindWindowBy(HWND root, const WindowQuery& query) {
  // With several matches, the first in Collect's order is returned: an outer window before those
  // inside it, an earlier sibling's whole subtree before the next sibling.
  const std::vector<HWND> all = FindWindows(root, query);
  return all.empty() ? nullptr : all.front();
}

// Fields not set here keep the defaults of WindowQuery; the same goes for the two functions below.
HWND FindByClass(HWND root, std::u16string_view className) {
  WindowQuery q;
  q.className = className;
  return FindWindowBy(root, q);
}

HWND FindByCaption(HWND root, std::u16string_view caption) {
  WindowQuery q;
  q.caption = std::u16string(caption);
  return FindWindowBy(root, q);
}

HWND FindById(HWND root, int id) {
  WindowQuery q;
  q.id = id;
  return FindWindowBy(root, q);
}

// Relies on a modal dialog disabling its owner: the first top-level window that is visible and
// enabled is the one that can take input. With no dialog open this is an ordinary window.
HWND TopModalWindow() {
  for (HWND top : TopLevelWindows())
    if (IsWindowVisible(top) && IsWindowEnabled(top)) return top;
  return nullptr;
}

// ---- acting --------------------------------------------------------------------------------

void Pump() {
  MSG m;
  // Handles messages until the queue is empty, including those posted by the handlers it runs on
  // the way.
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // Taking WM_QUIT off the queue would hide it from the program's own loop, so it is posted
      // again with the same exit code. The return is needed: going on would fetch it again without
      // end.
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    HWND dialog = m.hwnd ? DialogFor(m.hwnd) : nullptr;
    // IsDialogMessage deals with Tab, Enter and the like and dispatches what it accepts.
    // Dispatching such a message again would deliver it twice.
    if (dialog && IsDialogMessageW(dialog, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

// The click goes to whatever window lies at that screen point, which may be a child of hwnd or a
// window covering it. The result says that a window was there, not that hwnd got the message.
bool Click(HWND hwnd, std::optional<POINT> client, MouseButton button, WPARAM keys) {
  if (!IsWindow(hwnd)) return false;
  return MouseAt(ScreenPoint(hwnd, client), button, keys, false);
}

bool DoubleClick(HWND hwnd, std::optional<POINT> client) {
  if (!IsWindow(hwnd)) return false;
  return MouseAt(ScreenPoint(hwnd, client), MouseButton::kLeft, 0, true);
}

bool ClickScreen(POINT screen, MouseButton button, WPARAM keys) { return MouseAt(screen, button, keys, false); }

// A window the mouse cannot reach: it, or a window it stands in, is disabled (a modal dialog
// stands over its top-level window).
bool Unreachable(HWND hwnd) {
  // Stops after the first window that is not a child, so the owner is not looked at. A modal
  // dialog thus stays reachable although its owner is disabled.
  for (HWND h = hwnd; h; h = (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
    if (!IsWindowEnabled(h)) return true;
  return false;
}

// Sends one half of a click: a press or a release, as input comes from a real mouse. The caller
// pairs them, and says whether the press is the second of a double click.
bool ButtonScreen(POINT screen, MouseButton button, bool down, WPARAM keys, bool doubleClick) {
  SetCursorPos(screen.x, screen.y);
  HWND target = GetCapture();
  if (!target) target = WindowFromPoint(screen);
  if (!target) return false;
  // Input over a disabled window is swallowed and still counts as delivered; false is kept for a
  // point with no window at all. A capture skips the test, so a drag in progress gets its moves
  // and its release.
  if (!GetCapture() && Unreachable(target)) return true;
  const bool left = button == MouseButton::kLeft;
  const LRESULT hit = GetCapture() ? HTCLIENT : SendMessageW(target, WM_NCHITTEST, 0, Pack(screen));
  if (down) {
    // The mouse activates the window it presses on, as the system does before the button message.
    HWND root = GetAncestor(target, GA_ROOT);
    if (root && root != GetActiveWindow() && IsWindowEnabled(root)) SetActiveWindow(root);
  }
  // The right button's second press stays a press: no control here reads its double click.
  const bool twice = down && doubleClick && left && (GetClassLongW(target, GCL_STYLE) & CS_DBLCLKS);
  if (hit == HTCLIENT) {
    POINT c = screen;
    ScreenToClient(target, &c);
    const UINT msg = !down ? (left ? WM_LBUTTONUP : WM_RBUTTONUP)
                     : twice ? (left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK)
                             : (left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN);
    // The keys are passed as given. Unlike in MouseAt, the caller has to include MK_LBUTTON or
    // MK_RBUTTON itself while a button is down.
    Post(target, msg, keys, Pack(c));
  } else {
    const UINT msg = !down ? (left ? WM_NCLBUTTONUP : WM_NCRBUTTONUP)
                     : twice ? (left ? WM_NCLBUTTONDBLCLK : WM_NCRBUTTONDBLCLK)
                             : (left ? WM_NCLBUTTONDOWN : WM_NCRBUTTONDOWN);
    Post(target, msg, static_cast<WPARAM>(hit), Pack(screen));
  }
  Pump();
  return true;
}

bool MoveScreen(POINT screen, WPARAM keys) {
  SetCursorPos(screen.x, screen.y);
  HWND target = GetCapture();
  if (!target) target = WindowFromPoint(screen);
  if (!target) return false;
  if (!GetCapture() && Unreachable(target)) return true;
  POINT c = screen;
  // Under a capture the pointer may be outside the target, and the client coordinates are then
  // negative or beyond its size.
  ScreenToClient(target, &c);
  Post(target, WM_MOUSEMOVE, keys, Pack(c));
  Pump();
  return true;
}

bool WheelScreen(POINT screen, int notches) {
  SetCursorPos(screen.x, screen.y);
  // The wheel ignores the capture and goes to the window under the pointer.
  HWND target = WindowFromPoint(screen);
  if (!target) return false;
  // The clamp keeps the product in the signed 16 bits the message has for it: 256 * 120 = 30720,
  // below 32767. Three notches back are -360.
  const int delta = std::clamp(notches, -256, 256) * WHEEL_DELTA;
  // The distance is in the high word of wParam, and the point stays in screen coordinates, unlike
  // for the other client mouse messages.
  Post(target, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))), Pack(screen));
  Pump();
  return true;
}

// The modifiers go down before the key and come up after it in reverse order, so the key is
// handled with all of them held. It is keyboard input, so it reaches the window with the focus;
// use Focus first to choose one.
void PressKey(BYTE vk, UINT modifiers) {
  if (modifiers & kShift) keybd_event(VK_SHIFT, 0, 0, 0);
  if (modifiers & kControl) keybd_event(VK_CONTROL, 0, 0, 0);
  if (modifiers & kAlt) keybd_event(VK_MENU, 0, 0, 0);
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  if (modifiers & kAlt) keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  if (modifiers & kControl) keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  if (modifiers & kShift) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  Pump();
}

void TypeText(HWND hwnd, std::u16string_view text) {
  if (hwnd) Focus(hwnd);
  // Asked for after Focus, since a window may pass the focus on to a child. With a null hwnd the
  // text goes to whatever has the focus already.
  HWND target = GetFocus();
  if (!target) return;
  // VK_PACKET carries the UTF-16 unit itself, whatever the layout has for it.
  for (char16_t c : text) {
    // The unit takes the high word and the repeat count of 1 the low one: "A" gives 0x00410001. A
    // character outside the basic plane goes as its two surrogates, one after the other.
    const LPARAM unit = static_cast<LPARAM>(c) << 16;
    PostMessageW(target, WM_KEYDOWN, VK_PACKET, 1 | unit);
    // The two top bits mark a release: the key was down before and is now going up.
    PostMessageW(target, WM_KEYUP, VK_PACKET, 1 | unit | static_cast<LPARAM>(0xC0000000u));
  }
  Pump();
}

void Focus(HWND hwnd) {
  if (!IsWindow(hwnd)) return;
  HWND root = GetAncestor(hwnd, GA_ROOT);
  // The window is activated first, because activation may itself move the focus and would undo a
  // choice made before it.
  if (root && root != GetActiveWindow()) SetActiveWindow(root);
  HWND parent = GetParent(hwnd);
  // In a dialog the focus is moved by the dialog, which also keeps its default button in step; a
  // bare SetFocus would leave that out. TRUE says that wParam is the control's handle.
  if (parent && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) && IsDialog(parent))
    SendMessageW(parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hwnd), TRUE);
  else
    SetFocus(hwnd);
  Pump();
}

// Selects an item and lets the parent know as if the user had picked it. An index out of range
// returns false before anything has changed.
bool Select(HWND control, int index) {
  switch (KindOf(control)) {
    case ListKind::kListBox: {
      if (index < 0 || index >= SendMessageW(control, LB_GETCOUNT, 0, 0)) return false;
      const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
      if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
        // Index -1 stands for all items. The old selection is cleared first, because setting one
        // item in a multiple-selection list leaves the others selected.
        SendMessageW(control, LB_SETSEL, FALSE, -1);
        SendMessageW(control, LB_SETSEL, TRUE, index);
        SendMessageW(control, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
      } else {
        SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      }
      // A list box without LBS_NOTIFY does not report selection changes, so its parent is not told
      // here either.
      if (style & LBS_NOTIFY) Command(control, LBN_SELCHANGE);
      break;
    }
    case ListKind::kComboBox:
      if (index < 0 || index >= SendMessageW(control, CB_GETCOUNT, 0, 0)) return false;
      SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      Command(control, CBN_SELCHANGE);
      Command(control, CBN_SELENDOK);
      break;
    case ListKind::kListView: {
      if (index < 0 || index >= SendMessageW(control, LVM_GETITEMCOUNT, 0, 0)) return false;
      // As a click on the row: the one row selected and focused (the list tells its parent).
      LVITEMW state{};
      // Only the bits in the mask are changed; the row's other states, such as its check box, stay
      // as they are.
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      state.state = 0;
      // Item -1 applies the state to every row, which clears the old selection and focus.
      SendMessageW(control, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
      state.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(control, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
      break;
    }
    case ListKind::kTabs: {
      // A click on the tab, which tells the parent as the strip does.
      RECT r{};
      // Also the range check: the message fails for an index with no tab.
      if (!SendMessageW(control, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) return false;
      // Click pumps the messages itself, so the shared ending below is not needed.
      return Click(control, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    case ListKind::kNone: return false;
  }
  Pump();
  return true;
}

// Compares without case and takes the first of several equal items. A control that is not one of
// the ListKind types has no texts and gives false.
bool SelectText(HWND control, std::u16string_view text) {
  const std::vector<std::u16string> items = ItemTexts(control);
  for (size_t i = 0; i < items.size(); ++i)
    if (CompareNoCase(items[i], text) == 0) return Select(control, static_cast<int>(i));
  return false;
}

namespace {

// The tree's items in display order (expanded or not), depth first.
std::vector<HTREEITEM> TreeItems(HWND tree) {
  std::vector<HTREEITEM> out;
  // The ancestors of the current item, whose following siblings are still to be visited. For A
  // with child A1, followed by B, the result is A, A1, B.
  std::vector<HTREEITEM> stack;
  for (auto t = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); t;) {
    out.push_back(t);
    if (auto child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(t)))) {
      stack.push_back(t);
      t = child;
      continue;
    }
    auto next = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(t)));
    // At the end of a branch, climbs until some ancestor has a next sibling. When the stack runs
    // out without one, next stays null and the outer loop ends.
    while (!next && !stack.empty()) {
      next = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(stack.back())));
      stack.pop_back();
    }
    t = next;
  }
  return out;
}

std::u16string TreeItemText(HWND tree, HTREEITEM t) {
  // Starts zeroed, so it reads as an empty text if the message writes nothing. Longer texts are
  // cut to the buffer, terminator included.
  char16_t text[520] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = t;
  item.pszText = text;
  item.cchTextMax = 520;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return text;
}

// Looks along the row for the point the control itself takes for the check box.
template <typename HitTest>
std::optional<POINT> StateIconPoint(const RECT& row, HitTest onStateIcon) {
  const int y = (row.top + row.bottom) / 2;
  // Tries each pixel at half the row's height from the left and returns a point two pixels inside
  // the first hit: a box that starts at x = 19 is clicked at 21. If no pixel hits, there is no
  // box.
  for (int x = row.left; x < row.right; ++x)
    if (onStateIcon(POINT{x, y})) return POINT{x + 2, y};
  return std::nullopt;
}

// An item of a tree view (any depth), list view or list box, found by its text (without case)
// or, for a number, by its place in display order, and scrolled into view. `row` is the whole
// line (tree views, list views) or only the item's label; list boxes have their item rectangle.
struct FoundItem {
  alignas(HTREEITEM) RECT rect{};  // a tree view reads the item from where the rectangle goes
  // Set for tree views only, and index for the other controls only; ClickItemCheckBox tells them
  // apart by this being null or not.
  HTREEITEM tree = nullptr;
  int index = -1;
};

std::optional<FoundItem> FindItem(HWND control, std::u16string_view item, bool row) {
  // Nine digits at most keep the number within an int. Text made of up to nine digits is taken as
  // a place counted from 0, even if an item bears that text.
  const bool byIndex = !item.empty() && item.size() <= 9 &&
                       std::all_of(item.begin(), item.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  long long index = -1;
  if (byIndex) {
    index = 0;
    for (char16_t c : item) index = index * 10 + (c - u'0');
  }
  FoundItem f;
  if (CompareNoCase(ClassOf(control), u"SysTreeView32") == 0) {
    const std::vector<HTREEITEM> items = TreeItems(control);
    for (size_t i = 0; i < items.size() && !f.tree; ++i)
      if (byIndex ? static_cast<long long>(i) == index : CompareNoCase(TreeItemText(control, items[i]), item) == 0)
        f.tree = items[i];
    if (!f.tree) return std::nullopt;
    // Comes before the rectangle is read, since scrolling moves the item.
    SendMessageW(control, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(f.tree));
    // TVM_GETITEMRECT takes its item from the first bytes of the rectangle and then writes the
    // result over them.
    std::memcpy(&f.rect, &f.tree, sizeof f.tree);
    if (!SendMessageW(control, TVM_GETITEMRECT, row ? FALSE : TRUE, reinterpret_cast<LPARAM>(&f.rect))) return std::nullopt;
    return f;
  }
  const ListKind kind = KindOf(control);
  // Combo boxes and tabs are turned away here, although ItemTexts can read them.
  if (kind != ListKind::kListView && kind != ListKind::kListBox) return std::nullopt;
  const std::vector<std::u16string> rows = ItemTexts(control);
  for (size_t i = 0; i < rows.size() && f.index < 0; ++i)
    if (byIndex ? static_cast<long long>(i) == index : CompareNoCase(rows[i], item) == 0) f.index = static_cast<int>(i);
  if (f.index < 0) return std::nullopt;
  const auto at = static_cast<WPARAM>(f.index);
  if (kind == ListKind::kListView) {
    SendMessageW(control, LVM_ENSUREVISIBLE, at, FALSE);
    // On the way in, left says which part of the row is wanted; the message replaces it with the
    // real edge.
    f.rect.left = row ? LVIR_BOUNDS : LVIR_LABEL;
    if (!SendMessageW(control, LVM_GETITEMRECT, at, reinterpret_cast<LPARAM>(&f.rect))) return std::nullopt;
    return f;
  }
  // A list box scrolls only when the item is above or below what it shows.
  RECT client{};
  GetClientRect(control, &client);
  if (SendMessageW(control, LB_GETITEMRECT, at, reinterpret_cast<LPARAM>(&f.rect)) == LB_ERR) return std::nullopt;
  // Scrolling makes the first rectangle out of date, so it is read again.
  if (f.rect.top < client.top || f.rect.bottom > client.bottom) {
    SendMessageW(control, LB_SETTOPINDEX, at, 0);
    SendMessageW(control, LB_GETITEMRECT, at, reinterpret_cast<LPARAM>(&f.rect));
  }
  return f;
}

// The window that gets the mouse's messages at a screen point, and one of them posted to it.
HWND UnderMouse(POINT screen) {
  HWND c = GetCapture();
  return c ? c : WindowFromPoint(screen);
}

void PostMouse(HWND target, UINT msg, WPARAM keys, POINT screen) {
  // The point is passed by value, so the conversion to the target's client area does not reach the
  // caller.
  ScreenToClient(target, &screen);
  Post(target, msg, keys, Pack(screen));
}

}  // namespace

bool ClickItemCheckBox(HWND control, std::u16string_view item) {
  // Asks for the whole row, because the label's rectangle does not include the check box.
  const std::optional<FoundItem> f = FindItem(control, item, true);
  if (!f) return false;
  std::optional<POINT> at;
  if (f->tree) {
    // The hit must be on this very item and on its state icon; the item's label or its ordinary
    // image does not count.
    at = StateIconPoint(f->rect, [&](POINT p) {
      TVHITTESTINFO hit{};
      hit.pt = p;
      return reinterpret_cast<HTREEITEM>(SendMessageW(control, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))) == f->tree &&
             (hit.flags & TVHT_ONITEMSTATEICON);
    });
  } else if (KindOf(control) == ListKind::kListView) {
    at = StateIconPoint(f->rect, [&](POINT p) {
      LVHITTESTINFO hit{};
      hit.pt = p;
      return SendMessageW(control, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == f->index &&
             (hit.flags & LVHT_ONITEMSTATEICON);
    });
  }
  // A list box has no such icon to test, so the point stays unset and the result is false.
  return at && Click(control, *at);
}

// The middle of the item's label in client coordinates, fit for Click or Drag: a label from (20,
// 16) to (80, 32) gives (50, 24). The item is scrolled into view on the way, so the point holds
// until the control scrolls again.
std::optional<POINT> ItemPoint(HWND control, std::u16string_view item) {
  const std::optional<FoundItem> f = FindItem(control, item, false);
  if (!f) return std::nullopt;
  return POINT{(f->rect.left + f->rect.right) / 2, (f->rect.top + f->rect.bottom) / 2};
}

bool Drag(HWND from, std::optional<POINT> fromClient, HWND to, std::optional<POINT> toClient) {
  if (!IsWindow(from) || !IsWindow(to)) return false;
  const POINT start = ScreenPoint(from, fromClient), end = ScreenPoint(to, toClient);
  SetCursorPos(start.x, start.y);
  HWND target = UnderMouse(start);
  if (!target) return false;
  HWND root = GetAncestor(target, GA_ROOT);
  if (root && root != GetActiveWindow() && IsWindowEnabled(root)) SetActiveWindow(root);
  // The pointer arrives with no button held before the press, as it would from a real mouse.
  PostMouse(target, WM_MOUSEMOVE, 0, start);
  PostMouse(target, WM_LBUTTONDOWN, MK_LBUTTON, start);
  Pump();
  // The first move leaves the drag rectangle towards the end (away from the start when the
  // two are the same point), so that the control starts its drag; then halfway and the end.
  const auto away = [](LONG from, LONG to, int metric) {
    // The distance is the system's drag threshold plus 2. With a threshold of 4, a start at 100
    // and an end at 300 give 106; an end at 40 gives 94.
    return from + (to < from ? -1 : 1) * (GetSystemMetrics(metric) + 2);
  };
  const POINT path[] = {{away(start.x, end.x, SM_CXDRAG), away(start.y, end.y, SM_CYDRAG)},
                        {(start.x + end.x) / 2, (start.y + end.y) / 2},
                        end};
  for (const POINT& p : path) {
    SetCursorPos(p.x, p.y);
    // The target is looked up for each point, because the control may have taken the capture after
    // the press, or the pointer may now be over another window.
    if (HWND over = UnderMouse(p)) PostMouse(over, WM_MOUSEMOVE, MK_LBUTTON, p);
    Pump();
  }
  // Looked up once more, since handling the last move may have changed the capture.
  HWND over = UnderMouse(end);
  if (!over) return false;
  PostMouse(over, WM_LBUTTONUP, 0, end);
  Pump();
  return true;
}

// Works on a button that is covered by other windows, as no mouse position is involved. BM_CLICK
// is sent, so if the button opens a modal dialog this returns only after the dialog has closed;
// its answer must be queued with WhenModal beforehand.
bool PressButton(HWND button) {
  if (CompareNoCase(ClassOf(button), u"Button") != 0 || !IsWindowEnabled(button)) return false;
  SendMessageW(button, BM_CLICK, 0, 0);
  Pump();
  return true;
}

bool SetChecked(HWND button, UINT state) {
  // A three-state button goes round unchecked, checked, indeterminate, so a reachable state is at
  // most two presses away. A button already in the wanted state is not pressed, which makes that
  // case succeed even when it is disabled.
  for (int i = 0; i < 3 && CheckStateOf(button) != state; ++i)
    if (!PressButton(button)) return false;
  return CheckStateOf(button) == state;
}

// ---- reading -------------------------------------------------------------------------------

std::u16string TextOf(HWND hwnd) {
  const int n = GetWindowTextLengthW(hwnd);
  if (n <= 0) return {};
  // One unit more than the length, for the terminator that GetWindowText writes; the resize below
  // cuts the string to what was really copied.
  std::u16string s(static_cast<size_t>(n) + 1, u'\0');
  const int got = GetWindowTextW(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(0, got)));
  return s;
}

std::u16string ClassOf(HWND hwnd) {
  // Windows limits class names to 256 characters.
  WCHAR buf[256];
  const int n = GetClassNameW(hwnd, buf, 256);
  return std::u16string(buf, static_cast<size_t>(std::max(0, n)));
}

UINT CheckStateOf(HWND button) { return static_cast<UINT>(SendMessageW(button, BM_GETCHECK, 0, 0)); }

bool IsShown(HWND hwnd) { return IsWindowVisible(hwnd) != FALSE; }

RECT ScreenRectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// The texts in index order, so a position in the result is an index for Select. FindItem and
// SelectText rely on that.
std::vector<std::u16string> ItemTexts(HWND control) {
  const ListKind kind = KindOf(control);
  if (kind == ListKind::kNone) return {};
  if (kind == ListKind::kListView) {
    std::vector<std::u16string> rows;
    const LRESULT n = SendMessageW(control, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char16_t text[520] = {};
      // The subitem is left at 0, so the text is that of the first column.
      LVITEMW item{};
      item.pszText = text;
      item.cchTextMax = 520;
      SendMessageW(control, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      rows.emplace_back(text);
    }
    return rows;
  }
  if (kind == ListKind::kTabs) {
    std::vector<std::u16string> tabs;
    const LRESULT n = SendMessageW(control, TCM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char16_t text[260] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 260;
      SendMessageW(control, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      tabs.emplace_back(text);
    }
    return tabs;
  }
  const bool list = kind == ListKind::kListBox;
  const LRESULT n = SendMessageW(control, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
  std::vector<std::u16string> out;
  for (LRESULT i = 0; i < n; ++i) {
    // The length is asked for each item, so these texts are not cut. An error is negative and
    // counts as length 0, and the extra unit is for the terminator.
    const LRESULT len = SendMessageW(control, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    std::u16string s(static_cast<size_t>(std::max<LRESULT>(0, len)) + 1, u'\0');
    const LRESULT got = SendMessageW(control, list ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i),
                                     reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(std::max<LRESULT>(0, got)));
    out.push_back(std::move(s));
  }
  return out;
}

// Gives -1 when nothing is selected or the control is of no known kind.
int SelectionOf(HWND control) {
  switch (KindOf(control)) {
    case ListKind::kListBox: return static_cast<int>(SendMessageW(control, LB_GETCURSEL, 0, 0));
    case ListKind::kComboBox: return static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
    case ListKind::kListView:
      // The search starts before the first row (-1), so with several rows selected the topmost is
      // returned.
      return static_cast<int>(SendMessageW(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    case ListKind::kTabs: return static_cast<int>(SendMessageW(control, TCM_GETCURSEL, 0, 0));
    case ListKind::kNone: return -1;
  }
  return -1;
}

// ---- modal loops ---------------------------------------------------------------------------

void WhenModal(ModalAction action) {
  {
    // The lock ends with this block, since AnswerModalLoops takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(g_scriptLock);
    g_script.push_back(std::move(action));
  }
  AnswerModalLoops();
}

// Installs the idle hook on the first call and does nothing on later ones until ResetModalScript.
// Called without any WhenModal, it has dialogs cancelled, or left to a person if one is present.
void AnswerModalLoops() {
  bool hook = false;
  {
    std::lock_guard<std::mutex> lock(g_scriptLock);
    // Test and set happen under one lock, so of two callers only one installs the hook.
    hook = !g_hooked;
    g_hooked = true;
  }
  if (hook) SetIdleHook(OnModalIdle);
}

// A count above 0 after a test means that a dialog appeared which the script did not expect. It
// runs until ResetModalScript.
int UnscriptedModalWaits() {
  std::lock_guard<std::mutex> lock(g_scriptLock);
  return g_unscripted;
}

void ResetModalScript() {
  {
    std::lock_guard<std::mutex> lock(g_scriptLock);
    g_script.clear();
    g_unscripted = 0;
    // Cleared together with the hook below, so that the next WhenModal installs it again. The
    // person's presence and the action for it are not reset.
    g_hooked = false;
  }
  SetIdleHook(nullptr);
}

// What is left after a test are the answers to dialogs that did not come up.
int PendingModalActions() {
  std::lock_guard<std::mutex> lock(g_scriptLock);
  return static_cast<int>(g_script.size());
}

void SetUserPresent(bool present) { g_userPresent = present; }

void WhenPersonWaits(ModalAction action) {
  std::lock_guard<std::mutex> lock(g_scriptLock);
  g_personWaits = std::move(action);
  // Forgetting the last dialog lets a new action be called even for one that is already waiting.
  g_lastPersonWait = nullptr;
}
bool UserPresent() { return g_userPresent; }

// ---- pictures ------------------------------------------------------------------------------

namespace {

// The part of the top-level window's surface that hwnd covers, as it stands.
Snapshot CopyPicture(HWND hwnd) {
  Snapshot s;
  HWND root = GetAncestor(hwnd, GA_ROOT);
  // Held until the pixels are copied, so that neither the windows nor the surface are changed in
  // between through the table. Each early return gives an empty snapshot.
  std::lock_guard<std::recursive_mutex> lock(TableLock());
  Window* top = root ? Find(root, false) : nullptr;
  Window* w = Find(hwnd, false);
  if (!top || !w) return s;
  EnsureSurface(*top);
  DIBSECTION ds{};
  // GetObject fills a whole DIBSECTION only for a bitmap whose bits are in memory; for others it
  // returns a smaller size and there is nothing to read.
  if (GetObjectW(top->surfaceBitmap, sizeof(ds), &ds) != sizeof(ds) || !ds.dsBm.bmBits) return s;
  const POINT a = WindowOrigin(*w), b = WindowOrigin(*top);
  // The window's place inside the surface. With the top-level window at (100, 200) and an 80 by 20
  // control at (130, 250), this is 30, 50, 110, 70.
  RECT part{a.x - b.x, a.y - b.y, a.x - b.x + (w->rect.right - w->rect.left), a.y - b.y + (w->rect.bottom - w->rect.top)};
  const RECT all{0, 0, ds.dsBm.bmWidth, ds.dsBm.bmHeight};
  // Parts that stick out of the surface are cut off, so the snapshot can be smaller than the
  // window. With nothing left, it is empty.
  if (!IntersectRect(&part, &part, &all)) return s;
  s.width = part.right - part.left;
  s.height = part.bottom - part.top;
  s.pixels.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
  const auto* bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
  for (int y = 0; y < s.height; ++y) {
    // Rows are bmWidthBytes apart, which is not assumed to equal the width times four.
    const auto* row = reinterpret_cast<const std::uint32_t*>(bits + static_cast<size_t>(part.top + y) * ds.dsBm.bmWidthBytes);
    // The top byte is masked away: it holds no colour, and would make equal pictures compare as
    // different in ShowsAsDrawn.
    for (int x = 0; x < s.width; ++x)
      s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)] = row[part.left + x] & 0xFFFFFF;
  }
  return s;
}

}  // namespace

Snapshot TakeSnapshot(HWND hwnd) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!IsWindow(hwnd) || !root) return {};
  // Everything in the root is invalidated, not just hwnd, because what is visible in its area may
  // be drawn by its parents or siblings too. Pump then delivers the paint messages.
  RedrawWindow(root, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  Pump();
  return CopyPicture(hwnd);
}

// Tells whether a control draws the same over its own finished picture as in a full repaint. A
// control that relies on its parent's fresh background, or blends over old pixels, differs.
bool ShowsAsDrawn(HWND control) {
  const Snapshot whole = TakeSnapshot(control);
  // Two empty pictures would compare as equal, so a control without one is refused here.
  if (whole.pixels.empty()) return false;
  // The control alone drawn again over the same picture.
  RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  // Paints at once without handling other messages. CopyPicture is used next because TakeSnapshot
  // would redraw the whole root and hide the difference.
  UpdateWindow(control);
  return CopyPicture(control) == whole;
}

std::vector<BYTE> EncodePng(const Snapshot& snapshot) {
  std::vector<BYTE> out;
  // EncodeRows trusts the size and indexes the pixels by it, so a snapshot whose pixel count does
  // not fit is refused.
  if (snapshot.width <= 0 || snapshot.height <= 0 ||
      snapshot.pixels.size() != static_cast<size_t>(snapshot.width) * static_cast<size_t>(snapshot.height))
    return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Allocated here and not in EncodeRows, where a jump out of libpng could skip its destructor.
  std::vector<BYTE> row(static_cast<size_t>(snapshot.width) * 3);
  const bool ok = png && info && EncodeRows(png, info, snapshot, &out, row.data());
  // Reached on success and failure alike, and accepts null pointers if creating either structure
  // failed.
  png_destroy_write_struct(&png, &info);
  // A failure may leave the beginning of a PNG behind. Clearing it lets callers take an empty
  // result as failure.
  if (!ok) out.clear();
  return out;
}

bool WriteSnapshotPng(HWND hwnd, const std::string& path, std::string* error) {
  const std::vector<BYTE> png = EncodePng(TakeSnapshot(hwnd));
  if (png.empty()) {
    if (error) *error = "no picture of that window";
    return false;
  }
  StagedFile file(path);
  // Each step runs only if the one before succeeded, and the path counts as written only after
  // Commit. The message below takes its reason from the file object.
  if (file.Open() && file.Write(png.data(), png.size()) && file.UseUmaskMode() && file.Commit()) return true;
  if (error) *error = path + ": " + std::strerror(file.error());
  return false;
}

}  // namespace qv::platform::ui
