// The print road of the output-module tests: a private folder with a store (root/) and a driver
// directory holding copies of the built libraries, the tools (qvprint, pcldump) run in it with
// their output in a file there, and the demo printer installed with one output module.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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
  // A copy of the demo models (from modelsDir) in models/ of the folder, the colour model's
  // BASE_FEATURES section holding `line` (such as "OutputAPICmd=1") as its first key: the folder
  // to give qvprint --models.
  std::string ModelsWith(const std::string& modelsDir, const std::u16string& line) {
    const std::filesystem::path models = dir_ + "/models";
    std::filesystem::create_directories(models);
    for (const auto& e : std::filesystem::directory_iterator(modelsDir)) {
      if (e.is_regular_file()) std::filesystem::copy_file(e.path(), models / e.path().filename());
    }
    const std::filesystem::path colour = models / "qw7655c.mds";
    std::ifstream in(colour, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    const std::u16string section = u"[BASE_FEATURES]\r\n";
    const size_t at = text.find(section);
    EXPECT_NE(at, std::u16string::npos) << "no BASE_FEATURES section in " << colour;
    if (at == std::u16string::npos) return models.string();
    text.insert(at + section.size(), line + u"\r\n");
    std::ofstream out(colour, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
    EXPECT_TRUE(out.good()) << colour;
    return models.string();
  }
  // Installs the demo printer with qvprint: `qvprint --install args`, its output in install.txt
  // (the failure's message when it fails).
  ::testing::AssertionResult InstallPrinterWith(const std::string& qvprint, const std::string& args) {
    if (RunTool(qvprint, "--install " + args, "install.txt") == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Read("install.txt");
  }
  std::string dir_;
};
