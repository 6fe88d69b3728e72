// Scripts that drive the window system, one command a line ('#' starts a comment):
//
//   click ID                 a mouse click on the control
//   type TEXT                the text typed into the focus window
//   key NAME                 a key: Enter, Escape, Tab, Space, Up, Down, Left, Right, Home,
//                            End, PageUp, PageDown, Delete, Backspace, F1..F12, a letter or
//                            digit; with Shift+, Ctrl+, Alt+ in front
//   select ID ITEM           a list, list view or combo box item or a tab of a tab strip, by
//                            index or by text
//   toggle ID ITEM           the check box of a tree-view item or list-view row clicked, the
//                            item by its text or its place in display order
//   drag FROM TO             the left button pressed on FROM, the mouse moved and released over
//                            TO; each is a control ID or ID/ITEM, an item of a list box, list
//                            view or tree view by its text or place (quoted when it has spaces)
//   rclick ID [ITEM]         a right click on the control, or on an item of it as for drag
//                            (the control gets the right button, then WM_CONTEXTMENU)
//   press ID|LABEL           a button by id or caption (message boxes too)
//   page N                   the property sheet's page N (counted from 1)
//   file PATH                a file dialog's name field filled and accepted
//   wait "CAPTION"           the window waiting must have this caption
//   expect ID checked|text|enabled|drawn|count VALUE
//                            (text: a tab strip's is its chosen tab's; drawn: the control
//                            shows on the screen as it draws itself, nothing painted over it;
//                            count: the items of a list, list view, combo box or tab strip)
//   await ID checked|text|enabled|drawn|count VALUE
//                            as expect, waiting up to 10 s of real time (the thread's
//                            messages handled meanwhile) for what other threads bring
//   sleep MS                 the platform clock moves on
//   fits                     every text of the waiting window and of the shown windows it
//                            owns fits its control (FindCutTexts); else the cut ones are named
//
// IDs are decimal or 0x hexadecimal; texts may be in double quotes (\" and \\ inside). Each
// step runs when a modal loop (a dialog, a sheet, a message box) waits, in the window that
// waits. A failing step stops the run, naming its line; the loops still open then end as
// cancelled.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace qv::platform::ui {

struct ScriptStep {
  int line = 0;
  std::string command;
  std::vector<std::string> args;
};

// False with "line N: why" for a command or argument that does not parse.
bool ParseScript(std::string_view text, std::vector<ScriptStep>& steps, std::string& error);

class ScriptRun {
 public:
  explicit ScriptRun(std::vector<ScriptStep> steps);
  ~ScriptRun();
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;
  // Called after every step that ran, with the window it ran in.
  void OnStep(std::function<void(const ScriptStep&, HWND)> after);
  // Queues the steps for the modal loops to come (WhenModal).
  void Start();
  // After the program under the script returned: true when every step ran and passed;
  // otherwise the error names the line. Drops what is left of the script.
  bool Finish(std::string& error);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace qv::platform::ui
