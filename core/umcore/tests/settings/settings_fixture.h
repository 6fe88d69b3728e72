// Fixture of the settings-object tests: the demo printer of printerdata_fixture.h with a setup
// block, and a runner for tables of dispatcher calls. Each row is one call on the same settings
// object, so a table reads as a short session: what is set, what is read back, which code.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printerdata_fixture.h"
#include "printer_setup.h"
#include "settings/CDriverControl.h"

namespace settingstest {

// Expected last error for rows whose failure may record any code.
inline constexpr DWORD kAnyCode = 0xFFFFFFFEu;

struct Row {
  char op;                    // 'S' set, 'G' get
  DWORD id;
  std::vector<DWORD> in;      // the block's 32-bit fields
  BOOL result;                // expected result
  DWORD code;                 // expected last error after a failure
  std::vector<DWORD> out;     // for gets: the leading fields expected in the block
  const char* why;
  const char* text = nullptr;  // when set, the block is this text and its terminator
};

// The bits of a float as a block field.
inline DWORD Fl(float f) {
  DWORD v;
  std::memcpy(&v, &f, 4);
  return v;
}
// Two 16-bit values packed into one block field, low first.
inline DWORD W2(DWORD lo, DWORD hi) { return (lo & 0xFFFF) | (hi << 16); }

class SettingsTest : public printerdatatest::PrinterDataTest {
 protected:
  void SetUp() override {
    PrinterDataTest::SetUp();
    if (HasFatalFailure()) return;
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    PRINTER_SETUP_BLOCK setup{};
    setup.dwSize = PRINTER_SETUP_SIZE;
    setup.dwVersion = SetupVersion();
    setup.installedOptionMask = InstalledOptions();
    setup.pdlCode = PdlCode();
    setup.uiLanguage = 9;
    std::u16string name = u"Setup";
    ASSERT_EQ(SetPrinterDataW(h, name.data(), REG_BINARY, reinterpret_cast<BYTE*>(&setup), sizeof setup),
              ERROR_SUCCESS);
  }

  void TearDown() override {
    if (dc_ != nullptr) CloseDriverControl(dc_);
    dc_ = nullptr;
    PrinterDataTest::TearDown();
  }

  // Below 263 the setup block names no option combination: every output bin counts as installed.
  virtual DWORD SetupVersion() { return 100; }
  virtual DWORD InstalledOptions() { return 0; }
  virtual BYTE PdlCode() { return PDL_KIND_PCLXL; }

  CDriverControl* Dc() {
    if (dc_ == nullptr) {
      dc_ = static_cast<CDriverControl*>(OpenDriverControlByName(printerdatatest::kPrinter, 122));
    }
    return dc_;
  }
  void Reopen() {
    if (dc_ != nullptr) CloseDriverControl(dc_);
    dc_ = nullptr;
  }

  // Leaves a known code behind, so that a row whose call records none is told apart.
  void Mark() { DriverControlSetData(Dc(), JWPD_ID_MEMORY, nullptr); }

  static std::vector<BYTE> Block(const std::vector<DWORD>& fields, size_t size = 1024) {
    std::vector<BYTE> b(std::max(size, fields.size() * 4), 0);
    if (!fields.empty()) std::memcpy(b.data(), fields.data(), fields.size() * 4);
    return b;
  }

  void Run(const std::vector<Row>& rows) {
    ASSERT_NE(Dc(), nullptr);
    for (const Row& r : rows) {
      Mark();
      std::vector<BYTE> b = Block(r.in);
      if (r.text != nullptr) std::memcpy(b.data(), r.text, std::strlen(r.text) + 1);
      const BOOL got = r.op == 'S' ? DriverControlSetData(Dc(), r.id, b.data()) : DriverControlGetData(Dc(), r.id, b.data());
      SCOPED_TRACE(testing::Message() << r.op << " " << r.id << ": " << r.why);
      EXPECT_EQ(got, r.result);
      if (!r.result && r.code != kAnyCode) {
        EXPECT_EQ(GetLastErrorOrFail(Dc()), r.code);
      }
      for (size_t i = 0; i < r.out.size(); ++i) {
        DWORD v;
        std::memcpy(&v, b.data() + 4 * i, 4);
        EXPECT_EQ(v, r.out[i]) << "field " << i;
      }
    }
  }

  BOOL SetText(DWORD id, const std::string& text) {
    std::vector<char> b(text.begin(), text.end());
    b.resize(text.size() + 512, '\0');
    return DriverControlSetData(Dc(), id, b.data());
  }
  BOOL GetText(DWORD id, std::string& out) {
    std::vector<char> b(1024, '\0');
    const BOOL r = DriverControlGetData(Dc(), id, b.data());
    out = b.data();
    return r;
  }
  DWORD Code() { return GetLastErrorOrFail(Dc()); }

  // The demo model text with one line replaced (or, with an empty `from`, a line added after
  // "[BASE_FEATURES]"): the text is UTF-16LE.
  static std::string EditModel(std::string text, const std::string& from, const std::string& to) {
    auto wide = [](const std::string& a) {
      std::string w;
      for (char c : a) {
        w.push_back(c);
        w.push_back('\0');
      }
      return w;
    };
    const std::string key = from.empty() ? wide("[BASE_FEATURES]\r\n") : wide(from);
    const size_t at = text.find(key);
    if (at == std::string::npos) return text;
    if (from.empty()) {
      text.insert(at + key.size(), wide(to + "\r\n"));
    } else {
      text.replace(at, key.size(), wide(to));
    }
    return text;
  }

  CDriverControl* dc_ = nullptr;
};

}  // namespace settingstest
