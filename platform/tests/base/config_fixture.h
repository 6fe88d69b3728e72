// Test fixture: fresh platform settings and a private QV_ROOT for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/config.h"

namespace qv::platform::testing {

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    Config().root = root_;
  }
  void TearDown() override {
    ResetConfig();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 protected:
  std::string root_;
};

}  // namespace qv::platform::testing
