// The print road of the output-module tests: a private folder with a store (root/) and a driver
// directory holding copies of the built libraries, the tools (qvprint, pcldump) run in it with
// their output in a file there, and the demo printer installed with one output module.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

class PdlRoad {
 protected:
  // Makes the folder (named after prefix) and copies the graphics library, the main feature set,
  // the render module and the given output modules (file names) from driverDir into it.
  void MakeRoad(const std::string& prefix, const std::string& driverDir, std::initializer_list<std::string> modules) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::filesystem::create_directories(dir_ + "/driver");
    for (const char* lib : {"QWUC31RT.so", "QWFS31RT.so", "QWRG31RT.so"}) {
      std::filesystem::copy_file(driverDir + "/" + lib, dir_ + "/driver/" + lib);
    }
    for (const std::string& lib : modules) std::filesystem::copy_file(driverDir + "/" + lib, dir_ + "/driver/" + lib);
  }
  void RemoveRoad() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  // Runs program with args on the private store and driver directory; its output goes to out.
  int RunTool(const std::string& program, const std::string& args, const std::string& out) {
    const std::string cmd = "QV_ROOT='" + dir_ + "/root' QV_DRIVER_DIR='" + dir_ + "/driver' '" + program + "' " +
                            args + " >'" + dir_ + "/" + out + "' 2>&1";
    return std::system(cmd.c_str());
  }
  // The whole content of a file of the folder.
  std::string Read(const std::string& name) {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Installs the demo printer with qvprint: `qvprint --install args`, its output in install.txt
  // (the failure's message when it fails).
  ::testing::AssertionResult InstallPrinterWith(const std::string& qvprint, const std::string& args) {
    if (RunTool(qvprint, "--install " + args, "install.txt") == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Read("install.txt");
  }
  std::string dir_;
};
