/*
 * Runs a UI script against the windows a program opens, taking a snapshot and calling the onWindow
 * callback at each step. Start prepares script, folder and display before it registers callbacks,
 * and Finish reports how the run ended.
 */
#include "ScriptSession.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/ui_driver.h"

namespace qv::host {

bool ScriptSession::Start(const ScriptOptions& options, std::string& error) {
  options_ = options;
  std::vector<qv::platform::ui::ScriptStep> steps;
  if (!options.script.empty()) {
    std::ifstream in(options.script, std::ios::binary);
    // The comma expression sets the message and then returns false.
    if (!in) return error = "cannot read " + options.script, false;
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!qv::platform::ui::ParseScript(text.str(), steps, why)) return error = options.script + ": " + why, false;
  }
  if (!options.snapshots.empty()) {
    std::error_code ec;
    // The error code is ignored because the directory test below decides, so an existing folder is
    // fine.
    std::filesystem::create_directories(options.snapshots, ec);
    if (!std::filesystem::is_directory(options.snapshots)) return error = "cannot make the folder " + options.snapshots, false;
  }
  if (!options.headless && std::getenv("DISPLAY") && *std::getenv("DISPLAY")) {
    std::string why;
    live_ = qv::platform::LivePresenter::Open(why);
    if (!live_) return error = "cannot show windows: " + why, false;
  }
  // The first wait: the window as it comes up.
  if (options.onWindow || !options.snapshots.empty()) {
    // The callbacks capture this, so the session must stay in place while they can run. The
    // snapshot comes first and shows the window before onWindow can change it.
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
  if (live_) qv::platform::ui::SetUserPresent(true);
  return true;
}

bool ScriptSession::Finish(std::string& error) {
  if (!run_) return true;
  std::string why;
  if (!run_->Finish(why)) return error = options_.script + ": " + why, false;
  return true;
}

void ScriptSession::Snap(HWND window) {
  if (options_.snapshots.empty() || !window) return;
  char name[32];
  // The number advances even if writing fails, so later pictures keep their place in the sequence.
  // A failure is only printed and does not stop the script.
  std::snprintf(name, sizeof name, "/step-%02d.png", shot_++);
  std::string error;
  if (!qv::platform::ui::WriteSnapshotPng(GetAncestor(window, GA_ROOT), options_.snapshots + name, &error))
    std::fprintf(stderr, "%s: %s\n", options_.program.c_str(), error.c_str());
}

}  // namespace qv::host
