// Test fixtures: fresh platform settings and a private QV_ROOT for each test, and the same with
// a user name and a driver directory inside the root, for tests that reach driver files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/config.h"

namespace qv::umcore_test {

class RootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ResetConfig();
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    qv::platform::Config().root = root_;
  }
  void TearDown() override {
    qv::platform::ResetConfig();
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  std::string root_;
};

// Derived fixtures call SetUp first and stop when it failed (HasFatalFailure()).
class DriverRootTest : public RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    if (HasFatalFailure()) return;
    qv::platform::Config().userName = u"tester";
    driverDir_ = root_ + "/driver";
    std::filesystem::create_directories(driverDir_);
    qv::platform::Config().driverDir = driverDir_;
  }
  std::string driverDir_;
};

}  // namespace qv::umcore_test
