// A scripted run of the windows a host program opens: the script read and parsed before
// anything shows, a PNG of the waiting window when it first waits and after each step, and a
// live X11 presenter when DISPLAY is set. Shared by qvsheet and qvprint.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/presenter.h"
#include "platform/ui_script.h"
#include "platform/window.h"

namespace qv::host {

struct ScriptOptions {
  std::string program;    // the host's name in messages
  std::string script;     // empty: no script
  std::string snapshots;  // empty: no pictures
  bool headless = false;  // no X11 windows even with DISPLAY set
  // Called when a window first waits, after each step and, live, when another window starts
  // waiting for the person at the screen (the geometry printer of qvsheet).
  std::function<void(HWND)> onWindow;
};

// The window and the visible windows it owns (a side panel beside its sheet), top-level first.
std::vector<HWND> WithOwnedWindows(HWND root);
// A PNG of the window with the visible windows it owns as they stand on the screen, on the
// desktop's grey; of the window alone when it owns none shown. Written whole or not at all.
bool WriteScene(HWND root, const std::string& path, std::string* error);

class ScriptSession {
 public:
  // False with a message for a script that cannot be read or parsed, a snapshot folder that
  // cannot be made, or a display that cannot be opened.
  bool Start(const ScriptOptions& options, std::string& error);
  // True when every step ran and passed; the message names the failing line otherwise.
  bool Finish(std::string& error);

 private:
  void Snap(HWND window);

  ScriptOptions options_;
  int shot_ = 0;
  std::unique_ptr<qv::platform::LivePresenter> live_;
  std::unique_ptr<qv::platform::ui::ScriptRun> run_;
};

}  // namespace qv::host
