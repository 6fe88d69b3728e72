// Fixture for the print-job tests: a private root, a driver directory holding copies of the
// recording module library QWRP31RT under the names a test asks for, an in-memory printer
// data object with module records, and a job identity pointing into that directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "job/PrintJob.h"
#include "module_registry.h"
#include "platform/config.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "testing/fake_printer_data.h"
#include "root_fixture.h"

namespace jobtest {

// A printer data object with the few model records the job's settings code reads.
class JobPrinterData : public qv::testing::FakePrinterData {
 public:
  BYTE* GetCurrentResolution() override { return hasResolution ? resolution : nullptr; }
  BYTE* GetBaseFeatures() override { return base; }
  bool GetPaperSize(LONG* cx, LONG* cy, SHORT) override {
    *cx = 4960;
    *cy = 7016;
    return true;
  }
  BYTE resolution[64] = {};
  BYTE base[512] = {};
  bool hasResolution = true;
};

class JobTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    data_ = std::make_unique<JobPrinterData>();
    PRINTER_SETUP_BLOCK setup{};
    setup.dwSize = PRINTER_SETUP_SIZE;
    setup.dwVersion = PRINTER_SETUP_VERSION;
    setup.pdlModuleNumber = 1;
    setup.pdlCode = 0;
    setup.byte200 = 1;
    data_->SetSetupBlock(setup);
    identity_.hPrinter = nullptr;
    identity_.dwJobId = 7;
    const std::u16string path = std::u16string(qv::platform::kDriverDirectory) + u"QWUC31RT.DLL";
    std::memcpy(identity_.szDriverPath, path.c_str(), (path.size() + 1) * sizeof(char16_t));
    const std::u16string name = u"QV Test Driver,1,Windows x86";
    std::memcpy(identity_.szDriverName, name.c_str(), (name.size() + 1) * sizeof(char16_t));
  }

  // Copies the recording library into the driver directory as <stem>.so, once: a library
  // still mapped must not be overwritten in place.
  void InstallLibrary(const std::string& stem) {
    std::filesystem::copy_file(std::string(QV_RECPDL_DIR) + "/QWRP31RT.so",
                               driverDir_ + "/" + stem + ".so",
                               std::filesystem::copy_options::skip_existing);
  }

  void SetRecord(const std::string& name, const char* file, const char* cls, DWORD flags,
                 ULONGLONG version = 0) {
    MODULE_REGISTRY_ENTRY e{};
    e.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
    std::strncpy(e.szEngineFile, file, 31);
    std::strncpy(e.szEngineClass, cls, 31);
    e.dwFlags = flags;
    e.qwFileVersion = version;
    data_->SetModuleRegistryEntry(name.c_str(), &e);
  }

  // The log of the library copy <stem>.so (each copy keeps its own).
  std::string Log(const std::string& stem) {
    const std::u16string path = std::u16string(qv::platform::kDriverDirectory) +
                                std::u16string(stem.begin(), stem.end()) + u".DLL";
    HMODULE m = LoadLibraryW(path.c_str());
    if (m == nullptr) return "<not loaded>";
    auto log = reinterpret_cast<const char* (*)()>(GetProcAddress(m, "RecLog"));
    std::string text = log ? log() : "<no log>";
    FreeLibrary(m);
    return text;
  }
  void ClearLog(const std::string& stem) {
    const std::u16string path = std::u16string(qv::platform::kDriverDirectory) +
                                std::u16string(stem.begin(), stem.end()) + u".DLL";
    if (HMODULE m = LoadLibraryW(path.c_str())) {
      if (auto clear = reinterpret_cast<void (*)()>(GetProcAddress(m, "RecClearLog"))) clear();
      FreeLibrary(m);
    }
  }

  std::unique_ptr<CPrintJob> MakeJob() {
    return std::make_unique<CPrintJob>(&identity_, 2, data_.get());
  }

  std::unique_ptr<JobPrinterData> data_;
  JOB_IDENTITY identity_{};
};

}  // namespace jobtest
