// Showing the window system's top-level windows on a real screen. The snapshot presenter is
// ui::WriteSnapshotPng (ui_driver.h). The live presenter makes each visible top-level window
// an X11 window (through XCB), puts the window's pixels into it after it paints, and turns the
// X11 mouse clicks and keys into the test driver's input (ui::ClickScreen, ui::PressKey,
// ui::TypeText); closing the X11 window closes the window.
#pragma once

#include <memory>
#include <string>

#include "platform/window.h"

namespace qv::platform {

class LivePresenter {
 public:
  // The display named by DISPLAY; NULL with the reason when it cannot be opened or the
  // platform was built without X11.
  static std::unique_ptr<LivePresenter> Open(std::string& error);
  ~LivePresenter();
  LivePresenter(const LivePresenter&) = delete;
  LivePresenter& operator=(const LivePresenter&) = delete;

 private:
  LivePresenter() = default;
};

// Brings the X11 windows up to date at once (they follow by themselves every 50 ms of the
// platform clock): made, moved, titled, painted or removed as their windows are.
void PresentWindows();
// The X11 window showing a top-level window; 0 when none does.
unsigned long long ShownWindowId(HWND top);

}  // namespace qv::platform
