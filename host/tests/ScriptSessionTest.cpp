// The snapshot of a window with the windows it owns is written as every output of the system
// is: staged under a fresh name and renamed into place, never through a link placed at the
// name it once took first ("<name>.part").
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ScriptSession.h"
#include "platform/window.h"

namespace qv::host {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ScriptSession, SceneSnapshotIsNotWrittenThroughALinkAtItsOldTemporaryName) {
  char pattern[] = "/tmp/qvscene-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  HWND root = CreateWindowExW(0, u"Static", u"root", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(root, nullptr);
  HWND side = CreateWindowExW(0, u"Static", u"side", WS_POPUP | WS_VISIBLE, 60, 0, 30, 40, root, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(side, nullptr);
  ASSERT_EQ(WithOwnedWindows(root).size(), 2u) << "the scene of two windows";
  std::ofstream(dir + "/victim") << "keep me";
  fs::create_symlink(dir + "/victim", dir + "/step-01.png.part");
  std::string error;
  EXPECT_TRUE(WriteScene(root, dir + "/step-01.png", &error)) << error;
  EXPECT_EQ(Slurp(dir + "/victim"), "keep me");
  EXPECT_FALSE(fs::is_symlink(dir + "/step-01.png"));
  EXPECT_EQ(Slurp(dir + "/step-01.png").substr(1, 3), "PNG");
  DestroyWindow(side);
  DestroyWindow(root);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qv::host
