/*
 * Runs a UI script against the windows the host opens and photographs them as it goes. Start reads
 * and checks the script, snapshot folder and display before anything is shown, then installs
 * callbacks that lead to Snap and the caller's onWindow. Snap has WriteScene join a window and its
 * owned windows into one PNG. Finish, called once the windows have closed, turns the run's verdict
 * into a message. The callbacks share the options copied by Start and one picture counter.
 */
#include "ScriptSession.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/temp_file.h"
#include "platform/thread.h"
#include "platform/ui_driver.h"

namespace qv::host {


// The root stays at the front of the list, and the enumeration compares each window's owner with
// that front entry. Only windows of the calling thread are looked at, so call it on the thread
// that made them.
std::vector<HWND> WithOwnedWindows(HWND root) {
  std::vector<HWND> windows{root};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM list) -> BOOL {
        auto* all = reinterpret_cast<std::vector<HWND>*>(list);
        if (w != all->front() && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == all->front()) all->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// The window with the visible windows it owns (the side panel beside the printing preferences)
// as they stand on the screen, on the desktop's grey; the window alone when it owns none shown.
bool WriteScene(HWND root, const std::string& path, std::string* error) {
  const std::vector<HWND> windows = WithOwnedWindows(root);
  if (windows.size() == 1) return qv::platform::ui::WriteSnapshotPng(root, path, error);
  RECT all{};
  GetWindowRect(root, &all);
  for (HWND w : windows) {
    RECT r{};
    GetWindowRect(w, &r);
    all.left = std::min(all.left, r.left), all.top = std::min(all.top, r.top);
    all.right = std::max(all.right, r.right), all.bottom = std::max(all.bottom, r.bottom);
  }
  qv::platform::ui::Snapshot scene;
  scene.width = all.right - all.left;
  scene.height = all.bottom - all.top;
  // Fills the gaps between the windows: the scene is the smallest rectangle around all of them, so
  // parts of it may belong to none.
  scene.pixels.assign(size_t(scene.width) * size_t(scene.height), 0x808080u);
  // The root comes first in the list, so an owned window that overlaps it is painted over it.
  for (HWND w : windows) {
    RECT r{};
    GetWindowRect(w, &r);
    const qv::platform::ui::Snapshot one = qv::platform::ui::TakeSnapshot(w);
    for (int y = 0; y < one.height; ++y) {
      for (int x = 0; x < one.width; ++x) {
        const LONG sx = r.left - all.left + x, sy = r.top - all.top + y;
        if (sx < 0 || sy < 0 || sx >= scene.width || sy >= scene.height) continue;
        scene.pixels[size_t(sy) * size_t(scene.width) + size_t(sx)] = one.pixels[size_t(y) * size_t(one.width) + size_t(x)];
      }
    }
  }
  const std::vector<BYTE> png = qv::platform::ui::EncodePng(scene);
  qv::platform::StagedFile file(path);
  if (file.Open() && file.Write(png.data(), png.size()) && file.UseUmaskMode() && file.Commit()) return true;
  if (error != nullptr) *error = "cannot write " + path + ": " + file.ErrorText();
  return false;
}

bool ScriptSession::Start(const ScriptOptions& options, std::string& error) {
  options_ = options;
  std::vector<qv::platform::ui::ScriptStep> steps;
  if (!options.script.empty()) {
    std::ifstream in(options.script, std::ios::binary);
    if (!in) return error = "cannot read " + options.script, false;
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!qv::platform::ui::ParseScript(text.str(), steps, why)) return error = options.script + ": " + why, false;
    if (steps.empty()) return error = options.script + ": the script has no step", false;
  }
  if (!options.snapshots.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.snapshots, ec);
    // The error code of the creation is ignored because a folder that already exists is fine; what
    // counts is that a folder is there now.
    if (!std::filesystem::is_directory(options.snapshots)) return error = "cannot make the folder " + options.snapshots, false;
  }
  if (!options.headless && std::getenv("DISPLAY") && *std::getenv("DISPLAY")) {
    std::string why;
    live_ = qv::platform::LivePresenter::Open(why);
    if (!live_) return error = "cannot show windows: " + why, false;
  }
  // The first wait: the window as it comes up.
  if (options.onWindow || !options.snapshots.empty()) {
    // The callbacks hold this session's address, so it must neither move nor end while they can
    // still fire. They are installed before the run starts so that the first wait is not missed.
    qv::platform::ui::WhenModal([this](HWND w) {
      Snap(w);
      if (options_.onWindow) options_.onWindow(w);
    });
  }
  run_ = std::make_unique<qv::platform::ui::ScriptRun>(steps);
  run_->OnStep([this](const qv::platform::ui::ScriptStep&, HWND w) {
    Snap(w);
    if (options_.onWindow && w) options_.onWindow(w);
  });
  run_->Start();
  // After the script a person at the screen answers; without one the windows are cancelled.
  if (live_) {
    qv::platform::ui::SetUserPresent(true);
    if (options_.onWindow) qv::platform::ui::WhenPersonWaits(options_.onWindow);
  } else qv::platform::ui::AnswerModalLoops();
  return true;
}

bool ScriptSession::Finish(std::string& error) {
  // Drops the caller's callback first, so it is not called after the session is done. A session
  // whose Start failed early has no run and counts as passed.
  qv::platform::ui::WhenPersonWaits(nullptr);
  if (!run_) return true;
  std::string why;
  if (!run_->Finish(why)) return error = options_.script + ": " + why, false;
  return true;
}

void ScriptSession::Snap(HWND window) {
  if (options_.snapshots.empty() || !window) return;
  char name[32];
  // Counting starts at 0: step-00.png, step-01.png and so on. A picture that cannot be written
  // still uses up its number and only prints a message; the script goes on.
  std::snprintf(name, sizeof name, "/step-%02d.png", shot_++);
  std::string error;
  if (!WriteScene(GetAncestor(window, GA_ROOT), options_.snapshots + name, &error))
    std::fprintf(stderr, "%s: %s\n", options_.program.c_str(), error.c_str());
}

}  // namespace qv::host
