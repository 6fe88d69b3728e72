// The prologue/epilogue feature set against in-memory doubles: a DEVMODE with section 10000,
// a printer data whose values hold the list, a print job that collects what is written, and
// command files in a private root (C:\cmd\... is <root>/c/cmd/...).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <memory>

#include <sys/stat.h>
#include <string>
#include <vector>

#include "CPrologEpilog.h"
#include "CPrologEpilogLinkFromToReg.h"
#include "CommandFile.h"
#include "platform/registry.h"
#include "prolog_epilog.h"
#include "root_fixture.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace prologtest {

// Writes on the own handle land in the values, as the spooler's would. The page's texts come
// from `texts`.
class ListPrinterData : public qv::testing::FakePrinterData {
 public:
  bool writeFails = false;
  bool canWrite = true;
  std::map<WORD, std::u16string> texts;
  HMODULE resources = nullptr;  // the resource library the page's help goes through
  BYTE* baseFeatures = nullptr;  // the model's record when a test gives one
  bool CanWritePrinterData(HANDLE) override { return canWrite; }
  BYTE* GetBaseFeatures() override {
    return baseFeatures != nullptr ? baseFeatures : qv::testing::FakePrinterData::GetBaseFeatures();
  }
  HMODULE GetResourceModule() override { return resources; }
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE* kind, bool, DWORD) override {
    if (kind != nullptr) *kind = 1;
    if (buffer == nullptr || cch == 0) return 0;
    buffer[0] = 0;
    const auto it = texts.find(id);
    if (it == texts.end()) return 0;
    const size_t n = std::min<size_t>(it->second.size(), cch - 1);
    std::copy_n(it->second.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  bool SetPrinterRegDataOnHandle(const char* name, DWORD type, const void* data, DWORD cb, HANDLE) override {
    if (writeFails) return false;
    return SetPrinterRegData(name, type, data, cb);
  }
};

inline PROLOG_EPILOG_ENTRY Entry(const char* path, LONG point, LONG choice = PAGE_CHOICE_LIST, const char* pages = "") {
  PROLOG_EPILOG_ENTRY e;
  std::memset(&e, 0, sizeof e);
  std::strncpy(e.szFilePath, path, sizeof e.szFilePath - 1);
  std::strncpy(e.szPageRange, pages, sizeof e.szPageRange - 1);
  e.nInsertPoint = point;
  e.nPageChoice = choice;
  return e;
}

class PrologEpilogTest : public qv::umcore_test::RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    if (HasFatalFailure()) return;
    pd_.devMode() = qv::testing::MakeDefaultDevMode();
    ASSERT_NE(Section(), nullptr);
    Section()->nEnabled = 1;
    job_ = std::make_unique<qv::testing::FakePrintJob>(&pd_);
    set_.SetPrintJob(job_.get());
  }

  PROLOG_EPILOG_SETTINGS* Section() {
    return reinterpret_cast<PROLOG_EPILOG_SETTINGS*>(pd_.GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0));
  }
  // A command file C:\cmd\<name> with the given bytes.
  std::string CommandFile(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(root_ + "/c/cmd");
    std::ofstream(root_ + "/c/cmd/" + name, std::ios::binary) << bytes;
    return "C:\\cmd\\" + name;
  }
  void StoreList(const std::vector<PROLOG_EPILOG_ENTRY>& entries, DWORD count) {
    qv::testing::StoredValue c;
    c.type = REG_DWORD;
    c.data.resize(4);
    std::memcpy(c.data.data(), &count, 4);
    pd_.values()[PROLOG_EPILOG_COUNT_VALUE] = c;
    qv::testing::StoredValue d;
    d.type = REG_BINARY;
    d.data.resize(entries.size() * sizeof(PROLOG_EPILOG_ENTRY));
    if (!entries.empty()) std::memcpy(d.data.data(), entries.data(), d.data.size());
    pd_.values()[PROLOG_EPILOG_DATA_VALUE] = d;
  }
  void StoreList(const std::vector<PROLOG_EPILOG_ENTRY>& entries) {
    StoreList(entries, static_cast<DWORD>(entries.size()));
  }
  std::string Output() const {
    return std::string(job_->output().begin(), job_->output().end());
  }

  ListPrinterData pd_;
  std::unique_ptr<qv::testing::FakePrintJob> job_;
  CPrologEpilog set_;
};

}  // namespace prologtest
