// Fixture of the job-controller, player and page-file tests: a private root with a spooler
// printer, the in-memory printer data, a controller whose jobs are the doubles of
// controller_doubles.h, and the recording feature set QWRF31RT installed on demand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CApiFeatureSet.h"
#include "controller_doubles.h"
#include "ModelFields.h"
#include "ModelRecords.h"
#include "controller/CUserDriver.h"
#include "controller/ControllerJob.h"
#include "job/ObjectStore.h"
#include "objects/ObjBrush.h"
#include "objects/ObjRegion.h"
#include "journal_records.h"
#include "module_registry.h"
#include "pagefile/CPageBuffer.h"
#include "platform/config.h"
#include "platform/loader.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "CApiModuleMgr.h"
#include "platform/text.h"
#include "players/RectClipRing.h"
#include "testing/fake_module_mgr.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"
#include "testing/test_printer.h"
#include "root_fixture.h"

namespace ctltest {

// Installs a driver of the given name (its library file in driverDir) and adds a printer of it
// on FILE:; the spooler's handle, null on failure.
inline HANDLE AddTestPrinter(const std::string& driverDir, std::u16string driverName,
                             std::u16string printerName) {
  HANDLE printer = qv::testing::AddTestPrinter(driverDir, std::move(driverName), std::move(printerName));
  EXPECT_NE(printer, nullptr);
  return printer;
}

// ------------------------------------------------------------------------ fixture --------

class ControllerTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    // Questions go to message boxes, not to the popup manager (Windows XP).
    qv::platform::Config().version.major = 5;
    qv::platform::Config().version.minor = 1;
    pd_ = std::make_unique<ControllerPrinterData>();
    PRINTER_SETUP_BLOCK setup{};
    setup.dwSize = PRINTER_SETUP_SIZE;
    setup.dwVersion = PRINTER_SETUP_VERSION;
    pd_->SetSetupBlock(setup);
    driver_ = std::make_unique<CUserDriver>();
    driver_->SetJobFactory([this](const JOB_IDENTITY&) -> CApiPrintJob* {
      auto* job = new ControllerJob(pd_.get());
      job->onDelete = [this](ControllerJob* j) {
        if (j == job_) job_ = nullptr;
        deletedLog_ = j->log;
      };
      for (auto& make : featureSetMakers_) {
        if (CApiFeatureSet* set = make()) job->AddFeatureSet(set);
      }
      job_ = job;
      return job;
    });
  }

  void TearDown() override {
    driver_.reset();
    for (HMODULE m : libraries_) FreeLibrary(m);
    if (printer_) ClosePrinter(printer_);
    unsetenv("QV_RECFS_LOG");
    DriverRootTest::TearDown();
  }

  MAIN_PRIVATE_DATA* Main() { return pd_->GetMainPrivateData(); }
  DEVMODEW* DevMode() { return pd_->GetDevModeW(); }

  // The START_DOC record of the printer data's current DEVMODE.
  JournalWriter::Bytes StartDocRecord(const std::u16string& name = u"Document") {
    const DEVMODEW* dm = DevMode();
    return JournalWriter::StartDoc(name, reinterpret_cast<const BYTE*>(dm),
                                   static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra);
  }

  // A printer handle the spooler knows (the driver information of DrvSplStartDoc).
  HANDLE PrinterHandle() {
    if (printer_) return printer_;
    printer_ = AddTestPrinter(driverDir_, u"QV Test Driver", u"QV Controller Test");
    return printer_;
  }

  // Starts a document on the controller and plays its START_DOC buffer.
  CApiPrintJob* StartDocument(const std::u16string& name = u"Document") {
    CApiPrintJob* job = driver_->DrvSplStartDoc(PrinterHandle(), 1);
    if (!job) return nullptr;
    Write(job, {StartDocRecord(name)});
    return job;
  }
  void Write(CApiPrintJob* job, const std::vector<JournalWriter::Bytes>& records,
             size_t bufferSize = JOURNAL_BUFFER_SIZE) {
    for (const auto& piece : JournalWriter::Frame(records, bufferSize)) {
      DWORD written = 0;
      driver_->DrvSplWritePrinter(job, piece.data(), static_cast<DWORD>(piece.size()), &written);
    }
  }
  void Page(CApiPrintJob* job, const std::vector<JournalWriter::Bytes>& records) {
    driver_->DrvSplStartPage(job);
    Write(job, records);
    driver_->DrvSplEndPage(job);
  }

  // Copies the recording feature set into the driver directory, runs its install command
  // against the printer's module registry, and makes every new job load the sets the registry
  // names, as the print job does: engine file from the driver directory, class by GetClass.
  void InstallRecordingFeatureSet(const std::string& logPath) {
    setenv("QV_RECFS_LOG", logPath.c_str(), 1);
    std::filesystem::copy_file(std::string(QV_RECFS_DIR) + "/QWRF31RT.so", driverDir_ + "/QWRF31RT.so",
                               std::filesystem::copy_options::overwrite_existing);
    const std::u16string file = std::u16string(qv::platform::kDriverDirectory) + u"QWRF31RT.DLL";
    HMODULE lib = LoadLibraryW(file.c_str());
    ASSERT_NE(lib, nullptr);
    libraries_.push_back(lib);
    using RunCmd = int (*)(DWORD, CApiModuleMgr*, int, ...);
    auto run = reinterpret_cast<RunCmd>(GetProcAddress(lib, "RunQVModuleCmd"));
    ASSERT_NE(run, nullptr);
    qv::testing::FakeModuleMgr mgr;
    mgr.SetPlugInSupported(true);
    ASSERT_EQ(run(MODULE_CMD_INSTALL, &mgr, 0, nullptr), MODULE_RESULT_OK);
    MODULE_REGISTRY_ENTRY e{};
    ASSERT_TRUE(mgr.GetModuleRegistryEntry("FeatureSet1", &e));
    ASSERT_TRUE(pd_->SetModuleRegistryEntry("FeatureSet1", &e));
    featureSetMakers_.push_back([this]() -> CApiFeatureSet* {
      MODULE_REGISTRY_ENTRY r{};
      if (!pd_->GetModuleRegistryEntry("FeatureSet1", &r)) return nullptr;
      const std::u16string engine = std::u16string(qv::platform::kDriverDirectory) + qv::U16FromUtf8(r.szEngineFile);
      HMODULE m = LoadLibraryW(engine.c_str());
      if (!m) return nullptr;
      libraries_.push_back(m);
      using GetClassFn = void* (*)(const char*, int);
      auto get = reinterpret_cast<GetClassFn>(GetProcAddress(m, "GetClass"));
      auto* set = static_cast<CApiCommonFeatureSet*>(get ? get(r.szEngineClass, MODULE_INTERFACE_VERSION) : nullptr);
      return static_cast<CApiFeatureSet*>(set);
    });
  }

  static std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream f(path);
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    return lines;
  }

  std::unique_ptr<ControllerPrinterData> pd_;
  std::unique_ptr<CUserDriver> driver_;
  ControllerJob* job_ = nullptr;
  std::vector<std::string> deletedLog_;
  std::vector<std::function<CApiFeatureSet*()>> featureSetMakers_;
  std::vector<HMODULE> libraries_;
  HANDLE printer_ = nullptr;
};

}  // namespace ctltest
