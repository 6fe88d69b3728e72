// The live presenter's XCB side is a library of its own: the platform maps no X11 library
// until a presenter is opened, and opening one without a display says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/presenter.h"

namespace {

bool Mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(library) != std::string::npos) return true;
  }
  return false;
}

// 0: no XCB before; the presenter library loaded and the display refused after.
[[noreturn]] void OpenWithoutDisplayAndExit() {
  const bool before = Mapped("libxcb");
  setenv("DISPLAY", ":9999", 1);  // a display no server answers
  std::string error;
  auto live = qv::platform::LivePresenter::Open(error);
  const bool refused = live == nullptr && error == "the X11 display cannot be opened";
  std::exit((before ? 1 : 0) | (refused ? 0 : 2) | (Mapped("libqvplatform_live.so") ? 0 : 4));
}

// A death test runs in a process of its own, which no presenter has opened before.
TEST(LivePresenterLibraryDeathTest, IsLoadedByTheFirstPresenter) {
#ifndef QV_TEST_LIVE_LIBRARY
  GTEST_SKIP() << "the platform is built without X11";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OpenWithoutDisplayAndExit(), testing::ExitedWithCode(0), "");
}

}  // namespace
