// A fresh QV_ROOT and driver directory per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/config.h"

namespace qv::platform::testing {

class TempRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the chosen name in place of the X characters.
    char tmpl[] = "/tmp/qv-file-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    root_ = base_ + "/root";
    driver_ = base_ + "/driver";
    std::filesystem::create_directories(root_ + "/c");
    std::filesystem::create_directories(driver_);
    // Copied before the two folders are overridden, so that TearDown can put back the whole
    // configuration for the next test.
    saved_ = Config();
    Config().root = root_;
    Config().driverDir = driver_;
  }
  void TearDown() override {
    Config() = saved_;
    std::error_code ec;
    // A test may have taken rights away from the folder, which would stop its removal. The error
    // code keeps a failure from throwing.
    std::filesystem::permissions(base_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(base_, ec);
  }
  // Makes missing parent folders and replaces the content of an existing file.
  static void Touch(const std::string& path, const std::string& content = "") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // A file that cannot be opened reads as an empty string.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string base_, root_, driver_;
  PlatformConfig saved_;
};

}  // namespace qv::platform::testing
