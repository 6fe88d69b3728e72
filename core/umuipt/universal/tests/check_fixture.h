// A universal queue for the device check: the demo printer on a Standard TCP/IP port, its
// printer data with the driver's universal name and texts that name their number, an option
// query and a selector that answer as the test says, and echoes answered by the platform seam.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CUniversalCheck.h"
#include "platform/msgbox.h"
#include "platform/net.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/spooler_seams.h"
#include "platform/text.h"
#include "platform/ui_driver.h"
#include "printerdata/CPrinterData.h"
#include "ui_fixture.h"

namespace checktest {

inline constexpr char16_t kQueue[] = u"QV Universal Queue";
inline constexpr char16_t kUniversalDriver[] = u"QV Universal Driver";

class CheckPrinterData : public CPrinterData {
 public:
  bool localPort = false;
  bool readOnly = false;
  WORD language = 0;  // 0: the printer data's own
  std::vector<std::string> modelsChosen;
  WORD GetUserLanguage() override { return language != 0 ? language : CPrinterData::GetUserLanguage(); }
  const WCHAR* GetDriverName() override { return kUniversalDriver; }
  bool IsLocalPort() override { return localPort; }
  bool IsNotLocalPort() override { return !localPort; }
  bool IsPrinterDataReadOnly() override { return readOnly; }
  bool UpdateUniversalModelDataFile(const char* model) override {
    modelsChosen.emplace_back(model != nullptr ? model : "?");
    return true;
  }
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE* kind, bool, DWORD) override {
    const std::u16string text = u"#" + qv::U16FromUtf8(std::to_string(id));
    if (kind != nullptr) *kind = 1;
    const size_t n = std::min<size_t>(text.size(), cch - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
};

// What the option query and the selector were asked and answer.
struct Script {
  bool deviceAnswers = true;
  int asked = 0;
  int saved = 0;
  // The query waits for this before it answers (the wait window's tests).
  bool holdQuery = false;
  std::mutex lock;
  std::condition_variable released;
  bool release = false;

  int selectorAnswer = kSelectorAccepted;
  std::vector<int> selectorCalls;
  int cleanups = 0;
  bool someoneThere = true;
  bool explorer = false;
  std::vector<DWORD> sleeps;

  void Reset() {
    deviceAnswers = true;
    asked = saved = cleanups = 0;
    holdQuery = release = false;
    selectorAnswer = kSelectorAccepted;
    selectorCalls.clear();
    someoneThere = true;
    explorer = false;
    sleeps.clear();
  }
};
inline Script* g_script = nullptr;

class ScriptedQuery : public CVSACT {
 public:
  using CVSACT::CVSACT;
  bool Init() override { return true; }
  bool SilentAutoConfig(bool) override {
    ++g_script->asked;
    if (g_script->holdQuery) {
      std::unique_lock g(g_script->lock);
      g_script->released.wait(g, [] { return g_script->release; });
    }
    return g_script->deviceAnswers;
  }
  bool SaveData(bool) override {
    ++g_script->saved;
    return true;
  }
};

class ScriptedSelector : public IPrinterSelector {
 public:
  int DoModal(HWND, HINSTANCE, CApiPrinterData*, int callType) override {
    g_script->selectorCalls.push_back(callType);
    return g_script->selectorAnswer;
  }
  void Cleanup() override { ++g_script->cleanups; }
};

class CheckTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    if (HasFatalFailure()) return;
    g_script = &script_;
    qv::platform::TcpIpPortSettings port;
    port.hostAddress = u"127.0.0.5";
    ASSERT_TRUE(qv::platform::AddTcpIpPort(u"127.0.0.5", port));
    PRINTER_INFO_2W p{};
    p.pPrinterName = Keep(kQueue);
    p.pPortName = Keep(u"127.0.0.5");
    p.pDriverName = Keep(uitest::kDriver);
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
    SetUniversalCheckEnvironment(UniversalCheckEnvironment{
        [](CApiPrinterData* pd) { return std::make_unique<ScriptedQuery>(pd); },
        [] { return g_script->someoneThere; }, [] { return g_script->explorer; },
        [](DWORD ms) { g_script->sleeps.push_back(ms); }});
    SetPrinterSelectorFactory([] { return std::make_unique<ScriptedSelector>(); });
    qv::platform::SetEchoResponder([this](const std::string& address, bool) {
      echoes_.push_back(address);
      return address != "127.0.0.66";
    });
    qv::platform::ClearShownMessageBoxes();
    pd_ = std::make_unique<CheckPrinterData>();
    ASSERT_TRUE(pd_->Setup(nullptr, kQueue, 2, true, true, 0, false));
    pd_->SetUniversalDriver(true);
    pd_->SetOptionFlagA(1);
  }
  void TearDown() override {
    SetUniversalCheckEnvironment({});
    SetPrinterSelectorFactory({});
    qv::platform::SetEchoResponder({});
    qv::platform::ui::ResetModalScript();
    pd_.reset();
    g_script = nullptr;
    UiTest::TearDown();
  }

  void SetDword(const char* name, DWORD value) {
    ASSERT_TRUE(pd_->SetPrinterRegData(name, REG_DWORD, &value, sizeof value));
  }
  void SetText(const char* name, const std::u16string& text) {
    ASSERT_TRUE(pd_->SetPrinterRegData(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2)));
  }
  DWORD Dword(const char* name) {
    DWORD v = 0, cb = sizeof v;
    return pd_->GetPrinterRegData(name, &v, &cb) ? v : 0xFFFFFFFF;
  }
  int RunCheck(int callType, bool shell = false) {
    CUniversalCheck check(pd_.get());
    check.InitOptions();
    check.SetHostIsExplorer(shell);
    return check.Run(callType);
  }

  Script script_;
  std::vector<std::string> echoes_;
  std::unique_ptr<CheckPrinterData> pd_;
};

}  // namespace checktest
