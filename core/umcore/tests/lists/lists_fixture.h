// Fixture of the list stores' tests: the demo printer in a private root, its printer data
// reached through the spooler (the file-backed store), and a store that refuses large values.
#pragma once

#include <string>
#include <vector>

#include "lists/ListValues.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printerdata_fixture.h"

namespace liststest {

// Refuses to write values larger than a limit, as a spooler with a value size limit does.
class LimitedValues : public qv::lists::ListValueStore {
 public:
  LimitedValues(qv::lists::ListValueStore& inner, DWORD limit) : inner_(inner), limit_(limit) {}
  bool Get(const char* name, std::vector<BYTE>& data) override { return inner_.Get(name, data); }
  bool Set(const char* name, DWORD type, const void* data, DWORD size) override {
    return size <= limit_ && inner_.Set(name, type, data, size);
  }
  bool Remove(const char* name) override { return inner_.Remove(name); }

 private:
  qv::lists::ListValueStore& inner_;
  DWORD limit_;
};

class ListsTest : public printerdatatest::PrinterDataTest {
 protected:
  void SetUp() override {
    PrinterDataTest::SetUp();
    if (HasFatalFailure()) return;
    printer_ = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(printer_, nullptr);
    store_ = std::make_unique<qv::lists::SpoolerListValues>(printer_);
  }
  qv::lists::ListValueStore& Store() { return *store_; }
  bool Has(const char* name) {
    std::vector<BYTE> b;
    return store_->Get(name, b);
  }
  size_t SizeOf(const char* name) {
    std::vector<BYTE> b;
    return store_->Get(name, b) ? b.size() : 0;
  }
  void PutBytes(const char* name, const void* data, size_t size) {
    ASSERT_TRUE(store_->Set(name, REG_BINARY, data, static_cast<DWORD>(size)));
  }
  void PutCount(const char* name, DWORD n) { ASSERT_TRUE(qv::lists::WriteDwordValue(*store_, name, n)); }
  std::string Path(const std::string& file) { return root_ + "/" + file; }
  // A file on the C: drive of the root: its Windows name, its Linux path in *linux.
  std::u16string DrivePath(const std::string& file, std::string* linux) {
    const std::u16string windows = u"C:\\" + qv::U16FromUtf8(file);
    *linux = qv::platform::MapPath(windows);
    std::filesystem::create_directories(std::filesystem::path(*linux).parent_path());
    return windows;
  }

  HANDLE printer_ = nullptr;
  std::unique_ptr<qv::lists::SpoolerListValues> store_;
};

}  // namespace liststest
