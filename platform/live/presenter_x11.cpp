// The live presenter over XCB: a library of its own, which the platform opens when a
// presenter is first opened (src/ui/presenter.cpp), so that no other process maps XCB.
#include "ui/live_display.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/input.h"
#include "platform/sysparams.h"
#include "platform/text.h"
#include "platform/ui_driver.h"
#include "ui/ui_internal.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace qv::platform {
namespace {

struct Shown {
  xcb_window_t id = 0;
  RECT rect{};
  std::u16string title;
  ui::Snapshot last;
};

struct Display {
  xcb_connection_t* conn = nullptr;
  xcb_screen_t* screen = nullptr;
  xcb_key_symbols_t* keys = nullptr;
  xcb_atom_t protocols = 0, deleteWindow = 0;
  std::map<HWND, Shown> windows;
  std::vector<xcb_window_t> stack;  // the X11 windows bottom to top, as last restacked
  xcb_window_t focused = 0;
  UINT_PTR timer = 0;
  bool syncing = false;
  // The last press, for telling a double click: its button, place and server time.
  uint8_t lastButton = 0;
  POINT lastPressAt{};
  xcb_timestamp_t lastPressTime = 0;
};

Display* g_display = nullptr;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : 0;
  free(r);
  return a;
}

HWND WindowOf(Display& d, xcb_window_t id) {
  for (const auto& [hwnd, s] : d.windows)
    if (s.id == id) return hwnd;
  return nullptr;
}

void Put(Display& d, Shown& s, const ui::Snapshot& snap) {
  // BGRX rows, in pieces that fit a request.
  const int rowsPer = std::max(1, static_cast<int>(200000 / (static_cast<size_t>(snap.width) * 4 + 1)));
  std::vector<uint8_t> data;
  xcb_gcontext_t gc = xcb_generate_id(d.conn);
  xcb_create_gc(d.conn, gc, s.id, 0, nullptr);
  for (int y = 0; y < snap.height; y += rowsPer) {
    const int rows = std::min(rowsPer, snap.height - y);
    data.assign(static_cast<size_t>(snap.width) * rows * 4, 0);
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < snap.width; ++i) {
        const uint32_t p = snap.pixels[static_cast<size_t>(y + j) * snap.width + i];
        uint8_t* o = &data[(static_cast<size_t>(j) * snap.width + i) * 4];
        o[0] = p & 0xFF;
        o[1] = (p >> 8) & 0xFF;
        o[2] = (p >> 16) & 0xFF;
      }
    xcb_put_image(d.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, s.id, gc, static_cast<uint16_t>(snap.width), static_cast<uint16_t>(rows), 0,
                  static_cast<int16_t>(y), 0, 24, static_cast<uint32_t>(data.size()), data.data());
  }
  xcb_free_gc(d.conn, gc);
}

// The X11 windows stacked as the window system orders its top-level windows (a dialog above
// the sheet that owns it), and the keyboard on the active one's, so that keys typed at the
// screen go where the window system sends them.
void Restack(Display& d, const std::vector<HWND>& topFirst) {
  std::vector<xcb_window_t> stack;
  for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it)
    if (auto found = d.windows.find(*it); found != d.windows.end()) stack.push_back(found->second.id);
  if (stack != d.stack) {
    for (size_t i = 1; i < stack.size(); ++i) {
      const uint32_t values[] = {stack[i - 1], XCB_STACK_MODE_ABOVE};
      xcb_configure_window(d.conn, stack[i], XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    if (stack.size() == 1) {
      const uint32_t top = XCB_STACK_MODE_ABOVE;
      xcb_configure_window(d.conn, stack[0], XCB_CONFIG_WINDOW_STACK_MODE, &top);
    }
    d.stack = std::move(stack);
  }
  xcb_window_t focus = 0;
  if (auto found = d.windows.find(GetActiveWindow()); found != d.windows.end()) focus = found->second.id;
  if (focus && focus != d.focused) xcb_set_input_focus(d.conn, XCB_INPUT_FOCUS_POINTER_ROOT, focus, XCB_CURRENT_TIME);
  d.focused = focus;
}

void Sync(Display& d, bool force) {
  std::vector<HWND> alive;
  for (HWND h : ui::TopLevelWindows())
    if (IsWindowVisible(h)) alive.push_back(h);
  for (auto it = d.windows.begin(); it != d.windows.end();) {
    if (std::find(alive.begin(), alive.end(), it->first) == alive.end()) {
      xcb_destroy_window(d.conn, it->second.id);
      it = d.windows.erase(it);
    } else {
      ++it;
    }
  }
  for (HWND h : alive) {
    RECT r;
    GetWindowRect(h, &r);
    // A window placed partly above or left of the screen comes fully onto it: X11 shows (and
    // xwd reads) only what is on the screen.
    if (r.left < 0 || r.top < 0) {
      SetWindowPos(h, nullptr, std::max<LONG>(0, r.left), std::max<LONG>(0, r.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      GetWindowRect(h, &r);
    }
    const int w = std::max<int>(1, r.right - r.left), hgt = std::max<int>(1, r.bottom - r.top);
    auto found = d.windows.find(h);
    if (found == d.windows.end()) {
      Shown s;
      s.id = xcb_generate_id(d.conn);
      const uint32_t values[] = {d.screen->black_pixel, 1,
                                 XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                     XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS};
      // Override-redirect: the window stays where the window system put it, as xdotool expects.
      xcb_create_window(d.conn, 24, s.id, d.screen->root, static_cast<int16_t>(r.left), static_cast<int16_t>(r.top),
                        static_cast<uint16_t>(w), static_cast<uint16_t>(hgt), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, d.screen->root_visual,
                        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
      xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, s.id, d.protocols, XCB_ATOM_ATOM, 32, 1, &d.deleteWindow);
      xcb_map_window(d.conn, s.id);
      found = d.windows.emplace(h, std::move(s)).first;
      force = true;
    }
    Shown& s = found->second;
    if (s.rect.left != r.left || s.rect.top != r.top || s.rect.right != r.right || s.rect.bottom != r.bottom) {
      const uint32_t geo[] = {static_cast<uint32_t>(r.left), static_cast<uint32_t>(r.top), static_cast<uint32_t>(w), static_cast<uint32_t>(hgt)};
      xcb_configure_window(d.conn, s.id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, geo);
      s.rect = r;
      force = true;
    }
    const std::u16string title = ui::TextOf(h);
    if (title != s.title) {
      const std::string utf8 = qv::Utf8FromU16(title);
      xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, s.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                          static_cast<uint32_t>(utf8.size()), utf8.data());
      s.title = title;
    }
    ui::Snapshot snap = ui::TakeSnapshot(h);
    if (force || !(snap == s.last)) {
      Put(d, s, snap);
      s.last = std::move(snap);
    }
  }
  Restack(d, alive);
  xcb_flush(d.conn);
}

BYTE KeyOf(xcb_keysym_t sym, bool& text) {
  text = false;
  switch (sym) {
    case 0xff0d: return VK_RETURN;
    case 0xff1b: return VK_ESCAPE;
    case 0xff09:
    case 0xfe20: return VK_TAB;  // Tab, and Shift+Tab's ISO_Left_Tab
    case 0xff08: return VK_BACK;
    case 0xffff: return VK_DELETE;
    case 0xff50: return VK_HOME;
    case 0xff51: return VK_LEFT;
    case 0xff52: return VK_UP;
    case 0xff53: return VK_RIGHT;
    case 0xff54: return VK_DOWN;
    case 0xff55: return VK_PRIOR;
    case 0xff56: return VK_NEXT;
    case 0xff57: return VK_END;
    case 0x20: return VK_SPACE;
    default: break;
  }
  if (sym >= 0xffbe && sym <= 0xffc9) return static_cast<BYTE>(VK_F1 + (sym - 0xffbe));
  if (sym > 0x20 && sym < 0x100) text = true;
  return 0;
}

void Rearm();

// The MK_ bits of the buttons and keys an X11 event says were held.
WPARAM Held(uint16_t state) {
  WPARAM keys = 0;
  if (state & XCB_BUTTON_MASK_1) keys |= MK_LBUTTON;
  if (state & XCB_BUTTON_MASK_3) keys |= MK_RBUTTON;
  if (state & XCB_MOD_MASK_SHIFT) keys |= MK_SHIFT;
  if (state & XCB_MOD_MASK_CONTROL) keys |= MK_CONTROL;
  return keys;
}

// One event of the screen other than a move.
void Handle(Display& d, xcb_generic_event_t* e) {
  switch (e->response_type & 0x7F) {
    case XCB_EXPOSE:
      if (HWND h = WindowOf(d, reinterpret_cast<xcb_expose_event_t*>(e)->window)) d.windows[h].last = ui::Snapshot{};
      break;
    case XCB_BUTTON_PRESS: {
      auto* b = reinterpret_cast<xcb_button_press_event_t*>(e);
      const POINT at{b->root_x, b->root_y};
      if (b->detail == 4 || b->detail == 5) {
        // The wheel: button 4 turns it up, 5 down.
        Rearm();
        ui::WheelScreen(at, b->detail == 4 ? 1 : -1);
        break;
      }
      if (b->detail != 1 && b->detail != 3) break;
      const bool twice = b->detail == d.lastButton && b->time - d.lastPressTime <= GetDoubleClickTime() &&
                         std::abs(at.x - d.lastPressAt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                         std::abs(at.y - d.lastPressAt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
      // A third press after a double click starts again.
      d.lastButton = twice ? 0 : b->detail;
      d.lastPressAt = at;
      d.lastPressTime = b->time;
      Rearm();
      ui::MoveScreen(at, Held(b->state));
      ui::ButtonScreen(at, b->detail == 1 ? ui::MouseButton::kLeft : ui::MouseButton::kRight, true,
                       Held(b->state) | (b->detail == 1 ? MK_LBUTTON : MK_RBUTTON), twice);
      break;
    }
    case XCB_BUTTON_RELEASE: {
      auto* b = reinterpret_cast<xcb_button_release_event_t*>(e);
      if (b->detail != 1 && b->detail != 3) break;
      Rearm();
      ui::ButtonScreen(POINT{b->root_x, b->root_y}, b->detail == 1 ? ui::MouseButton::kLeft : ui::MouseButton::kRight, false,
                       Held(b->state) & ~static_cast<WPARAM>(b->detail == 1 ? MK_LBUTTON : MK_RBUTTON));
      break;
    }
    case XCB_KEY_PRESS: {
      auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
      const bool shift = k->state & XCB_MOD_MASK_SHIFT;
      const xcb_keysym_t sym = xcb_key_symbols_get_keysym(d.keys, k->detail, shift ? 1 : 0);
      bool text = false;
      const BYTE vk = KeyOf(sym, text);
      UINT mods = (shift ? ui::kShift : 0) | ((k->state & XCB_MOD_MASK_CONTROL) ? ui::kControl : 0) |
                  ((k->state & XCB_MOD_MASK_1) ? ui::kAlt : 0);
      Rearm();
      if (vk) ui::PressKey(vk, mods);
      else if (text && !(mods & (ui::kControl | ui::kAlt))) ui::TypeText(nullptr, std::u16string(1, static_cast<char16_t>(sym)));
      else if (text) ui::PressKey(static_cast<BYTE>(std::toupper(static_cast<int>(sym))), mods);
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
      if (m->data.data32[0] == d.deleteWindow)
        if (HWND h = WindowOf(d, m->window)) PostMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    }
    default: break;
  }
}

// The screen's mouse goes to the windows event by event, as the system's does: the button
// comes down where it is pressed and up where it is released (to the window that took the
// capture, if one did), and the moves between reach the windows, so that a drag moves what it
// drags and a press released off its button does not click it. Moves that queued up while the
// windows were busy count as one, the last.
void Events(Display& d) {
  xcb_generic_event_t* e = xcb_poll_for_event(d.conn);
  while (e) {
    xcb_generic_event_t* next = nullptr;
    if ((e->response_type & 0x7F) == XCB_MOTION_NOTIFY) {
      auto* m = reinterpret_cast<xcb_motion_notify_event_t*>(e);
      POINT at{m->root_x, m->root_y};
      WPARAM keys = Held(m->state);
      while ((next = xcb_poll_for_event(d.conn)) && (next->response_type & 0x7F) == XCB_MOTION_NOTIFY) {
        auto* n = reinterpret_cast<xcb_motion_notify_event_t*>(next);
        at = POINT{n->root_x, n->root_y};
        keys = Held(n->state);
        free(next);
      }
      Rearm();
      ui::MoveScreen(at, keys);
    } else {
      Handle(d, e);
    }
    free(e);
    e = next ? next : xcb_poll_for_event(d.conn);
  }
}

void Tick(HWND, UINT, UINT_PTR, DWORD);

void SyncOnce() {
  if (!g_display || g_display->syncing) return;
  g_display->syncing = true;
  Sync(*g_display, false);
  g_display->syncing = false;
}

// The next look comes 50 ms after this one ended, so that a slow repaint never keeps the
// queue full and the loops waiting for idle time still get it.
void Rearm() {
  if (!g_display) return;
  KillTimer(nullptr, g_display->timer);
  g_display->timer = SetTimer(nullptr, 0, 50, Tick);
}

// Input handed to the windows may open a dialog whose modal loop runs inside this call: the
// timer is armed again before, so that the presenter keeps showing windows and reading the
// screen's input inside that loop. A look that comes while the windows are being drawn (a
// paint that pumps messages) waits for the next one.
void Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_display) return;
  KillTimer(nullptr, g_display->timer);
  if (g_display->syncing) return Rearm();
  Events(*g_display);
  SyncOnce();
  Rearm();
}

bool OpenDisplay(std::string& error) {
  if (g_display) return error = "a live presenter is already open", false;
  int screenNumber = 0;
  xcb_connection_t* conn = xcb_connect(nullptr, &screenNumber);
  if (!conn || xcb_connection_has_error(conn)) {
    if (conn) xcb_disconnect(conn);
    return error = "the X11 display cannot be opened", false;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem || it.data->root_depth != 24) {
    xcb_disconnect(conn);
    return error = "the X11 screen is not 24 bits deep", false;
  }
  auto* d = new Display;
  d->conn = conn;
  d->screen = it.data;
  d->keys = xcb_key_symbols_alloc(conn);
  d->protocols = Atom(conn, "WM_PROTOCOLS");
  d->deleteWindow = Atom(conn, "WM_DELETE_WINDOW");
  g_display = d;
  d->timer = SetTimer(nullptr, 0, 50, Tick);
  ui::SetUserPresent(true);
  return true;
}

void CloseDisplay() {
  if (!g_display) return;
  KillTimer(nullptr, g_display->timer);
  for (const auto& [h, s] : g_display->windows) xcb_destroy_window(g_display->conn, s.id);
  xcb_flush(g_display->conn);
  if (g_display->keys) xcb_key_symbols_free(g_display->keys);
  xcb_disconnect(g_display->conn);
  delete g_display;
  g_display = nullptr;
  ui::SetUserPresent(false);
}

unsigned long long ShownId(HWND top) {
  if (!g_display) return 0;
  auto it = g_display->windows.find(top);
  return it == g_display->windows.end() ? 0 : it->second.id;
}

constexpr LiveDisplay kDisplay{&OpenDisplay, &CloseDisplay, &SyncOnce, &ShownId};

}  // namespace
}  // namespace qv::platform

extern "C" [[gnu::visibility("default")]] const qv::platform::LiveDisplay* QvLiveDisplay() {
  return &qv::platform::kDisplay;
}
