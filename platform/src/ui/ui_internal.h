// The in-memory window system shared by the window, message, painting, dialog and control
// sources.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/basics.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/errors.h"
#include "platform/input.h"
#include "platform/sysparams.h"
#include "platform/window.h"

namespace qv::platform::ui {

struct WndClass {
  std::u16string name;
  HINSTANCE instance = nullptr;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HICON icon = nullptr;
  HICON iconSm = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool ansi = false;
  bool system = false;
  ATOM atom = 0;
  int windows = 0;
};

// What a control or a dialog keeps beside the window (destroyed with it).
struct WindowData {
  virtual ~WindowData() = default;
};

// A window's own vertical scroll bar: shown in the frame, right of the client area, while the
// control that keeps it says its rows do not all fit. Rows are the unit of total, page and pos.
struct ScrollBarState {
  bool shown = false;
  int total = 0;
  int page = 1;
  int pos = 0;
  bool tracking = false;  // the thumb follows the mouse
  int grab = 0;           // where on the thumb it was taken
};

struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<WndClass> cls;
  WNDPROC proc = nullptr;
  bool ansiProc = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level windows only
  // Made as a child of the desktop: top-level until SetParent gives it a window to be a child of.
  bool desktopChild = false;
  std::vector<HWND> children;  // z-order, top first (creation order for dialog controls)
  RECT rect{};  // window rectangle: parent's client coordinates, or the screen
  std::u16string text;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;
  std::vector<std::pair<std::u16string, HANDLE>> props;
  DWORD thread = 0;
  bool destroying = false;
  bool redraw = true;
  bool needPaint = false;
  bool needErase = false;
  RECT update{};  // client coordinates
  DWORD helpId = 0;
  HFONT font = nullptr;  // WM_SETFONT for windows that keep none of their own
  // Top-level windows: the surface the window and its children draw into.
  HDC surface = nullptr;
  HBITMAP surfaceBitmap = nullptr;
  HGDIOBJ surfaceOld = nullptr;
  std::unique_ptr<WindowData> data;
  ScrollBarState vbar;
  ScrollBarState hbar;  // list views' columns wider than the client
};

// The lock of the window table; never held while a procedure runs.
std::recursive_mutex& TableLock();
// NULL (and ERROR_INVALID_WINDOW_HANDLE when report) for what is not a live window.
Window* Find(HWND hwnd, bool report = true);
std::vector<HWND> TopLevelWindows();  // z-order, top first
void SetTopOrder(std::vector<HWND> order);
bool IsAnsiProc(WNDPROC proc);

// The scroll bars (scroll_bar.cpp). SetVerticalBar shows or hides the vertical one and sets its
// rows, SetHorizontalBar the horizontal one and its pixels; the frame painter, the hit test
// (HTVSCROLL, HTHSCROLL or HTNOWHERE) and the default procedure call the others. ScrollTarget is
// the first row a WM_VSCROLL code asks for; TopShowing the first row that shows `row` with as
// little scrolling as can be; WheelLines the rows a WM_MOUSEWHEEL turns by (three a notch, down
// positive).
void SetVerticalBar(HWND hwnd, bool shown, int total, int page, int pos);
void SetHorizontalBar(HWND hwnd, bool shown, int total, int page, int pos);
LRESULT ScrollBarAt(const Window& w, POINT inWindow);
void PaintScrollBars(const Window& w, HDC dc);
bool ScrollBarMouse(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
int ScrollTarget(WPARAM wParam, int top, int page, int total);
int TopShowing(int row, int top, int page);
int WheelLines(WPARAM wParam);

// Frame thickness around the client area, as the styles give it.
RECT FrameInsets(DWORD style, DWORD exStyle, bool child);
// The client rectangle of w in its own window coordinates.
RECT ClientInWindow(const Window& w);
// The screen position of the window's top-left corner and of its client origin.
POINT WindowOrigin(const Window& w);
POINT ClientOrigin(const Window& w);
HWND RootOf(HWND hwnd);

// Runs the window's procedure with the character set conversions the procedure needs.
LRESULT CallProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);
// The same for a given procedure.
LRESULT CallProcAs(WNDPROC proc, bool ansi, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Per-thread message queues.
struct SentMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
  struct ThreadQueue* from = nullptr;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  std::chrono::system_clock::time_point due;
};

struct ThreadQueue {
  DWORD thread = 0;
  std::mutex m;
  std::condition_variable cv;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  // Input state of the thread.
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND helpMode = nullptr;  // the window whose context-help button was pressed
  bool helpSwallowUp = false;  // the release of the click that asked for help
  BYTE keys[256]{};
  MSG last{};
  int inSend = 0;
};

ThreadQueue& CurrentQueue();
ThreadQueue* QueueOf(DWORD thread);
void Wake(ThreadQueue& q);
// Handles the messages other threads have sent to this one. True when there was one.
bool ProcessSent(ThreadQueue& q);
void DropWindowMessages(HWND hwnd);
void KillWindowTimers(HWND hwnd);

// Painting.
void EnsureSurface(Window& top);
void FreeSurface(Window& top);
// Marks the client area (client coordinates; NULL: all) of hwnd and, unless it clips
// children, of the children under it.
void Invalidate(HWND hwnd, const RECT* rc, bool erase, bool children);
HWND NextWindowToPaint(DWORD thread);
// A DC on the top-level surface for hwnd's client (or whole window), clipped to what shows.
HDC AcquireDc(HWND hwnd, bool wholeWindow, const RECT* clip);
void ReleaseWindowDc(HDC hdc);
bool IsWindowDc(HDC hdc);
void PaintNonClient(HWND hwnd, HDC dc);
// The caption bar and a caption button (HTCLOSE, HTHELP) in window coordinates; empty when
// the window has none.
RECT CaptionBar(const Window& w);
RECT CaptionButton(const Window& w, LRESULT which);
// WM_NCHITTEST's answer for a screen point.
LRESULT HitTest(const Window& w, POINT screen);

// Notifications a control sends its parent.
void NotifyParent(HWND control, WORD code);
HFONT ControlFont(HWND hwnd);
// Dialog base units of a font (NULL: the system font): the alphabet's average width,
// rounded as Windows rounds it, and the font's height.
void BaseUnits(HFONT font, int& cx, int& cy);
// The parent's WM_CTLCOLOR answer, with the text and back colours set on dc.
HBRUSH ControlColor(HWND control, HDC dc, UINT msg);

// Standard controls and the dialog class.
void RegisterSystemClasses();
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);

// Case-insensitive comparison of UI texts (ASCII and Latin-1 letters folded).
int CompareNoCase(std::u16string_view a, std::u16string_view b);
// The mnemonic ('&x') of a text, lower-cased; 0 for none.
char16_t Mnemonic(std::u16string_view text);
std::u16string FromPtr(LPCWSTR s);

// The dialog manager's pieces for property sheets: a modeless dialog (a child with WS_CHILD
// in the template's style), a template from a module or from memory, and the modal loop
// (runs until EndDialog, then destroys the dialog and gives EndDialog's result).
HWND CreateDialogFrom(HINSTANCE instance, const qv::platform::DialogTemplate& t, HWND parent, DLGPROC proc,
                      LPARAM init);
bool LoadDialogTemplate(HINSTANCE instance, LPCWSTR name, qv::platform::DialogTemplate& t);
bool ReadDialogTemplate(const DLGTEMPLATE* p, qv::platform::DialogTemplate& t);
INT_PTR RunModalLoop(HWND dialog, HWND owner);
// The keys a property sheet takes before its dialog's keyboard navigation: Ctrl+Tab and
// Ctrl+PageDown show the next page, Ctrl+Shift+Tab and Ctrl+PageUp the previous one (both
// wrapping round). False for other keys and for a dialog that is no property sheet.
bool PropertySheetKey(HWND dialog, const MSG& m);
// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp in a dialog that is no property sheet
// but shows a tab strip of its own: the strip moves to the next or previous tab (round), as a
// click on it would, and the dialog is told. True when the key was taken.
bool TabStripKey(HWND dialog, const MSG& m);
// A user's step of `step` tabs on a tab strip, round: the parent is asked (TCN_SELCHANGING) and
// told (TCN_SELCHANGE) as for a click.
void StepTabStrip(HWND tab, int step);
LRESULT TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TooltipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxExProc(HWND, UINT, WPARAM, LPARAM);

// The modal loop's idle hook (the test driver's).
using IdleHook = std::function<void(HWND dialog)>;
void SetIdleHook(IdleHook hook);
void RunIdleHook(HWND dialog);
bool HasIdleHook();

}  // namespace qv::platform::ui
