// The test driver of the window system: finds windows, plays mouse and keyboard input, reads
// what the controls show, acts while a modal loop waits, and takes pictures of windows.
//
// Every action runs on the calling thread and handles the thread's messages afterwards (Pump),
// so that when it returns the window procedures have seen the input and the windows have
// repainted. Windows of other threads are found, but input for them waits in their queues.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace qv::platform::ui {

// ---- finding -------------------------------------------------------------------------------

// What a window must match; an empty field matches everything. Class names and captions
// compare without case; a caption compares with its '&' marks removed.
struct WindowQuery {
  std::u16string className;
  std::optional<std::u16string> caption;
  std::optional<int> id;
  bool visibleOnly = false;
};

// Descendants of root (all top-level windows and their descendants when root is NULL) that
// match, depth first in z-order.
std::vector<HWND> FindWindows(HWND root, const WindowQuery& query);
// The first match, NULL when none.
HWND FindWindowBy(HWND root, const WindowQuery& query);
HWND FindByClass(HWND root, std::u16string_view className);
HWND FindByCaption(HWND root, std::u16string_view caption);
HWND FindById(HWND root, int id);
// The top-level window above all others that is visible and enabled (a modal dialog, when
// one is up), NULL when none.
HWND TopModalWindow();

// ---- acting --------------------------------------------------------------------------------

// Handles the calling thread's messages (posted, sent, painting, timers that are due) until
// none is left; messages for a dialog go through IsDialogMessage first, as a modal loop does.
void Pump();

enum class MouseButton { kLeft, kRight };
// A click at a point of hwnd's client area (its centre by default): the mouse moves there,
// the window under the point (capture first) gets the button messages as a real mouse would
// give them, non-client hits included (caption buttons, the frame). False when hwnd is not a
// window or the point is outside every window.
bool Click(HWND hwnd, std::optional<POINT> client = std::nullopt, MouseButton button = MouseButton::kLeft,
           WPARAM keys = 0);
bool DoubleClick(HWND hwnd, std::optional<POINT> client = std::nullopt);
// A click at a point of the screen.
bool ClickScreen(POINT screen, MouseButton button = MouseButton::kLeft, WPARAM keys = 0);
// The mouse's own events one at a time, as a screen gives them (the live presenter): a button
// going down or up at a screen point, and a move to one. Each goes to the window with the
// capture, else to the one under the point, so that a press, moves and a release make a drag
// and a press released off its button is no click of it. `doubleClick`: the press follows the
// last one soon and near enough to be a double click (a window whose class takes double clicks
// gets WM_LBUTTONDBLCLK). A window under a modal dialog (it or its top-level window disabled)
// gets nothing. keys: MK_ bits of the buttons and keys held. False when no window is at the
// point.
bool ButtonScreen(POINT screen, MouseButton button, bool down, WPARAM keys = 0, bool doubleClick = false);
bool MoveScreen(POINT screen, WPARAM keys = 0);
// Turns the mouse wheel over a screen point by `notches` (positive: away from the user, up),
// as the window under the point gets it; false when no window is there.
bool WheelScreen(POINT screen, int notches);

// Modifier keys held around a key press.
inline constexpr UINT kShift = 0x1;
inline constexpr UINT kControl = 0x2;
inline constexpr UINT kAlt = 0x4;
// Presses and releases a key, with modifiers, into the focus window's queue.
void PressKey(BYTE vk, UINT modifiers = 0);
// Focuses hwnd (when given) and types the text one character at a time.
void TypeText(HWND hwnd, std::u16string_view text);
// Puts focus on a control as the dialog manager does (WM_NEXTDLGCTL when its parent is a
// dialog, SetFocus otherwise).
void Focus(HWND hwnd);

// Selects an item of a list box, combo box or list view, or a tab of a tab strip (clicked), by
// index as a user would (the parent is told: LBN_SELCHANGE, CBN_SELCHANGE and CBN_SELENDOK,
// the list view's and the strip's notifications). False for an index out of range or another
// kind of window.
bool Select(HWND control, int index);
// The same by the item's text (without case); false when no item has it.
bool SelectText(HWND control, std::u16string_view text);
// Clicks the check box of a tree-view item (TVS_CHECKBOXES) or list-view row
// (LVS_EX_CHECKBOXES) with the mouse, as a user would: the item is found by its text (without
// case; tree items at any depth, the first in display order) or, for a number, by its place in
// display order, and scrolled into view first. False when no such item or check box is shown.
bool ClickItemCheckBox(HWND control, std::u16string_view item);
// The middle of an item of a tree view, list view or list box in the control's client
// coordinates (the item's label for tree and list views), the item found by its text or place
// as above and scrolled into view; nullopt when there is no such item.
std::optional<POINT> ItemPoint(HWND control, std::u16string_view item);
// A drag with the left button as a user makes it: the button goes down at a point of `from`
// (its centre by default), the mouse leaves the drag rectangle towards the end, passes
// halfway and stops over the point of `to`, where the button comes up. Each message goes to
// the window with the capture, else to the one under the mouse, so a list view starts
// LVN_BEGINDRAG and a tree view TVN_BEGINDRAG. False when either is not a window.
bool Drag(HWND from, std::optional<POINT> fromClient, HWND to, std::optional<POINT> toClient);
// Clicks a button (BM_CLICK), whatever its kind; false when disabled or not a button.
bool PressButton(HWND button);
// Sets a check box or radio button to the wanted state by clicking it as often as needed.
bool SetChecked(HWND button, UINT state);

// ---- reading -------------------------------------------------------------------------------

std::u16string TextOf(HWND hwnd);
std::u16string ClassOf(HWND hwnd);
UINT CheckStateOf(HWND button);  // BST_x
bool IsShown(HWND hwnd);         // the window and its parents are visible
RECT ScreenRectOf(HWND hwnd);
// A list box's or combo box's item texts in order.
std::vector<std::u16string> ItemTexts(HWND control);
int SelectionOf(HWND control);  // LB_ERR / CB_ERR when none

// A text a control shows cut: it needs more room than its control gives it.
struct CutText {
  HWND control;
  int id;
  std::u16string className;
  int item;     // list item or list-view row, -1 for a control's own text or a column header
  int subItem;  // list-view column (its header's when item is -1), else -1
  std::u16string text;
  SIZE needed;  // pixels, with the control's font as the control lays the text out
  SIZE room;
};
// The cut texts of root's visible descendants: statics that show text (on one line, or broken
// at spaces for the kinds that wrap; those that shorten their text with an ellipsis on purpose
// left out), push buttons, check boxes, radio buttons and group boxes, every item of a
// drop-down list as its field shows it chosen, and the cells of report and icon list views
// with a report's column headers.
std::vector<CutText> FindCutTexts(HWND root);

// ---- modal loops ---------------------------------------------------------------------------

using ModalAction = std::function<void(HWND dialog)>;
// Queues an action for the next time a modal loop (DialogBox, PropertySheet) waits with its
// queue empty; it gets that loop's window. Actions run once each, in order; an action may
// open another modal loop, whose waits take the following actions.
void WhenModal(ModalAction action);
// A loop that waits with no action left ends with IDCANCEL (EndDialog) instead of waiting
// for ever, and is counted here.
int UnscriptedModalWaits();
// Makes the modal loops to come answer so with no action queued at all (a run with nobody at
// the screen); WhenModal does it too. ResetModalScript ends it.
void AnswerModalLoops();
// Drops the queued actions and the count.
void ResetModalScript();
// The actions queued and not yet run.
int PendingModalActions();
// A person is at the screen (a live presenter shows the windows): message boxes and common
// dialogs wait for them instead of answering at once.
void SetUserPresent(bool present);
bool UserPresent();
// Called when a modal loop starts waiting for the person at the screen with a window other
// than the one that waited last (a dialog they opened, the sheet again once it closed); an
// empty function stops it.
void WhenPersonWaits(ModalAction action);

// ---- pictures ------------------------------------------------------------------------------

// What a window shows: 0x00RRGGBB pixels, rows top first.
struct Snapshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  bool operator==(const Snapshot&) const = default;
};
// Repaints the window's top-level window in full (frame, client, every child) and copies the
// part that hwnd covers. Empty for what is not a window.
Snapshot TakeSnapshot(HWND hwnd);
// True when, in the whole window's picture, the control shows as it draws itself: nothing
// painted after it (a sibling beneath it that does not clip, say) covers a pixel of it.
bool ShowsAsDrawn(HWND control);
// An RGB PNG of the picture, 8 bits a sample; empty for an empty picture.
std::vector<BYTE> EncodePng(const Snapshot& snapshot);
// Writes TakeSnapshot(hwnd) as a PNG file (through a temporary name, replaced when whole).
bool WriteSnapshotPng(HWND hwnd, const std::string& path, std::string* error = nullptr);

}  // namespace qv::platform::ui
