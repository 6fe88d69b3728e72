// A job for the job-control commands: printer data with a model image, a setup block, the
// main settings of the default DEVMODE, machine-wide switches and the selected output bin; the
// output collected as text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CPDLInit.h"
#include "ModelFields.h"
#include "ModelRecords.h"
#include "main_private_data.h"
#include "model_record.h"
#include "printer_setup.h"
#include "platform/gdi.h"
#include "testing/fake_objects.h"
#include "testing/fake_print_job.h"
#include "testing/fake_printer_data.h"

namespace qv::pdl::test {

// Model images record by record.
class ModelImage {
 public:
  template <typename T>
  T& Add(SHORT type, SHORT index, std::size_t size = sizeof(T)) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + size, 0);
    MODEL_RECORD_HEADER h{type, index, static_cast<DWORD>(size), MODEL_RECORD_TAG};
    std::memcpy(bytes_.data() + at, &h, sizeof h);
    return *reinterpret_cast<T*>(bytes_.data() + at);
  }
  // BASE_FEATURES with the given keys set by their text key.
  template <typename Keys>
  void AddBase(const Keys& keys) {
    BYTE* rec = reinterpret_cast<BYTE*>(&Add<MD_BASE>(MDT_BASE_FEATURES, 0));
    for (const auto& [key, value] : keys) {
      bool found = false;
      for (const MdField& f : ModelRecordFields(MDT_BASE_FEATURES)) {
        if (f.key == key) {
          MdStoreNumber(rec, f, value);
          found = true;
        }
      }
      EXPECT_TRUE(found) << key;
    }
  }
  void AddBase(std::initializer_list<std::pair<std::string_view, LONG>> keys) {
    AddBase<decltype(keys)>(keys);
  }
  const std::vector<BYTE>& bytes() const { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
};

class PdlPrinterData : public qv::testing::FakePrinterData {
 public:
  SHORT orientation = 1;  // what GetOrientation answers
  MD_OUTPUT_BIN bin{};    // the current output bin when its ValueID is set

  SHORT GetOrientation(SHORT) override { return orientation; }
  BYTE* GetCurrentOutputBin() override {
    bin.hdr.dwSize = sizeof bin;
    return bin.ValueID != 0 ? reinterpret_cast<BYTE*>(&bin) : nullptr;
  }
  WORD GetReassignedBin(WORD) override { return 0xFFFF; }
};

class PdlJob : public qv::testing::FakePrintJob {
 public:
  using FakePrintJob::FakePrintJob;
  std::map<std::string, DWORD> machineSwitches;  // "IsBraxol", "IsUnicodeModel"
  std::u16string documentName = u"Report";
  FEATURESET_LIST* featureSets = nullptr;

  const WCHAR* GetDocumentName() override { return documentName.c_str(); }
  // A test that spools through a real printer handle sets identity.hPrinter.
  JOB_IDENTITY identity{};
  JOB_IDENTITY* GetJobIdentity() override {
    return identity.hPrinter != nullptr ? &identity : FakePrintJob::GetJobIdentity();
  }
  FEATURESET_LIST* GetFeatureSets() override { return featureSets; }

  bool ReadRegistryA(HKEY, const char*, const char* value, void* buffer, DWORD* size) override {
    const auto it = machineSwitches.find(value);
    if (it == machineSwitches.end() || size == nullptr || *size < sizeof(DWORD)) return false;
    std::memcpy(buffer, &it->second, sizeof(DWORD));
    *size = sizeof(DWORD);
    return true;
  }
};

class PdlFixture : public ::testing::Test {
 protected:
  PdlFixture() {
    PRINTER_SETUP_BLOCK s{};
    s.dwSize = PRINTER_SETUP_SIZE;
    s.dwVersion = PRINTER_SETUP_VERSION;
    pd.SetSetupBlock(s);
    Model({});
  }

  // A model image of the BASE_FEATURES keys given, with extra records added by `more`.
  template <typename F>
  void Model(std::initializer_list<std::pair<std::string_view, LONG>> keys, F&& more) {
    ModelImage m;
    m.AddBase(keys);
    more(m);
    pd.SetModelImage(m.bytes());
  }
  void Model(std::initializer_list<std::pair<std::string_view, LONG>> keys) {
    Model(keys, [](ModelImage&) {});
  }

  MAIN_PRIVATE_DATA& Main() { return *pd.GetMainPrivateData(); }
  PRINTER_SETUP_BLOCK& Block() { return *pd.GetPrinterSetup(); }
  DEVMODEW& Dm() { return *pd.GetDevModeW(); }

  std::string Out() const { return std::string(job.output().begin(), job.output().end()); }
  // What `send` writes, the output cleared first.
  template <typename F>
  std::string Run(F&& send) {
    before_ = job.output().size();
    send();
    return Out().substr(before_);
  }

  PdlPrinterData pd;
  PdlJob job{&pd};
  CPDLInit init;

 private:
  std::size_t before_ = 0;
};

// A bitmap with a real DIB behind it, for the drawing tests.
class DibBitmap : public qv::testing::FakeObjBitmap {
 public:
  ~DibBitmap() override {
    if (handle_ != nullptr) DeleteObject(handle_);
  }
  HBITMAP GetHandle() override {
    if (handle_ == nullptr && fail_ == false) {
      handle_ = CreateDIBSection(nullptr, GetBitmapInfo(), DIB_RGB_COLORS, &bits_, nullptr, 0);
    }
    return handle_;
  }
  void* GetBits() override { return bits_; }
  HBITMAP SelectInto(HDC dc) override { return static_cast<HBITMAP>(SelectObject(dc, handle_)); }
  // The pixel at x, y from the top of the sheet, as 0xRRGGBB.
  DWORD Pixel(LONG x, LONG y) {
    const BITMAPINFOHEADER& h = GetBitmapInfo()->bmiHeader;
    const LONG stride = ((h.biWidth * 3 + 3) / 4) * 4;
    const BYTE* p = static_cast<const BYTE*>(bits_) + (h.biHeight - 1 - y) * stride + x * 3;
    return (static_cast<DWORD>(p[2]) << 16) | (p[1] << 8) | p[0];
  }
  bool fail_ = false;

 private:
  HBITMAP handle_ = nullptr;
  void* bits_ = nullptr;
};

}  // namespace qv::pdl::test
