// A private driver directory holding the discovery stand-in, loaded as the driver loads it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/config.h"
#include "platform/loader.h"

namespace qwdiscover_test {

using GetSnmpRequestFn = BOOL (*)(const char*, const char*, char*, int, int, int, int, const char*, const char*);

class DiscoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() / ("qv-discover-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    for (const char* name : {"qwDiscover2.so", "QwDiscover.so"}) {
      fs::copy_file(fs::path(QV_TEST_LIB_DIR) / name, dir_ / name, fs::copy_options::overwrite_existing);
    }
    savedDriverDir_ = qv::platform::Config().driverDir;
    qv::platform::Config().driverDir = dir_.string();
    module_ = LoadLibraryW(u"qwDiscover2.dll");
    ASSERT_NE(module_, nullptr);
    get_ = reinterpret_cast<GetSnmpRequestFn>(GetProcAddress(module_, "GetSnmpRequest"));
    ASSERT_NE(get_, nullptr);
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
    qv::platform::Config().driverDir = savedDriverDir_;
    std::filesystem::remove_all(dir_);
    ::unsetenv("QV_SNMP_PORT");
    ::unsetenv("QV_DISCOVERY_TARGETS");
  }
  static void UsePort(int port) { ::setenv("QV_SNMP_PORT", std::to_string(port).c_str(), 1); }

  // The call as the driver makes it: a zeroed 260-byte buffer, 5 and 1.
  std::string Get(const char* address, const char* oid, int kind, const char* read = "public",
                  const char* write = "public") {
    char buffer[260] = {};
    get_(address, oid, buffer, sizeof buffer, kind, 5, 1, read, write);
    return std::string(buffer);
  }

  std::filesystem::path dir_;
  std::string savedDriverDir_;
  HMODULE module_ = nullptr;
  GetSnmpRequestFn get_ = nullptr;
};

}  // namespace qwdiscover_test
