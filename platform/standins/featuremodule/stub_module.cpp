// A feature module for tests only: its GetClass answers a plug-in module description named
// QV_STUB_NAME and, when QV_STUB_PAGES is 1, a page collection of one page. The page answers
// every data query with 4242 plus the query's id mod 1000, and counts how often it was shown in
// the process-wide value the test reads back through StubModuleShown().
#include <cstring>

#include "CApiPlugIn.h"
#include "testing/stubs.h"

namespace {

int g_shown = 0;

class StubPage : public qv::testing::ControlSetStubs {
 public:
  int GetDataById(int id, void*, int) override { return 4242 + id % 1000; }
  bool ShowPage(HWND) override {
    ++g_shown;
    return true;
  }
  SIZE* GetPageSize(SIZE* size) override {
    if (size != nullptr) *size = SIZE{200, 100};
    return size;
  }
};

class StubCollection : public qv::testing::CtrlSetCollectionStubs {
 public:
  int GetControlSetCount(int) override { return 1; }
  CApiControlSet* GetControlSet(int index, int) override { return index == 0 ? &page_ : nullptr; }

 private:
  StubPage page_;
};

void Release(CApiPlugInModule_110* module) { delete module; }

class StubModule : public CApiPlugInModule_110 {
 public:
  int GetInterfaceLevel() override { return QV_STUB_LEVEL; }
  PFN_PLUGIN_MODULE_FREE GetFreeRoutine() override { return &Release; }
  // The module name as 8-bit text, the others wide, as the driver's own modules answer them.
  int GetInfo(int kind, WCHAR* buffer) override {
    if (buffer == nullptr) return 0;
    if (kind == PLUGIN_INFO_MODULE_NAME) {
      std::memcpy(buffer, QV_STUB_NAME, sizeof QV_STUB_NAME);
      return static_cast<int>(sizeof QV_STUB_NAME);
    }
    const char16_t* text = kind == PLUGIN_INFO_DISPLAY_NAME ? u"" QV_STUB_NAME u" settings" : u"A module for tests";
    size_t n = 0;
    while (text[n] != 0) ++n;
    std::memcpy(buffer, text, (n + 1) * sizeof(WCHAR));
    return 0;
  }
  HBITMAP LoadBitmap() override { return nullptr; }
  void SetContext(int, void*) override {}
  int Reserved6() override { return 0; }
  bool GetDataInfo(PLUGIN_DATA_INFO*) override { return false; }
  void* GetPicture(LONG, LONG) override { return nullptr; }
};

}  // namespace

extern "C" [[gnu::visibility("default")]] void* GetClass(const char* name, int version) {
  if (name == nullptr || version != 14) return nullptr;
  if (std::strcmp(name, "CApiPlugInModule") == 0) return static_cast<CApiPlugInModule_110*>(new StubModule);
  if (QV_STUB_PAGES && std::strcmp(name, "CApiCtrlSetCollection") == 0) {
    return static_cast<CApiCtrlSetCollection*>(new StubCollection);
  }
  return nullptr;
}

extern "C" [[gnu::visibility("default")]] int StubModuleShown() { return g_shown; }
