// Fixture of the device-option auto-configuration: the colour demo driver with a model whose
// options are the kinds the mapping judges, a printer on a Standard TCP/IP port, and the
// configuration tool stand-in in the driver directory answering with the case a test writes.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AutoConfigAnswers.h"
#include "CVSACT.h"
#include "platform/handle.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "printerdata/CPrinterData.h"
#include "ui_fixture.h"

namespace uitest {

inline constexpr char16_t kNetPrinter[] = u"QV Net Demo";

struct OptionLine {
  const char* kind;
  const char* textId;
  const char* path;
  const char* conflicts = "0";
  const char* needs = "0";
};

// Options 0 to 5: cassette-2 feeder, two optional feeders, a bulk stacker, a RAM disk and a
// duplexer, unless others are given; memory sizes 32, 64 and 128 MB; the RAM disk needs 64 MB.
inline std::string OptionModel(std::string text, std::vector<OptionLine> options = {}) {
  const size_t a = text.find("[PRINTER_SET_UP 0]");
  const size_t b = text.find("// Paper sources per tray combination");
  if (a == std::string::npos || b == std::string::npos) return text;
  if (options.empty()) {
    options = {{"1", "1032", "1"}, {"1", "1088", "1"}, {"1", "1088", "1"},
               {"2", "1102", "2"}, {"4", "1104", "3"}, {"5", "1105", "2"}};
  }
  std::string block;
  for (size_t i = 0; i < options.size(); ++i) {
    const OptionLine& o = options[i];
    block += "[PRINTER_SET_UP " + std::to_string(i) + "]\r\nDescription=" + o.kind + "\r\nStringID=" + o.textId +
             "\r\nPath=" + o.path + "\r\nConfliction=" + o.conflicts + "\r\nRequirement=" + o.needs +
             "\r\nDeviceAttr=0\r\n";
  }
  text.replace(a, b - a, block + "\r\n");
  const size_t m = text.find("[MEM_SIZE]");
  const size_t n = text.find("[MAX_RAM_SIZE]");
  if (m != std::string::npos && n != std::string::npos) {
    text.replace(m, n - m, "[MEM_SIZE]\r\nSize0=32\r\nSize1=64\r\nSize2=128\r\n\r\n");
  }
  const size_t r = text.find("MinRAMMemory=512");
  if (r != std::string::npos) text.replace(r, 16, "MinRAMMemory=64");
  return text;
}

// Answers as the tool would, without starting it: the case's values go straight into the
// printer's answer key. For the tests of what the run makes of the answers.
class AnsweringVsact : public CVSACT {
 public:
  using CVSACT::CVSACT;
  bool RunVACT() override {
    const std::u16string key = u"Software\\Zezuzir Adur\\BIDI Support\\" +
                               std::u16string(m_pPrinterData->GetPrinterName()) + u"\\";
    HKEY from = nullptr, to = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\QV Test\\VactCase", 0, KEY_READ, &from) != ERROR_SUCCESS) {
      return false;
    }
    RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &to,
                    nullptr);
    for (const char16_t* name : {u"ModelName", u"ReturnVal", u"IntrayVal", u"OuttrayVal", u"Status"}) {
      DWORD type = 0, cb = 0;
      // What the case leaves out, the tool did not write: no answer of an earlier run stays.
      if (RegQueryValueExW(from, name, nullptr, &type, nullptr, &cb) != ERROR_SUCCESS) {
        RegDeleteValueW(to, name);
        continue;
      }
      std::vector<BYTE> data(cb + 1);
      RegQueryValueExW(from, name, nullptr, &type, data.data(), &cb);
      RegSetValueExW(to, name, 0, type, data.data(), cb);
    }
    RegCloseKey(from);
    RegCloseKey(to);
    return true;
  }
};

class AutoConfigFixture : public UiTest {
 protected:
  std::string EditModel(std::string text) override { return OptionModel(std::move(text)); }

  void SetUp() override {
    UiTest::SetUp();
    if (HasFatalFailure()) return;
    ::setenv("QV_ROOT", root_.c_str(), 1);
    ::setenv("QV_DRIVER_DIR", driverDir_.c_str(), 1);
    ::setenv("QV_VACT_USER", "tester", 1);
    std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/vact2", driverDir_ + "/vact2.exe");
    qv::platform::TcpIpPortSettings port;
    port.hostAddress = u"127.0.0.1";
    ASSERT_TRUE(qv::platform::AddTcpIpPort(u"IP_127.0.0.1", port));
    ASSERT_TRUE(AddPrinterOn(kNetPrinter, u"IP_127.0.0.1"));
  }
  void TearDown() override {
    pd_.reset();
    ::unsetenv("QV_ROOT");
    ::unsetenv("QV_DRIVER_DIR");
    ::unsetenv("QV_VACT_USER");
    UiTest::TearDown();
  }

  bool AddPrinterOn(const std::u16string& name, const std::u16string& port) {
    PRINTER_INFO_2W p{};
    p.pPrinterName = Keep(name);
    p.pPortName = Keep(port);
    p.pDriverName = Keep(kDriver);
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    if (h == nullptr) return false;
    ClosePrinter(h);
    return true;
  }

  CPrinterData& Data(const std::u16string& printer = kNetPrinter) {
    pd_ = std::make_unique<CPrinterData>();
    EXPECT_TRUE(pd_->Setup(nullptr, printer.c_str(), 2, true, true, 0, false));
    return *pd_;
  }

  // The run's clock stands still but for its own sleeps; the tool's start is awaited whole.
  void FakeClock(CVSACT& act) {
    act.SetClock([this] { return clockMs_; }, [this](DWORD ms) { clockMs_ += ms; },
                 [](HANDLE h, DWORD) { WaitForSingleObject(h, 20000); });
  }

  static void PutCaseValue(const char16_t* name, DWORD type, const void* data, DWORD cb) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\QV Test\\VactCase", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), cb), ERROR_SUCCESS);
    RegCloseKey(key);
  }

  static void DeleteCaseValue(const char16_t* name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\QV Test\\VactCase", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegDeleteValueW(key, name);
    RegCloseKey(key);
  }

  // One case of the tool: its model name, result, and the tray names it reports.
  static void WriteCase(const std::string& model, const AUTOCONFIG_RESULT& result, const std::vector<std::string>& in,
                        const std::vector<std::string>& out, BYTE status = 0) {
    AUTOCONFIG_RESULT r = result;
    r.inputCount = static_cast<WORD>(in.size());
    r.outputCount = static_cast<WORD>(out.size());
    PutCaseValue(u"ModelName", REG_BINARY, model.c_str(), static_cast<DWORD>(model.size() + 1));
    PutCaseValue(u"ReturnVal", REG_BINARY, &r, sizeof r);
    auto list = [](const std::vector<std::string>& names, size_t size) {
      std::vector<BYTE> bytes(names.size() * size, 0);
      for (size_t i = 0; i < names.size(); ++i) std::memcpy(bytes.data() + i * size, names[i].c_str(), names[i].size());
      return bytes;
    };
    const auto inBytes = list(in, kInputTrayEntrySize);
    const auto outBytes = list(out, kOutputTrayEntrySize);
    PutCaseValue(u"IntrayVal", REG_BINARY, inBytes.data(), static_cast<DWORD>(inBytes.size()));
    PutCaseValue(u"OuttrayVal", REG_BINARY, outBytes.data(), static_cast<DWORD>(outBytes.size()));
    PutCaseValue(u"Status", REG_BINARY, &status, 1);
  }

  // The argument vector the tool was started with.
  static std::vector<std::string> ToolArgs() {
    HKEY key = nullptr;
    std::vector<std::string> out;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\QV Test\\VactCase", 0, KEY_READ, &key) != ERROR_SUCCESS) return out;
    DWORD type = 0, cb = 0;
    RegQueryValueExW(key, u"Args", nullptr, &type, nullptr, &cb);
    std::u16string text(cb / 2, u'\0');
    if (cb > 0) RegQueryValueExW(key, u"Args", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &cb);
    RegCloseKey(key);
    size_t at = 0;
    while (at < text.size() && text[at] != 0) {
      const size_t end = text.find(u'\0', at);
      out.push_back(qv::Utf8FromU16(text.substr(at, end - at)));
      at = end + 1;
    }
    return out;
  }

  std::unique_ptr<CPrinterData> pd_;
  ULONGLONG clockMs_ = 1000000;
};

}  // namespace uitest
