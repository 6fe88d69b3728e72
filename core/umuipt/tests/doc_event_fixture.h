// Fixture of the document events: the demo printer opened as GDI holds it, a device context
// whose escapes a fake graphics library answers, and the printer-data object the events use on
// this thread.
#pragma once

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "DocumentEvent.h"
#include "PrintTimePrompt.h"
#include "PrinterCache.h"
#include "main_private_data.h"
#include "platform/doc_event.h"
#include "platform/loader.h"
#include "printer_setup.h"
#include "ui_fixture.h"

namespace uitest {

// The graphics library's side of the private escapes: answers by id, every call recorded.
struct FakeEscapePeer {
  struct Call {
    int id;
    std::vector<BYTE> input;
  };
  std::map<int, std::vector<BYTE>> replies;  // a missing id answers 0
  std::vector<Call> calls;

  int Answer(int id, int cbIn, const void* in, int cbOut, void* out) {
    const BYTE* p = static_cast<const BYTE*>(in);
    calls.push_back({id, p != nullptr ? std::vector<BYTE>(p, p + cbIn) : std::vector<BYTE>()});
    auto it = replies.find(id);
    if (it == replies.end()) return 0;
    if (out != nullptr) std::memcpy(out, it->second.data(), std::min<size_t>(it->second.size(), cbOut));
    return 1;
  }
  bool Sent(int id) const {
    for (const Call& c : calls) {
      if (c.id == id) return true;
    }
    return false;
  }
  const Call* Last(int id) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->id == id) return &*it;
    }
    return nullptr;
  }
};

// The prompt dialogs as the tests want them: a module always found, each run recorded and
// answered by its kind, with the dialog's effect on the printer data.
struct FakeDialogHost : CPromptDialogHost {
  std::vector<PromptDialogKind> runs;
  std::map<PromptDialogKind, int> answers;  // 1 (OK) when missing
  std::function<void(PromptDialogKind, CApiPrinterData*)> effect;
  bool haveModule = true;

  HMODULE Acquire(CApiPrinterData*, bool, bool* loaded) override {
    *loaded = false;
    return haveModule ? reinterpret_cast<HMODULE>(static_cast<intptr_t>(0x7700)) : nullptr;
  }
  void Release(HMODULE, bool) override {}
  int Run(PromptDialogKind kind, HWND, HMODULE, CApiPrinterData* pd) override {
    runs.push_back(kind);
    if (effect) effect(kind, pd);
    auto it = answers.find(kind);
    return it == answers.end() ? 1 : it->second;
  }
};

template <class T>
std::vector<BYTE> Bytes(const T& value) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&value);
  return std::vector<BYTE>(p, p + sizeof value);
}

class DocEventTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    if (HasFatalFailure()) return;
    ResetDocumentEventState();
    std::filesystem::create_symlink(QV_RESOURCE_LIBRARY, driverDir_ + "/QWRC31RT.so");
    // The prompts' templates are the graphics library's.
    std::filesystem::create_symlink(QV_GRAPHICS_LIBRARY, driverDir_ + "/QWUC31RT.so");
    printer_ = Open();
    ASSERT_NE(printer_, nullptr);
    qv::platform::SetEscapePeer(dc_, [this](int id, int cbIn, const void* in, int cbOut, void* out) {
      return peer_.Answer(id, cbIn, in, cbOut, out);
    });
  }
  void TearDown() override {
    qv::platform::SetEscapePeer(dc_, {});
    SetUniversalCheckFactory({});
    SetPromptDialogHost(nullptr);
    if (templates_ != nullptr) FreeLibrary(templates_);
    templates_ = nullptr;
    ClearThreadPrinterCache();
    ResetDocumentEventState();
    UiTest::TearDown();
  }

  CPrinterData* Data() { return GetPrinterClass(printer_, nullptr, true, 1); }
  // The graphics library of the driver directory as the module of the prompts' templates.
  HMODULE PromptTemplates() {
    if (templates_ == nullptr) {
      templates_ = LoadLibraryExW((std::u16string(Data()->GetDriverDirectory()) + u"QWUC31RT.dll").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE);
    }
    return templates_;
  }
  MAIN_PRIVATE_DATA* Main() { return Data()->GetMainPrivateData(); }
  PRINTER_SETUP_BLOCK* SetupBlock() { return Data()->GetPrinterSetup(); }

  int Event(int code, void* in = nullptr, void* out = nullptr, ULONG cbOut = 0) {
    return DrvDocumentEvent(printer_, dc_, code, 0, in, cbOut, out);
  }
  // STARTDOC with a document name and output as GDI hands them over.
  int StartDoc(const char16_t* name = u"Report", const char16_t* output = nullptr) {
    DOCINFOW di{sizeof(DOCINFOW), name, output, nullptr, 0};
    DOCINFOW* pdi = &di;
    return Event(DOCUMENTEVENT_STARTDOC, &pdi);
  }

  HANDLE printer_ = nullptr;
  HMODULE templates_ = nullptr;
  HDC dc_ = reinterpret_cast<HDC>(static_cast<intptr_t>(0x5100));
  FakeEscapePeer peer_;
};

}  // namespace uitest
