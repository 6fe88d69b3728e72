// Test fixture of the printer-interface library: a private root per test with the colour demo
// driver and printer installed. With the built library in the test's driver directory the
// spooler calls it as it calls a configuration file (printer events, conversions, capabilities).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "root_fixture.h"

namespace uitest {

inline constexpr char16_t kPrinter[] = u"QV Colour Demo";
inline constexpr char16_t kDriver[] = u"QV Colour Driver";

class UiTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    if (WithLibrary()) {
      std::filesystem::create_symlink(QV_DEVO_LIBRARY, driverDir_ + "/DEVO31VE.so");
    }
    std::ifstream f(std::string(QV_MODELS_DIR) + "/qw7655c.mds", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GE(raw.size(), 2u);
    std::u16string text(reinterpret_cast<const char16_t*>(raw.data() + 2), (raw.size() - 2) / 2);
    const std::u16string edited = u"\xFEFF" + qv::U16FromUtf8(EditModel(qv::Utf8FromU16(text)));
    std::ofstream(driverDir_ + "/QW7655C.MDS", std::ios::binary)
        .write(reinterpret_cast<const char*>(edited.data()), static_cast<std::streamsize>(edited.size() * 2));
    std::ofstream(driverDir_ + "/QWUC31RT.DLL", std::ios::binary) << "library";

    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = Keep(kDriver);
    d.pEnvironment = Keep(u"Windows NT x86");
    d.pDriverPath = Keep(u"QWUC31RT.DLL");
    d.pDataFile = Keep(u"QW7655C.MDS");
    d.pConfigFile = Keep(u"DEVO31VE.DLL");
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
    ASSERT_TRUE(AddPrinter(kPrinter));
  }

  void TearDown() override {
    for (HANDLE h : handles_) ClosePrinter(h);
    DriverRootTest::TearDown();
  }

  // The built library stands in the driver directory as the printer's configuration file.
  virtual bool WithLibrary() { return false; }
  // The model description to install, as UTF-8 text.
  virtual std::string EditModel(std::string text) { return text; }

  // A line added to a section of the model text.
  static std::string AddToSection(std::string text, const std::string& section, const std::string& line) {
    const size_t at = text.find(section);
    if (at == std::string::npos) return text;
    const size_t eol = text.find('\n', at);
    text.insert(eol + 1, line + "\r\n");
    return text;
  }

  // A driver of the demo model (or of another model text of the driver directory) under another
  // name (a name with "Universal" makes it the universal driver).
  bool AddDriver(const std::u16string& name, const std::u16string& dataFile = u"QW7655C.MDS") {
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = Keep(name);
    d.pEnvironment = Keep(u"Windows NT x86");
    d.pDriverPath = Keep(u"QWUC31RT.DLL");
    d.pDataFile = Keep(dataFile);
    d.pConfigFile = Keep(u"DEVO31VE.DLL");
    return AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)) != FALSE;
  }

  bool AddPrinter(const std::u16string& name, const std::u16string& port = u"FILE:",
                  const std::u16string& driver = kDriver) {
    PRINTER_INFO_2W p{};
    p.pPrinterName = Keep(name);
    p.pPortName = Keep(port);
    p.pDriverName = Keep(driver);
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    if (h == nullptr) return false;
    ClosePrinter(h);
    return true;
  }

  LPWSTR Keep(std::u16string s) {
    strings_.push_back(std::make_unique<std::u16string>(std::move(s)));
    return strings_.back()->data();
  }

  HANDLE Open(const std::u16string& name = kPrinter, DWORD access = PRINTER_ALL_ACCESS) {
    PRINTER_DEFAULTSW def{nullptr, nullptr, access};
    HANDLE h = nullptr;
    if (!OpenPrinterW(Keep(name), &h, &def)) return nullptr;
    handles_.push_back(h);
    return h;
  }

  // Changes the printer's PRINTER_INFO_2 through the spooler.
  void ChangePrinter(const std::function<void(PRINTER_INFO_2W&)>& change, const std::u16string& name = kPrinter) {
    HANDLE h = Open(name);
    ASSERT_NE(h, nullptr);
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), needed, &needed));
    change(*reinterpret_cast<PRINTER_INFO_2W*>(buf.data()));
    ASSERT_TRUE(SetPrinterW(h, 2, buf.data(), 0));
  }

  // A printer-data value, empty when missing.
  std::vector<BYTE> Value(const std::u16string& value, const std::u16string& printer = kPrinter) {
    HANDLE h = Open(printer);
    if (h == nullptr) return {};
    DWORD type = 0, needed = 0;
    GetPrinterDataW(h, Keep(value), &type, nullptr, 0, &needed);
    std::vector<BYTE> out(needed);
    if (needed == 0 || GetPrinterDataW(h, Keep(value), &type, out.data(), needed, &needed) != ERROR_SUCCESS) return {};
    return out;
  }
  void SetValue(const std::u16string& value, DWORD type, const void* data, DWORD cb) {
    HANDLE h = Open();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(SetPrinterDataW(h, Keep(value), type, static_cast<LPBYTE>(const_cast<void*>(data)), cb),
              static_cast<DWORD>(ERROR_SUCCESS));
  }

  std::vector<std::unique_ptr<std::u16string>> strings_;
  std::vector<HANDLE> handles_;
};

}  // namespace uitest
