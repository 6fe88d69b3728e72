// Fresh platform settings, a private QV_ROOT and a private driver directory for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/config.h"

namespace qv::host::testing {

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::platform::ResetConfig();
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-host-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    builtDriverDir_ = qv::platform::Config().driverDir;
    qv::platform::Config().root = root_ + "/root";
    qv::platform::Config().driverDir = root_ + "/driver";
    std::filesystem::create_directories(root_ + "/root");
    std::filesystem::create_directories(root_ + "/driver");
  }
  void TearDown() override {
    qv::platform::ResetConfig();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::string root_;
  std::string builtDriverDir_;  // where the build put the libraries
};

}  // namespace qv::host::testing
