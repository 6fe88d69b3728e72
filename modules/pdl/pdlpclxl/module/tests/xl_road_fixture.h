// A private store and driver directory for running qvprint and pcldump on the built libraries.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class XlRoadFixture {
 protected:
  void MakeRoad() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-xlroad-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::filesystem::create_directories(dir_ + "/driver");
    for (const char* lib : {"QWUC31RT.so", "QWFS31RT.so", "QWRG31RT.so", "QWXL31RT.so"}) {
      std::filesystem::copy_file(std::string(QV_DRIVER_DIR) + "/" + lib, dir_ + "/driver/" + lib);
    }
  }
  void RemoveRoad() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  int RunTool(const std::string& program, const std::string& args, const std::string& out) {
    const std::string cmd = "QV_ROOT='" + dir_ + "/root' QV_DRIVER_DIR='" + dir_ + "/driver' '" + program + "' " +
                            args + " >'" + dir_ + "/" + out + "' 2>&1";
    return std::system(cmd.c_str());
  }
  std::string Read(const std::string& name) {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::string dir_;
};
