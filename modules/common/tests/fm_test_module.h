// The test feature module QWFT31RT copied into the driver directory of a private root and
// loaded by its Windows name, as the core loads a module.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/config.h"
#include "platform/loader.h"

namespace qv::fm::testing {

class TestModuleRoot : public ::testing::Test {
 protected:
  // flags: LoadLibraryExW's; 0 loads the module with its code. Another module's built file
  // and its Windows name may be given.
  void Load(DWORD flags = 0, const std::string& builtFile = std::string(QV_FM_TEST_MODULE_DIR) + "/QWFT31RT.so",
            const char16_t* windowsName = u"QWFT31RT.dll") {
    namespace fs = std::filesystem;
    qv::platform::ResetConfig();
    std::string tmpl = (fs::temp_directory_path() / "qv-fm-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    qv::platform::Config().root = root_;
    qv::platform::Config().driverDir = root_ + "/driver";
    fs::create_directories(qv::platform::Config().driverDir);
    fs::copy_file(builtFile, qv::platform::Config().driverDir + "/" + fs::path(builtFile).filename().string());
    module_ = LoadLibraryExW(windowsName, nullptr, flags);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
    qv::platform::ResetConfig();
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }

  std::string root_;
  HMODULE module_ = nullptr;
};

}  // namespace qv::fm::testing
