// The print road of the feature modules' tests: the demo printers installed once per test suite
// by `qvprint --install` into a private store; each test works on its own copy of that store,
// runs the tools on it (their output collected in log.txt) and reads back what they wrote.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/config.h"

namespace qvtest {

inline bool HasTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

class DemoPrintRoad : public ::testing::Test {
 protected:
  // For the suite's SetUpTestSuite: installs the demo printers with qvprint from the driver
  // directory into a folder named after prefix. A failed install fails each test in SetUp.
  static void InstallDemoPrinters(const std::string& prefix, const std::string& qvprint, const std::string& driverDir) {
    driverDir_ = driverDir;
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "root-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) return;
    installed_ = tmpl;
    prefix_ = prefix;
    const std::string cmd = "QV_ROOT='" + installed_ + "/root' QV_DRIVER_DIR='" + driverDir +
                            "' ASAN_OPTIONS=detect_leaks=0 '" + qvprint + "' --install >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) installed_.clear();
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    if (!installed_.empty()) std::filesystem::remove_all(installed_, ec);
    installed_.clear();
  }
  void SetUp() override {
    ASSERT_FALSE(installed_.empty()) << "qvprint --install failed";
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix_ + "road-XXXXXX")).string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::filesystem::copy(installed_ + "/root", dir_ + "/root", std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    qv::platform::ResetConfig();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The environment that points a tool at this test's store and the driver directory.
  std::string Env() const {
    return "QV_ROOT='" + dir_ + "/root' QV_DRIVER_DIR='" + driverDir_ + "' ASAN_OPTIONS=detect_leaks=0 ";
  }
  // The command's exit status (-1 when it did not exit); its output goes to log.txt.
  int Run(const std::string& cmd) {
    const int rc = std::system((cmd + " >>'" + dir_ + "/log.txt' 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // What the command writes on its standard output.
  std::string Output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
      pclose(p);
    }
    return out;
  }
  // The whole content of a file of the test's folder.
  std::string Read(const std::string& name) {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::string dir_;
  static inline std::string installed_, driverDir_, prefix_;
};

}  // namespace qvtest
